// Scene 11: the fishing game. Fish and jellyfish swim across the sea in pairs, a few at a time;
// the child holds one of four arrows to steer the hook, and whatever the hook touches on its way
// down rides up with it and hangs in view: a fish then goes into the bucket and fills the bar by a fifth, a
// jellyfish drops back into the sea and the bar shakes as it loses a fifth. Five fish end the
// game.
// The station keeps its own pointer state instead of the common dispatch: a held pointer steers
// in every frame it lies on an arrow, so sliding onto an arrow steers at once; nothing is
// dragged and nothing snaps back.
#pragma once

#include "platform/Tween.h"
#include "shell/Station.h"

class SushiMiniGame : public StationOf<SushiMiniGame> {
public:
    static constexpr const char* kTypeName = "SushiMiniGame";

    static constexpr Vec3 kHookReady{0, 1.1f, 0};  // just under the surface
    static constexpr Vec3 kHookUp{0, 6.37f, 0};    // above the top of the view, once the game is won
    static constexpr float kHookTravel = 1.0f;     // seconds, each way
    // A catch is lifted just clear of the water, where the child sees what is on the hook, and
    // held there a moment before it goes to the bucket (a fish) or back into the sea.
    static constexpr float kHookShowY = 2.15f;
    static constexpr float kLiftSeconds = 0.8f;
    static constexpr float kShowSeconds = 0.35f;
    static constexpr float kToBucketSeconds = 0.6f;
    static constexpr float kBackToSeaSeconds = 0.7f;
    static constexpr float kSurfaceY = 1.85f;
    // A few creatures at a time, so that a child can tell them apart.
    static constexpr size_t kMaxFish = 2, kMaxJellyfish = 2;
    // The descent from above the view meets the surface about this far into its second.
    static constexpr float kSplashAfter = 0.6f;
    static constexpr float kAmountPerCatch = 0.2f;
    static constexpr float kOpening = 5.0f;
    static constexpr float kSpawnPause = 10.0f;
    // Going down, the hook drifts toward the nearest fish below it that is this close sideways,
    // a little faster than a fish swims, so that pressing down over a fish catches it.
    static constexpr float kAimReach = 1.0f;
    static constexpr float kAimSpeed = 1.5f;  // world units per second

    std::vector<SceneObject> fish;       // templates "RedFishObject", "YellowFishObject"
    std::vector<SceneObject> jellyfish;  // templates "JellyFish1", "JellyFish2"; index i comes with fish i
    std::vector<SceneObject> instantiatedFish;
    std::vector<SceneObject> instantiatedJellyFish;
    SceneObject up, down, left, right;
    SceneObject pad;  // the disc behind the arrows; it goes with them when the bar is full
    SceneObject hook;
    SceneObject hookCol;  // its shape catches, on only while the down arrow lowers the hook
    SoundClip wrongSound;
    SoundClip reelSound;    // the line winding up with a catch
    SoundClip splashSound;  // the hook dipping back into the sea
    Ref<ParticleEffect> bubbles;
    Ref<ParticleEffect> splashPS;
    Ref<ParticleEffect> lossPS;  // drops off the bar when a jellyfish takes a fifth away
    SceneObject fillBar;
    SceneObject barFrame;    // shakes with the bar at a loss
    SceneObject bucket;      // where the fish go
    SceneObject Indicator1;  // on the arrow that moves the hook, until the child steers and again when idle
    // Two of a kind would swim in step, one over the other, and read as one fish; and a fish
    // level with another creature hides behind it. New ones keep this far apart in height.
    static constexpr float kSpawnApart = 0.9f;
    static constexpr float kIdleHint = 6.0f;  // seconds without steering before the hand comes back
    float amount = 0;
    float speed = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  // where the arrows drive the hook
    float minY1 = 0, maxY1 = 0;                    // spawn heights
    Vec3 position;                                 // the hook, as its last move left it
    bool pressed = false;
    bool barfull = false;
    bool instantiated = false;  // a pair is out and the spawn pause runs
    bool occupied = false;      // a catch rides the hook, or the game is over: nothing is caught

    void fields(Fields& f) override;
    void start() override;
    void update() override;
    void OnTouchBegin() override;
    void OnTouchEnded() override;
    Routine Appear();
    Routine delay();

private:
    void pointerStep();
    void spawnStep();
    void catchStep();
    SceneObject spawn(const SceneObject& original, float y);
    void hookUp(SceneObject creature, bool isFish);
    void shown(SceneObject creature, bool isFish);
    void landed(SceneObject creature, bool isFish);
    void shakeBar();
    void lowerHook();
    Routine splash();
    void setHookShape(bool on);
    Vec3 aimed(Vec3 next) const;
    void showPadHint();
    float spawnHeight(float draw) const;
    const SceneObject& templateFor(const std::vector<SceneObject>& templates,
                                   const std::vector<SceneObject>& swimming, size_t i) const;

    Sequence descent_;  // one descent serves every catch of a frame
    float idle_ = 0;    // seconds the hook has waited for the child
    Vec3 hintOffset_;   // the hand's fingertip from the middle of the down arrow, as authored
};
