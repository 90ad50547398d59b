// The noodle line, played as a child would: feed the dough and turn the crank round and round;
// then boil, fork, oil, tip, squeeze, stir and serve as the hints show.
#include <cmath>

#include "Scripts.h"
#include "noodles/NoodleMaking.h"
#include "noodles/NoodleMiniGame.h"
#include "shell/Station.h"

namespace {
Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }

template <class T>
T* stationOn(const std::string& name) {
    SceneObject o = Player::find(name);
    auto c = o ? o.get<T>() : Ref<T>();
    return c ? c.get() : nullptr;
}

// A finger on the crank's knob going round it anticlockwise, a little each frame.
std::vector<Vec3> crankTurns(const SceneObject& crank, int frames) {
    Vec3 pivot = flat(crank.position());
    Vec3 r = crank.right();
    float a = std::atan2(r.y, r.x);
    constexpr float kRadius = 1.1f, kStep = 0.2f;  // radians per frame
    std::vector<Vec3> pts;
    for (int i = 0; i <= frames; ++i, a += kStep)
        pts.push_back(pivot + Vec3(std::cos(a), std::sin(a), 0) * kRadius);
    return pts;
}

Routine noodleMachine(Player& p) {
    NoodleMiniGame* g = nullptr;
    p.step("wait for the machine");
    co_await waitUntil([&] { return (g = stationOn<NoodleMiniGame>("NoodleMiniGame")) && !g->stop; });
    Vec3 at;
    while (!Player::clickableButton(g->button, at)) {
        if (g->wait) {
            p.step("turn the crank, " + std::to_string(g->dough.size()) + " balls left");
            co_await p.stroke(crankTurns(g->handle, 40));
        } else if (!g->dough.empty() && !g->stop) {
            p.step("feed a ball of dough");
            co_await p.drag(Station::spriteCentre(g->dough.front()), Station::spriteCentre(g->rod), 24);
        } else {
            co_await waitFrames(1);
        }
    }
    p.step("press the next button");
    co_await p.tap(at);
}
// Press at `from`, glide to `to` in `frames` steps, then rub back and forth a little for `rub`
// frames (every one of them a moved frame). The scripts build their paths here, outside the
// coroutines, because GCC 12 miscompiles braced lists inside them.
std::vector<Vec3> path(Vec3 from, Vec3 to, int frames, int rub = 0) {
    std::vector<Vec3> pts{from};
    for (int i = 1; i <= frames; ++i)
        pts.push_back(Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
    for (int i = 0; i < rub; ++i) pts.push_back(to + Vec3(i % 2 ? 0.05f : -0.05f, 0, 0));
    return pts;
}
// Press at `from`, glide to `a`, then on to `b`.
std::vector<Vec3> path(Vec3 from, Vec3 a, Vec3 b, int frames) {
    std::vector<Vec3> pts = path(from, a, frames);
    std::vector<Vec3> second = path(a, b, frames);
    pts.insert(pts.end(), second.begin() + 1, second.end());
    return pts;
}

// Where to hold a tool by its pivot so that a part of it (offset `part`) lands on `target`.
Vec3 holdFor(Vec3 target, Vec3 part) { return target - part; }
Vec3 offsetOf(const SceneObject& part, const SceneObject& tool) {
    return flat(part.position() - tool.position());
}

Routine noodleMaking(Player& p) {
    NoodleMaking* st = nullptr;
    p.step("wait for the stove");
    co_await waitUntil([&] { return (st = stationOn<NoodleMaking>("NoodleMaking")) && !st->stop; });
    auto ready = [st] { return !st->stop && !st->selectedItem; };

    p.step("tip the noodles into the pot");
    while (!st->boiling && !st->cooked)
        co_await p.drag(Station::spriteCentre(st->noodleBowl), Station::shapeCentre(st->water), 24);
    p.step("wait for the noodles to boil");
    co_await waitUntil([=] { return st->cooker && !st->stop; });

    p.step("fish the noodles out with the fork");
    while (st->cooker) {
        Vec3 tines = offsetOf(st->forkCollider, st->noodleFork);
        Vec3 pot = holdFor(Station::spriteCentre(st->cookedNoodle), tines);
        Vec3 bowl = holdFor(Station::spriteCentre(st->noodleBowl2), tines);
        co_await p.stroke(path(flat(st->noodleFork.position()), pot, bowl, 24));
        co_await waitFrames(2);
    }

    p.step("press the oil button");
    Vec3 at;
    co_await waitUntil([&] { return Player::clickableButton(st->oilButton, at) && ready(); });
    co_await p.tap(at);
    co_await waitUntil([=] { return st->oilActive; });
    p.step("pour the oil into the wok");
    while (st->oilActive && ready())
        co_await p.drag(Station::spriteCentre(st->oilPitcher), flat(st->fryingPanCollider.position()), 24);
    co_await waitUntil([=] { return st->oilPut && ready(); });

    p.step("tip in the vegetables");
    while (st->oilPut && ready())
        co_await p.drag(Station::spriteCentre(st->vegeBowl), Station::shapeCentre(st->panOil), 24);
    co_await waitUntil([=] { return st->vegePut && ready(); });

    p.step("tip in the noodles");
    while (st->vegePut && ready())
        co_await p.drag(Station::spriteCentre(st->noodleBowl2), flat(st->fryingPanCollider.position()), 24);

    p.step("choose a sauce");
    SceneObject sauceButton =
        st->sauceButton[static_cast<size_t>(DishRoad::number(p.chosenDish())) % st->sauceButton.size()];
    co_await waitUntil([&] { return Player::clickableButton(sauceButton, at) && ready(); });
    co_await p.tap(at);
    co_await waitUntil([=] { return st->bottleActive; });

    p.step("squeeze the sauce");
    while (st->bottleActive) {
        // Held, the bottle turns nozzle down; the nozzle is its hit shape.
        auto nozzle = st->sauceBottle.get<HitShape>();
        Vec3 off = Quat::euler(Vec3(0, 0, -135)).rotate({nozzle->offset.x, nozzle->offset.y, 0});
        SceneObject target = st->choice == 2   ? st->pinkSauce
                             : st->choice == 1 ? st->brownSauce
                                               : st->redSauce;
        co_await p.stroke(
            path(flat(st->sauceBottle.position()), holdFor(Station::spriteCentre(target), off), 20, 120));
        co_await waitFrames(2);
    }

    p.step("stir");
    co_await waitUntil([=] { return st->useSpactula && ready(); });
    while (st->useSpactula) {
        Vec3 blade = offsetOf(st->spachulaCollider, st->spachula);
        co_await p.stroke(path(Station::spriteCentre(st->spachula),
                               holdFor(Station::shapeCentre(st->panOil), blade), 20, 60));
        co_await waitFrames(2);
    }

    p.step("tip the noodles into the bowl");
    co_await waitUntil([=] { return st->noodleCooked && ready(); });
    Vec3 rim = offsetOf(st->fryingPanCollider, st->fryingPan);
    co_await p.drag(Station::shapeCentre(st->fryingPan), holdFor(Station::shapeCentre(st->noodleBowl3), rim),
                    30);

    p.step("press the next button");
    co_await waitUntil([&] { return Player::clickableButton(st->button, at); });
    co_await p.tap(at);
}
}  // namespace

Routine noodleMachineScript(Player& p) { return noodleMachine(p); }
Routine noodleMakingScript(Player& p) { return noodleMaking(p); }
