// The fishing game, on the real scene file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "shell/GameManager.h"
#include "shell/SceneCatalogue.h"
#include "sushi/FishSwimming.h"
#include "sushi/SushiMiniGame.h"
#include "tests/Harness.h"
#include "tests/platform/Fixture.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
const Vec3 kAway{0, -1, 0};  // on the sea, off every arrow

struct Fishing {
    Harness h;
    SushiMiniGame* g = nullptr;

    Fishing() {
        EXPECT_TRUE(h.load(SceneCatalogue::kFishCatching));
        g = h.controller<SushiMiniGame>();
    }
    static Vec3 centre(const SceneObject& arrow) { return arrow.get<SpriteView>()->worldBox().center(); }
    // The hook's tweens land within float rounding of their goal.
    static bool at(Vec3 p, Vec3 q) { return Vec3::distance(p, q) < 1e-5f; }
    bool shapeOn() const { return g->hookCol.get<HitShape>()->enabled; }
    float fill() const { return g->fillBar.get<UiImage>()->fillAmount; }
    // Until the hook waits under the surface for the child.
    void ready() {
        h.step();
        ASSERT_TRUE(h.runUntil([&] { return !g->stop && !g->occupied; }, 1200));
    }
    // Puts a swimming creature where the hook catches; its swimming goes on from there.
    void onHook(SceneObject creature) {
        Vec3 at = g->hookCol.position();
        creature.setPosition(at);
        if (auto swim = creature.get<FishSwimming>()) swim->prevPosition = at;
    }
    // Takes every creature out of the sea, so that steering catches nothing by chance.
    void emptySea() {
        for (auto* list : {&g->instantiatedFish, &g->instantiatedJellyFish}) {
            for (auto& c : *list) c.destroy();
            list->clear();
        }
    }
    void stepEmpty(int frames) {
        for (int i = 0; i < frames; ++i) {
            emptySea();
            h.step();
        }
    }
    // Hooks the given creatures and nothing else: the others are sent to the sea floor, out of
    // the hook's way, and the hook is switched on by the down arrow, which lowers it a hair.
    void hookOnly(std::vector<SceneObject> creatures, bool keepHolding = false) {
        for (auto* list : {&g->instantiatedFish, &g->instantiatedJellyFish})
            for (auto& c : *list) {
                c.setPosition({c.position().x, -2.4f, 0});
                c.get<FishSwimming>()->prevPosition = c.position();
            }
        for (auto& c : creatures) onHook(c);
        h.press(centre(g->down));
        h.step();
        if (keepHolding) return;
        h.release();
        h.step();
    }
    // Waits for the hook and for a creature of the kind, and lands it.
    void catchOne(bool isFish) {
        auto& swimming = isFish ? g->instantiatedFish : g->instantiatedJellyFish;
        ASSERT_TRUE(h.runUntil([&] { return !g->stop && !g->occupied && !swimming.empty(); }, 1200));
        hookOnly({swimming.front()});
        ASSERT_TRUE(g->occupied);
        ASSERT_TRUE(h.runUntil([&] { return !g->occupied || g->barfull; }, 300));
    }
    bool pairSwims() const { return !g->instantiatedFish.empty() && !g->instantiatedJellyFish.empty(); }
};
}  // namespace

TEST(SushiMiniGame, OpensWithThePanelLowersTheHookAndSpawnsAPairEveryTenSeconds) {
    Fishing t;
    t.h.step();
    EXPECT_TRUE(GameManager::showAds);
    EXPECT_TRUE(t.g->stop);
    EXPECT_TRUE(t.g->dialogueBox.ownActive());
    EXPECT_FALSE(t.g->Indicator1.ownActive());
    EXPECT_EQ(t.fill(), 0.0f);
    EXPECT_FALSE(t.g->bubbles->isPlaying());

    // A press during the opening steers nothing and spawns nothing.
    t.h.press(Fishing::centre(t.g->down));
    t.h.step(30);
    t.h.release();
    t.h.step();
    EXPECT_TRUE(t.g->instantiatedFish.empty());
    Vec3 above = t.g->hook.position();

    ASSERT_TRUE(t.h.runUntil([&] { return !t.g->dialogueBox.ownActive(); }, 400));
    EXPECT_EQ(t.h.frame(), 301);
    EXPECT_EQ(above.y, 6.37f);
    EXPECT_TRUE(t.g->bubbles->isPlaying());
    EXPECT_TRUE(t.g->Indicator1.ownActive());
    EXPECT_TRUE(t.g->stop);

    // The hook comes down in a second; the first pair comes in the next frame.
    long down = t.h.frame();
    ASSERT_TRUE(t.h.runUntil([&] { return !t.g->stop; }, 120));
    EXPECT_EQ(t.h.frame() - down, 60);
    EXPECT_TRUE(Fishing::at(t.g->hook.position(), SushiMiniGame::kHookReady));
    EXPECT_TRUE(Fishing::at(t.g->position, SushiMiniGame::kHookReady));
    EXPECT_EQ(t.h.played("splash"), 1);
    EXPECT_TRUE(t.g->instantiatedFish.empty());
    t.h.step();
    ASSERT_EQ(t.g->instantiatedFish.size(), 1u);
    ASSERT_EQ(t.g->instantiatedJellyFish.size(), 1u);
    long spawned = t.h.frame();

    // Each a shown copy of a template of the same index, at the template's x.
    SceneObject fish = t.g->instantiatedFish[0], jelly = t.g->instantiatedJellyFish[0];
    size_t i = fish.name() == t.g->fish[0].name() ? 0 : 1;
    EXPECT_EQ(fish.name(), t.g->fish[i].name());
    EXPECT_EQ(jelly.name(), t.g->jellyfish[i].name());
    for (auto [copy, tmpl] : {std::pair{fish, t.g->fish[i]}, std::pair{jelly, t.g->jellyfish[i]}}) {
        EXPECT_TRUE(copy.ownActive());
        EXPECT_FALSE(tmpl.ownActive());
        EXPECT_TRUE(copy.get<FishSwimming>());
        EXPECT_FALSE(tmpl.get<FishSwimming>());
        EXPECT_NEAR(std::fabs(copy.position().x - tmpl.position().x), 0, kFrame + 1e-4f);
        EXPECT_GE(copy.position().y, t.g->minY1);
        EXPECT_LE(copy.position().y, t.g->maxY1);
    }

    ASSERT_TRUE(t.h.runUntil([&] { return t.g->instantiatedFish.size() == 2; }, 700));
    EXPECT_EQ(t.h.frame() - spawned, 601);  // the pause ends after its frame's spawn step
    EXPECT_EQ(t.g->instantiatedJellyFish.size(), 2u);
}

TEST(SushiMiniGame, CreaturesSwimBetweenTheTurningPointsFacingTheWayTheyGo) {
    Fishing t;
    struct Case {
        const char* name;
        bool firstRight;
        float yawGoingRight, yawGoingLeft;  // 180 mirrors the picture
    } cases[] = {
        {"RedFishObject", true, 0, 180},
        {"JellyFish1", true, 0, 180},
        {"YellowFishObject", false, 180, 0},
        {"JellyFish2", false, 0, 180},
    };
    t.h.step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject creature = SceneObject::clone(t.h.find(c.name), {0, -1, 0});
        creature.setActive(true);
        auto swim = creature.add<FishSwimming>();
        EXPECT_EQ(swim->minX, -3.78f);
        EXPECT_EQ(swim->maxX, 2.85f);
        for (bool right : {c.firstRight, !c.firstRight, c.firstRight}) {
            float x = creature.position().x;
            t.h.step();
            EXPECT_NEAR(creature.position().x - x, right ? kFrame : -kFrame, 1e-4f);
            EXPECT_EQ(creature.position().y, -1.0f);
            EXPECT_NEAR(creature.rotation().y, right ? c.yawGoingRight : c.yawGoingLeft, 1e-3f);
            bool leg = swim->change;
            ASSERT_TRUE(t.h.runUntil([&] { return swim->change != leg; }, 600));
            if (right)
                EXPECT_GE(creature.position().x, 2.85f);
            else
                EXPECT_LE(creature.position().x, -3.78f);
        }
        creature.destroy();
    }

    // Any other name keeps still.
    SceneObject stranger = SceneObject::clone(t.h.find("RedFishObject"), {1, 1, 0});
    stranger.setName("Seahorse");
    stranger.setActive(true);
    stranger.add<FishSwimming>();
    t.h.step(10);
    EXPECT_EQ(stranger.position(), Vec3(1, 1, 0));
}

TEST(SushiMiniGame, ArrowsSteerWhileHeldAndSlidingOntoOneSteersAtOnce) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    EXPECT_FALSE(t.shapeOn());

    // Held off the arrows: the hook stays, the shape stays off.
    t.h.press(kAway);
    t.stepEmpty(5);
    EXPECT_TRUE(Fishing::at(t.g->hook.position(), SushiMiniGame::kHookReady));
    EXPECT_FALSE(t.shapeOn());
    EXPECT_TRUE(t.g->pressed);

    // Sliding onto an arrow steers in that very frame, by speed x frame time.
    const float step = t.g->speed * kFrame;
    struct Case {
        SceneObject arrow;
        Vec3 dir;
        int frames;
    } cases[] = {
        {t.g->down, {0, -1, 0}, 20},
        {t.g->left, {-1, 0, 0}, 20},
        {t.g->right, {1, 0, 0}, 30},
        {t.g->up, {0, 1, 0}, 10},
    };
    for (const Case& c : cases) {
        Vec3 from = t.g->hook.position();
        t.h.moveTo(Fishing::centre(c.arrow));
        t.stepEmpty(1);
        // Only the way down catches.
        EXPECT_EQ(t.shapeOn(), c.arrow == t.g->down) << c.arrow.name();
        Vec3 moved = t.g->hook.position() - from;
        EXPECT_NEAR(moved.x, c.dir.x * step, 1e-4f) << c.arrow.name();
        EXPECT_NEAR(moved.y, c.dir.y * step, 1e-4f) << c.arrow.name();
        t.stepEmpty(c.frames - 1);
        moved = t.g->hook.position() - from;
        EXPECT_NEAR(moved.length(), step * static_cast<float>(c.frames), 1e-3f) << c.arrow.name();
        EXPECT_EQ(t.g->position, t.g->hook.position());
    }
    EXPECT_FALSE(t.g->Indicator1.ownActive());

    // Back off the arrows: the hook stays where it is and catches nothing.
    t.h.moveTo(Fishing::centre(t.g->down));
    t.stepEmpty(1);
    ASSERT_TRUE(t.shapeOn());
    Vec3 left = t.g->hook.position();
    t.h.moveTo(kAway);
    t.stepEmpty(5);
    EXPECT_EQ(t.g->hook.position(), left);
    EXPECT_FALSE(t.shapeOn());
    t.h.release();
    t.stepEmpty(1);
    EXPECT_FALSE(t.shapeOn());
    EXPECT_FALSE(t.g->pressed);

    // Held long enough, each arrow stops at the edge of the hook's range.
    struct Edge {
        SceneObject arrow;
        float SushiMiniGame::*bound;
        bool alongX;
    } edges[] = {
        {t.g->down, &SushiMiniGame::minY, false},
        {t.g->left, &SushiMiniGame::minX, true},
        {t.g->up, &SushiMiniGame::maxY, false},
        {t.g->right, &SushiMiniGame::maxX, true},
    };
    for (const Edge& e : edges) {
        t.h.press(Fishing::centre(e.arrow));
        t.stepEmpty(240);
        t.h.release();
        t.stepEmpty(1);
        Vec3 p = t.g->hook.position();
        EXPECT_EQ(e.alongX ? p.x : p.y, t.g->*e.bound) << e.arrow.name();
    }
}

TEST(SushiMiniGame, HookCatchesOnlyWhileItsShapeIsOnAndComesBackToTheMiddle) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    t.h.step();
    ASSERT_FALSE(t.g->instantiatedFish.empty());
    SceneObject fish = t.g->instantiatedFish.front();
    t.g->instantiatedJellyFish.front().destroy();
    t.g->instantiatedJellyFish.clear();
    auto park = [&] {
        fish.setPosition({0, -2.4f, 0});
        fish.get<FishSwimming>()->prevPosition = fish.position();
    };

    // The pointer is up: a fish right on the hook is not caught.
    t.onHook(fish);
    t.h.step(10);
    EXPECT_FALSE(t.g->occupied);
    EXPECT_EQ(t.g->instantiatedFish.size(), 1u);

    // Steer the hook off to the side and let go: a fish swimming onto it is not caught either.
    park();
    t.h.press(Fishing::centre(t.g->left));
    t.h.step(40);
    t.h.release();
    t.h.step();
    Vec3 side = t.g->hook.position();
    EXPECT_LT(side.x, -1.0f);
    t.onHook(fish);
    t.h.step(10);
    EXPECT_FALSE(t.g->occupied);

    // Steering up or along with the fish on the hook catches nothing: only the way down does.
    for (const SceneObject* arrow : {&t.g->up, &t.g->left, &t.g->right}) {
        t.onHook(fish);
        t.h.press(Fishing::centre(*arrow));
        t.h.step();
        t.h.release();
        t.h.step();
        EXPECT_FALSE(t.g->occupied) << arrow->name();
    }

    // Down, with the fish under the hook and a little to the side: the hook follows it down and
    // catches it.
    Vec3 col = t.g->hookCol.position();
    fish.setPosition({col.x + 0.9f, col.y - 1.2f, 0});  // out of reach of a straight descent
    fish.get<FishSwimming>()->prevPosition = fish.position();
    fish.get<FishSwimming>()->destroy();  // held still, so that only the aim brings them together
    long before = t.h.frame();
    Log::clear();
    t.h.press(Fishing::centre(t.g->down));
    ASSERT_TRUE(t.h.runUntil([&] { return t.g->occupied; }, 90));
    t.h.release();
    before = t.h.frame() - 1;
    ASSERT_TRUE(t.g->occupied);
    EXPECT_TRUE(t.g->stop);
    EXPECT_TRUE(t.g->instantiatedFish.empty());
    EXPECT_EQ(fish.parent(), t.g->hook);
    EXPECT_FALSE(fish.get<FishSwimming>());
    EXPECT_FALSE(fish.child(0).get<AnimationPlayer>()->enabled);
    EXPECT_EQ(t.h.played("catch", before), 1);
    EXPECT_EQ(t.h.played("fish_reel", before), 1);
    EXPECT_EQ(t.h.played("fish_jelly", before), 0);
    EXPECT_NE(std::find(Log::lines().begin(), Log::lines().end(), "fish1"), Log::lines().end());
    Vec3 sparkle = t.g->completePS->object().position();
    EXPECT_NEAR(sparkle.x, t.g->hookCol.position().x, 1e-4f);
    EXPECT_NEAR(sparkle.y, t.g->hookCol.position().y, 1e-4f);

    // It rides up with the hook to just above the water, where it is seen on the hook...
    t.h.stepSeconds(SushiMiniGame::kLiftSeconds + SushiMiniGame::kShowSeconds / 2);
    EXPECT_NEAR(t.g->hook.position().y, SushiMiniGame::kHookShowY, 1e-4f);
    EXPECT_EQ(fish.parent(), t.g->hook);
    EXPECT_GT(fish.position().y, SushiMiniGame::kSurfaceY);
    EXPECT_LT(fish.position().y, 3.2f);  // inside the view
    EXPECT_EQ(t.g->amount, 0.0f);
    // ...then it swims through the air into the bucket, and only there fills a fifth.
    ASSERT_TRUE(t.h.runUntil([&] { return t.g->amount > 0; }, 120));
    EXPECT_EQ(t.h.frame() - before, 106);  // lift, show, into the bucket
    EXPECT_EQ(t.g->amount, 0.2f);
    EXPECT_EQ(t.fill(), 0.2f);
    EXPECT_TRUE(t.g->stop);
    t.h.step();
    EXPECT_FALSE(fish);
    ASSERT_TRUE(t.h.runUntil([&] { return !t.g->occupied; }, 120));
    EXPECT_TRUE(Fishing::at(t.g->hook.position(), SushiMiniGame::kHookReady));
    EXPECT_FALSE(t.g->stop);
    EXPECT_TRUE(Fishing::at(t.g->position, SushiMiniGame::kHookReady));
    EXPECT_FALSE(t.g->button.ownActive());
}

TEST(SushiMiniGame, FiveFishFillTheBarExactlyAndEndTheGameOnce) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (float amount : expected) {
        ASSERT_NO_FATAL_FAILURE(t.catchOne(true));
        EXPECT_EQ(t.g->amount, amount);
        EXPECT_FALSE(t.g->barfull);
    }
    // The fifth is hooked with the pointer kept down, so that the hook could still catch.
    ASSERT_TRUE(t.h.runUntil([&] { return !t.g->stop && !t.g->instantiatedFish.empty(); }, 1200));
    t.hookOnly({t.g->instantiatedFish.front()}, true);
    ASSERT_TRUE(t.h.runUntil([&] { return t.g->barfull; }, 120));
    long full = t.h.frame();
    EXPECT_EQ(t.g->amount, 1.0f);
    EXPECT_EQ(t.fill(), 1.0f);
    EXPECT_TRUE(t.g->barfull);
    EXPECT_TRUE(t.g->occupied);
    EXPECT_TRUE(t.g->stop);
    EXPECT_EQ(t.h.played("end"), 1);

    // The pad and its hand are gone, so that the next button is clear of them; the hook stays
    // up, nothing more is spawned or caught, a press where an arrow was does nothing.
    for (const SceneObject* o : {&t.g->pad, &t.g->up, &t.g->down, &t.g->left, &t.g->right})
        EXPECT_FALSE(o->ownActive()) << o->name();
    EXPECT_FALSE(t.g->Indicator1.ownActive());
    ASSERT_TRUE(t.h.runUntil([&] { return t.g->button.ownActive(); }, 120));
    EXPECT_EQ(t.h.frame() - full, 60);
    size_t swimming = t.g->instantiatedJellyFish.size();
    ASSERT_GT(swimming, 0u);
    t.h.moveTo(Fishing::centre(t.g->down));
    t.h.step();
    t.onHook(t.g->instantiatedJellyFish.front());
    t.h.step(20 * 60);
    EXPECT_TRUE(t.shapeOn());
    EXPECT_TRUE(Fishing::at(t.g->hook.position(), SushiMiniGame::kHookUp));
    EXPECT_EQ(t.g->instantiatedJellyFish.size(), swimming);
    EXPECT_EQ(t.g->amount, 1.0f);
    EXPECT_EQ(t.h.played("end"), 1);
    EXPECT_TRUE(t.g->button.ownActive());
    t.h.release();
    t.h.step();

    ASSERT_TRUE(t.h.click("NextButton"));
    EXPECT_TRUE(t.h.runUntilScene(SceneCatalogue::name(SceneCatalogue::kSushiMaking), 600));
}

// A fish and a jellyfish on the hook in one frame: both ride up, the fish's step first.
TEST(SushiMiniGame, FishAndJellyfishInOneFrameAreBothCaught) {
    struct Case {
        int fishFirst;  // fish caught before the pair
        float after;
    } cases[] = {{0, 0.0f}, {2, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fishFirst);
        Fishing t;
        ASSERT_NO_FATAL_FAILURE(t.ready());
        for (int i = 0; i < c.fishFirst; ++i) ASSERT_NO_FATAL_FAILURE(t.catchOne(true));
        ASSERT_TRUE(t.h.runUntil([&] { return !t.g->stop && t.pairSwims(); }, 1200));
        SceneObject fish = t.g->instantiatedFish.front(), jelly = t.g->instantiatedJellyFish.front();
        long at = t.h.frame();
        Log::clear();
        t.hookOnly({fish, jelly});
        EXPECT_EQ(fish.parent(), t.g->hook);
        EXPECT_EQ(jelly.parent(), t.g->hook);
        EXPECT_EQ(t.h.played("catch", at), 1);
        EXPECT_EQ(t.h.played("fish_jelly", at), 1);
        EXPECT_EQ(t.h.played("fish_reel", at), 1);
        std::vector<std::string> log = Log::lines();
        auto f1 = std::find(log.begin(), log.end(), "fish1"), f2 = std::find(log.begin(), log.end(), "fish2");
        EXPECT_LT(f1, f2);
        EXPECT_NE(f2, log.end());
        ASSERT_TRUE(t.h.runUntil([&] { return !t.g->occupied; }, 300));
        EXPECT_FLOAT_EQ(t.g->amount, c.after);
        EXPECT_FLOAT_EQ(t.fill(), c.after);
        EXPECT_FALSE(fish);
        EXPECT_FALSE(jelly);
        EXPECT_EQ(t.h.played("splash", at), 2);  // the jellyfish's drop, and one descent for both
        EXPECT_TRUE(Fishing::at(t.g->hook.position(), SushiMiniGame::kHookReady));
    }
}

// The fifth fish ends the game even with a jellyfish beside it on the hook: the bar stays full,
// the celebration plays once, and the next button stays.
TEST(SushiMiniGame, AJellyfishCaughtWithTheFifthFishDoesNotReopenTheGame) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(t.catchOne(true));
    ASSERT_TRUE(t.h.runUntil([&] { return !t.g->stop && t.pairSwims(); }, 1200));
    t.hookOnly({t.g->instantiatedFish.front(), t.g->instantiatedJellyFish.front()});
    ASSERT_TRUE(t.h.runUntil([&] { return t.g->barfull; }, 120));
    EXPECT_EQ(t.g->amount, 1.0f);
    ASSERT_TRUE(t.h.runUntil([&] { return t.g->button.ownActive(); }, 120));
    size_t swimming = t.g->instantiatedJellyFish.size();

    t.h.step(30 * 60);
    EXPECT_EQ(t.g->amount, 1.0f);
    EXPECT_EQ(t.fill(), 1.0f);
    EXPECT_TRUE(t.g->occupied);
    EXPECT_TRUE(Fishing::at(t.g->hook.position(), SushiMiniGame::kHookUp));
    EXPECT_TRUE(t.g->button.ownActive());
    EXPECT_EQ(t.h.played("end"), 1);
    EXPECT_EQ(t.g->instantiatedJellyFish.size(), swimming);  // nothing more spawned
}

TEST(SushiMiniGame, AJellyfishAtAnEmptyBarCostsNothingAndTheBarNeverGoesBelowEmpty) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    ASSERT_NO_FATAL_FAILURE(t.catchOne(false));
    EXPECT_EQ(t.g->amount, 0.0f);
    EXPECT_EQ(t.fill(), 0.0f);
    EXPECT_EQ(t.h.played("fish_jelly"), 1);
    EXPECT_EQ(t.h.played("catch"), 0);

    // Three up and three down leave a bar that looks empty (a float hair above it); the next
    // jellyfish costs nothing, and then exactly five fish fill it.
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(t.catchOne(true));
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(t.catchOne(false));
    EXPECT_LT(t.g->amount, 1e-6f);
    EXPECT_GE(t.g->amount, 0.0f);
    ASSERT_NO_FATAL_FAILURE(t.catchOne(false));
    EXPECT_EQ(t.g->amount, 0.0f);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(t.catchOne(true));
        EXPECT_FALSE(t.g->barfull) << "full after " << i + 1 << " fish";
    }
    ASSERT_NO_FATAL_FAILURE(t.catchOne(true));
    EXPECT_TRUE(t.g->barfull);
    EXPECT_EQ(t.g->amount, 1.0f);
}

// A jellyfish goes back into the sea, not into the bucket, and the bar shows what it costs: it
// shakes and drops fall from the end of the fill.
TEST(SushiMiniGame, AJellyfishGoesBackToTheSeaAndTheBarShakesAsItPays) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    ASSERT_NO_FATAL_FAILURE(t.catchOne(true));
    ASSERT_TRUE(t.h.runUntil([&] { return !t.g->stop && !t.g->instantiatedJellyFish.empty(); }, 1200));
    SceneObject jelly = t.g->instantiatedJellyFish.front();
    // Met on the way up, it costs nothing: the caught fish stays caught.
    t.onHook(jelly);
    t.h.press(Fishing::centre(t.g->up));
    t.h.step(3);
    t.h.release();
    t.h.step();
    EXPECT_FALSE(t.g->occupied);
    EXPECT_EQ(t.g->amount, 0.2f);
    Vec3 barHome = t.g->barFrame.position();
    long at = t.h.frame();
    t.hookOnly({jelly});
    ASSERT_TRUE(t.h.runUntil([&] { return !jelly.parent(); }, 120));  // off the hook
    float from = jelly.position().y;
    EXPECT_GT(from, SushiMiniGame::kSurfaceY);
    EXPECT_EQ(t.h.played("splash", at), 1);
    t.h.step(10);
    EXPECT_LT(jelly.position().y, from);  // falling back
    ASSERT_TRUE(t.h.runUntil([&] { return t.g->amount < 0.1f; }, 120));
    EXPECT_LT(jelly.position().y, SushiMiniGame::kSurfaceY);
    EXPECT_TRUE(t.g->lossPS->isPlaying());
    bool shook = false;
    for (int i = 0; i < 30; ++i) {
        t.h.step();
        shook = shook || std::fabs(t.g->barFrame.position().x - barHome.x) > 0.02f;
    }
    EXPECT_TRUE(shook);
    ASSERT_TRUE(t.h.runUntil([&] { return !t.g->occupied; }, 120));
    EXPECT_EQ(t.g->barFrame.position(), barHome);
    EXPECT_FALSE(jelly);
}

// Left alone, the sea never fills up: two fish and two jellyfish at most. A sea emptied of fish
// gets the next one as soon as the hook is back, not after the pause.
TEST(SushiMiniGame, TheSeaHoldsAFewCreaturesAndAnEmptySeaGetsAFishAtOnce) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    for (int i = 0; i < 90 * 60; ++i) {
        t.h.step();
        ASSERT_LE(t.g->instantiatedFish.size(), SushiMiniGame::kMaxFish);
        ASSERT_LE(t.g->instantiatedJellyFish.size(), SushiMiniGame::kMaxJellyfish);
    }
    EXPECT_EQ(t.g->instantiatedFish.size(), SushiMiniGame::kMaxFish);
    EXPECT_EQ(t.g->instantiatedJellyFish.size(), SushiMiniGame::kMaxJellyfish);
    // Caught quickly, the fish run out while the pause still runs.
    // (At most four catches: a fifth each, and the bar must not fill.)
    for (int n = 0; n < 4 && !t.g->instantiatedFish.empty() && t.g->amount < 0.7f; ++n)
        ASSERT_NO_FATAL_FAILURE(t.catchOne(true));
    ASSERT_TRUE(t.g->instantiatedFish.empty());
    ASSERT_TRUE(t.g->instantiated);
    ASSERT_FALSE(t.g->occupied);
    t.h.step();
    EXPECT_EQ(t.g->instantiatedFish.size(), 1u);
    EXPECT_EQ(t.g->instantiatedJellyFish.size(), SushiMiniGame::kMaxJellyfish);
}

// The arrows lie wholly inside the view, and the hand points at the down arrow from beside it,
// its fingertip on the arrow but its picture off the arrow's middle.
TEST(SushiMiniGame, ThePadIsInsideTheViewAndTheHandBesideItsArrow) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    Aabb view{{-4.8f, -3.2f, 0}, {4.8f, 3.2f, 0}};
    for (const SceneObject& arrow : {t.g->up, t.g->down, t.g->left, t.g->right}) {
        Aabb box = arrow.get<SpriteView>()->worldBox();
        EXPECT_TRUE(view.contains(box.min) && view.contains(box.max)) << arrow.name();
    }
    ASSERT_TRUE(t.g->Indicator1.ownActive());
    Aabb down = t.g->down.get<SpriteView>()->worldBox();
    EXPECT_TRUE(down.contains(t.g->Indicator1.position()));
    Aabb hand = t.g->Indicator1.get<SpriteView>()->worldBox();
    EXPECT_FALSE(hand.contains(down.center()));
    EXPECT_TRUE(view.contains(hand.min) && view.contains(hand.max));

    // Steering sends it away; a child who stops steering sees it again.
    t.h.press(Fishing::centre(t.g->left));
    t.stepEmpty(10);
    t.h.release();
    t.stepEmpty(1);
    EXPECT_FALSE(t.g->Indicator1.ownActive());
    t.stepEmpty(static_cast<int>(SushiMiniGame::kIdleHint * 60) - 5);
    EXPECT_FALSE(t.g->Indicator1.ownActive());
    t.stepEmpty(10);
    EXPECT_TRUE(t.g->Indicator1.ownActive());
}

// On the sea floor the down arrow does nothing: the hand goes to the up arrow at once, from
// above the pad, covering no other arrow; up at the top brings it back to the down arrow.
TEST(SushiMiniGame, TheHandShowsTheArrowThatStillMovesTheHook) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    Aabb view{{-4.8f, -3.2f, 0}, {4.8f, 3.2f, 0}};
    auto handOn = [&](const SceneObject& arrow) {
        if (!t.g->Indicator1.ownActive()) return false;
        if (!arrow.get<SpriteView>()->worldBox().contains(t.g->Indicator1.position())) return false;
        Aabb hand = t.g->Indicator1.get<SpriteView>()->worldBox();
        for (const SceneObject& other : {t.g->up, t.g->down, t.g->left, t.g->right})
            if (hand.contains(other.get<SpriteView>()->worldBox().center())) return false;
        return view.contains(hand.min) && view.contains(hand.max);
    };
    ASSERT_TRUE(handOn(t.g->down));

    t.h.press(Fishing::centre(t.g->down));
    t.stepEmpty(2);
    EXPECT_FALSE(t.g->Indicator1.ownActive());
    for (int i = 0; i < 300 && t.g->hook.position().y > t.g->minY; ++i) t.stepEmpty(1);
    ASSERT_EQ(t.g->hook.position().y, t.g->minY);
    t.stepEmpty(1);  // held on the floor
    EXPECT_TRUE(handOn(t.g->up));
    t.h.release();
    t.stepEmpty(static_cast<int>(SushiMiniGame::kIdleHint * 60) + 5);
    EXPECT_TRUE(handOn(t.g->up));

    // Up takes it away; at the top, up does nothing more and the hand is on down again.
    t.h.press(Fishing::centre(t.g->up));
    t.stepEmpty(2);
    EXPECT_FALSE(t.g->Indicator1.ownActive());
    for (int i = 0; i < 300 && t.g->hook.position().y < t.g->maxY; ++i) t.stepEmpty(1);
    t.stepEmpty(1);
    EXPECT_TRUE(handOn(t.g->down));
    t.h.release();
    t.stepEmpty(1);
}

// Left alone for a long while, the sea never holds two of one kind (they would swim in step,
// one over the other), and each newcomer keeps clear of the heights of those already there
// while the range has room for it.
TEST(SushiMiniGame, NewcomersAreOfAnotherKindAndKeepClearInHeight) {
    Fishing t;
    ASSERT_NO_FATAL_FAILURE(t.ready());
    int spawned = 0;
    for (int i = 0; i < 120 * 60; ++i) {
        std::vector<float> before;
        for (auto* list : {&t.g->instantiatedFish, &t.g->instantiatedJellyFish})
            for (auto& c : *list) before.push_back(c.position().y);
        size_t fish = t.g->instantiatedFish.size();
        t.h.step();
        // A catch now and then, so that the sea keeps changing.
        if (i % 900 == 450 && !t.g->occupied && !t.g->instantiatedFish.empty()) {
            t.g->instantiatedFish.front().destroy();
            t.g->instantiatedFish.erase(t.g->instantiatedFish.begin());
        }
        for (auto* list : {&t.g->instantiatedFish, &t.g->instantiatedJellyFish}) {
            ASSERT_LE(list->size(), 2u);
            if (list->size() == 2) {
                ASSERT_NE((*list)[0].name(), (*list)[1].name());
            }
        }
        if (t.g->instantiatedFish.size() > fish && before.size() <= 1) {
            ++spawned;
            float y = t.g->instantiatedFish.back().position().y;
            for (float other : before) EXPECT_GE(std::fabs(y - other), SushiMiniGame::kSpawnApart);
        }
    }
    EXPECT_GT(spawned, 0);
}

// A template the catch could not still is refused when the scene loads, not when it is caught.
TEST(SushiMiniGame, TemplatesWithoutTheirPartsAreRefusedAtLoad) {
    const std::string file = "10. FishCatchingMiniGame";
    nlohmann::json real = nlohmann::json::parse(std::ifstream(sourceDir() + "/scenes/" + file + ".json"));
    auto object = [](nlohmann::json& scene, const std::string& name) -> nlohmann::json& {
        for (auto& o : scene["objects"])
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("no " + name);
    };
    const std::string at = "scenes/" + file + ".json: object 'SushiMiniGame': field ";
    const std::string needs = "every template needs a hit shape and a first child with an animation";
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        std::string message;
    } cases[] = {
        {"a fish without children",
         [&](nlohmann::json& s) { object(s, "YellowFishObject").erase("children"); },
         at + "'fish': " + needs},
        {"a jellyfish whose picture is still",
         [&](nlohmann::json& s) { object(s, "JellyFish1")["children"][0].erase("animation"); },
         at + "'jellyfish': " + needs},
        {"a fish without a shape", [&](nlohmann::json& s) { object(s, "RedFishObject").erase("shape"); },
         at + "'fish': " + needs},
        {"one fish template",
         [&](nlohmann::json& s) {
             object(s, "SushiMiniGame")["controllers"][0]["fields"]["fish"] = {"RedFishObject"};
         },
         at + "'fish': needs at least 2 entries, has 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json scene = real;
        c.breakIt(scene);
        ScratchContent content;
        content.scene(file, scene.dump());
        HarnessOptions o;
        o.contentDir = content.dir();
        Harness h(o);
        std::string error;
        EXPECT_FALSE(h.load(SceneCatalogue::kFishCatching, &error));
        EXPECT_EQ(error, c.message);
    }
}
