// Scene 6, the stove: pour the oil, fry the buns and the patties one by one, then the fries.
// Each cooked piece is carried to the right plate with its own tool; the plates slide between
// the three phases.
#pragma once

#include <functional>

#include "platform/Tween.h"
#include "shell/Station.h"

class FryingBunsAndPatties : public StationOf<FryingBunsAndPatties> {
public:
    static constexpr const char* kTypeName = "FryingBunsAndPatties";

    std::vector<SceneObject> uncookedBuns, cookedBuns, uncookedPatties, cookedPatties;
    SceneObject onButton;
    SceneObject fries;
    std::vector<SceneObject> uncookedFries, cookedFries;
    SceneObject cookedFries1, friesOnSpoon, friesOnPlate;
    std::vector<SceneObject> plates;
    SceneObject clipper, clipperCollider;
    SceneObject spachula, spachulaCollider;
    SceneObject friesClipper, friesClipperCollider;
    SceneObject fryingPanCollider;
    SceneObject oil;
    SceneObject oilPitcher;
    SceneObject oilInPitcher, pouringOil, panOil;
    SceneObject Indicator1, Indicator2, Indicator3, Indicator4, Indicator1c;
    // The hand on the pitcher at the opening, and the tapping hand on the food that waits to
    // be turned and on the fryer switch.
    SceneObject pitcherHint, tapHint;
    SoundClip fryingSound, oilSound;
    Ref<ParticleEffect> oilPS, bubblePS;
    Ref<ParticleEffect> steam, completePS1, completePS2;
    SceneObject tempPatty, tempBun, tmpPatty, tmpBun;
    SceneObject stove1, stove2;
    bool useClipper = false, useSpachula = false, useFriesClipper = false;
    bool bunPicked = false, pattyPicked = false, fryPicked = false;
    bool wait = false;
    bool flipPatty = false, flipBun = false;
    bool oilActive = false;
    float y = -2.05f, y1 = -2.3f;
    int s = 1;
    int value = 0;
    bool pickBun = false;
    bool pressedB = false;
    bool fryFries = false;

    void fields(Fields& f) override;
    void start() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    Routine Appear();
    Routine waitBun();
    Routine bunCook();
    Routine waitPatty();
    Routine readyToFlip(Tween& jiggle, const SceneObject& food, bool& flip);
    Routine WaitToCook();
    Routine nextPlate();
    Routine nextFrying();

private:
    // The sizzle of food lying in the oil: a small sideways shuffle, repeated from its start.
    Tween jiggle(SceneObject food);
    void pour();
    void dropInOil(SceneObject food, bool bun);
    void dropFries();
    // One tool: take the food when the grip touches it, serve it when the grip touches the plate.
    bool toolDrag();
    void serve(SceneObject food, bool bun);
    void serveFries();
    void liftTool(SceneObject tool, SceneObject grip, bool holdsFood);
    // The hands: the next raw item carried to the pan, and the tool that is ready carried to its
    // food (or, holding it, to the plate). Each shows the drag it wants.
    void hintNextItem();
    void hintTool();
    Vec3 panSpot() const;
    // The four 0.5 s plate moves, one after the other, then `then`.
    Sequence slidePlates();

    Tween bunJiggle_, pattyJiggle_;
    Vec3 pressedAt_{};  // where the pitcher was touched: a tap on it pours too
    // A tool hangs from the finger by the part that grips, so that the finger on the food or on
    // the plate is what takes and serves; anything else hangs by its pivot.
    Vec3 grab_{};
};
