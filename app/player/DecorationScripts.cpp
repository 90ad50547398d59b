#include "Scripts.h"

void addDecorationScripts(ScriptTable& s) { (void)s; }
