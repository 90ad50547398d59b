// The supermarket shelf: the child drags the dish's groceries into the cart. Each item lands a
// little lower than the one before and draws above it; the cart is recorded in the statics so
// that the second aisle can stand the same cart.
#pragma once

#include <vector>

#include "Aisle.h"

class Shopping1 : public AisleOf<Shopping1> {
public:
    static constexpr const char* kTypeName = "Shopping1";

    // The cart record, read by Shopping2. Entry k of each list is the k-th item dropped.
    static inline std::vector<int> number;     // index in arrayOfItems
    static inline std::vector<Vec3> value;     // where it lies in the cart
    static inline std::vector<int> sortOrder;  // highestOrder before the drop
    static inline int highestOrder = 0;

    std::vector<SceneObject> arrayOfItems;
    std::vector<SceneObject> selection1, selection2, selection3, selection4;
    // Indicator: 0..14 over the items, 15 over the cart.
    // The pictures on the list in the opening bubble: the first entries of the dish's list.
    std::vector<SceneObject> bubblePics;

    Shopping1();

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;

    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;
    void OnPressed();

    Routine Appear();
    Routine nextScene(int num);

    // The shopping-list entries of a dish.
    const std::vector<SceneObject>& entries(Dish dish) const;

private:
    SceneObject handedItem(size_t i) const override;
    void intoCart(SceneObject item);
    void fillBubble();
};
