// The components that hang on scene objects, and Behaviour, the base of every controller.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Fields.h"
#include "Routine.h"
#include "SceneObject.h"

// A sprite drawn at `size` world units (before the object's scale), centred on the object.
class SpriteView : public PartOf<SpriteView> {
public:
    static constexpr const char* kTypeName = "SpriteView";
    Sprite sprite;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};  // 0..1 across the sprite; (0.5, 0.5) is the centre
    Color color;
    bool flipX = false, flipY = false;
    std::string sortingLayer = "Default_Layer";
    int sortingOrder = 0;
    bool enabled = true;

    // The box around the sprite as it is placed now (rotation and scale included). A hidden
    // object keeps reporting its box where it stands.
    Aabb worldBox() const;
    void corners(const Affine& m, Vec3 out[4]) const;  // top-left, top-right, bottom-right, bottom-left
};

class HitShape : public PartOf<HitShape> {
public:
    static constexpr const char* kTypeName = "HitShape";
    enum Kind { Box, Polygon } kind = Box;
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    std::vector<Vec2> points;  // polygon, in object units
    bool enabled = true;
    bool isTrigger = true;

    Aabb worldBox() const;
};

class Body2D : public PartOf<Body2D> {
public:
    static constexpr const char* kTypeName = "Body2D";
    float gravityScale = 1.0f;
    Vec3 velocity;
    bool simulated = true;
};

// Idle animations are drawn, not applied to the object: a bouncing hint keeps its hit box
// where the scene put it.
class AnimationPlayer : public PartOf<AnimationPlayer> {
public:
    static constexpr const char* kTypeName = "AnimationPlayer";
    bool enabled = false;
    std::map<std::string, std::string> states;  // state name -> clip ("bounce", "pulse" …)
    std::string idle = "none";                  // the clip that plays while enabled
    std::string current;                        // state being played, empty = idle
    float time = 0;
    // Where a gesture clip ("drag", "rub") carries the object, in its own frame; "circle" uses
    // its length as the radius.
    Vec3 path{};

    void play(const std::string& state);
    const std::string& clip() const;
    // The visual offset of the clip at its current time, in the object's own frame.
    void pose(Vec3& offset, float& angleDeg, Vec2& scale) const;
    // The largest scale the idle clip reaches: sprites are rasterised once at that size.
    Vec2 largestScale() const { return enabled ? largestScaleOf(clip()) : Vec2{1, 1}; }
    static Vec2 largestScaleOf(const std::string& clip);
};

class ParticleEffect : public PartOf<ParticleEffect> {
public:
    static constexpr const char* kTypeName = "ParticleEffect";
    enum Kind { Sparkles, Stars, Steam, Bubbles, Drops, Grains };  // grains: rice, sugar, salt, flour
    Kind kind = Sparkles;
    int burst = 16;  // particles per play
    float rate = 0;  // particles per second while playing; 0 = one burst per play
    float lifetime = 0.8f;
    float speed = 1.5f;
    float size = 0.25f;
    bool loop = false;
    bool playOnAwake = false;
    std::string sortingLayer = "Drag_Layer";
    int sortingOrder = 100;
    Color color;  // tints the particle sprite: golden oil drops, pink sparkles

    struct Particle {
        Vec3 pos, vel;
        float age, life, size, spin, angle;
    };
    std::vector<Particle> particles;
    bool emitting = false;
    float emitDebt = 0;

    void play();
    void stop();
    bool isPlaying() const { return emitting || !particles.empty(); }
    void step(float dt);
    void onAttach() override;
    const char* spriteName() const { return spriteName(kind); }
    static const char* spriteName(Kind k);
    // The one raster side (pixels) of an effect's particles: the largest a particle grows to,
    // so that a burst of random sizes does not ask for a raster of each.
    static int rasterSide(Kind k, float size, float pixelsPerUnit);
};

class AudioOutput : public PartOf<AudioOutput> {
public:
    static constexpr const char* kTypeName = "AudioOutput";
    SoundClip clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void playOneShot(const SoundClip& c, float volumeScale = 1.0f);
    void play();  // the clip, from its start, replacing what this output played with play()
    void stop();
    void setVolume(float v);
    bool isPlaying() const;
    void onAttach() override;
    void onDetach() override;
    AudioOutput() = default;
    AudioOutput(const AudioOutput& o)
        : clip(o.clip), volume(o.volume), loop(o.loop), playOnAwake(o.playOnAwake) {}

private:
    void silence();
    int mainVoice_ = 0;
    std::vector<std::pair<int, float>> shots_;  // one-shot voices with their volume scale
};

class UiImage : public PartOf<UiImage> {
public:
    static constexpr const char* kTypeName = "UiImage";
    // The edge a filled image grows from: a bar fills from the left, strands pushed out of a
    // machine grow from the top down, dough sinking into it keeps its bottom.
    enum FillOrigin { Left, Right, Bottom, Top };
    Sprite sprite;
    Vec2 size{1, 1};
    Color color;
    float fillAmount = 1.0f;  // 0..1, filled from `fillOrigin`
    bool filled = false;
    FillOrigin fillOrigin = Left;
    bool catchesTouches = true;  // catches touches, so buttons behind it do not get them
    bool enabled = true;
    // Drawn among the world sprites on this sorting layer and order instead of on the UI canvas
    // above them; empty = the canvas.
    std::string sortingLayer;
    int sortingOrder = 0;

    void setFill(float f) { fillAmount = math::clamp01(f); }
    Aabb worldBox() const;
};

class UiButton : public PartOf<UiButton> {
public:
    static constexpr const char* kTypeName = "UiButton";
    bool interactable = true;
    Vec2 size{0, 0};  // 0 = the size of the image on the same object
    std::vector<std::function<void()>> listeners;
    bool pressed = false;

    void addListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
    void click();
    Aabb worldBox() const;
    UiButton() = default;
    // A copy does not inherit listeners: they capture the original's controller.
    UiButton(const UiButton& o) : interactable(o.interactable), size(o.size) {}
};

class UiText : public PartOf<UiText> {
public:
    static constexpr const char* kTypeName = "UiText";
    std::string text;
    float fontSize = 0.4f;  // world units of line height
    Color color{0.122f, 0.231f, 0.353f, 1.0f};
    std::string align = "center";
    float width = 0;  // wrap width in world units; 0 = one line
};

// The base of every controller. The hooks follow the engine's frame order.
class Behaviour : public Part {
public:
    bool enabled = true;

    virtual void fields(Fields&) {}
    virtual void methods(Methods&) {}
    virtual void comeAlive() {}  // the object comes alive (singletons set `instance` here)
    virtual void start() {}      // the scene starts, before the first update
    virtual void update() {}
    virtual void drawOverlay() {}  // the overlay pass
    virtual void onDestroy() {}
    virtual void onTriggerEnter(SceneObject other) { (void)other; }
    // Press, drag and release on this object's own hit shape.
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    // While this says so the start hook waits, and with it every other hook (a scene's opening
    // that must not run unseen under something covering the screen).
    virtual bool startHeld() const { return false; }

    // Runs the routine at once up to its first wait; it ends with this object or its scene.
    void startRoutine(Routine r);
    void stopAllRoutines();

    bool started = false;
    bool awoken = false;
    // Starts it now if it may; true once it has started.
    bool tryStart() {
        if (!started && !startHeld()) {
            started = true;
            start();
        }
        return started;
    }
    bool waiting() const { return !started && startHeld(); }
};

// Controllers are copied by value when their object is cloned.
template <class Self>
class BehaviourOf : public Behaviour {
public:
    const char* typeName() const override { return Self::kTypeName; }
    // A handle to this controller, for singletons and others that keep it across frames.
    Ref<Self> self() { return Ref<Self>(std::static_pointer_cast<Self>(shared_from_this())); }
    std::shared_ptr<Part> clonePart() const override {
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
};
