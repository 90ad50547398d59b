// The built-in player shops and pays for every dish: from the shelf it must reach the scene
// that follows the till on the dish's road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/SceneCatalogue.h"
#include "tests/Process.h"

namespace {
std::string runTraced(const std::string& args) {
    TempDir dir;
    return runGame("--headless --trace --data-dir '" + dir.path + "' " + args).output;
}

// The catalogue scenes the run entered, in order, without the loading screens between them.
std::vector<int> scenesEntered(const std::string& trace) {
    std::vector<int> seen;
    size_t at = 0;
    while ((at = trace.find("scene: ", at)) != std::string::npos) {
        size_t end = trace.find('\n', at);
        int n = SceneCatalogue::number(trace.substr(at + 7, end - at - 7));
        if (n >= 0) seen.push_back(n);
        at = end;
    }
    return seen;
}
}  // namespace

TEST(ShoppingAutoplay, EveryDishShopsPaysAndEntersItsNextScene) {
    struct Case {
        int dish;
        const char* name;
        std::vector<int> road;
    };
    const Case cases[] = {
        {0, "burger", {2, 3, 4, 5}},
        {1, "noodles", {2, 3, 4, 5}},
        {2, "sushi", {2, 3, 4, 5}},
        {3, "croissant", {2, 4, 13}},
    };
    for (const Case& c : cases) {
        std::string trace = runTraced("--scene 2 --dish " + std::to_string(c.dish) + " --autoplay " + c.name +
                                      " --frames 4000");
        std::vector<int> seen = scenesEntered(trace);
        ASSERT_GE(seen.size(), c.road.size()) << c.name << "\n" << trace;
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + static_cast<long>(c.road.size())), c.road)
            << c.name;
    }
}
