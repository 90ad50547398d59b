// The engine services that game code calls directly: time, pointer and keys, the camera, the
// application, random numbers, the settings store and the overlay pass.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "Fields.h"
#include "Math.h"

namespace Time {
float deltaTime();      // scaled, of this frame
float realDeltaTime();  // real, of this frame
float timeScale();
void setTimeScale(float s);
double time();      // scaled seconds since start
double realTime();  // real seconds since start
long frameCount();
}  // namespace Time

enum class GameKey { Escape };  // the Escape key and the device's back key are one

namespace Input {
// The primary pointer: mouse button 0 or the first touch. Down and up are true for exactly one
// frame each.
bool pointerDown();
bool pointerUp();
bool pointerHeld();
Vec3 pointerPosition();  // screen pixels, origin at the bottom left
bool keyHeld(GameKey k);
bool keyDown(GameKey k);  // true in the one frame the key went down
void setMultiTouch(bool on);
bool multiTouch();
void setCursorVisible(bool on);
bool cursorVisible();
// Whether a press at this world point would reach the UI button on `button`, rather than
// something on top of it that catches touches (a pop-up's panel).
bool pressReaches(const SceneObject& button, Vec3 world);
}  // namespace Input

// The main camera: a 6.4-unit-high view centred on (0, 0), letterboxed into the window.
namespace ViewCamera {
void setAspect(float aspect);
float aspect();
float viewHeight();
float viewWidth();
Vec3 screenToWorld(Vec3 screen);  // z of the result is 0
Vec3 worldToScreen(Vec3 world);
int screenWidth();  // the window, in pixels
int screenHeight();
float pixelsPerUnit();
}  // namespace ViewCamera

namespace App {
void quit();
bool quitRequested();
// Only market:, http: and https: addresses are opened; anything else is refused with a log line.
bool openUrl(const std::string& url);
// How an address handed to the opener fared: the opener answers a moment later (it may find no
// browser, or nothing that opens store pages). Set once, from another thread; read it any frame.
enum class UrlOpening { Pending, Opened, Failed };
using UrlAnswer = std::shared_ptr<const std::atomic<UrlOpening>>;
UrlAnswer openUrlWatched(const std::string& url);
bool internetReachable();
std::string activeSceneName();
// Replaces the current scene at a frame boundary once the new one is ready.
void loadScene(const std::string& name);
// All sound of the game off or on (the M key, --mute, the title's sound button).
void setMuted(bool muted);
bool muted();
}  // namespace App

namespace Random {
int range(int a, int b);        // [a, b)
float range(float a, float b);  // [a, b]
}  // namespace Random

namespace Settings {
bool hasKey(const std::string& key);
int getInt(const std::string& key);  // 0 when absent
void setInt(const std::string& key, int value);
}  // namespace Settings

// The overlay pass, drawn after the UI: the screen fader.
namespace Overlay {
Color color();
void setColor(Color c);
void setDepth(int depth);
// A texture stretched over a screen rectangle, in pixels from the top left.
void drawTexture(float x, float y, float w, float h, const Sprite& texture);
}  // namespace Overlay
