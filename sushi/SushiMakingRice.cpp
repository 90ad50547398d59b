// The sushi counter's rice: water and rice into the pot, the boiling, the rice into the mixing
// bowl, the seasonings one by one and the mixing that brings the mat.
#include "SushiMaking.h"

namespace {
// Where each pour tips its item, and by how much (degrees, added about the world z axis).
constexpr Vec3 kJugSpot{0.21f, 0.89f, 0};
constexpr float kJugTilt = -100.0f;
constexpr Vec3 kRiceBowlSpot{2.25f, 0.79f, 0};
constexpr float kRiceBowlTilt = 60.0f;
constexpr Vec3 kPotSpot{-2.34f, -0.08f, 0};
constexpr float kPotTilt = 60.0f;
constexpr Vec3 kShakerSpot{-0.45f, 0.26f, 0};  // sugar and salt
constexpr Vec3 kBottleSpot{0.16f, -0.03f, 0};  // any other seasoning
constexpr float kSeasoningTilt = 100.0f;

constexpr float kBoilSeconds = 5.0f;

// Where the mixing bowl stands for the seasonings, and where it waits while the mat comes in.
constexpr Vec3 kBowlForSeasoning{-1.41f, -1.56f, 0};
constexpr Vec3 kBowlAside{-3.4f, -1.56f, 0};
constexpr Vec3 kMatIn{3.05f, -1.06f, 0};

// An emptied pot or bowl fades as it tips back, so that it does not hang in the air on its way
// home before it goes.
void fadeAway(const SceneObject& item) {
    for (auto& view : item.allBelow<SpriteView>()) Tween::fade(view, 0, 0.5f);
}
}  // namespace

// Every seasoning under the press is picked in turn; the last one stays in the hand.
void SushiMaking::grabSeasoning() {
    for (auto& item : items) {
        if (!pointInSprite(item, location)) continue;
        pickUpInstead(item);
        showIf(Indicator2a, true);
        animateAll(items, false);
    }
}

// The jug turns back by adding its tilt the other way, not to upright.
Routine SushiMaking::pourWater() {
    showIf(Indicator1, false);
    Vec3 home = letGo();
    co_await tipOver(jug, kJugSpot, kJugTilt);
    if (auto v = jugWater.get<SpriteView>()) v->color = {1, 1, 1, 0};
    if (auto v = jugWater1.get<SpriteView>()) v->color = {1, 1, 1, 1};
    burst(waterPS);
    play(waterPouringSound);
    fadeTo(jugWater1, 0, 0.5f);
    co_await fadeTo(water, 0.5f, 1.0f);
    quiet(waterPS);
    burst(completePS);
    play(completeSound);
    co_await Tween::rotate(jug, {0, 0, -kJugTilt}, 0.5f, RotateMode::WorldAxisAdd);
    co_await Tween::move(jug, home, 0.8f);
    hide(jug);
    waterPoured = jugUsed = true;
    stop = false;
    animate(riceBowl, true);
}

// The rice boils in the pot from here on; `stop` holds until it is cooked.
Routine SushiMaking::pourRice() {
    showIf(Indicator1, false);
    Vec3 home = letGo();
    co_await tipOver(riceBowl, kRiceBowlSpot, kRiceBowlTilt);
    co_await moveRice(ricePS, rice, potRice, 1.0f, &once, completePS);
    fadeAway(riceBowl);
    co_await tipBack(riceBowl, home);
    hide(riceBowl);
    waterPoured = false;
    riceAdded = true;
    loop(waterBoilingSound);
    burst(steamPS);
    startRoutine(cook());
}

// The grains fall, the source fades out as the targets fade in, and when they are in the
// sparkle plays, once only where a guard is given.
Sequence SushiMaking::moveRice(const Ref<ParticleEffect>& grains, std::span<const SceneObject> from,
                               std::span<const SceneObject> to, float seconds, bool* once,
                               const Ref<ParticleEffect>& sparkle) {
    burst(grains);
    play(riceSound);
    for (auto& o : from) fadeTo(o, 0, seconds);
    Sequence in = Sequence::on(object());
    for (size_t i = 0; i < to.size(); ++i) {
        if (i == 0)
            in.then(fadeTo(to[i], 1, seconds));
        else
            in.with(fadeTo(to[i], 1, seconds));
    }
    return in.call([this, grains, once, sparkle] {
        quiet(grains);
        if (!once || !*once) {
            burst(sparkle);
            play(completeSound);
            if (once) *once = true;
        }
    });
}

Routine SushiMaking::cook() {
    co_await wait(kBoilSeconds);
    for (auto& r : potRice) fadeTo(r, 0, 1.0f);
    co_await fadeTo(cookedRice, 1, 1.0f);
    if (auto v = water.get<SpriteView>()) v->color = {0, 0, 0, 0};
    quiet(steamPS);
    stopLoop();
    if (!once2) {
        burst(completePS);
        play(completeSound);
        once2 = true;
    }
    hide(stovefire);
    show(riceBowl2);
    stop = false;
    cooked = true;
    animate(pot, true);
}

Routine SushiMaking::pourPot() {
    showIf(Indicator2, false);
    Vec3 home = letGo();
    co_await tipOver(pot, kPotSpot, kPotTilt);
    co_await moveRice(rice1PS, {&cookedRice, 1}, {&rice2, 1}, 1.0f, nullptr, completePS1);
    fadeAway(pot);
    co_await tipBack(pot, home);
    hide(pot);
    waterPoured = riceAdded = false;
    hide(stove);
    riceCooked = true;
    co_await Tween::move(riceBowl2, kBowlForSeasoning, 1.0f);
    for (auto& item : items) {
        show(item);
        animate(item, true);
    }
    stop = false;
}

// Sugar and salt are shaken from above the bowl, anything else is dripped in from nearer; the
// heap that grows shows the seasoning just added.
Routine SushiMaking::pourSeasoning() {
    const SceneObject& item = pouring_;
    showIf(Indicator2a, false);
    bool shaken = item.name() == "sugar" || item.name() == "salt";
    Vec3 home = letGo();
    co_await tipOver(item, shaken ? kShakerSpot : kBottleSpot, kSeasoningTilt);
    if (item.name() == "sugar") {
        burst(sugarPS);
        play(sugarSprinkle);
    } else if (item.name() == "salt") {
        burst(saltPS);
        play(saltSprinkle);
    } else {
        burst(dropletPS);
        play(dropletSound);
    }
    for (auto& [seasoning, pile] : pileOf_)
        if (seasoning == item)
            if (auto v = bowlItems.front().get<SpriteView>()) v->sprite = pile;
    Tween grow = Tween::scale(bowlItems.front(), {1, 1, 1}, 1.0f);
    temp = item;
    startRoutine(done());
    co_await grow;
    co_await Tween::rotate(item, {0, 0, 0}, 0.5f);
    setLayer(item, "Default_Layer");
    co_await Tween::move(item, home, 0.8f);
    hide(item);
    itemsR.push_back(item);
    erase(items, item);
    animateAll(items, true);
    if (!bowlItems.empty()) bowlItems.erase(bowlItems.begin());
    if (items.empty()) {
        spoonUsed = true;
        showIf(mixMeter, true);
        show(spoon);
        animate(spoon, true);
        riceCooked = false;
    }
    stop = false;
}

Routine SushiMaking::done() {
    co_await wait(1.0f);
    burst(completePS4);
    play(completeSound);
}

// One counted frame per call while the spoon's head is in the bowl; the call after the last
// counted one finishes the rice and brings the mat.
void SushiMaking::mix() {
    showIf(Indicator2a, false);
    setLayer(spoon, "Default_Layer");
    inBowl = true;
    if (counter < kMixFrames) {
        if (counter % 2 == 1) {
            hide(left);
            show(right);
        } else {
            hide(rice2);
            show(left);
        }
        ++counter;
        if (auto fill = mixFill ? mixFill.get<UiImage>() : Ref<UiImage>())
            fill->setFill(static_cast<float>(counter) / kMixFrames);
        return;
    }
    inBowl = false;
    showIf(mixMeter, false);
    burst(completePS4);
    play(completeSound);
    selectedItem = {};
    spoon.setPosition(previousPosition);
    hide(spoon);
    hide(left);
    hide(right);
    show(rice2);
    showAll(itemsR, false);
    spoonUsed = false;
    startRoutine(bringMat());
}

// The bowl makes room, then the mat comes in.
Routine SushiMaking::bringMat() {
    co_await Tween::move(riceBowl2, kBowlAside, 1.0f);
    co_await Tween::move(mat1, kMatIn, 1.0f);
    placeMat = true;
    animate(mat1, true);
    stop = false;
}
