// Scene 7, the burger stack: the pieces go on in one fixed order, only the next one can be
// taken, and one of the two sauces is squeezed on just before the top bun.
#pragma once

#include "shell/Station.h"

class AssembleBurger : public StationOf<AssembleBurger> {
public:
    static constexpr const char* kTypeName = "AssembleBurger";

    std::vector<SceneObject> ingredients;
    std::vector<SceneObject> structure;  // stacking order, bottom first; the first is next
    std::vector<SceneObject> bottle;     // "Bottle1" ketchup, "Bottle2" sauce
    Ref<SpriteView> ketchup, sauce;      // the drizzles; none once squeezed on
    std::vector<SceneObject> Indicator;
    std::vector<SceneObject> bIndicator;
    SceneObject indicator1;
    // The hand that says "hold it here" over the burger while a bottle is carried.
    SceneObject holdHint;
    // Drops from the nozzle while a bottle pours, in the sauce's colour.
    Ref<ParticleEffect> squirtPS;
    SoundClip bottleSqueezeSound;
    SceneObject topItem;
    float num = 0;
    bool useBottle = false;
    bool halt = false;

    void fields(Fields& f) override;
    void start() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    Routine Appear();

private:
    bool place(SceneObject item);
    bool squeeze(SceneObject item);
    void squeezed(SceneObject item, Ref<SpriteView>& drizzle);
    Ref<SpriteView>& drizzleOf(const SceneObject& bottle);
    void squirt(const SceneObject& bottle, bool on);
    // Everything drawn of the burger so far, the base included: what a piece dropped on it or a
    // bottle poured over it has to touch.
    Aabb stackBox() const;
    // Where the finger holds a bottle, tipped, so that its nozzle is over the burger.
    Vec3 pourSpot(const SceneObject& bottle);
    // The hand on the next step: the next piece carried to the stack, or a bottle to the burger.
    void hintNext();

    // A piece is carried by its picture: the offset of its drawn centre from its pivot, which
    // sits far below the picture so that the stack rule can lay each piece on the last one.
    Vec3 grab_{};
    bool pouring_ = false;  // the bottle in hand was over the burger on the last frame
    std::vector<SceneObject> stack_;
};
