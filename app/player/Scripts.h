// The scene scripts of the built-in player, one file per subsystem of the game.
#pragma once

#include <map>
#include <string>

#include "Player.h"

void addShellScripts(std::map<std::string, SceneScript>& s);
