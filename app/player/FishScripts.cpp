// The fishing game: put a finger on an arrow and keep it down, sliding from arrow to arrow to
// bring the hook over the nearest fish and then down onto it; lift it rather than go down while
// a jellyfish is close, so that the hook cannot catch it; then press the next button.
#include <cmath>
#include <limits>

#include "Scripts.h"
#include "sushi/SushiMiniGame.h"

namespace {
// How far above a fish the hook must be to go down onto it, and near enough sideways.
constexpr float kLevel = 0.3f;
constexpr float kOver = 0.3f;
// How close a jellyfish may come before the finger is lifted.
constexpr float kJellyMargin = 0.35f;
// Once jellyfish have kept the hook off the fish this long since the last catch, one is risked:
// it costs only a fifth.
constexpr int kPatienceFrames = 4 * 60;

Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }
Vec3 arrowCentre(const SceneObject& arrow) { return flat(arrow.get<SpriteView>()->worldBox().center()); }

// The fish the hook can reach that is nearest to it; none while all are still swimming in.
SceneObject nearestFish(const SushiMiniGame& g) {
    Vec3 hook = g.hookCol.position();
    SceneObject best;
    float bestDistance = std::numeric_limits<float>::max();
    for (auto& f : g.instantiatedFish) {
        Vec3 at = f.position();
        if (at.x < g.minX - 0.5f || at.x > g.maxX + 0.5f) continue;
        float d = Vec3::distance(flat(at), flat(hook));
        if (d < bestDistance) bestDistance = d, best = f;
    }
    return best;
}

bool jellyfishClose(const SushiMiniGame& g) {
    Aabb hook = g.hookCol.get<HitShape>()->worldBox();
    Vec3 grow{kJellyMargin, kJellyMargin, 0};
    for (auto& j : g.instantiatedJellyFish) {
        Aabb box = j.get<HitShape>()->worldBox();
        if (Aabb{box.min - grow, box.max + grow}.intersects(hook)) return true;
    }
    return false;
}

// The arrow that brings the hook to the fish: above it, along over it, then down onto it (only
// the way down catches, and going down the hook follows the fish by itself).
const SceneObject& arrowTowards(const SushiMiniGame& g, const SceneObject& fish) {
    Vec3 d = fish.position() - g.hookCol.position();
    if (d.y > -kLevel) return g.up;
    if (std::fabs(d.x) > kOver) return d.x > 0 ? g.right : g.left;
    return g.down;
}

Routine fishing(Player& p) {
    p.step("wait for the hook");
    SushiMiniGame* game = nullptr;
    co_await waitUntil([&] {
        SceneObject o = Player::find("SushiMiniGame");
        game = o ? o.get<SushiMiniGame>().get() : nullptr;
        return game && !game->stop;
    });
    p.step("caught 0 of 5");
    bool down = false;
    int waited = 0;
    float caught = 0;
    Vec3 at;
    while (!Player::clickableButton(game->button, at)) {
        if (game->amount != caught) {
            caught = game->amount;
            waited = 0;
            p.step("caught " + std::to_string(static_cast<int>(std::lround(caught * 5))) + " of 5");
        }
        SceneObject fish = game->stop ? SceneObject() : nearestFish(*game);
        const SceneObject* arrow = fish ? &arrowTowards(*game, fish) : nullptr;
        bool risky = arrow == &game->down && jellyfishClose(*game) && waited < kPatienceFrames;
        if (risky) ++waited;
        if (!fish || risky) {
            if (down) {
                co_await p.release();
                down = false;
            } else {
                co_await waitFrames(1);
            }
            continue;
        }
        Vec3 hand = arrowCentre(*arrow);
        if (down) {
            co_await p.moveTo(hand);
        } else {
            co_await p.pressAt(hand);
            down = true;
        }
    }
    if (down) co_await p.release();
    p.step("press the next button");
    co_await p.tap(at);
}
}  // namespace

Routine fishingScript(Player& p) { return fishing(p); }
