// The croissant table, played as a child would: spoonfuls into the milk, stirring, pouring and
// beating, the fridge, rolling and cutting, chocolate and rolling up, the tray, the eggs and the
// brush, each step following what the hints point at.
#include <cmath>

#include "Scripts.h"
#include "croissant/DoughMaking.h"
#include "shell/Station.h"

namespace {
// Drops the depth, so that points taken from objects on different layers give a path in the plane
// z = 0.
Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }
// Where to hold a tool so that its working part lies on `spot`.
Vec3 holdFor(const SceneObject& tool, const SceneObject& part, Vec3 spot) {
    // The finger carries the tool by its position, so the working part's offset from it is taken
    // off the target. With the part 0.5 left of and 1 below the tool's position, reaching (2, 0)
    // means holding at (2.5, 1). The offset is the one at the moment of the call.
    return flat(spot - (Station::shapeCentre(part) - tool.position()));
}

// Press at `from`, glide through each point in `frames` steps each, release at the last.
std::vector<Vec3> path(Vec3 from, const std::vector<Vec3>& via, int frames = 20) {
    // The start goes in once and each leg counts from 1, so a corner is not doubled: two points in
    // `via` at 20 frames give 41 points. The last step of a leg lerps with 1 and so ends on its
    // target.
    std::vector<Vec3> pts{from};
    Vec3 at = from;
    for (Vec3 to : via) {
        for (int i = 1; i <= frames; ++i)
            pts.push_back(Vec3::lerp(at, to, static_cast<float>(i) / static_cast<float>(frames)));
        at = to;
    }
    return pts;
}

// A press at `from`, a glide to `to`, a release there.
std::vector<Vec3> line(Vec3 from, Vec3 to, int frames = 20) {
    std::vector<Vec3> via;
    via.push_back(to);
    return path(from, via, frames);
}

// Null while the scene has no such object or the object lacks the component, which lets the caller
// poll it.
DoughMaking* station() {
    SceneObject o = Player::find("DoughMaking");
    auto c = o ? o.get<DoughMaking>() : Ref<DoughMaking>();
    return c ? c.get() : nullptr;
}

bool ready(DoughMaking* d) { return !d->stop && !d->selectedItem; }
// A child acts on the hand that invites to the next step: wait for it, and press where it is.
bool invited(DoughMaking* d) { return ready(d) && Player::visible(d->waitHint); }
// Read it only once `invited` holds, and again for each gesture, because the hint moves from step
// to step.
Vec3 hand(DoughMaking* d) { return flat(d->waitHint.position()); }
// Round and round a bowl, ending where the hand circles.
std::vector<Vec3> circling(Vec3 from, Vec3 centre, float radius, int frames) {
    // Twelve steps lead to the centre, then the finger runs an ellipse half as high as it is wide.
    // At 0.5 radians a frame a turn takes about 12.6 frames, so 130 frames make some ten turns.
    std::vector<Vec3> pts = line(from, centre, 12);
    for (int i = 0; i < frames; ++i) {
        float a = static_cast<float>(i) * 0.5f;
        pts.push_back(centre + Vec3{radius * std::cos(a), 0.5f * radius * std::sin(a), 0});
    }
    pts.push_back(centre);
    return pts;
}

// The player is held by reference and the station by plain pointer across every wait, so both must
// outlive the routine. Each step waits for the station's own state before the next gesture, never
// for a fixed time alone.
Routine dough(Player& p) {
    DoughMaking* d = nullptr;
    p.step("wait for the table");
    co_await waitUntil([&] { return (d = station()) != nullptr; });
    co_await waitFrames(2);  // the station has started: its opening holds `stop`
    co_await waitUntil([d] { return !d->stop; });

    // Two spoonfuls of sugar and two of salt, then stir.
    while (d->sugarCount < 2 || d->saltCount < 2) {
        // The counts are read afresh each round, so the order is sugar, sugar, salt, salt, and a
        // spoonful that did not count is tried again.
        bool sugar = d->sugarCount < 2;
        p.step(std::string("a spoonful of ") + (sugar ? "sugar" : "salt"));
        SceneObject heap = sugar ? d->sugar : d->salt;
        co_await waitUntil([d] { return invited(d); });
        co_await p.stroke(line(hand(d), holdFor(d->spoon, d->spoonCollider, Station::shapeCentre(heap))));
        co_await waitUntil([d] { return d->picked && ready(d); });
        p.step("into the milk");
        // The sum serves both kinds: with two sugars and no salt it is 2, and the wait below ends
        // when it reaches 3.
        int before = d->sugarCount + d->saltCount;
        co_await waitUntil([d] { return invited(d); });
        co_await p.stroke(
            line(hand(d), holdFor(d->spoon, d->spoonCollider, Station::shapeCentre(d->milkBowl))));
        co_await waitUntil([d, before] { return d->sugarCount + d->saltCount > before && ready(d); });
    }
    p.step("stir the milk");
    co_await waitUntil([d] { return invited(d); });
    co_await p.stroke(circling(hand(d), Station::shapeCentre(d->milkBowl), 0.45f, 130));
    co_await waitUntil([d] { return d->itemActive && ready(d); });

    p.step("lift the lid");
    co_await p.tap(Station::spriteCentre(d->lid));
    co_await waitUntil([d] { return d->lidOff && ready(d); });
    while (!d->items.empty()) {
        // The size is noted before the pour, since the item leaving the list is the sign that it
        // went in.
        size_t left = d->items.size();
        p.step("pour the " + d->items.front().name());
        co_await waitUntil([d] { return invited(d); });
        co_await p.drag(hand(d), Station::shapeCentre(d->bowl), 24);
        co_await waitUntil([d, left] { return d->items.size() < left && ready(d); });
    }

    p.step("beat the dough");
    co_await waitUntil([d] { return d->beaterActive && invited(d); });
    co_await p.drag(hand(d), Station::shapeCentre(d->bowl), 24);
    co_await waitUntil([d] { return d->doughActive && invited(d); });
    p.step("the dough into its bowl");
    co_await p.drag(hand(d), Station::shapeCentre(d->bowl1), 24);

    p.step("open the fridge");
    // Shared by all the button waits below: each successful check fills it with the point to tap.
    Vec3 at;
    co_await waitUntil([&] { return d->popUpActive && Player::clickableButton(d->fridgeButton, at); });
    co_await p.tap(at);
    co_await waitUntil([d] { return d->fridgeActive; });
    co_await p.tap(Station::spriteCentre(d->fridgeDoor));
    co_await waitUntil([d] { return d->fridgeOpen && invited(d); });
    p.step("the bowl into the fridge");
    co_await p.drag(hand(d), Station::spriteCentre(d->glassBowl2), 24);
    co_await waitUntil([d] { return d->doughPut && ready(d); });
    p.step("close the fridge");
    co_await p.tap(Station::spriteCentre(d->fridgeDoorOpen));
    co_await waitUntil([d] { return !d->popUpActive; });

    // The tools come out one button after another.
    for (int i = 0; i < 2; ++i) {
        p.step("press tool button " + std::to_string(i + 1));
        // The emptiness test must come first, as it guards index 0. The front button is looked up
        // anew in each round.
        co_await waitUntil(
            [&] { return !d->itemButton.empty() && Player::clickableButton(d->itemButton[0], at); });
        co_await p.tap(at);
        co_await waitFrames(2);
    }
    p.step("roll the dough flat");
    // A copy of the handle, so that the loop can still ask for this pin after the list has
    // changed.
    SceneObject pin = d->buttonItem.front();
    while (Station::holds(d->buttonItem, pin)) {
        co_await waitUntil([d] { return d->rollActive && invited(d); });
        std::vector<Vec3> pts = line(hand(d), Station::shapeCentre(d->dough2), 12);
        // Eighty more points on the same spot keep the finger down there before the release.
        for (int i = 0; i < 80; ++i) pts.push_back(Station::shapeCentre(d->dough2));
        co_await p.stroke(pts);
        co_await waitFrames(2);
    }
    p.step("press the knife button");
    co_await waitUntil(
        [&] { return !d->itemButton.empty() && Player::clickableButton(d->itemButton[0], at); });
    co_await p.tap(at);
    // The rolling loop ended only once the pin had left this list, so its old front cannot be
    // taken for the knife.
    SceneObject knife = d->buttonItem.front();
    SceneObject edge = d->knifeCollider;
    for (int stroke = 0; stroke < 4; ++stroke) {
        p.step("cut the sheet, stroke " + std::to_string(stroke + 1));
        co_await waitUntil([d] { return d->knifeActive && invited(d); });
        // Looked up after the wait, when `num` has settled on the mark that is due.
        SceneObject mark = d->knifeArea[static_cast<size_t>(d->num)];
        co_await p.stroke(line(hand(d), holdFor(knife, edge, Station::shapeCentre(mark))));
    }
    co_await waitUntil([d] { return d->cutted && ready(d); });
    while (d->knifeActive) {
        p.step("cut the strips at mark " + std::to_string(d->num));
        // After the last cut no invitation need come, so the wait also ends when the knife is put
        // away. The check that follows then leaves before `num` is used as an index.
        co_await waitUntil([d] { return !d->knifeActive || invited(d); });
        if (!d->knifeActive) break;
        SceneObject mark = d->slicesArea[static_cast<size_t>(d->num)];
        co_await p.stroke(line(hand(d), holdFor(knife, edge, Station::shapeCentre(mark))));
        co_await waitUntil([d] { return ready(d); });
    }

    p.step("chocolate on the strips");
    co_await waitUntil([d] { return d->cmActive && ready(d); });
    while (d->cmActive) {
        co_await waitUntil([d] { return !d->cmActive || invited(d); });
        if (!d->cmActive) break;
        // The label counts the strips before this one is covered, so it includes the strip at
        // hand.
        p.step("chocolate on a strip (" + std::to_string(d->threeSlices.size()) + " bare)");
        // The machine slides along its rail; the finger goes to the strip's hand.
        co_await p.drag(hand(d), DoughMaking::stripTop(d->threeSlices.front()), 24);
        co_await waitFrames(2);
    }
    while (!d->threeSlicesR.empty()) {
        p.step("roll up a strip");
        co_await waitUntil([d] { return d->rolling && ready(d); });
        if (d->threeSlicesR.empty()) break;
        // The finger keeps the strip's own x and moves only in y, down to -2.6, in 30 steps.
        Vec3 top = DoughMaking::stripTop(d->threeSlicesR.front());
        co_await p.stroke(line(top, Vec3(top.x, -2.6f, 0), 30));
    }

    while (true) {
        // The list is judged only after rolling has ended and the station is at rest; tested
        // earlier, it could be empty too soon and end the loop.
        co_await waitUntil([d] { return !d->rolling && ready(d); });
        if (d->crossiants1.empty()) break;
        p.step("a roll onto the tray");
        co_await waitUntil([d] { return invited(d); });
        co_await p.drag(hand(d), Station::spriteCentre(d->straightCros.front()), 24);
    }
    while (!d->crossiantsR.empty()) {
        p.step("curve a croissant");
        co_await waitUntil([d] { return d->crossiantsR.empty() || invited(d); });
        if (d->crossiantsR.empty()) break;
        co_await p.tap(hand(d));
        co_await waitFrames(3);
    }

    while (true) {
        // Either flag lets the wait end, so the emptiness check is reached whether another egg or
        // the whisk comes next.
        co_await waitUntil([d] { return (d->eggActive || d->whiskActive) && ready(d); });
        if (d->eggs.empty()) break;
        p.step("crack an egg");
        co_await waitUntil([d] { return invited(d); });
        co_await p.drag(hand(d), Station::shapeCentre(d->eggbowl), 24);
        co_await waitFrames(2);
    }
    p.step("whisk the eggs");
    co_await waitUntil([d] { return invited(d); });
    co_await p.stroke(circling(hand(d), Station::shapeCentre(d->eggbowl), 0.6f, 150));
    while (!d->crossiants.empty()) {
        co_await waitUntil([d] { return d->brushActive && invited(d); });
        p.step("dip the brush");
        co_await p.stroke(line(hand(d), Station::shapeCentre(d->eggbowl)));
        // The brush must carry glaze before it goes to a croissant, so each one gets its own dip.
        co_await waitUntil([d] { return d->glaze && invited(d); });
        p.step("glaze a croissant");
        // Taken before the stroke: from 3 croissants, the wait ends when 2 are left and the
        // station is at rest.
        int left = static_cast<int>(d->crossiants.size());
        co_await p.stroke(line(hand(d), Station::spriteCentre(d->crossiants.front())));
        co_await waitUntil([d, left] { return static_cast<int>(d->crossiants.size()) < left && ready(d); });
    }

    p.step("press the next button");
    co_await waitUntil([&] { return Player::clickableButton(d->button, at); });
    co_await p.tap(at);
}
}  // namespace

// The routine itself is local to its namespace block; this is the way in from outside.
Routine doughScript(Player& p) { return dough(p); }
