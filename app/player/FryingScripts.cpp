// The stove and the burger stack, played as a child would: drag, tap, and carry with the tools.
#include "Scripts.h"
#include "burger/AssembleBurger.h"
#include "burger/FryingBunsAndPatties.h"
#include "shell/SceneCatalogue.h"
#include "shell/Station.h"

namespace {
// Press at `from`, glide through each point in `frames` steps, release at the last.
std::vector<Vec3> path(Vec3 from, const std::vector<Vec3>& via, int frames) {
    std::vector<Vec3> pts{from};
    Vec3 at = from;
    for (Vec3 to : via) {
        for (int i = 1; i <= frames; ++i)
            pts.push_back(Vec3::lerp(at, to, static_cast<float>(i) / static_cast<float>(frames)));
        at = to;
    }
    return pts;
}

template <class T>
T* stationOn(const std::string& name) {
    SceneObject o = Player::find(name);
    auto c = o ? o.get<T>() : Ref<T>();
    return c ? c.get() : nullptr;
}

// Take the tool (it hangs from the finger by its grip), touch the food, then the plate.
std::vector<Vec3> carry(const SceneObject& tool, Vec3 food, Vec3 plate) {
    return path(Station::spriteCentre(tool), {food, plate}, 24);
}

Routine frying(Player& p) {
    auto* st = stationOn<FryingBunsAndPatties>("FryingStation");
    if (!st) co_return;
    Vec3 oil = st->oil.position();
    Vec3 plate{3.27f, -2.05f, 0};

    // Each phase is played from whatever state it is in, so that the player can take over a stove
    // someone else has started: oil poured or not, a piece in the pan to turn or to take out.
    co_await waitUntil([=] { return (st->oilActive || st->pickBun) && !st->stop; });
    if (!st->pickBun) {
        p.step("pour the oil");
        co_await p.tap(Station::spriteCentre(st->oilPitcher));
        co_await waitUntil([=] { return st->pickBun && !st->stop; });
    }

    for (int served = 0;;) {
        co_await waitUntil([=] { return !st->stop && (st->useClipper || st->flipBun || !st->wait); });
        const std::string bunName = "bun " + std::to_string(served + 1);
        if (st->useClipper) {
            p.step("put " + bunName + " on the plate");
            co_await p.stroke(carry(st->clipper, oil, plate));
            co_await waitUntil([=] { return !st->wait; });
            ++served;
        } else if (st->flipBun) {
            p.step("turn " + bunName);
            co_await p.tap(Station::spriteCentre(st->uncookedBuns.front()));
            co_await waitUntil([=] { return st->useClipper && !st->stop; });
        } else if (!st->uncookedBuns.empty()) {
            p.step("fry " + bunName);
            co_await p.drag(Station::spriteCentre(st->uncookedBuns.front()), oil, 24);
            co_await waitUntil([=] { return st->flipBun && !st->stop; });
        } else {
            break;
        }
    }

    p.step("wait for the patty plates");
    co_await waitUntil([=] { return st->s == 3 && !st->stop; });
    for (int served = 0;;) {
        co_await waitUntil([=] { return !st->stop && (st->useSpachula || st->flipPatty || !st->wait); });
        const std::string pattyName = "patty " + std::to_string(served + 1);
        if (st->useSpachula) {
            p.step("put " + pattyName + " on the plate");
            co_await p.stroke(carry(st->spachula, oil, plate));
            co_await waitUntil([=] { return !st->wait; });
            ++served;
        } else if (st->flipPatty && st->value >= 0 &&
                   st->value < static_cast<int>(st->uncookedPatties.size())) {
            p.step("turn " + pattyName);
            co_await p.tap(Station::spriteCentre(st->uncookedPatties[static_cast<size_t>(st->value)]));
            co_await waitUntil([=] { return st->useSpachula && !st->stop; });
        } else if (!st->uncookedPatties.empty()) {
            p.step("fry " + pattyName);
            co_await p.drag(Station::spriteCentre(st->uncookedPatties.front()), oil, 24);
            co_await waitUntil([=] { return st->flipPatty && !st->stop; });
        } else {
            break;
        }
    }

    co_await waitUntil([=] { return st->pressedB || st->fryFries || st->useFriesClipper; });
    if (st->pressedB) {
        p.step("switch the fryer on");
        co_await p.tap(Station::spriteCentre(st->onButton));
    }
    co_await waitUntil([=] { return st->fryFries || st->useFriesClipper; });
    if (!st->useFriesClipper) {
        p.step("drop the fries");
        co_await p.drag(st->fries.position(), oil, 24);
        co_await waitUntil([=] { return st->useFriesClipper; });
    }
    p.step("put the fries on the plate");
    co_await p.stroke(carry(st->friesClipper, oil, plate));
    p.step("press the next button");
    Vec3 at;
    co_await waitUntil([&] { return Player::clickableButton(Player::find("NextButton"), at); });
    co_await p.tap(at);
}

Routine assembly(Player& p) {
    auto* st = stationOn<AssembleBurger>("AssemblyStation");
    if (!st) co_return;
    while (!st->structure.empty()) {
        // Like a child, wait for the hand to show what comes next.
        co_await waitUntil([=] {
            bool shown = false;
            for (auto& hint : st->Indicator) shown = shown || hint.ownActive();
            for (auto& hint : st->bIndicator) shown = shown || hint.ownActive();
            return !st->stop && shown;
        });
        if (st->useBottle && !st->bottle.empty()) {
            SceneObject bottle = st->bottle.front();
            p.step("squeeze " + bottle.name());
            Ref<SpriteView> drizzle = bottle.name() == "Bottle1" ? st->ketchup : st->sauce;
            if (!drizzle) co_return;
            // Take the bottle, carry it to the hand over the burger and hold it there until the
            // sauce shows, then let go.
            Vec3 from = Station::spriteCentre(bottle);
            co_await p.pressAt(from);
            co_await waitUntil([=] { return st->holdHint.ownActive() || !st->selectedItem; });
            Vec3 over = st->holdHint.position();
            for (int i = 1; i <= 20; ++i)
                co_await p.moveTo(Vec3::lerp(from, over, static_cast<float>(i) / 20.0f));
            for (int i = 0; i < 150 && drizzle->color.a < 0.6f; ++i) co_await p.moveTo(over);
            co_await p.release();
            continue;
        }
        std::string next = st->structure.front().name();
        p.step("stack the " + next);
        SceneObject piece;
        for (auto& o : st->ingredients)
            if (o.name() == next) piece = o;
        if (!piece) co_return;
        co_await p.drag(Station::spriteCentre(piece), Station::spriteCentre(st->topItem), 24);
    }
    p.step("press the next button");
    Vec3 at;
    co_await waitUntil([&] { return Player::clickableButton(Player::find("NextButton"), at); });
    co_await p.tap(at);
}
}  // namespace

Routine fryingScript(Player& p) { return frying(p); }
Routine assemblyScript(Player& p) { return assembly(p); }
