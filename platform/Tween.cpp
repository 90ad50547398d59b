#include "Tween.h"

#include <vector>

#include "Services.h"

namespace {
constexpr float kEpsilon = 1e-5f;

float easeOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
}  // namespace

class TweenState {
public:
    std::weak_ptr<Node> target;
    std::weak_ptr<Part> part;  // for fades and colours
    bool needsPart = false;
    float duration = 0, elapsed = 0;
    int loops = 1, played = 0;
    bool started = false, paused = false, killed = false;
    long createdFrame = 0;
    std::function<void()> begin;         // captures the start value
    std::function<void(float)> apply;    // eased progress 0..1
    std::function<void()> completed;

    bool alive() const {
        if (killed) return false;
        auto t = target.lock();
        if (!t || t->destroyed) return false;
        if (needsPart) {
            auto p = part.lock();
            if (!p || p->destroyed()) return false;
        }
        return true;
    }
};

namespace {
std::vector<std::shared_ptr<TweenState>>& all() {
    static std::vector<std::shared_ptr<TweenState>> tweens;
    return tweens;
}

Tween make(SceneObject o, float seconds, std::function<void(TweenState&)> setup) {
    auto s = std::make_shared<TweenState>();
    s->target = o.shared();
    s->duration = seconds;
    s->createdFrame = Time::frameCount();
    setup(*s);
    all().push_back(s);
    return Tween(s);
}
}  // namespace

Tween& Tween::setLoops(int loops) {
    if (s_) s_->loops = loops;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
    if (s_) s_->completed = std::move(f);
    return *this;
}
void Tween::pause() {
    if (s_) s_->paused = true;
}
void Tween::play() {
    if (s_) s_->paused = false;
}
void Tween::kill() {
    if (s_) s_->killed = true;
}
bool Tween::isActive() const { return s_ && s_->alive(); }
bool Tween::isPlaying() const { return isActive() && !s_->paused; }
int Tween::count() { return static_cast<int>(all().size()); }
void Tween::killAll() { all().clear(); }

Tween Tween::move(SceneObject o, Vec3 to, float seconds) {
    return make(o, seconds, [o, to](TweenState& s) {
        auto from = std::make_shared<Vec3>();
        s.begin = [o, from] { *from = o.position(); };
        s.apply = [o, from, to](float t) mutable { o.setPosition(Vec3::lerp(*from, to, t)); };
    });
}

Tween Tween::localMove(SceneObject o, Vec3 to, float seconds) {
    return make(o, seconds, [o, to](TweenState& s) {
        auto from = std::make_shared<Vec3>();
        s.begin = [o, from] { *from = o.localPosition(); };
        s.apply = [o, from, to](float t) mutable { o.setLocalPosition(Vec3::lerp(*from, to, t)); };
    });
}

Tween Tween::rotate(SceneObject o, Vec3 to, float seconds, RotateMode mode) {
    return make(o, seconds, [o, to, mode](TweenState& s) {
        auto fromQ = std::make_shared<Quat>();
        auto from = std::make_shared<Vec3>();
        s.begin = [o, from, fromQ] {
            *fromQ = o.worldQuat();
            *from = o.rotation();
        };
        s.apply = [o, from, fromQ, to, mode](float t) mutable {
            switch (mode) {
                case RotateMode::WorldAxisAdd: {
                    Quat add = Quat::euler(to * t);
                    o.setWorldQuat(add * *fromQ);
                    break;
                }
                case RotateMode::Beyond360:
                    o.setRotation(Vec3::lerp(*from, to, t));
                    break;
                case RotateMode::Shortest: {
                    Vec3 d{math::deltaAngle(from->x, to.x), math::deltaAngle(from->y, to.y),
                           math::deltaAngle(from->z, to.z)};
                    o.setRotation(*from + d * t);
                    break;
                }
            }
        };
    });
}

Tween Tween::scale(SceneObject o, Vec3 to, float seconds) {
    return make(o, seconds, [o, to](TweenState& s) {
        auto from = std::make_shared<Vec3>();
        s.begin = [o, from] { *from = o.localScale(); };
        s.apply = [o, from, to](float t) mutable { o.setLocalScale(Vec3::lerp(*from, to, t)); };
    });
}

Tween Tween::fade(Ref<SpriteView> v, float alpha, float seconds) {
    if (!v) return {};
    return make(v->object(), seconds, [v, alpha](TweenState& s) {
        s.part = v.get()->shared_from_this();
        s.needsPart = true;
        auto from = std::make_shared<float>();
        s.begin = [v, from] { *from = v->color.a; };
        s.apply = [v, from, alpha](float t) { v->color.a = *from + (alpha - *from) * t; };
    });
}

Tween Tween::fade(Ref<UiImage> img, float alpha, float seconds) {
    if (!img) return {};
    return make(img->object(), seconds, [img, alpha](TweenState& s) {
        s.part = img.get()->shared_from_this();
        s.needsPart = true;
        auto from = std::make_shared<float>();
        s.begin = [img, from] { *from = img->color.a; };
        s.apply = [img, from, alpha](float t) { img->color.a = *from + (alpha - *from) * t; };
    });
}

Tween Tween::color(Ref<UiImage> img, Color to, float seconds) {
    if (!img) return {};
    return make(img->object(), seconds, [img, to](TweenState& s) {
        s.part = img.get()->shared_from_this();
        s.needsPart = true;
        auto from = std::make_shared<Color>();
        s.begin = [img, from] { *from = img->color; };
        s.apply = [img, from, to](float t) { img->color = Color::lerp(*from, to, t); };
    });
}

Tween Tween::value(SceneObject owner, float from, float to, float seconds, std::function<void(float)> set) {
    return make(owner, seconds, [from, to, set](TweenState& s) {
        s.begin = [] {};
        s.apply = [from, to, set](float t) { set(from + (to - from) * t); };
    });
}

// Tweens begin in the frame after the one that made them, and finish in the frame in which
// their time is used up, running the completion callback there.
void Tween::advanceAll(float dt) {
    auto& v = all();
    long frame = Time::frameCount();
    for (size_t i = 0; i < v.size(); ++i) {
        std::shared_ptr<TweenState> s = v[i];
        if (!s->alive() || s->paused || s->createdFrame >= frame) continue;
        if (!s->started) {
            s->started = true;
            s->begin();
        }
        s->elapsed += dt;
        if (s->elapsed + kEpsilon < s->duration) {
            s->apply(easeOutQuad(s->elapsed / s->duration));
            continue;
        }
        s->apply(1.0f);
        ++s->played;
        if (s->loops < 0 || s->played < s->loops) {
            s->elapsed = 0;
            s->apply(0.0f);  // each repeat restarts from the first start value
            continue;
        }
        s->killed = true;
        if (s->completed) {
            auto cb = std::move(s->completed);
            cb();
        }
    }
    std::erase_if(v, [](const std::shared_ptr<TweenState>& s) { return !s->alive(); });
}

bool Tween::endlessOn(const Node* n) {
    for (auto& t : all())
        if (t->loops < 0 && !t->paused && t->alive() && t->target.lock().get() == n) return true;
    return false;
}
