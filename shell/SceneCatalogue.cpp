/*
 * Translates between scene numbers and scene names through one table, in which an entry's position
 * is its number.
 */
#include "SceneCatalogue.h"

namespace {
// Order matters, and the figure inside a name is not its number: "6.1 BurgerAssembly" is 7. Fewer
// names than kCount would leave null pointers that number() must not compare with.
const char* const kNames[SceneCatalogue::kCount] = {
    "1. MainMenu Scene",           // 0
    "2. Selection Scene",          // 1
    "3. Shopping Scene",           // 2
    "3.1 Shopping Scene",          // 3
    "4. CashRegister Scene",       // 4
    "5. VegetableCutting Scene",   // 5
    "6. FryingScene",              // 6
    "6.1 BurgerAssembly",          // 7
    "7. BurgerMiniGame Scene",     // 8
    "8. NoodleMiniGame",           // 9
    "9. NoodleMaking Scene",       // 10
    "10. FishCatchingMiniGame",    // 11
    "11. SushiMaking Scene",       // 12
    "12. Crossiant Making Scene",  // 13
    "13. OvenFixMiniGame",         // 14
    "14. BakingCrossiant",         // 15
    "15. DecorationScene",         // 16
};
}  // namespace

namespace SceneCatalogue {
// A number outside the table gives an empty string.
std::string name(int n) { return (n >= 0 && n < kCount) ? kNames[n] : std::string(); }
int number(const std::string& s) {
    for (int i = 0; i < kCount; ++i)
        if (s == kNames[i]) return i;
    // No exact match, so the answer is -1, which name() turns into an empty string.
    return -1;
}
}  // namespace SceneCatalogue
