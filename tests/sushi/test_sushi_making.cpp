// The sushi counter on the real scene file: the mixing count, the taps that spread the rice,
// the fillings kind by kind, the roll, the cuts in order and the serving that ends the station.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "shell/Station.h"
#include "sushi/SushiMaking.h"
#include "tests/Harness.h"

namespace {

std::string layer(const SceneObject& o) { return o.get<SpriteView>()->sortingLayer; }
bool animating(const SceneObject& o) { return o.get<AnimationPlayer>()->enabled; }

// Points spread over a box shrunk by a tenth: where a child may drop on a drawn target.
std::vector<Vec3> spreadOver(Aabb box) {
    Vec3 c = box.center(), half = (box.max - box.min) * 0.45f;
    std::vector<Vec3> points;
    for (float fy : {-1.0f, 0.0f, 1.0f})
        for (float fx : {-1.0f, 0.0f, 1.0f}) points.push_back({c.x + fx * half.x, c.y + fy * half.y, 0});
    return points;
}

class SushiCounter : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void restart() {
        ASSERT_TRUE(h.load(12));
        st = h.controller<SushiMaking>();
        ASSERT_NE(st, nullptr);
        h.stepSeconds(1.6f);
        ASSERT_FALSE(st->stop);
    }
    // The hand of the waiting step: shown, its fingertip on `at`, its path ending on `to`.
    void expectHand(const SceneObject& hint, Vec3 at, Vec3 to, const char* gesture = "drag") {
        ASSERT_TRUE(hint);
        EXPECT_TRUE(hint.ownActive()) << hint.name();
        EXPECT_LT(Vec3::distance(hint.position(), at), 1e-4f) << hint.name();
        auto anim = hint.get<AnimationPlayer>();
        ASSERT_TRUE(anim);
        EXPECT_EQ(anim->idle, gesture) << hint.name();
        EXPECT_LT(Vec3::distance(hint.position() + anim->path, to), 1e-4f) << hint.name();
    }
    bool ready() {
        return h.runUntil([&] { return !st->stop && !st->selectedItem; }, 1200);
    }
    // Runs `step` once for each entry of the list above `keep`, as a child empties it one by
    // one; a step that takes nothing fails here instead of looping on.
    template <class Step>
    void takeEach(const std::vector<SceneObject>& list, Step&& step, size_t keep = 0) {
        for (size_t n = list.size(); n > keep && list.size() > keep; --n) {
            step();
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(list.size(), keep) << "a step took nothing";
    }

    // Moves the held pointer in a straight line, one frame per step.
    void glide(Vec3 from, Vec3 to, int frames = 12) {
        for (int i = 1; i <= frames; ++i) {
            h.moveTo(Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
            h.step();
        }
    }

    void toSeasonings() {
        h.drag(Station::spriteCentre(st->jug), Station::shapeCentre(st->water), 20);
        ASSERT_TRUE(ready());
        h.drag(Station::spriteCentre(st->riceBowl), Station::shapeCentre(st->water), 20);
        ASSERT_TRUE(h.runUntil([&] { return st->cooked && !st->stop; }, 900));
        h.drag(Station::shapeCentre(st->pot), st->riceBowl2.position(), 20);
        ASSERT_TRUE(h.runUntil([&] { return st->riceCooked && !st->stop; }, 600));
    }
    void toMixing() {
        ASSERT_NO_FATAL_FAILURE(toSeasonings());
        ASSERT_NO_FATAL_FAILURE(takeEach(st->items, [&] {
            h.drag(Station::spriteCentre(st->items.front()), Station::shapeCentre(st->riceBowl2), 20);
            ASSERT_TRUE(ready());
        }));
        ASSERT_TRUE(st->spoonUsed);
    }
    // Takes the spoon and brings its head into the bowl: the first counted frame.
    void spoonIn() {
        Vec3 at = Station::shapeCentre(st->spoon);
        h.press(at);
        h.step();
        int before = st->counter;
        Vec3 to{-0.94f, -1.06f, 0};
        for (int i = 1; i <= 40 && st->counter == before; ++i) {
            h.moveTo(Vec3::lerp(at, to, static_cast<float>(i) / 40.0f));
            h.step();
        }
        ASSERT_EQ(st->counter, before + 1);
    }
    void toTaps() {
        ASSERT_NO_FATAL_FAILURE(toMixing());
        ASSERT_NO_FATAL_FAILURE(spoonIn());
        h.step(SushiMaking::kMixFrames);
        h.release();
        h.step();
        ASSERT_TRUE(h.runUntil([&] { return st->placeMat && !st->stop; }, 300));
        h.drag(Station::spriteCentre(st->mat1), Station::shapeCentre(st->matCollider), 20);
        ASSERT_TRUE(h.runUntil([&] { return st->placeNori && !st->stop; }, 300));
        h.drag(Station::spriteCentre(st->nori1), Station::shapeCentre(st->noriCollider), 20);
        ASSERT_TRUE(st->noriPlaced);
        h.drag(Station::spriteCentre(st->riceBowl2), Station::spriteCentre(st->nori), 20);
        ASSERT_TRUE(h.runUntil([&] { return st->riceOnNori && !st->stop; }, 300));
    }
    void toFillings() {
        ASSERT_NO_FATAL_FAILURE(toTaps());
        ASSERT_NO_FATAL_FAILURE(
            takeEach(st->riceBall, [&] { h.tap(Station::spriteCentre(st->riceBall.front())); }));
        ASSERT_TRUE(st->riceSpread);
    }
    void placeAll(std::vector<SceneObject>& pieces, std::vector<SceneObject>& places) {
        takeEach(pieces, [&] {
            h.drag(Station::spriteCentre(pieces.front()), Station::spriteCentre(places.front()), 20);
            ASSERT_TRUE(ready());
        });
    }
    void toRolling() {
        ASSERT_NO_FATAL_FAILURE(toFillings());
        ASSERT_NO_FATAL_FAILURE(placeAll(st->fish, st->fishArea));
        ASSERT_NO_FATAL_FAILURE(placeAll(st->cucumber, st->cucumberArea));
        ASSERT_NO_FATAL_FAILURE(placeAll(st->avacado, st->avacadoArea));
        ASSERT_TRUE(st->avacadoSpread);
    }
    void toCutting() {
        ASSERT_NO_FATAL_FAILURE(toRolling());
        Vec3 grip = Station::shapeCentre(st->mat);
        h.drag(grip, {grip.x, SushiMaking::kRolledAt - 0.2f, 0}, 30);
        ASSERT_TRUE(h.runUntil([&] { return st->knifeActive && !st->stop; }, 300));
    }
    // The knife lifted over the roll and brought down with its tip on a place.
    void knifeTo(Vec3 at) {
        Vec3 from = Station::shapeCentre(st->knife), above{at.x, 0.6f, 0};
        h.press(from);
        h.step();
        glide(from, above);
        glide(above, at);
        h.release();
        h.step();
    }
    void toServing() {
        ASSERT_NO_FATAL_FAILURE(toCutting());
        ASSERT_NO_FATAL_FAILURE(takeEach(st->Area, [&] {
            knifeTo({st->Area.front().position().x, -1.95f, 0});
            ASSERT_TRUE(ready());
        }));
        ASSERT_TRUE(st->placeSushi);
    }

    Harness h;
    SushiMaking* st = nullptr;
};

// Each step that waits shows one hand: on the thing to take, with the way to its target (or a
// tap on the ball to tap), and no hand while the rice boils.
TEST_F(SushiCounter, EveryWaitingStepShowsItsGestureOnWhatToTake) {
    auto onlyHand = [&](const SceneObject& hint) {
        for (const SceneObject& o :
             {st->Indicator1, st->Indicator2, st->Indicator2a, st->Indicator2b, st->Indicator3,
              st->Indicator4, st->Indicator5, st->Indicator6, st->Indicator7, st->riceHint})
            EXPECT_EQ(o.ownActive(), o == hint) << o.name();
    };
    h.step();
    expectHand(st->Indicator1, Station::spriteCentre(st->jug), Station::shapeCentre(st->water));
    onlyHand(st->Indicator1);
    h.drag(Station::spriteCentre(st->jug), Station::shapeCentre(st->water), 20);
    EXPECT_FALSE(st->Indicator1.ownActive());  // gone with the drop
    ASSERT_TRUE(ready());
    h.step();
    expectHand(st->Indicator1, Station::spriteCentre(st->riceBowl), Station::shapeCentre(st->water));
    h.drag(Station::spriteCentre(st->riceBowl), Station::shapeCentre(st->water), 20);
    ASSERT_TRUE(h.runUntil([&] { return st->riceAdded; }, 300));
    onlyHand({});
    ASSERT_TRUE(h.runUntil([&] { return st->cooked && !st->stop; }, 900));
    h.step();
    expectHand(st->Indicator2, Station::shapeCentre(st->pot), st->riceBowl2.position());
    h.drag(Station::shapeCentre(st->pot), st->riceBowl2.position(), 20);
    ASSERT_TRUE(h.runUntil([&] { return st->riceCooked && !st->stop; }, 600));
    h.step();
    expectHand(st->Indicator2a, Station::spriteCentre(st->items.front()),
               Station::shapeCentre(st->riceBowl2));
    // A drop away from the bowl: the hand comes back on the seasoning.
    Vec3 item = Station::spriteCentre(st->items.front());
    h.drag(item, {3.0f, 2.0f, 0}, 10);
    h.step();
    expectHand(st->Indicator2a, item, Station::shapeCentre(st->riceBowl2));
    ASSERT_NO_FATAL_FAILURE(takeEach(st->items, [&] {
        h.drag(Station::spriteCentre(st->items.front()), Station::shapeCentre(st->riceBowl2), 20);
        ASSERT_TRUE(ready());
    }));
    h.step();
    expectHand(st->Indicator2a, Station::shapeCentre(st->spoon), SushiMaking::kStirSpot);
    ASSERT_NO_FATAL_FAILURE(spoonIn());
    h.step(SushiMaking::kMixFrames);
    h.release();
    h.step();
    ASSERT_TRUE(h.runUntil([&] { return st->placeMat && !st->stop; }, 300));
    h.step();
    expectHand(st->Indicator2b, Station::spriteCentre(st->mat1), Station::shapeCentre(st->matCollider));
    long pressed = h.frame();
    h.drag(Station::spriteCentre(st->mat1), Station::shapeCentre(st->matCollider), 20);
    ASSERT_TRUE(h.runUntil([&] { return st->placeNori && !st->stop; }, 300));
    EXPECT_EQ(h.frame() - pressed, 131);  // the wait, then the nori comes in
    h.step();
    expectHand(st->Indicator2b, Station::spriteCentre(st->nori1), Station::shapeCentre(st->noriCollider));
    h.drag(Station::spriteCentre(st->nori1), Station::shapeCentre(st->noriCollider), 20);
    h.step();
    expectHand(st->Indicator3, Station::spriteCentre(st->riceBowl2), Station::spriteCentre(st->nori));
    pressed = h.frame();
    h.drag(Station::spriteCentre(st->riceBowl2), Station::spriteCentre(st->nori), 20);
    ASSERT_TRUE(h.runUntil([&] { return st->riceOnNori && !st->stop; }, 300));
    EXPECT_EQ(h.frame() - pressed, 174);  // the pour onto the nori
    ASSERT_NO_FATAL_FAILURE(takeEach(st->riceBall, [&] {
        h.step();
        Vec3 ball = Station::spriteCentre(st->riceBall.front());
        expectHand(st->riceHint, ball, ball, "tap");
        onlyHand(st->riceHint);
        h.tap(ball);
    }));
    h.step();
    expectHand(st->Indicator4, Station::spriteCentre(st->fish.front()),
               Station::spriteCentre(st->fishArea.front()));
    onlyHand(st->Indicator4);
}

// Each pour runs its steps one after another, so its length is pinned from the press: the drag
// to the drop, to the spot, the tilt, the transfer, upright again and home.
TEST_F(SushiCounter, TheRiceBoilsForFiveSecondsAndTheSeasoningsGoInAnyOrder) {
    long pressed = h.frame();
    h.drag(Station::spriteCentre(st->jug), Station::shapeCentre(st->water), 20);
    ASSERT_TRUE(ready());
    EXPECT_EQ(h.frame() - pressed, 208);
    EXPECT_TRUE(st->jugUsed && st->waterPoured);
    EXPECT_FALSE(st->jug.ownActive());
    EXPECT_EQ(h.stopped("sushi_fire_loop"), 0);
    pressed = h.frame();
    h.drag(Station::spriteCentre(st->riceBowl), Station::shapeCentre(st->water), 20);
    ASSERT_TRUE(h.runUntil([&] { return st->riceAdded; }, 300));
    EXPECT_EQ(h.frame() - pressed, 204);
    long boilFrom = h.frame();
    // The boiling takes over from the fire on the one loop channel.
    EXPECT_EQ(h.stopped("sushi_fire_loop"), 1);
    EXPECT_EQ(h.played("boil_loop"), 1);
    EXPECT_TRUE(st->stop);
    // A touch on the pot while it boils takes nothing.
    h.tap(Station::shapeCentre(st->pot));
    EXPECT_FALSE(st->selectedItem);
    ASSERT_TRUE(h.runUntil([&] { return st->cooked; }, 900));
    EXPECT_EQ(h.frame() - boilFrom, 360);  // 5 s, then the 1 s fade
    EXPECT_FALSE(st->stovefire.ownActive());
    EXPECT_TRUE(st->riceBowl2.ownActive());
    EXPECT_EQ(h.played("success", boilFrom), 1);
    EXPECT_EQ(h.stopped("boil_loop", boilFrom), 1);  // silent once the rice is cooked
    pressed = h.frame();
    h.drag(Station::shapeCentre(st->pot), st->riceBowl2.position(), 20);
    ASSERT_TRUE(h.runUntil([&] { return st->riceCooked && !st->stop; }, 600));
    EXPECT_EQ(h.frame() - pressed, 274);  // and the bowl to its place for the seasonings

    // Vinegar first, then salt, then sugar: the bowl's heaps grow in their own order.
    SceneObject first = st->bowlItems.front();
    for (auto [name, frames] : {std::pair{"vinegar", 214}, {"salt", 212}, {"sugar", 208}}) {
        SceneObject item;
        for (auto& o : st->items)
            if (o.name() == name) item = o;
        ASSERT_TRUE(item) << name;
        pressed = h.frame();
        h.drag(Station::spriteCentre(item), Station::shapeCentre(st->riceBowl2), 20);
        ASSERT_TRUE(ready()) << name;
        EXPECT_EQ(h.frame() - pressed, frames) << name;
        EXPECT_FALSE(item.ownActive());
        if (std::string(name) == "vinegar") {
            EXPECT_FLOAT_EQ(first.localScale().x, 1.0f);
        }
    }
    EXPECT_EQ(h.played("sushi_drip"), 1);
    EXPECT_EQ(h.played("sushi_shake"), 1);
    EXPECT_EQ(h.played("sushi_sprinkle"), 1);
    EXPECT_TRUE(st->spoonUsed);
    EXPECT_FALSE(st->riceCooked);
    EXPECT_TRUE(st->spoon.ownActive());
}

// The earlier pick of one press goes back to the default layer, so nothing stays drawn above
// the scene once the later one is the held item.
TEST_F(SushiCounter, OfTwoSeasoningsUnderOnePressTheLaterIsHeldAndTheEarlierIsPutDown) {
    ASSERT_NO_FATAL_FAILURE(toSeasonings());
    SceneObject sugar = st->items[0], salt = st->items[1];
    salt.setPosition(sugar.position());
    long before = h.frame();
    h.press(Station::spriteCentre(sugar));
    h.step();
    EXPECT_TRUE(st->selectedItem == salt);
    EXPECT_EQ(layer(salt), "Drag_Layer");
    EXPECT_EQ(layer(sugar), "Default_Layer");
    EXPECT_EQ(h.played("click", before), 2);
    h.release();
    h.step();
    EXPECT_EQ(layer(salt), "Default_Layer");
    EXPECT_TRUE(animating(sugar) && animating(salt));
}

TEST_F(SushiCounter, MixingCountsThreeHundredFramesStillOrMovingThenFinishesOnTheNext) {
    ASSERT_NO_FATAL_FAILURE(toMixing());
    ASSERT_NO_FATAL_FAILURE(spoonIn());
    EXPECT_TRUE(st->inBowl);
    EXPECT_EQ(layer(st->spoon), "Default_Layer");
    // The stirred rice takes turns between its two pictures, the left one first; the right one
    // stays under the left once it has come.
    EXPECT_FALSE(st->rice2.ownActive());
    EXPECT_TRUE(st->left.ownActive());
    EXPECT_FALSE(st->right.ownActive());
    for (int stir = 2; stir <= 5; ++stir) {
        h.step();
        EXPECT_EQ(st->left.ownActive(), stir % 2 == 1) << "stir " << stir;
        EXPECT_TRUE(st->right.ownActive()) << "stir " << stir;
        EXPECT_FALSE(st->rice2.ownActive()) << "stir " << stir;
    }
    // The pointer never moves again: each held frame still counts.
    h.step(95);
    EXPECT_EQ(st->counter, 100);
    // The meter under the bowl shows how much stirring is done.
    EXPECT_TRUE(st->mixMeter.ownActive());
    EXPECT_FLOAT_EQ(st->mixFill.get<UiImage>()->fillAmount, 100.0f / SushiMaking::kMixFrames);
    // Let go half-way: the spoon goes home, the count stays, and the next drag carries on.
    h.release();
    h.step();
    EXPECT_EQ(st->counter, 100);
    EXPECT_TRUE(st->inBowl);
    EXPECT_TRUE(st->selectedItem == SceneObject());
    Vec3 home = st->spoon.position();
    h.press(Station::shapeCentre(st->spoon));
    h.step();
    h.moveTo({3.0f, 2.0f, 0});  // far outside: the spoon stays in the bowl's box
    h.step();
    EXPECT_EQ(st->counter, 101);
    EXPECT_FLOAT_EQ(st->spoon.position().x, -0.51f);
    EXPECT_FLOAT_EQ(st->spoon.position().y, -0.96f);
    h.step(SushiMaking::kMixFrames - 101);
    EXPECT_EQ(st->counter, SushiMaking::kMixFrames);
    EXPECT_TRUE(st->spoonUsed);
    EXPECT_TRUE(st->selectedItem == st->spoon);
    h.step();  // the 301st counting frame finishes
    EXPECT_FALSE(st->spoonUsed);
    EXPECT_FALSE(st->inBowl);
    EXPECT_FALSE(st->spoon.ownActive());
    EXPECT_EQ(st->spoon.position(), home);
    EXPECT_TRUE(st->rice2.ownActive());
    EXPECT_FALSE(st->left.ownActive() || st->right.ownActive());
    for (auto& o : st->itemsR) EXPECT_FALSE(o.ownActive());
    EXPECT_FALSE(st->mixMeter.ownActive());
    long finished = h.frame();
    h.release();
    h.step();
    ASSERT_TRUE(h.runUntil([&] { return st->placeMat && !st->stop; }, 200));
    EXPECT_EQ(h.frame() - finished, 120);  // the bowl aside, then the mat in
    EXPECT_NEAR(st->mat1.position().x, 3.05f, 1e-4);
    EXPECT_TRUE(animating(st->mat1));
}

TEST_F(SushiCounter, TapsTakeTheBallsOneByOneAndIdleFramesTakeTheOneUnderThePointer) {
    ASSERT_NO_FATAL_FAILURE(toTaps());
    size_t balls = st->riceBall.size();
    ASSERT_GE(balls, 3u);
    SceneObject a = st->riceBall[0], b = st->riceBall[1], c = st->riceBall[2];
    // A held pointer that slides over the balls takes none of them.
    h.press({0.04f, 0.6f, 0});
    h.step();
    glide({0.04f, 0.6f, 0}, Station::spriteCentre(c), 10);
    glide(Station::spriteCentre(c), Station::spriteCentre(b), 10);
    h.release();
    h.step();
    EXPECT_EQ(st->riceBall.size(), balls);
    EXPECT_FALSE(st->click);

    h.tap(Station::spriteCentre(a));
    EXPECT_FALSE(a.ownActive());
    EXPECT_TRUE(st->click);
    EXPECT_FALSE(st->selectedItem);
    EXPECT_FALSE(st->stop);
    // No press: the pointer merely rests over the next ball, and the next idle frame takes it.
    h.moveTo(Station::spriteCentre(b));
    h.step();
    h.step();
    EXPECT_FALSE(b.ownActive());
    EXPECT_EQ(st->riceBall.size(), balls - 2);

    ASSERT_NO_FATAL_FAILURE(takeEach(
        st->riceBall, [&] { h.tap(Station::spriteCentre(st->riceBall.front())); }, 1));
    EXPECT_FALSE(st->riceSpread);
    long before = h.frame();
    h.tap(Station::spriteCentre(st->riceBall.front()));
    EXPECT_TRUE(st->riceSpread);
    EXPECT_FALSE(st->riceOnNori);
    EXPECT_FALSE(st->click);
    EXPECT_TRUE(st->plate.ownActive() && st->plate1.ownActive());
    EXPECT_EQ(h.played("success", before), 1);
    EXPECT_EQ(h.played("pop"), static_cast<int>(balls));  // every ball taken is answered
    for (auto& f : st->fish) EXPECT_TRUE(animating(f));
}

TEST_F(SushiCounter, EachKindOfFillingWaitsForTheOneBefore) {
    ASSERT_NO_FATAL_FAILURE(toFillings());
    SceneObject cucumber = st->cucumber.front(), avocado = st->avacado.front();
    for (SceneObject later : {cucumber, avocado}) {
        h.press(Station::spriteCentre(later));
        h.step();
        EXPECT_FALSE(st->selectedItem) << later.name();
        h.release();
        h.step();
    }
    // The hand drags the next piece to a free place of its kind, not to one already filled, and
    // stays with it while it is held.
    h.drag(Station::spriteCentre(st->fish.front()), Station::spriteCentre(st->fishArea.back()), 20);
    h.step();
    expectHand(st->Indicator4, Station::spriteCentre(st->fish.front()),
               Station::spriteCentre(st->fishArea.front()));
    h.press(Station::spriteCentre(st->fish.front()));
    h.step();
    EXPECT_TRUE(st->Indicator4.ownActive());
    h.release();
    h.step();
    ASSERT_NO_FATAL_FAILURE(placeAll(st->fish, st->fishArea));
    EXPECT_TRUE(st->fishSpread);
    EXPECT_FALSE(st->plate.ownActive());
    h.press(Station::spriteCentre(avocado));
    h.step();
    EXPECT_FALSE(st->selectedItem);
    h.release();
    h.step();
    ASSERT_NO_FATAL_FAILURE(placeAll(st->cucumber, st->cucumberArea));
    EXPECT_TRUE(st->cucumberSpread);

    // An avocado place shows the picture of the piece put there, whichever place it is.
    SceneObject last = st->avacado.back();
    Sprite picture = st->aSprite.back();
    SceneObject place = st->avacadoArea.back();  // the nearest to the plate, reached first
    h.drag(Station::spriteCentre(last), Station::spriteCentre(place), 20);
    EXPECT_TRUE(place.ownActive());
    EXPECT_EQ(place.get<SpriteView>()->sprite, picture);
    EXPECT_FALSE(st->avacadoSpread);
    ASSERT_NO_FATAL_FAILURE(placeAll(st->avacado, st->avacadoArea));
    EXPECT_TRUE(st->avacadoSpread);
    EXPECT_FALSE(st->plate1.ownActive());
    EXPECT_TRUE(st->Indicator5.ownActive());
}

TEST_F(SushiCounter, ARollLetGoEarlyStartsAgainFromTheMat) {
    ASSERT_NO_FATAL_FAILURE(toRolling());
    Vec3 grip = Station::shapeCentre(st->mat);
    Vec3 start = st->roll.position();
    h.press(grip);
    h.step();
    EXPECT_TRUE(st->roll.ownActive());
    EXPECT_TRUE(st->selectedItem == st->roll);
    EXPECT_FALSE(st->Indicator5.ownActive());
    // Above the mat's top edge the roll waits; below it, it follows the pointer's height only.
    h.moveTo({2.0f, 0.5f, 0});
    h.step();
    EXPECT_EQ(st->roll.position(), start);
    glide({2.0f, 0.5f, 0}, {2.0f, -1.5f, 0}, 6);
    EXPECT_FLOAT_EQ(st->roll.position().x, 0.04f);
    EXPECT_FLOAT_EQ(st->roll.position().y, -1.5f);
    h.release();
    h.step();
    EXPECT_FALSE(st->roll.ownActive());
    EXPECT_EQ(st->roll.position(), start);
    EXPECT_TRUE(st->avacadoSpread);
    h.step();
    expectHand(st->Indicator5, grip, {grip.x, SushiMaking::kRolledAt - 0.2f, 0});  // shown again

    h.drag(grip, {grip.x, SushiMaking::kRolledAt - 0.2f, 0}, 30);
    EXPECT_FALSE(st->mat.ownActive());
    EXPECT_FALSE(st->roll.ownActive());
    EXPECT_TRUE(st->roll1.ownActive());
    EXPECT_TRUE(st->stop);
    long rolled = h.frame();
    ASSERT_TRUE(h.runUntil([&] { return st->knifeActive && !st->stop; }, 120));
    EXPECT_EQ(h.frame() - rolled, 55);  // a second on the rolled mat
    EXPECT_FALSE(st->roll1.ownActive());
    EXPECT_TRUE(st->tray.ownActive() && st->knife.ownActive());
    EXPECT_FALSE(st->avacadoSpread);
}

TEST_F(SushiCounter, CutsGoStrictlyInOrderAndPushThePiecesAside) {
    ASSERT_NO_FATAL_FAILURE(toCutting());
    SceneObject first = st->Area[0], second = st->Area[1];
    Vec3 piece0 = st->sushiCut[0].localPosition(), piece2 = st->sushiCut[2].localPosition();
    EXPECT_TRUE(first.ownActive() && second.ownActive());  // a mark for each cut to make
    h.step();
    expectHand(st->Indicator6, Station::shapeCentre(st->knife), {first.position().x, -1.95f, 0});
    // The blade on the second mark first: the roll is still cut at the first.
    long pressed = h.frame();
    knifeTo({second.position().x, -1.95f, 0});
    EXPECT_TRUE(st->stop);
    EXPECT_FLOAT_EQ(st->knife.position().x, first.position().x);
    ASSERT_TRUE(ready());
    EXPECT_EQ(h.frame() - pressed, 55);  // the knife's way there, then down through the roll
    EXPECT_EQ(h.played("chop"), 1);
    EXPECT_EQ(st->Area.size(), 1u);
    EXPECT_FALSE(first.ownActive());
    EXPECT_TRUE(second.ownActive());
    EXPECT_FLOAT_EQ(st->sushiCut[0].localPosition().x, 1.47f);
    EXPECT_EQ(st->sushiCut[2].localPosition(), piece2);
    EXPECT_NE(st->sushiCut[0].localPosition(), piece0);
    h.step();
    expectHand(st->Indicator6, Station::shapeCentre(st->knife), {second.position().x, -1.95f, 0});

    knifeTo({second.position().x, -1.95f, 0});
    ASSERT_TRUE(ready());
    EXPECT_TRUE(st->Area.empty());
    EXPECT_FALSE(second.ownActive());
    EXPECT_FLOAT_EQ(st->sushiCut[2].localPosition().x, -1.33f);
    EXPECT_FALSE(st->knifeActive);
    EXPECT_FALSE(st->knife.ownActive());
    EXPECT_TRUE(st->placeSushi);
    EXPECT_TRUE(st->tray1.ownActive());
}

// A filling let go anywhere on the drawn rice is taken, into the free place of its kind nearest
// to it; the nine pieces go to nine points spread over the rice.
TEST_F(SushiCounter, FillingsAreTakenAnywhereOnTheRice) {
    ASSERT_NO_FATAL_FAILURE(toFillings());
    std::vector<Vec3> points = spreadOver(st->riceLayer.get<SpriteView>()->worldBox());
    size_t next = 0;
    for (auto [kind, pieces] :
         {std::pair{"fish", &st->fish}, {"cucumber", &st->cucumber}, {"avocado", &st->avacado}}) {
        while (!pieces->empty()) {
            ASSERT_LT(next, points.size());
            ASSERT_TRUE(ready());
            size_t before = pieces->size();
            h.step();
            // The hand shows the way before the piece is taken.
            EXPECT_TRUE(st->Indicator4.ownActive()) << kind;
            h.press(Station::spriteCentre(pieces->front()));
            h.step();
            h.moveTo(points[next]);
            h.step();
            EXPECT_EQ(pieces->size(), before - 1)
                << kind << " at (" << points[next].x << ", " << points[next].y << ")";
            h.release();
            h.step();
            ++next;
        }
    }
    EXPECT_TRUE(st->avacadoSpread);
    EXPECT_TRUE(st->fishArea.empty() && st->cucumberArea.empty() && st->avacadoArea.empty());
}

// The mat is rolled from wherever on it the child takes hold, by dragging down past its foot.
TEST_F(SushiCounter, TheMatRollsFromAnywhereOnIt) {
    ASSERT_NO_FATAL_FAILURE(toRolling());
    for (Vec3 at : spreadOver(st->mat.get<SpriteView>()->worldBox())) {
        SCOPED_TRACE(::testing::Message() << "at (" << at.x << ", " << at.y << ")");
        ASSERT_NO_FATAL_FAILURE(restart());
        ASSERT_NO_FATAL_FAILURE(toRolling());
        h.step();
        EXPECT_TRUE(st->Indicator5.ownActive());
        h.drag(at, {at.x, SushiMaking::kRolledAt - 0.2f, 0}, 20);
        EXPECT_TRUE(st->roll1.ownActive());
        ASSERT_TRUE(h.runUntil([&] { return st->knifeActive && !st->stop; }, 120));
    }
}

// The knife brought down anywhere on the drawn roll makes the next cut, at its mark.
TEST_F(SushiCounter, TheKnifeCutsAnywhereOnTheRoll) {
    ASSERT_NO_FATAL_FAILURE(toCutting());
    Aabb roll = st->sushiCut.front().get<SpriteView>()->worldBox();
    for (auto& piece : st->sushiCut) {
        Aabb b = piece.get<SpriteView>()->worldBox();
        roll = {{std::min(roll.min.x, b.min.x), std::min(roll.min.y, b.min.y), 0},
                {std::max(roll.max.x, b.max.x), std::max(roll.max.y, b.max.y), 0}};
    }
    for (Vec3 at : spreadOver(roll)) {
        SCOPED_TRACE(::testing::Message() << "at (" << at.x << ", " << at.y << ")");
        ASSERT_NO_FATAL_FAILURE(restart());
        ASSERT_NO_FATAL_FAILURE(toCutting());
        float mark = st->Area.front().position().x;
        h.press(Station::shapeCentre(st->knife));
        h.step();
        h.moveTo(at);
        h.step();
        EXPECT_TRUE(st->stop);
        EXPECT_FALSE(st->selectedItem);
        EXPECT_FLOAT_EQ(st->knife.position().x, mark);
        h.release();
        h.step();
        ASSERT_TRUE(ready());
        EXPECT_EQ(st->Area.size(), 1u);
    }
}

TEST_F(SushiCounter, ServingEveryPlaceEndsTheStationOnce) {
    ASSERT_NO_FATAL_FAILURE(toServing());
    // Two pieces under one press: the later is held, the earlier put down.
    SceneObject a = st->sushiCut[0], b = st->sushiCut[1];
    Vec3 aHome = a.position();
    b.setPosition(aHome);
    h.press(Station::spriteCentre(a));
    h.step();
    EXPECT_TRUE(st->selectedItem == b);
    EXPECT_EQ(layer(a), "Default_Layer");
    EXPECT_TRUE(animating(a) && animating(b));
    glide(Station::spriteCentre(a), Station::spriteCentre(st->sushi.front()), 20);
    EXPECT_FALSE(b.ownActive());
    h.release();
    h.step();

    long before = h.frame();
    ASSERT_NO_FATAL_FAILURE(takeEach(st->sushi, [&] {
        ASSERT_TRUE(ready());
        h.step();
        expectHand(st->Indicator7, Station::spriteCentre(st->sushiCut.front()),
                   Station::spriteCentre(st->sushi.front()));
        h.drag(Station::spriteCentre(st->sushiCut.front()), Station::spriteCentre(st->sushi.front()), 20);
    }));
    EXPECT_FALSE(st->tray.ownActive());
    EXPECT_FALSE(st->placeSushi);
    EXPECT_FALSE(st->Indicator7.ownActive());
    EXPECT_FALSE(st->button.ownActive());
    long served = h.frame();
    ASSERT_TRUE(h.runUntil([&] { return h.played("end", before) > 0; }, 120));
    EXPECT_EQ(h.frame() - served, 54);  // the tray comes forward first
    EXPECT_NEAR(st->tray1.position().y, -2.0f, 1e-4);
    ASSERT_TRUE(h.runUntil([&] { return st->button.ownActive(); }, 120));
    EXPECT_EQ(h.frame() - served, 114);  // and the next button a second later
    // Nothing more can be taken, and the celebration does not come again.
    h.tap(Station::spriteCentre(st->tray1));
    h.stepSeconds(2.0f);
    EXPECT_FALSE(st->selectedItem);
    EXPECT_EQ(h.played("end", before), 1);
}

}  // namespace
