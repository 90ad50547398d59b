/*
 * Reads the command line and ends in one of four ways: a parse error exits with 2, help and
 * version with 0, a game with its own result.
 */
#include <cstdio>

#include "CommandLine.h"
#include "Game.h"

int main(int argc, char** argv) {
    std::string error;
    auto c = parseCommandLine(argc, argv, error);
    if (!c) {
        std::fprintf(stderr, "cookaboo: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (c->help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (c->version) {
        std::printf("cookaboo %s\n", COOKABOO_VERSION);
        return 0;
    }
    return runGame(*c);
}
