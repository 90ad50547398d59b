// The scene scripts of the built-in player, one file per group of scenes, and the one list that
// names each scene's script (Player.cpp).
#pragma once

#include "Player.h"

Routine titleScript(Player& p);
Routine chooseDishScript(Player& p);
Routine shelfScript(Player& p);
Routine aisleScript(Player& p);
Routine tillScript(Player& p);
Routine cutVegetablesScript(Player& p);
Routine fryingScript(Player& p);
Routine assemblyScript(Player& p);
Routine catchFoodScript(Player& p);
Routine ovenFixScript(Player& p);
Routine bakingScript(Player& p);
Routine sushiMakingScript(Player& p);
Routine noodleMachineScript(Player& p);
Routine noodleMakingScript(Player& p);
Routine fishingScript(Player& p);
Routine doughScript(Player& p);
Routine decorateScript(Player& p);
