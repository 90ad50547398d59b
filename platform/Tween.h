// Tweens: value animations bound to a target that die with it. They start from the target's
// value in their first frame, advance with scaled time (a time scale of 0 freezes them), ease
// out quadratically, and run their completion callback in the frame in which they end.
//
// A sequence plays tweens one after another, with steps in parallel, callbacks and waits:
//
//     Sequence::on(jug)
//         .then(Tween::move(jug, spot, 0.5f))
//         .then(Tween::fade(inJug, 0.0f, 0.1f)).with(Tween::fade(stream, 1.0f, 0.1f))
//         .call([this] { loop(oilSound); })
//         .wait(1.0f);
//
// Each step begins in the frame after the one in which the step before it ended, exactly as a
// tween made in a completion callback would; callbacks run in the frame in which they are
// reached. A routine of a behaviour can `co_await` a tween or a sequence: it resumes in the
// frame the awaited thing completes, where its completion callback runs (or at the next pass
// of the routines if it was killed or its target destroyed).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "Parts.h"
#include "SceneObject.h"

enum class RotateMode {
    Shortest,      // to the target angles along the shortest way
    Beyond360,     // through the raw angle values, so 0 -> 720 turns twice
    WorldAxisAdd,  // adds the angles about the world axes
};

class TweenState;

// What `co_await tween` and `co_await sequence` suspend on.
struct TweenAwait {
    std::shared_ptr<TweenState> s;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

    // Plays `loops` times in all, restarting each time; -1 repeats forever.
    Tween& setLoops(int loops);
    Tween& onComplete(std::function<void()> f);
    void pause();
    void play();
    void kill();
    bool isActive() const;
    bool isPlaying() const;
    explicit operator bool() const { return isActive(); }
    TweenAwait operator co_await() const { return {s_}; }

    static Tween move(SceneObject o, Vec3 to, float seconds);
    static Tween localMove(SceneObject o, Vec3 to, float seconds);
    static Tween rotate(SceneObject o, Vec3 toDeg, float seconds, RotateMode mode = RotateMode::Shortest);
    static Tween scale(SceneObject o, Vec3 to, float seconds);
    static Tween fade(Ref<SpriteView> v, float alpha, float seconds);
    static Tween fade(Ref<UiImage> img, float alpha, float seconds);
    static Tween color(Ref<UiImage> img, Color to, float seconds);
    // Any float, for the few things that are neither placement nor colour.
    static Tween value(SceneObject owner, float from, float to, float seconds,
                       std::function<void(float)> set);

    // Engine side.
    static void advanceAll(float dt);
    static void killAll();
    static int count();
    // The objects that tweens repeating forever are moving: decoration, like an idle
    // animation, that a window may draw at a lower rate.
    static std::unordered_set<const Node*> endlessTargets();
    // The largest scale that running scale tweens will give each object: a window rasterises a
    // growing pop-up once, at the size it grows to, not at every size on the way.
    static std::unordered_map<const Node*, Vec3> scaleTargets();

private:
    friend class Sequence;
    std::shared_ptr<TweenState> s_;
};

// Steps played in order. A sequence is bound to its owner and dies with it; it also stops,
// without completing, when a tween in it is killed or loses its target.
class Sequence {
public:
    Sequence() = default;
    static Sequence on(SceneObject owner);

    // A new step: the tween starts when the step before it has ended. An empty tween (a fade of
    // a missing sprite) makes an empty step that ends at once.
    Sequence& then(Tween t);
    // Joins the last step: starts with it, and the step ends when all its tweens have ended.
    Sequence& with(Tween t);
    // Runs when the step before it has ended, in that frame.
    Sequence& call(std::function<void()> f);
    // A step that does nothing for `seconds` of scaled time.
    Sequence& wait(float seconds);
    Sequence& onComplete(std::function<void()> f);

    void pause();
    void play();
    void kill();
    bool isActive() const;
    explicit operator bool() const { return isActive(); }
    TweenAwait operator co_await() const { return {s_}; }

private:
    explicit Sequence(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}
    std::shared_ptr<TweenState> s_;
};
