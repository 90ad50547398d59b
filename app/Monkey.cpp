#include "Monkey.h"

#include <algorithm>
#include <cmath>

#include "platform/Parts.h"
#include "platform/Services.h"

namespace {
InputEvent pointer(InputEvent::Kind k, Vec3 w) { return {k, w.x, w.y, 0}; }
}  // namespace

// A point inside the view, often on something there that takes touches; what lies outside the
// view cannot be touched by a finger.
Vec3 Monkey::somewhere() {
    const float halfW = ViewCamera::viewWidth() * 0.5f, halfH = ViewCamera::viewHeight() * 0.5f;
    if (between(0, 1) == 0) {
        std::vector<Aabb> targets;
        Engine::get().forEachNode(
            [&](Node* n) {
                if (!n->effectiveActive()) return;
                SceneObject o(n->shared_from_this());
                if (auto b = o.get<UiButton>()) targets.push_back(b->worldBox());
                if (auto s = o.get<HitShape>(); s && s->enabled) targets.push_back(s->worldBox());
            },
            false);
        std::erase_if(targets, [&](const Aabb& b) {
            Vec3 c = b.center();
            return std::fabs(c.x) > halfW || std::fabs(c.y) > halfH;
        });
        if (!targets.empty()) {
            const Aabb& box = targets[static_cast<size_t>(between(0, static_cast<int>(targets.size()) - 1))];
            Vec3 c = box.center();
            Vec3 e = (box.max - box.min) * 0.5f;
            return {std::clamp(c.x + uniform(-e.x, e.x), -halfW, halfW),
                    std::clamp(c.y + uniform(-e.y, e.y), -halfH, halfH), 0};
        }
    }
    return {uniform(-halfW, halfW), uniform(-halfH, halfH), 0};
}

// Chooses the next gesture and lays out its events from `frame` on.
void Monkey::plan(long frame) {
    auto at = [&](long offset, InputEvent e) { planned_.push_back({frame + offset, e}); };
    const float halfW = ViewCamera::viewWidth() * 0.5f, halfH = ViewCamera::viewHeight() * 0.5f;
    long length = 1;
    int roll = between(0, 99);
    if (roll < 35) {  // a tap
        Vec3 p = somewhere();
        at(0, pointer(InputEvent::PointerDown, p));
        at(between(1, 8), pointer(InputEvent::PointerUp, p));
        length = 10;
    } else if (roll < 65) {  // a drag of random length, sometimes far, sometimes a wobble
        Vec3 from = somewhere(),
             to = between(0, 2) == 0 ? somewhere() : from + Vec3{uniform(-1, 1), uniform(-1, 1), 0};
        int steps = between(1, 150);
        at(0, pointer(InputEvent::PointerDown, from));
        for (int i = 1; i <= steps; ++i)
            at(i, pointer(InputEvent::PointerMove,
                          Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)) +
                              Vec3{uniform(-0.05f, 0.05f), uniform(-0.05f, 0.05f), 0}));
        at(steps + 1, pointer(InputEvent::PointerUp, to));
        length = steps + 2;
    } else if (roll < 78) {  // a burst of quick taps around one spot, a frame apart
        Vec3 p = somewhere();
        int taps = between(3, 12);
        for (int i = 0; i < taps; ++i) {
            Vec3 q = p + Vec3{uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f), 0};
            at(2 * i, pointer(InputEvent::PointerDown, q));
            at(2 * i + 1, pointer(InputEvent::PointerUp, q));
        }
        length = 2 * taps;
    } else if (roll < 88) {  // a press in the letterbox beside the view, or beyond the view's edge
        float side = between(0, 1) ? 1.0f : -1.0f;
        Vec3 p{side * uniform(halfW, halfW * 1.25f), uniform(-halfH * 1.1f, halfH * 1.1f), 0};
        at(0, pointer(InputEvent::PointerDown, p));
        at(between(1, 20), pointer(InputEvent::PointerMove, somewhere()));
        at(21, pointer(InputEvent::PointerUp, p));
        length = 22;
    } else if (roll < 92) {  // the back key
        at(0, {InputEvent::KeyDown, 0, 0, KeyEscape});
        at(between(1, 3), {InputEvent::KeyUp, 0, 0, KeyEscape});
        length = 4;
    } else {  // a pause, as a child looks at what happened
        length = between(5, 90);
    }
    busyUntil_ = frame + length;
}

void Monkey::feed(long frame, std::vector<InputEvent>& out) {
    if (frame > frames_) {
        // Its last frame is over: let go, so that the next player starts with a free pointer.
        if (held_)
            out.push_back(
                pointer(InputEvent::PointerUp, ViewCamera::screenToWorld(Input::pointerPosition())));
        out.push_back({InputEvent::KeyUp, 0, 0, KeyEscape});
        held_ = false;
        planned_.clear();
        return;
    }
    if (frame >= busyUntil_) plan(frame);
    auto due =
        std::stable_partition(planned_.begin(), planned_.end(), [&](auto& p) { return p.first != frame; });
    for (auto it = due; it != planned_.end(); ++it) {
        if (it->second.kind == InputEvent::PointerDown) held_ = true;
        if (it->second.kind == InputEvent::PointerUp) held_ = false;
        out.push_back(it->second);
    }
    planned_.erase(due, planned_.end());
}
