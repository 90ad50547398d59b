/*
 * Adds Decoration to the registry of the engine it is given.
 */
#include "Decoration.h"
#include "platform/Engine.h"

void registerDecoration(Engine& e) { e.registry().add<Decoration>(); }
