// The vegetable aisle: the cart of the shelf comes back as it was left, and the child adds the
// dish's vegetables from their crates.
#pragma once

#include <vector>

#include "shell/Station.h"

class Shopping2 : public StationOf<Shopping2> {
public:
    static constexpr const char* kTypeName = "Shopping2";

    std::vector<SceneObject> arrayOfItems;   // the crates touched
    std::vector<SceneObject> arrayOfItems2;  // the vegetable each crate hands out
    std::vector<SceneObject> selection1, selection2, selection3;
    SceneObject Cart;
    std::vector<int> number;  // scratch list of the rebuild
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<SceneObject> Indicator;  // 0..3 over the crates, 4 over the cart
    SoundClip cartSound;
    Ref<ParticleEffect> cartPS;
    std::vector<SceneObject> Items;  // the shelf's items, same order and names
    int tempValue = 0;
    int itemCount = 0;
    int maxCount = 0;
    int highestOrder = 0;

    void fields(Fields& f) override;
    void start() override;

    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    Routine Appear();
    const std::vector<SceneObject>& entries(int choice) const;

private:
    void rebuildCart();
    void intoCart(SceneObject vegetable);
    void showTargetHints();
};
