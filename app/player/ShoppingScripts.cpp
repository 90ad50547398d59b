// The shelf, the vegetable aisle and the till: the player drags what the hints point at, as a
// child following the glove would.
#include "Scripts.h"
#include "shell/SceneCatalogue.h"
#include "shopping/CashRegister.h"
#include "shopping/Shopping1.h"
#include "shopping/Shopping2.h"

namespace {
// The scripts below call this once, on entry, and end at once when it gives null; they do not poll
// for the object.
template <class T>
T* station(const char* object) {
    SceneObject o = Player::find(object);
    return o ? o.get<T>().get() : nullptr;
}

bool shown(const SceneObject& o) { return Player::visible(o); }

// The first hint among the first `count` that is showing, or -1.
int hintShowing(const std::vector<SceneObject>& hints, size_t count) {
    // Bounded by the list as well as by `count`, so a shorter list is never overrun. The lowest
    // index wins: with hints 3 and 7 showing, the result is 3.
    for (size_t i = 0; i < count && i < hints.size(); ++i)
        if (shown(hints[i])) return static_cast<int>(i);
    return -1;
}

Routine shelf(Player& p) {
    p.step("wait for the shopping list");
    Shopping1* s = station<Shopping1>("Shopping1");
    if (!s) co_return;
    SceneObject button = s->button;
    while (!shown(button)) {
        // The wait's condition writes `i` as it tests. When the button shows first, the hint
        // search is skipped and `i` stays -1, so the button must be checked again before `i` is
        // used as an index.
        int i = -1;
        co_await waitUntil(
            [&] { return shown(button) || (!s->stop && (i = hintShowing(s->Indicator, 15)) >= 0); });
        if (shown(button)) break;
        p.step("put " + s->arrayOfItems[static_cast<size_t>(i)].name() + " into the cart");
        // Hints and items share their numbering: hint 4 showing means item 4 is dragged.
        co_await p.drag(s->arrayOfItems[static_cast<size_t>(i)].position(),
                        s->Cart.position() + Vec3{-0.2f, 0.2f, 0}, 24);
        co_await waitFrames(2);
    }
    p.step("press the next button");
    Vec3 at;
    // The loop ends as soon as the button is active; a press also needs it interactable, not faded
    // and uncovered, hence this second wait.
    co_await waitUntil([&] { return Player::clickableButton(button, at); });
    co_await p.tap(at);
    // A new step name restarts the stuck timer after the press, and is what `where()` reports if
    // the scene does not change.
    p.step("wait for the next aisle");
}

Routine aisle(Player& p) {
    p.step("wait for the crates");
    Shopping2* s = station<Shopping2>("Shopping2");
    if (!s) co_return;
    SceneObject button = s->button;
    while (!shown(button)) {
        int i = -1;
        co_await waitUntil(
            [&] { return shown(button) || (!s->stop && (i = hintShowing(s->Indicator, 4)) >= 0); });
        if (shown(button)) break;
        p.step("put " + s->arrayOfItems2[static_cast<size_t>(i)].name() + " into the cart");
        co_await p.drag(s->arrayOfItems2[static_cast<size_t>(i)].position(),
                        s->Cart.position() + Vec3{-0.2f, 0.5f, 0}, 24);
        co_await waitFrames(2);
    }
    p.step("press the next button");
    Vec3 at;
    co_await waitUntil([&] { return Player::clickableButton(button, at); });
    co_await p.tap(at);
}

Routine till(Player& p) {
    p.step("wait for the bags");
    CashRegister* s = station<CashRegister>("CashRegister");
    if (!s) co_return;
    int set = DishRoad::number(p.chosenDish()) + 1;
    // Gives the index of the bag to scan, or -1. Set 4 has a single hint object, so its answer is
    // 0 or -1; the other sets have a list each, set 3 reading `lists[2]`.
    auto bagHint = [&]() -> int {
        if (set == 4) return s->Indicator4 && shown(s->Indicator4) ? 0 : -1;
        const std::vector<SceneObject>* lists[3] = {&s->Indicator1, &s->Indicator2, &s->Indicator3};
        return hintShowing(*lists[set - 1], 2);
    };
    while (!s->bags(set).empty()) {
        int i = -1;
        // This wait ends only with `i` at 0 or more, so no check is needed before indexing.
        co_await waitUntil([&] { return !s->stop && (i = bagHint()) >= 0; });
        SceneObject bag = s->bags(set)[static_cast<size_t>(i)];
        SceneObject tag = s->tags(set)[static_cast<size_t>(i)];
        p.step("scan bag " + bag.name());
        // Carry the bag so that its tag comes over the scanner window.
        Vec3 to = s->scanner.position() - (tag.position() - bag.position());
        Vec3 grip = bag.position() + Vec3{-0.3f, -0.35f, 0};  // where the hand takes it
        // Both ends carry the same grip offset, so the bag's own position travels to `to`. With
        // the bag at (1, 0), its tag at (1.2, 0.3) and the scanner at (3, 2), `to` is (2.8, 1.7),
        // which puts the tag on (3, 2).
        co_await p.drag(grip, to + (grip - bag.position()), 24);
        co_await waitFrames(2);
    }
    SceneObject button = s->button;
    while (!shown(button)) {
        co_await waitUntil(
            [&] { return shown(button) || (!s->stop && s->Indicator6 && shown(s->Indicator6)); });
        if (shown(button)) break;
        // Chosen anew each round, because `putCoin` may have changed since the last payment.
        SceneObject coin = s->putCoin ? s->coin : s->coin1;
        p.step("pay with " + coin.name());
        co_await p.drag(coin.position() + Vec3{0.25f, -0.25f, 0}, s->area.position(), 24);
        co_await waitFrames(2);
    }
    p.step("press the next button");
    Vec3 at;
    co_await waitUntil([&] { return Player::clickableButton(button, at); });
    co_await p.tap(at);
}
}  // namespace

Routine shelfScript(Player& p) { return shelf(p); }
Routine aisleScript(Player& p) { return aisle(p); }
Routine tillScript(Player& p) { return till(p); }
