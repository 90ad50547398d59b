// The built-in player shops and pays for every dish: from the shelf it must reach the scene
// that follows the till on the dish's road.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/DishRoad.h"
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
    for (Dish d : DishRoad::kDishes) {
        const char* name = DishRoad::name(d);
        // The dish's road from the shelf to the scene after the till.
        const std::vector<int>& all = DishRoad::road(d);
        auto from = std::find(all.begin(), all.end(), SceneCatalogue::kShelf);
        auto till = std::find(all.begin(), all.end(), SceneCatalogue::kTill);
        ASSERT_TRUE(from != all.end() && till + 1 < all.end()) << name;
        const std::vector<int> road(from, till + 2);
        std::string trace = runTraced("--scene 2 --dish " + std::to_string(DishRoad::number(d)) +
                                      " --autoplay " + name + " --frames 4000");
        std::vector<int> seen = scenesEntered(trace);
        ASSERT_GE(seen.size(), road.size()) << name << "\n" << trace;
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + static_cast<long>(road.size())), road)
            << name;
    }
}
