// The burger stack on the real scene file: the fixed order, the x rule and heights, the single
// sauce and its 101 moving frames.
#include <gtest/gtest.h>

#include "burger/AssembleBurger.h"
#include "tests/Harness.h"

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
// the pointer on the ring's centre lands on the stack, and the bottle held there pours.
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
    Vec3 ring = st->indicator1.position();
    for (int i = 0; i < 101; ++i) {
        h.moveTo(ring + Vec3{i % 2 ? 0.05f : -0.05f, 0, 0});
        h.step();
    }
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
    for (auto& hint : st->bIndicator) EXPECT_TRUE(hint.ownActive());
    h.press(centre(h.find("top")));
    h.step();
    EXPECT_FALSE(st->selectedItem);
    h.release();
    h.step();
}

TEST_F(Assembly, ASqueezeTakesOneHundredAndOneMovingFramesAndOnlyOneSauce) {
    while (st->structure.size() > 1) placeNext();
    auto ketchup = st->ketchup;
    auto sauce = st->sauce;

    // A sauce started and abandoned keeps what it got.
    squeeze("Bottle2", 30);
    EXPECT_NEAR(sauce->color.a, 0.30f, 1e-4);
    EXPECT_TRUE(st->useBottle);
    EXPECT_NEAR(h.find("Bottle2").rotation().z, 0.0f, 1e-3);

    // Holding still over the burger adds nothing.
    squeeze("Bottle1", 100, false);
    EXPECT_LT(ketchup->color.a, 1.0f);
    EXPECT_TRUE(st->selectedItem);
    float held = ketchup->color.a;
    h.step(10);
    EXPECT_EQ(ketchup->color.a, held);
    h.moveTo(st->selectedItem.position() + Vec3{0.05f, 0, 0});
    h.step();
    EXPECT_GE(ketchup->color.a, 1.0f);
    EXPECT_FALSE(st->selectedItem);
    EXPECT_FALSE(st->ketchup);
    EXPECT_EQ(ketchup->sortingOrder, 14);
    EXPECT_FALSE(st->useBottle);
    EXPECT_FALSE(st->halt);
    EXPECT_NEAR(h.find("Bottle1").rotation().z, 0.0f, 1e-3);
    EXPECT_TRUE(st->Indicator.front().ownActive());
    h.release();
    h.step();

    // The other bottle is out of reach for the rest of the scene.
    h.press(centre(h.find("Bottle2")));
    h.step();
    EXPECT_FALSE(st->selectedItem);
    h.release();
    h.step();
    EXPECT_NEAR(sauce->color.a, 0.30f, 1e-4);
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
