// Reading the pointer and keys once per frame, and handing presses to UI buttons and to objects
// with their own hit shapes.
#include <algorithm>

#include "AdNetworkSdk.h"
#include "EngineImpl.h"
#include "Services.h"

namespace {

// The topmost UI element under a world point that catches touches, and the button it belongs to.
Ref<UiButton> buttonUnder(Engine& e, Vec3 world) {
    Ref<UiButton> hit;
    bool blocked = false;
    e.forEachNode(
        [&](Node* n) {
            if (!n->effectiveActive()) return;
            SceneObject o(n->shared_from_this());
            auto img = o.get<UiImage>();
            auto btn = o.get<UiButton>();
            bool catches = (img && img->enabled && img->catchesTouches && img->worldBox().contains(world)) ||
                           (btn && btn->worldBox().contains(world));
            if (!catches) return;
            // Later in scene order draws on top, so it wins.
            hit = btn;
            blocked = !btn;
        },
        false);
    return blocked ? Ref<UiButton>() : hit;
}

// The topmost object under a world point whose own hit shape has a behaviour listening.
std::shared_ptr<Node> areaUnder(Engine& e, Vec3 world) {
    std::shared_ptr<Node> hit;
    e.forEachNode(
        [&](Node* n) {
            if (!n->effectiveActive()) return;
            SceneObject o(n->shared_from_this());
            auto shape = o.get<HitShape>();
            if (!shape || !shape->enabled || !shape->worldBox().contains(world)) return;
            if (o.get<Behaviour>()) hit = n->shared_from_this();
        },
        false);
    return hit;
}

template <class F>
void forBehaviours(const std::shared_ptr<Node>& n, F f) {
    if (!n || n->destroyed) return;
    for (auto& p : n->parts)
        if (auto b = std::dynamic_pointer_cast<Behaviour>(p);
            b && b->enabled && !b->waiting() && !b->destroyed())
            f(*b);
}

}  // namespace

namespace Input {
bool pressReaches(const SceneObject& button, Vec3 world) {
    auto b = button ? button.get<UiButton>() : Ref<UiButton>();
    return b && buttonUnder(Engine::get(), world) == b;
}
}  // namespace Input

void Engine::processInput(float) {
    Impl& im = *impl_;
    im.down = im.up = false;
    im.escapeDown = false;

    std::vector<InputEvent> events;
    events.swap(im.deferred);
    if (video_) video_->pollEvents(events);
    float H = static_cast<float>(video_->height());
    if (input_) {
        // Scripted events come in world units; turn them into window pixels like real ones.
        std::vector<InputEvent> world;
        input_->feed(frame_, world);
        for (auto ev : world) {
            if (ev.kind == InputEvent::PointerDown || ev.kind == InputEvent::PointerMove ||
                ev.kind == InputEvent::PointerUp) {
                Vec3 s = ViewCamera::worldToScreen({ev.x, ev.y, 0});
                ev.x = s.x;
                ev.y = H - s.y;
            }
            events.push_back(ev);
        }
    }

    im.sawInput = !events.empty();
    ViewRect vr = currentViewRect();
    bool sawDown = false, sawUp = false, sawDrag = false;
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& ev = events[i];
        bool pointer = ev.kind == InputEvent::PointerDown || ev.kind == InputEvent::PointerMove ||
                       ev.kind == InputEvent::PointerUp;
        // One press and one release per frame: a quick click is seen as down, then up a frame later.
        // A release also waits for the frame after the last move of a drag, so that the place the
        // finger reached is tested as a drag frame before the item is let go. A move after a press
        // waits for the next frame too: what a press hits is decided where it went down, and a
        // press that slides onto a button is a press beside it, then a drag.
        bool moves = ev.kind == InputEvent::PointerMove && (ev.x != im.pointer.x || H - ev.y != im.pointer.y);
        if ((ev.kind == InputEvent::PointerDown && (sawDown || sawUp)) ||
            (ev.kind == InputEvent::PointerUp && (sawUp || sawDown || sawDrag)) || (moves && sawDown)) {
            im.deferred.assign(events.begin() + static_cast<long>(i), events.end());
            break;
        }
        if (pointer && AdNetworkSdk::handlePointer(ev, vr.x, vr.y, vr.w, vr.h)) {
            if (ev.kind == InputEvent::PointerUp && im.held) {
                im.held = false;
                im.up = true;
                sawUp = true;
            }
            continue;
        }
        switch (ev.kind) {
            case InputEvent::PointerDown:
                im.pointer = {ev.x, H - ev.y, 0};
                // The bars beside a letterboxed view show nothing, so a press there touches
                // nothing, not the objects waiting outside the view.
                if (ev.x < vr.x || ev.x > vr.x + vr.w || ev.y < vr.y || ev.y > vr.y + vr.h) break;
                im.down = im.held = true;
                sawDown = true;
                break;
            case InputEvent::PointerMove:
                if (im.held && (ev.x != im.pointer.x || H - ev.y != im.pointer.y)) sawDrag = true;
                im.pointer = {ev.x, H - ev.y, 0};
                break;
            case InputEvent::PointerUp:
                im.pointer = {ev.x, H - ev.y, 0};
                if (im.held) {
                    im.up = true;
                    im.held = false;
                    sawUp = true;
                }
                break;
            case InputEvent::KeyDown:
                // Back over a full-screen advert closes the advert, and that is all it does.
                if ((ev.key == KeyEscape || ev.key == KeyBack) && !AdNetworkSdk::closeByBack()) {
                    im.escapeDown = im.escapeDown || !im.escapeHeld;
                    im.escapeHeld = true;
                }
                if (ev.key == KeyF11 && video_) video_->setFullscreen(!video_->fullscreen());
                if (ev.key == KeyM) setMuted(!muted_);
                break;
            case InputEvent::KeyUp:
                if (ev.key == KeyEscape || ev.key == KeyBack) im.escapeHeld = false;
                break;
            case InputEvent::Quit: quit_ = true; break;
            case InputEvent::Minimized: im.minimized = true; break;
            case InputEvent::Restored: im.minimized = false; break;
            case InputEvent::Resize: break;
        }
    }

    Vec3 world = ViewCamera::screenToWorld(im.pointer);
    if (im.down) {
        im.pressedButton = buttonUnder(*this, world);
        if (im.pressedButton && !im.pressedButton->interactable) im.pressedButton = {};
        if (im.pressedButton) im.pressedButton->pressed = true;
        auto area = areaUnder(*this, world);
        im.pressedArea = area;
        forBehaviours(area, [](Behaviour& b) { b.onPointerDown(); });
    } else if (im.held) {
        forBehaviours(im.pressedArea.lock(), [](Behaviour& b) { b.onPointerDrag(); });
    }
    if (im.up) {
        if (auto b = im.pressedButton) {
            b->pressed = false;
            SceneObject o = b->object();
            // A click fires on release inside the button it was pressed on.
            if (b->interactable && o.effectiveActive() && buttonUnder(*this, world) == b) b->click();
        }
        im.pressedButton = {};
        forBehaviours(im.pressedArea.lock(), [](Behaviour& b) { b.onPointerUp(); });
        im.pressedArea.reset();
    }
}
