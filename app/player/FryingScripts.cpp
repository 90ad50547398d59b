#include "Scripts.h"

void addFryingScripts(ScriptTable& s) { (void)s; }
