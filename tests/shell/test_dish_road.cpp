// The dishes' roads, written once in the game and read by its routers, the player and the other
// tests: here they are pinned scene by scene, and the next buttons the scene files carry must
// lead where the roads go.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "shell/DishRoad.h"
#include "shell/GoToNextSceneWithLoadingScript.h"
#include "shell/SceneCatalogue.h"
#include "tests/Harness.h"

using namespace SceneCatalogue;

TEST(DishRoad, EachDishWalksItsOwnRoadFromTheTitleToTheTable) {
    const std::map<Dish, std::vector<int>> roads = {
        {Dish::Burger, {0, 1, 2, 3, 4, 5, 6, 7, 8, 16}},
        {Dish::Noodles, {0, 1, 2, 3, 4, 5, 9, 10, 16}},
        {Dish::Sushi, {0, 1, 2, 3, 4, 5, 11, 12, 16}},
        {Dish::Croissant, {0, 1, 2, 4, 13, 14, 15, 16}},
    };
    std::set<int> covered;
    for (Dish d : DishRoad::kDishes) {
        SCOPED_TRACE(DishRoad::name(d));
        const std::vector<int>& road = DishRoad::road(d);
        EXPECT_EQ(road, roads.at(d));
        for (size_t i = 0; i + 1 < road.size(); ++i) EXPECT_EQ(DishRoad::next(d, road[i]), road[i + 1]);
        EXPECT_EQ(DishRoad::next(d, kDecoration), -1);
        covered.insert(road.begin(), road.end());
    }
    // Off its road a dish goes nowhere; every scene lies on some dish's road.
    EXPECT_EQ(DishRoad::next(Dish::Croissant, kCutting), -1);
    EXPECT_EQ(DishRoad::next(Dish::Burger, kDoughMaking), -1);
    for (int n = 0; n < kCount; ++n) EXPECT_TRUE(covered.count(n)) << name(n);
}

// The stored numbers and the command line's names stay what saved data and scripts rely on.
TEST(DishRoad, NumbersAndNamesAreTheStoredOnes) {
    const char* names[] = {"burger", "noodles", "sushi", "croissant"};
    for (int n = 0; n < DishRoad::kCount; ++n) {
        ASSERT_TRUE(DishRoad::fromNumber(n));
        Dish d = *DishRoad::fromNumber(n);
        EXPECT_EQ(DishRoad::number(d), n);
        EXPECT_STREQ(DishRoad::name(d), names[n]);
        EXPECT_EQ(DishRoad::fromName(names[n]), d);
    }
    EXPECT_FALSE(DishRoad::fromNumber(-1));
    EXPECT_FALSE(DishRoad::fromNumber(4));
    EXPECT_FALSE(DishRoad::fromName("pizza"));
    EXPECT_FALSE(DishRoad::fromName("Burger"));
}

// A scene that every dish passing it leaves the same way carries that way on its next buttons;
// where the roads part (the shelf, the till, the board), the station routes and no button of the
// scene file names a scene. A button back to the title is the way home, not the road.
TEST(DishRoad, AuthoredNextButtonsLeadWhereTheRoadsGo) {
    std::map<int, std::set<int>> nexts;  // scene -> the scenes the dishes passing it go on to
    std::map<int, Dish> passing;         // scene -> a dish that passes it
    for (Dish d : DishRoad::kDishes)
        for (int scene : DishRoad::road(d))
            if (int next = DishRoad::next(d, scene); next >= 0) {
                nexts[scene].insert(next);
                passing.emplace(scene, d);
            }
    for (auto& [scene, ways] : nexts) {
        SCOPED_TRACE(name(scene));
        Harness h({.dish = DishRoad::number(passing.at(scene))});
        ASSERT_TRUE(h.load(scene));
        std::multiset<int> authored;
        h.engine().forEachNode([&](Node* n) {
            for (auto& p : n->parts)
                if (auto* b = dynamic_cast<GoToNextSceneWithLoadingScript*>(p.get());
                    b && b->sceneNumber != kTitle)
                    authored.insert(b->sceneNumber);
        });
        if (ways.size() == 1) {
            EXPECT_FALSE(authored.empty());
            for (int n : authored) EXPECT_EQ(n, *ways.begin());
        } else {
            EXPECT_TRUE(authored.empty()) << "a shared scene names scene " << *authored.begin();
        }
    }
}
