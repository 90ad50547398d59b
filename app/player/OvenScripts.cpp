// The croissant's oven, played as a child would: open it, find the crack, solder and tape it;
// then slide the tray in, close the door, switch it on, wait for the ding and open the door.
#include "Scripts.h"
#include "croissant/CrossiantBaking.h"
#include "croissant/MicrowaveFix.h"
#include "shell/SceneCatalogue.h"

namespace {
template <class T>
T* stationOn(const std::string& name) {
    SceneObject o = Player::find(name);
    auto c = o ? o.get<T>() : Ref<T>();
    return c ? c.get() : nullptr;
}

Vec3 spriteCentre(const SceneObject& o) {
    Vec3 c = o.get<SpriteView>()->worldBox().center();
    return {c.x, c.y, 0};
}

// Waits until the button is on screen and can be pressed; `at` is then its centre.
RoutineWait buttonReady(SceneObject button, Vec3& at) {
    return waitUntil([button, &at] { return Player::clickableButton(button, at); });
}

Routine ovenFix(Player& p) {
    MicrowaveFix* st = nullptr;
    Vec3 at;
    p.step("wait for the oven");
    co_await waitUntil([&] { return (st = stationOn<MicrowaveFix>("OvenFix")) != nullptr; });
    p.step("open the oven");
    co_await buttonReady(st->OvenFixButton, at);
    co_await p.tap(at);
    co_await waitUntil([=] { return st->doorOpened && !st->stop; });
    p.step("open the door");
    co_await p.tap(spriteCentre(st->closeDoor));
    co_await waitUntil([=] { return st->crackPressed; });
    p.step("tap the crack");
    co_await p.tap(spriteCentre(st->crack));
    co_await waitUntil([=] { return st->popupActive; });

    p.step("take the soldering iron");
    co_await buttonReady(st->solderingButton, at);
    co_await p.tap(at);
    while (!st->Area.empty()) {
        co_await waitUntil([=] { return st->solderingActive && !st->stop; });
        size_t left = st->Area.size();
        p.step("solder " + st->Area.front().name());
        // The iron is held by its middle; its tip has to reach the spot.
        Vec3 tip = st->solderingCol.position() - st->soldering.position();
        co_await p.drag(st->soldering.position(), st->Area.front().position() - tip, 30);
        co_await waitUntil([=] { return st->Area.size() < left && !st->stop; });
    }

    p.step("take the tape");
    co_await buttonReady(st->tapeButton, at);
    co_await p.tap(at);
    co_await waitUntil([=] { return st->tapeRollActive; });
    p.step("tap the tape roll");
    co_await p.tap(spriteCentre(st->tape));
    while (!st->tapePiece.empty()) {
        co_await waitUntil([=] { return st->tapePieceActive && !st->stop; });
        p.step("stick a piece on " + st->tapeArea.front().name());
        SceneObject piece = st->tapePiece.back();
        co_await p.drag(spriteCentre(piece), st->tapeArea.front().position(), 30);
        co_await waitFrames(2);
    }
    p.step("press the next button");
    co_await buttonReady(st->button, at);
    co_await p.tap(at);
}

Routine baking(Player& p) {
    CrossiantBaking* st = nullptr;
    Vec3 at;
    p.step("wait for the oven");
    co_await waitUntil([&] { return (st = stationOn<CrossiantBaking>("Baking")) != nullptr; });
    p.step("open the oven");
    co_await buttonReady(st->microwaveButton, at);
    co_await p.tap(at);
    co_await waitUntil([=] { return !st->stop; });
    p.step("open the door");
    co_await p.tap(spriteCentre(st->closeDoor));
    p.step("slide the tray in");
    while (!st->crossput) {
        co_await p.drag(spriteCentre(st->tray), spriteCentre(st->tray1), 40);
        co_await waitFrames(2);
    }
    p.step("close the door");
    co_await p.tap(spriteCentre(st->openDoor));
    p.step("switch the oven on");
    co_await p.tap(st->microButton.get<HitShape>()->worldBox().center());
    p.step("wait for the ding");
    co_await waitUntil([=] { return st->doorOpened2; });
    p.step("open the door");
    co_await p.tap(spriteCentre(st->closeDoor));
    p.step("press the next button");
    co_await buttonReady(st->button, at);
    co_await p.tap(at);
}
}  // namespace

Routine ovenFixScript(Player& p) { return ovenFix(p); }
Routine bakingScript(Player& p) { return baking(p); }
