// The stove on the real scene file: the pour, the buns and patties with their tools, the
// plates, and the fries.
#include <gtest/gtest.h>

#include "burger/FryingBunsAndPatties.h"
#include "platform/Log.h"
#include "tests/Harness.h"
#include "tests/SpreadPoints.h"

namespace {

Vec3 centre(const SceneObject& o) {
    Vec3 c = o.get<SpriteView>()->worldBox().center();
    return {c.x, c.y, 0};
}

float alpha(const SceneObject& o) { return o.get<SpriteView>()->color.a; }

// A shown hand whose fingertip lies on the thing to touch.
bool pointsAt(const SceneObject& hint, const SceneObject& target) {
    return hint.effectiveActive() && target.get<SpriteView>()->worldBox().contains(hint.position());
}

class Frying : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load(6));
        st = h.controller<FryingBunsAndPatties>();
        ASSERT_NE(st, nullptr);
        h.stepSeconds(1.6f);
        oil = st->oil.position();
    }

    // Moves the held pointer in a straight line, one frame per step.
    void glide(Vec3 from, Vec3 to, int frames = 12) {
        for (int i = 1; i <= frames; ++i) {
            h.moveTo(Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
            h.step();
        }
    }

    void pour() {
        h.tap(centre(st->oilPitcher));
        ASSERT_TRUE(h.runUntil([&] { return st->pickBun && !st->stop; }, 600));
    }
    // Into the oil, wait, turn (the tapping hand shows on the food until the tap), wait for the
    // cooked one.
    void fry(SceneObject food, bool bun) {
        h.drag(centre(food), oil, 12);
        EXPECT_FALSE(st->tapHint.effectiveActive());
        ASSERT_TRUE(h.runUntil([&] { return bun ? st->flipBun : st->flipPatty; }, 400));
        EXPECT_TRUE(pointsAt(st->tapHint, food));
        h.tap(centre(food));
        EXPECT_FALSE(st->tapHint.effectiveActive());
        ASSERT_TRUE(h.runUntil([&] { return bun ? st->useClipper : st->useSpachula; }, 600));
    }
    // Take the tool where its hand shows the drag to the pan, put the finger on the food (the
    // tool hangs from it by its grip) and, when `serve`, on the plate.
    void carry(SceneObject tool, bool serve = true) {
        EXPECT_TRUE(pointsAt(st->Indicator3, tool));
        EXPECT_EQ(st->Indicator3.get<AnimationPlayer>()->clip(), "drag");
        Vec3 start = centre(tool);
        h.press(start);
        h.step();
        glide(start, oil);
        if (serve) glide(oil, {3.27f, -2.05f, 0});
        h.release();
        h.step();
    }
    void allBuns() {
        while (!st->uncookedBuns.empty()) {
            fry(st->uncookedBuns.front(), true);
            carry(st->clipper);
        }
        ASSERT_TRUE(h.runUntil([&] { return st->s == 3 && !st->stop; }, 600));
    }
    void allPatties() {
        while (!st->uncookedPatties.empty()) {
            fry(st->uncookedPatties.front(), false);
            carry(st->spachula);
        }
        ASSERT_TRUE(h.runUntil([&] { return st->pressedB; }, 600));
    }

    Harness h;
    FryingBunsAndPatties* st = nullptr;
    Vec3 oil;
};

// Each wait for the child has a hand on what to touch: the pitcher at the opening (again after a
// missed drop), the bun and the patty that wait to be turned (see fry()), and the fryer switch;
// the taps get the tapping hand, and it goes when the tap is made.
TEST_F(Frying, EveryStepThatWaitsForATouchHasAHandOnIt) {
    // The pitcher pours at a tap, and its hand taps.
    EXPECT_TRUE(pointsAt(st->pitcherHint, st->oilPitcher));
    EXPECT_EQ(st->pitcherHint.get<AnimationPlayer>()->clip(), "tap");
    h.drag(centre(st->oilPitcher), {3.6f, 2.4f, 0}, 10);
    EXPECT_TRUE(pointsAt(st->pitcherHint, st->oilPitcher));
    pour();
    EXPECT_FALSE(st->pitcherHint.effectiveActive());
    EXPECT_EQ(st->tapHint.get<AnimationPlayer>()->idle, "tap");
    // The raw bun's hand drags it into the pan.
    EXPECT_TRUE(pointsAt(st->Indicator1, st->uncookedBuns.front()));
    EXPECT_EQ(st->Indicator1.get<AnimationPlayer>()->clip(), "drag");
    EXPECT_TRUE(h.find("Stove/Pan")
                    .get<SpriteView>()
                    ->worldBox()
                    .contains(st->Indicator1.position() + st->Indicator1.get<AnimationPlayer>()->path));

    allBuns();  // each flip is checked by fry()
    allPatties();

    EXPECT_TRUE(pointsAt(st->tapHint, st->onButton));
    h.tap(centre(st->onButton));
    EXPECT_FALSE(st->tapHint.effectiveActive());
}

TEST_F(Frying, ThePourIsOneChainThatHoldsInputUntilItEnds) {
    SceneObject jug = st->oilPitcher;
    Vec3 home = jug.position();
    EXPECT_TRUE(jug.get<AnimationPlayer>()->enabled);
    h.press(centre(jug));
    h.step();
    glide(centre(jug), st->fryingPanCollider.position(), 20);
    EXPECT_FALSE(st->selectedItem);
    EXPECT_TRUE(st->stop);
    long hit = h.frame();
    h.release();
    h.step();

    h.stepSeconds(0.55f);
    EXPECT_NEAR(jug.position().x, 1.49f, 1e-4);
    EXPECT_NEAR(jug.position().y, 0.36f, 1e-4);
    h.stepSeconds(0.55f);
    EXPECT_NEAR(jug.rotation().z, 100.0f, 0.05f);
    h.stepSeconds(0.15f);
    EXPECT_FLOAT_EQ(alpha(st->pouringOil), 1.0f);
    EXPECT_FLOAT_EQ(alpha(st->oilInPitcher), 0.0f);
    EXPECT_EQ(h.played("pour_loop", hit), 1);

    // A press during the pour takes nothing, neither the first bun nor a patty (checked before
    // the release, which would clear it anyway).
    for (Vec3 at : {centre(st->uncookedBuns.front()), centre(st->uncookedPatties.front())}) {
        h.press(at);
        h.step();
        EXPECT_FALSE(st->selectedItem);
        h.release();
        h.step();
    }

    h.stepSeconds(2.0f);
    EXPECT_FLOAT_EQ(alpha(st->panOil), 1.0f);
    EXPECT_FALSE(st->pouringOil.ownActive());
    EXPECT_EQ(h.played("success", hit), 1);
    EXPECT_TRUE(st->stop);
    ASSERT_TRUE(h.runUntil([&] { return !st->oilPitcher.ownActive(); }, 200));
    EXPECT_NEAR(jug.rotation().z, 0.0f, 0.05f);
    EXPECT_NEAR(jug.position().x, home.x, 1e-4);
    EXPECT_FALSE(st->oilActive);
    EXPECT_FALSE(st->stop);
    EXPECT_TRUE(st->pickBun);
    EXPECT_TRUE(st->Indicator1.ownActive());
}

TEST_F(Frying, APitcherDroppedBesideThePanGoesBackAndInvitesAgain) {
    SceneObject jug = st->oilPitcher;
    Vec3 home = jug.position();
    h.drag(centre(jug), {3.6f, 2.4f, 0}, 10);
    EXPECT_EQ(jug.position(), home);
    EXPECT_TRUE(jug.get<AnimationPlayer>()->enabled);
    EXPECT_FALSE(st->Indicator2.ownActive());
    EXPECT_EQ(jug.get<SpriteView>()->sortingLayer, "Default_Layer");
    EXPECT_FALSE(st->stop);
}

TEST_F(Frying, OnlyTheFrontBunCanBeTakenButAnyPatty) {
    pour();
    SceneObject front = st->uncookedBuns[0], back = st->uncookedBuns[1];
    Vec3 onlyBack{back.position().x, back.get<SpriteView>()->worldBox().min.y + 0.05f, 0};
    ASSERT_FALSE(front.get<SpriteView>()->worldBox().contains(onlyBack));
    h.press(onlyBack);
    h.step();
    EXPECT_FALSE(st->selectedItem);
    h.release();
    h.step();
    h.press(centre(front));
    h.step();
    EXPECT_EQ(st->selectedItem, front);
    EXPECT_FALSE(st->Indicator1.ownActive());
    EXPECT_TRUE(st->Indicator2.ownActive());
    h.release();
    h.step();

    allBuns();
    SceneObject second = st->uncookedPatties[1];
    h.press(centre(second));
    h.step();
    EXPECT_EQ(st->selectedItem, second);
    EXPECT_EQ(st->value, 1);
}

TEST_F(Frying, TapsOnTheFoodAreIgnoredWhileItFries) {
    pour();
    SceneObject bun = st->uncookedBuns.front();
    h.drag(centre(bun), oil, 12);
    EXPECT_TRUE(st->wait);
    EXPECT_FALSE(st->Indicator1);  // none while food is in the oil
    EXPECT_EQ(bun.get<SpriteView>()->sortingLayer, "Drag_Layer");
    for (int i = 0; i < 5; ++i) {
        h.tap(centre(bun));
        h.stepSeconds(0.4f);
    }
    EXPECT_FALSE(st->flipBun);
    EXPECT_FALSE(bun.get<SpriteView>()->flipY);
    EXPECT_FALSE(st->selectedItem);

    ASSERT_TRUE(h.runUntil([&] { return st->flipBun; }, 120));
    EXPECT_TRUE(bun.get<AnimationPlayer>()->enabled);
    h.tap(centre(bun));
    EXPECT_TRUE(bun.get<SpriteView>()->flipY);
    EXPECT_FALSE(bun.get<AnimationPlayer>()->enabled);
    EXPECT_TRUE(st->wait);
    EXPECT_EQ(st->uncookedBuns.size(), 1u);

    // After the turn nothing answers until the cooked bun has faded in, 3 s + 3 s later.
    SceneObject next = st->uncookedBuns.front();
    for (int i = 0; i < 10; ++i) {
        for (Vec3 at : {centre(next), st->clipper.position()}) {
            h.press(at);
            h.step();
            EXPECT_FALSE(st->selectedItem) << i;
            h.release();
            h.step();
        }
        h.stepSeconds(0.5f);
    }
    EXPECT_FALSE(st->useClipper);
    ASSERT_TRUE(h.runUntil([&] { return st->useClipper; }, 60));
    EXPECT_FALSE(bun.ownActive());
    EXPECT_FLOAT_EQ(alpha(st->cookedBuns.front()), 1.0f);
    EXPECT_TRUE(st->Indicator3.ownActive());
}

TEST_F(Frying, TongsLetGoBeforeThePlateComeBackWithTheBun) {
    pour();
    fry(st->uncookedBuns.front(), true);
    SceneObject bun = st->cookedBuns.front();
    Vec3 home = st->clipper.position();
    carry(st->clipper, false);
    EXPECT_EQ(st->clipper.position(), home);
    EXPECT_EQ(bun.parent(), st->clipper);
    EXPECT_TRUE(st->bunPicked);
    // The hand on the tongs now shows the carry to the plate.
    EXPECT_TRUE(pointsAt(st->Indicator3, st->clipper));
    EXPECT_TRUE(st->plates[1].get<SpriteView>()->worldBox().contains(
        st->Indicator3.position() + st->Indicator3.get<AnimationPlayer>()->path));
    EXPECT_FALSE(st->Indicator4.ownActive());
    EXPECT_EQ(bun.get<SpriteView>()->sortingLayer, "Default_Layer");

    h.press(centre(st->clipper));
    h.step();
    EXPECT_TRUE(st->Indicator4.ownActive());
    EXPECT_FALSE(st->Indicator2.ownActive());
    glide(centre(st->clipper), {3.27f, -2.05f, 0});
    EXPECT_EQ(bun.parent(), st->plates[1]);
    EXPECT_NEAR(bun.position().y, -2.05f, 1e-5);
}

TEST_F(Frying, ServedFoodStacksOnTheRightPlateAndThePlatesSlide) {
    pour();
    std::vector<SceneObject> buns = st->cookedBuns;
    allBuns();
    EXPECT_FALSE(st->clipper.ownActive());
    EXPECT_TRUE(st->spachula.ownActive());
    // The buns rode off to the right with their plate, one 0.18 above the other.
    EXPECT_NEAR(buns[0].position().y, -2.05f, 1e-5);
    EXPECT_NEAR(buns[1].position().y, -1.87f, 1e-5);
    EXPECT_NEAR(buns[0].position().x, 6.73f, 1e-4);
    EXPECT_NEAR(st->y, -1.69f, 1e-5);
    for (auto [i, x] : {std::pair{0, -6.58f}, {1, 6.73f}, {2, -3.39f}, {3, 3.27f}})
        EXPECT_NEAR(st->plates[static_cast<size_t>(i)].position().x, x, 1e-4) << "plate " << i;
    EXPECT_TRUE(st->Indicator1.ownActive());

    std::vector<SceneObject> patties = st->cookedPatties;
    allPatties();
    EXPECT_NEAR(patties[0].position().y, -2.3f, 1e-5);
    EXPECT_NEAR(patties[1].position().y, -2.12f, 1e-5);
    EXPECT_EQ(patties[1].parent(), st->plates[3]);
    EXPECT_EQ(st->s, 5);
    EXPECT_TRUE(st->stove2.ownActive());
    EXPECT_FALSE(st->stove1.ownActive());
    EXPECT_TRUE(st->friesClipper.ownActive());
    EXPECT_TRUE(st->onButton.get<AnimationPlayer>()->enabled);
}

// The fries tongs hold the fries with the paddles drawn at their left end: the grip and the fries
// in the tongs are there, and bringing that end (not the handle) over the fries takes them.
TEST_F(Frying, TheFriesTongsTakeTheFriesAtTheirTips) {
    pour();
    allBuns();
    allPatties();
    h.tap(centre(st->onButton));
    h.drag(st->fries.position(), oil, 12);
    ASSERT_TRUE(h.runUntil([&] { return st->useFriesClipper; }, 200));
    SceneObject tongs = st->friesClipper;
    EXPECT_TRUE(pointsAt(st->Indicator3, tongs));

    Aabb drawn = tongs.get<SpriteView>()->worldBox();
    float tipEnd = drawn.min.x + 0.3f * (drawn.max.x - drawn.min.x);
    EXPECT_LT(st->friesClipperCollider.get<HitShape>()->worldBox().center().x, tipEnd);
    EXPECT_LT(st->friesOnSpoon.get<SpriteView>()->worldBox().center().x, tipEnd);

    Vec3 handle{drawn.max.x - 0.3f, tongs.position().y, 0};
    Vec3 tips{drawn.min.x + 0.25f, tongs.position().y, 0};
    h.press(handle);
    h.step();
    // The tongs hang from the pointer by their middle; the tips go on the fries' middle.
    Vec3 over = st->cookedFries1.get<HitShape>()->worldBox().center();
    Vec3 to = Vec3{over.x, over.y, 0} + (tongs.position() - tips);
    glide(handle, to);
    EXPECT_TRUE(st->fryPicked);
    EXPECT_TRUE(st->friesOnSpoon.ownActive());
    h.release();
    h.step();
}

TEST_F(Frying, TheFriesFinishTheStation) {
    pour();
    allBuns();
    allPatties();
    EXPECT_FALSE(st->Indicator1.ownActive());
    h.tap(centre(st->onButton));
    EXPECT_TRUE(st->onButton.get<SpriteView>()->flipX);
    EXPECT_TRUE(st->fryFries);
    EXPECT_TRUE(st->Indicator1.ownActive());
    h.drag(st->fries.position(), oil, 12);
    EXPECT_TRUE(st->wait);
    EXPECT_FALSE(st->uncookedFries[0].ownActive());
    EXPECT_FALSE(st->useFriesClipper);
    ASSERT_TRUE(h.runUntil([&] { return st->useFriesClipper; }, 200));
    for (auto& f : st->cookedFries) EXPECT_FLOAT_EQ(alpha(f), 1.0f);

    long before = h.frame();
    carry(st->friesClipper);
    EXPECT_TRUE(st->friesOnPlate.ownActive());
    EXPECT_FALSE(st->friesOnSpoon.ownActive());
    EXPECT_FALSE(st->cookedFries1.ownActive());
    EXPECT_TRUE(st->stop);
    EXPECT_EQ(h.played("end", before), 1);
    EXPECT_GT(std::count_if(Log::entries().begin(), Log::entries().end(),
                            [&](const Log::Entry& e) { return e.frame > before && e.text == "here"; }),
              0);
    EXPECT_FALSE(st->button.ownActive());
    h.stepSeconds(1.05f);
    EXPECT_TRUE(st->button.ownActive());
    // The served fries stay in sight beside the next button, even at the top of its pulse.
    Aabb next = st->button.get<UiImage>()->worldBox();
    Aabb fries = st->friesOnPlate.get<SpriteView>()->worldBox();
    float pulse = 0.04f * next.size().x;  // it grows by 8 % at most
    Aabb grown{next.min - Vec3{pulse, pulse, 0}, next.max + Vec3{pulse, pulse, 0}};
    EXPECT_FALSE(fries.intersects(grown));
    // And so does the whole plate, served up out of the corner, with its tongs put away.
    Aabb plate = st->plates[static_cast<size_t>(st->s)].get<SpriteView>()->worldBox();
    EXPECT_FALSE(plate.intersects(grown));
    EXPECT_FALSE(st->friesClipper.ownActive());
}

Aabb drawn(const SceneObject& o) { return o.get<SpriteView>()->worldBox(); }

// Lifts what is under `from`, puts the finger straight on `at` for one drag frame and lets go.
void dropAt(Harness& h, Vec3 from, Vec3 at) {
    h.press(from);
    h.step();
    h.moveTo(at);
    h.step();
    h.release();
    h.step();
}

// Every drop lands where it is drawn: the pitcher and a raw bun anywhere on the pan, the tongs
// anywhere on the cooked bun and then on the plate, the fries anywhere on the fryer and their
// tongs anywhere on the fries in it (each of the points spread over the drawn box, one per run).
TEST(FryingDrops, ADropAnywhereOnTheDrawnTargetIsTaken) {
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE("grid point " + std::to_string(k));
        Harness h;
        ASSERT_TRUE(h.load(6));
        auto* st = h.controller<FryingBunsAndPatties>();
        ASSERT_NE(st, nullptr);
        h.stepSeconds(1.6f);
        SceneObject pan = h.find("Stove/Pan");

        dropAt(h, centre(st->oilPitcher), spreadOver(drawn(pan))[k]);
        EXPECT_FALSE(st->oilActive && !st->stop) << "the pitcher was refused";
        ASSERT_TRUE(h.runUntil([&] { return st->pickBun && !st->stop; }, 600));

        for (int bun = 0; bun < 2; ++bun) {
            SceneObject raw = st->uncookedBuns.front();
            dropAt(h, centre(raw), spreadOver(drawn(pan))[k]);
            ASSERT_EQ(st->tmpBun, raw) << "bun " << bun << " was refused by the pan";
            ASSERT_TRUE(h.runUntil([&] { return st->flipBun; }, 400));
            h.tap(centre(raw));
            ASSERT_TRUE(h.runUntil([&] { return st->useClipper && !st->stop; }, 600));

            SceneObject cooked = st->cookedBuns.front();
            h.press(centre(st->clipper));
            h.step();
            h.moveTo(spreadOver(drawn(cooked))[k]);
            h.step();
            EXPECT_TRUE(st->bunPicked) << "the tongs missed bun " << bun;
            h.moveTo(spreadOver(drawn(st->plates[1]))[k]);
            h.step();
            EXPECT_EQ(cooked.parent(), st->plates[1]) << "the plate refused bun " << bun;
            h.release();
            h.step();
            if (!st->bunPicked && !st->uncookedBuns.empty()) continue;
            ASSERT_FALSE(st->bunPicked);
        }
        ASSERT_TRUE(h.runUntil([&] { return st->s == 3 && !st->stop; }, 600));

        // The patties go as the buns do; straight to the fryer.
        while (!st->uncookedPatties.empty()) {
            SceneObject raw = st->uncookedPatties.front();
            dropAt(h, centre(raw), st->oil.position());
            ASSERT_TRUE(h.runUntil([&] { return st->flipPatty; }, 400));
            h.tap(centre(raw));
            ASSERT_TRUE(h.runUntil([&] { return st->useSpachula && !st->stop; }, 600));
            dropAt(h, centre(st->spachula), st->oil.position());
            h.drag(centre(st->spachula), {3.27f, -2.05f, 0}, 1);
        }
        ASSERT_TRUE(h.runUntil([&] { return st->pressedB; }, 600));
        h.tap(centre(st->onButton));

        dropAt(h, st->fries.position(), spreadOver(drawn(st->stove2))[k]);
        ASSERT_TRUE(st->wait) << "the fryer refused the fries";
        ASSERT_TRUE(h.runUntil([&] { return st->useFriesClipper; }, 300));
        Aabb fries = drawn(st->cookedFries[0]);
        for (auto& f : st->cookedFries) {
            Aabb b = drawn(f);
            fries.min = {std::min(fries.min.x, b.min.x), std::min(fries.min.y, b.min.y), 0};
            fries.max = {std::max(fries.max.x, b.max.x), std::max(fries.max.y, b.max.y), 0};
        }
        h.press(centre(st->friesClipper));
        h.step();
        h.moveTo(spreadOver(fries)[k]);
        h.step();
        EXPECT_TRUE(st->fryPicked) << "the fries tongs missed the fries";
        h.release();
        h.step();
    }
}

}  // namespace
