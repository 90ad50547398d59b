/*
 * Adds the BurgerMiniGame type to the engine's registry for registerBurger.
 */
#include "BurgerMiniGame.h"
#include "platform/Engine.h"

void registerBurgerMiniGame(Engine& e) { e.registry().add<BurgerMiniGame>(); }
