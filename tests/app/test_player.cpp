// The built-in player against pop-ups: the exit question, opened by the back key before the
// privacy note or the rating question, is answered first; and its stuck clock counts steps
// reached, not taps made.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "shell/SceneCatalogue.h"
#include "tests/Process.h"
#include "tests/platform/Fixture.h"

namespace {
// The title scene with its exit question changed by `edit`.
void editExitQuestion(const ScratchContent& content, const std::function<void(nlohmann::json&)>& edit) {
    std::string file = content.dir() + "/scenes/" + SceneCatalogue::name(SceneCatalogue::kTitle) + ".json";
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "ExitPopBg")
            for (auto& c : o["children"])
                if (c.value("name", "") == "No") edit(c);
    std::ofstream(file) << scene.dump(2);
}

GameRun play(const ScratchContent& content, const std::string& dish, long frames) {
    TempDir dir;
    std::ofstream(dir.path + "/back.txt") << "5 key escape\n";  // the back key before anything shows
    return runGame("--headless --trace --autoplay " + dish + " --frames " + std::to_string(frames) +
                   " --input '" + dir.path + "/back.txt' --content '" + content.dir() + "' --data-dir '" +
                   dir.path + "/data'");
}
}  // namespace

// The rating question's Later button happens to lie under the exit question's No; moved apart,
// the player once tapped the covered Later every few frames for ever, each tap restarting its
// clock.
TEST(Player, TheExitQuestionIsAnsweredBeforeTheButtonItCovers) {
    ScratchContent content;
    editExitQuestion(content, [](nlohmann::json& no) { no["position"] = {1.9, -1.15}; });
    GameRun r = play(content, "croissant", 20000);
    EXPECT_EQ(r.code, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    auto scenes = tracedScenes(r.output);
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), SceneCatalogue::name(SceneCatalogue::kDecoration));
}

// An exit question that will not close: answering it again and again is not progress, and the
// player reports itself stuck after 60 s instead of running until the frame limit.
TEST(Player, AnsweringOverAndOverIsNotProgress) {
    ScratchContent content;
    editExitQuestion(content, [](nlohmann::json& no) {
        no["position"] = {1.9, -1.15};
        no["button"]["onClick"] = {{{"target", "ExitPopUp"}, {"method", "ShowExitPopUp"}}};
    });
    GameRun r = play(content, "croissant", 20000);
    EXPECT_EQ(r.code, 1) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
    EXPECT_NE(r.output.find("cookaboo: the player got stuck in 1. MainMenu Scene"), std::string::npos);
}
