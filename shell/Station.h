// What every cooking station shares: the common fields, the pointer dispatch, lifting an item
// onto the drag layer and back, the snap-back, the celebration and the delayed next button.
// A station derives from StationOf<Self>, keeps its own steps, and overrides only the handlers
// it needs; its own file says where it differs from this pattern.
#pragma once

#include "platform/Parts.h"
#include "platform/Services.h"
#include "platform/Tween.h"

class Station : public Behaviour {
public:
    // Common fields; a station binds the ones its scene authors (see bindCommon).
    SoundClip completeSound, endSound;
    Ref<ParticleEffect> completePS, endPS;
    SceneObject selectedItem;
    Vec3 previousPosition;
    bool stop = false;
    Vec3 location;
    Vec3 lastPosition;
    int index = 0;
    SceneObject button;       // "nextButton" in the shopping and till stations
    SceneObject dialogueBox;  // only the stations with a long opening

    // The opening (its card and its wait) begins only once no full-screen advert covers the
    // scene, so the child sees all of it; until then the station does nothing at all.
    bool startHeld() const override;

    // The pointer dispatch: exactly one handler per frame, the first that matches.
    void update() override;
    virtual void OnTouchBegin() {}
    virtual void OnTouchMoved() {}
    virtual void OnTouchEnded() {}

    // The pointer's world point with z = 0.
    static Vec3 pointerWorld();
    void refreshLocation() { location = pointerWorld(); }

    // Pick-up: click, lift every sprite below onto "Drag_Layer", remember where it was.
    void pickUp(SceneObject item);
    // Pick-up by a scan that runs on over the whole list: a later candidate replaces an earlier
    // one of the same press, and the earlier goes back to "Default_Layer" where it lies.
    void pickUpInstead(SceneObject item);
    // Release away from every target: jump back, return to "Default_Layer", silence the loop.
    void snapBack(bool stopLoop = true);
    // Moves the held item under the pointer (no grab offset); true when it moved since the
    // last drag frame in which nothing was hit, i.e. when the target tests should run.
    bool followPointer();
    void missed() { lastPosition = selectedItem.position(); }

    // Every SpriteView in the object and below it, inactive ones included.
    static void setLayer(SceneObject o, const std::string& layer);

    // A pour's first half: the held thing carried over the spot, then tipped by `degrees` about
    // the world axis, half a second each.
    static Sequence tipOver(const SceneObject& item, Vec3 spot, float degrees);
    // Sub-step feedback: move the burst to the spot, play it and the step sound.
    void stepDone(Vec3 spot, Ref<ParticleEffect> ps = {});
    void stepDone(Vec3 spot, Ref<ParticleEffect> ps, const SoundClip& sound);
    // The end-of-station celebration: end sound, end burst and a random cheer-up, at once.
    void TaskComplete();
    // Waits 1 s of scaled time, then shows `button`.
    Routine nextScene();

    // Hit tests: point in sprite box, point in shape box, box overlap. Hidden objects are never
    // picked by a point test; a switched-off shape takes part in no test.
    static bool pointInSprite(const SceneObject& o, Vec3 p);
    static bool pointInShape(const SceneObject& o, Vec3 p);
    static bool spritesOverlap(const SceneObject& a, const SceneObject& b);
    static bool shapesOverlap(const SceneObject& a, const SceneObject& b);
    static bool spriteOverShape(const SceneObject& sprite, const SceneObject& shape);

    static void play(const SoundClip& c);
    static void show(const SceneObject& o) { SceneObject(o).setActive(true); }
    static void hide(const SceneObject& o) { SceneObject(o).setActive(false); }
    // Shows or hides an object the scene may leave out, and every object of a list.
    static void showIf(const SceneObject& o, bool on) {
        if (o) SceneObject(o).setActive(on);
    }
    static void showAll(const std::vector<SceneObject>& list, bool on) {
        for (auto& o : list) showIf(o, on);
    }
    // Starts or stops the idle animation (the wiggle of a thing to take) of an object, and of
    // every object of a list; one the scene leaves out, or without an animation, is skipped.
    static void animate(const SceneObject& o, bool on);
    static void animateAll(const std::vector<SceneObject>& list, bool on);
    // Shows a hint with its fingertip on `spot`; a hint the scene leaves out is skipped.
    static void pointAt(const SceneObject& hint, Vec3 spot) {
        if (!hint) return;
        SceneObject(hint).setPosition(spot);
        SceneObject(hint).setActive(true);
    }
    // A hint that shows the gesture a step wants, its fingertip where the gesture starts: a tap
    // or a hold on `at`; a drag, or rubbing back and forth, from `at` to `to`; a circle round
    // `at` through `to`. A hint the scene leaves out is skipped.
    enum class Gesture { Tap, Hold, Drag, Rub, Circle };
    static void showGesture(const SceneObject& hint, Gesture g, Vec3 at, Vec3 to = {});
    // The centre of an object's sprite box, where a hint for it points and a finger touches it;
    // the centre of its hit shape's box. Without the part, where the object stands.
    static Vec3 spriteCentre(const SceneObject& o);
    static Vec3 shapeCentre(const SceneObject& o);
    // The stations' item lists: whether an object is on one, and taking it off.
    static bool holds(const std::vector<SceneObject>& list, const SceneObject& o);
    static void erase(std::vector<SceneObject>& list, const SceneObject& o);
    // The sound manager's loop channel; silent in a scene without a sound manager.
    static void loop(const SoundClip& c);
    static void stopLoop();
    // A particle effect the scene may leave out: play it, or stop its emitting.
    static void burst(const Ref<ParticleEffect>& fx) {
        if (fx) fx->play();
    }
    static void quiet(const Ref<ParticleEffect>& fx) {
        if (fx) fx->stop();
    }

protected:
    // The scene-start steps common to all stations: camera aspect 1.5, the advertising flag.
    void beginStation(bool showAds);
    // Binds the common fields under their usual names; `buttonName` is "button" or "nextButton".
    void bindCommon(Fields& f, const char* buttonName = "button");
};

template <class Self>
class StationOf : public Station {
public:
    const char* typeName() const override { return Self::kTypeName; }
    std::shared_ptr<Part> clonePart() const override {
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
};
