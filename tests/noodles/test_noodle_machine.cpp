// The noodle machine on the real scene file: feeding the dough, the crank's counted steps, the
// second ball, and the statics the dump shows.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "noodles/NoodleMiniGame.h"
#include "noodles/handleRotation.h"
#include "tests/Harness.h"
#include "tests/SpreadPoints.h"

namespace {

Vec3 centre(const SceneObject& o) {
    Vec3 c = o.get<SpriteView>()->worldBox().center();
    return {c.x, c.y, 0};
}
float fillOf(const SceneObject& o) { return o.get<UiImage>()->fillAmount; }

class NoodleMachine : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions o;
        o.dish = 1;
        h = std::make_unique<Harness>(o);
        ASSERT_TRUE(h->load(9));
        g = h->controller<NoodleMiniGame>();
        ASSERT_NE(g, nullptr);
        h->step();  // the station starts in the first frame
        ASSERT_TRUE(h->runUntil([&] { return !g->stop; }, 400));
    }
    void feed(SceneObject ball) { h->drag(centre(ball), centre(g->rod), 12); }

    // The finger on the knob; `turn` moves it round the pivot, degrees per frame (+ = anticlockwise).
    void grabCrank() {
        pivot_ = g->handle.position();
        Vec3 r = g->handle.right();
        angle_ = std::atan2(r.y, r.x) * 57.29578f;
        h->press(knob());
        h->step();
    }
    void turn(float degreesPerFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            angle_ += degreesPerFrame;
            h->moveTo(knob());
            h->step();
        }
    }
    void letGo() {
        h->release();
        h->step();
    }
    Vec3 knob() const {
        float a = angle_ / 57.29578f;
        return {pivot_.x + 1.1f * std::cos(a), pivot_.y + 1.1f * std::sin(a), 0};
    }

    std::unique_ptr<Harness> h;
    NoodleMiniGame* g = nullptr;
    Vec3 pivot_;
    float angle_ = 0;
};

}  // namespace

TEST_F(NoodleMachine, ABallDroppedAwayReturnsWithItsHintAndOneInTheMachineBlocksTheOther) {
    SceneObject first = g->dough[0], second = g->dough[1];
    Vec3 home = first.position();
    EXPECT_FALSE(g->dialogueBox.ownActive());
    EXPECT_TRUE(g->indicator1.ownActive());

    h->drag(centre(first), {-1.0f, 2.5f, 0}, 10);
    EXPECT_EQ(first.position(), home);
    EXPECT_TRUE(g->indicator1.ownActive());
    EXPECT_FALSE(g->indicator2.ownActive());
    EXPECT_EQ(first.get<SpriteView>()->sortingLayer, "Default_Layer");
    EXPECT_FALSE(g->handle.get<handleRotation>());

    feed(first);
    EXPECT_TRUE(g->wait);
    EXPECT_FALSE(first.ownActive());
    EXPECT_EQ(g->dough.size(), 1u);
    EXPECT_TRUE(g->plater.ownActive());
    EXPECT_TRUE(g->indicator3.ownActive());
    EXPECT_FALSE(g->indicator2.ownActive());
    EXPECT_TRUE(g->handle.get<handleRotation>());
    EXPECT_EQ(h->played("success"), 1);

    // While the dough is in the machine the other ball stays where it lies.
    Vec3 other = second.position();
    h->drag(centre(second), centre(g->rod), 12);
    EXPECT_EQ(second.position(), other);
    EXPECT_FALSE(g->selectedItem);
    EXPECT_EQ(g->dough.size(), 1u);
}

TEST_F(NoodleMachine, OnlyAnticlockwiseFramesCountAndTheHundredAndFirstFinishesTheBall) {
    feed(g->dough[0]);
    struct Case {
        const char* what;
        float step;
    } idle[] = {{"clockwise", -6.0f}, {"still", 0.0f}};
    for (auto& c : idle) {
        grabCrank();
        float before = g->handle.rotation().z;
        // Less than half a turn: beyond it the finger is anticlockwise of the crank again.
        turn(c.step, 25);
        letGo();
        EXPECT_EQ(handleRotation::count, 0) << c.what;
        EXPECT_FLOAT_EQ(NoodleMiniGame::change, 1.0f) << c.what;
        EXPECT_FLOAT_EQ(fillOf(g->plater), 1.0f) << c.what;
        EXPECT_NEAR(g->handle.rotation().z, before, 1e-3f) << c.what;
    }

    grabCrank();
    turn(5.0f, 100);
    EXPECT_EQ(handleRotation::count, 100);
    EXPECT_GT(NoodleMiniGame::change, 0.0f);  // a hundred hundredths leave a crumb in floats
    EXPECT_LT(NoodleMiniGame::change, 1e-5f);
    EXPECT_TRUE(g->wait);
    EXPECT_FALSE(g->noodleBunch.ownActive());
    EXPECT_NEAR(fillOf(g->noodle[0]), 1.0f, 1e-5f);
    EXPECT_EQ(h->played("crank"), 100);

    turn(5.0f, 1);
    EXPECT_EQ(handleRotation::count, 101);
    EXPECT_FALSE(g->wait);
    EXPECT_TRUE(g->noodleBunch.ownActive());
    EXPECT_FALSE(g->plater.ownActive());
    EXPECT_FLOAT_EQ(fillOf(g->plater), 1.0f);
    for (auto& n : g->noodle) EXPECT_FLOAT_EQ(fillOf(n), 0.0f);
    EXPECT_FALSE(g->indicator3.ownActive());
    EXPECT_TRUE(g->indicator1.ownActive());
    EXPECT_FLOAT_EQ(NoodleMiniGame::change, 1.0f);  // ready for the next ball
    EXPECT_FALSE(g->handle.get<HitShape>()->enabled);

    // Turning on with no dough inside does nothing.
    float at = g->handle.rotation().z;
    turn(5.0f, 20);
    letGo();
    EXPECT_NEAR(g->handle.rotation().z, at, 1e-3f);
    EXPECT_EQ(h->played("crank"), 101);
}

TEST_F(NoodleMachine, TheSecondBallTurnsLikeTheFirstAndEndsTheStation) {
    long ended = 0;  // the frame the last ball was used up in
    for (int ball = 0; ball < 2; ++ball) {
        long since = h->frame();
        SceneObject next = g->dough.front();
        EXPECT_TRUE(Station::pointInSprite(next, g->indicator1.position())) << "the hint marks a ball";
        feed(next);
        ASSERT_TRUE(g->wait) << "ball " << ball;
        EXPECT_TRUE(g->handle.get<HitShape>()->enabled);
        grabCrank();
        turn(7.0f, 101);
        ended = h->frame();
        letGo();
        EXPECT_EQ(handleRotation::count, 101) << "ball " << ball;
        EXPECT_EQ(h->played("crank", since), 101) << "the machine sounds for every ball";
        EXPECT_FALSE(g->wait);
    }
    EXPECT_TRUE(g->noodleBunch.ownActive());
    EXPECT_TRUE(g->noodleBunch1.ownActive());
    EXPECT_TRUE(g->plater.ownActive());  // the last dough stays, used up
    EXPECT_FLOAT_EQ(NoodleMiniGame::change, 0.0f);
    EXPECT_EQ(g->counter, 0);
    EXPECT_EQ(h->played("end"), 1);
    ASSERT_TRUE(h->runUntil([&] { return g->button.ownActive(); }, 120));
    EXPECT_EQ(h->frame() - ended, 60) << "a second after the last ball, the next button";
    // Both bunches of noodles stay in full view beside it, even at the top of its pulse.
    Aabb next = g->button.get<UiImage>()->worldBox();
    float pulse = 0.04f * next.size().x;
    Aabb grown{next.min - Vec3{pulse, pulse, 0}, next.max + Vec3{pulse, pulse, 0}};
    for (const SceneObject& bunch : {g->noodleBunch, g->noodleBunch1})
        EXPECT_FALSE(bunch.get<SpriteView>()->worldBox().intersects(grown)) << bunch.name();

    nlohmann::json dump = nlohmann::json::parse(h->engine().dumpJson());
    EXPECT_EQ(dump["statics"]["NoodleMiniGame"]["change"], 0.0);
    EXPECT_EQ(dump["statics"]["NoodleMiniGame"]["anticlockwise"], true);
    EXPECT_NEAR(dump["statics"]["NoodleMiniGame"]["change1"].get<double>(), 1.01, 1e-3);
    EXPECT_EQ(dump["statics"]["handleRotation"]["count"], 101);
}

// A ball takes its 101 steps, but a wide sweep counts one step for every 7.2 degrees it covers:
// however fast a child turns, two turns of the crank make a ball into noodles.
TEST_F(NoodleMachine, AFastTurnCountsBySweepSoABallIsTwoTurnsAtMost) {
    struct Case {
        float degreesPerFrame;
        int frames;  // to finish the ball
    } cases[] = {{36.0f, 21}, {72.0f, 11}, {7.0f, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degreesPerFrame);
        h.reset();  // a fresh machine for each speed
        SetUp();
        feed(g->dough[0]);
        // The crank's hand goes round its pivot, through the knob, the way the crank turns.
        SceneObject hand = g->indicator3.findChild("Hand");
        ASSERT_TRUE(hand.effectiveActive());
        EXPECT_EQ(hand.get<AnimationPlayer>()->idle, "circle");
        EXPECT_NEAR(hand.position().x, g->handle.position().x, 1e-4f);
        EXPECT_NEAR(std::hypot(hand.get<AnimationPlayer>()->path.x, hand.get<AnimationPlayer>()->path.y),
                    1.1f, 1e-3f);
        grabCrank();
        turn(c.degreesPerFrame, c.frames - 1);
        EXPECT_TRUE(g->wait);
        turn(c.degreesPerFrame, 1);
        EXPECT_FALSE(g->wait);
        EXPECT_EQ(handleRotation::count, 101);
        // Two turns, and the one sweep that ends the ball.
        EXPECT_LE(c.degreesPerFrame * static_cast<float>(c.frames - 1), 2 * 360.0f);
        letGo();
    }
}

// The next ball finds the crank where the last one left it: the hint circles from the knob there.
TEST_F(NoodleMachine, TheCrankHintStartsAtTheKnobWhereItStopped) {
    for (float stopped : {0.0f, 77.0f, 200.0f}) {
        SCOPED_TRACE(stopped);
        h.reset();
        SetUp();
        g->handle.setRotation({0, 0, stopped});
        feed(g->dough[0]);
        SceneObject hand = g->indicator3.findChild("Hand");
        Vec3 path = hand.get<AnimationPlayer>()->path;
        float a = stopped * 3.14159265f / 180.0f;
        EXPECT_NEAR(path.x, 1.1f * std::cos(a), 1e-3f);
        EXPECT_NEAR(path.y, 1.1f * std::sin(a), 1e-3f);
        EXPECT_NEAR(g->indicator3.findChild("TurnArrow").rotation().z, stopped, 1e-3f);
    }
}

// A ball let go anywhere on the drawn funnel goes into the machine; each point is reached in one
// move.
TEST_F(NoodleMachine, ABallAnywhereOnTheDrawnFunnelGoesIn) {
    Aabb funnel = g->rod.get<SpriteView>()->worldBox();
    for (Vec3 at : spreadOver(funnel)) {
        SCOPED_TRACE(at.x);
        h.reset();  // a fresh machine for each point
        SetUp();
        h->drag(centre(g->dough[0]), at, 1);
        EXPECT_TRUE(g->wait) << at.x << ", " << at.y;
    }
}
