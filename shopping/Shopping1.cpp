#include "Shopping1.h"

#include <algorithm>

#include "ShoppingDish.h"
#include "platform/Registration.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"

namespace {
constexpr size_t kCartHint = 15;
constexpr float kBubblePic = 0.55f;  // the longest side of a picture on the bubble's list

// What each dish buys on the shelf: the shelf indices whose hints are shown, and the list
// entry each dropped item crosses off by its name. `other` is the burger's second item,
// known only by not being the ketchup.
const ShoppingList kLists[4] = {
    {{5, 8}, 2, {{"ketchup", 0}}, 1},
    {{3}, 1, {{"Noodles", 0}}, -1},
    {{1, 4, 6, 9, 11}, 5, {{"nori", 0}, {"Rice", 1}, {"sugar", 2}, {"salt", 3}, {"vinegar", 4}}, -1},
    {{6, 7, 9, 10, 12, 13, 14},
     7,
     {{"salt", 0}, {"yeast", 1}, {"sugar", 2}, {"flour", 3}, {"MilkBottle", 4}, {"oil", 5}, {"egg", 6}},
     -1},
};

const ShoppingList& dishList() { return kLists[DishRoad::number(SelectFood::choice)]; }
}  // namespace

Shopping1::Shopping1() : AisleOf(kCartHint, true) {}

SceneObject Shopping1::handedItem(size_t i) const {
    return i < arrayOfItems.size() ? arrayOfItems[i] : SceneObject{};
}

void Shopping1::fields(Fields& f) {
    f.field("arrayOfItems", arrayOfItems);
    f.field("selection1", selection1);
    f.field("selection2", selection2);
    f.field("selection3", selection3);
    f.field("selection4", selection4);
    f.field("dialogueBox", dialogueBox);
    f.field("bubblePics", bubblePics);
    bindAisle(f);

    // Every dish's indices must exist: the shelf is shared by all four.
    f.atLeast("arrayOfItems", arrayOfItems, 15);
    f.require("arrayOfItems", arrayOfItems.size() <= 15, "holds at most 15 items");
    for (const SceneObject& item : arrayOfItems)
        f.require("arrayOfItems", item && item.get<HitShape>() && item.get<SpriteView>(),
                  "every item needs a hit shape and a sprite");
    f.atLeast("selection1", selection1, 2);
    f.atLeast("selection2", selection2, 1);
    f.atLeast("selection3", selection3, 5);
    f.atLeast("selection4", selection4, 7);
    for (const SceneObject& pic : bubblePics)
        f.require("bubblePics", pic && pic.get<SpriteView>(), "every picture needs a sprite");
}

void Shopping1::methods(Methods& m) {
    m.method("OnPressed", [this] { OnPressed(); });
}

void Shopping1::start() {
    beginStation(false);
    highestOrder = 3;
    itemCount = 0;
    index = 0;
    stop = true;
    number.clear();
    value.clear();
    sortOrder.clear();
    fillBubble();
    startRoutine(Appear());
}

// The opening bubble shows the first things on this dish's list, drawn as the list draws them.
void Shopping1::fillBubble() {
    const std::vector<SceneObject>& list = entries(SelectFood::choice);
    for (size_t i = 0; i < bubblePics.size(); ++i) {
        auto from = i < list.size() ? list[i].get<SpriteView>() : Ref<SpriteView>();
        showIf(bubblePics[i], static_cast<bool>(from));
        if (!from) continue;
        auto view = bubblePics[i].get<SpriteView>();
        view->sprite = from->sprite;
        float k = kBubblePic / std::max(from->size.x, from->size.y);
        view->size = {from->size.x * k, from->size.y * k};
    }
    // A list of one thing shows it in the middle of the little list.
    if (list.size() == 1 && bubblePics.size() >= 2) {
        Vec3 a = bubblePics[0].localPosition(), b = bubblePics[1].localPosition();
        SceneObject(bubblePics[0]).setLocalPosition((a + b) * 0.5f);
    }
}

Routine Shopping1::Appear() {
    co_await wait(5.0f);
    hide(dialogueBox);
    const ShoppingList& list = dishList();
    showListHints(list);
    maxCount = list.maxCount;
    for (const SceneObject& entry : entries(SelectFood::choice)) show(entry);
    stop = false;
}

const std::vector<SceneObject>& Shopping1::entries(Dish dish) const {
    const std::vector<SceneObject>* lists[4] = {&selection1, &selection2, &selection3, &selection4};
    return *lists[DishRoad::number(dish)];
}

void Shopping1::OnTouchBegin() {
    refreshLocation();
    if (stop || arrayOfItems.empty()) return;
    pickFromShelf(dishList(), arrayOfItems, arrayOfItems, arrayOfItems.size(), pointInShape);
}

void Shopping1::OnTouchMoved() {
    carryHint();
    if (!selectedItem) return;
    if (followPointer() && overCart(selectedItem))
        intoCart(selectedItem);
    else
        missed();
}

// The cart is recorded for the second aisle: which item, where, and its drawing order.
void Shopping1::intoCart(SceneObject item) {
    int order = highestOrder;
    dropInCart(item, 1.5f, "Default_Layer", highestOrder);
    sortOrder.push_back(order);
    number.push_back(tempValue);
    value.push_back(item.position());
    crossOff(dishList(), entries(SelectFood::choice), item.name());
    if (itemCount == maxCount) show(button);
    readyForNext(dishList());
}

void Shopping1::OnTouchEnded() {
    letGo();
    if (!selectedItem) return;
    putBack(dishList());
}

void Shopping1::OnPressed() {
    startRoutine(nextScene(DishRoad::next(SelectFood::choice, SceneCatalogue::kShelf)));
}

Routine Shopping1::nextScene(int num) {
    co_await wait(1.0f);
    LoadingScene::LoadScene(num);
}

COOKABOO_CONTROLLER(Shopping1);
// The cart record outlives the shelf so that the second aisle can rebuild the cart.
COOKABOO_STATICS(Shopping1, [](Fields& f) {
    f.field("number", Shopping1::number);
    f.field("value", Shopping1::value);
    f.field("sortOrder", Shopping1::sortOrder);
    f.field("highestOrder", Shopping1::highestOrder);
});
