// The seam between the engine and the machine: one frame's drawing as a list of commands in
// window pixels, the window and its events, and the audio device. platform/sdl/ implements it;
// nothing above this header sees SDL, librsvg or fontconfig.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Math.h"

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// A textured quad: an SVG sprite drawn onto four pixel corners (top-left, top-right,
// bottom-right, bottom-left of the image, after flips and rotation). rasterW/H is the size in
// pixels at which the SVG is rasterised and cached; u0..u1, v0..v1 crop the image (fill amount).
struct DrawSprite {
    std::string image;  // path of the SVG file
    Vec2 corners[4];
    Color color;
    int rasterW = 0, rasterH = 0;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    bool operator==(const DrawSprite&) const = default;
};

struct DrawRect {
    PixelRect rect;
    Color color;
    bool filled = true;
    bool operator==(const DrawRect&) const = default;
};

struct DrawLine {
    Vec2 a, b;
    Color color;
    bool operator==(const DrawLine&) const = default;
};

enum class TextAlign { Left, Center, Right };

struct DrawText {
    std::string text;
    float x = 0, y = 0;  // anchor: the middle of the line, at the alignment edge
    float pixelHeight = 24;
    Color color;
    TextAlign align = TextAlign::Center;
    float maxWidth = 0;  // wrap width in pixels; 0 = one line
    bool operator==(const DrawText&) const = default;
};

struct DrawCommand {
    enum Kind { Sprite, Rect, Line, Text } kind = Sprite;
    DrawSprite sprite;
    DrawRect rect;
    DrawLine line;
    DrawText text;
    // Only the member of the kind counts: the others are left at their defaults.
    bool operator==(const DrawCommand& o) const {
        if (kind != o.kind) return false;
        switch (kind) {
            case Sprite:
                return sprite == o.sprite;
            case Rect:
                return rect == o.rect;
            case Line:
                return line == o.line;
            case Text:
                return text == o.text;
        }
        return false;
    }
};

struct RenderList {
    Color clear{0, 0, 0, 1};       // the bars outside the letterbox
    Color background{1, 1, 1, 1};  // the view itself
    PixelRect view;                // the letterboxed view rectangle
    std::vector<DrawCommand> commands;
    // Only idle animations moved since the frame before (decoration that repeats): what lies
    // below them is worth keeping.
    bool idle = false;
};

// Raw input, in window pixels, as the backend saw it this frame.
struct InputEvent {
    enum Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Quit, Resize, Minimized, Restored } kind;
    float x = 0, y = 0;
    int key = 0;  // one of Key below
};

enum Key { KeyNone = 0, KeyEscape = 1, KeyF11 = 2, KeyM = 3, KeyBack = 4 };

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    virtual int width() const = 0;  // drawable size in pixels
    virtual int height() const = 0;
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    virtual void render(const RenderList& list) = 0;
    virtual void present() = 0;
    // Writes the last rendered frame as a PNG. False (with a log line) on failure.
    virtual bool savePng(const std::string& path) = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool fullscreen() const = 0;
    virtual void setCursorVisible(bool on) = 0;
    // Rasterises these sprites off the main thread so that a scene change never stalls a frame.
    virtual void prefetch(std::vector<std::pair<std::string, std::pair<int, int>>> sprites) = 0;
    // The same for the whole set of a scene about to come; what was made ahead for the scene
    // before may then be dropped.
    virtual void prefetchScene(std::vector<std::pair<std::string, std::pair<int, int>>> sprites) = 0;
    virtual bool prefetchDone() const = 0;
    // Waits for input at most this long; used to idle while minimised.
    virtual void waitEvents(int ms) = 0;
    // Why the window could not be opened (no display, no video driver); empty when it was, and
    // for a headless run.
    virtual std::string startError() const { return {}; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A voice is one playing sound; 0 means nothing is playing (no device, unknown file).
    virtual int play(const std::string& clipPath, float volume, bool loop) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual bool playing(int voice) const = 0;
    virtual void setMasterVolume(float v) = 0;
    virtual void preload(const std::string& clipPath) = 0;
};

struct BackendOptions {
    bool headless = false;
    int width = 1440, height = 960;
    bool fullscreen = false;
    std::string title = "Cookaboo";
    // The window's class, as the menu entry's StartupWMClass names it, and its icon (an SVG).
    std::string windowClass = "com.cookaboo.kitchen";
    std::string icon;
    bool retained = false;  // headless too keeps its picture and redraws only what changed
    // The first scene's sprites (file, pixel size), rasterised while the window opens.
    std::vector<std::pair<std::string, std::pair<int, int>>> firstSprites;
};

// Made by platform/sdl/. Headless: an offscreen software renderer and a silent audio device.
std::unique_ptr<VideoBackend> makeVideoBackend(const BackendOptions& o);
std::unique_ptr<AudioBackend> makeAudioBackend(bool headless);
