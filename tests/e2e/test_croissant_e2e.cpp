// The croissant played by the built-in player in the built game, as a separate process with a
// fresh data directory: from the title (its dish is unlocked with a video on the way), and from
// the broken oven.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/SceneCatalogue.h"
#include "tests/Process.h"

TEST(CroissantEndToEnd, PlaysFromTheTitleThroughTheOvenToTheDecorationScene) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    GameRun r = runGame("--headless --autoplay croissant --trace --data-dir '" + dir.path + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(tracedScenes(r.output), throughLoading({0, 1, 2, 4, 13, 14, 15, 16})) << r.output;
}

TEST(CroissantEndToEnd, MendsTheOvenAndBakesFromTheOvenScene) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    GameRun r =
        runGame("--headless --scene 14 --dish 3 --autoplay croissant --trace --data-dir '" + dir.path + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(tracedScenes(r.output), throughLoading({14, 15, 16})) << r.output;
}
