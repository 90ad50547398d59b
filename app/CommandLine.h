// The command line of `cookaboo`. Tests and tools rely on these flags; they keep their meaning.
#pragma once

#include <optional>
#include <string>

#include "shell/DishRoad.h"

struct CommandLine {
    bool headless = false;
    long frames = -1;
    int scene = -1;
    Dish dish = Dish::Burger;
    std::string autoplay;
    long monkey = 0;  // frames of random input before the built-in player takes over
    bool trace = false;
    std::string input;
    std::string dump;
    long dumpEvery = 0;
    std::string screenshot;
    long atFrame = -1;
    bool boxes = false;
    std::string dataDir;
    std::string content;
    bool offline = false;
    std::string ads = "ok";
    unsigned seed = 1;
    int width = 1440, height = 960;
    bool fullscreen = false;
    bool mute = false;
    bool help = false;
    bool version = false;
};

// Parses argv; on a bad flag or value returns nothing and sets `error`.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error);
const char* usageText();
