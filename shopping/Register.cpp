#include "shell/Register.h"
#include "platform/Engine.h"

void registerShopping(Engine& e) { (void)e; }
