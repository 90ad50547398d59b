/*
 * Carries one item at a time from the aisle to the cart. A touch lifts an item and stores its
 * number in index, and a drop uses that number to empty the item's slot in Indicator. Those slots
 * are the memory of what is bought: picking and hinting both pass over an empty one. After a drop
 * the caller counts the item with crossOff, then calls readyForNext to take touches again.
 */
#include "Aisle.h"

#include <algorithm>

void Aisle::bindAisle(Fields& f) {
    f.field("Cart", Cart);
    f.field("minX", minX);
    f.field("maxX", maxX);
    f.field("minY", minY);
    f.field("maxY", maxY);
    f.field("Indicator", Indicator);
    f.field("nextButton", button);
    f.field("cartSound", cartSound);
    f.field("cartPS", cartPS);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("tempValue", tempValue);
    f.field("index", index);
    f.field("itemCount", itemCount);
    f.field("maxCount", maxCount);

    // The cart's hand is read at cartHint_ without a bounds check, so that slot must exist: the
    // shelf's 15 needs 16 entries.
    f.atLeast("Indicator", Indicator, cartHint_ + 1);
    f.set("Cart", Cart);
    f.require("Cart", !Cart || Cart.get<HitShape>(), "needs a hit shape");
    f.set("nextButton", button);
}

void Aisle::pickFromShelf(const ShoppingList& list, const std::vector<SceneObject>& touched,
                          const std::vector<SceneObject>& handed, size_t count,
                          bool (*hit)(const SceneObject&, Vec3)) {
    for (size_t i = 0; i < count && i < touched.size() && i < handed.size(); ++i) {
        const SceneObject& hint = Indicator[i];
        // Needed and not yet bought: with one hand at a time, a needed item is buyable whether
        // or not the hand is over it now.
        bool needed =
            std::find(list.hints.begin(), list.hints.end(), static_cast<int>(i)) != list.hints.end();
        // A bought item's number stays in list.hints, so the test on the hint itself is what keeps
        // it from being lifted again.
        bool open = hint && (oneHintAtATime_ ? needed : hint.ownActive());
        if (!hit(touched[i], location) || !open) continue;
        hide(hint);
        pickUpInstead(handed[i]);
        // dropInCart empties the hint slot at index, while the shelf records tempValue as the
        // item's number.
        index = static_cast<int>(i);
        tempValue = index;
    }
    if (selectedItem) showGesture(Indicator[cartHint_], Gesture::Drag, location, shapeCentre(Cart));
    // While one thing is carried, the cart's hand is the only one.
    if (selectedItem && oneHintAtATime_)
        for (int i : list.hints)
            if (SceneObject hint = Indicator[static_cast<size_t>(i)]) hide(hint);
}

void Aisle::dropInCart(SceneObject item, float scale, const char* layer, int& highestOrder) {
    // The item came in by value, so emptying selectedItem does not lose it.
    selectedItem = {};
    if (index >= 0 && static_cast<size_t>(index) < Indicator.size())
        Indicator[static_cast<size_t>(index)] = {};

    float x = Random::range(minX, maxX);
    float y = Random::range(minY, maxY);
    item.setPosition({x, y, 0});
    float size = cartScale(item, scale);
    item.setLocalScale({size, size, 0});
    play(cartSound);
    burst(cartPS);

    setLayer(item, layer);
    if (auto view = item.get<SpriteView>()) view->sortingOrder = highestOrder + 1;
    highestOrder += 1;
}

bool Aisle::overCart(const SceneObject& item) const {
    return shapesOverlap(Cart, item) || pointInSprite(Cart, location);
}

// With scale 1.5, a longest side of 1.8 gives 0.9 / 1.8 = 0.5, while a side of 0.5 keeps 1.5. A
// missing or zero-sized sprite also keeps the scale, which avoids dividing by zero.
float Aisle::cartScale(const SceneObject& item, float scale) {
    auto view = item.get<SpriteView>();
    float longest = view ? std::max(view->size.x, view->size.y) : 0.0f;
    return longest > 0 ? std::min(scale, kCartLongest / longest) : scale;
}

void Aisle::crossOff(const ShoppingList& list, const std::vector<SceneObject>& entries,
                     const std::string& name) {
    // The count rises even when no entry matches the name, because the shelf compares it with
    // maxCount to show its button.
    itemCount += 1;
    int entry = list.entryFor(name);
    if (entry >= 0 && static_cast<size_t>(entry) < entries.size()) hide(entries[static_cast<size_t>(entry)]);
}

void Aisle::readyForNext(const ShoppingList& list) {
    stop = false;
    // From minY 0 and maxY 0.5 the upper limit goes to 0.3, 0.1 and then stays at 0.
    maxY = std::max(minY, maxY - 0.2f);
    showListHints(list);
}

void Aisle::putBack(const ShoppingList& list) {
    showListHints(list);
    snapBack();
}

void Aisle::carryHint() {
    SceneObject hand = Indicator[cartHint_];
    if (!hand || !hand.ownActive()) return;
    auto anim = hand.get<AnimationPlayer>();
    Vec3 at = pointerWorld(), to = shapeCentre(Cart);
    hand.setPosition({at.x, at.y, 0});
    // The path is an offset from the finger, not a target: from (1, 2) to a cart at (4, 0) it is
    // (3, -2).
    if (anim) anim->path = {to.x - at.x, to.y - at.y, 0};
}

void Aisle::letGo() { hide(Indicator[cartHint_]); }

void Aisle::showListHints(const ShoppingList& list) {
    bool shown = false;
    for (int i : list.hints) {
        SceneObject hint = Indicator[static_cast<size_t>(i)];
        if (!hint) continue;
        // The first unbought item in list order gets the hand: for hints 1, 4, 6, buying 1 moves
        // it to 4.
        if (oneHintAtATime_ && shown) {
            hide(hint);
            continue;
        }
        SceneObject item = handedItem(static_cast<size_t>(i));
        showGesture(hint, Gesture::Drag, item ? item.position() : hint.position(), shapeCentre(Cart));
        shown = true;
    }
}
