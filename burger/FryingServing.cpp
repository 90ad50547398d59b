// Frying, the serving stage: a tool taken up, the cooked food gripped and laid on the right
// plate, and the plates sliding between the buns, the patties and the fries.

#include "FryingBunsAndPatties.h"
#include "platform/Log.h"

namespace {
// Where the plates stand and where they go: the right plate receives the cooked food.
constexpr Vec3 kRightOut{6.73f, -2.05f, 0};
constexpr Vec3 kLeftOut{-6.58f, -2.05f, 0};
constexpr Vec3 kLeftIn{-3.39f, -2.05f, 0};
constexpr Vec3 kRightIn{3.27f, -2.05f, 0};
constexpr float kPlateX = 3.27f;
// Where the last plate is served, clear of the next button in the corner.
constexpr Vec3 kServed{2.95f, -1.15f, 0};
constexpr float kStackStep = 0.18f;

// Food in a tool's grip, in the tool's own frame.
constexpr Vec3 kBunInTongs{-0.35f, -0.434f, 0};
constexpr Vec3 kPattyOnSpatula{0.64f, -0.04f, 0};
}  // namespace

void FryingBunsAndPatties::liftTool(SceneObject tool, SceneObject grip, bool holdsFood) {
    hide(Indicator3);
    grab_ = shapeCentre(grip) - tool.position();
    grab_.z = 0;
    if (holdsFood)
        pointAt(Indicator4, spriteCentre(plates[static_cast<size_t>(s)]));
    else
        pointAt(Indicator2, panSpot());
    pickUp(tool);
}

// True when the frame's step succeeded (the food was taken or served).
bool FryingBunsAndPatties::toolDrag() {
    SceneObject tool = selectedItem;
    SceneObject grip;
    SceneObject food;
    bool held = false, touches = false;
    if (tool.name() == clipper.name()) {
        grip = clipperCollider;
        held = bunPicked;
        food = cookedBuns.empty() ? SceneObject() : cookedBuns.front();
        touches = food && spriteOverShape(food, grip);
    } else if (tool.name() == spachula.name()) {
        grip = spachulaCollider;
        held = pattyPicked;
        food = cookedPatties.empty() ? SceneObject() : cookedPatties.front();
        touches = food && spriteOverShape(food, grip);
    } else {
        grip = friesClipperCollider;
        held = fryPicked;
        touches = shapesOverlap(cookedFries1, grip);
    }

    if (!held && touches) {
        hide(Indicator2);
        pointAt(Indicator4, spriteCentre(plates[static_cast<size_t>(s)]));
        if (tool.name() == clipper.name()) {
            food.setParent(clipper);
            food.setLocalPosition(kBunInTongs);
            setLayer(food, "Drag_Layer");
            bunPicked = true;
        } else if (tool.name() == spachula.name()) {
            food.setParent(spachula);
            food.setLocalPosition(kPattyOnSpatula);
            setLayer(food, "Drag_Layer");
            pattyPicked = true;
        } else {
            hide(cookedFries1);
            show(friesOnSpoon);
            fryPicked = true;
        }
        stopLoop();
        play(completeSound);
        return true;
    }
    if (!held) return false;

    Log::debug("here");
    SceneObject plate =
        s >= 0 && s < static_cast<int>(plates.size()) ? plates[static_cast<size_t>(s)] : SceneObject();
    if (!plate || !spriteOverShape(plate, grip)) return false;
    if (tool.name() == friesClipper.name())
        serveFries();
    else
        serve(food, tool.name() == clipper.name());
    return true;
}

void FryingBunsAndPatties::serve(SceneObject food, bool bun) {
    SceneObject tool = selectedItem;
    hide(Indicator4);
    Indicator1 = Indicator1c;

    food.setParent(plates[static_cast<size_t>(s)]);
    float& height = bun ? y : y1;
    food.setPosition({kPlateX, height, 0});
    height += kStackStep;

    selectedItem = {};
    tool.setPosition(previousPosition);
    setLayer(tool, "Default_Layer");
    setLayer(food, "Default_Layer");
    erase(bun ? cookedBuns : cookedPatties, food);

    stop = false;
    if (bun)
        bunPicked = useClipper = false;
    else
        pattyPicked = useSpachula = false;

    burst(bun ? completePS2 : completePS1);
    play(completeSound);

    wait = false;
    hintNextItem();
    if (bun && uncookedBuns.empty()) {
        hide(Indicator1);
        startRoutine(nextPlate());
    } else if (!bun && uncookedPatties.empty()) {
        startRoutine(nextFrying());
    }
}

// After the fries nothing more can be taken: `stop` stays set.
void FryingBunsAndPatties::serveFries() {
    selectedItem = {};
    friesClipper.setPosition(previousPosition);
    hide(Indicator4);
    hide(friesOnSpoon);
    show(friesOnPlate);
    fryPicked = useFriesClipper = false;
    TaskComplete();
    // The fries plate is served up on the counter, its tongs put away, so that the next button
    // that comes in the corner covers none of it.
    hide(friesClipper);
    if (s >= 0 && s < static_cast<int>(plates.size()))
        Tween::move(plates[static_cast<size_t>(s)], kServed, 0.5f);
    Vec3 onPlate = friesOnPlate.localPosition();
    Tween::localMove(friesOnPlate, {0, onPlate.y, 0}, 0.5f);  // in the middle, now there is room
    startRoutine(nextScene());
}

// The served plates leave, right then left, and the next two come in, left then right.
Sequence FryingBunsAndPatties::slidePlates() {
    size_t at = static_cast<size_t>(s);
    return Sequence::on(object())
        .then(Tween::move(plates[at], kRightOut, 0.5f))
        .then(Tween::move(plates[at - 1], kLeftOut, 0.5f))
        .call([this] { s += 2; })
        .then(Tween::move(plates[at + 1], kLeftIn, 0.5f))
        .then(Tween::move(plates[at + 2], kRightIn, 0.5f));
}

Routine FryingBunsAndPatties::nextPlate() {
    co_await ::wait(0.5f);
    stop = true;
    hide(clipper);
    show(spachula);
    co_await slidePlates();
    stop = false;
    hintNextItem();
}

// No `stop` here: the raw patties are used up, so nothing can be taken until the switch.
Routine FryingBunsAndPatties::nextFrying() {
    hide(Indicator1);
    co_await ::wait(1.0f);
    hide(spachula);
    hide(stove1);
    show(stove2);
    hide(clipper);
    show(friesClipper);
    co_await slidePlates();
    pressedB = true;
    animate(onButton, true);
    showGesture(tapHint, Gesture::Tap, spriteCentre(onButton));
}
