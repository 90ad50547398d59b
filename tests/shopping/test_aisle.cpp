// The second aisle on its real scene: the cart rebuilt from the shelf's record, the dish's
// vegetables on top of it, and the celebration.
#include <gtest/gtest.h>

#include <map>

#include "ShoppingFixture.h"
#include "shell/GameManager.h"
#include "shell/SceneCatalogue.h"
#include "shopping/Shopping1.h"
#include "shopping/Shopping2.h"
#include "tests/SpreadPoints.h"

using namespace shoptest;

namespace {
// The shelf after its opening, ready to take the dish's groceries.
Shopping1* openShelf(Harness& h) {
    if (!h.load(2)) return nullptr;
    h.stepSeconds(5.0f);
    h.step();
    return h.controller<Shopping1>();
}
}  // namespace

TEST(Aisle, TheShelfsCartComesBackWhereItWasAboveEachOther) {
    Harness h(dish(2));
    Shopping1* shelf = openShelf(h);
    ASSERT_TRUE(shelf);
    Vec3 drop = shelf->Cart.position() + Vec3{-0.2f, 0.2f, 0};
    const int order[] = {9, 1, 11, 4, 6};
    for (int i : order) h.drag(shelf->arrayOfItems[static_cast<size_t>(i)].position(), drop, 20);
    ASSERT_EQ(shelf->itemCount, 5);
    std::vector<Vec3> where = Shopping1::value;
    Vec3 cartThere = shelf->Cart.position();
    ASSERT_TRUE(h.click("NextButton"));
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(3), 600));
    h.step();

    auto* aisle = h.controller<Shopping2>();
    EXPECT_EQ(aisle->Cart.position(), cartThere);  // the same cart place in both aisles
    EXPECT_TRUE(Shopping1::number.empty());
    EXPECT_TRUE(aisle->number.empty());
    EXPECT_EQ(Shopping1::value.size(), 5u);  // the positions stay until the shelf starts again
    for (size_t k = 0; k < 5; ++k) {
        SceneObject item = aisle->Items[static_cast<size_t>(order[k])];
        EXPECT_EQ(item.position(), Vec3(where[k].x, where[k].y, 0)) << item.name();
        EXPECT_FLOAT_EQ(item.localScale().x, Aisle::cartScale(item, 2.0f));
        EXPECT_EQ(orderOf(item), 16 + static_cast<int>(k));
    }
    // Items that were not bought stay out of sight.
    EXPECT_LT(aisle->Items[0].position().y, -20.0f);
    EXPECT_TRUE(GameManager::showAds);
    EXPECT_EQ(aisle->highestOrder, 0);
}

// The biggest shopping that passes both aisles (sushi: five groceries, then an avocado and a
// cucumber): every item is drawn at the cart's size, the same in both aisles, with its bottom
// behind the front wires and nothing outside the basket.
TEST(Aisle, CartItemsKeepTheirSizeInsideTheCart) {
    Harness h(dish(2));
    Shopping1* shelf = openShelf(h);
    ASSERT_TRUE(shelf);
    Vec3 drop = shelf->Cart.position() + Vec3{-0.2f, 0.2f, 0};
    const int order[] = {1, 4, 6, 9, 11};
    std::map<std::string, Vec3> drawn;
    for (int i : order) {
        SceneObject item = shelf->arrayOfItems[static_cast<size_t>(i)];
        Vec3 onShelf = item.get<SpriteView>()->worldBox().size();
        h.drag(item.position(), drop, 20);
        drawn[item.name()] = item.get<SpriteView>()->worldBox().size();
        EXPECT_LE(std::max(drawn[item.name()].x, drawn[item.name()].y), Aisle::kCartLongest + 1e-4f);
        EXPECT_LE(drawn[item.name()].y, onShelf.y * 1.5f + 1e-4f);
    }
    ASSERT_TRUE(h.click("NextButton"));
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(3), 600));
    h.stepSeconds(1.0f);
    h.step();
    auto* aisle = h.controller<Shopping2>();
    for (size_t t : {size_t{0}, size_t{2}}) {
        Vec3 crate = aisle->arrayOfItems[t].position() + Vec3{0.6f, -0.3f, 0};
        h.drag(crate, aisle->Cart.position() + Vec3{-0.2f, 0.5f, 0}, 20);
        SceneObject veg = aisle->arrayOfItems2[t];
        drawn[veg.name()] = veg.get<SpriteView>()->worldBox().size();
    }
    ASSERT_EQ(aisle->itemCount, 2);

    // The basket: between the front wires' ends, from its floor up to its rim.
    Aabb front = h.find("Cart/CartFront").get<SpriteView>()->worldBox();
    float left = front.min.x + 0.25f, right = front.max.x - 0.1f;
    float floor = front.min.y + 0.95f, frontTop = front.min.y + 1.56f, rim = front.min.y + 2.65f;
    for (auto& [name, size] : drawn) {
        SceneObject item = h.find(name);
        Aabb box = item.get<SpriteView>()->worldBox();
        SCOPED_TRACE(name);
        EXPECT_NEAR(box.size().x, size.x, 2e-3f);  // the shelf's items keep their size here
        EXPECT_NEAR(box.size().y, size.y, 2e-3f);
        EXPECT_LE(std::max(size.x, size.y), Aisle::kCartLongest + 1e-4f);
        EXPECT_GE(box.min.x, left);
        EXPECT_LE(box.max.x, right);
        EXPECT_GE(box.min.y, floor);
        EXPECT_LE(box.min.y, frontTop);  // its foot is behind the front wires
        EXPECT_LE(box.max.y, rim);
        EXPECT_TRUE(item.get<SpriteView>()->sortingLayer != "Item2_Layer" ||
                    item.get<SpriteView>()->sortingOrder <
                        h.find("Cart/CartFront").get<SpriteView>()->sortingOrder);
    }
    EXPECT_EQ(h.find("Cart/CartFront").get<SpriteView>()->sortingLayer, "Item2_Layer");
}

TEST(Aisle, AnEmptyRecordRebuildsNothing) {
    Harness h(dish(0));
    ASSERT_TRUE(h.load(3));
    h.step();
    auto* s = h.controller<Shopping2>();
    for (const SceneObject& item : s->Items) {
        EXPECT_LT(item.position().y, -20.0f) << item.name();
        EXPECT_EQ(item.localScale(), Vec3(1, 1, 1));
    }
}

TEST(Aisle, EachDishBuysItsVegetablesOntoTheSecondLayerThenCelebrates) {
    struct Case {
        int dish;
        std::vector<int> targets;
    };
    const Case cases[] = {{0, {2}}, {1, {1, 3}}, {2, {0, 2}}};
    for (const Case& c : cases) {
        Harness h(dish(c.dish));
        ASSERT_TRUE(h.load(3));
        auto* s = h.controller<Shopping2>();
        h.stepSeconds(1.0f);
        h.step();
        EXPECT_EQ(s->maxCount, static_cast<int>(c.targets.size()));
        for (size_t i = 0; i < 4; ++i) {
            bool wanted =
                std::find(c.targets.begin(), c.targets.end(), static_cast<int>(i)) != c.targets.end();
            EXPECT_EQ(on(s->Indicator[i]), wanted) << c.dish << " crate " << i;
        }
        const float maxY = s->maxY;
        for (size_t k = 0; k < c.targets.size(); ++k) {
            size_t t = static_cast<size_t>(c.targets[k]);
            SceneObject veg = s->arrayOfItems2[t];
            EXPECT_FALSE(on(s->button));
            long before = h.frame();
            // Touch the crate, not the vegetable: the crate hands it out.
            Vec3 crate = s->arrayOfItems[t].position() + Vec3{0.6f, -0.3f, 0};
            h.press(crate);
            h.step();
            ASSERT_EQ(s->selectedItem, veg);
            EXPECT_TRUE(on(s->Indicator[4]));
            for (int f = 1; f <= 20; ++f) {
                h.moveTo(Vec3::lerp(crate, s->Cart.position() + Vec3{-0.2f, 0.5f, 0},
                                    static_cast<float>(f) / 20.0f));
                h.step();
                if (!s->selectedItem) break;
            }
            h.release();
            h.step();
            EXPECT_EQ(layerOf(veg), "Item2_Layer");
            EXPECT_EQ(orderOf(veg), 1 + static_cast<int>(k));
            EXPECT_FLOAT_EQ(veg.localScale().x, Aisle::cartScale(veg, 2.0f));
            EXPECT_LE(veg.position().y, std::max(s->minY, maxY - 0.2f * static_cast<float>(k)) + 1e-5f);
            bool last = k + 1 == c.targets.size();
            EXPECT_EQ(on(s->button), last);
            EXPECT_EQ(h.played("success", before), last ? 1 : 0) << c.dish;
        }
        for (const SceneObject& e : s->entries(static_cast<Dish>(c.dish))) EXPECT_FALSE(on(e));
    }
}

TEST(Aisle, ReleaseAwayFromTheCartPutsTheVegetableBack) {
    Harness h(dish(1));
    ASSERT_TRUE(h.load(3));
    auto* s = h.controller<Shopping2>();
    h.stepSeconds(1.0f);
    h.step();
    SceneObject onion = s->arrayOfItems2[3];
    Vec3 home = onion.position();
    h.drag(s->arrayOfItems[3].position(), {0.2f, 2.8f, 0}, 10);
    EXPECT_EQ(onion.position(), home);
    EXPECT_EQ(layerOf(onion), "Default_Layer");
    EXPECT_TRUE(on(s->Indicator[1]));
    EXPECT_TRUE(on(s->Indicator[3]));
    EXPECT_FALSE(on(s->Indicator[4]));
    EXPECT_FALSE(s->stop);
}

TEST(Aisle, GenericButtonLeadsToTheTill) {
    Harness h(dish(0));
    ASSERT_TRUE(h.load(3));
    auto* s = h.controller<Shopping2>();
    h.stepSeconds(1.0f);
    h.step();
    h.drag(s->arrayOfItems[2].position(), s->Cart.position() + Vec3{-0.2f, 0.5f, 0}, 20);
    ASSERT_TRUE(on(s->button));
    h.step();
    ASSERT_TRUE(h.click("NextButton"));
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(4), 600));
}

// A vegetable let go anywhere on the drawn cart lands in it; each point is reached in one move.
TEST(Aisle, AVegetableAnywhereOnTheDrawnCartLandsInIt) {
    auto open = [](Harness& h) {
        EXPECT_TRUE(h.load(3));
        h.stepSeconds(1.0f);
        h.step();
        return h.controller<Shopping2>();
    };
    Aabb cart;
    {
        Harness h(dish(0));
        cart = open(h)->Cart.get<SpriteView>()->worldBox();
    }
    for (Vec3 at : spreadOver(cart)) {
        Harness h(dish(0));
        Shopping2* s = open(h);
        h.drag(s->arrayOfItems2[2].position(), at, 1);
        EXPECT_EQ(s->itemCount, 1) << at.x << ", " << at.y;
    }
}
