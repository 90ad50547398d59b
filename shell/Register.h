// Every controller of the game, by class name, and the statics that outlive a scene.
#pragma once

class Engine;

void registerGame(Engine& e);
// Each subsystem adds its own controllers and statics.
void registerShell(Engine& e);
void registerShopping(Engine& e);
void registerBurger(Engine& e);
void registerNoodles(Engine& e);
void registerSushi(Engine& e);
void registerCroissant(Engine& e);
