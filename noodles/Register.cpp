/*
 * Defines registerNoodles, which does nothing with the engine it is given.
 */
#include "shell/Register.h"
#include "platform/Engine.h"

void registerNoodles(Engine& e) { (void)e; }
