#include "CrossiantBaking.h"

#include <algorithm>

#include "platform/Registration.h"
#include "platform/Tween.h"
#include "shell/SoundManager.h"

void CrossiantBaking::fields(Fields& f) {
    f.field("tray", tray);
    f.field("tray1", tray1);
    f.field("tray2", tray2);
    f.field("crossiants", crossiants);
    f.field("cookedCrossiants", cookedCrossiants);
    f.field("microwave", microwave);
    f.field("closeDoor", closeDoor);
    f.field("openDoor", openDoor);
    f.field("microButton", microButton);
    f.field("openDoorSound", openDoorSound);
    f.field("closeDoorSound", closeDoorSound);
    f.field("microwaveSound", microwaveSound);
    f.field("ding", ding);
    f.field("endSound", endSound);
    f.field("completeSound", completeSound);
    f.field("completePS1", completePS1);
    f.field("endPS", endPS);
    f.field("indicator1", indicator1);
    f.field("indicator2", indicator2);
    f.field("indicator3", indicator3);
    f.field("indicator4", indicator4);
    f.field("indicator5", indicator5);
    f.field("doorOpened", doorOpened);
    f.field("doorOpened2", doorOpened2);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("button", button);
    f.field("microwaveButton", microwaveButton);
    f.field("crossput", crossput);
    f.field("doorclose", doorclose);
    f.field("buttonActive", buttonActive);
    f.field("ovenLight", ovenLight);
    f.field("bakeTimer", bakeTimer);
    f.field("timerHand", timerHand);
    f.field("timerSeconds", timerSeconds);

    for (auto [name, o] : {std::pair<const char*, SceneObject*>{"tray1", &tray1},
                           {"tray2", &tray2},
                           {"microwave", &microwave},
                           {"microwaveButton", &microwaveButton},
                           {"button", &button}})
        f.set(name, *o);
    f.require("tray1", !tray1 || tray1.get<SpriteView>(), "needs a sprite (its box takes the tray)");
    f.require("microButton", !microButton || microButton.get<HitShape>(),
              "needs a hit shape (the press area)");
    f.atLeast("cookedCrossiants", cookedCrossiants, crossiants.size());
    bool sprites = true;
    for (size_t i = 0; i < crossiants.size() && i < cookedCrossiants.size(); ++i)
        sprites = sprites && crossiants[i] && crossiants[i].get<SpriteView>() && cookedCrossiants[i] &&
                  cookedCrossiants[i].get<SpriteView>();
    f.require("crossiants", sprites, "every raw and baked croissant needs a sprite (they fade)");
}

void CrossiantBaking::methods(Methods& m) {
    m.method("ButtonClicked", [this] { ButtonClicked(); });
}

// `stop` keeps the scene's value.
void CrossiantBaking::start() {
    beginStation(true);
    doorOpened = doorOpened2 = buttonActive = crossput = doorclose = false;
    startRoutine(Appear());
}

Routine CrossiantBaking::Appear() {
    co_await wait(1.5f);
    stop = false;
}

void CrossiantBaking::ButtonClicked() {
    if (closeDoor) showGesture(indicator1, Gesture::Tap, spriteCentre(closeDoor));
    show(microwave);
    hide(microwaveButton);
    burst(completePS1);
}

// ---------------------------------------------------------------------------------------------
// Pointer down: only the first open step is tried, so nothing answers before the door is opened.

void CrossiantBaking::OnTouchBegin() {
    refreshLocation();
    if (stop) return;
    if (closeDoor && !doorOpened) {
        if (!pointInSprite(closeDoor, location)) return;
        play(openDoorSound);
        hide(closeDoor);
        showIf(openDoor, true);
        showIf(indicator1, false);
        // Slide the tray in: the hand carries it from the table into the oven.
        if (tray && tray1) showGesture(indicator2, Gesture::Drag, spriteCentre(tray), spriteCentre(tray1));
        doorOpened = true;
    } else if (tray && !crossput) {
        if (!pointInSprite(tray, location)) return;
        showIf(indicator2, false);
        if (tray1) pointAt(indicator3, spriteCentre(tray1));
        // The tray is carried with `stop` left clear.
        bool was = stop;
        pickUp(tray);
        stop = was;
    } else if (openDoor && doorclose) {
        if (!pointInSprite(openDoor, location)) return;
        play(closeDoorSound);
        showIf(closeDoor, true);
        hide(openDoor);
        doorclose = false;
        buttonActive = true;
        showIf(indicator4, false);
        if (microButton) showGesture(indicator5, Gesture::Tap, shapeCentre(microButton));
    } else if (microButton && buttonActive) {
        if (!pointInShape(microButton, location)) return;
        bake();
    } else if (closeDoor && doorOpened2) {
        if (!pointInSprite(closeDoor, location)) return;
        play(openDoorSound);
        hide(closeDoor);
        showIf(openDoor, true);
        doorOpened2 = false;
        showIf(indicator1, false);
        startRoutine(done());
    }
}

// The switch works once. Every baked croissant rings the bell as its fade ends, all in one frame.
void CrossiantBaking::bake() {
    buttonActive = false;
    showIf(indicator5, false);
    if (SoundManager::instance) play(SoundManager::instance->buttonClick);
    loop(microwaveSound);
    showIf(ovenLight, true);
    startRoutine(baking());
    startRoutine(timing());
}

// The raw croissants fade into baked ones, side by side; as each fade ends the hum stops, the
// light goes out and the bell rings, so every croissant rings once, all in the one frame.
Routine CrossiantBaking::baking() {
    std::vector<Tween> baked;
    for (size_t i = 0; i < crossiants.size(); ++i) {
        Tween::fade(crossiants[i].get<SpriteView>(), 0.0f, kBakeSeconds);
        baked.push_back(Tween::fade(cookedCrossiants[i].get<SpriteView>(), 1.0f, kBakeSeconds));
    }
    for (auto& t : baked) {
        co_await t;
        stopLoop();
        play(ding);
        showIf(ovenLight, false);
        if (closeDoor) showGesture(indicator1, Gesture::Tap, spriteCentre(closeDoor));
        doorOpened2 = true;
    }
}

Routine CrossiantBaking::timing() {
    showIf(bakeTimer, true);
    for (auto& s : timerSeconds) showIf(s, false);
    if (timerHand) timerHand.setLocalRotation({0, 0, 0});
    const size_t n = std::max<size_t>(timerSeconds.size(), 1);
    const float tick = kBakeSeconds / static_cast<float>(n);
    // The hand steps round like a clock's, a tenth of the dial with every lit piece of the ring.
    for (size_t k = 0; k < n; ++k) {
        float step = -360.0f / static_cast<float>(n);
        if (timerHand) Tween::rotate(timerHand, {0, 0, step}, tick, RotateMode::WorldAxisAdd);
        co_await wait(tick);
        if (k < timerSeconds.size()) showIf(timerSeconds[k], true);
    }
}

Routine CrossiantBaking::done() {
    co_await wait(1.0f);
    hide(microwave);
    show(tray2);
    TaskComplete();
    startRoutine(nextScene());
}

// ---------------------------------------------------------------------------------------------
// The tray: into the oven when it touches the tray place inside.

void CrossiantBaking::OnTouchMoved() {
    if (!selectedItem) return;
    if (!followPointer()) {
        missed();
        return;
    }
    if (selectedItem.name() == tray.name() && spritesOverlap(tray1, selectedItem)) {
        selectedItem = {};
        // Its hint is done with: a later release must not bring it back.
        showIf(indicator2, false);
        indicator2 = {};
        trayIn_ = true;  // the oven's hand stays until the finger lifts
        hide(tray);
        show(tray1);
        crossput = true;
        doorclose = true;
        if (openDoor) showGesture(indicator4, Gesture::Tap, spriteCentre(openDoor));
        stop = false;
        return;
    }
    missed();
}

void CrossiantBaking::OnTouchEnded() {
    if (trayIn_) showIf(indicator3, false);
    trayIn_ = false;
    if (!selectedItem) return;
    showIf(indicator2, true);
    showIf(indicator3, false);
    snapBack();
}

COOKABOO_CONTROLLER(CrossiantBaking);
