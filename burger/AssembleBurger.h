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
};
