/*
 * Adds the frying and burger-assembly types to the registry for registerBurger.
 */
#include "AssembleBurger.h"
#include "FryingBunsAndPatties.h"
#include "platform/Engine.h"

void registerFrying(Engine& e) {
    e.registry().add<FryingBunsAndPatties>();
    e.registry().add<AssembleBurger>();
}
