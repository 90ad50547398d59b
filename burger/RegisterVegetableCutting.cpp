#include "platform/Engine.h"

void registerVegetableCutting(Engine& e) { (void)e; }
