// The burger from the title to the decoration scene, played by the built-in player in the built
// game, as a separate process with a fresh data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/DishRoad.h"
#include "shell/SceneCatalogue.h"
#include "tests/Process.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
const json* objectAt(const json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

// Shown on screen: the object and every parent on its path are active.
bool shown(const json& dump, const std::string& path) {
    const json* o = objectAt(dump, path);
    return o && o->value("shown", false);
}

}  // namespace

TEST(BurgerEndToEnd, PlaysFromTheTitleToTheDecorationSceneWithHomeAndReplayShown) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string dumpFile = dir.path + "/dump.json";
    GameRun r = runGame("--headless --autoplay burger --trace --data-dir '" + dir.path + "' --dump '" +
                        dumpFile + "'");
    ASSERT_EQ(r.code, 0) << r.output;

    // Every scene change goes through the loading screen, and the burger's line is walked in order.
    const std::vector<int>& road = DishRoad::road(Dish::Burger);
    EXPECT_EQ(tracedScenes(r.output), throughLoading(road)) << r.output;

    std::ifstream in(dumpFile);
    json dump = json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << "no dump written";
    EXPECT_EQ(dump.value("scene", ""), SceneCatalogue::name(16));

    // The decoration scene ends the dish with its home and replay buttons on screen.
    const json* decoration = nullptr;
    for (auto& c : dump["controllers"])
        if (c.value("type", "") == "Decoration") decoration = &c;
    ASSERT_TRUE(decoration) << "the decoration scene has no Decoration controller";
    for (const char* button : {"home", "replay"}) {
        const json& ref = (*decoration)["fields"][button];
        ASSERT_TRUE(ref.is_string()) << button << " is not set";
        std::string path = ref;
        EXPECT_TRUE(shown(dump, path)) << button << " (" << path << ") is hidden at the end";
        const json* o = objectAt(dump, path);
        EXPECT_TRUE(o && o->value("interactable", false)) << button << " (" << path << ") cannot be pressed";
    }
}
