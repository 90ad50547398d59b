// The croissant table on the real scene file: spoonfuls, the lid and the pours, rolling and
// cutting, the taps on the tray, whisking and glazing.
#include <gtest/gtest.h>

#include "croissant/DoughMaking.h"
#include "shell/Station.h"
#include "tests/Harness.h"

namespace {

Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }
// Nine points spread over a drawn box, shrunk by a tenth: where a child may aim at it.
std::vector<Vec3> over(const Aabb& box) {
    std::vector<Vec3> pts;
    Vec3 c = box.center(), half = box.size() * 0.45f;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            pts.push_back({c.x + half.x * static_cast<float>(i), c.y + half.y * static_cast<float>(j), 0});
    return pts;
}
Aabb drawn(const SceneObject& o) { return o.get<SpriteView>()->worldBox(); }
float alpha(const SceneObject& o) { return o.get<SpriteView>()->color.a; }
const std::string& layer(const SceneObject& o) { return o.get<SpriteView>()->sortingLayer; }
// Where to hold a tool so that its working part lies on `spot`.
Vec3 holdFor(const SceneObject& tool, const SceneObject& part, Vec3 spot) {
    return flat(spot - (Station::shapeCentre(part) - tool.position()));
}

class Dough : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void restart() {
        ASSERT_TRUE(h.load(13));
        d = h.controller<DoughMaking>();
        ASSERT_NE(d, nullptr);
        h.stepSeconds(1.6f);
    }
    bool ready() const { return !d->stop && !d->selectedItem; }
    void waitReady(int frames = 900) {
        ASSERT_TRUE(h.runUntil([&] { return ready(); }, frames));
    }

    // Press, glide one frame per step, and (unless `hold`) release.
    void glide(Vec3 from, Vec3 to, int frames = 12, bool hold = false) {
        h.press(from);
        h.step();
        for (int i = 1; i <= frames; ++i) {
            h.moveTo(Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
            h.step();
        }
        if (!hold) {
            h.release();
            h.step();
        }
    }
    void spoonTo(const SceneObject& target, bool hold = false) {
        glide(Station::shapeCentre(d->spoon),
              holdFor(d->spoon, d->spoonCollider, Station::shapeCentre(target)), 12, hold);
    }
    void spoonful(bool sugar) {
        spoonTo(sugar ? d->sugar : d->salt);
        waitReady();
        spoonTo(d->milkBowl);
        waitReady();
    }
    void fourSpoonfuls() {
        spoonful(true);
        spoonful(true);
        spoonful(false);
        spoonful(false);
    }
    void stirToTheEnd() {
        fourSpoonfuls();
        stir();
    }
    // Round and round in the milk until it is stirred, and the ingredients come out.
    void stir() {
        spoonTo(d->milkBowl, true);
        for (int i = 0; i < 120 && d->selectedItem; ++i) {
            h.moveTo({i % 2 ? -1.7f : -1.0f, -0.9f, 0});
            h.step();
        }
        h.release();
        h.step();
        ASSERT_TRUE(h.runUntil([&] { return d->itemActive && ready(); }, 200));
    }
    void pourAll() {
        h.tap(Station::spriteCentre(d->lid));
        ASSERT_TRUE(h.runUntil([&] { return d->lidOff && ready(); }, 200));
        for (int i = 0; i < 6 && !d->items.empty(); ++i) {
            glide(Station::spriteCentre(d->items.front()), Station::shapeCentre(d->bowl), 16);
            waitReady();
        }
    }
    void toTheTools() {
        stirToTheEnd();
        pourAll();
        glide(Station::spriteCentre(d->beater), Station::shapeCentre(d->bowl));
        ASSERT_TRUE(h.runUntil([&] { return d->doughActive && ready(); }, 600));
        glide(Station::spriteCentre(d->dough), Station::shapeCentre(d->bowl1));
        ASSERT_TRUE(h.runUntil([&] { return d->popUpActive; }, 300));
        ASSERT_TRUE(h.click("FridgeButton"));
        h.tap(Station::spriteCentre(d->fridgeDoor));
        glide(Station::spriteCentre(d->glassBowl), Station::spriteCentre(d->glassBowl2), 16);
        h.tap(Station::spriteCentre(d->fridgeDoorOpen));
        ASSERT_TRUE(h.runUntil([&] { return !d->popUpActive; }, 200));
    }
    void roll() {
        ASSERT_TRUE(h.click("Panel/BoardButton"));
        ASSERT_TRUE(h.click("Panel/PinButton"));
        SceneObject pin = d->buttonItem.front();
        glide(Station::spriteCentre(pin), Station::shapeCentre(d->dough2), 12, true);
        ASSERT_TRUE(h.runUntil([&] { return !pin.ownActive(); }, 200));
        h.release();
        h.step();
    }
    void cutStroke(const SceneObject& mark) { cutAt(Station::shapeCentre(mark)); }
    void cutAt(Vec3 spot) {
        SceneObject knife = d->buttonItem.front();
        glide(Station::spriteCentre(knife), holdFor(knife, d->knifeCollider, spot), 12);
    }
    void cutAll() {
        ASSERT_TRUE(h.click("Panel/KnifeButton"));
        for (int i = 0; i < 4; ++i) {
            cutStroke(d->knifeArea[static_cast<size_t>(d->num)]);
            waitReady(300);
        }
        ASSERT_TRUE(h.runUntil([&] { return d->cutted && ready(); }, 400));
        for (int i = 0; i < 14 && d->knifeActive; ++i) {
            cutStroke(d->slicesArea[static_cast<size_t>(d->num)]);
            waitReady(300);
        }
        ASSERT_TRUE(h.runUntil([&] { return d->cmActive && ready(); }, 200));
    }

    void coatAndRollUp() {
        SceneObject machine = d->chocoMachine;
        h.press(Station::shapeCentre(machine));
        h.step();
        for (auto& strip : std::vector<SceneObject>(d->threeSlices)) {
            h.moveTo({Station::shapeCentre(strip).x, 0.39f, 0});
            h.step(2);
        }
        h.release();
        h.step();
        for (int i = 0; i < 6 && !d->threeSlicesR.empty(); ++i) {
            waitReady();
            Vec3 top = Station::shapeCentre(d->threeSlicesR.front()) + Vec3{0, 0.5f, 0};
            glide(top, {top.x, -2.6f, 0}, 20);
        }
        ASSERT_TRUE(h.runUntil(
            [&] { return !d->crossiants1.empty() && d->crossiants1.front().ownActive() && ready(); }, 200));
    }
    void placeOnTray() {
        for (int i = 0; i < 6 && !d->crossiants1.empty(); ++i) {
            glide(Station::spriteCentre(d->crossiants1.front()),
                  Station::spriteCentre(d->straightCros.front()), 12);
            waitReady();
        }
    }
    void toTheTray() {
        toTheTools();
        roll();
        cutAll();
        coatAndRollUp();
        placeOnTray();
    }
    void toTheEggs() {
        toTheTray();
        for (int i = 0; i < 60 && !d->crossiantsR.empty(); ++i)
            h.tap(Station::shapeCentre(d->crossiantsR.front()));
        ASSERT_TRUE(h.runUntil([&] { return d->eggActive; }, 200));
        for (int i = 0; i < 4 && !d->eggs.empty(); ++i) {
            glide(Station::spriteCentre(d->eggs.front()), Station::shapeCentre(d->eggbowl), 12);
            waitReady();
        }
        ASSERT_TRUE(d->whiskActive);
    }
    void whiskAll() {
        glide(Station::spriteCentre(d->whisk), holdFor(d->whisk, d->whisk, Station::shapeCentre(d->eggbowl)),
              12, true);
        for (int i = 0; i < 200 && d->selectedItem; ++i) {
            h.moveTo({i % 2 ? -1.2f : 0.2f, 0, 0});
            h.step();
        }
        h.release();
        h.step();
        ASSERT_TRUE(d->brushActive);
    }
    void dip() {
        glide(Station::spriteCentre(d->brush),
              holdFor(d->brush, d->brushCollider, Station::shapeCentre(d->eggbowl)), 12);
        ASSERT_TRUE(h.runUntil([&] { return d->glaze && ready(); }, 200));
    }
    // The brush is held by its bristles: the finger goes where the glaze should.
    void brushTo(Vec3 spot, bool hold = false) { glide(d->brush.position(), spot, 12, hold); }
    int sounds(const std::string& clip) const { return h.played(clip); }

    Harness h;
    DoughMaking* d = nullptr;
};

}  // namespace

// A tool is held by the part that acts: wherever the child takes it, the spoon's bowl and
// the whisk's head come under the finger, and stay there while it moves.
TEST_F(Dough, EachToolIsHeldByThePartThatActs) {
    auto underFinger = [&](const SceneObject& tool, const SceneObject& part, Vec3 takeAt, Vec3 to) {
        glide(takeAt, to, 12, true);
        ASSERT_EQ(d->selectedItem, tool) << tool.name();
        EXPECT_LT(Vec3::distance(flat(Station::shapeCentre(part)), flat(to)), 0.05f) << tool.name();
        h.release();
        h.step();
    };
    // The spoon taken by its handle, moved over the empty plate between the heaps and the milk.
    Aabb spoonBox = d->spoon.get<SpriteView>()->worldBox();
    Vec3 handle{spoonBox.min.x + 0.2f * (spoonBox.max.x - spoonBox.min.x), spoonBox.center().y, 0};
    underFinger(d->spoon, d->spoonCollider, handle, handle + Vec3{0, 0.6f, 0});
    waitReady();

    restart();
    toTheEggs();
    Aabb whiskBox = d->whisk.get<SpriteView>()->worldBox();
    Vec3 whiskHandle{whiskBox.center().x, whiskBox.max.y - 0.2f, 0};
    underFinger(d->whisk, d->whisk, whiskHandle, whiskHandle + Vec3{-0.3f, 0.3f, 0});
}

TEST_F(Dough, ALoadedSpoonCannotLoadAgainUntilItHasPoured) {
    spoonTo(d->sugar);
    long scooped = h.frame();
    waitReady();
    // In, tilt, fill, back: four half-second moves, begun a few frames before the release.
    EXPECT_EQ(h.frame() - scooped, 115);
    EXPECT_TRUE(d->picked && d->sugarPicked);
    EXPECT_FLOAT_EQ(d->sugarSpoon.localScale().x, 1.0f);
    EXPECT_NEAR(d->spoon.rotation().z, 330.0f, 0.05f);  // it keeps its tilt until it pours
    EXPECT_EQ(layer(d->spoon), "Default_Layer");

    // Over the sugar and over the salt again: nothing loads, neither heap shrinks.
    spoonTo(d->sugar);
    spoonTo(d->salt);
    h.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(d->su, 0.6f);
    EXPECT_FLOAT_EQ(d->sa, 0.6f);
    EXPECT_FALSE(d->saltPicked);
    EXPECT_FLOAT_EQ(d->saltSpoon.localScale().x, 0.0f);

    spoonTo(d->milkBowl);
    long poured = h.frame();
    waitReady();
    EXPECT_EQ(h.frame() - poured, 115);
    EXPECT_EQ(d->sugarCount, 1);
    EXPECT_FALSE(d->picked);
    EXPECT_FLOAT_EQ(d->sugarSpoon.localScale().x, 0.0f);
    EXPECT_NEAR(d->spoon.rotation().z, 0.0f, 0.05f);
    // An empty spoon over the milk before the four spoonfuls does nothing.
    spoonTo(d->milkBowl);
    h.stepSeconds(0.5f);
    EXPECT_EQ(d->sugarCount, 1);
    EXPECT_FALSE(d->inBowl);
}

TEST_F(Dough, TheHeapsShrinkAndTheMilkFillsByTheirSteps) {
    struct Step {
        bool sugar;
        float heap, inMilk;
    };
    // Sugar first: on its way to the salt an empty spoon would pass over the sugar heap.
    const Step steps[] = {{true, 0.6f, 0.5f}, {true, 0.4f, 1.0f}, {false, 0.4f, 0.3f}, {false, 0.2f, 0.6f}};
    for (const Step& s : steps) {
        spoonful(s.sugar);
        SceneObject heap = s.sugar ? d->sugar : d->salt, inMilk = s.sugar ? d->bowlSugar : d->bowlSalt;
        EXPECT_NEAR(s.sugar ? d->su : d->sa, s.heap, 1e-6f);
        EXPECT_NEAR(heap.localScale().x, s.heap, 1e-6f);
        EXPECT_NEAR(s.sugar ? d->sub : d->sab, s.inMilk, 1e-6f);
        EXPECT_NEAR(inMilk.localScale().x, s.inMilk, 1e-6f);
        EXPECT_EQ(layer(d->spoon), "Default_Layer");  // a poured spoon lies on the table again
    }
    EXPECT_EQ(d->sugarCount, 2);
    EXPECT_EQ(d->saltCount, 2);
    EXPECT_FALSE(d->plate.ownActive());
    EXPECT_EQ(sounds("dough_grains_loop"), 4);  // sugar and salt fall as grains, with their rustle
    EXPECT_EQ(h.stopped("dough_grains_loop"), 4);

    // Stirring: one moved frame per 0.01 of the milk's missing alpha; a still frame counts nothing.
    spoonTo(d->milkBowl, true);
    float before = d->milkSprite->color.a;
    h.step(10);
    EXPECT_FLOAT_EQ(d->milkSprite->color.a, before);
    h.release();
    h.step();
    EXPECT_TRUE(d->inBowl);  // taken again, the spoon is held inside the bowl from its first frame
    spoonTo(d->milkBowl, true);
    EXPECT_GE(d->spoon.position().x, -1.21f);
    EXPECT_LE(d->spoon.position().x, -0.28f);
    h.release();
    h.step();
}

// A short stir shows how far it got, and the spoon waits in the milk where it was let go, with
// the hand going round on it: the stir goes on from there, not from the spoon's drag.
TEST_F(Dough, AShortStirShowsHowFarItGotAndTheNextPickCarriesItOn) {
    fourSpoonfuls();
    h.step();
    auto dotsLeft = [&] { return std::lround(d->stirLeft.get<UiImage>()->fillAmount * 4.0f); };
    ASSERT_TRUE(d->stirLeft.ownActive());
    EXPECT_EQ(dotsLeft(), 4);
    Vec3 home = d->spoon.position();
    spoonTo(d->milkBowl, true);
    for (int i = 0; i < 24; ++i) {
        h.moveTo({i % 2 ? -1.1f : -0.4f, -0.9f, 0});
        h.step();
    }
    h.release();
    h.step();
    // Let go, the spoon goes back to its place like any item, and the milk keeps what it got.
    EXPECT_EQ(dotsLeft(), 3);
    EXPECT_LT(Vec3::distance(flat(d->spoon.position()), flat(home)), 1e-4f);
    EXPECT_TRUE(d->inBowl);
    h.step(3);
    auto hand = d->waitHint.get<AnimationPlayer>();
    ASSERT_TRUE(d->waitHint.ownActive());
    EXPECT_EQ(hand->idle, "drag");

    // Taken again, it goes straight into the milk and stirs on to the end.
    spoonTo(d->milkBowl, true);
    ASSERT_TRUE(d->selectedItem);
    EXPECT_EQ(dotsLeft(), 3);
    for (int i = 0; i < 120 && d->selectedItem; ++i) {
        h.moveTo({i % 2 ? -1.1f : -0.4f, -0.9f, 0});
        h.step();
    }
    h.release();
    h.step();
    EXPECT_FALSE(d->stirLeft.ownActive());
    ASSERT_TRUE(h.runUntil([&] { return d->itemActive && ready(); }, 200));
}

// A heap that has given its two spoonfuls gives no third: a third spoonful in the milk would
// leave the counts past two, and the milk could never be stirred.
TEST_F(Dough, AHeapGivesNoThirdSpoonfulAndTheMilkCanStillBeStirred) {
    fourSpoonfuls();
    for (bool sugar : {true, false}) {
        spoonTo(sugar ? d->sugar : d->salt);
        h.step(150);  // longer than a scoop takes
        EXPECT_FALSE(d->picked) << (sugar ? "sugar" : "salt");
        EXPECT_FALSE(sugar ? d->sugarPicked : d->saltPicked);
        EXPECT_NEAR(sugar ? d->su : d->sa, sugar ? 0.4f : 0.2f, 1e-6f);  // as two spoonfuls left it
        EXPECT_FLOAT_EQ((sugar ? d->sugarSpoon : d->saltSpoon).localScale().x, 0.0f);
    }
    EXPECT_EQ(d->sugarCount, 2);
    EXPECT_EQ(d->saltCount, 2);
    stir();
}

// The beater hums from its first touch of the bowl until the dough is made, and not after: a
// dough ball dropped beside its bowl has no sound to stop.
TEST_F(Dough, TheBeaterHumsUntilTheDoughIsMade) {
    stirToTheEnd();
    pourAll();
    long from = h.frame();
    glide(Station::spriteCentre(d->beater), Station::shapeCentre(d->bowl));
    EXPECT_EQ(h.played("dough_beater_loop", from), 1);
    EXPECT_EQ(h.stopped("dough_beater_loop", from), 0);
    long beaten = h.frame();
    ASSERT_TRUE(h.runUntil([&] { return d->doughActive; }, 600));
    EXPECT_EQ(h.frame() - beaten, 232);  // a second for each look of the mix
    EXPECT_EQ(h.stopped("dough_beater_loop", from), 1);
    long made = h.frame();
    glide(Station::spriteCentre(d->dough), {2.5f, 1.5f, 0});
    EXPECT_FALSE(d->selectedItem);
    EXPECT_TRUE(d->doughActive);
    EXPECT_EQ(h.played("dough_beater_loop", made), 0);
}

TEST_F(Dough, TheYeastWaitsUnderItsLidAndOnePressDoesOneThing) {
    stirToTheEnd();
    SceneObject yeast, jug;
    for (auto& it : d->items) {
        if (it.name() == "yeast") yeast = it;
        if (it.name() == "jug") jug = it;
    }
    ASSERT_TRUE(yeast && jug);
    EXPECT_FALSE(yeast.get<AnimationPlayer>()->enabled);  // no invitation while the lid is on
    EXPECT_TRUE(d->indicator.effectiveActive());

    // A press on the jar below the lid takes nothing and leaves the lid on.
    Vec3 jar{yeast.position().x, yeast.get<SpriteView>()->worldBox().min.y + 0.1f, 0};
    ASSERT_FALSE(d->lid.get<SpriteView>()->worldBox().contains(jar));
    h.tap(jar);
    h.stepSeconds(2.0f);
    EXPECT_FALSE(d->selectedItem);
    EXPECT_FALSE(d->lidOff);

    // The jug under the lid: the press takes the jug only, and the lid stays where it is.
    Vec3 lidAt = d->lid.position();
    Vec3 jugHome = jug.position();
    jug.setPosition(lidAt);
    h.press(lidAt);
    h.step();
    EXPECT_EQ(d->selectedItem, jug);
    h.stepSeconds(2.0f);
    EXPECT_FALSE(d->lidOff);
    EXPECT_EQ(d->lid.position(), lidAt);
    h.release();
    h.step();
    jug.setPosition(jugHome);

    // The pour holds the pointer until it ends, then the jug is gone and its oil lies in the bowl.
    glide(Station::spriteCentre(jug), Station::shapeCentre(d->bowl), 16);
    h.stepSeconds(0.6f);
    h.tap(Station::spriteCentre(d->lid));
    EXPECT_FALSE(d->lidOff);
    ASSERT_TRUE(h.runUntil([&] { return ready(); }, 400));
    EXPECT_FALSE(d->lidOff);  // the press during the pour did nothing
    EXPECT_FALSE(Station::holds(d->items, jug));
    ASSERT_EQ(d->bowlItemRemoved.size(), 1u);
    EXPECT_EQ(d->bowlItemRemoved[0].name(), "OilInBowl");
    EXPECT_FLOAT_EQ(d->bowlItemRemoved[0].localScale().x, 1.0f);

    h.tap(Station::spriteCentre(d->lid));
    ASSERT_TRUE(h.runUntil([&] { return d->lidOff && ready(); }, 200));
    EXPECT_FALSE(d->indicator.effectiveActive());
    EXPECT_TRUE(yeast.get<AnimationPlayer>()->enabled);
    h.press(Station::spriteCentre(yeast));
    h.step();
    EXPECT_EQ(d->selectedItem, yeast);
}

TEST_F(Dough, TheToolButtonsWorkStrictlyInOrder) {
    toTheTools();
    auto interactable = [&](const char* b) { return h.find(b).get<UiButton>()->interactable; };
    EXPECT_TRUE(interactable("Panel/BoardButton"));
    EXPECT_FALSE(interactable("Panel/PinButton"));
    EXPECT_FALSE(interactable("Panel/KnifeButton"));
    EXPECT_TRUE(h.click("Panel/KnifeButton"));  // pressed out of turn: nothing comes out
    EXPECT_FALSE(d->knifeActive);
    EXPECT_FALSE(h.find("knife").ownActive());
    ASSERT_TRUE(h.click("Panel/BoardButton"));
    EXPECT_TRUE(h.find("Board").ownActive());
    EXPECT_FALSE(interactable("Panel/BoardButton"));
    EXPECT_TRUE(interactable("Panel/PinButton"));
    EXPECT_FALSE(interactable("Panel/KnifeButton"));
    ASSERT_TRUE(h.click("Panel/PinButton"));
    EXPECT_TRUE(d->rollActive);
    EXPECT_FALSE(interactable("Panel/KnifeButton"));  // only once the dough is rolled
}

TEST_F(Dough, RollingTakes51HeldFramesOnTheDoughAndKeepsItsProgress) {
    toTheTools();
    ASSERT_TRUE(h.click("Panel/BoardButton"));
    ASSERT_TRUE(h.click("Panel/PinButton"));
    SceneObject pin = d->buttonItem.front();
    Vec3 dough = Station::shapeCentre(d->dough2);

    // Held still off the dough, nothing happens.
    glide(Station::spriteCentre(pin), {dough.x, -0.75f, 0}, 6, true);
    h.step(30);
    EXPECT_FLOAT_EQ(d->amount, 0.0f);

    // Onto the dough, then 20 frames held still: it keeps rolling; the release keeps the sheet.
    int steps = 0;
    for (int i = 1; i <= 10; ++i) {
        h.moveTo(Vec3::lerp({dough.x, -0.75f, 0}, dough, static_cast<float>(i) / 10.0f));
        h.step();
    }
    steps = static_cast<int>(std::lround(d->amount / 0.02f));
    ASSERT_GT(steps, 0);
    h.step(20);
    steps += 20;
    EXPECT_NEAR(d->amount, 0.02f * static_cast<float>(steps), 1e-4f);
    h.release();
    h.step();
    float half = d->amount;
    EXPECT_EQ(pin.position(), (Vec3{0.17f, -0.5f, 0}));  // back where it was taken
    EXPECT_NEAR(d->flatDough.localScale().x, half, 1e-6f);
    EXPECT_FLOAT_EQ(d->flatDough.localScale().z, 0.0f);
    EXPECT_NEAR(d->dough2.localScale().x, 1.0f - half, 1e-5f);
    h.step(30);
    EXPECT_FLOAT_EQ(d->amount, half);

    // Taken again, it goes on from there, one step per held frame, to the 51st.
    glide(Station::spriteCentre(pin), dough, 10, true);
    int more = 0;
    int before = static_cast<int>(std::lround(d->amount / 0.02f));
    EXPECT_GT(before, steps);
    while (pin.ownActive() && more < 100) {
        h.step();
        ++more;
    }
    EXPECT_EQ(before + more, 51);
    EXPECT_FALSE(d->dough2.ownActive());
    EXPECT_FALSE(Station::holds(d->buttonItem, pin));
    EXPECT_TRUE(h.find("Panel/KnifeButton").get<UiButton>()->interactable);
    h.release();
    h.step();
}

// The pin's dots: four while it is out, one fewer per quarter of the rolling, none once it is done.
TEST_F(Dough, RollingDotsCountTheRollsLeft) {
    toTheTools();
    SceneObject dots = d->rollsLeft;
    ASSERT_TRUE(dots);
    ASSERT_TRUE(h.click("Panel/BoardButton"));
    h.step();
    EXPECT_FALSE(dots.ownActive());  // not before the pin is out
    ASSERT_TRUE(h.click("Panel/PinButton"));
    h.step();
    ASSERT_TRUE(dots.ownActive());
    EXPECT_FLOAT_EQ(dots.get<UiImage>()->fillAmount, 1.0f);
    SceneObject pin = d->buttonItem.front();
    glide(Station::spriteCentre(pin), Station::shapeCentre(d->dough2), 12, true);
    std::vector<float> seen;
    for (int i = 0; i < 100 && pin.ownActive(); ++i) {
        h.step();
        if (!dots.ownActive()) break;
        float f = dots.get<UiImage>()->fillAmount;
        if (seen.empty() || seen.back() != f) seen.push_back(f);
    }
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f}));
    EXPECT_FALSE(pin.ownActive());
    EXPECT_FALSE(dots.ownActive());
    h.release();
    h.step();
}

TEST_F(Dough, BothCuttingPassesFollowTheirMarksAndAWrongMarkDoesNothing) {
    toTheTools();
    roll();
    ASSERT_TRUE(h.click("Panel/KnifeButton"));
    SceneObject knife = d->buttonItem.front();
    Vec3 home = knife.position();
    int cuts = sounds("dough_slice");

    cutStroke(d->knifeArea[2]);  // not the mark that is due
    EXPECT_EQ(d->num, 0);
    EXPECT_EQ(sounds("dough_slice"), cuts);
    EXPECT_EQ(knife.position(), home);

    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d->num, i);
        cutStroke(d->knifeArea[static_cast<size_t>(i)]);
        if (i < 3) {
            waitReady(200);
            EXPECT_NEAR(d->indicator4.position().y, d->knifeArea[static_cast<size_t>(i + 1)].position().y + 1,
                        1e-5f);
        }
    }
    EXPECT_EQ(sounds("dough_slice"), cuts + 4);
    // The pause after the first pass: no press is taken until the strips lie there.
    ASSERT_TRUE(h.runUntil([&] { return d->stop && !d->selectedItem && d->num == 0; }, 200));
    long pauseFrom = h.frame();
    h.press(Station::spriteCentre(knife));
    h.step();
    EXPECT_FALSE(d->selectedItem);
    h.release();
    ASSERT_TRUE(h.runUntil([&] { return d->cutted && !d->stop; }, 400));
    EXPECT_EQ(h.frame() - pauseFrom, 180);  // the fades and the wait between them
    EXPECT_TRUE(d->slices.front().ownActive());

    // The second pass: marks 0, 2, 2, 4, 4, 6, 6; the strips slide apart by 0.8 down to 0.1.
    std::vector<float> startX;
    for (auto& s : d->slices) startX.push_back(s.position().x);
    std::vector<SceneObject> strips = d->slices;
    const int marks[7] = {0, 2, 2, 4, 4, 6, 6};
    cutStroke(d->slicesArea[3]);  // a wrong mark again
    EXPECT_EQ(d->slicesR.size(), 0u);
    for (int m : marks) {
        ASSERT_EQ(d->num, m);
        cutStroke(d->slicesArea[static_cast<size_t>(m)]);
        waitReady(200);
    }
    EXPECT_EQ(sounds("dough_slice"), cuts + 11);
    ASSERT_EQ(d->slicesR.size(), 8u);
    for (size_t i = 0; i < strips.size(); ++i)
        EXPECT_NEAR(strips[i].position().x - startX[i], 0.8f - 0.1f * static_cast<float>(i), 1e-4f) << i;
    EXPECT_FALSE(d->knifeActive);
    ASSERT_TRUE(h.runUntil([&] { return d->cmActive; }, 100));
    EXPECT_TRUE(d->threeSlices.front().ownActive());
}

// Every stroke leaves its cut on the dough where the blade ran, so each one shows; the cuts go
// when the trimmed sheet, and later the parted strips, take over.
TEST_F(Dough, EveryKnifeStrokeLeavesItsCutWhereTheBladeRan) {
    toTheTools();
    roll();
    ASSERT_TRUE(h.click("Panel/KnifeButton"));
    Aabb sheet = drawn(d->flatDough);
    auto onTheSheet = [&](const SceneObject& cut) {
        Vec3 p = cut.position();
        return sheet.contains(p) && cut.effectiveActive() && cut.localScale().x > 0.3f;
    };
    for (int i = 0; i < 4; ++i) {
        SceneObject mark = d->knifeArea[static_cast<size_t>(i)];
        cutStroke(mark);
        h.stepSeconds(0.5f);  // half-way through the stroke the cut has grown behind the blade
        ASSERT_EQ(d->cuts().size(), static_cast<size_t>(i + 1));
        float half = d->cuts().back().localScale().x;
        h.stepSeconds(0.6f);  // the stroke is done; after the last one the trimmed look comes later
        ASSERT_EQ(d->cuts().size(), static_cast<size_t>(i + 1));
        SceneObject cut = d->cuts().back();
        EXPECT_LT(half, cut.localScale().x) << "stroke " << i;
        EXPECT_TRUE(onTheSheet(cut)) << "stroke " << i;
        EXPECT_LT(Vec3::distance(flat(cut.position()), flat(mark.position())), 1e-4f) << "stroke " << i;
        // The trim's dots count down with the cuts and do not come back after the last one.
        EXPECT_EQ(d->trimsLeft.ownActive(), i < 3) << "stroke " << i;
        if (i < 3) waitReady(200);
    }
    ASSERT_TRUE(h.runUntil([&] { return d->cutted && ready(); }, 400));
    EXPECT_TRUE(d->cuts().empty());
    EXPECT_FALSE(d->trimsLeft.ownActive());

    const int marks[7] = {0, 2, 2, 4, 4, 6, 6};
    for (size_t k = 0; k < 7; ++k) {
        cutStroke(d->slicesArea[static_cast<size_t>(marks[k])]);
        waitReady(200);
        if (k < 6) {
            ASSERT_EQ(d->cuts().size(), k + 1);
            EXPECT_TRUE(onTheSheet(d->cuts().back())) << "strip cut " << k;
        }
    }
    ASSERT_TRUE(h.runUntil([&] { return d->cmActive; }, 100));
    EXPECT_TRUE(d->cuts().empty());
}

TEST_F(Dough, ChocolateInAnyOrderAndARollEndsAtTheTipWithoutARelease) {
    toTheTools();
    roll();
    cutAll();
    // The last strip first, released between strips: one hand, on the first strip still bare.
    SceneObject machine = d->chocoMachine;
    h.press(Station::shapeCentre(machine));
    h.step();
    h.moveTo({Station::shapeCentre(d->threeSlices[2]).x, 0.39f, 0});
    h.step(2);
    h.release();
    h.step();
    ASSERT_EQ(d->threeSlicesR.size(), 1u);
    EXPECT_EQ(d->threeSlicesR[0].name(), "bottom (6)");
    h.press(Station::shapeCentre(machine));
    h.step();
    EXPECT_TRUE(d->indicator6a.ownActive());
    EXPECT_NEAR(d->indicator6a.position().x, Station::shapeCentre(d->threeSlices[0]).x, 1e-5f);
    EXPECT_FALSE(d->indicator6b.ownActive());
    EXPECT_FALSE(d->indicator6c.ownActive());
    h.moveTo({Station::shapeCentre(d->threeSlices[0]).x, 0.39f, 0});
    h.step(2);
    h.moveTo({Station::shapeCentre(d->threeSlices[0]).x, 0.39f, 0});
    h.step(2);
    h.release();
    h.step();
    ASSERT_TRUE(d->rolling);
    // The strips wait in the order of their rolls, so the strip to touch is under the next roll.
    ASSERT_EQ(d->threeSlicesR.size(), 3u);
    EXPECT_EQ(d->threeSlicesR[0].name(), "bottom (4)");
    EXPECT_EQ(d->threeSlicesR[1].name(), "bottom (5)");
    // The roll-up hand starts on the strip to touch.
    EXPECT_TRUE(Station::pointInShape(d->threeSlicesR.front(), d->indicator7a.position()));
    EXPECT_TRUE(d->chocoDrop[0].get<SpriteView>()->sprite == d->chocoSpread);

    SceneObject first = d->rolls[0];
    Vec3 top = Station::shapeCentre(d->threeSlicesR.front()) + Vec3{0, 0.5f, 0};
    h.press(top);
    h.step();
    EXPECT_EQ(d->selectedItem, first);
    for (float y = top.y; y > -2.44f; y -= 0.1f) {
        h.moveTo({top.x, y, 0});
        h.step();
    }
    EXPECT_EQ(d->selectedItem, first);
    h.moveTo({top.x, -2.45f, 0});
    h.step();
    EXPECT_FALSE(d->selectedItem);  // done while still held
    EXPECT_TRUE(first.get<SpriteView>()->sprite == d->rolldone);
    EXPECT_TRUE(d->indicator7b.ownActive());
    h.release();
    h.step();
    EXPECT_TRUE(first.ownActive());
}

TEST_F(Dough, TheTenthTapTurnsACroissantAndNoneIsSkipped) {
    toTheTray();
    ASSERT_EQ(d->crossiantsR.size(), 3u);
    SceneObject a = d->crossiantsR[0], b = d->crossiantsR[1], c = d->crossiantsR[2];
    SceneObject foldedA = d->foldedCros[0];
    for (int i = 0; i < 9; ++i) h.tap(Station::shapeCentre(a));
    EXPECT_TRUE(Station::holds(d->crossiantsR, a));
    EXPECT_NEAR(alpha(a), 0.1f, 1e-5f);
    EXPECT_FALSE(d->selectedItem);
    h.tap(Station::shapeCentre(a));
    EXPECT_FALSE(Station::holds(d->crossiantsR, a));
    EXPECT_NEAR(alpha(foldedA), 1.0f, 1e-5f);
    h.tap(Station::shapeCentre(a));  // a turned croissant takes no more taps
    EXPECT_NEAR(alpha(foldedA), 1.0f, 1e-5f);

    // Two croissants under one tap turn together on the tenth: removing one does not skip the other.
    c.setPosition(b.position());
    for (int i = 0; i < 10; ++i) h.tap(Station::shapeCentre(b));
    EXPECT_TRUE(d->crossiantsR.empty());
    EXPECT_TRUE(d->foldedCros.empty());
    ASSERT_TRUE(h.runUntil([&] { return d->eggActive; }, 100));
}

TEST_F(Dough, WhiskingCountsOnlyMovedFrames) {
    toTheEggs();
    EXPECT_EQ(d->eggR.size(), 2u);
    glide(Station::spriteCentre(d->whisk), holdFor(d->whisk, d->whisk, Station::shapeCentre(d->eggbowl)), 12,
          true);
    float a = d->a;
    ASSERT_GT(a, 0.0f);
    h.step(30);  // held still
    EXPECT_FLOAT_EQ(d->a, a);
    int moved = static_cast<int>(std::lround(a / 0.01f));
    while (d->selectedItem && moved < 200) {
        h.moveTo({moved % 2 ? -1.2f : 0.2f, 0, 0});
        h.step();
        ++moved;
    }
    EXPECT_EQ(moved, 101);
    EXPECT_TRUE(d->brushActive);
    EXPECT_FALSE(d->whisk.ownActive());
    EXPECT_NEAR(d->eggbowl.position().x, -2.36f, 1e-5f);
    h.release();
    h.step();
}

TEST_F(Dough, EachCroissantNeedsItsOwnDipAndTheBrushGoesBackWhereItWasTaken) {
    toTheEggs();
    whiskAll();
    // The dry brush over a croissant does nothing.
    glide(Station::spriteCentre(d->brush),
          holdFor(d->brush, d->brushCollider, Station::spriteCentre(d->crossiants[0])), 12);
    EXPECT_EQ(d->crossiants.size(), 3u);
    dip();
    EXPECT_NEAR(d->brush.position().x, -0.7f, 1e-5f);  // at rest beside the tray
    EXPECT_NEAR(d->brush.position().y, -1.65f, 1e-5f);

    Vec3 takenAt = d->brush.position();
    SceneObject first = d->crossiants[0];
    glide(Station::spriteCentre(d->brush), holdFor(d->brush, d->brushCollider, Station::spriteCentre(first)),
          12);
    ASSERT_TRUE(h.runUntil([&] { return !d->glaze && ready(); }, 300));
    EXPECT_TRUE(first.get<SpriteView>()->sprite == d->glazedCros);
    EXPECT_EQ(d->brush.position(), takenAt);
    EXPECT_EQ(d->brush.get<AnimationPlayer>()->current, "JellyEffect");

    // Dry again: over the next croissant nothing happens until the brush has been dipped.
    SceneObject second = d->crossiants[0];
    glide(Station::spriteCentre(d->brush), holdFor(d->brush, d->brushCollider, Station::spriteCentre(second)),
          12);
    h.stepSeconds(2.0f);
    EXPECT_EQ(d->crossiants.size(), 2u);
    EXPECT_FALSE(second.get<SpriteView>()->sprite == d->glazedCros);

    for (int i = 0; i < 6 && !d->crossiants.empty(); ++i) {
        dip();
        glide(Station::spriteCentre(d->brush),
              holdFor(d->brush, d->brushCollider, Station::spriteCentre(d->crossiants[0])), 12);
        ASSERT_TRUE(h.runUntil([&] { return !d->glaze && ready(); }, 300));
    }
    EXPECT_FALSE(d->brush.ownActive());
    EXPECT_EQ(d->tray.position(), (Vec3{0, -1.5f, 0}));
    EXPECT_EQ(sounds("end"), 1);
    ASSERT_TRUE(h.runUntil([&] { return d->button.ownActive(); }, 100));
}

// Targets where they are drawn. A heap takes the spoon anywhere it was drawn at the start, also
// once a spoonful has made it smaller; the milk takes it anywhere on the bowl.
TEST_F(Dough, EverySpotOfTheDrawnHeapsAndOfTheMilkTakesTheSpoon) {
    struct Heap {
        bool sugar;
        int before;  // spoonfuls first, so that no other heap is still due on the way
    };
    for (Heap heap : {Heap{true, 1}, Heap{false, 1}}) {
        Aabb box = drawn(heap.sugar ? d->sugar : d->salt);
        for (Vec3 p : over(box)) {
            restart();
            if (!heap.sugar) {
                spoonful(true);
                spoonful(true);
            }
            for (int i = 0; i < heap.before; ++i) spoonful(heap.sugar);
            ASSERT_LT((heap.sugar ? d->sugar : d->salt).localScale().x, box.size().x);  // it shrank
            glide(Station::shapeCentre(d->spoon), holdFor(d->spoon, d->spoonCollider, p));
            waitReady();
            EXPECT_TRUE(heap.sugar ? d->sugarPicked : d->saltPicked)
                << (heap.sugar ? "sugar " : "salt ") << p.x << ", " << p.y;
        }
    }
    for (Vec3 p : over(drawn(d->milkBowl))) {
        restart();
        spoonTo(d->sugar);
        waitReady();
        glide(Station::shapeCentre(d->spoon), holdFor(d->spoon, d->spoonCollider, p));
        waitReady();
        EXPECT_EQ(d->sugarCount, 1) << "milk " << p.x << ", " << p.y;
    }
}

// The knife's next stroke starts at the ring drawn on the sheet, wherever on the ring the blade
// comes down; the hand points there too.
TEST_F(Dough, TheKnifeCutsAnywhereOnTheRingDrawnAtItsMark) {
    for (int k = 0; k < 9; ++k) {
        restart();
        toTheTools();
        roll();
        ASSERT_TRUE(h.click("Panel/KnifeButton"));
        SceneObject knife = d->buttonItem.front();
        h.press(Station::spriteCentre(knife));
        h.step();
        ASSERT_TRUE(d->cutRing.effectiveActive());
        Vec3 mark = Station::shapeCentre(d->knifeArea[0]);
        EXPECT_NEAR(Vec3::distance(Station::spriteCentre(d->cutRing), mark), 0.0f, 1e-4f);
        EXPECT_NEAR(Vec3::distance(d->indicator4.position() - Vec3{0, 1, 0}, mark), 0.0f, 1e-4f);
        h.release();
        h.step();
        int cuts = sounds("dough_slice");
        cutAt(over(drawn(d->cutRing))[static_cast<size_t>(k)]);
        EXPECT_EQ(sounds("dough_slice"), cuts + 1) << "point " << k;
    }
}

// A tap anywhere on the drawn croissant bends it; the dots under it count the taps still due.
TEST_F(Dough, EveryTapOnTheDrawnCroissantBendsItAndItsDotsGo) {
    toTheTray();
    SceneObject place = d->crossiantsR[0];
    SceneObject look = d->shapeLooks[0];
    ASSERT_TRUE(d->tapsLeft[0].effectiveActive());
    std::vector<Vec3> pts = over(drawn(look));
    for (size_t i = 0; i < pts.size(); ++i) {
        h.tap(pts[i]);
        EXPECT_NEAR(alpha(place), 1.0f - 0.1f * static_cast<float>(i + 1), 1e-5f) << "tap " << i;
    }
    h.step(20);
    EXPECT_TRUE(look.get<SpriteView>()->sprite == d->bendLook2);  // nearly curved, drawn whole
    EXPECT_NEAR(d->tapsLeft[0].get<UiImage>()->fillAmount, 0.1f, 1e-5f);
    h.tap(pts[4]);
    EXPECT_TRUE(look.get<SpriteView>()->sprite == d->curvedLook);
    EXPECT_FALSE(d->tapsLeft[0].ownActive());
}

// The wet brush glazes the croissant its bristles are on, anywhere on it, and passing over one
// already glazed keeps its egg for the next.
TEST_F(Dough, TheWetBrushGlazesWhereItIsHeldAndSkipsAGlazedCroissant) {
    toTheEggs();
    whiskAll();
    std::vector<SceneObject> all = d->crossiants;
    const size_t corner[3] = {0, 4, 8};
    for (size_t i = 0; i < all.size(); ++i) {
        dip();
        if (i == 0) {
            // Taken where it rests, it touches no croissant yet.
            brushTo(d->brush.position() + Vec3{0.05f, 0, 0}, true);
            EXPECT_EQ(d->selectedItem, d->brush);  // still held, no stroke begun
            h.release();
            h.step();
        }
        if (i > 0) {
            brushTo(Station::spriteCentre(all[i - 1]), true);  // over the glazed one
            h.step(5);
            EXPECT_TRUE(d->glaze) << i;
            h.release();
            h.step();
        }
        brushTo(over(drawn(all[i]))[corner[i]]);
        ASSERT_TRUE(h.runUntil([&] { return !d->glaze && ready(); }, 300)) << i;
        EXPECT_TRUE(all[i].get<SpriteView>()->sprite == d->glazedCros) << i;
    }
}
