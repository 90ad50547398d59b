// Controllers register themselves from their own files, so that adding a station touches only
// its folder and its scene file:
//
//     COOKABOO_CONTROLLER(NoodleMiniGame);
//     COOKABOO_STATICS(NoodleMiniGame, [](Fields& f) { f.field("change", NoodleMiniGame::change); });
//
// A statics declaration serves both the dump and the reset between runs: the values the
// statics hold when the first engine registers them are the values a reset restores.
#pragma once

#include <functional>
#include <string>

#include "Engine.h"

namespace registration {
using Step = std::function<void(Engine&)>;
// Adds a step run by every engine's registerAll; call only from static initialisers.
bool add(Step step);
// Declares process-wide statics by their fields; `reset` replaces the restore when given.
void addStatics(Engine& e, const std::string& name, std::function<void(Fields&)> fields,
                std::function<void()> reset = {});
// Runs every registration step on the engine.
void registerAll(Engine& e);
}  // namespace registration

#define COOKABOO_CONCAT_(a, b) a##b
#define COOKABOO_CONCAT(a, b) COOKABOO_CONCAT_(a, b)
#define COOKABOO_CONTROLLER(Type)                                               \
    [[maybe_unused]] static const bool COOKABOO_CONCAT(registered_, __LINE__) = \
        registration::add([](Engine& e) { e.registry().add<Type>(); })
#define COOKABOO_STATICS(Name, ...)                                          \
    [[maybe_unused]] static const bool COOKABOO_CONCAT(statics_, __LINE__) = \
        registration::add([](Engine& e) { registration::addStatics(e, #Name, __VA_ARGS__); })
