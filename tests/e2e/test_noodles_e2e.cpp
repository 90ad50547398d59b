// Fried noodles from the title to the decoration scene, played by the built-in player in the
// built game, as a separate process with a fresh data directory.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/DishRoad.h"
#include "shell/SceneCatalogue.h"
#include "tests/Process.h"

using nlohmann::json;

TEST(NoodlesEndToEnd, PlaysThroughTheNoodleMachineAndTheWokToTheDecorationScene) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string dumpFile = dir.path + "/dump.json";
    GameRun r = runGame("--headless --autoplay noodles --trace --data-dir '" + dir.path + "' --dump '" +
                        dumpFile + "'");
    ASSERT_EQ(r.code, 0) << r.output;

    const std::vector<int>& road = DishRoad::road(Dish::Noodles);
    EXPECT_EQ(tracedScenes(r.output), throughLoading(road)) << r.output;

    std::ifstream in(dumpFile);
    json dump = json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << "no dump written";
    EXPECT_EQ(dump.value("scene", ""), SceneCatalogue::name(16));
    // The crank's bookkeeping outlives its scene: the last ball was turned to the end.
    EXPECT_EQ(dump["statics"]["NoodleMiniGame"]["change"], 0.0);
    EXPECT_EQ(dump["statics"]["handleRotation"]["count"], 101);
    // Every squeeze frame restarts the squeeze sound: a full sauce is 101 of them.
    int squeezes = 0;
    for (auto& s : dump["sounds"])
        squeezes += s.value("clip", "") == "squeeze_loop" && s.value("event", "") == "play";
    EXPECT_EQ(squeezes, 101);
}
