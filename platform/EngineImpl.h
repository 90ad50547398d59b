// Engine state shared by the engine's own translation units (not for game code).
#pragma once

#include <random>
#include <set>

#include "Engine.h"
#include "SettingsStore.h"

struct RoutineSlot {
    Routine::Handle handle;
    std::weak_ptr<Node> owner;
    std::weak_ptr<Part> behaviour;
};

struct OverlayDraw {
    int depth;
    PixelRect rect;
    Sprite texture;
    Color color;
    int seq;
};

struct Engine::Impl {
    // Time.
    double scaledTime = 0, realTime = 0;
    float dt = 0, realDt = 0, timeScale = 1;

    // Pointer, in screen pixels with the origin at the bottom left.
    bool down = false, up = false, held = false;
    Vec3 pointer;
    bool escapeHeld = false;
    bool escapeDown = false;  // went down this frame
    bool multiTouch = false;
    bool cursorVisible = true;
    std::vector<InputEvent> deferred;  // events held over so each frame sees one press or release
    Ref<UiButton> pressedButton;
    std::weak_ptr<Node> pressedArea;  // an object whose own hit shape took the press

    float aspect = 1.5f;

    Color overlayColor{1, 1, 1, 1};
    int overlayDepth = 0;
    std::vector<OverlayDraw> overlay;
    int overlaySeq = 0;

    std::vector<RoutineSlot> routines;
    std::mt19937 rng;
    std::mt19937 particleRng;
    std::unique_ptr<SettingsStore> settings;
    std::vector<Node*> graveyard;
    std::vector<Part*> partGraveyard;
    // Trigger pairs overlapping in the last frame. Handles, so that a shape freed meanwhile never
    // matches a new one at the same address.
    std::vector<std::pair<Ref<HitShape>, Ref<HitShape>>> touching;
    std::vector<std::shared_ptr<Behaviour>> scratch;
    bool drawing = false;
    bool minimized = false;
    // Pacing a window: whether this frame saw any input, the last frame's drawing with the idle
    // animations left out, and how many frames in a row only those animations moved.
    bool sawInput = false;
    std::vector<DrawCommand> still;
    int idleFrames = 0;
};

// Pixel geometry of the letterboxed view in the current window.
struct ViewRect {
    float x, y, w, h, ppu;
};
ViewRect currentViewRect();

void stepPhysics(float dt);
void stepAnimations(float dt);
