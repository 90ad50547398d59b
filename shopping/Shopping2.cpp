/*
 * Runs the vegetable aisle: start rebuilds the cart from the record in Shopping1's statics, and
 * Appear opens play a second later. A touch on a crate picks up its vegetable, the drag carries
 * it, and the drag itself drops it as soon as it is over the cart, before the finger lifts. The
 * chosen dish decides the hints, the list entries shown and the count that completes the task.
 * Shopping1 must have filled its statics before start runs, or the cart comes back empty.
 */
#include "Shopping2.h"

#include <algorithm>

#include "Shopping1.h"
#include "ShoppingDish.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "shell/SelectFood.h"

namespace {
constexpr size_t kTargets = 4;
constexpr size_t kCartHint = 4;

// The croissant never comes this way; it has nothing to buy here.
const ShoppingList kLists[4] = {
    {{2}, 1, {{"cucumber", 0}}, -1},
    {{1, 3}, 2, {{"ginger (1)", 0}, {"onion", 1}}, -1},
    {{0, 2}, 2, {{"avocado", 0}, {"cucumber", 1}}, -1},
    {{}, 0, {}, -1},
};

// The dish number indexes four rows here and four lists in entries, so it must lie in 0..3. For
// dish number 1 the hints are 1 and 3, "onion" crosses off entry 1 and the task completes at two
// items.
const ShoppingList& dishList() { return kLists[DishRoad::number(SelectFood::choice)]; }
}  // namespace

void Shopping2::fields(Fields& f) {
    f.field("arrayOfItems", arrayOfItems);
    f.field("arrayOfItems2", arrayOfItems2);
    f.field("selection1", selection1);
    f.field("selection2", selection2);
    f.field("selection3", selection3);
    f.field("number", number);
    f.field("endSound", endSound);
    f.field("endPS", endPS);
    f.field("Items", Items);
    f.field("highestOrder", highestOrder);
    bindAisle(f);

    f.atLeast("arrayOfItems", arrayOfItems, kTargets);
    f.atLeast("arrayOfItems2", arrayOfItems2, kTargets);
    // The smaller of the two sizes keeps the index inside a list that is too short.
    for (size_t i = 0; i < std::min(arrayOfItems.size(), kTargets); ++i)
        f.require("arrayOfItems", arrayOfItems[i] && arrayOfItems[i].get<SpriteView>(),
                  "every crate needs a sprite");
    for (size_t i = 0; i < std::min(arrayOfItems2.size(), kTargets); ++i)
        f.require("arrayOfItems2",
                  arrayOfItems2[i] && arrayOfItems2[i].get<HitShape>() && arrayOfItems2[i].get<SpriteView>(),
                  "every vegetable needs a hit shape and a sprite");
    // The minimums follow kLists: the first dish crosses off entry 0, the next two cross off
    // entries 0 and 1.
    f.atLeast("selection1", selection1, 1);
    f.atLeast("selection2", selection2, 2);
    f.atLeast("selection3", selection3, 2);
}

void Shopping2::start() {
    beginStation(true);
    // rebuildCart adds this to each recorded order, so an item recorded at 2 draws at 15. The
    // reset to 0 must therefore come after the rebuild.
    highestOrder = 13;
    index = 0;
    rebuildCart();
    itemCount = 0;
    highestOrder = 0;
    stop = true;
    startRoutine(Appear());
}

// The shelf's items are found here by name and laid where they lay in the first cart, in the
// same drawing order above each other.
void Shopping2::rebuildCart() {
    number = Shopping1::number;
    for (size_t k = 0; k < number.size(); ++k) {
        int i = number[k];
        bool recorded = k < Shopping1::value.size() && k < Shopping1::sortOrder.size();
        // The three record lists are separate, so an entry counts only when value and sortOrder
        // reach as far as number does.
        if (!recorded || i < 0 || static_cast<size_t>(i) >= Items.size() || !Items[static_cast<size_t>(i)]) {
            Log::warn("Shopping2: cart entry " + std::to_string(k) + " names no item; skipped");
            continue;
        }
        SceneObject item = SceneObject::find(Items[static_cast<size_t>(i)].name());
        if (!item) continue;
        Vec3 at = Shopping1::value[k];
        item.setPosition({at.x, at.y, 0});
        float size = cartScale(item, 2.0f);
        item.setLocalScale({size, size, 0});
        if (auto view = item.get<SpriteView>()) view->sortingOrder = Shopping1::sortOrder[k] + highestOrder;
    }
    // The record is used up here: a second start without a new first aisle finds no entries and
    // rebuilds nothing.
    number.clear();
    Shopping1::number.clear();
}

Routine Shopping2::Appear() {
    co_await wait(1.0f);
    const ShoppingList& list = dishList();
    showListHints(list);
    for (const SceneObject& entry : entries(SelectFood::choice)) show(entry);
    // Set before stop is lifted, so that no vegetable is picked up while the count still belongs
    // to an earlier dish.
    maxCount = list.maxCount;
    stop = false;
}

const std::vector<SceneObject>& Shopping2::entries(Dish dish) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<SceneObject> none;
    const std::vector<SceneObject>* lists[4] = {&selection1, &selection2, &selection3, &none};
    return *lists[DishRoad::number(dish)];
}

Shopping2::Shopping2() : AisleOf(kCartHint, false) {}

SceneObject Shopping2::handedItem(size_t i) const {
    return i < arrayOfItems2.size() ? arrayOfItems2[i] : SceneObject{};
}

// The crate is touched, its vegetable is held.
void Shopping2::OnTouchBegin() {
    refreshLocation();
    if (stop || arrayOfItems.empty()) return;
    pickFromShelf(dishList(), arrayOfItems, arrayOfItems2, kTargets, pointInSprite);
}

void Shopping2::OnTouchMoved() {
    carryHint();
    if (!selectedItem) return;
    bool moved = followPointer();
    bool vegetable =
        std::find(arrayOfItems2.begin(), arrayOfItems2.end(), selectedItem) != arrayOfItems2.end();
    if (moved && vegetable && overCart(selectedItem))
        intoCart(selectedItem);
    else
        missed();
}

// Above everything the first aisle put in the cart.
void Shopping2::intoCart(SceneObject vegetable) {
    dropInCart(vegetable, 2.0f, "Item2_Layer", highestOrder);
    crossOff(dishList(), entries(SelectFood::choice), vegetable.name());
    // The count is compared after the drop and the crossing off; readyForNext follows even when
    // the task has just been completed.
    if (itemCount == maxCount) {
        TaskComplete();
        show(button);
    }
    readyForNext(dishList());
}

void Shopping2::OnTouchEnded() {
    letGo();
    if (!selectedItem) return;
    putBack(dishList());
}

COOKABOO_CONTROLLER(Shopping2);
