#include "platform/Engine.h"

void registerFrying(Engine& e) { (void)e; }
