/*
 * The sushi module's registration hook, which leaves the engine untouched.
 */
#include "shell/Register.h"
#include "platform/Engine.h"

void registerSushi(Engine& e) { (void)e; }
