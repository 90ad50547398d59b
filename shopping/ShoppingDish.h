// The per-dish shopping tables of both aisles share one shape.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/DishRoad.h"

struct ShoppingList {
    std::vector<int> hints;  // indices of the items (and their hints) the dish needs
    int maxCount = 0;
    std::vector<std::pair<const char*, int>> byName;  // item name -> list entry it crosses off
    int other = -1;                                   // entry for any other name, or none

    int entryFor(const std::string& name) const {
        for (const auto& [n, entry] : byName)
            if (name == n) return entry;
        return other;
    }
};
