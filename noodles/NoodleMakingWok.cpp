// The noodle station's second stage, at the wok: the oil, the vegetables and the noodles tip in,
// a sauce is chosen and squeezed, everything is stirred, and the wok tips into the serving bowl.
#include "NoodleMaking.h"

namespace {
Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }

// Where each pour tips the item, for the kitchen as the scene lays it out.
constexpr Vec3 kOilOverThePan{0.39f, 1.02f, 0};
constexpr Vec3 kVegetablesOverThePan{-0.08f, 0.38f, 0};
constexpr Vec3 kNoodlesOverThePan{-0.28f, 0.35f, 0};
constexpr Vec3 kPanOverTheBowl{2.5f, 1.0f, 0};
constexpr Vec3 kServed{0, -1.0f, 0};
constexpr float kTipPan = -60.0f;
constexpr float kSqueezeStep = 0.01f;
constexpr int kStirSwaps = 50;
}  // namespace

// Step 3: the oil leaves the jug in a stream and spreads over the pan, which starts to sizzle.
Routine NoodleMaking::oilIntoThePan() {
    Vec3 home = letGo(Indicator7, Indicator8);
    co_await tipOver(oilPitcher, kOilOverThePan, kTipIn);
    fade(oilInPitcher, 0, 0.1f);
    co_await fade(pouringOil, 1, 0.1f);
    burst(oilPS);
    co_await fade(panOil, 1, 2.0f);
    hide(pouringOil);
    burst(completePS2), quiet(oilPS), play(completeSound);
    co_await putAway(oilPitcher, home);
    loop(oilSound);
    oilActive = false;
    oilPut = true;
    show(vegeBowl);
    stop = false;
    pickHint(Indicator9);
}

// Step 4: the vegetables leave the bowl for the pan.
Routine NoodleMaking::vegetablesIntoThePan() {
    Vec3 home = letGo(Indicator9, Indicator10);
    co_await tipOver(vegeBowl, kVegetablesOverThePan, kTipIn);
    for (auto& v : veges) fade(v, 0, 1.0f);
    Tween last;
    for (auto& v : vegeObject) last = fade(v, 1, 1.0f);
    co_await last;  // the fades end together
    if (!once1) {
        once1 = true;
        burst(completePS2), play(completeSound);
    }
    co_await putAway(vegeBowl, home);
    vegePut = true;
    oilPut = false;
    burst(steamPS2);
    pickHint(Indicator11);
    stop = false;
}

// Step 5: the boiled noodles slide from the second bowl into the pan; the sauces are offered.
Routine NoodleMaking::noodlesIntoThePan() {
    Vec3 home = letGo(Indicator11, Indicator12);
    co_await tipOver(noodleBowl2, kNoodlesOverThePan, kTipIn);
    co_await slide(noodle2, fryingPanCollider.position(), noodle3);
    burst(completePS2), play(completeSound);
    co_await putAway(noodleBowl2, home);
    vegePut = false;
    for (auto& b : sauceButton) setButton(b, true, true);
    // Any sauce will do; the hand taps the middle one.
    if (Indicator17 && !sauceButton.empty())
        showGesture(Indicator17, Gesture::Tap, flat(sauceButton[sauceButton.size() / 2].position()));
    stop = false;
}

// The oil button opens the oil step once the fork is done; a sauce button opens the sauce step.
void NoodleMaking::chooseOption(int i) {
    if (i >= 0 && i <= 2) {
        size_t k = static_cast<size_t>(i);
        sauceBottle.get<SpriteView>()->sprite = sauce[k];
        show(sauceBottle);
        bottleActive = true;
        animate(sauceButton[k], false);
        showIf(Indicator17, false);
        choice = i;
        pickHint(Indicator13);
    } else if (i == 3) {
        if (boiling) return;
        animate(button1, false);
        show(oilPitcher);
        if (auto b = oilButton.get<UiButton>()) b->interactable = false;
        retire(Indicator6);
        oilActive = true;
        pickHint(Indicator7);
    }
}

SceneObject NoodleMaking::sauceTarget() const {
    return choice == 2 ? pinkSauce : choice == 1 ? brownSauce : redSauce;
}

// Step 6: every frame the bottle is held over the pan shows a little more sauce.
bool NoodleMaking::sauceRule() {
    SceneObject target = sauceTarget();
    if (!spriteOverShape(target, sauceBottle)) return false;
    showIf(Indicator12, false);
    loop(bottleSqueezeSound);  // again on each frame, from its start
    auto v = target.get<SpriteView>();
    v->color.a += kSqueezeStep;
    if (v->color.a < 1.0f) return false;
    stopLoop();
    if (choice >= 0 && choice < static_cast<int>(sauceButton.size()))
        if (auto b = sauceButton[static_cast<size_t>(choice)].get<UiButton>()) b->interactable = false;
    selectedItem = {};
    sauceBottle.setPosition(previousPosition);
    sauceBottle.setRotation({0, 0, 0});
    hide(sauceBottle);
    show(spachula);
    useSpactula = true;
    pickHint(Indicator14);
    bottleActive = false;
    stop = false;
    return true;
}

// Step 7: the first frame over the pan mixes everything into one picture; then each frame swaps
// the two pictures, and the fiftieth swap ends the stirring.
bool NoodleMaking::stirRule() {
    if (!shapesOverlap(panOil, spachulaCollider)) return false;
    showIf(Indicator12, false);
    retire(Indicator14);
    if (!once) {
        showAll(vegeObject, false);
        for (const SceneObject& s : {brownSauce, redSauce, pinkSauce})
            s.get<SpriteView>()->color = {0, 0, 0, 0};
        hide(noodle3);
        for (auto& b : sauceButton) setButton(b, false, false);
        hide(panel);
        hide(panOil);
        show(leftVegeObject);
        once = true;
        return false;
    }
    if (!next) {
        show(rightVegeObject);
        hide(leftVegeObject);
        next = true;
        ++counter;
        return false;
    }
    show(leftVegeObject);
    hide(rightVegeObject);
    next = false;
    if (counter++ != kStirSwaps - 1) return false;
    selectedItem = {};
    spachula.setPosition(previousPosition);
    hide(spachula);
    counter = 0;
    quiet(steamPS2);
    hide(stovefire1);
    vegePut = useSpactula = false;
    noodleCooked = true;
    hide(rightVegeObject);
    hide(leftVegeObject);
    show(cookedNoodles);
    stop = false;
    show(noodleBowl3);
    pickHint(Indicator15);
    return true;
}

// Step 8: the wok tips the noodles into the serving bowl, which comes to the middle. The last
// step: `stop` stays set for good.
Routine NoodleMaking::panIntoTheBowl() {
    Vec3 home = letGo(Indicator16);
    co_await tipOver(fryingPan, kPanOverTheBowl, kTipPan);
    Tween::scale(cookedNoodles, {0.5f, 0.5f, 0.5f}, 1.0f);
    co_await slide(cookedNoodles, noodle4.position(), noodle4);
    burst(completePS), play(completeSound);
    // The wok does not fade: it tips back by the angle it tipped by, then goes home.
    co_await tilt(fryingPan, -kTipPan);
    co_await goHome(fryingPan, home);
    hide(fryingPan);
    hide(stove);
    co_await Tween::move(noodleBowl3, kServed, 1.0f);
    TaskComplete();
    startRoutine(nextScene());
}
