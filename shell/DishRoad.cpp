#include "DishRoad.h"

#include <algorithm>

#include "SceneCatalogue.h"

namespace {
using namespace SceneCatalogue;

const char* const kNames[DishRoad::kCount] = {"burger", "noodles", "sushi", "croissant"};

// Every dish shops at the shelf and pays at the till; the croissant needs nothing from the
// aisle and goes from the till to the dough instead of the cutting board.
const std::vector<int> kRoads[DishRoad::kCount] = {
    {kTitle, kSelection, kShelf, kAisle, kTill, kCutting, kFrying, kAssembly, kBurgerGame, kDecoration},
    {kTitle, kSelection, kShelf, kAisle, kTill, kCutting, kNoodleMachine, kNoodleMaking, kDecoration},
    {kTitle, kSelection, kShelf, kAisle, kTill, kCutting, kFishCatching, kSushiMaking, kDecoration},
    {kTitle, kSelection, kShelf, kTill, kDoughMaking, kOvenFix, kBaking, kDecoration},
};
}  // namespace

namespace DishRoad {
std::optional<Dish> fromNumber(int n) {
    if (n < 0 || n >= kCount) return std::nullopt;
    return static_cast<Dish>(n);
}

const char* name(Dish d) { return kNames[number(d)]; }

std::optional<Dish> fromName(const std::string& s) {
    for (Dish d : kDishes)
        if (s == name(d)) return d;
    return std::nullopt;
}

const std::vector<int>& road(Dish d) { return kRoads[number(d)]; }

int next(Dish d, int scene) {
    const std::vector<int>& r = road(d);
    auto at = std::find(r.begin(), r.end(), scene);
    return at == r.end() || at + 1 == r.end() ? -1 : *(at + 1);
}
}  // namespace DishRoad
