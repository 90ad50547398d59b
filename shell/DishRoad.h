// The four dishes, and the road of scenes each takes from the title to the table, written once:
// the routers, the built-in player and the tests all read this table. A dish's number is stored
// data (`--dish`, the dump's SelectFood.choice, the scene files' dish-ordered lists) and never
// changes; the scene files' next buttons carry their own authored numbers, which agree with it.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class Dish : int { Burger = 0, Noodles = 1, Sushi = 2, Croissant = 3 };

namespace DishRoad {
constexpr int kCount = 4;
constexpr Dish kDishes[kCount] = {Dish::Burger, Dish::Noodles, Dish::Sushi, Dish::Croissant};

constexpr int number(Dish d) { return static_cast<int>(d); }
// The dish of a stored number, or none outside 0..3.
std::optional<Dish> fromNumber(int n);
// The dish's name on the command line: burger, noodles, sushi, croissant.
const char* name(Dish d);
std::optional<Dish> fromName(const std::string& name);

// The catalogue scenes the dish passes through, in order: the title first, the decoration last.
const std::vector<int>& road(Dish d);
// The scene after `scene` on the dish's road; -1 where the road does not pass or ends there.
int next(Dish d, int scene);
}  // namespace DishRoad

// A dish in a log line or a test's message: its name.
inline std::ostream& operator<<(std::ostream& o, Dish d) { return o << DishRoad::name(d); }
