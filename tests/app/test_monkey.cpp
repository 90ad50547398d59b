// The monkey: for every dish, every catalogue scene on its road takes a seeded stream of random
// presses, drags, bursts of taps, presses in the letterbox and back keys; then the built-in player
// takes over and must still reach the decoration scene. It fails on a crash, a sanitizer report
// (the game is built with them in the sanitizer pass), a hang, or a station left unfinishable.
// The roads come from the game itself, so a scene joins as soon as a dish leads to it.
//
// COOKABOO_MONKEY_FRAMES and COOKABOO_MONKEY_SEED make a longer or different run (README).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "shell/SceneCatalogue.h"
#include "tests/Process.h"

namespace {
const char* const kDishes[] = {"burger", "noodles", "sushi", "croissant"};
constexpr long kFrames = 4000;     // about a minute of play a scene
constexpr int kWallSeconds = 900;  // far beyond any run, sanitizers included: only a hang reaches it

long fromEnv(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

std::string tail(const std::string& s) { return s.size() > 3000 ? s.substr(s.size() - 3000) : s; }

// The catalogue scenes a run entered, in order of first entry, without the loading screens.
std::vector<int> road(const std::string& output) {
    std::vector<int> out;
    for (auto& name : tracedScenes(output)) {
        int n = SceneCatalogue::number(name);
        if (n >= 0 && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    return out;
}

std::vector<int> roadOf(int dish) {
    TempDir d;
    GameRun r = runGameWithin(kWallSeconds, std::string("--headless --trace --autoplay ") + kDishes[dish] +
                                                " --data-dir '" + d.path + "'");
    EXPECT_EQ(r.code, 0) << tail(r.output);
    return road(r.output);
}
}  // namespace

class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, EverySceneOnTheRoadSurvivesRandomInputAndCanStillBeFinished) {
    const int dish = GetParam();
    const long frames = fromEnv("COOKABOO_MONKEY_FRAMES", kFrames);
    const long seed = fromEnv("COOKABOO_MONKEY_SEED", 1);
    std::vector<int> scenes = roadOf(dish);
    ASSERT_FALSE(scenes.empty());
    ASSERT_EQ(scenes.back(), SceneCatalogue::kDecoration);
    for (int scene : scenes) {
        TempDir data;
        // Whoever reached a scene past the selection had answered the title's note and unlocked
        // the dish; a start there cannot watch the video that unlocks it (the title sets up ads).
        if (scene > SceneCatalogue::kSelection)
            std::ofstream(data.path + "/settings.json") << R"({"Consent": 1, "Video1": 1, "Video2": 1})";
        std::string args =
            "--headless --trace --size 1600x900 --scene " + std::to_string(scene) + " --dish " +
            std::to_string(dish) + " --monkey " + std::to_string(frames) + " --autoplay " + kDishes[dish] +
            " --seed " + std::to_string(seed * 1000 + dish * 100 + scene) + " --data-dir '" + data.path + "'";
        GameRun r = runGameWithin(kWallSeconds, args);
        std::vector<std::string> entered = tracedScenes(r.output);
        EXPECT_EQ(r.code, 0) << (r.code == 124 ? "hung: " : "") << args << "\n" << tail(r.output);
        EXPECT_TRUE(!entered.empty() && entered.back() == SceneCatalogue::name(SceneCatalogue::kDecoration))
            << args << "\n"
            << tail(r.output);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDish, Monkey, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(kDishes[i.param]);
                         });

// Every catalogue scene lies on some dish's road, so the monkey visits each one.
TEST(MonkeyRoads, EveryCatalogueSceneIsOnSomeDishesRoad) {
    std::set<int> covered;
    for (int dish = 0; dish < 4; ++dish)
        for (int n : roadOf(dish)) covered.insert(n);
    for (int n = 0; n < SceneCatalogue::kCount; ++n) EXPECT_TRUE(covered.count(n)) << SceneCatalogue::name(n);
}
