// What the shelf and the vegetable aisle share: the cart, the hints over what the dish needs,
// and the steps of taking an item, dropping it into the cart and letting it go elsewhere.
#pragma once

#include <vector>

#include "ShoppingDish.h"
#include "shell/Station.h"

class Aisle : public Station {
public:
    SceneObject Cart;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  // where dropped items land
    std::vector<SceneObject> Indicator;            // one per item, then the cart's
    SoundClip cartSound;
    Ref<ParticleEffect> cartPS;
    int tempValue = 0;
    int itemCount = 0;
    int maxCount = 0;

    // The longest side an item is drawn with in the cart, so that a dish's whole shopping fits.
    static constexpr float kCartLongest = 0.9f;
    // The scale an item is drawn at in the cart: at most `scale`, and no side over kCartLongest.
    static float cartScale(const SceneObject& item, float scale);

protected:
    // A long list shows one hand at a time (the next thing to buy) instead of a hand over every
    // needed item; every needed item stays buyable all the same.
    Aisle(size_t cartHint, bool oneHintAtATime) : cartHint_(cartHint), oneHintAtATime_(oneHintAtATime) {}
    // The fields both aisles author, under the same names.
    void bindAisle(Fields& f);

    // The whole list is scanned: of two items under the finger whose hints show, the later one is
    // held. `touched[i]` takes the touch and `handed[i]` is lifted (a crate hands out its vegetable).
    void pickFromShelf(const ShoppingList& list, const std::vector<SceneObject>& touched,
                       const std::vector<SceneObject>& handed, size_t count,
                       bool (*hit)(const SceneObject&, Vec3));
    // The drop: the item lands at a random spot of the cart, one row lower each time (never below
    // the cart's floor), drawn above the one before at the cart's size; it is bought and never
    // pickable or hinted again.
    void dropInCart(SceneObject item, float scale, const char* layer, int& highestOrder);
    // The held item is over the cart, or the finger anywhere on the drawn cart.
    bool overCart(const SceneObject& item) const;
    // Counts the item and crosses its entry off the dish's list.
    void crossOff(const ShoppingList& list, const std::vector<SceneObject>& entries, const std::string& name);
    // After a drop: a second item touched together with this one had its hint hidden too; it
    // comes back, or the last item on the list could never be picked up again.
    void readyForNext(const ShoppingList& list);
    // Release away from the cart.
    void putBack(const ShoppingList& list);
    // The cart's hand shows the rest of the carry: its fingertip rides on the finger and the hand
    // slides on to the cart, again and again. It stays on the finger until it lifts, also once
    // the item has landed, so that the hand is where the finger is when the carry ends.
    void carryHint();
    void letGo();
    // Each hand shows the drag from the item to the cart.
    void showListHints(const ShoppingList& list);
    // The item target i hands out, where its hand points.
    virtual SceneObject handedItem(size_t i) const = 0;

private:
    size_t cartHint_;
    bool oneHintAtATime_;
};

template <class Self>
class AisleOf : public Aisle {
public:
    const char* typeName() const override { return Self::kTypeName; }
    std::shared_ptr<Part> clonePart() const override {
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }

protected:
    using Aisle::Aisle;
};
