#include "Scripts.h"

void addCuttingScripts(ScriptTable& s) { (void)s; }
