// A scratch content directory for engine tests: scene files written by the test, with the real
// assets beside them.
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
        std::filesystem::create_directories(dir_ + "/scenes/prefabs");
        std::filesystem::create_directory_symlink(sourceDir() + "/assets", dir_ + "/assets");
    }
    ~ScratchContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void scene(const std::string& name, const std::string& json) const {
        std::ofstream(dir_ + "/scenes/" + name + ".json") << json;
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};
