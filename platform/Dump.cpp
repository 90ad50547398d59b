// The --dump JSON: what a run left behind, for black-box tests and bug reports.
#include <nlohmann/json.hpp>

#include "AdNetworkSdk.h"
#include "EngineImpl.h"
#include "Log.h"
#include "Services.h"

using nlohmann::json;

namespace {
// Floats are rounded so that dumps compare equal across runs and read easily.
double r4(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
// The json array keeps a fixed x, y, z order, so a reader can index it without key names.
json vec(Vec3 v) { return json::array({r4(v.x), r4(v.y), r4(v.z)}); }
json col(Color c) { return json::array({r4(c.r), r4(c.g), r4(c.b), r4(c.a)}); }
// An object that tests false becomes null, and path() is not called on it.
json ref(const SceneObject& o) { return o ? json(o.path()) : json(nullptr); }
// Flattens the box to [min x, min y, max x, max y]; z is left out.
json box(const Aabb& b) { return json::array({r4(b.min.x), r4(b.min.y), r4(b.max.x), r4(b.max.y)}); }

// A visitor: an object's fields() hands over its values by name, and the overload for each type
// turns that value into JSON under the name. The references are not const, yet this class only
// reads through them. A name given twice keeps the later value.
class Writer : public Fields {
public:
    // Starts as an object because a default json is null; with no fields visited the result is {}.
    json out = json::object();
    void field(const char* n, bool& v) override { out[n] = v; }
    void field(const char* n, int& v) override { out[n] = v; }
    // Without the rounding, 0.1f widened to double would print as 0.10000000149011612; r4 makes it
    // 0.1.
    void field(const char* n, float& v) override { out[n] = r4(v); }
    void field(const char* n, std::string& v) override { out[n] = v; }
    void field(const char* n, Vec3& v) override { out[n] = vec(v); }
    void field(const char* n, Color& v) override { out[n] = col(v); }
    void field(const char* n, SceneObject& v) override { out[n] = ref(v); }
    void field(const char* n, SoundClip& v) override { out[n] = v.path; }
    void field(const char* n, Sprite& v) override { out[n] = v.path; }
    void field(const char* n, std::vector<int>& v) override { out[n] = v; }
    void field(const char* n, std::vector<float>& v) override {
        // An explicit array, so that an empty vector is written as [] and not null.
        json a = json::array();
        for (float f : v) a.push_back(r4(f));
        out[n] = a;
    }
    void field(const char* n, std::vector<std::string>& v) override { out[n] = v; }
    void field(const char* n, std::vector<Vec3>& v) override {
        json a = json::array();
        for (auto& x : v) a.push_back(vec(x));
        out[n] = a;
    }
    void field(const char* n, std::vector<SceneObject>& v) override {
        json a = json::array();
        // Empty references stay in the list as null, so positions match those in the vector.
        for (auto& x : v) a.push_back(ref(x));
        out[n] = a;
    }
    void field(const char* n, std::vector<SoundClip>& v) override {
        json a = json::array();
        for (auto& x : v) a.push_back(x.path);
        out[n] = a;
    }
    void field(const char* n, std::vector<Sprite>& v) override {
        json a = json::array();
        for (auto& x : v) a.push_back(x.path);
        out[n] = a;
    }
    void partField(const char* n, PartSlot slot) override { out[n] = ref(slot.get()); }
    // Reads the list through count and get alone. The two unnamed callbacks are never called, so
    // dumping leaves the list as it was.
    void partListField(const char* n, const char*, size_t& count, std::function<void(size_t)>,
                       std::function<bool(size_t, SceneObject)>,
                       std::function<SceneObject(size_t)> get) override {
        json a = json::array();
        for (size_t i = 0; i < count; ++i) a.push_back(ref(get(i)));
        out[n] = a;
    }
};
}  // namespace

std::string Engine::dumpJson() {
    json d;
    d["frame"] = frame_;
    d["scene"] = sceneName();
    json objects = json::array();
    json controllers = json::array();
    // The walk skips destroyed nodes and visits a parent before its children, the scene's roots
    // before the persistent ones; the arrays keep that order.
    forEachNode([&](Node* n) {
        SceneObject o(n->shared_from_this());
        json j;
        j["path"] = o.path();
        j["active"] = n->active;
        j["position"] = vec(o.position());
        j["rotation"] = vec(o.rotation());
        j["scale"] = vec(n->localScale);
        // "active" is the node's own flag; "shown" is the test that step() makes before it starts
        // or updates a behaviour.
        j["shown"] = n->effectiveActive();
        for (auto& p : n->parts) {
            // A destroyed part stays in the list until endOfFrame() erases it, so it can still
            // turn up here.
            if (p->destroyed()) continue;
            // The first matching cast decides how a part is written, and a part that matches none
            // is left out. These branches write straight into the object's entry, so a later part
            // using the same key, such as "color", replaces the earlier value.
            if (auto* s = dynamic_cast<SpriteView*>(p.get())) {
                j["sprite"] = s->sprite.path;
                j["layer"] = s->sortingLayer;
                j["order"] = s->sortingOrder;
                j["color"] = col(s->color);
                j["box"] = box(s->worldBox());
                j["flipX"] = s->flipX;
                j["flipY"] = s->flipY;
                // Written only when false: a missing key means the sprite is enabled.
                if (!s->enabled) j["spriteEnabled"] = false;
            } else if (auto* img = dynamic_cast<UiImage*>(p.get())) {
                j["image"] = img->sprite.path;
                j["color"] = col(img->color);
                j["fill"] = r4(img->fillAmount);
            } else if (auto* t = dynamic_cast<UiText*>(p.get())) {
                j["text"] = t->text;
            } else if (auto* b = dynamic_cast<UiButton*>(p.get())) {
                j["interactable"] = b->interactable;
            } else if (auto* shape = dynamic_cast<HitShape*>(p.get())) {
                j["shape"] = {{"enabled", shape->enabled}, {"box", box(shape->worldBox())}};
            } else if (auto* a = dynamic_cast<AnimationPlayer*>(p.get())) {
                j["animation"] = {{"enabled", a->enabled}, {"state", a->current}, {"clip", a->clip()}};
                // Left out when both coordinates are zero. The inner braces make an array, whereas
                // the name and value pairs above make an object.
                if (a->path.x != 0 || a->path.y != 0) j["animation"]["path"] = {r4(a->path.x), r4(a->path.y)};
            } else if (auto* fx = dynamic_cast<ParticleEffect*>(p.get())) {
                j["particles"] = {{"playing", fx->isPlaying()}, {"emitting", fx->emitting}};
            } else if (auto* out = dynamic_cast<AudioOutput*>(p.get())) {
                j["audio"] = {{"clip", out->clip.path},
                              {"playing", out->isPlaying()},
                              {"loop", out->loop},
                              {"volume", r4(out->volume)}};
            } else if (auto* beh = dynamic_cast<Behaviour*>(p.get())) {
                // A new Writer for each behaviour keeps their fields apart. Behaviours go to the
                // top-level list, so several on one object each get an entry, tied to it by path.
                Writer w;
                beh->fields(w);
                controllers.push_back({{"object", o.path()}, {"type", beh->typeName()}, {"fields", w.out}});
            }
        }
        objects.push_back(j);
    });
    d["objects"] = objects;
    d["controllers"] = controllers;
    json statics = json::object();
    for (auto& s : statics_) {
        Writer w;
        // The hook may be unset; the entry is then an empty object, so its name still appears.
        if (s.fields) s.fields(w);
        statics[s.name] = w.out;
    }
    d["statics"] = statics;
    d["settings"] = impl_->settings->all();
    json sounds = json::array();
    for (auto& s : sounds_)
        sounds.push_back({{"frame", s.frame},
                          {"event", s.stop ? "stop" : "play"},
                          {"clip", s.clip},
                          {"object", s.object},
                          {"loop", s.loop}});
    d["sounds"] = sounds;
    // recordSound() discards the oldest record once more than kKeptSounds are held and counts it
    // here. Above zero, the list no longer begins at the first sound.
    d["soundsDropped"] = soundsDropped_;
    d["muted"] = muted_;
    json ads = json::array();
    for (auto& r : AdNetworkSdk::requests())
        ads.push_back({{"frame", r.frame},
                       {"kind", r.kind},
                       {"unit", r.unitId},
                       {"keywords", r.request.keywords},
                       {"extras", r.request.extras}});
    d["adRequests"] = ads;
    AdNetworkSdk::Showing shown = AdNetworkSdk::showing();
    // An empty full-screen name is written as null.
    json advert = {{"banner", shown.banner},
                   {"fullScreen", shown.fullScreen.empty() ? json(nullptr) : json(shown.fullScreen)}};
    float fx = 0, fy = 0;
    // With no close button the key is absent.
    if (AdNetworkSdk::closeButton(fx, fy)) {
        // In world units, where a press closes it.
        float w = ViewCamera::viewWidth(), h = ViewCamera::viewHeight();
        // The fractions run from the top left, while world units have their origin in the centre
        // and y upwards, hence the flipped y. With a view 9.6 by 6.4, (0.9, 0.1) becomes (3.84,
        // 2.56).
        advert["closeButton"] = json::array({r4((fx - 0.5f) * w), r4((0.5f - fy) * h)});
    }
    d["ads"] = advert;
    d["urls"] = urls_;
    d["timeScale"] = r4(impl_->timeScale);
    json log = json::array();
    for (const Log::Entry& e : Log::entries()) log.push_back({{"frame", e.frame}, {"text", e.text}});
    d["log"] = log;
    d["logDropped"] = Log::dropped();
    // Compact, on one line, with keys sorted by the library rather than in the order set above.
    // Text that is not valid UTF-8 makes dump() throw, and a number that is not finite comes out
    // as null.
    return d.dump();
}
