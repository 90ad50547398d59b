// The scene scripts of the built-in player, one file per group of scenes.
#pragma once

#include <map>
#include <string>

#include "Player.h"

using ScriptTable = std::map<std::string, SceneScript>;
void addShellScripts(ScriptTable& s);
void addShoppingScripts(ScriptTable& s);
void addCuttingScripts(ScriptTable& s);
void addFryingScripts(ScriptTable& s);
void addBurgerMiniGameScripts(ScriptTable& s);
void addDecorationScripts(ScriptTable& s);
