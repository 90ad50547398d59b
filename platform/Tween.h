// Tweens: value animations bound to a target that die with it. They start from the target's
// value in their first frame, advance with scaled time (a time scale of 0 freezes them), ease
// out quadratically, and run their completion callback in the frame in which they end.
#pragma once

#include <functional>
#include <memory>

#include "Parts.h"
#include "SceneObject.h"

enum class RotateMode {
    Shortest,      // to the target angles along the shortest way
    Beyond360,     // through the raw angle values, so 0 -> 720 turns twice
    WorldAxisAdd,  // adds the angles about the world axes
};

class TweenState;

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

    static Tween move(SceneObject o, Vec3 to, float seconds);
    static Tween localMove(SceneObject o, Vec3 to, float seconds);
    static Tween rotate(SceneObject o, Vec3 toDeg, float seconds, RotateMode mode = RotateMode::Shortest);
    static Tween scale(SceneObject o, Vec3 to, float seconds);
    static Tween fade(Ref<SpriteView> v, float alpha, float seconds);
    static Tween fade(Ref<UiImage> img, float alpha, float seconds);
    static Tween color(Ref<UiImage> img, Color to, float seconds);
    // Any float, for the few things that are neither placement nor colour.
    static Tween value(SceneObject owner, float from, float to, float seconds, std::function<void(float)> set);

    // Engine side.
    static void advanceAll(float dt);
    static void killAll();
    static int count();
    // Whether a tween that repeats forever is moving this object: decoration, like an idle
    // animation, that a window may draw at a lower rate.
    static bool endlessOn(const Node* n);

private:
    std::shared_ptr<TweenState> s_;
};
