// The noodle machine's crank. Added to the handle while a ball is in the machine, it follows the
// pointer around the handle's pivot (press, drag and release on the handle's own hit shape) and
// counts each frame that turns it counter-clockwise (a wide sweep counting a step per 7.2
// degrees): the dough shrinks and the strands grow by one hundredth per counted step. When the dough is used up it removes itself, switches the hit
// shape off, and tells the station.
#pragma once

#include <functional>
#include <map>

#include "platform/Parts.h"

// Callbacks raised on the crank's press, drag and release; removed by the number `add` gave.
class CrankEvent {
public:
    int add(std::function<void()> f) {
        listeners_[++last_] = std::move(f);
        return last_;
    }
    void remove(int id) { listeners_.erase(id); }
    void raise() const {
        auto copy = listeners_;
        for (auto& [id, f] : copy) f();
    }

private:
    std::map<int, std::function<void()>> listeners_;
    int last_ = 0;
};

class handleRotation : public BehaviourOf<handleRotation> {
public:
    static constexpr const char* kTypeName = "handleRotation";

    static inline int count = 0;  // crank steps counted since the part started

    CrankEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    float baseAngle = 0;  // the grab point's angle relative to the crank's own orientation
    SoundClip machineSound;
    SceneObject plater;
    std::vector<SceneObject> noodle;

    void fields(Fields& f) override;
    void start() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    static void resetcount() { count = 0; }

private:
    // The pointer's angle around the crank's pivot, in screen space, in degrees.
    float pointerAngle() const;
    void used();
};
