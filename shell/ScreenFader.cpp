/*
 * Lays one texture over the whole screen and shifts its opacity a little with each overlay draw.
 * sceneLoaded only sets the direction; drawOverlay does the fading, with -1 towards clear and 1
 * towards covered.
 */
#include "ScreenFader.h"

#include "platform/Registration.h"
#include "platform/Services.h"

void ScreenFader::fields(Fields& f) {
    f.field("FadingTexture", FadingTexture);
    f.field("FadingSpeed", FadingSpeed);
    f.field("a", a);
    f.field("Depth", Depth);
    f.field("FadingDirection", FadingDirection);
}

void ScreenFader::comeAlive() { instance = self(); }

void ScreenFader::onDestroy() {
    // A newer fader may already have taken the pointer, so only the current one clears it.
    if (instance.get() == this) instance = {};
}

// Advances with scaled time, so a frozen game (time scale 0) does not fade.
void ScreenFader::drawOverlay() {
    // At the default speed of 0.8 a full fade takes 1 / 0.8 = 1.25 s; the clamp then holds it at
    // the end.
    a += static_cast<float>(FadingDirection) * FadingSpeed * Time::deltaTime();
    a = math::clamp(a, 0.0f, 1.0f);
    Color c = Overlay::color();
    Overlay::setColor({c.r, c.g, c.b, a});
    Overlay::setDepth(Depth);
    Overlay::drawTexture(0, 0, static_cast<float>(ViewCamera::screenWidth()),
                         static_cast<float>(ViewCamera::screenHeight()), FadingTexture);
}

void ScreenFader::sceneLoaded(int direction) { FadingDirection = direction; }

COOKABOO_CONTROLLER(ScreenFader);
COOKABOO_STATICS(ScreenFader, nullptr, [] { ScreenFader::instance = {}; });
