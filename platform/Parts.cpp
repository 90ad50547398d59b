/*
 * Gives scene parts their working behaviour: world boxes, idle animation, particles, sound and the
 * per-frame steps. stepPhysics() moves bodies and then reports newly overlapping shapes, while
 * stepAnimations() advances the clocks that pose() reads and the particles that play() or step()
 * spawned. Particle effects draw from one random generator held by the engine, so the order of
 * draws in one affects the next. Audio outputs keep voice numbers from the engine's audio, with 0
 * meaning no voice.
 */
#include "Parts.h"

#include <cmath>

#include "EngineImpl.h"
#include "Services.h"

namespace {
constexpr float kTau = 6.2831853f;

// Needs at least one point: the box starts at the first point rather than at zero, so that the
// origin is not pulled into it.
Aabb boxOf(const Vec3* pts, int n) {
    Aabb b{pts[0], pts[0]};
    for (int i = 1; i < n; ++i) {
        b.min = {std::min(b.min.x, pts[i].x), std::min(b.min.y, pts[i].y), std::min(b.min.z, pts[i].z)};
        b.max = {std::max(b.max.x, pts[i].x), std::max(b.max.y, pts[i].y), std::max(b.max.z, pts[i].z)};
    }
    return b;
}

// All four corners are transformed before boxing, because a rotation can make any of them the
// extreme. A 2 x 1 rectangle turned by 90 degrees gives a box 1 wide and 2 high.
Aabb rectBox(const Part& p, Vec2 size, Vec2 offset, Vec2 pivot) {
    SceneObject o = p.object();
    Affine m = o.worldMatrix();
    float x0 = -pivot.x * size.x + offset.x, x1 = x0 + size.x;
    float y0 = -pivot.y * size.y + offset.y, y1 = y0 + size.y;
    Vec3 c[4] = {m.apply({x0, y1, 0}), m.apply({x1, y1, 0}), m.apply({x1, y0, 0}), m.apply({x0, y0, 0})};
    return boxOf(c, 4);
}
}  // namespace

// The steps below skip a node whose kinds lack the bits they look for, so a new part type that
// they must handle needs its bit here too.
unsigned partKindBits(const Part* p) {
    if (dynamic_cast<const Behaviour*>(p)) return KindBehaviour;
    if (dynamic_cast<const Body2D*>(p)) return KindBody;
    if (dynamic_cast<const HitShape*>(p)) return KindShape;
    if (dynamic_cast<const AnimationPlayer*>(p)) return KindAnimation;
    if (dynamic_cast<const ParticleEffect*>(p)) return KindParticles;
    return 0;
}

void SpriteView::corners(const Affine& m, Vec3 out[4]) const {
    float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    out[0] = m.apply({x0, y1, 0});
    out[1] = m.apply({x1, y1, 0});
    out[2] = m.apply({x1, y0, 0});
    out[3] = m.apply({x0, y0, 0});
}

Aabb SpriteView::worldBox() const { return rectBox(*this, size, {0, 0}, pivot); }

Aabb HitShape::worldBox() const {
    // A polygon without points falls back to the rectangle, which also keeps boxOf() from being
    // called with nothing.
    if (kind == Box || points.empty()) return rectBox(*this, size, offset, {0.5f, 0.5f});
    Affine m = object().worldMatrix();
    std::vector<Vec3> pts;
    pts.reserve(points.size());
    for (Vec2 p : points) pts.push_back(m.apply({p.x + offset.x, p.y + offset.y, 0}));
    return boxOf(pts.data(), static_cast<int>(pts.size()));
}

Aabb UiImage::worldBox() const { return rectBox(*this, size, {0, 0}, {0.5f, 0.5f}); }

Aabb UiButton::worldBox() const {
    // Both sides must be positive for the button's own size to count. Without that or an image,
    // the box shrinks to the object's position.
    if (size.x > 0 && size.y > 0) return rectBox(*this, size, {0, 0}, {0.5f, 0.5f});
    if (auto img = object().get<UiImage>()) return img->worldBox();
    Vec3 p = object().position();
    return {p, p};
}

void UiButton::click() {
    // Listeners may add listeners or unload the scene; work on a copy.
    auto copy = listeners;
    for (auto& f : copy) f();
}

// ---------------------------------------------------------------------------------------------
// Animation

void AnimationPlayer::play(const std::string& state) {
    // Playing the current state again restarts it. A name missing from the states is accepted, and
    // clip() then answers with the idle clip.
    current = state;
    time = 0;
}

const std::string& AnimationPlayer::clip() const {
    if (!current.empty()) {
        auto it = states.find(current);
        if (it != states.end()) return it->second;
    }
    return idle;
}

// Depends only on the clip, its time and the path, so calling it changes nothing in the player.
// The outputs are reset first, so a disabled player or an unknown clip such as "none" gives the
// rest pose. In the sine clips, the factor beside kTau is the number of cycles per unit of time.
void AnimationPlayer::pose(Vec3& offset, float& angle, Vec2& scale) const {
    offset = {};
    angle = 0;
    scale = {1, 1};
    if (!enabled) return;
    const std::string& c = clip();
    float t = time;
    if (c == "bounce") {
        // The absolute value folds the lower half of the wave upward, giving two hops per cycle
        // and never dipping below the rest position.
        offset.y = 0.12f * std::fabs(std::sin(t * kTau * 0.9f));
    } else if (c == "pulse") {
        float s = 1.0f + 0.08f * std::sin(t * kTau * 1.2f);
        scale = {s, s};
    } else if (c == "wiggle") {
        angle = 6.0f * std::sin(t * kTau * 1.5f);
    } else if (c == "spin") {
        angle = -std::fmod(t * 120.0f, 360.0f);
    } else if (c == "float") {
        offset.y = 0.06f * std::sin(t * kTau * 0.6f);
    } else if (c == "shake") {
        offset.x = 0.04f * std::sin(t * kTau * 6.0f);
    } else if (c == "tap") {
        // A quick press onto the fingertip's spot and a rest above it: "touch here".
        float phase = std::fmod(t * 1.1f, 1.0f);
        // Half a sine wave over the first 35% of the cycle: phase 0.175 gives press 1, so the
        // offset is 0 and the scale 0.92. At rest the offset is 0.1 both ways.
        float press = phase < 0.35f ? std::sin(phase / 0.35f * kTau * 0.5f) : 0.0f;
        offset.x = offset.y = 0.1f * (1.0f - press);
        float s = 1.0f - 0.08f * press;
        scale = {s, s};
    } else if (c == "drag") {
        // Press at the start, carry the thing along the path, rest at the end, start again.
        float phase = std::fmod(t * 0.55f, 1.0f);
        // Waits until phase 0.15, travels until 0.75, then stays at the end: phase 0.45 gives
        // (0.45 - 0.15) / 0.6 = 0.5.
        float along = phase < 0.15f ? 0.0f : phase < 0.75f ? (phase - 0.15f) / 0.6f : 1.0f;
        // Eases the start and end of the travel while leaving 0, 0.5 and 1 in place; 0.25 becomes
        // 0.156.
        along = along * along * (3.0f - 2.0f * along);
        offset = {path.x * along, path.y * along, 0};
        // The press lasts until 0.85, beyond the arrival at 0.75, so the release is seen at the
        // end of the path.
        float s = phase < 0.85f ? 0.92f : 1.0f;
        scale = {s, s};
    } else if (c == "rub") {
        // Back and forth along the path, pressed down all the while.
        float along = 0.5f - 0.5f * std::cos(t * kTau * 1.1f);
        offset = {path.x * along, path.y * along, 0};
        scale = {0.92f, 0.92f};
    } else if (c == "circle") {
        float r = std::sqrt(path.x * path.x + path.y * path.y);
        float a = t * kTau * 0.7f;
        offset = {r * std::cos(a), r * std::sin(a), 0};
        scale = {0.92f, 0.92f};
    } else if (c == "hold") {
        // Down on the spot for a long while, then up for a moment: "keep your finger here".
        float phase = std::fmod(t * 0.4f, 1.0f);
        // Stays at 0 for the first 80% of the cycle, then rises and falls once: phase 0.9 gives 1,
        // lifting the offset to 0.12 and the scale to 1.
        float up = phase < 0.8f ? 0.0f : std::sin((phase - 0.8f) / 0.2f * kTau * 0.5f);
        offset.x = offset.y = 0.12f * up;
        float s = 0.9f + 0.1f * up;
        scale = {s, s};
    } else if (c == "squash") {
        float s = 0.06f * std::sin(t * kTau * 1.0f);
        scale = {1.0f + s, 1.0f - s};
    }
}

// These figures repeat the peaks in pose(), 1 + 0.08 and 1 + 0.06, and must change with them. The
// other clips never scale above 1.
Vec2 AnimationPlayer::largestScaleOf(const std::string& c) {
    if (c == "pulse") return {1.08f, 1.08f};
    if (c == "squash") return {1.06f, 1.06f};
    return {1, 1};
}

// ---------------------------------------------------------------------------------------------
// Particles

void ParticleEffect::play() {
    emitting = true;
    emitDebt = 0;
    // Only a burst effect spawns here; with a positive rate, step() does it from emitDebt.
    if (rate <= 0) {
        auto& rng = Engine::get().impl().particleRng;
        auto unit = [&rng] { return static_cast<float>(rng()) / 4294967295.0f; };
        Vec3 origin = object().position();
        for (int i = 0; i < burst; ++i) {
            float ang = unit() * kTau;
            float sp = speed * (0.4f + 0.6f * unit());
            Vec3 v{std::cos(ang) * sp, std::sin(ang) * sp, 0};
            // Steam and bubbles are narrowed and forced upward, rising at no less than 0.4 of the
            // speed.
            if (kind == Steam || kind == Bubbles) v = {v.x * 0.3f, std::fabs(v.y) * 0.6f + 0.4f * speed, 0};
            if (kind == Drops) v = {v.x * 0.4f, -std::fabs(v.y), 0};
            if (kind == Grains) v = {v.x * 0.25f, -std::fabs(v.y) * 0.5f, 0};
            // Braced values are evaluated left to right, so life, size, spin and angle take their
            // random draws in that order. Reordering them changes the look of a given random
            // sequence.
            particles.push_back({origin, v, 0, lifetime * (0.6f + 0.4f * unit()),
                                 size * (0.6f + 0.6f * unit()), (unit() - 0.5f) * 360.0f, unit() * 360.0f});
        }
        // A looping burst stays emitting, which is what lets step() fire it again.
        if (!loop) emitting = false;
    }
}

void ParticleEffect::stop() { emitting = false; }

void ParticleEffect::onAttach() {
    if (playOnAwake && object().effectiveActive()) play();
}

void ParticleEffect::step(float dt) {
    auto& rng = Engine::get().impl().particleRng;
    auto unit = [&rng] { return static_cast<float>(rng()) / 4294967295.0f; };
    if (emitting && rate > 0) {
        // The fraction left over carries into the next step, so the rate holds whatever the step
        // length. Rate 10 with dt 0.25 gives 2.5: two particles now and 0.5 kept.
        emitDebt += rate * dt;
        Vec3 origin = object().position();
        while (emitDebt >= 1.0f) {
            emitDebt -= 1.0f;
            float sp = speed * (0.5f + 0.5f * unit());
            Vec3 v{(unit() - 0.5f) * sp, sp, 0};
            if (kind == Drops) v = {(unit() - 0.5f) * 0.3f * sp, -sp, 0};
            // Grains trickle: a narrow fan, slower than drops, each spinning as it falls.
            if (kind == Grains) v = {(unit() - 0.5f) * 0.5f * sp, -0.6f * sp, 0};
            if (kind == Sparkles || kind == Stars) {
                float ang = unit() * kTau;
                v = {std::cos(ang) * sp, std::sin(ang) * sp, 0};
            }
            Vec3 jitter{(unit() - 0.5f) * size, 0, 0};
            particles.push_back({origin + jitter, v, 0, lifetime * (0.7f + 0.3f * unit()),
                                 size * (0.7f + 0.5f * unit()), (unit() - 0.5f) * 180.0f, unit() * 360.0f});
        }
    } else if (emitting && loop && particles.empty()) {
        // The next burst waits until the last particle of the previous one has expired.
        play();
    }
    float gravity = (kind == Drops || kind == Grains)     ? -6.0f
                    : (kind == Sparkles || kind == Stars) ? -1.5f
                                                          : 0.0f;
    for (auto& p : particles) {
        p.age += dt;
        // Speed changes before position, and particles spawned above already age and move in this
        // same step.
        p.vel.y += gravity * dt;
        if (kind == Steam) p.size += dt * size * 0.8f;
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
}

int ParticleEffect::rasterSide(Kind k, float size, float pixelsPerUnit) {
    // The random size factor in play() and step() tops out at 1.2. Steam also grows by 0.8 of the
    // base size per unit of time, so 2.0 covers a lifetime of 1.
    float largest = size * (k == Steam ? 2.0f : 1.2f);
    // Rounds up to a multiple of 8 pixels: size 0.25 at 100 pixels per unit is 30, which becomes
    // 32.
    return static_cast<int>(std::ceil(largest * pixelsPerUnit / 8.0f) * 8.0f);
}

const char* ParticleEffect::spriteName(Kind k) {
    switch (k) {
        case Sparkles:
            return "particle_sparkle";
        case Stars:
            return "particle_star";
        case Steam:
            return "particle_puff";
        case Bubbles:
            return "particle_bubble";
        case Drops:
            return "particle_drop";
        case Grains:
            return "particle_grain";
    }
    return "particle_sparkle";
}

// ---------------------------------------------------------------------------------------------
// Audio

namespace {
std::string clipFile(const SoundClip& c) {
    return Engine::get().options().contentDir + "/assets/sounds/" + c.path + ".ogg";
}

void record(const SoundClip& c, const Part& p, bool loop, bool stop = false) {
    Engine& e = Engine::get();
    e.recordSound({e.frame(), c.path, p.object().path(), loop, stop});
}
}  // namespace

void AudioOutput::playOneShot(const SoundClip& c, float volumeScale) {
    if (!c) return;
    // Recorded before playback is tried, so the request is noted even when no voice comes back.
    record(c, *this, false);
    // Finished voices are dropped on each new shot, which keeps the list from growing with every
    // sound played.
    std::erase_if(shots_, [](const auto& s) { return !Engine::get().audio()->playing(s.first); });
    int v = Engine::get().audio()->play(clipFile(c), volume * volumeScale, false);
    if (v) shots_.push_back({v, volumeScale});
}

void AudioOutput::play() {
    auto* a = Engine::get().audio();
    // Comes before the clip check, so playing an empty clip still ends the previous sound. It
    // leaves no stop record, unlike stop().
    silence();
    if (!clip) return;
    record(clip, *this, loop);
    mainVoice_ = a->play(clipFile(clip), volume, loop);
}

// A stop that silences something is recorded like a play; a scene's end is not.
void AudioOutput::stop() {
    if (mainVoice_) record(clip, *this, loop, true);
    silence();
}

void AudioOutput::silence() {
    if (mainVoice_) Engine::get().audio()->stop(mainVoice_);
    mainVoice_ = 0;
}

void AudioOutput::setVolume(float v) {
    volume = v;
    auto* a = Engine::get().audio();
    if (mainVoice_) a->setVolume(mainVoice_, v);
    // Each shot keeps its own scale under the new volume: 0.5 with a scale of 0.8 plays at 0.4.
    for (auto& [voice, scale] : shots_) a->setVolume(voice, v * scale);
}

bool AudioOutput::isPlaying() const { return mainVoice_ && Engine::get().audio()->playing(mainVoice_); }

void AudioOutput::onAttach() {
    if (playOnAwake && object().effectiveActive()) play();
}

void AudioOutput::onDetach() {
    auto* a = Engine::get().audio();
    // Has to come before silence(), which uses the audio pointer without checking it.
    if (!a) return;
    silence();
    for (auto& s : shots_) a->stop(s.first);
    shots_.clear();
}

// ---------------------------------------------------------------------------------------------
// Bodies, triggers, animations and particles: the engine's steps after the tweens.

void stepPhysics(float dt) {
    Engine& e = Engine::get();
    constexpr float kGravity = -9.81f;
    std::vector<Ref<HitShape>> shapes;
    std::vector<bool> moving;
    e.forEachNode(
        [&](Node* n) {
            if (!(n->kinds & (KindBody | KindShape))) return;
            Body2D* body = nullptr;
            HitShape* shape = nullptr;
            for (auto& p : n->parts) {
                if (p->destroyed()) continue;
                // Only the first live body and the first live shape of a node take part.
                if (!body) body = dynamic_cast<Body2D*>(p.get());
                if (!shape) shape = dynamic_cast<HitShape*>(p.get());
            }
            if (!body && !shape) return;
            SceneObject o(n->shared_from_this());
            if (body && body->simulated) {
                // Velocity is updated before the move: from rest with dt 0.1 and scale 1 it
                // becomes -0.981, and the object drops 0.0981.
                body->velocity.y += kGravity * body->gravityScale * dt;
                o.setPosition(o.position() + body->velocity * dt);
            }
            if (shape && shape->enabled) {
                shapes.push_back(o.get<HitShape>());
                // Runs parallel to shapes, index for index. Having a body is enough, even one that
                // is not simulated.
                moving.push_back(body != nullptr);
            }
        },
        false);
    // Trigger-enter: a pair starts overlapping, one of them carrying a body.
    std::vector<std::pair<Ref<HitShape>, Ref<HitShape>>> now;
    auto wasTouching = [&e](const Ref<HitShape>& a, const Ref<HitShape>& b) {
        for (auto& [p, q] : e.impl().touching)
            if (p.get() == a.get() && q.get() == b.get()) return true;
        return false;
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            if (!moving[i] && !moving[j]) continue;
            if (!shapes[i]->worldBox().intersects(shapes[j]->worldBox())) continue;
            // Stored before the check for an old contact, so a lasting overlap stays in the list
            // and does not fire again next step.
            now.emplace_back(shapes[i], shapes[j]);
            if (wasTouching(shapes[i], shapes[j])) continue;
            SceneObject a = shapes[i]->object(), b = shapes[j]->object();
            for (auto& p : a.node()->parts)
                if (auto beh = std::dynamic_pointer_cast<Behaviour>(p);
                    beh && beh->enabled && !beh->waiting() && !beh->destroyed())
                    beh->onTriggerEnter(b);
            // The hooks just run may have destroyed the other object, which then gets no call of
            // its own.
            if (!b.node() || b.node()->destroyed) continue;
            for (auto& p : b.node()->parts)
                if (auto beh = std::dynamic_pointer_cast<Behaviour>(p);
                    beh && beh->enabled && !beh->waiting() && !beh->destroyed())
                    beh->onTriggerEnter(a);
        }
    }
    // Replacing the whole list forgets pairs that have parted, so they trigger again when they
    // next meet.
    e.impl().touching = std::move(now);
}

void stepAnimations(float dt) {
    Engine::get().forEachNode(
        [&](Node* n) {
            if (!(n->kinds & (KindAnimation | KindParticles))) return;
            for (auto& p : n->parts) {
                if (p->destroyed()) continue;
                // A disabled animation holds its time and resumes from there. Effects are stepped
                // even after stop(), so particles already in the air live out their time.
                if (auto* a = dynamic_cast<AnimationPlayer*>(p.get()); a && a->enabled) a->time += dt;
                if (auto* fx = dynamic_cast<ParticleEffect*>(p.get())) fx->step(dt);
            }
        },
        false);
}
