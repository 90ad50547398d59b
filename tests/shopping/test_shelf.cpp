// The supermarket shelf on its real scene: what each dish may take, how the cart fills, the
// record it leaves for the second aisle, and the way out.
#include <gtest/gtest.h>

#include <set>

#include "ShoppingFixture.h"
#include "shell/LoadingScene.h"
#include "shell/ScreenFader.h"
#include "shopping/Shopping1.h"
#include "tests/SpreadPoints.h"

using namespace shoptest;

namespace {
struct DishRow {
    int dish;
    std::set<int> needed;
    int maxCount;
};
const DishRow kDishes[] = {
    {0, {5, 8}, 2},
    {1, {3}, 1},
    {2, {1, 4, 6, 9, 11}, 5},
    {3, {6, 7, 9, 10, 12, 13, 14}, 7},
};

Shopping1* openShelf(Harness& h) {
    EXPECT_TRUE(h.load(2));
    h.stepSeconds(5.0f);
    h.step();
    return h.controller<Shopping1>();
}

Vec3 cartDropPoint(Shopping1* s) { return s->Cart.position() + Vec3{-0.2f, 0.2f, 0}; }
}  // namespace

TEST(Shelf, EachDishShowsItsHintsItsListAndNeedsItsCount) {
    for (const DishRow& d : kDishes) {
        Harness h(dish(d.dish));
        ASSERT_TRUE(h.load(2));
        auto* s = h.controller<Shopping1>();
        // During the opening a press on a needed item picks nothing up but is remembered.
        Vec3 first = s->arrayOfItems[static_cast<size_t>(*d.needed.begin())].position();
        h.press(first);
        h.step();
        EXPECT_FALSE(s->selectedItem) << d.dish;
        EXPECT_EQ(s->location, first);
        h.release();
        h.stepSeconds(5.0f);
        EXPECT_FALSE(on(s->dialogueBox));
        EXPECT_FALSE(s->stop);
        EXPECT_EQ(s->maxCount, d.maxCount);
        // One hand at a time, over the first thing on the list, showing the drag to the cart.
        int next = *d.needed.begin();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(on(s->Indicator[static_cast<size_t>(i)]), i == next) << d.dish << " hint " << i;
        SceneObject hand = s->Indicator[static_cast<size_t>(next)];
        EXPECT_EQ(hand.get<AnimationPlayer>()->idle, "drag");
        EXPECT_EQ(hand.position(), s->arrayOfItems[static_cast<size_t>(next)].position());
        EXPECT_TRUE(s->Cart.get<HitShape>()->worldBox().contains(hand.position() +
                                                                 hand.get<AnimationPlayer>()->path));
        const std::vector<SceneObject>* lists[4] = {&s->selection1, &s->selection2, &s->selection3,
                                                    &s->selection4};
        for (int l = 0; l < 4; ++l)
            for (const SceneObject& e : *lists[l]) EXPECT_EQ(on(e), l == d.dish) << d.dish << " list " << l;
        // The names the list compares sit at the needed indices.
        if (d.dish == 2) {
            const char* names[] = {"nori", "Rice", "sugar", "salt", "vinegar"};
            int k = 0;
            for (int i : d.needed) EXPECT_EQ(s->arrayOfItems[static_cast<size_t>(i)].name(), names[k++]);
        }
        // An item the dish does not need cannot be taken.
        int unneeded = d.needed.count(0) ? 2 : 0;
        h.press(s->arrayOfItems[static_cast<size_t>(unneeded)].position());
        h.step();
        EXPECT_FALSE(s->selectedItem);
        h.release();
        h.step();
    }
}

// The opening bubble shows the first things on the dish's own list, and hides no shelf item.
TEST(Shelf, TheOpeningBubbleShowsTheDishsListAndCoversNoItem) {
    for (const DishRow& d : kDishes) {
        SCOPED_TRACE(d.dish);
        Harness h(dish(d.dish));
        ASSERT_TRUE(h.load(2));
        h.step();
        auto* s = h.controller<Shopping1>();
        ASSERT_TRUE(on(s->dialogueBox));
        ASSERT_EQ(s->bubblePics.size(), 2u);
        const std::vector<SceneObject>& list = s->entries(static_cast<Dish>(d.dish));
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(on(s->bubblePics[i]), i < list.size());
            if (i < list.size()) {
                EXPECT_EQ(s->bubblePics[i].get<SpriteView>()->sprite.path,
                          list[i].get<SpriteView>()->sprite.path);
            }
        }
        Aabb bubble = s->dialogueBox.get<SpriteView>()->worldBox();
        for (const SceneObject& item : s->arrayOfItems)
            EXPECT_FALSE(bubble.intersects(item.get<SpriteView>()->worldBox())) << item.name();
    }
}

TEST(Shelf, CroissantFillsTheCartLowerAndHigherEachTimeAndRecordsIt) {
    Harness h(dish(3));
    Shopping1* s = openShelf(h);
    const float minX = s->minX, maxX = s->maxX, minY = s->minY, maxY = s->maxY;
    const int order[] = {14, 6, 12, 7, 10, 9, 13};  // any order the child likes
    for (int k = 1; k <= 7; ++k) {
        int i = order[k - 1];
        SceneObject item = s->arrayOfItems[static_cast<size_t>(i)];
        EXPECT_FALSE(on(s->button)) << k;
        h.drag(item.position(), cartDropPoint(s), 20);
        Vec3 at = item.position();
        EXPECT_EQ(orderOf(item), 3 + k);
        EXPECT_EQ(layerOf(item), "Default_Layer");
        EXPECT_GE(at.x, minX);
        EXPECT_LE(at.x, maxX);
        EXPECT_GE(at.y, minY);
        // One row lower each time, but never below the cart's floor.
        EXPECT_LE(at.y, std::max(minY, maxY - 0.2f * static_cast<float>(k - 1)) + 1e-5f) << k;
        EXPECT_FLOAT_EQ(item.localScale().x, Aisle::cartScale(item, 1.5f));
        EXPECT_FALSE(s->Indicator[static_cast<size_t>(i)]);  // removed for the visit
        EXPECT_FALSE(on(s->Indicator[15]));
        EXPECT_EQ(s->itemCount, k);
        ASSERT_EQ(Shopping1::number.size(), static_cast<size_t>(k));
        EXPECT_EQ(Shopping1::number.back(), i);
        EXPECT_EQ(Shopping1::value.back(), at);
        EXPECT_EQ(Shopping1::sortOrder.back(), 2 + k);
    }
    EXPECT_EQ(Shopping1::highestOrder, 10);
    EXPECT_TRUE(on(s->button));
    for (const SceneObject& e : s->selection4) EXPECT_FALSE(on(e));
    // Done: the shelf offers nothing more.
    for (const SceneObject& item : s->arrayOfItems) {
        h.press(item.position());
        h.step();
        EXPECT_FALSE(s->selectedItem) << item.name();
        h.release();
        h.step();
    }
}

TEST(Shelf, ReleaseAwayFromTheCartPutsTheItemBackAndTheHintsReturn) {
    Harness h(dish(0));
    Shopping1* s = openShelf(h);
    SceneObject ketchup = s->arrayOfItems[5];
    ASSERT_EQ(ketchup.name(), "ketchup");
    Vec3 home = ketchup.position();
    h.press(home);
    h.step();
    ASSERT_EQ(s->selectedItem, ketchup);
    EXPECT_EQ(layerOf(ketchup), "Drag_Layer");
    EXPECT_FALSE(on(s->Indicator[5]));
    EXPECT_TRUE(on(s->Indicator[15]));
    h.moveTo({0.5f, 2.5f, 0});
    h.step();
    EXPECT_EQ(ketchup.position(), Vec3(0.5f, 2.5f, 0));
    // The cart's hand rides on the finger and shows the rest of the carry, on to the cart.
    SceneObject cartHand = s->Indicator[15];
    auto carry = cartHand.get<AnimationPlayer>();
    EXPECT_EQ(cartHand.position(), Vec3(0.5f, 2.5f, 0));
    EXPECT_EQ(carry->idle, "drag");
    EXPECT_EQ(cartHand.position() + carry->path, Station::shapeCentre(s->Cart));
    h.release();
    h.step();
    EXPECT_EQ(ketchup.position(), home);
    EXPECT_EQ(layerOf(ketchup), "Default_Layer");
    EXPECT_TRUE(on(s->Indicator[5]));
    EXPECT_FALSE(on(s->Indicator[8]));  // one hand at a time; the buns are next
    EXPECT_FALSE(on(s->Indicator[15]));
    EXPECT_FALSE(s->stop);
    EXPECT_EQ(s->itemCount, 0);
    // A release over the cart without a drag frame there lands nothing either.
    h.press(home);
    h.step();
    h.moveTo(home);
    h.step();
    h.release();
    h.step();
    EXPECT_EQ(ketchup.position(), home);
}

TEST(Shelf, OfTwoOverlappingItemsTheLaterIsHeldAndTheOtherStaysBuyable) {
    Harness h(dish(0));
    Shopping1* s = openShelf(h);
    SceneObject ketchup = s->arrayOfItems[5], buns = s->arrayOfItems[8];
    Vec3 ketchupHome = ketchup.position();
    buns.setPosition(ketchupHome + Vec3{0.1f, 0, 0});
    h.press(ketchupHome);
    h.step();
    EXPECT_EQ(s->selectedItem, buns);
    EXPECT_EQ(s->index, 8);
    EXPECT_FALSE(on(s->Indicator[5]));
    EXPECT_FALSE(on(s->Indicator[8]));
    EXPECT_EQ(layerOf(ketchup), "Default_Layer");  // only the held one is lifted
    for (int i = 1; i <= 20; ++i) {
        h.moveTo(Vec3::lerp(ketchupHome, cartDropPoint(s), static_cast<float>(i) / 20.0f));
        h.step();
    }
    // Landed, the cart's hand stays on the finger until it lifts.
    EXPECT_TRUE(on(s->Indicator[15]));
    EXPECT_NEAR(s->Indicator[15].position().x, cartDropPoint(s).x, 1e-4);
    EXPECT_NEAR(s->Indicator[15].position().y, cartDropPoint(s).y, 1e-4);
    h.release();
    h.step();
    EXPECT_FALSE(on(s->Indicator[15]));
    EXPECT_EQ(s->itemCount, 1);
    // The ketchup's hint comes back, so the list can still be finished.
    EXPECT_TRUE(on(s->Indicator[5]));
    h.drag(ketchupHome, cartDropPoint(s), 20);
    EXPECT_EQ(s->itemCount, 2);
    EXPECT_TRUE(on(s->button));
    for (const SceneObject& e : s->selection1) EXPECT_FALSE(on(e));
}

TEST(Shelf, NextButtonLeavesAfterOneSecondWithoutAFade) {
    struct Case {
        int dish;
        int scene;
    };
    for (Case c : {Case{1, 3}, Case{3, 4}}) {
        Harness h(dish(c.dish));
        Shopping1* s = openShelf(h);
        if (c.dish == 1) {
            h.drag(s->arrayOfItems[3].position(), cartDropPoint(s), 20);
        } else {
            for (int i : {6, 7, 9, 10, 12, 13, 14})
                h.drag(s->arrayOfItems[static_cast<size_t>(i)].position(), cartDropPoint(s), 20);
        }
        ASSERT_TRUE(on(s->button)) << c.dish;
        int direction = ScreenFader::instance->FadingDirection;
        ASSERT_TRUE(h.click("NextButton"));
        long frames = framesUntilLoading(h);
        EXPECT_EQ(frames, 60) << c.dish;
        EXPECT_EQ(LoadingScene::SceneNumber, c.scene);
        EXPECT_FALSE(LoadingScene::showVideoAd);
        EXPECT_EQ(ScreenFader::instance->FadingDirection, direction);
    }
}

// An item let go anywhere on the drawn cart, basket, wheels or handle, lands in it; each point is
// reached in one move.
TEST(Shelf, AnItemAnywhereOnTheDrawnCartLandsInIt) {
    Aabb cart;
    {
        Harness h(dish(1));
        cart = openShelf(h)->Cart.get<SpriteView>()->worldBox();
    }
    for (Vec3 at : spreadOver(cart)) {
        Harness h(dish(1));
        Shopping1* s = openShelf(h);
        h.drag(s->arrayOfItems[3].position(), at, 1);
        EXPECT_EQ(s->itemCount, 1) << at.x << ", " << at.y;
    }
}
