// Frying, the pan's stage: the oil poured in, raw food dropped into it and left to fry, turned
// over with a tap, and browned until its tool can take it out.

#include "FryingBunsAndPatties.h"

namespace {
// The pitcher's pour: where it tips, by how much, and how long the oil runs.
constexpr Vec3 kPourSpot{1.49f, 0.36f, 0};
constexpr float kPourTilt = 100.0f;

constexpr float kFryBeforeFlip = 3.0f;
constexpr float kFryAfterFlip = 3.0f;
constexpr float kCookFade = 3.0f;
}  // namespace

// The pour: each step starts when the one before it ends, and `stop` holds from the pick-up to
// the last step.
void FryingBunsAndPatties::pour() {
    SceneObject jug = oilPitcher;
    Sequence::on(jug)
        .then(Tween::move(jug, kPourSpot, 0.5f))
        .then(Tween::rotate(jug, {0, 0, kPourTilt}, 0.5f, RotateMode::WorldAxisAdd))
        .then(Tween::fade(oilInPitcher.get<SpriteView>(), 0.0f, 0.1f))
        .with(Tween::fade(pouringOil.get<SpriteView>(), 1.0f, 0.1f))
        .call([this] {
            burst(oilPS);
            loop(oilSound);
        })
        .then(Tween::fade(panOil.get<SpriteView>(), 1.0f, 2.0f))
        .call([this] {
            hide(pouringOil);
            burst(completePS1);
            quiet(oilPS);
            stopLoop();
            play(completeSound);
        })
        .then(Tween::rotate(jug, {0, 0, 0}, 0.5f))
        .then(Tween::move(jug, previousPosition, 0.8f))
        .call([this, jug] {
            hide(jug);
            oilActive = false;
            stop = false;
            pickBun = true;
            hintNextItem();
        });
}

// The food stays on the drag layer and `stop` stays set while it fries.
void FryingBunsAndPatties::dropInOil(SceneObject food, bool bun) {
    selectedItem = {};
    wait = true;
    hide(Indicator2);
    Indicator1 = {};
    burst(steam);
    loop(fryingSound);
    food.setPosition(oil.position());
    if (bun) {
        bunJiggle_.kill();
        bunJiggle_ = jiggle(food);
        tmpBun = food;
        startRoutine(waitBun());
    } else {
        pattyJiggle_.kill();
        pattyJiggle_ = jiggle(food);
        tmpPatty = food;
        startRoutine(waitPatty());
    }
}

void FryingBunsAndPatties::dropFries() {
    selectedItem = {};
    hide(Indicator2);
    Indicator1 = {};
    wait = true;
    loop(fryingSound);
    burst(steam);
    fries.setPosition(oil.position());
    fryFries = false;
    Sequence cook = Sequence::on(object());
    for (size_t i = 0; i < cookedFries.size(); ++i) {
        hide(uncookedFries[i]);
        cook.with(Tween::fade(cookedFries[i].get<SpriteView>(), 1.0f, kCookFade));
    }
    cook.call([this] {
        useFriesClipper = true;
        hintTool();
    });
}

Tween FryingBunsAndPatties::jiggle(SceneObject food) {
    Vec3 at = oil.position();
    return Tween::move(food, {at.x + 0.04f, at.y, 0}, 0.5f).setLoops(-1);
}

// Fried on one side, the food stops jiggling and waits for its tap to turn over.
Routine FryingBunsAndPatties::readyToFlip(Tween& jiggle, const SceneObject& food, bool& flip) {
    co_await ::wait(kFryBeforeFlip);
    jiggle.pause();
    animate(food, true);
    showGesture(tapHint, Gesture::Tap, spriteCentre(food));
    flip = true;
    wait = false;
    stop = false;
}

Routine FryingBunsAndPatties::waitBun() { return readyToFlip(bunJiggle_, tmpBun, flipBun); }

Routine FryingBunsAndPatties::bunCook() {
    co_await ::wait(kFryAfterFlip);
    hide(tempBun);
    if (cookedBuns.empty()) co_return;
    co_await Tween::fade(cookedBuns.front().get<SpriteView>(), 1.0f, kCookFade);
    useClipper = true;
    stop = false;
    hintTool();
    quiet(steam);
    burst(completePS1);
    play(completeSound);
}

Routine FryingBunsAndPatties::waitPatty() { return readyToFlip(pattyJiggle_, tmpPatty, flipPatty); }

// The raw patty browns into the cooked one.
Routine FryingBunsAndPatties::WaitToCook() {
    co_await ::wait(kFryAfterFlip);
    Tween::fade(tempPatty.get<SpriteView>(), 0.0f, kCookFade);
    if (cookedPatties.empty()) co_return;
    co_await Tween::fade(cookedPatties.front().get<SpriteView>(), 1.0f, kCookFade);
    hide(tempPatty);
    useSpachula = true;
    stop = false;
    hintTool();
    quiet(steam);
    burst(completePS1);
    play(completeSound);
}
