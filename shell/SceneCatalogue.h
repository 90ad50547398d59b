// Scene numbers and the scene names they load; the names match the files in scenes/.
#pragma once

#include <string>

namespace SceneCatalogue {
constexpr int kCount = 17;
// The name of catalogue scene n, or empty for a number outside 0..16.
std::string name(int n);
// The number of a catalogue scene name, or -1.
int number(const std::string& name);
inline const char* const kLoadingScene = "LoadingScene";
}  // namespace SceneCatalogue
