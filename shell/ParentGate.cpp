#include "ParentGate.h"

#include <algorithm>
#include <cmath>

#include "Station.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/Services.h"

void ParentGate::fields(Fields& f) {
    f.field("popUp", popUp);
    f.field("holdButton", holdButton);
    f.field("ring", ring);
    f.field("segment", segment);
    f.field("segments", segments, 3, 96);
    f.field("ringRadius", ringRadius);
    f.field("holdSeconds", holdSeconds);
    f.field("emptyColor", emptyColor);
    f.field("fullColor", fullColor);
    f.field("audioSource", audioSource);
    f.field("pressSound", pressSound);
    f.field("tickSound", tickSound);
    f.field("openSound", openSound);
    f.field("closeSound", closeSound);
    f.field("waitingUrl", waitingUrl);
    f.field("fill", fill);
    f.set("popUp", popUp);
    f.set("holdButton", holdButton ? holdButton->object() : SceneObject());
    f.set("ring", ring);
    f.set("segment", segment);
}

void ParentGate::methods(Methods& m) {
    m.method("Close", [this] { Close(); });
}

void ParentGate::comeAlive() { instance = this; }

void ParentGate::onDestroy() {
    if (instance == this) instance = nullptr;
}

// The ring is one authored piece at the top, copied clockwise round the padlock.
void ParentGate::start() {
    segments = std::max(segments, 1);
    holdSeconds = std::max(holdSeconds, 1.0f);  // a gate that a tap could pass is no gate
    pieces_.clear();
    for (int i = 0; i < segments; ++i) {
        SceneObject piece = i == 0 ? segment : SceneObject::clone(segment, segment.position());
        float angle = 360.0f * static_cast<float>(i) / static_cast<float>(segments);
        piece.setLocalPosition(
            {ringRadius * std::sin(angle * math::Deg2Rad), ringRadius * std::cos(angle * math::Deg2Rad), 0});
        piece.setLocalRotation({0, 0, -angle});
        pieces_.push_back(piece.get<UiImage>());
    }
    hide();
}

bool ParentGate::open(const std::string& url) {
    if (!instance) {
        Log::debug("no grown-ups' gate in " + App::activeSceneName() + ": " + url + " stays closed");
        return false;
    }
    instance->ask(url);
    return true;
}

void ParentGate::ask(const std::string& url) {
    endHold();
    hide();
    waitingUrl = url;
    popUp.setActive(true);
}

void ParentGate::update() {
    if (!popUp.ownActive()) return;
    if (Input::keyHeld(GameKey::Escape)) {  // back leaves the gate, and the link, behind
        Close();
        return;
    }
    // A hold counts only while the press that began on the padlock stays on it.
    bool onLock =
        holdButton && holdButton->pressed && holdButton->worldBox().contains(Station::pointerWorld());
    if (onLock && !holding_) beginHold();
    if (!onLock && holding_) endHold();
    if (holding_) {
        fill = std::min(1.0f, static_cast<float>(Time::realTime() - holdBegan_) / holdSeconds);
    } else {
        fill = std::max(0.0f, fill - Time::realDeltaTime() * 4.0f / holdSeconds);  // empties quickly
    }
    paintRing();
}

void ParentGate::beginHold() {
    holding_ = true;
    holdBegan_ = Time::realTime();
    play(pressSound);
    startRoutine(Hold());
}

void ParentGate::endHold() {
    holding_ = false;
    stopAllRoutines();
}

// Real time, so a scene frozen behind a pop-up does not freeze the gate. A tick each second lets
// the grown-up hear the hold counting.
Routine ParentGate::Hold() {
    float left = holdSeconds;
    while (left > 1.0f + 1e-3f) {
        co_await waitReal(1.0f);
        left -= 1.0f;
        play(tickSound);
    }
    co_await waitReal(left);
    pass();
}

// Runs inside the hold routine, which ends by itself right after.
void ParentGate::pass() {
    std::string url = waitingUrl;
    holding_ = false;
    play(openSound);
    hide();
    App::openUrl(url);
}

void ParentGate::Close() {
    endHold();
    play(closeSound);
    hide();
}

void ParentGate::hide() {
    waitingUrl.clear();
    fill = 0;
    paintRing();
    popUp.setActive(false);
}

// Pieces fill clockwise from the top; the one being reached blends from empty to full.
void ParentGate::paintRing() {
    float reached = fill * static_cast<float>(pieces_.size());
    for (size_t i = 0; i < pieces_.size(); ++i) {
        if (!pieces_[i]) continue;
        float t = std::clamp(reached - static_cast<float>(i), 0.0f, 1.0f);
        pieces_[i]->color = t >= 1.0f ? fullColor : Color::lerp(emptyColor, fullColor, t);
    }
}

void ParentGate::play(const SoundClip& clip) {
    if (clip && audioSource) audioSource->playOneShot(clip);
}

COOKABOO_CONTROLLER(ParentGate);
COOKABOO_STATICS(ParentGate, nullptr, [] { ParentGate::instance = nullptr; });
