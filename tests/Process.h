// Running the built game as a separate process, as tools and a parent would.
#pragma once

#include <string>
#include <vector>

struct GameRun {
    int code = -1;
    std::string output;  // stdout and stderr together
};

// Runs the cookaboo executable with these arguments (split by the shell; quote paths).
GameRun runGame(const std::string& args);
// The same, stopped after `seconds` of wall time (code 124): a hang fails instead of blocking.
GameRun runGameWithin(int seconds, const std::string& args);

// Runs a shell command line (the game's path is COOKABOO_BINARY), stdout and stderr together.
GameRun runShell(const std::string& command);

// The scene names of the `scene: NAME` lines of a --trace run, in order.
std::vector<std::string> tracedScenes(const std::string& output);
// What such a run traces along a road of catalogue scenes: each reached through the loading screen.
std::vector<std::string> throughLoading(const std::vector<int>& road);

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};
