/*
 * Runs tweens and sequences from one list of shared states that advanceAll steps forward. A
 * factory builds two closures, one that notes the start value and one that writes the value for a
 * progress of 0 to 1, and registers the state; the handle it returns acts on that same state.
 * Giving a tween to a sequence takes it off the list, and the sequence, itself a state on the
 * list, advances the tweens of its current step. Routines that await a state are kept by id,
 * resumed when it completes and released when it ends otherwise.
 */
#include "Tween.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "Services.h"

namespace {
// Slack for rounding in the summed frame times: with a duration of 0.5, an elapsed time of
// 0.499995 counts as finished instead of costing one more frame.
constexpr float kEpsilon = 1e-5f;

float easeOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }
}  // namespace

class TweenState {
public:
    // A state can be dropped while routines wait on it, by killAll or along with the sequence that
    // held it; without this they would stay suspended.
    virtual ~TweenState() { releaseAwaiting(); }

    // Whatever still waits on a tween that ends without completing goes on at the next pass.
    void releaseAwaiting() {
        for (std::uint64_t id : awaiting) releaseRoutine(id);
        awaiting.clear();
    }

    std::weak_ptr<Node> target;
    std::weak_ptr<Part> part;  // for fades and colours
    // Tells a tween that has no part from one whose part has gone, since the weak pointer yields
    // nothing in both cases.
    bool needsPart = false;
    float duration = 0, elapsed = 0;
    int loops = 1, played = 0;
    // finish sets both killed and ended, while kill sets only killed: that is how a sequence tells
    // a completed tween from a broken one.
    bool started = false, paused = false, killed = false, ended = false;
    long createdFrame = 0;
    std::function<void()> begin;       // captures the start value
    std::function<void(float)> apply;  // eased progress 0..1
    std::function<void()> completed;
    std::vector<std::uint64_t> awaiting;  // routines suspended on this
    std::optional<Vec3> scaleTo;          // where a scale tween takes its target
    std::shared_ptr<Vec3> scaleFrom;      // and where it started, once it has

    // The scales this tween (and a sequence, the rest of its steps) will give its targets.
    virtual void scaleTargets(std::unordered_map<const Node*, Vec3>& out) const {
        if (!scaleTo || ended || !alive()) return;
        // Keeps the largest size per axis, sign ignored, over the tweens that share a target: from
        // (1, 1, 1) to (0.5, -2, 1) gives (1, 2, 1). Until the tween has started only its end
        // scale is known.
        Vec3& v = out.try_emplace(target.lock().get(), Vec3{0, 0, 0}).first->second;
        for (const Vec3* e :
             {&*scaleTo, started && scaleFrom ? static_cast<const Vec3*>(scaleFrom.get()) : nullptr})
            if (e)
                v = {std::max(v.x, std::fabs(e->x)), std::max(v.y, std::fabs(e->y)),
                     std::max(v.z, std::fabs(e->z))};
    }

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

    // One frame's progress; true in the frame in which the last play ends.
    virtual bool advance(float dt) {
        if (!started) {
            started = true;
            begin();
        }
        elapsed += dt;
        // A duration of 0 fails this test at once, so it never reaches the division and the tween
        // ends in its first frame.
        if (elapsed + kEpsilon < duration) {
            apply(easeOutQuad(elapsed / duration));
            return false;
        }
        apply(1.0f);
        ++played;
        // With loops at 3 the first two ends restart and the third completes. Time left over at
        // the end of a play is dropped, not carried into the next.
        if (loops < 0 || played < loops) {
            elapsed = 0;
            apply(0.0f);  // each repeat restarts from the first start value
            return false;
        }
        return true;
    }

    // The end of the last play: the callback, then the routines that awaited it.
    void finish() {
        // Set before the callback, so that a handle already reads as inactive inside it and a
        // routine that awaits this tween from there does not suspend.
        killed = ended = true;
        if (completed) {
            auto cb = std::move(completed);
            cb();
        }
        auto ids = std::move(awaiting);
        awaiting.clear();
        for (std::uint64_t id : ids) resumeRoutineNow(id);
    }
};

namespace {
// A step of a sequence: a callback, or tweens that run side by side (none: ends at once).
struct Step {
    std::function<void()> call;
    std::vector<std::shared_ptr<TweenState>> tweens;
    bool isCall = false;
};

class SequenceState : public TweenState {
public:
    std::vector<Step> steps;
    size_t at = 0;

    void scaleTargets(std::unordered_map<const Node*, Vec3>& out) const override {
        if (killed || ended) return;
        // Steps already passed no longer count; the current one and those to come do.
        for (size_t i = at; i < steps.size(); ++i)
            for (auto& t : steps[i].tweens) t->scaleTargets(out);
    }

    bool advance(float dt) override {
        if (!started) {
            started = true;
            passReadySteps();
        }
        if (at == steps.size()) return true;
        // Hides the member of the same name: this one says whether the current step is over, not
        // the sequence.
        bool ended = true;
        for (auto& t : steps[at].tweens) {
            // Must come before the alive test: a completed tween is marked killed too and would
            // otherwise break the chain while a longer one beside it still runs.
            if (t->ended) continue;  // in an earlier frame
            if (!t->alive()) {
                killed = true;  // the chain is broken, as a dead tween's callback never comes
                return false;
            }
            // A paused tween holds its whole step open.
            if (t->paused || !t->advance(dt)) {
                ended = false;
                continue;
            }
            t->finish();
            if (!alive()) return false;  // its callback ended the sequence
        }
        if (!ended) return false;
        // The next step's tweens get their first time in the next frame, and any overshoot is
        // lost: two steps of 0.5 at 0.3 a frame take two frames each, four in all.
        ++at;
        passReadySteps();
        return at == steps.size();
    }

private:
    // Callbacks and empty steps take no frame of their own.
    void passReadySteps() {
        while (at < steps.size() && (steps[at].isCall || steps[at].tweens.empty())) {
            // Copied, and the index moved on, before the call: the callback may append steps to
            // this sequence, which can move the vector's storage.
            auto f = steps[at].call;
            ++at;
            if (f) f();
            if (!alive()) return;
        }
    }
};

// The list shares ownership, so a tween plays on when its handle is thrown away.
std::vector<std::shared_ptr<TweenState>>& all() {
    static std::vector<std::shared_ptr<TweenState>> tweens;
    return tweens;
}

void track(const std::shared_ptr<TweenState>& s, SceneObject target, float seconds) {
    s->target = target.shared();
    s->duration = seconds;
    s->createdFrame = Time::frameCount();
    all().push_back(s);
}

Tween make(SceneObject o, float seconds, std::function<void(TweenState&)> setup) {
    auto s = std::make_shared<TweenState>();
    setup(*s);
    track(s, o, seconds);
    return Tween(s);
}

// A tween given to a sequence is played by the sequence from then on.
std::shared_ptr<TweenState> adopt(const std::shared_ptr<TweenState>& t) {
    // Left on the list, the tween would be advanced twice a frame, and would start before its step
    // is reached.
    if (t) std::erase(all(), t);
    return t;
}

// The cast is unchecked; it holds because Sequence::on is the one place that gives a Sequence
// handle its state.
SequenceState* sequenceOf(const std::shared_ptr<TweenState>& s) {
    return static_cast<SequenceState*>(s.get());
}
}  // namespace

// An empty or dead tween must not suspend the routine, as no completion would come to resume it.
bool TweenAwait::await_ready() const noexcept { return !s || !s->alive(); }

void TweenAwait::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.clock = Routine::promise_type::Clock::Signal;
    p.signalled = false;
    p.begun = 0;
    s->awaiting.push_back(p.id);
}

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
// Waiting routines are released here and not left to advanceAll, which does not see a tween that a
// sequence has taken over.
void Tween::kill() {
    if (!s_) return;
    s_->killed = true;
    s_->releaseAwaiting();
}
bool Tween::isActive() const { return s_ && s_->alive(); }
bool Tween::isPlaying() const { return isActive() && !s_->paused; }
int Tween::count() { return static_cast<int>(all().size()); }
void Tween::killAll() { all().clear(); }

Tween Tween::move(SceneObject o, Vec3 to, float seconds) {
    return make(o, seconds, [o, to](TweenState& s) {
        // Shared by the two closures: begin fills it in the tween's first frame, and apply reads
        // it from then on.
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
                    // Built anew from the start rotation for each progress, so rounding does not
                    // pile up. The added turn stands on the left to act about the world axes.
                    Quat add = Quat::euler(to * t);
                    o.setWorldQuat(add * *fromQ);
                    break;
                }
                case RotateMode::Beyond360:
                    o.setRotation(Vec3::lerp(*from, to, t));
                    break;
                case RotateMode::Shortest: {
                    // From 350 to 10 the difference is 20, not -340, so the angle runs up to 370
                    // and not back through 180.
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
        s.scaleTo = to;
        // The same storage that begin writes, so scaleTargets can read the start scale once the
        // tween has started.
        s.scaleFrom = from;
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
        // Writes the whole colour, alpha included, so a fade running on the same image would be
        // overwritten or overwrite this.
        s.apply = [img, from, to](float t) { img->color = Color::lerp(*from, to, t); };
    });
}

Tween Tween::value(SceneObject owner, float from, float to, float seconds, std::function<void(float)> set) {
    return make(owner, seconds, [from, to, set](TweenState& s) {
        // The start is given, so there is nothing to note, but advance calls begin unconditionally
        // and an empty function would throw.
        s.begin = [] {};
        s.apply = [from, to, set](float t) { set(from + (to - from) * t); };
    });
}

// Tweens begin in the frame after the one that made them, and finish in the frame in which
// their time is used up, running the completion callback there.
void Tween::advanceAll(float dt) {
    auto& v = all();
    long frame = Time::frameCount();
    // By index, with the state held by a copied pointer: a callback may add tweens, which can move
    // the list's storage, or clear it through killAll.
    for (size_t i = 0; i < v.size(); ++i) {
        std::shared_ptr<TweenState> s = v[i];
        if (!s->alive() || s->paused || s->createdFrame >= frame) continue;
        if (s->advance(dt)) s->finish();
    }
    // Removal waits until the loop is over so its index stays valid. This is also where routines
    // waiting on a tween whose target was destroyed are let go.
    std::erase_if(v, [](const std::shared_ptr<TweenState>& s) {
        if (s->alive()) return false;
        s->releaseAwaiting();
        return true;
    });
}

std::unordered_map<const Node*, Vec3> Tween::scaleTargets() {
    std::unordered_map<const Node*, Vec3> targets;
    for (auto& t : all())
        if (!t->paused) t->scaleTargets(targets);
    return targets;
}

// Looks only at tweens on the list itself, not at those inside sequences.
std::unordered_set<const Node*> Tween::endlessTargets() {
    std::unordered_set<const Node*> targets;
    for (auto& t : all())
        if (t->loops < 0 && !t->paused && t->alive()) targets.insert(t->target.lock().get());
    return targets;
}

// ---------------------------------------------------------------------------------------------
// Sequences

Sequence Sequence::on(SceneObject owner) {
    auto s = std::make_shared<SequenceState>();
    // Placeholders: a sequence's own advance calls neither of them.
    s->begin = [] {};
    s->apply = [](float) {};
    track(s, owner, 0);
    return Sequence(s);
}

Sequence& Sequence::then(Tween t) {
    if (!s_) return *this;
    Step step;
    if (auto a = adopt(t.s_)) step.tweens.push_back(a);
    sequenceOf(s_)->steps.push_back(std::move(step));
    return *this;
}

Sequence& Sequence::with(Tween t) {
    if (!s_) return *this;
    auto& steps = sequenceOf(s_)->steps;
    // With no tween step to join, this starts a new one. A step left empty by a missing sprite can
    // still be joined, and then lasts as long as the tween added here.
    if (steps.empty() || steps.back().isCall) return then(t);
    if (auto a = adopt(t.s_)) steps.back().tweens.push_back(a);
    return *this;
}

Sequence& Sequence::call(std::function<void()> f) {
    if (!s_) return *this;
    Step step;
    step.call = std::move(f);
    step.isCall = true;
    sequenceOf(s_)->steps.push_back(std::move(step));
    return *this;
}

Sequence& Sequence::wait(float seconds) {
    if (!s_) return *this;
    // The wait is a tween from 0 to 0 bound to the sequence's owner, so it follows scaled time and
    // dies with that owner.
    SceneObject owner(s_->target.lock());
    return then(Tween::value(owner, 0, 0, seconds, [](float) {}));
}

Sequence& Sequence::onComplete(std::function<void()> f) {
    if (s_) s_->completed = std::move(f);
    return *this;
}
void Sequence::pause() {
    if (s_) s_->paused = true;
}
void Sequence::play() {
    if (s_) s_->paused = false;
}
void Sequence::kill() {
    if (!s_) return;
    s_->killed = true;
    s_->releaseAwaiting();
}
bool Sequence::isActive() const { return s_ && s_->alive(); }
