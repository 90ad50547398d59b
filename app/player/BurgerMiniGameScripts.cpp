#include "Scripts.h"

void addBurgerMiniGameScripts(ScriptTable& s) { (void)s; }
