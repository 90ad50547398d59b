// The sushi from the title to the decoration scene, played by the built-in player in the built
// game, as a separate process with a fresh data directory.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "shell/DishRoad.h"
#include "shell/SceneCatalogue.h"
#include "tests/Process.h"

using nlohmann::json;

TEST(SushiEndToEnd, PlaysFromTheTitleThroughTheFishAndTheCounterToTheDecorationScene) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string dumpFile = dir.path + "/dump.json";
    GameRun r = runGame("--headless --autoplay sushi --trace --data-dir '" + dir.path + "' --dump '" +
                        dumpFile + "'");
    ASSERT_EQ(r.code, 0) << r.output;

    // Every scene change goes through the loading screen, and the sushi's line is walked in order.
    const std::vector<int>& road = DishRoad::road(Dish::Sushi);
    EXPECT_EQ(tracedScenes(r.output), throughLoading(road)) << r.output;

    std::ifstream in(dumpFile);
    json dump = json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << "no dump written";
    EXPECT_EQ(dump.value("scene", ""), SceneCatalogue::name(SceneCatalogue::kDecoration));
    EXPECT_EQ(dump["statics"]["SelectFood"].value("choice", -1), 2);

    // The counter was played, not skipped: its water, rice, seasonings and knife were heard.
    std::set<std::string> heard;
    for (auto& s : dump["sounds"]) heard.insert(s.value("clip", ""));
    for (const char* clip : {"sushi_water_pour", "sushi_rice", "boil_loop", "sushi_sprinkle", "sushi_shake",
                             "sushi_drip", "chop"})
        EXPECT_TRUE(heard.count(clip)) << clip << " was never played";
}
