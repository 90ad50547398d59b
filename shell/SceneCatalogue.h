// Scene numbers and the scene names they load; the names match the files in scenes/.
#pragma once

#include <string>

namespace SceneCatalogue {
constexpr int kCount = 17;
// The catalogue numbers, by what each scene is.
enum Number : int {
    kTitle = 0,
    kSelection = 1,
    kShelf = 2,
    kAisle = 3,
    kTill = 4,
    kCutting = 5,
    kFrying = 6,
    kAssembly = 7,
    kBurgerGame = 8,
    kNoodleMachine = 9,
    kNoodleMaking = 10,
    kFishCatching = 11,
    kSushiMaking = 12,
    kDoughMaking = 13,
    kOvenFix = 14,
    kBaking = 15,
    kDecoration = 16,
};
// The name of catalogue scene n, or empty for a number outside 0..16.
std::string name(int n);
// The number of a catalogue scene name, or -1.
int number(const std::string& name);
inline const char* const kLoadingScene = "LoadingScene";
}  // namespace SceneCatalogue
