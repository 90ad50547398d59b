/*
 * Forwards the engine to registerDecoration, which is declared here by hand.
 */
#include "shell/Register.h"

void registerDecoration(Engine& e);

void registerCroissant(Engine& e) { registerDecoration(e); }
