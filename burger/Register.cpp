#include "shell/Register.h"

// The burger line registers its stations from their own files.
void registerVegetableCutting(Engine& e);
void registerFrying(Engine& e);
void registerBurgerMiniGame(Engine& e);

void registerBurger(Engine& e) {
    registerVegetableCutting(e);
    registerFrying(e);
    registerBurgerMiniGame(e);
}
