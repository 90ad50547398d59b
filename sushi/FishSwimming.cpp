/*
 * Moves a creature along x from one turning point to the other, one small step per frame. update
 * looks up the creature's pattern by name, works out the heading from the pattern and `change`,
 * sets the rotation, then steps on from prevPosition. Reaching the turning point flips `change`
 * and clears `rotated` for the next leg.
 */
#include "FishSwimming.h"

#include <string_view>

#include "platform/Registration.h"
#include "platform/Services.h"

namespace {
// How each creature swims. "Turned" is the half turn about y that mirrors its picture; the
// others are held at identity rotation every frame.
struct Pattern {
    std::string_view name;
    bool firstLegRight;
    bool turnedGoingRight;
    bool turnedGoingLeft;
};
constexpr Pattern kPatterns[] = {
    {"RedFishObject", true, false, true},
    {"JellyFish1", true, false, true},
    {"YellowFishObject", false, true, false},
    {"JellyFish2", false, false, true},
};

// The whole name must match; with a null result update leaves the creature untouched.
const Pattern* patternOf(const std::string& name) {
    for (const Pattern& p : kPatterns)
        if (p.name == name) return &p;
    return nullptr;
}
}  // namespace

void FishSwimming::fields(Fields& f) {
    f.field("minX", minX);
    f.field("maxX", maxX);
    f.field("prevPosition", prevPosition);
    f.field("change", change);
    f.field("rotated", rotated);
}

void FishSwimming::start() {
    change = false;
    rotated = false;
    minX = kTurnLeftAt;
    maxX = kTurnRightAt;
    prevPosition = object().position();
}

void FishSwimming::update() {
    SceneObject o = object();
    const Pattern* p = patternOf(o.name());
    if (!p) return;
    bool goingRight = change ? !p->firstLegRight : p->firstLegRight;
    if (!(goingRight ? p->turnedGoingRight : p->turnedGoingLeft)) {
        o.setRotation({0, 0, 0});
    } else if (!rotated) {
        // The turn is multiplied onto the present rotation, so without `rotated` the picture would
        // flip every frame.
        o.setWorldQuat(o.worldQuat() * Quat::axisAngle({0, 1, 0}, 180.0f));
        rotated = true;
    }
    Vec3 at = o.position();
    Vec3 ahead{at.x + (goingRight ? 1.0f : -1.0f), at.y, 0};
    o.setPosition(Vec3::moveTowards(prevPosition, ahead, kSpeed * Time::deltaTime()));
    prevPosition = o.position();
    // A step may overshoot the limit, hence >= and <=: RedFishObject turns at 2.85 or just past
    // it.
    if (goingRight ? prevPosition.x >= maxX : prevPosition.x <= minX) {
        change = !change;
        rotated = false;
    }
}

COOKABOO_CONTROLLER(FishSwimming);
