// The monkey: for every dish, every catalogue scene on its road takes a seeded stream of random
// presses, drags, bursts of taps, presses in the letterbox and back keys; then the built-in player
// takes over and must still reach the decoration scene. It fails on a crash, a sanitizer report
// (the game is built with them in the sanitizer pass), a hang, or a station left unfinishable.
// The roads are the game's own table, so a scene joins as soon as a dish's road leads to it.
//
// COOKABOO_MONKEY_FRAMES and COOKABOO_MONKEY_SEED make a longer or different run (README).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "shell/DishRoad.h"
#include "shell/SceneCatalogue.h"
#include "tests/Process.h"

namespace {
constexpr long kFrames = 4000;     // about a minute of play a scene
constexpr int kWallSeconds = 900;  // far beyond any run, sanitizers included: only a hang reaches it

long fromEnv(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

std::string tail(const std::string& s) { return s.size() > 3000 ? s.substr(s.size() - 3000) : s; }
}  // namespace

class Monkey : public ::testing::TestWithParam<Dish> {};

TEST_P(Monkey, EverySceneOnTheRoadSurvivesRandomInputAndCanStillBeFinished) {
    const Dish dish = GetParam();
    const char* name = DishRoad::name(dish);
    const long frames = fromEnv("COOKABOO_MONKEY_FRAMES", kFrames);
    const long seed = fromEnv("COOKABOO_MONKEY_SEED", 1);
    for (int scene : DishRoad::road(dish)) {
        TempDir data;
        // Whoever reached a scene past the selection had answered the title's note and unlocked
        // the dish; a start there cannot watch the video that unlocks it (the title sets up ads).
        if (scene > SceneCatalogue::kSelection)
            std::ofstream(data.path + "/settings.json") << R"({"Consent": 1, "Video1": 1, "Video2": 1})";
        std::string args = "--headless --trace --size 1600x900 --scene " + std::to_string(scene) +
                           " --dish " + std::to_string(DishRoad::number(dish)) + " --monkey " +
                           std::to_string(frames) + " --autoplay " + name + " --seed " +
                           std::to_string(seed * 1000 + DishRoad::number(dish) * 100 + scene) +
                           " --data-dir '" + data.path + "'";
        GameRun r = runGameWithin(kWallSeconds, args);
        std::vector<std::string> entered = tracedScenes(r.output);
        EXPECT_EQ(r.code, 0) << (r.code == 124 ? "hung: " : "") << args << "\n" << tail(r.output);
        EXPECT_TRUE(!entered.empty() && entered.back() == SceneCatalogue::name(SceneCatalogue::kDecoration))
            << args << "\n"
            << tail(r.output);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDish, Monkey, ::testing::ValuesIn(DishRoad::kDishes),
                         [](const ::testing::TestParamInfo<Dish>& i) {
                             return std::string(DishRoad::name(i.param));
                         });
