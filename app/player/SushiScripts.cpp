// The sushi counter, played as a child would: pour, tip and stir the rice, lay the mat and the
// nori, tap the rice flat, place the fillings kind by kind, roll, cut in order and serve.
#include "Scripts.h"
#include "shell/SceneCatalogue.h"
#include "shell/Station.h"
#include "sushi/SushiMaking.h"

namespace {
SushiMaking* station() {
    SceneObject o = Player::find("SushiStation");
    return o ? o.get<SushiMaking>().get() : nullptr;
}

bool ready(SushiMaking* st) { return !st->stop && !st->selectedItem; }

// A child acts once the hand shows where; it shows a frame after the step opens.
bool handShown(SushiMaking* st) {
    // Tells that some hint is showing, not which one; the script takes the current step from the
    // station's flags and lists.
    for (const SceneObject& hint :
         {st->Indicator1, st->Indicator2, st->Indicator2a, st->Indicator2b, st->Indicator3, st->Indicator4,
          st->Indicator5, st->Indicator6, st->Indicator7, st->riceHint})
        if (hint && hint.effectiveActive()) return true;
    return false;
}
// The pointer is captured by value because the condition is still being tested after this function
// has returned.
RoutineWait lookForHand(SushiMaking* st) {
    return waitUntil([st] { return ready(st) && handShown(st); });
}

// Press at `from`, glide to `to`, then hold still there for `hold` frames before letting go.
std::vector<Vec3> glideAndHold(Vec3 from, Vec3 to, int frames, int hold) {
    // Makes 1 + `frames` + `hold` points, and `stroke` plays one per frame: with 24 and 5 that is
    // 30 points, the last six all at `to`.
    std::vector<Vec3> pts{from};
    for (int i = 1; i <= frames; ++i)
        pts.push_back(Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
    for (int i = 0; i < hold; ++i) pts.push_back(to);
    return pts;
}

// Plays the steps in one fixed order. Each loop repeats its gesture until the station's own flag
// or list shows that it was accepted, so a drag that misses is tried again and a step already done
// is passed over.
Routine sushiMaking(Player& p) {
    SushiMaking* st = nullptr;
    p.step("wait for the kitchen");
    // The null test must stay first, since the other two conditions read through `st`.
    co_await waitUntil([&] { return (st = station()) != nullptr && ready(st) && handShown(st); });

    p.step("pour the water into the pot");
    while (!st->jugUsed) {
        co_await p.drag(Station::spriteCentre(st->jug), Station::shapeCentre(st->water), 30);
        co_await waitUntil([st] { return ready(st); });
    }
    p.step("tip the rice into the pot");
    while (st->waterPoured) {
        co_await lookForHand(st);
        co_await p.drag(Station::spriteCentre(st->riceBowl), Station::shapeCentre(st->water), 30);
        // Also ends on `riceAdded`, so the script can move on to the boiling step while the
        // station is still busy.
        co_await waitUntil([st] { return ready(st) || st->riceAdded; });
    }
    p.step("wait for the rice to boil");
    co_await waitUntil([st] { return st->cooked && ready(st) && handShown(st); });
    p.step("tip the pot into the bowl");
    while (!st->riceCooked) {
        co_await p.drag(Station::shapeCentre(st->pot), st->riceBowl2.position(), 30);
        co_await waitUntil([st] { return ready(st); });
    }
    // The script never removes an item itself; the loop counts on the station to shorten the list.
    // Each differently named item is a new step and so counts as progress.
    while (!st->items.empty()) {
        p.step("add the " + st->items.front().name());
        co_await lookForHand(st);
        co_await p.drag(Station::spriteCentre(st->items.front()), Station::shapeCentre(st->riceBowl2), 30);
        co_await waitUntil([st] { return ready(st); });
    }
    p.step("mix the rice");
    while (st->spoonUsed) {
        co_await lookForHand(st);
        // The spoon glides for 24 frames and then rests on the stirring spot for ten frames more
        // than `kMixFrames`, with the pointer still down; letting go sooner would cut the hold
        // short.
        co_await p.stroke(glideAndHold(Station::shapeCentre(st->spoon), SushiMaking::kStirSpot, 24,
                                       SushiMaking::kMixFrames + 10));
        co_await waitUntil([st] { return ready(st); });
    }

    p.step("lay the mat");
    co_await lookForHand(st);
    while (st->placeMat) {
        co_await p.drag(Station::spriteCentre(st->mat1), Station::shapeCentre(st->matCollider), 30);
        co_await waitFrames(3);
    }
    // `placeNori` has to be set before the loop below is reached: were it still false, the loop
    // would be skipped and the nori never laid.
    co_await waitUntil([st] { return st->placeNori && ready(st) && handShown(st); });
    p.step("lay the nori");
    while (st->placeNori) {
        co_await p.drag(Station::spriteCentre(st->nori1), Station::shapeCentre(st->noriCollider), 30);
        co_await waitFrames(3);
    }
    p.step("tip the rice onto the nori");
    co_await lookForHand(st);
    while (st->noriPlaced) {
        co_await p.drag(Station::spriteCentre(st->riceBowl2), Station::spriteCentre(st->nori), 30);
        co_await waitUntil([st] { return ready(st); });
    }
    p.step("tap the rice flat");
    while (!st->riceBall.empty()) {
        co_await lookForHand(st);
        co_await p.tap(Station::spriteCentre(st->riceBall.front()));
        co_await waitFrames(2);
    }
    // The tuples hold pointers to the station's lists, not copies, so `empty()` and `front()` see
    // each piece leave. The first piece goes to the first place, and a kind is finished before the
    // next begins.
    for (auto [kind, pieces, places] : {std::tuple{"fish", &st->fish, &st->fishArea},
                                        {"cucumber", &st->cucumber, &st->cucumberArea},
                                        {"avocado", &st->avacado, &st->avacadoArea}}) {
        while (!pieces->empty()) {
            p.step(std::string("put a piece of ") + kind + " on the rice");
            co_await lookForHand(st);
            co_await p.drag(Station::spriteCentre(pieces->front()), Station::spriteCentre(places->front()),
                            30);
            co_await waitFrames(3);
        }
    }
    p.step("roll the mat");
    while (!st->knifeActive) {
        co_await waitUntil([st] { return ready(st) || st->knifeActive; });
        // A cleared `avacadoSpread` means there is nothing left to roll, even if the knife is not
        // out yet; the wait after the loop covers that gap.
        if (st->knifeActive || !st->avacadoSpread) break;
        co_await lookForHand(st);
        Vec3 grip = Station::shapeCentre(st->mat);
        // Keeping the grip's x makes the pull straight up or down, and the target lies 0.2 below
        // `kRolledAt` so that the drag passes that height instead of just touching it.
        co_await p.drag(grip, {grip.x, SushiMaking::kRolledAt - 0.2f, 0}, 40);
        co_await waitUntil([st] { return ready(st) || !st->avacadoSpread; });
    }
    co_await waitUntil([st] { return st->knifeActive && ready(st) && handShown(st); });
    while (!st->Area.empty()) {
        p.step("cut the roll (" + std::to_string(st->Area.size()) + " cuts left)");
        co_await lookForHand(st);
        // Taken before the drag so that the wait can tell a finished cut from a station that is
        // merely ready: with 3 cuts left it waits for the size to differ from 3, or for the knife
        // to be put away.
        size_t before = st->Area.size();
        SceneObject next = st->Area.front();
        // Only x comes from the cut mark; the height is the same for every cut.
        co_await p.drag(Station::shapeCentre(st->knife), {next.position().x, -1.95f, 0}, 30);
        co_await waitUntil(
            [st, before] { return ready(st) && (st->Area.size() != before || !st->knifeActive); });
    }
    // Both lists are tested because the body takes the front of each, which is not allowed on an
    // empty one. Serving ends when the flag drops or either list runs out.
    while (st->placeSushi && !st->sushi.empty() && !st->sushiCut.empty()) {
        p.step("serve a piece on the tray");
        co_await lookForHand(st);
        co_await p.drag(Station::spriteCentre(st->sushiCut.front()), Station::spriteCentre(st->sushi.front()),
                        30);
        co_await waitUntil([st] { return ready(st); });
    }
    p.step("press the next button");
    Vec3 at;
    // The button is read from the station on each test, so one that appears or becomes pressable
    // later is still found.
    co_await waitUntil([&] { return Player::clickableButton(st->button, at); });
    co_await p.tap(at);
}
}  // namespace

Routine sushiMakingScript(Player& p) { return sushiMaking(p); }
