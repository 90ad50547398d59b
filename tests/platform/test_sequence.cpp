// Sequences and awaited tweens keep the frames of the completion chains they replace.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/Tween.h"

namespace {

// A controller whose routines note the frame in which each stretch of code runs, so that the tests
// can compare frames instead of timing anything.
class Awaiter : public BehaviourOf<Awaiter> {
public:
    static constexpr const char* kTypeName = "Awaiter";
    std::vector<std::pair<std::string, long>> marks;
    void mark(const std::string& what) { marks.emplace_back(what, Time::frameCount()); }

    Routine moveTwice(SceneObject o) {
        mark("begin");
        co_await Tween::move(o, {2, 0, 0}, 0.5f);
        mark("first");
        co_await Tween::move(o, {3, 0, 0}, 0.5f);
        mark("second");
    }
    // The sequence is taken by value, so the routine keeps its own handle while it is suspended; a
    // reference could outlive the caller's variable.
    Routine awaitSequence(Sequence s) {
        co_await s;
        mark("sequence");
    }
};

// The type "Awaiter" must match kTypeName and be registered before this scene loads, as SetUp
// does.
const char* kScene = R"({"objects": [
    {"name": "A", "sprite": {"image": "hint_ring", "size": [1, 1]}, "controllers": [{"type": "Awaiter"}]},
    {"name": "B", "sprite": {"image": "hint_ring", "size": [1, 1]}}]})";

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.scene("Sequences", kScene);
        HarnessOptions o;
        o.contentDir = content.dir();
        h = std::make_unique<Harness>(o);
        h->engine().registry().add<Awaiter>();
        std::string error;
        ASSERT_TRUE(h->loadByName("Sequences", &error)) << error;
        h->step();
        a = h->find("A");
        b = h->find("B");
    }
    Awaiter& awaiter() { return *h->controller<Awaiter>(); }
    // Declared before `h`, so it is destroyed after it and the content folder object outlives the
    // Harness that uses it.
    ScratchContent content;
    std::unique_ptr<Harness> h;
    SceneObject a, b;
};

}  // namespace

// The frames of the nested chain it replaces: each step starts in the frame after the one before
// ended, a callback runs in the frame it is reached, a wait counts like a tween.
TEST_F(SequenceTest, StepsKeepTheFramesOfANestedChain) {
    // Both versions start in the same frame on separate objects, so their logs can be compared
    // directly. The expected gaps are 60 frames to the second: 30, 15 and 60, in total 105, well
    // within the 200 stepped.
    std::vector<std::pair<std::string, long>> nested, flat;
    auto at = [&](auto& log, const char* what) { log.emplace_back(what, h->frame()); };
    long made = h->frame();
    Tween::move(a, {1, 0, 0}, 0.5f).onComplete([&] {
        at(nested, "moved");
        Tween::move(a, {1, 1, 0}, 0.25f).onComplete([&] {
            at(nested, "moved again");
            Tween::value(a, 0, 0, 1.0f, [](float) {}).onComplete([&] { at(nested, "waited"); });
        });
    });
    Sequence::on(b)
        .then(Tween::move(b, {1, 0, 0}, 0.5f))
        .call([&] { at(flat, "moved"); })
        .then(Tween::move(b, {1, 1, 0}, 0.25f))
        .call([&] { at(flat, "moved again"); })
        .wait(1.0f)
        .onComplete([&] { at(flat, "waited"); });
    h->step(200);
    EXPECT_EQ(flat, nested);
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[0].second - made, 30);
    EXPECT_EQ(flat[1].second - flat[0].second, 15);
    EXPECT_EQ(flat[2].second - flat[1].second, 60);
    EXPECT_EQ(b.position(), (Vec3{1, 1, 0}));
}

// The step takes the 0.5 s of its longer tween, 30 frames. If the fade without a sprite counted,
// the end would come 60 frames later, after the 60 stepped here, and `done` would still be -1.
TEST_F(SequenceTest, ParallelStepEndsWithItsLongestTweenAndLeadingCallsRunInTheFirstFrame) {
    long made = h->frame();
    long first = -1, done = -1;
    Sequence::on(a)
        .call([&] { first = h->frame(); })
        .then(Tween::move(a, {1, 0, 0}, 0.25f))
        .with(Tween::move(b, {0, 1, 0}, 0.5f))
        .then(Tween::fade(SceneObject().get<SpriteView>(), 1.0f, 1.0f))  // a missing sprite: no step
        .onComplete([&] { done = h->frame(); });
    h->step(60);
    EXPECT_EQ(first - made, 1);
    EXPECT_EQ(done - made, 30);
    EXPECT_EQ(a.position(), (Vec3{1, 0, 0}));
    EXPECT_EQ(b.position(), (Vec3{0, 1, 0}));
}

// The two sequences depend on `b` in different ways: `owned` belongs to it, while `broken` belongs
// to `a` and merely moves it. One step is less than the 6 frames of the wait, so neither callback
// is due when `b` goes.
TEST_F(SequenceTest, DiesWithItsOwnerAndStopsWhenATweenInItLosesItsTarget) {
    int calls = 0;
    Sequence owned = Sequence::on(b).wait(0.1f).call([&] { ++calls; });
    Sequence broken = Sequence::on(a).then(Tween::move(b, {1, 0, 0}, 0.5f)).call([&] { ++calls; });
    h->step();
    b.destroy();
    h->step(60);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(owned.isActive());
    EXPECT_FALSE(broken.isActive());
}

TEST_F(SequenceTest, PauseHoldsTheStepAndKillEndsWithoutTheCallback) {
    int done = 0;
    Sequence s = Sequence::on(a).then(Tween::move(a, {1, 0, 0}, 0.5f)).onComplete([&] { ++done; });
    s.pause();
    // Longer than the whole tween, so a pause that let time run would show. After play() the full
    // 30 frames are still needed.
    h->step(60);
    EXPECT_EQ(a.position(), (Vec3{0, 0, 0}));
    s.play();
    h->step(30);
    EXPECT_EQ(done, 1);
    Sequence k = Sequence::on(a).wait(0.5f).onComplete([&] { ++done; });
    h->step(10);
    k.kill();
    h->step(60);
    EXPECT_EQ(done, 1);
}

// Code after `co_await` runs in the completion's frame, so a tween it makes starts in the next
// one, as in a callback.
TEST_F(SequenceTest, AwaitedTweenResumesTheRoutineInItsCompletionFrame) {
    long made = h->frame();
    // The routine runs up to its first co_await inside this call, which is why "begin" carries the
    // current frame.
    awaiter().startRoutine(awaiter().moveTwice(a));
    h->step(70);
    auto& m = awaiter().marks;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].second, made);
    EXPECT_EQ(m[1].second - made, 30);
    EXPECT_EQ(m[2].second - m[1].second, 30);
    EXPECT_EQ(a.position(), (Vec3{3, 0, 0}));
}

// The wait would last 60 frames and is killed after 10. The routine is not resumed inside kill()
// but in the next frame, and it is not left suspended for good.
TEST_F(SequenceTest, AwaitedSequenceThatIsKilledLetsTheRoutineGoOnAtTheNextPass) {
    Sequence s = Sequence::on(b).wait(1.0f);
    awaiter().startRoutine(awaiter().awaitSequence(s));
    h->step(10);
    s.kill();
    long killed = h->frame();
    h->step();
    ASSERT_EQ(awaiter().marks.size(), 1u);
    EXPECT_EQ(awaiter().marks[0].second, killed + 1);
}
