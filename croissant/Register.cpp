#include "shell/Register.h"
#include "platform/Engine.h"

void registerCroissant(Engine& e) { (void)e; }
