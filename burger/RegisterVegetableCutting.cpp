/*
 * Adds the vegetable-cutting types to the registry for registerBurger.
 */
#include "PopUpVege.h"
#include "VegetableCutting.h"
#include "platform/Engine.h"

void registerVegetableCutting(Engine& e) {
    e.registry().add<VegetableCutting>();
    e.registry().add<PopUpVege>();
}
