#include "platform/Engine.h"

void registerBurgerMiniGame(Engine& e) { (void)e; }
