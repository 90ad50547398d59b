#include "Scripts.h"

void addShoppingScripts(ScriptTable& s) { (void)s; }
