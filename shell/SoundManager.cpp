#include "SoundManager.h"

#include "platform/Registration.h"

void SoundManager::fields(Fields& f) {
    f.field("effectSource", effectSource);
    f.field("loopSource", loopSource);
    f.field("buttonClick", buttonClick);
    f.field("hitPSEffect", hitPSEffect);
    f.field("arrayOfCheerUps", arrayOfCheerUps);
    f.field("LetsPlay", LetsPlay);
    f.field("LetsGetCreative", LetsGetCreative);
}

// A scene may bind the spare voice clips to its own buttons.
void SoundManager::methods(Methods& m) {
    m.method("PlayLetsPlay", [this] { PlayEffect(LetsPlay); });
    m.method("PlayLetsGetCreative", [this] { PlayEffect(LetsGetCreative); });
    m.method("PlayHitEffect", [this] { PlayEffect(hitPSEffect); });
}

// No check for an existing instance: each scene has its own, and the newest is the current one.
void SoundManager::comeAlive() { instance = self(); }

void SoundManager::onDestroy() {
    if (instance.get() == this) instance = {};
}

void SoundManager::PlayEffect(const SoundClip& x) {
    if (x && effectSource) effectSource->playOneShot(x, 1.0f);
}

// Restarts from the beginning even when it is the clip already looping.
void SoundManager::PlayLoop(const SoundClip& x) {
    if (!loopSource) return;
    loopSource->stop();
    loopSource->clip = x;
    if (x) loopSource->play();
}

void SoundManager::StopLoop() {
    if (!loopSource) return;
    loopSource->stop();
    loopSource->clip = {};
}

COOKABOO_CONTROLLER(SoundManager);
COOKABOO_STATICS(SoundManager, nullptr, [] { SoundManager::instance = {}; });
