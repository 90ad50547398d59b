// A scratch content directory for engine tests: the real scenes and assets, and scene files
// written by the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/Harness.h"

class ScratchContent {
public:
    ScratchContent() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "cookaboo-content-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        std::filesystem::copy(sourceDir() + "/scenes", dir_ + "/scenes", std::filesystem::copy_options::recursive);
        std::filesystem::create_directory_symlink(sourceDir() + "/assets", dir_ + "/assets");
    }
    ~ScratchContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void scene(const std::string& name, const std::string& json) const {
        std::ofstream(dir_ + "/scenes/" + name + ".json") << json;
    }
    // A plain scene with the generic next button of the real scenes, leading to `next`.
    void plainScene(const std::string& name, int next) const {
        scene(name, R"({"objects": [
          {"name": "Background", "sprite": {"image": "placeholder_bg", "size": [9.6, 6.4]}},
          {"prefab": "NextButton", "controllers": [{"type": "GoToNextSceneWithLoadingScript",
            "fields": {"sceneNumber": )" + std::to_string(next) + R"(, "hit": "NextButton"}}]},
          {"prefab": "SoundManager"}, {"prefab": "ScreenFader"}]})");
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};
