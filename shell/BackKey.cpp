/*
 * Keeps a stack of shown objects with their close actions, newest last. opened() pushes, and
 * take() spends a press on the top entry or leaves it to the caller. Entries no longer shown are
 * pruned before the stack is consulted.
 */
#include "BackKey.h"

#include <algorithm>
#include <vector>

#include "platform/Registration.h"
#include "platform/Services.h"

namespace {
struct Layer {
    SceneObject shown;
    std::function<void()> close;
};
std::vector<Layer> layers;
long usedIn = -1;  // the frame whose press was used

void prune() {
    std::erase_if(layers, [](const Layer& l) { return !l.shown || !l.shown.effectiveActive(); });
}
}  // namespace

namespace BackKey {
void opened(const SceneObject& shown, std::function<void()> close) {
    if (!shown) return;
    std::erase_if(layers, [&](const Layer& l) { return l.shown == shown; });
    layers.push_back({shown, std::move(close)});
}

bool take() {
    if (!Input::keyDown(GameKey::Escape) || usedIn == Time::frameCount()) return false;
    usedIn = Time::frameCount();
    prune();
    if (layers.empty()) return true;
    // Copied out and popped before it runs, so the action may itself call opened() or reset().
    auto close = layers.back().close;
    layers.pop_back();
    if (close) close();
    return false;
}

bool anyOpen() {
    prune();
    return !layers.empty();
}

void reset() {
    layers.clear();
    usedIn = -1;
}
}  // namespace BackKey

COOKABOO_STATICS(BackKey, nullptr, [] { BackKey::reset(); });
