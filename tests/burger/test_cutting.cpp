// The chopping board on its real scene file: cut counts and knife positions per vegetable, the
// onion's early re-pick, the avocado's halving and slices, the sushi's second vegetable, routes,
// the hands of every step, and drops taken anywhere on the drawn mark and plate.
#include <gtest/gtest.h>

#include "burger/VegetableCutting.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/Station.h"
#include "tests/Harness.h"
#include "tests/SpreadPoints.h"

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
    // Knife onto the cut mark; it is set down during the drag and chops at once.
    void setKnife() { h.drag(Station::shapeCentre(vc->knife), flat(vc->Indicator4.position()), 20); }
    void chop() {
        setKnife();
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
            // The hand shows the drag from the knife's handle to the dotted line.
            auto anim = b.vc->Indicator3.get<AnimationPlayer>();
            ASSERT_TRUE(b.vc->Indicator3.effectiveActive());
            EXPECT_EQ(anim->idle, "drag");
            Vec3 to = b.vc->Indicator3.position() + anim->path;
            EXPECT_NEAR(to.x, mark, 1e-4);
            EXPECT_TRUE(b.vc->knife.get<HitShape>()->worldBox().contains(b.vc->Indicator3.position()));
            // The dots show the cuts still to make.
            auto dots = b.vc->cutsLeft.get<UiImage>();
            ASSERT_TRUE(b.vc->cutsLeft.effectiveActive());
            EXPECT_FLOAT_EQ(dots->fillAmount,
                            static_cast<float>(pieces.size() - 1 - static_cast<size_t>(cuts)) /
                                static_cast<float>(pieces.size() - 1));
            b.setKnife();
            // Set down on the line, it chops at once: no tap, no tap hand.
            EXPECT_FLOAT_EQ(b.vc->x, knifeX);
            EXPECT_NEAR(b.vc->x, mark, 1e-5) << "cut " << cuts;
            EXPECT_FLOAT_EQ(b.vc->y, -2.55f);
            EXPECT_FLOAT_EQ(b.vc->knife.position().x, knifeX);
            EXPECT_LT(b.vc->knife.position().y, -0.6f);
            EXPECT_FALSE(b.vc->Indicator5.effectiveActive());
            EXPECT_EQ(b.h.played("chop"), cuts + 1);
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
        EXPECT_FALSE(b.vc->cutsLeft.effectiveActive());
        // Every slice cut off wiggles to be carried; what is left of the vegetable stays.
        EXPECT_TRUE(pieces.front().get<AnimationPlayer>()->enabled);
        EXPECT_TRUE(pieces[1].get<AnimationPlayer>()->enabled);
        EXPECT_FALSE(pieces.back().get<AnimationPlayer>()->enabled);
        // Then a hand carries the first loose piece to the first free spot.
        auto& freeSpots = c.dish == 0 ? b.vc->CucumberSlices : b.vc->OnionSlices;
        ASSERT_TRUE(b.vc->Indicator7.effectiveActive());
        EXPECT_EQ(b.vc->Indicator7.get<AnimationPlayer>()->idle, "drag");
        EXPECT_EQ(b.vc->Indicator7.position(), Station::spriteCentre(pieces[1]));
        Vec3 dropAt = b.vc->Indicator7.position() + b.vc->Indicator7.get<AnimationPlayer>()->path;
        EXPECT_NEAR(dropAt.x, Station::spriteCentre(freeSpots.front()).x, 1e-4);

        // What is left can't be carried; the first slice cut off can, and the slices fill the
        // spots and finish the station.
        auto& spots = c.dish == 0 ? b.vc->CucumberSlices : b.vc->OnionSlices;
        b.carry(pieces.back(), spots.front());
        EXPECT_EQ(pieces.size(), static_cast<size_t>(cuts + 1));
        b.carry(pieces.front(), spots.front());
        EXPECT_EQ(pieces.size(), static_cast<size_t>(cuts));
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
        b.h.step(2);  // mid-chop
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
    ASSERT_TRUE(vc.cut && vc.active1);
    EXPECT_FLOAT_EQ(vc.knife.position().x, 1.15f);
    EXPECT_LT(vc.knife.position().y, -0.068f);
    EXPECT_FLOAT_EQ(vc.x, 1.15f);
    EXPECT_EQ(vc.knife.get<SpriteView>()->sortingLayer, "Drag_Layer");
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
    EXPECT_EQ(vc.Indicator1.position(), Station::spriteCentre(vc.vegeTopObject));
    EXPECT_EQ(vc.Indicator4.position(), (Vec3{VegetableCutting::kAvocadoKnifeX[0], -1, 0}));
    // The half with the stone is put aside, apart from the one to carry; pressed, it shakes its
    // head and nothing is taken.
    b.h.stepSeconds(0.5f);
    Aabb aside = vc.tempObject.get<SpriteView>()->worldBox();
    Aabb carried = vc.vegeTopObject.get<SpriteView>()->worldBox();
    EXPECT_FALSE(aside.intersects(carried));
    EXPECT_LT(aside.size().x, 0.8f * carried.size().x);
    b.h.press(vc.tempObject.position());
    bool shook = false;
    for (int f = 0; f < 10; ++f) {
        b.h.step();
        shook = shook || vc.tempObject.position() != VegetableCutting::kStoneHalfAside;
    }
    EXPECT_TRUE(shook);
    EXPECT_FALSE(vc.selectedItem);
    b.h.release();
    b.h.stepSeconds(0.5f);
    EXPECT_EQ(vc.tempObject.position(), VegetableCutting::kStoneHalfAside);
    EXPECT_TRUE(vc.Indicator1.ownActive());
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
        EXPECT_FLOAT_EQ(vc.knife.position().x, VegetableCutting::kAvocadoKnifeX[k]);
        EXPECT_FLOAT_EQ(vc.x, VegetableCutting::kAvocadoKnifeX[k]);
        EXPECT_FLOAT_EQ(vc.y, -3.12f);
        EXPECT_EQ(vc.knife.get<SpriteView>()->sortingLayer, "Default_Layer");
        b.h.stepSeconds(0.6f);
    }
    EXPECT_FALSE(vc.avacadoCut);
    // Each slice cut off is wide enough for a small finger and shows the cut on its sides.
    for (size_t k = 0; k < 4; ++k) {
        auto view = vc.avacadoSlices[k].get<SpriteView>();
        EXPECT_GE(view->worldBox().size().x, 0.45f) << k;
        EXPECT_EQ(view->sprite, vc.avocadoSliceLooks[k]) << k;
    }
    EXPECT_EQ(vc.avacadoSlices[4].get<SpriteView>()->sprite, vc.avocadoRestLooks[4]);
    // Dragged onto the piece step by step: the knife chops from the frame the blade met it.
    Vec3 letGo = Station::shapeCentre(vc.avacadoSlices[4]);
    Vec3 from = Station::shapeCentre(vc.knife);
    b.h.press(from);
    b.h.step();
    Vec3 setAt;
    for (int f = 1; f <= 20 && !vc.cut; ++f) {
        b.h.moveTo(from + (letGo - from) * (static_cast<float>(f) / 20.0f));
        b.h.step();
        setAt = vc.location;
    }
    ASSERT_TRUE(vc.cut);
    EXPECT_FLOAT_EQ(vc.knife.position().x, setAt.x);  // it comes straight down from there
    EXPECT_NE(setAt.y, -0.0991f);
    EXPECT_FLOAT_EQ(vc.x, VegetableCutting::kAvocadoKnifeX[3]);
    EXPECT_FLOAT_EQ(vc.y, -3.12f);
    b.h.release();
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
    EXPECT_EQ(vc.Indicator1.position(), Station::spriteCentre(vc.vegeObject));
    EXPECT_TRUE(vc.Indicator1.ownActive());
    // The avocado slices stay on the plate, clear of the cucumber's spots and their rings.
    for (auto& s : vc.AvacadoSlicesR) EXPECT_TRUE(s.ownActive());
    for (auto& p : vc.avacadoSlices) EXPECT_FALSE(p.ownActive());
    EXPECT_EQ(vc.plate.position(), plateBefore);
    ASSERT_EQ(vc.spotGhosts.size(), vc.CucumberSlices.size());
    for (size_t i = 0; i < vc.CucumberSlices.size(); ++i) {
        Vec3 spot = Station::spriteCentre(vc.CucumberSlices[i]);
        EXPECT_EQ(Station::spriteCentre(vc.spotGhosts[i]), spot);
        for (auto& avocado : vc.AvacadoSlicesR)
            EXPECT_FALSE(avocado.get<SpriteView>()->worldBox().contains(spot)) << avocado.name();
    }

    b.land(vc.vegeObject);
    while (!vc.cucumberCut) b.chop();
    while (!vc.CucumberSlices.empty()) b.carry(vc.cucumberSlices[1], vc.CucumberSlices.front());
    ASSERT_TRUE(b.h.runUntil([&] { return vc.button.ownActive(); }, 300));
    EXPECT_EQ(vc.counter, 0);
    for (auto& s : vc.AvacadoSlicesR) EXPECT_TRUE(s.effectiveActive());  // both go on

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

// The knife let go anywhere on the drawn dotted line or on the vegetable chops; a piece let go
// anywhere on the drawn plate fills a spot. Each point is reached in one move, so the path cannot help.
TEST(VegetableCutting, DropsAnywhereOnTheDrawnMarkAndPlateAreTaken) {
    for (int dish : {0, 1}) {
        SCOPED_TRACE(dish);
        Aabb mark;
        {
            Board b(dish);
            b.land(b.vc->vegeObject);
            b.vc->Indicator4.setActive(true);
            mark = b.vc->Indicator4.get<SpriteView>()->worldBox();
        }
        for (Vec3 at : spreadOver(mark)) {
            Board b(dish);
            b.land(b.vc->vegeObject);
            b.h.drag(Station::shapeCentre(b.vc->knife), at, 1);
            EXPECT_EQ(b.h.played("chop"), 1) << at.x << ", " << at.y;
        }
        // Anywhere on what is left of the vegetable, at the first cut and after two, the knife
        // cuts at the mark.
        for (int done : {0, 2}) {
            Aabb left{{1e9f, 1e9f, 0}, {-1e9f, -1e9f, 0}};
            float markX = 0;
            {
                Board b(dish);
                b.land(b.vc->vegeObject);
                for (int k = 0; k < done; ++k) b.chop();
                auto& pieces = dish == 0 ? b.vc->cucumberSlices : b.vc->onionSlices;
                for (size_t i = static_cast<size_t>(done); i < pieces.size(); ++i) {
                    Aabb box = pieces[i].get<SpriteView>()->worldBox();
                    left = {{std::min(left.min.x, box.min.x), std::min(left.min.y, box.min.y), 0},
                            {std::max(left.max.x, box.max.x), std::max(left.max.y, box.max.y), 0}};
                }
                markX = b.vc->Indicator4.position().x;
            }
            for (Vec3 at : spreadOver(left)) {
                Board b(dish);
                b.land(b.vc->vegeObject);
                for (int k = 0; k < done; ++k) b.chop();
                b.h.drag(Station::shapeCentre(b.vc->knife), at, 1);
                EXPECT_EQ(b.h.played("chop"), done + 1)
                    << "after " << done << " cuts at " << at.x << ", " << at.y;
                EXPECT_FLOAT_EQ(b.vc->x, markX);
            }
        }
        for (Vec3 at : spreadOver(Board(dish).vc->plate.get<SpriteView>()->worldBox())) {
            Board b(dish);
            auto& spots = dish == 0 ? b.vc->CucumberSlices : b.vc->OnionSlices;
            auto& pieces = dish == 0 ? b.vc->cucumberSlices : b.vc->onionSlices;
            b.land(b.vc->vegeObject);
            for (int k = 0; k < 8 && !(dish == 0 ? b.vc->cucumberCut : b.vc->onionCut); ++k) b.chop();
            size_t before = spots.size();
            b.h.drag(Station::spriteCentre(pieces[1]), at, 1);
            EXPECT_EQ(spots.size(), before - 1) << at.x << ", " << at.y;
        }
    }
}
