// The decoration scene: open every category on the table, pick something in each, and stop once
// home and replay are offered.
#include "Scripts.h"
#include "croissant/Decoration.h"
#include "shell/SceneCatalogue.h"

namespace {
Routine decorate(Player& p) {
    Decoration* d = nullptr;
    p.step("wait for the table");
    co_await waitUntil([&] {
        SceneObject o = Player::find("Decoration");
        d = o ? o.get<Decoration>().get() : nullptr;
        return d != nullptr;
    });
    co_await waitFrames(60);  // the screen has faded in
    static const char* categories[] = {"Canvas/KetchupButton", "Canvas/PlateButton", "Canvas/BgButton",
                                       "Canvas/SnackButton"};
    for (int i = 0; i < 4; ++i) {
        Vec3 at;
        if (!Player::clickableButton(Player::find(categories[i]), at)) continue;  // no ketchup for croissants
        p.step(std::string("open ") + categories[i]);
        co_await p.tap(at);
        co_await waitFrames(20);
        // A different choice per dish, so that every choice gets played somewhere.
        size_t k = static_cast<size_t>(i + DishRoad::number(p.chosenDish())) % d->buttons.size();
        Vec3 choice;
        if (Player::clickableButton(d->buttons[k], choice)) co_await p.tap(choice);
        co_await waitFrames(20);
    }
    p.step("wait for home and replay");
    Vec3 home, replay;
    co_await waitUntil(
        [&] { return Player::clickableButton(d->home, home) && Player::clickableButton(d->replay, replay); });
    p.finish();
}
}  // namespace

Routine decorateScript(Player& p) { return decorate(p); }
