// The noodle station's first stage, at the pot: the noodles tip in and boil, and the fork fishes
// them out into the second bowl.
#include "NoodleMaking.h"

namespace {
constexpr Vec3 kOverThePot{2.5f, 1.0f, 0};
constexpr float kBoilSeconds = 5.0f;
}  // namespace

// Step 1. Into the pot the bowl dips behind the pot's rim, and comes out above it again.
Routine NoodleMaking::noodlesIntoThePot() {
    setLayer(noodleBowl, "Drag_Layer");
    boiling = true;
    Vec3 home = letGo(Indicator1, Indicator2);
    co_await Tween::move(noodleBowl, kOverThePot, kTipSeconds);
    setLayer(noodleBowl, "Default_Layer");
    co_await tilt(noodleBowl, kTipIn);
    co_await slide(noodle1, potNoodle.position(), potNoodle);
    burst(completePS), play(completeSound);
    vanish(noodleBowl);
    co_await upright(noodleBowl);
    setLayer(noodleBowl, "Drag_Layer");
    co_await goHome(noodleBowl, home);
    setLayer(noodleBowl, "Default_Layer");
    hide(noodleBowl);
    loop(waterBoilingSound);
    burst(steamPS);
    startRoutine(cook());
}

// Five seconds of boiling, a one-second change to the cooked noodles, and the fork's turn.
Routine NoodleMaking::cook() {
    co_await wait(kBoilSeconds);
    fade(potNoodle, 0, 1.0f);
    co_await fade(cookedNoodle, 1, 1.0f);
    water.get<SpriteView>()->color = {0, 0, 0, 0};
    quiet(steamPS);
    stopLoop();
    burst(completePS);
    play(completeSound);
    hide(stovefire);
    show(noodleBowl2);
    cooked = cooker = true;
    pickHint(Indicator3);
    boiling = false;
    stop = false;
}

// Step 2: the empty fork takes the noodles from the pot; the loaded fork gives them to the bowl.
bool NoodleMaking::forkRule() {
    if (!forkUsed && spriteOverShape(cookedNoodle, forkCollider)) {
        showIf(Indicator4, false);
        showIf(Indicator5, true);
        cookedNoodle.setPosition(forkCollider.position());
        cookedNoodle.setParent(forkCollider);
        setLayer(noodleFork, "Drag_Layer");
        forkUsed = true;
        return false;  // the drag goes on
    }
    if (!forkUsed || !spriteOverShape(noodleBowl2, forkCollider)) return false;
    showIf(Indicator5, false);
    retire(Indicator3);
    hide(cookedNoodle);
    show(noodle2);
    selectedItem = {};
    noodleFork.setPosition(previousPosition);
    cooker = forkUsed = false;
    setLayer(noodleFork, "Default_Layer");
    burst(completePS1);
    play(completeSound);
    setButton(oilButton, true, true);
    stop = false;
    hide(pot);
    hide(noodleFork);
    return true;
}
