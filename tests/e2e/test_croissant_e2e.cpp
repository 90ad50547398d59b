// The croissant played by the built-in player in the built game, as a separate process with a
// fresh data directory: from the title (its dish is unlocked with a video on the way), and from
// the broken oven.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/DishRoad.h"
#include "shell/SceneCatalogue.h"
#include "tests/Process.h"

TEST(CroissantEndToEnd, PlaysFromTheTitleThroughTheOvenToTheDecorationScene) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    GameRun r = runGame("--headless --autoplay croissant --trace --data-dir '" + dir.path + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(tracedScenes(r.output), throughLoading(DishRoad::road(Dish::Croissant))) << r.output;
}

TEST(CroissantEndToEnd, MendsTheOvenAndBakesFromTheOvenScene) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    GameRun r =
        runGame("--headless --scene 14 --dish 3 --autoplay croissant --trace --data-dir '" + dir.path + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    const std::vector<int>& road = DishRoad::road(Dish::Croissant);
    std::vector<int> fromOven(std::find(road.begin(), road.end(), SceneCatalogue::kOvenFix), road.end());
    EXPECT_EQ(tracedScenes(r.output), throughLoading(fromOven)) << r.output;
}
