// Running the game from a parsed command line: the window or headless loop, the start scene,
// the pointer script or built-in player, dumps and screenshots. Returns the exit code.
#pragma once

#include <memory>

#include "CommandLine.h"

class Engine;

int runGame(const CommandLine& c);

// One run, frame by frame, for a loop that is not ours to own (the browser's): runGame is
// start(), frame() until it answers false, then finish().
class GameRun {
public:
    explicit GameRun(const CommandLine& c);
    ~GameRun();
    // 0 when the run is ready; otherwise the exit code, with the message printed.
    int start();
    // One frame; `realDt` is the measured frame time (a headless run steps 1/60 s). False when
    // the run is over.
    bool frame(float realDt);
    int finish();  // the exit code
    Engine& engine();

private:
    struct State;
    std::unique_ptr<State> s_;
};
