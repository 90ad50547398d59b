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

const ShoppingList& dishList() { return kLists[dishRow(SelectFood::choice)]; }
}  // namespace

void Shopping2::fields(Fields& f) {
    f.field("arrayOfItems", arrayOfItems);
    f.field("arrayOfItems2", arrayOfItems2);
    f.field("selection1", selection1);
    f.field("selection2", selection2);
    f.field("selection3", selection3);
    f.field("Cart", Cart);
    f.field("number", number);
    f.field("minX", minX);
    f.field("maxX", maxX);
    f.field("minY", minY);
    f.field("maxY", maxY);
    f.field("Indicator", Indicator);
    f.field("cartSound", cartSound);
    f.field("endSound", endSound);
    f.field("cartPS", cartPS);
    f.field("endPS", endPS);
    f.field("Items", Items);
    f.field("nextButton", button);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("tempValue", tempValue);
    f.field("index", index);
    f.field("itemCount", itemCount);
    f.field("maxCount", maxCount);
    f.field("highestOrder", highestOrder);

    f.atLeast("arrayOfItems", arrayOfItems, kTargets);
    f.atLeast("arrayOfItems2", arrayOfItems2, kTargets);
    for (size_t i = 0; i < std::min(arrayOfItems.size(), kTargets); ++i)
        f.require("arrayOfItems", arrayOfItems[i] && arrayOfItems[i].get<SpriteView>(),
                  "every crate needs a sprite");
    for (size_t i = 0; i < std::min(arrayOfItems2.size(), kTargets); ++i)
        f.require("arrayOfItems2",
                  arrayOfItems2[i] && arrayOfItems2[i].get<HitShape>() && arrayOfItems2[i].get<SpriteView>(),
                  "every vegetable needs a hit shape and a sprite");
    f.atLeast("selection1", selection1, 1);
    f.atLeast("selection2", selection2, 2);
    f.atLeast("selection3", selection3, 2);
    f.atLeast("Indicator", Indicator, kCartHint + 1);
    f.set("Cart", Cart);
    f.require("Cart", !Cart || Cart.get<HitShape>(), "needs a hit shape");
    f.set("nextButton", button);
}

void Shopping2::start() {
    beginStation(true);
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
        if (!recorded || i < 0 || static_cast<size_t>(i) >= Items.size() || !Items[static_cast<size_t>(i)]) {
            Log::warn("Shopping2: cart entry " + std::to_string(k) + " names no item; skipped");
            continue;
        }
        SceneObject item = SceneObject::find(Items[static_cast<size_t>(i)].name());
        if (!item) continue;
        Vec3 at = Shopping1::value[k];
        item.setPosition({at.x, at.y, 0});
        item.setLocalScale({2, 2, 0});
        if (auto view = item.get<SpriteView>()) view->sortingOrder = Shopping1::sortOrder[k] + highestOrder;
    }
    number.clear();
    Shopping1::number.clear();
}

Routine Shopping2::Appear() {
    co_await wait(1.0f);
    const ShoppingList& list = dishList();
    for (int i : list.hints) show(Indicator[static_cast<size_t>(i)]);
    for (const SceneObject& entry : entries(SelectFood::choice)) show(entry);
    maxCount = list.maxCount;
    stop = false;
}

const std::vector<SceneObject>& Shopping2::entries(int choice) const {
    static const std::vector<SceneObject> none;
    const std::vector<SceneObject>* lists[4] = {&selection1, &selection2, &selection3, &none};
    return *lists[dishRow(choice)];
}

void Shopping2::showTargetHints() {
    for (int i : dishList().hints)
        if (SceneObject hint = Indicator[static_cast<size_t>(i)]) show(hint);
}

void Shopping2::OnTouchBegin() {
    refreshLocation();
    if (stop || arrayOfItems.empty()) return;
    // The crate is touched, its vegetable is held; of two crates, the later one wins.
    for (size_t i = 0; i < std::min(arrayOfItems.size(), kTargets); ++i) {
        const SceneObject& hint = Indicator[i];
        if (!pointInSprite(arrayOfItems[i], location) || !hint || !hint.ownActive()) continue;
        hide(hint);
        pickUpInstead(arrayOfItems2[i]);
        index = static_cast<int>(i);
        tempValue = index;
        show(Indicator[kCartHint]);
    }
}

void Shopping2::OnTouchMoved() {
    if (!selectedItem) return;
    bool moved = followPointer();
    bool vegetable =
        std::find(arrayOfItems2.begin(), arrayOfItems2.end(), selectedItem) != arrayOfItems2.end();
    if (moved && vegetable && shapesOverlap(Cart, selectedItem))
        intoCart(selectedItem);
    else
        missed();
}

void Shopping2::intoCart(SceneObject vegetable) {
    selectedItem = {};
    Indicator[static_cast<size_t>(index)] = {};

    float x = Random::range(minX, maxX);
    float y = Random::range(minY, maxY);
    vegetable.setPosition({x, y, 0});
    vegetable.setLocalScale({2, 2, 0});
    play(cartSound);
    if (cartPS) cartPS->play();
    hide(Indicator[kCartHint]);

    // Above everything the first aisle put in the cart.
    setLayer(vegetable, "Item2_Layer");
    vegetable.get<SpriteView>()->sortingOrder = highestOrder + 1;
    highestOrder += 1;

    int entry = dishList().entryFor(vegetable.name());
    const auto& list = entries(SelectFood::choice);
    if (entry >= 0 && static_cast<size_t>(entry) < list.size()) hide(list[static_cast<size_t>(entry)]);
    itemCount += 1;
    if (itemCount == maxCount) {
        TaskComplete();
        show(button);
    }
    stop = false;
    maxY -= 0.2f;
    showTargetHints();  // a crate touched together with this one had its hint hidden too
}

void Shopping2::OnTouchEnded() {
    if (!selectedItem) return;
    showTargetHints();
    hide(Indicator[kCartHint]);
    snapBack();
}

COOKABOO_CONTROLLER(Shopping2);
