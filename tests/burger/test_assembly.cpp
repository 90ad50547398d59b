// The burger stack on the real scene file: the fixed order, the x rule and heights, a drop
// anywhere on the drawn stack, the single sauce and its 101 held frames.
#include <gtest/gtest.h>

#include "burger/AssembleBurger.h"
#include "tests/Harness.h"
#include "tests/SpreadPoints.h"

namespace {

Vec3 centre(const SceneObject& o) {
    Vec3 c = o.get<SpriteView>()->worldBox().center();
    return {c.x, c.y, 0};
}

class Assembly : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load(7));
        st = h.controller<AssembleBurger>();
        ASSERT_NE(st, nullptr);
        h.stepSeconds(1.6f);
        base = st->topItem;
    }

    // Drags the next piece onto the stack; returns it.
    SceneObject placeNext() {
        SceneObject piece = h.find(st->structure.front().name());
        h.drag(centre(piece), st->topItem.position(), 12);
        return piece;
    }
    // Holds the bottle over the burger and moves it to and fro for `frames` frames.
    void squeeze(const std::string& name, int frames, bool letGo = true) {
        SceneObject bottle = h.find(name);
        h.press(centre(bottle));
        h.step();
        auto drizzle = h.find(name == "Bottle1" ? "KetchupDrizzle" : "SauceDrizzle").get<SpriteView>();
        Vec3 nozzle = bottle.get<HitShape>()->worldBox().center() - bottle.position();
        Vec3 over = drizzle->worldBox().center() - nozzle;
        for (int i = 0; i < frames; ++i) {
            h.moveTo(over + Vec3{i % 2 ? 0.05f : -0.05f, 0, 0});
            h.step();
        }
        if (letGo) {
            h.release();
            h.step();
        }
    }

    Harness h;
    AssembleBurger* st = nullptr;
    SceneObject base;
};

// The ring shown while a piece is carried marks where the drop is taken: every piece let go with
// the pointer on the ring's centre lands on the stack; the bottle held where its hand holds pours.
TEST_F(Assembly, ADropOnTheRingIsTaken) {
    while (st->structure.size() > 1) {
        SceneObject piece = h.find(st->structure.front().name());
        h.press(centre(piece));
        h.step();
        ASSERT_TRUE(st->indicator1.ownActive());
        Vec3 ring = st->indicator1.position();
        EXPECT_TRUE(h.find("BurgerTarget").get<SpriteView>()->worldBox().contains(ring));
        for (int i = 1; i <= 10; ++i) {
            h.moveTo(Vec3::lerp(centre(piece), ring, static_cast<float>(i) / 10.0f));
            h.step();
        }
        EXPECT_EQ(st->topItem.name(), piece.name()) << "at " << ring.x << ", " << ring.y;
        h.release();
        h.step();
    }
    SceneObject bottle = h.find("Bottle1");
    h.press(centre(bottle));
    h.step();
    Vec3 hold = st->holdHint.position();
    h.moveTo(hold);
    h.step(101);
    EXPECT_FALSE(st->useBottle);
    h.release();
    h.step();
}

TEST_F(Assembly, OnlyTheNextPieceAnswers) {
    EXPECT_TRUE(st->Indicator.front().ownActive());
    int clicks = h.played("click");
    h.press(centre(h.find("top")));
    h.step();
    EXPECT_FALSE(st->selectedItem);
    EXPECT_EQ(h.played("click"), clicks);  // no sound either
    h.release();
    h.step();
    h.drag(centre(h.find("cheese")), base.position(), 12);
    EXPECT_EQ(st->structure.size(), 8u);

    SceneObject patty = placeNext();
    EXPECT_EQ(st->topItem, patty);
    EXPECT_EQ(st->structure.size(), 7u);
    EXPECT_EQ(st->Indicator.size(), 7u);
    EXPECT_TRUE(st->Indicator.front().ownActive());
    EXPECT_FALSE(st->indicator1.ownActive());
}

TEST_F(Assembly, PiecesRiseByTheStepAndSlicesLieSideBySide) {
    Vec3 b = base.position();
    SceneObject patty = placeNext();
    EXPECT_EQ(patty.position().y, b.y);  // the first piece sits exactly on the base
    EXPECT_EQ(patty.position().x, 0.0f);

    // x of the four named pieces is relative to the piece below; every other piece is at 0.
    struct Case {
        const char* name;
        float dx;  // from the piece below, or NAN for "absolute 0"
    };
    const Case cases[] = {{"cheese", NAN},  {"tomato (2)", -0.2f}, {"tomato (3)", 0.4f},
                          {"lettuce", NAN}, {"cocumber", -0.2f},   {"cocumber (1)", 0.4f}};
    for (const Case& c : cases) {
        ASSERT_EQ(st->structure.front().name(), c.name);
        Vec3 below = st->topItem.position();
        int belowOrder = st->topItem.get<SpriteView>()->sortingOrder;
        SceneObject piece = placeNext();
        ASSERT_EQ(st->topItem, piece) << c.name;
        EXPECT_FLOAT_EQ(piece.position().y, below.y + 0.05f) << c.name;
        EXPECT_FLOAT_EQ(piece.position().x, std::isnan(c.dx) ? 0.0f : below.x + c.dx) << c.name;
        EXPECT_EQ(piece.get<SpriteView>()->sortingOrder, belowOrder + 1) << c.name;
        EXPECT_EQ(piece.get<SpriteView>()->sortingLayer, "Default_Layer");
    }
    EXPECT_FLOAT_EQ(h.find("cocumber (1)").position().x, 0.2f);

    // The sauce is due before the top bun, and the top bun cannot be taken meanwhile.
    EXPECT_TRUE(st->halt);
    EXPECT_TRUE(st->useBottle);
    // One hand, on the first bottle, shows the carry to the burger.
    EXPECT_TRUE(st->bIndicator[0].ownActive());
    EXPECT_FALSE(st->bIndicator[1].ownActive());
    EXPECT_EQ(st->bIndicator[0].get<AnimationPlayer>()->clip(), "drag");
    h.press(centre(h.find("top")));
    h.step();
    EXPECT_FALSE(st->selectedItem);
    h.release();
    h.step();
}

TEST_F(Assembly, ASqueezeTakesOneHundredAndOneHeldFramesAndOnlyOneSauce) {
    while (st->structure.size() > 1) placeNext();
    auto ketchup = st->ketchup;
    auto sauce = st->sauce;

    // A sauce started and abandoned keeps what it got.
    squeeze("Bottle2", 30);
    EXPECT_NEAR(sauce->color.a, 0.30f, 1e-4);
    EXPECT_TRUE(st->useBottle);
    EXPECT_NEAR(h.find("Bottle2").rotation().z, 0.0f, 1e-3);

    // Held still over the burger it pours all the same, with a hand saying "hold it here".
    SceneObject bottle = h.find("Bottle1");
    h.press(centre(bottle));
    h.step();
    EXPECT_TRUE(st->holdHint.ownActive());
    EXPECT_EQ(st->holdHint.get<AnimationPlayer>()->clip(), "hold");
    Vec3 spot = st->holdHint.position();
    h.step(20);  // a while on the way to the burger
    h.moveTo(spot);
    h.step(100);
    // The hand has been pressing down since the sauce began to run, and still is: it asks for
    // the whole pour.
    auto hold = st->holdHint.get<AnimationPlayer>();
    EXPECT_NEAR(hold->time, 100.0f / 60.0f, 0.02f);
    Vec3 offset;
    float angle;
    Vec2 scale;
    hold->pose(offset, angle, scale);
    EXPECT_EQ(offset, Vec3{});
    EXPECT_LT(ketchup->color.a, 1.0f);
    EXPECT_TRUE(st->selectedItem);
    h.step();
    EXPECT_GE(ketchup->color.a, 1.0f);
    EXPECT_FALSE(st->selectedItem);
    EXPECT_FALSE(st->ketchup);
    EXPECT_EQ(ketchup->sortingOrder, 14);
    EXPECT_FALSE(st->useBottle);
    EXPECT_FALSE(st->halt);
    EXPECT_NEAR(bottle.rotation().z, 0.0f, 1e-3);
    // The hands leave both bottles and the pour spot for the top bun.
    EXPECT_TRUE(st->Indicator.front().ownActive());
    EXPECT_FALSE(h.find("HintBottle1").ownActive());
    EXPECT_FALSE(h.find("HintBottle2").ownActive());
    EXPECT_FALSE(st->holdHint.ownActive());
    h.release();
    h.step();
    EXPECT_FALSE(h.find("HintBottle2").ownActive());

    // The other bottle is out of reach for the rest of the scene.
    h.press(centre(h.find("Bottle2")));
    h.step();
    EXPECT_FALSE(st->selectedItem);
    h.release();
    h.step();
    EXPECT_NEAR(sauce->color.a, 0.30f, 1e-4);
}

// Let go over the burger once the sauce shows, the bottle has done its job; let go sooner, or
// away from the burger, the sauce waits for more.
TEST_F(Assembly, LettingGoOverTheBurgerOnceTheSauceShowsFinishesIt) {
    while (st->structure.size() > 1) placeNext();
    auto ketchup = st->ketchup;
    squeeze("Bottle1", 30);
    EXPECT_NEAR(ketchup->color.a, 0.30f, 1e-4);
    EXPECT_TRUE(st->useBottle);
    EXPECT_TRUE(h.find("HintBottle1").ownActive());

    squeeze("Bottle1", 25);
    EXPECT_FALSE(st->useBottle);
    EXPECT_FALSE(st->ketchup);
    EXPECT_TRUE(st->Indicator.front().ownActive());
    h.step(30);
    EXPECT_GE(ketchup->color.a, 1.0f);
}

// The piece is drawn under the finger while it is carried, and a drop anywhere on what is drawn
// of the burger so far is taken: each point of a 3 x 3 grid over the stack's drawn box, shrunk
// by a tenth, for every piece.
TEST(AssemblyDrops, ADropAnywhereOnTheDrawnStackIsTaken) {
    for (int k = 0; k < 9; ++k) {
        Harness h;
        ASSERT_TRUE(h.load(7));
        auto* st = h.controller<AssembleBurger>();
        ASSERT_NE(st, nullptr);
        h.stepSeconds(1.6f);
        std::vector<SceneObject> placed{st->topItem};
        while (st->structure.size() > 1) {
            Aabb box = placed.front().get<SpriteView>()->worldBox();
            for (auto& o : placed) {
                Aabb b = o.get<SpriteView>()->worldBox();
                box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y), 0};
                box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y), 0};
            }
            Vec3 at = spreadOver(box)[static_cast<size_t>(k)];
            SceneObject piece = h.find(st->structure.front().name());
            Vec3 from = centre(piece);
            h.press(from);
            h.step();
            for (int i = 1; i <= 10 && st->selectedItem; ++i) {
                Vec3 finger = Vec3::lerp(from, at, static_cast<float>(i) / 10.0f);
                h.moveTo(finger);
                h.step();
                if (st->selectedItem) {
                    EXPECT_TRUE(piece.get<SpriteView>()->worldBox().contains(finger))
                        << piece.name() << " is not drawn under the finger";
                }
            }
            h.release();
            h.step();
            ASSERT_EQ(st->topItem, piece) << piece.name() << " dropped at " << at.x << ", " << at.y;
            placed.push_back(piece);
        }
    }
}

TEST_F(Assembly, AMissedTopBunGetsItsHintBackAndThePlacedOneFinishes) {
    while (st->structure.size() > 1) placeNext();
    squeeze("Bottle1", 101);
    SceneObject top = h.find("top");
    int order = top.get<SpriteView>()->sortingOrder;
    h.drag(centre(top), {3.5f, 1.2f, 0}, 8);
    EXPECT_TRUE(st->Indicator.front().ownActive());
    EXPECT_FALSE(st->indicator1.ownActive());

    long before = h.frame();
    placeNext();
    EXPECT_EQ(top.get<SpriteView>()->sortingOrder, order);  // the top keeps its own order
    EXPECT_EQ(top.position().x, 0.0f);
    EXPECT_TRUE(st->stop);
    EXPECT_EQ(h.played("end", before), 1);
    h.stepSeconds(1.05f);
    EXPECT_TRUE(st->button.ownActive());
}

}  // namespace
