#include "handleRotation.h"

#include <algorithm>

#include "NoodleMiniGame.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/Services.h"
#include "shell/SoundManager.h"

namespace {
// One counted step turns this much dough into strands.
constexpr float kStep = 0.01f;
// Fifty steps to a full turn: the 101 steps of a ball are two turns of the crank.
constexpr float kDegreesPerStep = 7.2f;

void setFill(const SceneObject& o, float amount) {
    if (!o) return;
    if (auto img = o.get<UiImage>()) img->fillAmount = amount;
}
}  // namespace

void handleRotation::fields(Fields& f) {
    f.field("baseAngle", baseAngle);
    f.field("machineSound", machineSound);
    f.field("plater", plater);
    f.field("noodle", noodle);
}

void handleRotation::start() { count = 0; }

float handleRotation::pointerAngle() const {
    Vec3 d = Input::pointerPosition() - ViewCamera::worldToScreen(object().position());
    return math::atan2Deg(d.y, d.x);
}

void handleRotation::onPointerDown() {
    Vec3 r = object().right();
    baseAngle = pointerAngle() - math::atan2Deg(r.y, r.x);
    ActionDownEvent.raise();
}

void handleRotation::onPointerDrag() {
    SceneObject crank = object();
    float target = pointerAngle() - baseAngle;
    // Only a turn counter-clockwise of where the crank stands counts; clockwise does nothing.
    float turned = math::deltaAngle(crank.rotation().z, target);
    if (turned > 0.0f && NoodleMiniGame::anticlockwise) {
        crank.setRotation({0, 0, target});
        if (SoundManager::instance) SoundManager::instance->PlayEffect(machineSound);
        // A frame of forward turning is one step, and a wide sweep one step for each
        // kDegreesPerStep it covers: however fast a child turns, a ball takes two turns at most.
        int steps = std::max(1, static_cast<int>(turned / kDegreesPerStep + 1e-3f));
        for (int i = 0; i < steps; ++i) {
            ++count;
            NoodleMiniGame::change -= kStep;
            NoodleMiniGame::change1 += kStep;
            setFill(plater, NoodleMiniGame::change);
            for (auto& n : noodle) setFill(n, NoodleMiniGame::change1);
            // 1 - 0.01 a hundred times stays just above 0 in floats: a ball takes 101 steps.
            if (NoodleMiniGame::change <= 0.0f) {
                used();
                break;
            }
        }
    }
    ActionMoveEvent.raise();
}

void handleRotation::used() {
    NoodleMiniGame::change = 0;
    Log::debug("destroy");
    if (SoundManager::instance) SoundManager::instance->StopLoop();
    // The station switches the shape on again with the next ball.
    if (auto shape = object().get<HitShape>()) shape->enabled = false;
    destroy();
    if (auto station = SceneObject::findPart<NoodleMiniGame>()) station->Next();
}

void handleRotation::onPointerUp() {
    Input::setCursorVisible(true);
    if (SoundManager::instance) SoundManager::instance->StopLoop();
    ActionUpEvent.raise();
}

COOKABOO_CONTROLLER(handleRotation);
COOKABOO_STATICS(handleRotation, [](Fields& f) { f.field("count", handleRotation::count); });
