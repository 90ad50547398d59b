// The catching game: hold the plate and slide it under whatever is falling, as a child does,
// a little at a time, until the burger is closed; then press the next button.
#include <algorithm>
#include <cmath>

#include "Scripts.h"
#include "burger/BurgerMiniGame.h"
#include "shell/SceneCatalogue.h"

namespace {
// How far a child's finger slides in one frame.
constexpr float kSlidePerFrame = 0.14f;

Routine catchFood(Player& p) {
    p.step("grab the plate");
    SceneObject controller;
    // Like a child, wait for the hand on the plate.
    co_await waitUntil([&] {
        controller = Player::find("BurgerMiniGame");
        return controller && Player::visible(controller.get<BurgerMiniGame>()->scroller) &&
               Player::visible(controller.get<BurgerMiniGame>()->plateHint);
    });
    BurgerMiniGame* game = controller.get<BurgerMiniGame>().get();
    Vec3 hand = game->scroller.position() + Vec3{0, 0.2f, 0};
    co_await p.pressAt(hand);

    float caught = 0;
    Vec3 at;
    while (!Player::clickableButton(game->button, at)) {
        if (game->amount != caught) {
            caught = game->amount;
            p.step("caught " + std::to_string(static_cast<int>(std::lround(caught * 8))) + " of 8");
        }
        if (game->tmp && game->tmp != game->scroller) {
            float target = game->tmp.position().x;
            hand.x += std::clamp(target - hand.x, -kSlidePerFrame, kSlidePerFrame);
        }
        co_await p.moveTo(hand);
    }
    co_await p.release();
    p.step("press the next button");
    co_await p.tap(at);
}
}  // namespace

Routine catchFoodScript(Player& p) { return catchFood(p); }
