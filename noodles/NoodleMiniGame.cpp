/*
 * Runs the noodle machine as a loop over the balls of dough. A wait opens the scene, a dragged
 * ball that touches the intake is fed in, and feeding puts a crank part on the handle. The crank
 * lowers `change` and raises `change1`, both shared statics, and calls Next when the ball is used
 * up. Next then either readies the machine for another ball or ends the scene. `stop` blocks
 * touches during the opening, and `wait` blocks a second ball while one is being cranked.
 */
#include "NoodleMiniGame.h"

#include <cmath>

#include "handleRotation.h"
#include "platform/Log.h"
#include "platform/Registration.h"

void NoodleMiniGame::fields(Fields& f) {
    f.field("dough", dough);
    f.field("plater", plater);
    f.field("noodle", noodle);
    f.field("handle", handle);
    f.field("rod", rod);
    f.field("machineSound", machineSound);
    f.field("endSound", endSound);
    f.field("completeSound", completeSound);
    f.field("completePS", completePS);
    f.field("completePS1", completePS1);
    f.field("endPS", endPS);
    f.field("indicator1", indicator1);
    f.field("indicator2", indicator2);
    f.field("indicator3", indicator3);
    f.field("noodleBunch", noodleBunch);
    f.field("noodleBunch1", noodleBunch1);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("wait", wait);
    f.field("button", button);
    f.field("counter", counter);
    f.field("dialogueBox", dialogueBox);

    f.atLeast("dough", dough, 1);
    for (auto [name, o] : {std::pair{"plater", plater},
                           {"handle", handle},
                           {"rod", rod},
                           {"indicator1", indicator1},
                           {"noodleBunch", noodleBunch},
                           {"noodleBunch1", noodleBunch1},
                           {"button", button}})
        f.set(name, o);
    // An empty slot passes here, so this check speaks only about a plater that lacks an image.
    f.require("plater", !plater || plater.get<UiImage>(), "needs an image (its fill is the dough left)");
    bool strands = true;
    for (auto& n : noodle) strands = strands && n && n.get<UiImage>();
    f.require("noodle", strands, "every strand needs an image (its fill grows)");
    f.require("handle", !handle || handle.get<HitShape>(),
              "needs a hit shape (the crank is turned through it)");
    f.require("rod", !rod || rod.get<SpriteView>(), "needs a sprite (its box takes the dough)");
    bool balls = true;
    for (auto& b : dough) balls = balls && b && b.get<SpriteView>();
    f.require("dough", balls, "every ball needs a sprite (its box is grabbed)");
}

void NoodleMiniGame::start() {
    beginStation(true);
    // The fills are static and outlive the station, so values left by an earlier visit must be
    // reset here.
    change = 1.0f;
    change1 = 0.0f;
    counter = 0;
    wait = false;
    stop = true;
    anticlockwise = true;
    // Keeps the hint's distance from the first ball as laid out, so it can be placed the same way
    // beside later balls. front() needs at least one ball in the list.
    hintOffset_ = indicator1.position() - dough.front().position();
    // The hand's local offset gives the circle's radius: (0.6, 0.8) gives 1.0. With no "Hand"
    // child the default reach stays.
    if (SceneObject hand = indicator3 ? indicator3.findChild("Hand") : SceneObject{})
        crankReach_ = std::hypot(hand.localPosition().x, hand.localPosition().y);
    // The crank answers only while a ball is in the machine.
    if (auto shape = handle.get<HitShape>()) shape->enabled = false;
    startRoutine(Appear());
}

Routine NoodleMiniGame::Appear() {
    // The `::` is needed because the member `wait`, a bool, hides the routine of that name.
    co_await ::wait(5.0f);
    hide(dialogueBox);
    showDoughHint();
    stop = false;
}

void NoodleMiniGame::showDoughHint() {
    // With no ball left, front() would be undefined, so the hint is shown without a path.
    if (dough.empty()) return show(indicator1);
    // The hand carries the ball up into the funnel.
    Vec3 at = dough.front().position() + hintOffset_;
    showGesture(indicator1, Gesture::Drag, at, spriteCentre(rod) + hintOffset_);
}

// The crank's hand goes round the crank's pivot anticlockwise, through the knob wherever the
// knob now stands, as the finger must.
void NoodleMiniGame::crankHint() {
    show(indicator3);
    SceneObject hand = indicator3 ? indicator3.findChild("Hand") : SceneObject{};
    if (!hand) return;
    Vec3 pivot = handle.position();
    indicator3.setPosition(pivot);
    showGesture(hand, Gesture::Circle, {pivot.x, pivot.y, 0}, {pivot.x + crankReach_, pivot.y, 0});
}

// The first ball under the press is taken; none while another is in the machine.
void NoodleMiniGame::OnTouchBegin() {
    refreshLocation();
    if (stop || dough.empty() || wait) return;
    for (auto& ball : dough) {
        if (!pointInSprite(ball, location)) continue;
        hide(indicator1);
        showIf(indicator2, true);
        pickUp(ball);
        return;
    }
}

void NoodleMiniGame::OnTouchMoved() {
    if (!selectedItem) return;
    // The ball goes in as soon as it touches the intake, without waiting for the finger to lift.
    if (followPointer() && spritesOverlap(rod, selectedItem)) {
        feed(selectedItem);
        return;
    }
    missed();
}

// The ball is passed by value because the caller hands over selectedItem, which is cleared before
// erase still needs the ball.
void NoodleMiniGame::feed(SceneObject ball) {
    showIf(indicator2, false);
    crankHint();
    hide(ball);
    selectedItem = {};
    show(plater);
    erase(dough, ball);
    stop = false;
    wait = true;
    // A fresh crank for every ball; its hit shape was switched off when the last ball ran out.
    if (auto shape = handle.get<HitShape>()) shape->enabled = true;
    if (auto crank = handle.add<handleRotation>()) {
        crank->machineSound = machineSound;
        crank->plater = plater;
        crank->noodle = noodle;
    }
    stepDone(rod.position(), completePS);
}

// A ball let go anywhere but the intake jumps back; the sound loop is left as it is.
void NoodleMiniGame::OnTouchEnded() {
    // After a feed nothing is held, so lifting the finger does not bring the dough hint back
    // during cranking.
    if (!selectedItem) return;
    showDoughHint();
    showIf(indicator2, false);
    snapBack(false);
}

void NoodleMiniGame::Next() {
    // The crank sets `change` to 0 just before calling, so a finished ball passes.
    if (change > 0.0f) return;
    Log::debug("here");
    showIf(indicator3, false);
    for (auto& n : noodle) {
        Log::debug("hello");
        if (auto img = n.get<UiImage>()) img->fillAmount = 0;
    }
    int c = counter++;
    if (c == 0) {
        show(noodleBunch);
        if (auto img = plater.get<UiImage>()) img->fillAmount = 1;
        hide(plater);
        showDoughHint();
    } else if (c == 1) {
        show(noodleBunch1);
        counter = 0;  // a third ball would show the first bunch again
    }
    play(completeSound);
    burst(completePS1);
    wait = false;
    if (dough.empty()) {
        TaskComplete();
        startRoutine(nextScene());
    } else {
        // Left at 0, `change` would drop to -0.01 on the next ball's first step and use it up at
        // once.
        change = 1.0f;
        change1 = 0.0f;
    }
}

COOKABOO_CONTROLLER(NoodleMiniGame);
COOKABOO_STATICS(NoodleMiniGame, [](Fields& f) {
    f.field("change", NoodleMiniGame::change);
    f.field("change1", NoodleMiniGame::change1);
    f.field("anticlockwise", NoodleMiniGame::anticlockwise);
});
