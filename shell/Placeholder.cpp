/*
 * Points the scene's next button at the entry of `byDish` for the dish chosen in SelectFood.
 */
#include "Placeholder.h"

#include "GoToNextSceneWithLoadingScript.h"
#include "SelectFood.h"
#include "platform/Registration.h"

void PlaceholderRoute::fields(Fields& f) {
    f.field("byDish", byDish);
    f.field("button", button);
    f.atLeast("byDish", byDish, 4);
    f.set("button", button);
}

void PlaceholderRoute::start() {
    // Keeps the index inside the four entries that fields() asks for: a choice of 7 would use
    // entry 3.
    int choice = std::clamp(SelectFood::choice, 0, 3);
    if (auto next = button.get<GoToNextSceneWithLoadingScript>())
        next->sceneNumber = byDish[static_cast<size_t>(choice)];
}
COOKABOO_CONTROLLER(PlaceholderRoute);
