// The vegetable aisle: the cart of the shelf comes back as it was left, and the child adds the
// dish's vegetables from their crates.
#pragma once

#include <vector>

#include "Aisle.h"

class Shopping2 : public AisleOf<Shopping2> {
public:
    static constexpr const char* kTypeName = "Shopping2";

    std::vector<SceneObject> arrayOfItems;   // the crates touched
    std::vector<SceneObject> arrayOfItems2;  // the vegetable each crate hands out
    std::vector<SceneObject> selection1, selection2, selection3;
    std::vector<int> number;  // scratch list of the rebuild
    // Indicator: 0..3 over the crates, 4 over the cart.
    std::vector<SceneObject> Items;  // the shelf's items, same order and names
    int highestOrder = 0;

    Shopping2();

    void fields(Fields& f) override;
    void start() override;

    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    Routine Appear();
    const std::vector<SceneObject>& entries(Dish dish) const;

private:
    SceneObject handedItem(size_t i) const override;
    void rebuildCart();
    void intoCart(SceneObject vegetable);
};
