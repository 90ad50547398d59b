// The croissant's oven, played as a child would: open it, find the crack, solder and tape it;
// then slide the tray in, close the door, switch it on, wait for the ding and open the door.
#include "Scripts.h"
#include "croissant/CrossiantBaking.h"
#include "croissant/MicrowaveFix.h"
#include "shell/SceneCatalogue.h"
#include "shell/Station.h"

namespace {
template <class T>
T* stationOn(const std::string& name) {
    SceneObject o = Player::find(name);
    auto c = o ? o.get<T>() : Ref<T>();
    return c ? c.get() : nullptr;
}

bool shown(const SceneObject& o) { return o && o.effectiveActive(); }

// Both stations take a touch only when nothing is held and no step is running.
template <class T>
RoutineWait freeForTouch(T* st) {
    return waitUntil([=] { return !st->stop && !st->selectedItem; });
}

// Both stations are played from whatever state they are in (a child may have started them):
// each round takes the next step that is open, by the station's own flags.
Routine ovenFix(Player& p) {
    MicrowaveFix* st = nullptr;
    Vec3 at;
    p.step("wait for the oven");
    co_await waitUntil([&] { return (st = stationOn<MicrowaveFix>("OvenFix")) != nullptr; });
    for (;;) {
        co_await freeForTouch(st);
        if (Player::clickableButton(st->button, at)) break;
        if (Player::clickableButton(st->OvenFixButton, at)) {
            p.step("open the oven");
            co_await p.tap(at);
        } else if (st->doorOpened) {
            p.step("open the door");
            co_await p.tap(Station::spriteCentre(st->closeDoor));
        } else if (st->crackPressed) {
            p.step("tap the crack");
            co_await p.tap(Station::spriteCentre(st->crack));
        } else if (st->popupActive && st->solderingActive && !st->Area.empty()) {
            p.step("solder " + st->Area.front().name());
            // The iron is held by its tip: the finger goes where the hand shows, onto the crack.
            co_await waitUntil([st] { return Player::visible(st->waitHint); });
            co_await p.drag(st->waitHint.position(), st->Area.front().position(), 30);
        } else if (st->popupActive && !st->Area.empty() && Player::clickableButton(st->solderingButton, at)) {
            p.step("take the soldering iron");
            co_await p.tap(at);
        } else if (st->popupActive && st->Area.empty() && Player::clickableButton(st->tapeButton, at)) {
            p.step("take the tape");
            co_await p.tap(at);
        } else if (st->tapeRollActive) {
            p.step("tap the tape roll");
            co_await p.tap(Station::spriteCentre(st->tape));
        } else if (st->tapePieceActive && !st->tapePiece.empty() && !st->tapeArea.empty()) {
            p.step("stick a piece on " + st->tapeArea.front().name() + " (" +
                   std::to_string(st->tapePiece.size()) + " left)");
            co_await waitUntil([st] { return Player::visible(st->waitHint); });
            co_await p.drag(st->waitHint.position(), st->tapeArea.front().position(), 30);
        }
        co_await waitFrames(2);
    }
    p.step("press the next button");
    co_await p.tap(at);
}

Routine baking(Player& p) {
    CrossiantBaking* st = nullptr;
    Vec3 at;
    p.step("wait for the oven");
    co_await waitUntil([&] { return (st = stationOn<CrossiantBaking>("Baking")) != nullptr; });
    for (;;) {
        co_await freeForTouch(st);
        if (Player::clickableButton(st->button, at)) break;
        if (Player::clickableButton(st->microwaveButton, at)) {
            p.step("open the oven");
            co_await p.tap(at);
        } else if (shown(st->closeDoor) && !st->doorOpened) {
            p.step("open the door");
            co_await p.tap(Station::spriteCentre(st->closeDoor));
        } else if (st->doorOpened && !st->crossput && shown(st->tray)) {
            p.step("slide the tray in");
            co_await p.drag(Station::spriteCentre(st->tray), Station::spriteCentre(st->tray1), 40);
        } else if (st->doorclose) {
            p.step("close the door");
            co_await p.tap(Station::spriteCentre(st->openDoor));
        } else if (st->buttonActive) {
            p.step("switch the oven on");
            co_await p.tap(st->microButton.get<HitShape>()->worldBox().center());
            p.step("wait for the ding");
        } else if (st->doorOpened2) {
            p.step("open the door when it rings");
            co_await p.tap(Station::spriteCentre(st->closeDoor));
        }
        co_await waitFrames(2);
    }
    p.step("press the next button");
    co_await p.tap(at);
}
}  // namespace

Routine ovenFixScript(Player& p) { return ovenFix(p); }
Routine bakingScript(Player& p) { return baking(p); }
