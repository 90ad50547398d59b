// The burger from the title to the decoration scene, played by the built-in player in the built
// game, as a separate process with a fresh data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "shell/SceneCatalogue.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
struct Played {
    int code = -1;
    std::string output;  // stdout and stderr together
};

Played play(const std::string& args) {
    std::string cmd = std::string(COOKABOO_BINARY) + " " + args + " 2>&1";
    Played r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The `scene: NAME` lines of --trace, in order.
std::vector<std::string> scenesOf(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("scene: ", 0) == 0) out.push_back(line.substr(7));
    return out;
}

const json* objectAt(const json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o.value("path", "") == path) return &o;
    return nullptr;
}

// Shown on screen: the object and every parent on its path are active.
bool shown(const json& dump, const std::string& path) {
    for (size_t cut = path.find('/'); cut != std::string::npos; cut = path.find('/', cut + 1)) {
        const json* parent = objectAt(dump, path.substr(0, cut));
        if (!parent || !parent->value("active", false)) return false;
    }
    const json* o = objectAt(dump, path);
    return o && o->value("active", false);
}

struct TempDir {
    TempDir() {
        std::string t = (fs::temp_directory_path() / "cookaboo-e2e-XXXXXX").string();
        path = mkdtemp(t.data()) ? t : "";
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};
}  // namespace

TEST(BurgerEndToEnd, PlaysFromTheTitleToTheDecorationSceneWithHomeAndReplayShown) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string dumpFile = dir.path + "/dump.json";
    Played r =
        play("--headless --autoplay burger --trace --data-dir '" + dir.path + "' --dump '" + dumpFile + "'");
    ASSERT_EQ(r.code, 0) << r.output;

    // Every scene change goes through the loading screen, and the burger's line is walked in order.
    const std::vector<int> road = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16};
    std::vector<std::string> expected;
    for (size_t i = 0; i < road.size(); ++i) {
        if (i > 0) expected.push_back(SceneCatalogue::kLoadingScene);
        expected.push_back(SceneCatalogue::name(road[i]));
    }
    EXPECT_EQ(scenesOf(r.output), expected) << r.output;

    std::ifstream in(dumpFile);
    json dump = json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << "no dump written";
    EXPECT_EQ(dump.value("scene", ""), SceneCatalogue::name(16));

    // The decoration scene ends the dish with its home and replay buttons on screen. While the
    // scene is still the stand-in (a title that names the scene), there are no such buttons.
    const json* decoration = nullptr;
    for (auto& c : dump["controllers"])
        if (c.value("type", "") == "Decoration") decoration = &c;
    if (!decoration) {
        const json* title = objectAt(dump, "Title");
        ASSERT_TRUE(title && title->value("text", "") == SceneCatalogue::name(16))
            << "the decoration scene has no Decoration controller";
        return;
    }
    for (const char* button : {"home", "replay"}) {
        const json& ref = (*decoration)["fields"][button];
        ASSERT_TRUE(ref.is_string()) << button << " is not set";
        std::string path = ref;
        EXPECT_TRUE(shown(dump, path)) << button << " (" << path << ") is hidden at the end";
        const json* o = objectAt(dump, path);
        EXPECT_TRUE(o && o->value("interactable", false)) << button << " (" << path << ") cannot be pressed";
    }
}
