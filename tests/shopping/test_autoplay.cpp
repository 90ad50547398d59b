// The built-in player shops and pays for every dish: from the shelf it must reach the scene
// that follows the till on the dish's road.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/SceneCatalogue.h"

namespace {
std::string runTraced(const std::string& args) {
    std::string dir = (std::filesystem::temp_directory_path() / "cookaboo-shop-XXXXXX").string();
    if (!mkdtemp(dir.data())) return {};
    std::string cmd =
        std::string(COOKABOO_BINARY) + " --headless --trace --data-dir " + dir + " " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        pclose(p);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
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
