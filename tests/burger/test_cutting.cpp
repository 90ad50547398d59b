// The chopping board on its real scene file: cut counts and knife positions per vegetable, the
// onion's early re-pick, the avocado's halving and slices, the sushi's second vegetable, routes.
#include <gtest/gtest.h>

#include "burger/VegetableCutting.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/Station.h"
#include "tests/Harness.h"

namespace {
Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }

struct Board {
    Harness h;
    VegetableCutting* vc = nullptr;
    explicit Board(int dish) : h(HarnessOptions{.dish = dish}) {
        EXPECT_TRUE(h.load(5));
        vc = h.controller<VegetableCutting>();
        h.stepSeconds(1.6f);  // the opening wait
    }
    void land(const SceneObject& item) {
        h.drag(Station::spriteCentre(item), Station::shapeCentre(vc->board), 20);
    }
    // Knife onto the cut mark; it is set down during the drag.
    void setKnife() { h.drag(Station::shapeCentre(vc->knife), flat(vc->Indicator4.position()), 20); }
    void tapKnife() { h.tap(Station::shapeCentre(vc->knife)); }
    void chop() {
        setKnife();
        tapKnife();
        h.stepSeconds(0.6f);
    }
    void carry(const SceneObject& piece, const SceneObject& spot) {
        h.drag(Station::spriteCentre(piece), Station::spriteCentre(spot), 30);
    }
};
}  // namespace

TEST(VegetableCutting, CucumberAndOnionTakeOneCutFewerThanPiecesWithFixedKnifeSteps) {
    struct Case {
        int dish;
        const char* name;
        float knifeX, knifeStep, firstDist;
    };
    for (const Case& c : {Case{0, "cucumber", 2.018f, 0.374f, 1.0f}, Case{1, "onion", 1.66f, 0.18f, 0.8f}}) {
        SCOPED_TRACE(c.name);
        Board b(c.dish);
        auto& pieces = c.dish == 0 ? b.vc->cucumberSlices : b.vc->onionSlices;
        bool& done = c.dish == 0 ? b.vc->cucumberCut : b.vc->onionCut;
        ASSERT_EQ(b.vc->vegeObject.name(), c.name);
        b.land(b.vc->vegeObject);
        ASSERT_TRUE(b.vc->used);
        for (auto& p : pieces) EXPECT_TRUE(p.ownActive());
        Vec3 rest = b.vc->knife.position();

        int cuts = 0;
        float knifeX = c.knifeX, dist = c.firstDist;
        while (!done && cuts < 20) {
            Vec3 before = pieces[static_cast<size_t>(cuts)].position();
            // The knife comes down on the dotted line it was dropped on.
            float mark = b.vc->Indicator4.position().x;
            b.setKnife();
            ASSERT_TRUE(b.vc->cut && b.vc->tap) << "cut " << cuts;
            EXPECT_FLOAT_EQ(b.vc->knife.position().x, knifeX);
            EXPECT_NEAR(b.vc->knife.position().x, mark, 1e-5) << "cut " << cuts;
            EXPECT_FLOAT_EQ(b.vc->knife.position().y, -0.6f);
            // It waits for the tap with its own cue: a tapping hand on the handle, the knife pulsing.
            EXPECT_TRUE(b.vc->Indicator5.effectiveActive());
            EXPECT_EQ(b.vc->Indicator5.get<AnimationPlayer>()->idle, "tap");
            EXPECT_TRUE(b.vc->knife.get<AnimationPlayer>()->enabled);
            EXPECT_TRUE(b.vc->knife.get<HitShape>()->worldBox().contains(b.vc->Indicator5.position()));
            b.tapKnife();
            EXPECT_FALSE(b.vc->Indicator5.effectiveActive());
            EXPECT_FALSE(b.vc->knife.get<AnimationPlayer>()->enabled);
            b.h.stepSeconds(0.6f);
            ++cuts;
            // The cut-off piece slides right by `dist`, which shrinks by 0.1 each cut.
            EXPECT_FLOAT_EQ(pieces[static_cast<size_t>(cuts - 1)].position().x, before.x + dist);
            EXPECT_FALSE(pieces[static_cast<size_t>(cuts - 1)].get<HitShape>());
            EXPECT_EQ(b.vc->knife.position(), rest);
            knifeX -= c.knifeStep;
            dist -= 0.1f;
        }
        EXPECT_EQ(cuts, static_cast<int>(pieces.size()) - 1);
        EXPECT_FALSE(b.vc->knife.ownActive());
        EXPECT_FALSE(b.vc->active);
        EXPECT_FALSE(pieces.front().get<AnimationPlayer>()->enabled);  // the ends stay on the board
        EXPECT_TRUE(pieces[1].get<AnimationPlayer>()->enabled);
        EXPECT_FALSE(pieces.back().get<AnimationPlayer>()->enabled);

        // The ends can't be carried; the middle pieces fill the spots and finish the station.
        b.carry(pieces.front(), (c.dish == 0 ? b.vc->CucumberSlices : b.vc->OnionSlices).front());
        EXPECT_EQ(pieces.size(), static_cast<size_t>(cuts + 1));
        auto& spots = c.dish == 0 ? b.vc->CucumberSlices : b.vc->OnionSlices;
        while (!spots.empty()) b.carry(pieces[1], spots.front());
        EXPECT_FALSE(b.vc->board.ownActive());
        EXPECT_FALSE(done);
        ASSERT_TRUE(b.h.runUntil([&] { return b.vc->button.ownActive(); }, 300));
        EXPECT_EQ(b.vc->plate.position(), (Vec3{0, -0.362f, 0}));
        EXPECT_EQ(b.vc->counter, 0);
        EXPECT_EQ(b.h.played("end"), 1);
    }
}

TEST(VegetableCutting, OnlyTheOnionLetsGoOfTheKnifeDuringTheChop) {
    for (int dish : {0, 1}) {
        SCOPED_TRACE(dish);
        Board b(dish);
        b.land(b.vc->vegeObject);
        b.setKnife();
        b.tapKnife();
        b.h.step(5);  // mid-chop
        b.h.press(Station::shapeCentre(b.vc->knife));
        b.h.step();
        if (dish == 1) {
            EXPECT_EQ(b.vc->selectedItem, b.vc->knife);
            EXPECT_TRUE(b.vc->Indicator4.ownActive());
        } else {
            EXPECT_FALSE(b.vc->selectedItem);
        }
        b.h.release();
        b.h.stepSeconds(0.6f);
        EXPECT_EQ(b.vc->index, 1);  // the chop still ends as usual
    }
}

TEST(VegetableCutting, AvocadoIsHalvedSwitchedAndSlicedAtItsFourKnifePositions) {
    Board b(2);
    VegetableCutting& vc = *b.vc;
    EXPECT_EQ(vc.maxCount, 2);
    EXPECT_EQ(vc.vegeTopObject.name(), "AvacadoTop");
    b.land(vc.vegeObject);
    EXPECT_TRUE(vc.vege1Object.ownActive());

    // Halving: the knife is set on the whole avocado and keeps the drag layer.
    b.setKnife();
    ASSERT_TRUE(vc.cut && vc.tap && vc.active1);
    EXPECT_EQ(vc.knife.position(), (Vec3{1.15f, -0.068f, 0}));
    EXPECT_EQ(vc.knife.get<SpriteView>()->sortingLayer, "Drag_Layer");
    b.tapKnife();
    b.h.stepSeconds(0.55f);
    EXPECT_TRUE(vc.cutInHalf);
    EXPECT_FALSE(vc.vege1Object.ownActive());
    EXPECT_TRUE(vc.vege1TopObject.ownActive() && vc.vege1BottomObject.ownActive());
    EXPECT_FALSE(vc.active);

    // Switching, half a second later: the stoneless half is the one to carry.
    b.h.stepSeconds(0.55f);
    EXPECT_EQ(vc.tempObject.name(), "AvacadoTop");
    EXPECT_EQ(vc.vegeTopObject.name(), "AvacadoBottom");
    EXPECT_TRUE(vc.Indicator1.ownActive());
    EXPECT_EQ(vc.Indicator1.position(), (Vec3{-1.9f, -1.08f, 0}));
    EXPECT_EQ(vc.Indicator4.position(), (Vec3{VegetableCutting::kAvocadoKnifeX[0], -1, 0}));
    b.land(vc.vegeTopObject);
    ASSERT_TRUE(vc.active);
    for (auto& p : vc.avacadoSlices) EXPECT_TRUE(p.ownActive());

    // A sixth piece shows what a fifth cut does: the knife is left where it was let go.
    vc.avacadoSlices.push_back(
        SceneObject::clone(vc.avacadoSlices.back(), vc.avacadoSlices.back().position()));
    for (int k = 0; k < 4; ++k) {
        float mark = vc.Indicator4.position().x;
        b.setKnife();
        ASSERT_TRUE(vc.cut) << k;
        EXPECT_FLOAT_EQ(vc.knife.position().x, mark);
        EXPECT_EQ(vc.knife.position(), (Vec3{VegetableCutting::kAvocadoKnifeX[k], -0.0991f, 0}));
        EXPECT_FLOAT_EQ(vc.y, -3.12f);
        EXPECT_EQ(vc.knife.get<SpriteView>()->sortingLayer, "Default_Layer");
        b.tapKnife();
        b.h.stepSeconds(0.6f);
    }
    EXPECT_FALSE(vc.avacadoCut);
    Vec3 letGo = Station::shapeCentre(vc.avacadoSlices[4]);
    b.h.drag(Station::shapeCentre(vc.knife), letGo, 20);
    ASSERT_TRUE(vc.cut);
    EXPECT_EQ(vc.knife.position(), vc.location);  // the drag frame in which the blade met the piece
    EXPECT_NE(vc.knife.position().y, -0.0991f);
    EXPECT_FLOAT_EQ(vc.x, 1.021f);
    EXPECT_FLOAT_EQ(vc.y, -3.12f);
    b.tapKnife();
    b.h.stepSeconds(0.6f);
    EXPECT_TRUE(vc.avacadoCut);
    EXPECT_TRUE(vc.knife.ownActive());  // the cucumber still needs it
    EXPECT_FALSE(vc.tempObject.ownActive());
    for (auto& p : vc.avacadoSlices) EXPECT_TRUE(p.get<AnimationPlayer>()->enabled);  // every piece moves
}

TEST(VegetableCutting, SushiCutsTheCucumberAfterTheAvocadoThenLeavesForFishing) {
    Board b(2);
    VegetableCutting& vc = *b.vc;
    b.land(vc.vegeObject);
    b.chop();
    b.h.stepSeconds(0.6f);
    b.land(vc.vegeTopObject);
    while (!vc.avacadoCut) b.chop();
    while (!vc.AvacadoSlices.empty()) b.carry(vc.avacadoSlices.front(), vc.AvacadoSlices.front());
    EXPECT_EQ(vc.AvacadoSlicesR.size(), 4u);
    Vec3 plateBefore = vc.plate.position();

    b.h.stepSeconds(0.55f);
    EXPECT_EQ(vc.counter, 1);
    EXPECT_EQ(vc.vegeObject.name(), "cucumber");
    EXPECT_TRUE(vc.vegeObject.ownActive());
    EXPECT_EQ(vc.Indicator1.position(), (Vec3{-2.3f, -1.08f, 0}));
    EXPECT_TRUE(vc.Indicator1.ownActive());
    for (auto& s : vc.AvacadoSlicesR) EXPECT_FALSE(s.ownActive());
    for (auto& p : vc.avacadoSlices) EXPECT_FALSE(p.ownActive());
    EXPECT_EQ(vc.plate.position(), plateBefore);

    b.land(vc.vegeObject);
    while (!vc.cucumberCut) b.chop();
    while (!vc.CucumberSlices.empty()) b.carry(vc.cucumberSlices[1], vc.CucumberSlices.front());
    ASSERT_TRUE(b.h.runUntil([&] { return vc.button.ownActive(); }, 300));
    EXPECT_EQ(vc.counter, 0);

    ASSERT_TRUE(b.h.click("NextButton"));
    ASSERT_TRUE(b.h.runUntilScene(SceneCatalogue::kLoadingScene, 120));
    EXPECT_EQ(LoadingScene::SceneNumber, 11);
}

TEST(VegetableCutting, ReleaseOffTheBoardPutsTheVegetableBackWithItsHint) {
    Board b(0);
    SceneObject veg = b.vc->vegeObject;
    Vec3 home = veg.position();
    b.h.drag(Station::spriteCentre(veg), {-2.5f, 1.8f, 0}, 10);
    EXPECT_EQ(veg.position(), home);
    EXPECT_TRUE(b.vc->Indicator1.ownActive());
    EXPECT_FALSE(b.vc->Indicator2.ownActive());
    EXPECT_FALSE(b.vc->used);
    EXPECT_EQ(veg.get<SpriteView>()->sortingLayer, "Default_Layer");
}

// The knife's hand stays inside the 9.6 x 6.4 view where the knife rests, and the plate's ring
// lies under the slices already placed on it.
TEST(VegetableCutting, TheKnifeHintIsInViewAndThePlateRingUnderTheSlices) {
    Board b(0);
    b.vc->Indicator3.setActive(true);
    Aabb hand = b.vc->Indicator3.get<SpriteView>()->worldBox();
    EXPECT_LE(hand.max.x, 4.8f);
    EXPECT_GE(hand.min.x, -4.8f);
    EXPECT_LE(hand.max.y, 3.2f);
    EXPECT_GE(hand.min.y, -3.2f);
    auto ring = b.vc->Indicator6.get<SpriteView>();
    for (auto& spot : b.vc->CucumberSlices) {
        auto slice = spot.get<SpriteView>();
        EXPECT_EQ(slice->sortingLayer, ring->sortingLayer);
        EXPECT_LT(ring->sortingOrder, slice->sortingOrder);
    }
    EXPECT_GT(ring->sortingOrder, b.vc->plate.get<SpriteView>()->sortingOrder);
}

TEST(VegetableCutting, NextButtonRoutesByDish) {
    for (auto [dish, scene] : {std::pair{0, 6}, std::pair{1, 9}}) {
        Board b(dish);
        b.vc->button.setActive(true);  // the route only depends on the dish
        ASSERT_TRUE(b.h.click("NextButton"));
        b.h.stepSeconds(0.9f);
        EXPECT_NE(b.h.scene(), SceneCatalogue::kLoadingScene);  // moveOn waits a second
        ASSERT_TRUE(b.h.runUntilScene(SceneCatalogue::kLoadingScene, 60));
        EXPECT_EQ(LoadingScene::SceneNumber, scene);
    }
}

TEST(PopUpVege, FilledSpotPopsUpToFullSizeOnce) {
    Board b(0);
    SceneObject spot = b.vc->CucumberSlices.front();
    EXPECT_FLOAT_EQ(spot.localScale().x, 0.7f);
    spot.setActive(true);
    b.h.step(2);
    EXPECT_FALSE(spot.get<HitShape>());
    b.h.stepSeconds(1.1f);
    EXPECT_FLOAT_EQ(spot.localScale().x, 1.0f);
}
