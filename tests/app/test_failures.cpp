// How the program fails where a user would meet it: no display, a signal to stop, a copy of the
// program without its data, and the size of what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/Process.h"

namespace fs = std::filesystem;

namespace {
const std::string kGame = COOKABOO_BINARY;
}

TEST(Failures, WithNoDisplayTheGameSaysSoAndExitsTwo) {
    TempDir data;
    struct Case {
        const char* env;
        const char* says;
    };
    for (Case c : {Case{"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "needs a display"},
                   Case{"env SDL_VIDEODRIVER=no-such-driver", "cannot start video"}}) {
        GameRun r = runShell(std::string("timeout -k 5 30 ") + c.env + " " + kGame +
                             " --frames 5 --data-dir '" + data.path + "'");
        EXPECT_EQ(r.code, 2) << c.env << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--headless runs without one"), std::string::npos) << r.output;
    }
}

TEST(Failures, SigtermEndsARunInEveryStateTheWayClosingTheWindowDoes) {
    for (const char* args : {"", "--scene 1", "--scene 5 --dish 0 --monkey 100000000",
                             "--scene 12 --dish 2 --monkey 100000000"}) {
        TempDir d;
        // timeout sends SIGTERM after two seconds and SIGKILL ten seconds later: a run that ignored
        // the first would end with 137, one that SIGTERM simply killed would leave no dump.
        GameRun r = runShell("timeout --preserve-status -k 10 2 " + kGame + " --headless " + args +
                             " --data-dir '" + d.path + "' --dump '" + d.path + "/d.json'");
        EXPECT_EQ(r.code, 128 + 15) << args << "\n" << r.output;
        EXPECT_TRUE(fs::file_size(d.path + "/d.json") > 100)
            << args << ": the dump is written on the way out";
    }
}

TEST(Failures, ACopyOfTheProgramAloneFindsNoDataAndNeverTheSourceTree) {
    TempDir d;
    fs::copy_file(kGame, d.path + "/cookaboo");
    GameRun alone =
        runShell("'" + d.path + "/cookaboo' --headless --frames 2 --trace --data-dir '" + d.path + "'");
    EXPECT_EQ(alone.code, 2) << alone.output;
    EXPECT_NE(alone.output.find("--content DIR"), std::string::npos) << alone.output;
    EXPECT_EQ(alone.output.find(COOKABOO_SOURCE_DIR), std::string::npos) << alone.output;
    GameRun told = runShell("'" + d.path + "/cookaboo' --headless --frames 2 --trace --data-dir '" + d.path +
                            "' --content '" + COOKABOO_SOURCE_DIR + "'");
    EXPECT_EQ(told.code, 0) << told.output;
}

TEST(Failures, ScreenshotsAreCompressed) {
    TempDir d;
    GameRun r = runGame("--headless --size 1440x960 --frames 30 --screenshot '" + d.path +
                        "/s.png' --at-frame 30 --data-dir '" + d.path + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    // The raw pixels are 5.5 MB.
    EXPECT_LT(fs::file_size(d.path + "/s.png"), std::uintmax_t(1) << 20);
}
