// Running the game from a parsed command line: the window or headless loop, the start scene,
// the pointer script or built-in player, dumps and screenshots. Returns the exit code.
#pragma once

#include "CommandLine.h"

int runGame(const CommandLine& c);
