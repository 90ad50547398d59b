// A window keeps its picture and redraws only the boxes that changed; the picture must be the
// one a whole redraw gives, pixel for pixel.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/Harness.h"

namespace {
std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a scene with a scripted drag and returns the screenshots taken at the given frames.
std::vector<std::string> shots(bool retained, int scene, int dish, const std::vector<int>& frames) {
    Harness h({.dish = dish, .retained = retained});
    EXPECT_TRUE(h.load(scene));
    std::vector<std::string> out;
    int done = 0;
    for (int f : frames) {
        if (done < 30 && f > 30) {  // wave the pointer about, so that hints and items move too
            h.drag({-3, -1, 0}, {2, 1, 0}, 20);
            done = 30;
        }
        while (h.frame() < f - 1) h.step();
        std::string path = h.dataDir() + "/shot" + std::to_string(f) + (retained ? "r" : "w") + ".png";
        h.engine().requestScreenshot(path);
        h.step();
        out.push_back(bytes(path));
    }
    return out;
}
}  // namespace

TEST(RetainedDrawing, RedrawingOnlyWhatChangedGivesTheWholeFramesPicture) {
    // The title moves nearly everything, the selection a few buttons, the kitchen hints and
    // items, the decoration its category buttons over the laid table.
    struct Case {
        int scene, dish;
    } cases[] = {{0, 0}, {1, 0}, {6, 0}, {16, 0}};
    for (auto c : cases) {
        std::vector<int> frames{5, 60, 150};
        auto whole = shots(false, c.scene, c.dish, frames);
        auto kept = shots(true, c.scene, c.dish, frames);
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_FALSE(whole[i].empty());
            EXPECT_TRUE(whole[i] == kept[i]) << "scene " << c.scene << " frame " << frames[i];
        }
    }
}
