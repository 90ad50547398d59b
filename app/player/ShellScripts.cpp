// The selection scene: press the button of the dish being played.
#include "Scripts.h"
#include "shell/SceneCatalogue.h"

namespace {
Routine chooseDish(Player& p) {
    p.step("press the dish button");
    Vec3 at;
    SceneObject button = Player::find("Dish" + std::to_string(p.dishNumber()));
    co_await waitUntil([&] { return Player::clickableButton(button, at); });
    co_await p.tap(at);
}

}  // namespace

void addShellScripts(ScriptTable& s) { s[SceneCatalogue::name(1)] = chooseDish; }
