// The burger catching game, on the real scene file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "burger/BurgerMiniGame.h"
#include "shell/GameManager.h"
#include "tests/Harness.h"
#include "tests/SpreadPoints.h"

namespace {
constexpr float kLine = -2.43f;

struct Game {
    Harness h;
    BurgerMiniGame* g = nullptr;

    static HarnessOptions seeded(unsigned seed) {
        HarnessOptions o;
        o.seed = seed;
        return o;
    }
    explicit Game(unsigned seed = 1) : h(seeded(seed)) {
        EXPECT_TRUE(h.load(8));
        g = h.controller<BurgerMiniGame>();
    }
    Vec3 grip() const { return g->scroller.position() + Vec3{0, 0.2f, 0}; }
    void grab() {
        h.press(grip());
        h.step();
    }
    // Until something is falling (the opening, or the frame after a miss).
    void waitForDrop() {
        ASSERT_TRUE(h.runUntil([&] { return g->tmp && g->tmp != g->scroller; }, 600));
    }
    // Holds the catcher under the falling copy until it is caught; returns its name.
    std::string catchOne() {
        std::string name = g->tmp.name();
        float before = g->amount;
        bool done = h.runUntil(
            [&] {
                if (g->amount != before) return true;
                h.moveTo({g->tmp.position().x, 0, 0});
                return false;
            },
            600);
        EXPECT_TRUE(done) << "never caught " << name;
        return name;
    }
};
}  // namespace

TEST(BurgerMiniGame, OpensWithThePanelAndDropsTheFirstItemTheFrameAfterFiveSeconds) {
    Game t;
    t.h.step();
    EXPECT_TRUE(GameManager::showAds);
    EXPECT_FALSE(t.g->stop);
    EXPECT_TRUE(t.g->dialogueBox.ownActive());
    EXPECT_FLOAT_EQ(t.h.find("Canvas/FillBar").get<UiImage>()->fillAmount, 0.0f);
    // The station starts in frame 1; its opening wait ends five seconds later.
    ASSERT_TRUE(t.h.runUntil([&] { return !t.g->dialogueBox.ownActive(); }, 400));
    EXPECT_EQ(t.h.frame(), 301);
    EXPECT_TRUE(t.g->drop);
    EXPECT_FALSE(t.g->tmp);
    t.h.step();
    ASSERT_TRUE(t.g->tmp);
    EXPECT_EQ(t.g->tmp, t.g->randItem);
    EXPECT_FALSE(t.g->drop);
    // A copy of a template, placed on the spawn line with the template's name, falling slowly.
    Vec3 p = t.g->tmp.position();
    EXPECT_GE(p.x, t.g->minX);
    EXPECT_LE(p.x, t.g->maxX);
    EXPECT_FLOAT_EQ(p.x, t.g->x);
    EXPECT_FLOAT_EQ(p.y, 3.6f - 9.81f * 0.2f / 3600.0f);  // one frame of fall after the spawn
    EXPECT_EQ(t.g->tmp.name(), t.g->items[static_cast<size_t>(t.g->rand)].name());
    EXPECT_FLOAT_EQ(t.g->tmp.get<Body2D>()->gravityScale, 0.2f);
    EXPECT_FALSE(t.g->items[static_cast<size_t>(t.g->rand)].ownActive());
}

TEST(BurgerMiniGame, CatcherSlidesOnItsLineWithinTheRangeAndStaysWhereReleased) {
    Game t;
    t.grab();  // during the opening: the catcher can already be moved
    EXPECT_EQ(t.g->selectedItem, t.g->scroller);
    EXPECT_EQ(t.g->scroller.get<SpriteView>()->sortingLayer, "Drag_Layer");
    EXPECT_EQ(t.g->topItem.get<SpriteView>()->sortingLayer, "Drag_Layer");
    EXPECT_EQ(t.h.played("click"), 1);
    struct Case {
        Vec3 pointer;
        float x;
    } cases[] = {
        {{-6.0f, 1.0f, 0}, -3.38f}, {{-3.38f, -3.0f, 0}, -3.38f}, {{1.25f, 2.5f, 0}, 1.25f},
        {{3.64f, 0, 0}, 3.64f},     {{4.7f, -3.1f, 0}, 3.64f},
    };
    for (auto& c : cases) {
        t.h.moveTo(c.pointer);
        t.h.step();
        Vec3 p = t.g->scroller.position();
        EXPECT_NEAR(p.x, c.x, 1e-4f) << "pointer x " << c.pointer.x;
        EXPECT_FLOAT_EQ(p.y, kLine);
        EXPECT_NEAR(t.g->location.x, c.x, 1e-4f);
    }
    t.h.moveTo({-1.0f, 0.5f, 0});
    t.h.step();
    t.h.release();
    t.h.step();
    EXPECT_FALSE(t.g->selectedItem);
    EXPECT_FALSE(t.g->stop);
    EXPECT_NEAR(t.g->scroller.position().x, -1.0f, 1e-4f);
    EXPECT_EQ(t.g->topItem.get<SpriteView>()->sortingLayer, "Default_Layer");

    // Picked up again from there; a press beside it lifts nothing.
    t.h.press({2.5f, kLine, 0});
    t.h.step();
    EXPECT_FALSE(t.g->selectedItem);
    t.h.release();
    t.h.step();
    t.grab();
    EXPECT_NEAR(t.g->previousPosition.x, -1.0f, 1e-4f);
    t.h.moveTo({0.5f, 0, 0});
    t.h.step();
    EXPECT_NEAR(t.g->scroller.position().x, 0.5f, 1e-4f);
}

TEST(BurgerMiniGame, MissesAreThrownAwayAndTheSamePoolIsDrawnAgain) {
    Game t;
    t.waitForDrop();
    // Nobody holds the catcher: even a copy that falls onto the stack is not caught.
    std::vector<std::string> names;
    for (int miss = 0; miss < 3; ++miss) {
        SceneObject falling = t.g->tmp;
        names.push_back(falling.name());
        float lowest = 10;
        ASSERT_TRUE(t.h.runUntil(
            [&] {
                if (falling) lowest = falling.position().y;
                return t.g->drop;
            },
            600));
        // Thrown away as its box reaches the floor zone, below the catcher's line.
        EXPECT_LT(lowest, kLine);
        EXPECT_FALSE(falling);
        t.h.step();
        ASSERT_TRUE(t.g->tmp);  // the next copy comes in the frame after the miss
        EXPECT_GT(t.g->tmp.position().y, 3.59f);
    }
    EXPECT_EQ(t.g->items.size(), 7u);
    EXPECT_EQ(t.g->amount, 0.0f);
    EXPECT_EQ(t.h.played("catch"), 0);
    for (auto& n : names) EXPECT_NE(n, "patty");  // the last template waits its turn
}

TEST(BurgerMiniGame, CaughtItemSticksOnTopOfTheStackAndTheNextFallsAtOnce) {
    Game t;
    t.grab();
    t.waitForDrop();
    SceneObject first = t.g->tmp, base = t.g->topItem;
    int baseOrder = base.get<SpriteView>()->sortingOrder;
    t.catchOne();
    EXPECT_EQ(t.g->topItem, first);
    EXPECT_EQ(first.parent(), t.g->scroller);
    EXPECT_FALSE(first.get<Body2D>());
    EXPECT_NEAR(first.position().x, base.position().x, 1e-4f);
    // It lies on the bun, its bottom 60 % up the bun's drawn height: both stay in sight.
    Aabb bun = base.get<SpriteView>()->worldBox(), on = first.get<SpriteView>()->worldBox();
    EXPECT_NEAR(on.min.y, bun.min.y + 0.6f * (bun.max.y - bun.min.y), 1e-4f);
    EXPECT_EQ(first.get<SpriteView>()->sortingOrder, baseOrder + 1);
    EXPECT_EQ(t.g->amount, 0.125f);
    EXPECT_EQ(t.h.find("Canvas/FillBar").get<UiImage>()->fillAmount, 0.125f);
    EXPECT_EQ(t.g->items.size(), 6u);
    EXPECT_EQ(t.h.played("catch"), 1);
    EXPECT_NEAR(t.g->completePS->object().position().y, first.position().y, 1e-4f);
    // Spawned in the same frame as the catch.
    ASSERT_TRUE(t.g->tmp);
    EXPECT_NE(t.g->tmp, first);
    EXPECT_GT(t.g->tmp.position().y, 3.59f);

    // The stack moves with the catcher.
    t.h.moveTo({-2.0f, 0, 0});
    t.h.step();
    EXPECT_NEAR(first.position().x, -2.0f, 1e-4f);
}

TEST(BurgerMiniGame, LastTemplateComesSeventhAndTheTopBunEighthAtTheSameX) {
    for (unsigned seed : {1u, 7u, 42u}) {
        Game t(seed);
        t.grab();
        t.waitForDrop();
        std::vector<std::string> order;
        for (int i = 0; i < 6; ++i) order.push_back(t.catchOne());
        ASSERT_EQ(t.g->items.size(), 1u);
        EXPECT_EQ(t.g->tmp.name(), "patty") << "seed " << seed;
        for (auto& n : order) EXPECT_NE(n, "patty");
        std::sort(order.begin(), order.end());
        EXPECT_EQ(std::unique(order.begin(), order.end()), order.end()) << "a caught template came again";

        float pattyX = t.g->x;
        t.catchOne();
        EXPECT_TRUE(t.g->items.empty());
        ASSERT_TRUE(t.g->tmp);
        EXPECT_EQ(t.g->tmp.name(), "bunTop");
        EXPECT_FLOAT_EQ(t.g->tmp.position().x, pattyX);

        // Let it fall past: it comes again straight above the same spot, every time.
        t.h.release();
        t.h.step();
        for (int miss = 0; miss < 2; ++miss) {
            SceneObject top = t.g->tmp;
            ASSERT_TRUE(t.h.runUntil([&] { return t.g->drop; }, 600));
            t.h.step();
            ASSERT_TRUE(t.g->tmp);
            EXPECT_NE(t.g->tmp, top);
            EXPECT_EQ(t.g->tmp.name(), "bunTop");
            EXPECT_FLOAT_EQ(t.g->tmp.position().x, pattyX);
            EXPECT_FLOAT_EQ(t.g->x, pattyX);
        }
        EXPECT_EQ(t.g->amount, 0.875f);
    }
}

TEST(BurgerMiniGame, EighthCatchFillsExactlyOneCelebratesOnceAndFreezesTheCatcher) {
    Game t;
    t.grab();  // held through the opening, which clears `stop` under the held catcher
    t.waitForDrop();
    for (int i = 0; i < 7; ++i) t.catchOne();
    EXPECT_EQ(t.h.played("end"), 0);
    Vec3 pickedAt = t.g->previousPosition;
    t.catchOne();  // the top bun
    long done = t.h.frame();
    EXPECT_EQ(t.g->amount, 1.0f);
    EXPECT_EQ(t.h.find("Canvas/FillBar").get<UiImage>()->fillAmount, 1.0f);
    EXPECT_EQ(t.h.played("end"), 1);
    EXPECT_EQ(t.g->topItem.name(), "bunTop");
    EXPECT_FALSE(t.g->lastItem);
    EXPECT_FALSE(t.g->selectedItem);
    EXPECT_EQ(t.g->tmp, t.g->scroller);
    EXPECT_TRUE(t.g->stop);
    EXPECT_EQ(t.g->scroller.position(), pickedAt);  // it jumps back where it was picked up
    EXPECT_EQ(t.g->scroller.get<SpriteView>()->sortingLayer, "Drag_Layer");

    // Nothing falls any more, and the catcher does not move.
    t.h.moveTo({3.0f, 0, 0});
    t.h.step();
    t.h.release();
    t.h.step();
    t.h.press(t.grip());
    t.h.step();
    t.h.moveTo({-3.0f, 0, 0});
    t.h.step();
    t.h.release();
    t.h.step();
    EXPECT_EQ(t.g->scroller.position(), pickedAt);
    EXPECT_FALSE(t.g->drop);
    EXPECT_EQ(t.g->topItem.name(), "bunTop");

    // The next button a second after the last catch, leading to the decoration scene.
    ASSERT_TRUE(t.h.runUntil([&] { return t.g->button.ownActive(); }, 120));
    EXPECT_NEAR(static_cast<double>(t.h.frame() - done), 60, 1);
    EXPECT_EQ(t.h.played("end"), 1);
    ASSERT_TRUE(t.h.click("NextButton"));
    ASSERT_TRUE(t.h.runUntilScene("15. DecorationScene", 600));
}

// A hand drags the plate whenever it is let go: from the opening on, toward what falls, gone
// while the plate is held and once the burger is closed.
TEST(BurgerMiniGame, AHandDragsThePlateWhileItIsLetGo) {
    Game t;
    t.h.step();
    SceneObject hand = t.g->plateHint;
    ASSERT_TRUE(hand);
    EXPECT_TRUE(hand.effectiveActive());
    EXPECT_EQ(hand.get<AnimationPlayer>()->clip(), "drag");
    EXPECT_TRUE(t.g->scroller.get<SpriteView>()->worldBox().contains(hand.position()));
    t.grab();
    EXPECT_FALSE(hand.effectiveActive());
    t.waitForDrop();
    t.h.release();
    t.h.step();
    ASSERT_TRUE(hand.effectiveActive());
    float toX = hand.position().x + hand.get<AnimationPlayer>()->path.x;
    float fallX =
        std::clamp(t.g->tmp.position().x, BurgerMiniGame::kMinScrollerX, BurgerMiniGame::kMaxScrollerX);
    if (std::fabs(fallX - hand.position().x) >= 0.8f) {
        EXPECT_NEAR(toX, fallX, 1e-4f);
    }

    t.grab();
    while (t.g->amount < 1.0f) {
        t.waitForDrop();
        t.catchOne();
    }
    t.h.release();
    t.h.step();
    EXPECT_FALSE(hand.effectiveActive());
}

// The plate is taken anywhere on what is drawn of it, bun included; and whatever falls onto any
// part of the drawn stack is caught: each point of a 3 x 3 grid over the box, shrunk by a tenth.
TEST(BurgerMiniGame, TheDrawnPlateAndStackTakeTheTouchAndTheCatch) {
    auto grid = [](Aabb box, int k) { return spreadOver(box)[static_cast<size_t>(k)]; };
    auto drawn = [](const std::vector<SceneObject>& parts) {
        Aabb box = parts.front().get<SpriteView>()->worldBox();
        for (auto& o : parts) {
            Aabb b = o.get<SpriteView>()->worldBox();
            box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y), 0};
            box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y), 0};
        }
        return box;
    };
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE("grid point " + std::to_string(k));
        Game t;
        t.h.step();
        std::vector<SceneObject> stack{t.g->scroller, t.g->topItem};
        Vec3 at = grid(drawn(stack), k);
        t.h.press(at);
        t.h.step();
        ASSERT_EQ(t.g->selectedItem, t.g->scroller);
        for (int i = 0; i < 2; ++i) {
            t.waitForDrop();
            stack.push_back(t.g->tmp);
            t.catchOne();
        }
        stack.erase(stack.begin());  // the plate itself catches nothing
        t.waitForDrop();
        SceneObject falling = t.g->tmp;
        Aabb box = falling.get<SpriteView>()->worldBox();
        Vec3 onto = grid(drawn(stack), k);
        falling.setPosition(falling.position() + (onto - box.center()));
        float before = t.g->amount;
        t.h.moveTo({t.g->scroller.position().x, 0, 0});
        t.h.step();
        EXPECT_GT(t.g->amount, before)
            << falling.name() << " fell through the stack at " << onto.x << ", " << onto.y;
    }
}
