#include "shell/Register.h"
#include "platform/Engine.h"

void registerBurger(Engine& e) { (void)e; }
