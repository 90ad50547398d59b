#include "platform/Engine.h"

void registerDecoration(Engine& e) { (void)e; }
