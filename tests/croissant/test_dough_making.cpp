// The croissant table on the real scene file: spoonfuls, the lid and the pours, rolling and
// cutting, the taps on the tray, whisking and glazing.
#include <gtest/gtest.h>

#include "croissant/DoughMaking.h"
#include "tests/Harness.h"

namespace {

Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }
Vec3 spriteCentre(const SceneObject& o) { return flat(o.get<SpriteView>()->worldBox().center()); }
Vec3 shapeCentre(const SceneObject& o) { return flat(o.get<HitShape>()->worldBox().center()); }
float alpha(const SceneObject& o) { return o.get<SpriteView>()->color.a; }
// Where to hold a tool so that its working part lies on `spot`.
Vec3 holdFor(const SceneObject& tool, const SceneObject& part, Vec3 spot) {
    return flat(spot - (shapeCentre(part) - tool.position()));
}

class Dough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load(13));
        d = h.controller<DoughMaking>();
        ASSERT_NE(d, nullptr);
        h.stepSeconds(1.6f);
    }
    bool ready() const { return !d->stop && !d->selectedItem; }
    void waitReady(int frames = 900) {
        ASSERT_TRUE(h.runUntil([&] { return ready(); }, frames));
    }

    // Press, glide one frame per step, and (unless `hold`) release.
    void glide(Vec3 from, Vec3 to, int frames = 12, bool hold = false) {
        h.press(from);
        h.step();
        for (int i = 1; i <= frames; ++i) {
            h.moveTo(Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
            h.step();
        }
        if (!hold) {
            h.release();
            h.step();
        }
    }
    void spoonTo(const SceneObject& target, bool hold = false) {
        glide(shapeCentre(d->spoon), holdFor(d->spoon, d->spoonCollider, shapeCentre(target)), 12, hold);
    }
    void spoonful(bool sugar) {
        spoonTo(sugar ? d->sugar : d->salt);
        waitReady();
        spoonTo(d->milkBowl);
        waitReady();
    }
    void stirToTheEnd() {
        for (int i = 0; i < 4; ++i) {
            spoonful(true);
            if (i == 1) break;
        }
        spoonful(false);
        spoonful(false);
        spoonTo(d->milkBowl, true);
        for (int i = 0; i < 120 && d->selectedItem; ++i) {
            h.moveTo({i % 2 ? -1.7f : -1.0f, -0.9f, 0});
            h.step();
        }
        h.release();
        h.step();
        ASSERT_TRUE(h.runUntil([&] { return d->itemActive && ready(); }, 200));
    }
    void pourAll() {
        h.tap(spriteCentre(d->lid));
        ASSERT_TRUE(h.runUntil([&] { return d->lidOff && ready(); }, 200));
        while (!d->items.empty()) {
            glide(spriteCentre(d->items.front()), shapeCentre(d->bowl), 16);
            waitReady();
        }
    }
    void toTheTools() {
        stirToTheEnd();
        pourAll();
        glide(spriteCentre(d->beater), shapeCentre(d->bowl));
        ASSERT_TRUE(h.runUntil([&] { return d->doughActive && ready(); }, 600));
        glide(spriteCentre(d->dough), shapeCentre(d->bowl1));
        ASSERT_TRUE(h.runUntil([&] { return d->popUpActive; }, 300));
        ASSERT_TRUE(h.click("FridgeButton"));
        h.tap(spriteCentre(d->fridgeDoor));
        glide(spriteCentre(d->glassBowl), spriteCentre(d->glassBowl2), 16);
        h.tap(spriteCentre(d->fridgeDoorOpen));
        ASSERT_TRUE(h.runUntil([&] { return !d->popUpActive; }, 200));
    }
    void roll() {
        ASSERT_TRUE(h.click("Panel/BoardButton"));
        ASSERT_TRUE(h.click("Panel/PinButton"));
        SceneObject pin = d->buttonItem.front();
        glide(spriteCentre(pin), shapeCentre(d->dough2), 12, true);
        ASSERT_TRUE(h.runUntil([&] { return !pin.ownActive(); }, 200));
        h.release();
        h.step();
    }
    void cutStroke(const SceneObject& mark) {
        SceneObject knife = d->buttonItem.front();
        glide(spriteCentre(knife), holdFor(knife, d->knifeCollider, shapeCentre(mark)), 12);
    }
    void cutAll() {
        ASSERT_TRUE(h.click("Panel/KnifeButton"));
        for (int i = 0; i < 4; ++i) {
            cutStroke(d->knifeArea[static_cast<size_t>(d->num)]);
            waitReady(300);
        }
        ASSERT_TRUE(h.runUntil([&] { return d->cutted && ready(); }, 400));
        while (d->knifeActive) {
            cutStroke(d->slicesArea[static_cast<size_t>(d->num)]);
            waitReady(300);
        }
        ASSERT_TRUE(h.runUntil([&] { return d->cmActive && ready(); }, 200));
    }

    Harness h;
    DoughMaking* d = nullptr;
};

TEST_F(Dough, Debug) {
    EXPECT_GT(alpha(d->milkSprite->object()), 0.0f);
    h.press(shapeCentre(d->spoon));
    h.step();
    EXPECT_EQ(d->selectedItem, d->spoon);
}

}  // namespace
