// Scene files: one JSON file per scene in scenes/, read into objects, parts and controllers.
// A file with an unknown name, a missing object, a wrong type or a list too short for its
// controller is refused with "scenes/FILE: object 'X': field 'Y': ...", never half-loaded.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine.h"

struct ParsedScene {
    std::string name;
    std::string file;  // "scenes/NAME.json", as messages show it
    nlohmann::json doc;
    std::string error;
};

// Reads and parses the file, and expands prefabs; safe to run off the main thread.
ParsedScene parseSceneFile(const std::string& contentDir, const std::string& sceneName);
// Builds the objects on the main thread. Null with `error` set when the scene is refused.
std::unique_ptr<Scene> buildScene(const ParsedScene& p, const ControllerRegistry& reg,
                                  const std::string& contentDir, std::string& error);
// The sprites a scene draws, with their pixel sizes, to rasterise before it is shown; with
// `shownOnly`, only those of objects that start shown (what its first frame needs).
std::vector<std::pair<std::string, std::pair<int, int>>> spritesOf(const ParsedScene& p, float pixelsPerUnit,
                                                                   const std::string& contentDir,
                                                                   bool shownOnly = false);
