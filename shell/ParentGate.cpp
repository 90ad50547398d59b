#include "ParentGate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BackKey.h"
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
    f.field("notOpened", notOpened);
    f.field("linkLine", linkLine);
    f.field("choiceLine", choiceLine);
    f.field("waitingUrl", waitingUrl);
    f.field("fill", fill);
    f.set("popUp", popUp);
    f.set("holdButton", holdButton ? holdButton->object() : SceneObject());
    f.set("ring", ring);
    f.set("segment", segment);
}

void ParentGate::methods(Methods& m) {
    m.method("Close", [this] { Close(); });
    m.method("CloseNotice", [this] { CloseNotice(); });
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
    if (notOpened) notOpened.setActive(false);
}

bool ParentGate::open(const std::string& url, std::function<void()> opened) {
    if (!instance) {
        Log::debug("no grown-ups' gate in " + App::activeSceneName() + ": " + url + " stays closed");
        return false;
    }
    instance->ask(url, [gate = instance, url, opened] {
        gate->opening_ = App::openUrlWatched(url);
        gate->opened_ = opened;
        gate->watchOpening();
    });
    return true;
}

bool ParentGate::guard(std::function<void()> action) {
    if (!instance) {
        Log::debug("no grown-ups' gate in " + App::activeSceneName() + ": the choice stays unmade");
        return false;
    }
    instance->ask({}, std::move(action));
    return true;
}

void ParentGate::ask(const std::string& url, std::function<void()> action) {
    endHold();
    hide();
    waitingUrl = url;
    action_ = std::move(action);
    if (linkLine) linkLine.setActive(!url.empty());
    if (choiceLine) choiceLine.setActive(url.empty());
    popUp.setActive(true);
    BackKey::opened(popUp, [this] { Close(); });  // back leaves the gate, and the link, behind
}

// The opener answers a moment after it started; only then is the page known to be open.
void ParentGate::watchOpening() {
    if (!opening_) return;
    App::UrlOpening state = opening_->load();
    if (state == App::UrlOpening::Pending) return;
    auto opened = std::exchange(opened_, {});
    opening_.reset();
    if (state == App::UrlOpening::Opened) {
        if (opened) opened();
        return;
    }
    Log::warn("nothing on this machine could open the page");
    if (notOpened) {
        notOpened.setActive(true);
        BackKey::opened(notOpened, [this] { CloseNotice(); });
    }
}

void ParentGate::CloseNotice() {
    if (notOpened) notOpened.setActive(false);
}

void ParentGate::update() {
    watchOpening();
    if (!popUp.ownActive()) return;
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
    auto action = std::exchange(action_, {});
    holding_ = false;
    play(openSound);
    hide();
    if (action) action();
}

void ParentGate::Close() {
    action_ = {};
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
