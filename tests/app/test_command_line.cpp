// The cookaboo executable as tests and tools drive it: flags, exit codes, dumps, screenshots.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "shell/SceneCatalogue.h"
#include "tests/Harness.h"
#include "tests/Process.h"
#include "tests/platform/Fixture.h"

namespace fs = std::filesystem;

namespace {
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

TEST(CommandLine, BadFlagsAndValuesExitWithTwo) {
    const char* bad[] = {"--bogus", "--scene 17", "--dish x", "--autoplay pizza", "--ads maybe",
                         "--size 10x", "--frames", "--screenshot x.png"};
    for (const char* args : bad) {
        GameRun r = runGame(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.output.find("cookaboo: "), std::string::npos) << args;
    }
    EXPECT_EQ(runGame("--version").code, 0);
    EXPECT_NE(runGame("--help").output.find("--autoplay"), std::string::npos);
}

TEST(CommandLine, RefusedStartSceneExitsWithTwoNamingFileObjectAndField) {
    ScratchContent content;
    std::ofstream(content.dir() + "/scenes/1. MainMenu Scene.json")
        << R"({"objects": [{"name": "Loader", "controllers": [{"type": "SoundManager", "fields": {"buttonClik": "click"}}]}]})";
    GameRun r = runGame("--headless --frames 5 --content '" + content.dir() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("scenes/1. MainMenu Scene.json: object 'Loader': field 'buttonClik': unknown field"),
              std::string::npos)
        << r.output;
}

TEST(CommandLine, SameFlagsWriteTheSameDump) {
    TempDir d;
    std::string common = "--headless --autoplay burger --frames 900 --seed 7 ";
    GameRun a = runGame(common + "--data-dir '" + d.path + "/a' --dump '" + d.path + "/a.json'");
    GameRun b = runGame(common + "--data-dir '" + d.path + "/b' --dump '" + d.path + "/b.json'");
    // Stopped short of the table: the player says where, and the dump is written all the same.
    ASSERT_EQ(a.code, 1) << a.output;
    ASSERT_EQ(b.code, 1) << b.output;
    std::string ja = readAll(d.path + "/a.json");
    ASSERT_FALSE(ja.empty());
    EXPECT_EQ(ja, readAll(d.path + "/b.json"));
    auto j = nlohmann::json::parse(ja);
    EXPECT_EQ(j["frame"], 900);
    for (const char* key : {"scene", "objects", "controllers", "statics", "settings", "sounds", "adRequests", "log"})
        EXPECT_TRUE(j.contains(key)) << key;
}

TEST(CommandLine, ScreenshotOfTheLoadingScreenMatchesItsDump) {
    TempDir d;
    ScratchContent content;
    content.plainScene("3. Shopping Scene", 3);
    // Press the plain scene's next button, then shoot the loading screen half-way.
    std::ofstream(d.path + "/in.txt") << "# press next\n80 down 3.9 -2.45\n81 up 3.9 -2.45\n";
    GameRun r = runGame("--headless --scene 2 --content '" + content.dir() + "' --input '" + d.path +
                "/in.txt' --screenshot '" + d.path +
                "/shot.png' --at-frame 220 --frames 220 --data-dir '" + d.path + "' --dump '" + d.path + "/d.json'");
    ASSERT_EQ(r.code, 0) << r.output;
    std::string png = readAll(d.path + "/shot.png");
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto j = nlohmann::json::parse(readAll(d.path + "/d.json"));
    EXPECT_EQ(j["scene"], "LoadingScene");
    double fill = -1;
    std::string label;
    for (auto& o : j["objects"]) {
        if (o["path"] == "Canvas/Bar") fill = o["fill"];
        if (o["path"] == "Canvas/Percentage") label = o["text"];
    }
    ASSERT_GT(fill, 0.0);
    ASSERT_LT(fill, 1.0);
    EXPECT_EQ(label, "Loading: " + std::to_string(static_cast<int>(std::lround(fill * 100))) + "%");
}

TEST(CommandLine, InputScriptErrorsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"11 jump 1 2", "in.txt:2: expected down, move, up or key"},
        // The release of a key comes a frame later, which once overflowed.
        {"9223372036854775807 key escape",
         "in.txt:2: a line starts with a frame number from 1 to 1000000000"},
        {"1000000001 down 1 2", "in.txt:2: a line starts with a frame number from 1 to 1000000000"},
    };
    for (auto [line, message] : cases) {
        TempDir d;
        std::ofstream(d.path + "/in.txt") << "10 down 1 2\n" << line << "\n";
        GameRun r = runGame("--headless --frames 5 --input '" + d.path + "/in.txt'");
        EXPECT_EQ(r.code, 2) << line;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    }
}

// Headless, a scene refused in the middle of a run exits 2 naming the file, where the built-in
// player once waited on a full loading bar until its stuck clock ran out.
TEST(CommandLine, SceneRefusedDuringARunExitsWithTwoNamingTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"4. CashRegister Scene", "--scene 3"},
        {"LoadingScene", ""},
    };
    for (auto [broken, from] : cases) {
        ScratchContent content;
        content.scene(broken, "");
        TempDir data;
        GameRun r = runGame(std::string("--headless --autoplay burger ") + from + " --content '" +
                            content.dir() + "' --data-dir '" + data.path + "'");
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(std::string("cookaboo: scenes/") + broken + ".json: not a valid JSON object"),
                  std::string::npos)
            << r.output;
    }
}

// Outputs that cannot be written and inputs that cannot be read once exited 0 without a word.
TEST(CommandLine, UnwritableOutputsAndUnreadableInputsExitWithTwo) {
    TempDir d;
    std::string dir = "'" + d.path + "'", missing = "'" + d.path + "/missing/out'";
    // A FIFO nobody writes to once hung the run; a link to a device was written through and, when
    // the write failed, removed.
    std::string fifo = d.path + "/fifo", full = d.path + "/full";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/full", full);
    // Within the system's limits, but with no room for the temporary written beside it.
    std::string longName = d.path + "/" + std::string(250, 'n'),
                longPath = d.path + "/" + std::string(5000, 'n');
    const std::pair<std::string, std::string> cases[] = {
        {"--frames 3 --dump " + dir, "--dump " + d.path + ": is a directory"},
        {"--frames 3 --dump " + missing,
         "--dump " + d.path + "/missing/out: no such folder " + d.path + "/missing"},
        {"--frames 3 --screenshot " + dir + " --at-frame 2", "--screenshot " + d.path + ": is a directory"},
        {"--frames 3 --screenshot " + missing + " --at-frame 2",
         "--screenshot " + d.path + "/missing/out: no such folder " + d.path + "/missing"},
        {"--frames 3 --input " + dir, d.path + ": cannot read the input script (not a regular file)"},
        {"--frames 3 --input /dev/zero", "/dev/zero: cannot read the input script (not a regular file)"},
        {"--frames 3 --input '" + fifo + "'", fifo + ": cannot read the input script (not a regular file)"},
        {"--frames 3 --dump ''", "--dump needs a value, not an empty one"},
        {"--frames 3 --screenshot '' --at-frame 2", "--screenshot needs a value, not an empty one"},
        {"--frames 3 --dump '" + longName + "'", "--dump " + longName + ": the name is too long"},
        {"--frames 3 --dump '" + longPath + "'", "--dump " + longPath + ": the name is too long"},
        {"--frames 3 --dump '" + full + "'", "--dump " + full + ": not a regular file"},
        {"--frames 3 --screenshot '" + full + "' --at-frame 2",
         "--screenshot " + full + ": not a regular file"},
        {"--frames 10 --screenshot x.png --at-frame 20",
         "--at-frame 20 comes after the last frame (--frames 10)"},
        {"--autoplay croissant --screenshot '" + d.path + "/late.png' --at-frame 100000000",
         "--screenshot: the run ended at frame "},
    };
    for (auto& [args, message] : cases) {
        GameRun r = runGame("--headless --data-dir '" + d.path + "/data' " + args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find("cookaboo: " + message), std::string::npos) << args.substr(0, 300) << "\n"
                                                                            << r.output.substr(0, 2000);
    }
    EXPECT_FALSE(fs::exists(d.path + "/late.png"));
    EXPECT_TRUE(fs::is_symlink(full));
}

// A run ends the way it says: a player stopped short of the table is not a success, a player
// that meets a refused scene in a window stops with it instead of playing back to it for ever,
// and a headless picture with no end of its own ends the run.
TEST(CommandLine, RunsEndHonestly) {
    TempDir d;
    ScratchContent content;
    content.scene(SceneCatalogue::name(SceneCatalogue::kSelection + 1), "");
    std::string data = " --data-dir '" + d.path + "/data'";
    struct Case {
        std::string args;
        bool window;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --autoplay burger --frames 300", false, 1,
         "cookaboo: --frames 300 ended the run before the table, in 1. MainMenu Scene at step "},
        {"--scene 1 --dish 0 --autoplay burger --content '" + content.dir() + "'", true, 2,
         "cookaboo: scenes/3. Shopping Scene.json: not a valid JSON object"},
        {"--headless --screenshot '" + d.path + "/shot.png' --at-frame 5", false, 0, ""},
    };
    for (const Case& c : cases) {
        if (c.window) setenv("SDL_VIDEODRIVER", "dummy", 1);
        GameRun r = runGameWithin(120, c.args + data);
        unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output.substr(0, 3000);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output.substr(0, 3000);
    }
    EXPECT_GT(fs::file_size(d.path + "/shot.png"), 1000u);
}
