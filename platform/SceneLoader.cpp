#include "SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Files.h"
#include "Log.h"
#include "Messages.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
const std::map<std::string, ParticleEffect::Kind>& particleKinds() {
    static const std::map<std::string, ParticleEffect::Kind> kinds{
        {"sparkles", ParticleEffect::Sparkles}, {"stars", ParticleEffect::Stars},
        {"steam", ParticleEffect::Steam},       {"bubbles", ParticleEffect::Bubbles},
        {"drops", ParticleEffect::Drops},       {"grains", ParticleEffect::Grains}};
    return kinds;
}

// Limits on what a scene file may ask for, far above what the scenes use (in brackets), so that
// a broken or hostile file is refused at load instead of exhausting memory, the stack or the
// integer range in play.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;  // one scene or prefab file [27 KB]
constexpr int kMaxJsonDepth = 128;                   // nesting of the raw JSON [9]
constexpr int kMaxObjectDepth = 32;                  // objects inside objects [3]
constexpr size_t kMaxObjects = 10000;                // objects of a scene, prefabs expanded [68]
constexpr size_t kMaxPrefabChain = 8;                // prefabs that bring in prefabs [1]
constexpr size_t kMaxTextBytes = 4096;               // any string, such as a label [297]
constexpr double kMaxNumber = 1e6;                   // any number [180]
constexpr double kMaxSize = 1000;                    // sprite, image, box and button sizes, world units [12]
constexpr double kMaxScale = 100;                    // object scale [0.8]
constexpr double kMaxOrder = 100000;                 // sorting order [-20..100]
constexpr double kMaxParticleRate = 1000;            // particles per second [14]
constexpr double kMaxParticleBurst = 1000;           // particles per burst [40]
constexpr double kMaxParticleLifetime = 60;          // seconds [1.4]
constexpr double kMaxTextSize = 100;                 // line height, world units [0.62]
constexpr double kMaxPartIndex = 1000;               // "Obj#N" [1]
// Budgets for what multiplies, checked against the whole scene with its prefabs expanded: each
// value may be within its limit and the product still not fit.
constexpr std::size_t kMaxExpandedBytes = 16u << 20;  // scene and prefab text, each use counted [60 KB]
constexpr double kMaxLiveParticles = 2000;            // rate x lifetime + burst, all effects [140]
// Labels by the pixels their pictures take at the standard window (150 pixels a unit): one
// label within the text cache's 8 MB, the scene's within four times that.
constexpr double kTextPixelsPerUnit = 150;
constexpr double kMaxLabelPixels = 2u << 20;      // [0.4 M]
constexpr double kMaxSceneTextPixels = 8u << 20;  // [1.1 M]

// A failure that refuses the whole scene; caught at the top of buildScene.
struct Refusal {
    std::string message;
};

std::string numberText(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::ostringstream ss;
    ss << v;
    return ss.str();
}

// The file's bytes; false with the reason when it is missing, not a regular file or too large.
bool readFile(const std::string& path, std::string& out, std::string& why) {
    return Files::readRegular(path, kMaxFileBytes, out, why);
}

// Asset and prefab names are pasted into paths, so they must be plain names below their folder:
// no "..", no leading "/", no empty or "." parts, nothing a terminal or a file system reads twice.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t start = 0;
    for (;;) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// CONTENT/FOLDER/NAME.EXT, or empty when the name is not plain or the path would leave the
// content directory. Links inside the content directory are followed: content folders are
// assembled with them.
std::string contentFile(const std::string& contentDir, const std::string& folder, const std::string& name,
                        const std::string& ext) {
    if (!plainName(name)) return {};
    fs::path root = fs::path(contentDir).lexically_normal();
    fs::path full = (root / folder / (name + ext)).lexically_normal();
    auto [r, f] = std::mismatch(root.begin(), root.end(), full.begin(), full.end());
    if (r != root.end() && !r->empty()) return {};
    return full.string();
}

// Deeper JSON than this would drive the recursive steps that follow (merging, copying, building)
// towards the end of the stack; it is measured without recursion.
bool tooDeep(const json& doc) {
    std::vector<std::pair<const json*, int>> todo{{&doc, 1}};
    while (!todo.empty()) {
        auto [j, depth] = todo.back();
        todo.pop_back();
        if (depth > kMaxJsonDepth) return true;
        if (j->is_structured())
            for (auto& v : *j) todo.push_back({&v, depth + 1});
    }
    return false;
}

// Prefabs: an object {"prefab": "NAME", ...} takes scenes/prefabs/NAME.json and merges its own
// keys into it: nested objects merge key by key ("sprite": {"flipX": true} keeps the image),
// anything else replaces the prefab's value, and null removes it. Each object that came from a
// prefab remembers the file under "#prefab", so that the builder's messages can name it.
struct Expansion {
    const std::string& contentDir;
    const std::string& file;
    size_t objects = 0;
    std::vector<std::string> chain;  // the prefabs being expanded, outermost first
    std::size_t bytes = 0;           // the text expanded so far: the scene's and each prefab use's
    std::map<std::string, std::pair<json, std::size_t>> read;  // each prefab file read once

    // Where a fault lies, with the prefab file the object came from, if any.
    std::string at(const std::string& path, const std::string& fromPrefab) const {
        std::string w = path.empty() ? file : file + ": object '" + path + "'";
        return fromPrefab.empty() ? w : w + " (from " + fromPrefab + ")";
    }

    json prefab(const std::string& name, const std::string& where) {
        std::string rel = "scenes/prefabs/" + name + ".json";
        std::string path = contentFile(contentDir, "scenes/prefabs", name, ".json");
        if (path.empty())
            throw Refusal{where + ": prefab '" + name + "': not a plain name inside scenes/prefabs"};
        if (std::find(chain.begin(), chain.end(), name) != chain.end())
            throw Refusal{where + ": prefab '" + name + "': " + rel + " includes itself"};
        if (chain.size() >= kMaxPrefabChain)
            throw Refusal{where + ": prefab '" + name + "': prefabs nested more than " +
                          std::to_string(kMaxPrefabChain) + " deep"};
        auto known = read.find(name);
        if (known == read.end()) {
            std::string text, why;
            if (!readFile(path, text, why))
                throw Refusal{where + ": prefab '" + rel +
                              "': " + (why == "no such file" ? "no such prefab" : why)};
            json base = json::parse(text, nullptr, false);
            if (base.is_discarded() || !base.is_object())
                throw Refusal{where + ": prefab '" + rel + "' is not a JSON object"};
            if (tooDeep(base))
                throw Refusal{where + ": prefab '" + rel + "' is nested deeper than " +
                              std::to_string(kMaxJsonDepth) + " levels"};
            known = read.emplace(name, std::make_pair(std::move(base), text.size())).first;
        }
        // A large prefab used many times multiplies: its every use is counted.
        bytes += known->second.second;
        if (bytes > kMaxExpandedBytes)
            throw Refusal{where + ": prefab '" + rel +
                          "': the scene with its prefabs expanded is larger than " +
                          Files::sizeText(kMaxExpandedBytes)};
        return known->second.first;
    }

    // Recursion is bounded by kMaxObjectDepth and kMaxPrefabChain.
    void expand(json& obj, int depth, const std::string& parentPath, std::string fromPrefab) {
        if (!obj.is_object()) return;  // the builder refuses it with its own message
        // Until its prefab is merged an object may have no name yet; it is then named by its parent.
        auto pathOf = [&] {
            if (!obj.contains("name") || !obj["name"].is_string()) return parentPath;
            std::string name = obj["name"];
            return parentPath.empty() ? name : parentPath + "/" + name;
        };
        size_t pushed = 0;
        while (obj.contains("prefab") && obj["prefab"].is_string()) {
            std::string name = obj["prefab"];
            json base = prefab(name, at(pathOf(), fromPrefab));
            obj.erase("prefab");
            base.merge_patch(obj);
            obj = std::move(base);
            if (fromPrefab.empty()) fromPrefab = "scenes/prefabs/" + name + ".json";
            chain.push_back(name);
            ++pushed;
        }
        if (!fromPrefab.empty()) obj["#prefab"] = fromPrefab;
        std::string path = pathOf();
        if (++objects > kMaxObjects)
            throw Refusal{at(path, fromPrefab) + ": more than " + std::to_string(kMaxObjects) +
                          " objects in the scene"};
        if (depth > kMaxObjectDepth)
            throw Refusal{at(path, fromPrefab) + ": objects nested more than " +
                          std::to_string(kMaxObjectDepth) + " deep"};
        if (obj.contains("children") && obj["children"].is_array())
            for (auto& c : obj["children"]) expand(c, depth + 1, path, fromPrefab);
        chain.resize(chain.size() - pushed);
    }
};

// The most pixels a label's picture can take at the standard window: every glyph as wide as the
// line is high, each line as drawn, wrapped at the label's width.
double labelPixels(const UiText& t) {
    const double line = t.fontSize;
    double widest = 0, lines = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = t.text.find('\n', start);
        std::size_t bytes = (end == std::string::npos ? t.text.size() : end) - start;
        double glyphs = 0;  // UTF-8 code points: the bytes that do not continue one
        for (std::size_t i = start; i < start + bytes; ++i)
            glyphs += (static_cast<unsigned char>(t.text[i]) & 0xC0) != 0x80;
        double run = glyphs * line;
        if (t.width > 0 && run > t.width) {
            lines += std::ceil(run / t.width);
            widest = std::max(widest, double(t.width));
        } else {
            lines += 1;
            widest = std::max(widest, run);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return widest * lines * line * kTextPixelsPerUnit * kTextPixelsPerUnit;
}

// A number within [lo, hi]; every number is bounded, so that none overflows a float or an integer
// it becomes.
float num(const json& v, const std::string& where, double lo = -kMaxNumber, double hi = kMaxNumber) {
    if (!v.is_number()) throw Refusal{where + ": expected a number"};
    double d = v.get<double>();
    if (!(d >= lo && d <= hi))
        throw Refusal{where + ": expected a number from " + numberText(lo) + " to " + numberText(hi)};
    return static_cast<float>(d);
}
// A whole number within [lo, hi] (a float is cut to its whole part, as the scenes always had it).
int whole(const json& v, const std::string& where, double lo, double hi) {
    return static_cast<int>(num(v, where, lo, hi));
}
// A field of a whole-number type: it must be written as one, and lie within the bound of every
// number (a field that sizes something declares a closer range of its own).
int wholeNumber(const json& v, const std::string& where) {
    if (!v.is_number_integer()) throw Refusal{where + ": expected a whole number"};
    const auto limit = static_cast<long long>(kMaxNumber);
    if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(limit)
                               : (v.get<long long>() < -limit || v.get<long long>() > limit))
        throw Refusal{where + ": expected a whole number from " + std::to_string(-limit) + " to " +
                      std::to_string(limit)};
    return static_cast<int>(v.get<long long>());
}

Color parseColor(const json& v, const std::string& where) {
    if (v.is_string()) {
        std::string s = v;
        bool hexDigits =
            (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
        if (hexDigits) {
            auto hex = [&](size_t i) {
                return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
            };
            return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        bool nums = true;
        for (auto& x : v) nums = nums && x.is_number();
        if (nums) {
            auto c = [&](size_t i) { return i < v.size() ? num(v[i], where, 0, 1) : 1.0f; };
            return {c(0), c(1), c(2), c(3)};
        }
    }
    throw Refusal{where + ": expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]"};
}

Vec3 parseVec(const json& v, const std::string& where, float defaultZ = 0, double limit = kMaxNumber) {
    if (v.is_number()) {
        float f = num(v, where, -limit, limit);
        return {f, f, defaultZ};
    }
    if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
        bool nums = true;
        for (auto& x : v) nums = nums && x.is_number();
        if (nums)
            return {num(v[0], where, -limit, limit), num(v[1], where, -limit, limit),
                    v.size() == 3 ? num(v[2], where, -limit, limit) : defaultZ};
    }
    throw Refusal{where + ": expected [x, y] or [x, y, z]"};
}

Vec2 parseVec2(const json& v, const std::string& where, double limit = kMaxNumber) {
    Vec3 p = parseVec(v, where, 0, limit);
    return {p.x, p.y};
}

bool boolean(const json& v, const std::string& where) {
    if (!v.is_boolean()) throw Refusal{where + ": expected true or false"};
    return v.get<bool>();
}
std::string str(const json& v, const std::string& where) {
    if (!v.is_string()) throw Refusal{where + ": expected a string"};
    if (v.get_ref<const std::string&>().size() > kMaxTextBytes)
        throw Refusal{where + ": longer than " + std::to_string(kMaxTextBytes) + " bytes"};
    return v.get<std::string>();
}

void onlyKeys(const json& o, std::initializer_list<const char*> keys, const std::string& where) {
    std::set<std::string> allowed(keys.begin(), keys.end());
    for (auto& [k, v] : o.items())
        if (!allowed.count(k)) throw Refusal{where + ": unknown key '" + k + "'"};
}

struct Build {
    const ParsedScene& p;
    const ControllerRegistry& reg;
    std::string contentDir;
    Scene* scene;
    std::vector<std::pair<std::shared_ptr<Node>, const json*>> nodes;  // with their JSON
    std::map<std::string, std::vector<std::shared_ptr<Node>>> byName;
    std::map<std::string, std::shared_ptr<Node>> byPath;
    double liveParticles = 0;  // of all effects so far, at their most
    double textPixels = 0;     // of all labels so far

    // "scenes/FILE: object 'PATH'", and the prefab file the object came from.
    std::string prefix(const json& j, const std::string& path) const {
        std::string w = p.file + ": object '" + path + "'";
        if (j.is_object() && j.contains("#prefab") && j["#prefab"].is_string())
            w += " (from " + j["#prefab"].get<std::string>() + ")";
        return w;
    }

    void asset(const std::string& kind, const std::string& name, const std::string& where) {
        bool sprite = kind == "sprite";
        std::string rel = sprite ? "assets/sprites/" + name + ".svg" : "assets/sounds/" + name + ".ogg";
        std::string path = contentFile(contentDir, sprite ? "assets/sprites" : "assets/sounds", name,
                                       sprite ? ".svg" : ".ogg");
        if (path.empty())
            throw Refusal{where + ": " + kind + " '" + name +
                          "': not a plain name inside the content folder"};
        // The reader refuses it too; refused here, the scene names the file, the object and the field.
        std::error_code ec;
        auto st = fs::status(path, ec);
        if (!fs::exists(st)) throw Refusal{where + ": " + kind + " '" + name + "': no such file " + rel};
        if (!fs::is_regular_file(st))
            throw Refusal{where + ": " + kind + " '" + name + "': " + rel + " is not a regular file"};
    }

    // `from` is the prefab file of the parent, for a child too broken to name its own.
    std::shared_ptr<Node> object(const json& j, Node* parent, const std::string& parentPath, int depth = 1,
                                 const std::string& from = "") {
        std::string fromHere = from;
        if (j.is_object() && j.contains("#prefab") && j["#prefab"].is_string()) fromHere = j["#prefab"];
        std::string inPrefab = fromHere.empty() ? "" : " (from " + fromHere + ")";
        if (!j.is_object()) throw Refusal{p.file + inPrefab + ": every object must be a JSON object"};
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        if (name.empty())
            throw Refusal{p.file + inPrefab + ": an object under '" + parentPath + "' has no name"};
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::string where = prefix(j, path);
        if (depth > kMaxObjectDepth)
            throw Refusal{where + ": objects nested more than " + std::to_string(kMaxObjectDepth) + " deep"};
        onlyKeys(j,
                 {"name", "active", "position", "rotation", "scale", "sprite", "shape", "body", "animation",
                  "particles", "audio", "image", "button", "text", "controllers", "children", "comment",
                  "#prefab"},
                 where);
        auto n = std::make_shared<Node>();
        n->name = name;
        n->parent = parent;
        n->scene = scene;
        if (j.contains("active")) n->active = boolean(j["active"], where + ": 'active'");
        if (j.contains("position")) n->localPos = parseVec(j["position"], where + ": 'position'");
        if (j.contains("rotation")) {
            const json& r = j["rotation"];
            n->localRot = Quat::euler(r.is_number() ? Vec3{0, 0, num(r, where + ": 'rotation'")}
                                                    : parseVec(r, where + ": 'rotation'"));
        }
        if (j.contains("scale")) n->localScale = parseVec(j["scale"], where + ": 'scale'", 1, kMaxScale);
        if (j.contains("sprite")) n->addPart(sprite(j["sprite"], where + ": sprite"));
        if (j.contains("shape")) n->addPart(shape(j["shape"], where + ": shape"));
        if (j.contains("body")) {
            auto b = std::make_shared<Body2D>();
            const json& o = j["body"];
            onlyKeys(o, {"gravityScale", "simulated"}, where + ": body");
            if (o.contains("gravityScale"))
                b->gravityScale = num(o["gravityScale"], where + ": body: 'gravityScale'");
            if (o.contains("simulated"))
                b->simulated = boolean(o["simulated"], where + ": body: 'simulated'");
            n->addPart(b);
        }
        if (j.contains("animation")) n->addPart(animation(j["animation"], where + ": animation"));
        if (j.contains("particles")) n->addPart(particles(j["particles"], where + ": particles"));
        if (j.contains("audio")) {
            const json& a = j["audio"];
            if (a.is_array()) {
                for (auto& one : a) n->addPart(audio(one, where + ": audio"));
            } else {
                n->addPart(audio(a, where + ": audio"));
            }
        }
        if (j.contains("image")) n->addPart(image(j["image"], where + ": image"));
        if (j.contains("button")) n->addPart(button(j["button"], where + ": button"));
        if (j.contains("text")) n->addPart(text(j["text"], where + ": text"));
        if (j.contains("controllers")) {
            if (!j["controllers"].is_array()) throw Refusal{where + ": 'controllers' must be a list"};
            for (auto& c : j["controllers"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    throw Refusal{where + ": a controller needs a \"type\""};
                onlyKeys(c, {"type", "fields", "enabled", "comment"}, where + ": controller");
                std::string type = c["type"];
                auto b = reg.make(type);
                if (!b) throw Refusal{where + ": unknown controller '" + type + "'"};
                if (c.contains("enabled")) b->enabled = boolean(c["enabled"], where + ": 'enabled'");
                n->addPart(b);
            }
        }
        nodes.emplace_back(n, &j);
        byName[name].push_back(n);
        if (byPath.count(path)) throw Refusal{where + ": two objects have this path"};
        byPath[path] = n;
        if (j.contains("children")) {
            if (!j["children"].is_array()) throw Refusal{where + ": 'children' must be a list"};
            for (auto& c : j["children"])
                n->children.push_back(object(c, n.get(), path, depth + 1, fromHere));
        }
        return n;
    }

    std::shared_ptr<SpriteView> sprite(const json& o, const std::string& w) {
        onlyKeys(o, {"image", "size", "pivot", "color", "flipX", "flipY", "layer", "order", "enabled"}, w);
        auto s = std::make_shared<SpriteView>();
        if (o.contains("image")) {
            s->sprite.path = str(o["image"], w + ": 'image'");
            asset("sprite", s->sprite.path, w);
        }
        if (o.contains("size")) s->size = parseVec2(o["size"], w + ": 'size'", kMaxSize);
        if (o.contains("pivot")) s->pivot = parseVec2(o["pivot"], w + ": 'pivot'");
        if (o.contains("color")) s->color = parseColor(o["color"], w + ": 'color'");
        if (o.contains("flipX")) s->flipX = boolean(o["flipX"], w + ": 'flipX'");
        if (o.contains("flipY")) s->flipY = boolean(o["flipY"], w + ": 'flipY'");
        if (o.contains("layer")) s->sortingLayer = str(o["layer"], w + ": 'layer'");
        if (o.contains("order")) s->sortingOrder = whole(o["order"], w + ": 'order'", -kMaxOrder, kMaxOrder);
        if (o.contains("enabled")) s->enabled = boolean(o["enabled"], w + ": 'enabled'");
        return s;
    }

    std::shared_ptr<HitShape> shape(const json& o, const std::string& w) {
        onlyKeys(o, {"box", "polygon", "offset", "enabled", "trigger"}, w);
        auto s = std::make_shared<HitShape>();
        if (o.contains("box")) s->size = parseVec2(o["box"], w + ": 'box'", kMaxSize);
        if (o.contains("polygon")) {
            if (!o["polygon"].is_array() || o["polygon"].size() < 3)
                throw Refusal{w + ": 'polygon' needs three points or more"};
            s->kind = HitShape::Polygon;
            for (auto& pt : o["polygon"]) s->points.push_back(parseVec2(pt, w + ": 'polygon'"));
        }
        if (o.contains("offset")) s->offset = parseVec2(o["offset"], w + ": 'offset'");
        if (o.contains("enabled")) s->enabled = boolean(o["enabled"], w + ": 'enabled'");
        if (o.contains("trigger")) s->isTrigger = boolean(o["trigger"], w + ": 'trigger'");
        return s;
    }

    std::shared_ptr<AnimationPlayer> animation(const json& o, const std::string& w) {
        onlyKeys(o, {"idle", "enabled", "states"}, w);
        auto a = std::make_shared<AnimationPlayer>();
        if (o.contains("idle")) a->idle = str(o["idle"], w + ": 'idle'");
        if (o.contains("enabled")) a->enabled = boolean(o["enabled"], w + ": 'enabled'");
        if (o.contains("states")) {
            if (!o["states"].is_object()) throw Refusal{w + ": 'states' must map names to clips"};
            for (auto& [k, v] : o["states"].items()) a->states[k] = str(v, w + ": state '" + k + "'");
        }
        return a;
    }

    std::shared_ptr<ParticleEffect> particles(const json& o, const std::string& w) {
        onlyKeys(o,
                 {"kind", "burst", "rate", "lifetime", "speed", "size", "loop", "playOnAwake", "layer",
                  "order", "color"},
                 w);
        auto e = std::make_shared<ParticleEffect>();
        if (o.contains("kind")) {
            std::string k = str(o["kind"], w + ": 'kind'");
            if (!particleKinds().count(k)) throw Refusal{w + ": 'kind': unknown particle kind '" + k + "'"};
            e->kind = particleKinds().at(k);
        }
        if (o.contains("burst")) e->burst = whole(o["burst"], w + ": 'burst'", 0, kMaxParticleBurst);
        if (o.contains("rate")) e->rate = num(o["rate"], w + ": 'rate'", 0, kMaxParticleRate);
        if (o.contains("lifetime"))
            e->lifetime = num(o["lifetime"], w + ": 'lifetime'", 0, kMaxParticleLifetime);
        if (o.contains("speed")) e->speed = num(o["speed"], w + ": 'speed'");
        if (o.contains("size")) e->size = num(o["size"], w + ": 'size'", 0, kMaxSize);
        if (o.contains("loop")) e->loop = boolean(o["loop"], w + ": 'loop'");
        if (o.contains("playOnAwake")) e->playOnAwake = boolean(o["playOnAwake"], w + ": 'playOnAwake'");
        if (o.contains("layer")) e->sortingLayer = str(o["layer"], w + ": 'layer'");
        if (o.contains("order")) e->sortingOrder = whole(o["order"], w + ": 'order'", -kMaxOrder, kMaxOrder);
        if (o.contains("color")) e->color = parseColor(o["color"], w + ": 'color'");
        // At most rate x lifetime particles stream at once, and a burst adds its own; each is
        // moved and drawn every frame.
        double live = std::ceil(double(e->rate) * double(e->lifetime)) + e->burst;
        liveParticles += live;
        if (liveParticles > kMaxLiveParticles)
            throw Refusal{w + ": 'rate' x 'lifetime' + 'burst' make up to " + numberText(live) +
                          " live particles, and the scene's effects " + numberText(liveParticles) +
                          "; a scene may have " + numberText(kMaxLiveParticles)};
        return e;
    }

    std::shared_ptr<AudioOutput> audio(const json& o, const std::string& w) {
        onlyKeys(o, {"clip", "volume", "loop", "playOnAwake"}, w);
        auto a = std::make_shared<AudioOutput>();
        if (o.contains("clip")) {
            a->clip.path = str(o["clip"], w + ": 'clip'");
            asset("clip", a->clip.path, w);
        }
        if (o.contains("volume")) a->volume = num(o["volume"], w + ": 'volume'", 0, 1);
        if (o.contains("loop")) a->loop = boolean(o["loop"], w + ": 'loop'");
        if (o.contains("playOnAwake")) a->playOnAwake = boolean(o["playOnAwake"], w + ": 'playOnAwake'");
        return a;
    }

    std::shared_ptr<UiImage> image(const json& o, const std::string& w) {
        onlyKeys(o,
                 {"sprite", "size", "color", "fill", "filled", "fillFrom", "catchesTouches", "enabled",
                  "layer", "order"},
                 w);
        auto img = std::make_shared<UiImage>();
        if (o.contains("sprite")) {
            img->sprite.path = str(o["sprite"], w + ": 'sprite'");
            asset("sprite", img->sprite.path, w);
        }
        if (o.contains("size")) img->size = parseVec2(o["size"], w + ": 'size'", kMaxSize);
        if (o.contains("color")) img->color = parseColor(o["color"], w + ": 'color'");
        if (o.contains("fill")) img->setFill(num(o["fill"], w + ": 'fill'"));
        if (o.contains("filled")) img->filled = boolean(o["filled"], w + ": 'filled'");
        if (o.contains("fillFrom")) {
            static const std::map<std::string, UiImage::FillOrigin> sides{{"left", UiImage::Left},
                                                                          {"right", UiImage::Right},
                                                                          {"bottom", UiImage::Bottom},
                                                                          {"top", UiImage::Top}};
            std::string side = str(o["fillFrom"], w + ": 'fillFrom'");
            if (!sides.count(side)) throw Refusal{w + ": 'fillFrom': expected left, right, bottom or top"};
            img->fillOrigin = sides.at(side);
        }
        if (o.contains("layer")) img->sortingLayer = str(o["layer"], w + ": 'layer'");
        if (o.contains("order")) img->sortingOrder = static_cast<int>(num(o["order"], w + ": 'order'"));
        if (o.contains("catchesTouches"))
            img->catchesTouches = boolean(o["catchesTouches"], w + ": 'catchesTouches'");
        if (o.contains("enabled")) img->enabled = boolean(o["enabled"], w + ": 'enabled'");
        return img;
    }

    std::shared_ptr<UiButton> button(const json& o, const std::string& w) {
        onlyKeys(o, {"interactable", "size", "onClick"}, w);
        auto b = std::make_shared<UiButton>();
        if (o.contains("interactable")) b->interactable = boolean(o["interactable"], w + ": 'interactable'");
        if (o.contains("size")) b->size = parseVec2(o["size"], w + ": 'size'", kMaxSize);
        return b;  // onClick is bound once every controller exists
    }

    std::shared_ptr<UiText> text(const json& o, const std::string& w) {
        onlyKeys(o, {"text", "size", "color", "align", "width"}, w);
        auto t = std::make_shared<UiText>();
        if (o.contains("text")) t->text = Messages::translate(str(o["text"], w + ": 'text'"));
        if (o.contains("size")) t->fontSize = num(o["size"], w + ": 'size'", 0, kMaxTextSize);
        if (o.contains("color")) t->color = parseColor(o["color"], w + ": 'color'");
        if (o.contains("align")) t->align = str(o["align"], w + ": 'align'");
        if (o.contains("width")) t->width = num(o["width"], w + ": 'width'", 0, kMaxSize);
        double px = labelPixels(*t);
        textPixels += px;
        if (px > kMaxLabelPixels)
            throw Refusal{w + ": 'text', 'size' and 'width' make a picture of about " +
                          numberText(std::round(px)) + " pixels; a label may take " +
                          numberText(kMaxLabelPixels)};
        if (textPixels > kMaxSceneTextPixels)
            throw Refusal{w + ": the scene's labels take about " + numberText(std::round(textPixels)) +
                          " pixels; a scene's may take " + numberText(kMaxSceneTextPixels)};
        return t;
    }

    // An object named by path from the scene root, or by a name that only one object bears.
    std::shared_ptr<Node> resolve(const json& v, const std::string& where) {
        if (v.is_null()) return nullptr;
        if (!v.is_string()) throw Refusal{where + ": expected the name or path of an object"};
        std::string ref = v;
        if (auto it = byPath.find(ref); it != byPath.end()) return it->second;
        auto it = byName.find(ref);
        if (it == byName.end()) throw Refusal{where + ": no object '" + ref + "' in the scene"};
        if (it->second.size() > 1)
            throw Refusal{where + ": several objects are named '" + ref + "'; give its path"};
        return it->second.front();
    }
};

// Binds a controller's fields from its "fields" object.
class Binder : public Fields {
public:
    Binder(Build& b, const json& fields, std::string where) : b_(b), j_(fields), where_(std::move(where)) {}

    void field(const char* n, bool& v) override {
        if (auto* x = take(n)) v = boolean(*x, at(n));
    }
    void field(const char* n, int& v) override {
        if (auto* x = take(n)) {
            v = wholeNumber(*x, at(n));
        }
    }
    void field(const char* n, float& v) override {
        if (auto* x = take(n)) v = num(*x, at(n));
    }
    void field(const char* n, std::string& v) override {
        if (auto* x = take(n)) v = str(*x, at(n));
    }
    void field(const char* n, Vec3& v) override {
        if (auto* x = take(n)) v = parseVec(*x, at(n));
    }
    void field(const char* n, Color& v) override {
        if (auto* x = take(n)) v = parseColor(*x, at(n));
    }
    void field(const char* n, SceneObject& v) override {
        if (auto* x = take(n)) v = obj(*x, at(n));
    }
    void field(const char* n, SoundClip& v) override {
        if (auto* x = take(n)) v = clip(*x, at(n));
    }
    void field(const char* n, Sprite& v) override {
        if (auto* x = take(n)) v = sprite(*x, at(n));
    }
    void field(const char* n, std::vector<int>& v) override {
        list(n, v, [&](const json& e, const std::string& w) {
            if (!e.is_number_integer()) throw Refusal{w + ": expected whole numbers"};
            return wholeNumber(e, w);
        });
    }
    void field(const char* n, std::vector<float>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return num(e, w); });
    }
    void field(const char* n, std::vector<std::string>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return str(e, w); });
    }
    void field(const char* n, std::vector<Vec3>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return parseVec(e, w); });
    }
    void field(const char* n, std::vector<SceneObject>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return obj(e, w); });
    }
    void field(const char* n, std::vector<SoundClip>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return clip(e, w); });
    }
    void field(const char* n, std::vector<Sprite>& v) override {
        list(n, v, [&](const json& e, const std::string& w) { return sprite(e, w); });
    }
    void partField(const char* n, PartSlot slot) override {
        if (auto* x = take(n)) {
            int index = 0;
            json ref = splitIndex(*x, index, at(n));
            SceneObject o = obj(ref, at(n));
            if (o && !slot.set(o, index))
                throw Refusal{at(n) + ": object '" + o.path() + "' has no " + slot.typeName +
                              (index ? " number " + std::to_string(index) : "")};
        }
    }
    void partListField(const char* n, const char*, size_t& count, std::function<void(size_t)> resize,
                       std::function<bool(size_t, SceneObject)> set,
                       std::function<SceneObject(size_t)>) override {
        if (auto* x = take(n)) {
            if (!x->is_array()) throw Refusal{at(n) + ": expected a list"};
            resize(x->size());
            count = x->size();
            for (size_t i = 0; i < x->size(); ++i) {
                SceneObject o = obj((*x)[i], at(n));
                if (o && !set(i, o))
                    throw Refusal{at(n) + ": object '" + o.path() + "' lacks the part this list holds"};
            }
        }
    }
    void require(const char* n, bool ok, const std::string& what) override {
        if (!ok) throw Refusal{at(n) + ": " + what};
    }

    void finish() {
        if (!j_.is_object()) return;
        for (auto& [k, v] : j_.items())
            if (!used_.count(k)) throw Refusal{at(k.c_str()) + ": unknown field"};
    }

private:
    std::string at(const char* n) const { return where_ + ": field '" + n + "'"; }
    const json* take(const char* n) {
        if (!j_.is_object() || !j_.contains(n)) return nullptr;
        used_.insert(n);
        return &j_[n];
    }
    // "path#N" names the N-th part of the field's type on that object (counting from 0).
    static json splitIndex(const json& e, int& index, const std::string& w) {
        if (!e.is_string()) return e;
        std::string s = e;
        auto hash = s.rfind('#');
        if (hash == std::string::npos) return e;
        std::string digits = s.substr(hash + 1);
        if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), ::isdigit) ||
            std::stoi(digits) > kMaxPartIndex)
            throw Refusal{w + ": '" + s + "': expected a part number from 0 to " + numberText(kMaxPartIndex) +
                          " after #"};
        index = std::stoi(digits);
        return s.substr(0, hash);
    }
    SceneObject obj(const json& e, const std::string& w) {
        auto n = b_.resolve(e, w);
        return n ? SceneObject(n) : SceneObject();
    }
    SoundClip clip(const json& e, const std::string& w) {
        if (e.is_null()) return {};
        std::string s = str(e, w);
        b_.asset("clip", s, w);
        return {s};
    }
    Sprite sprite(const json& e, const std::string& w) {
        if (e.is_null()) return {};
        std::string s = str(e, w);
        b_.asset("sprite", s, w);
        return {s};
    }
    template <class T, class F>
    void list(const char* n, std::vector<T>& v, F each) {
        if (auto* x = take(n)) {
            if (!x->is_array()) throw Refusal{at(n) + ": expected a list"};
            v.clear();
            for (auto& e : *x) v.push_back(each(e, at(n)));
        }
    }

    Build& b_;
    const json& j_;
    std::string where_;
    std::set<std::string> used_;
};

// Collects the methods a controller offers to buttons.
class MethodTable : public Methods {
public:
    std::map<std::string, std::function<void()>> plain;
    std::map<std::string, std::function<void(int)>> withInt;
    void method(const char* n, std::function<void()> f) override { plain[n] = std::move(f); }
    void method(const char* n, std::function<void(int)> f) override { withInt[n] = std::move(f); }
};

void bindClicks(Build& b, Node& n, const json& j, const std::string& where) {
    if (!j.contains("button") || !j["button"].contains("onClick")) return;
    const json& list = j["button"]["onClick"];
    if (!list.is_array()) throw Refusal{where + ": button: 'onClick' must be a list"};
    std::shared_ptr<UiButton> button;
    for (auto& p : n.parts)
        if (auto bt = std::dynamic_pointer_cast<UiButton>(p)) button = bt;
    for (auto& c : list) {
        std::string w = where + ": button: onClick";
        if (!c.is_object()) throw Refusal{w + ": each entry is {\"target\", \"method\"}"};
        onlyKeys(c, {"target", "type", "method", "arg"}, w);
        auto target = c.contains("target") ? b.resolve(c["target"], w + ": 'target'") : n.shared_from_this();
        if (!target) throw Refusal{w + ": 'target' must name an object"};
        std::string method = str(c.value("method", json()), w + ": 'method'");
        std::string type = c.contains("type") ? str(c["type"], w + ": 'type'") : "";
        bool found = false;
        for (auto& p : target->parts) {
            auto beh = std::dynamic_pointer_cast<Behaviour>(p);
            if (!beh || (!type.empty() && type != beh->typeName())) continue;
            MethodTable t;
            beh->methods(t);
            std::weak_ptr<Behaviour> weak = beh;
            if (c.contains("arg")) {
                if (!c["arg"].is_number_integer()) throw Refusal{w + ": 'arg' must be a whole number"};
                wholeNumber(c["arg"], w + ": 'arg'");
                auto it = t.withInt.find(method);
                if (it == t.withInt.end()) continue;
                int arg = c["arg"];
                auto f = it->second;
                button->addListener([weak, f, arg] {
                    if (auto s = weak.lock(); s && !s->destroyed()) f(arg);
                });
            } else {
                auto it = t.plain.find(method);
                if (it == t.plain.end()) continue;
                auto f = it->second;
                button->addListener([weak, f] {
                    if (auto s = weak.lock(); s && !s->destroyed()) f();
                });
            }
            found = true;
            break;
        }
        if (!found)
            throw Refusal{w + ": object '" + target->name + "' has no controller with a button method '" +
                          method + "'"};
    }
}

// Runs before the scene is built and checked, so it trusts nothing: sizes are computed in double
// and kept to what a texture can be, names must be plain.
// A hidden picture (a pop-up's panel, its dimmer) is made ahead up to the size of the whole view:
// made when it opens, it would cost the frame it opens in. One larger than the view is left out.
constexpr double kLargestHidden = 9.6 * 6.4 * 1.05;  // in units squared, times ppu squared
// A large one is made ahead at half its size, a quarter of the memory for a pop-up that may never
// open: it stands in, scaled, while it grows in, and the worker makes the full size meanwhile.
constexpr double kHalvedHidden = 128.0 * 1024.0;  // pixels

void collectSprites(const json& o, double scale, float ppu, const std::string& contentDir,
                    std::vector<std::pair<std::string, std::pair<int, int>>>& out, bool shownOnly,
                    bool hidden = false) {
    if (!o.is_object()) return;
    if (o.contains("active") && o["active"].is_boolean() && !o["active"].get<bool>()) hidden = true;
    if (shownOnly && hidden) return;
    double s = scale;
    if (o.contains("scale") && o["scale"].is_number()) s *= std::fabs(o["scale"].get<double>());
    if (o.contains("scale") && o["scale"].is_array() && !o["scale"].empty() && o["scale"][0].is_number())
        s *= std::fabs(o["scale"][0].get<double>());
    // An idle animation's sprites are drawn from a raster at the largest size it reaches.
    if (o.contains("animation") && o["animation"].is_object()) {
        const json& a = o["animation"];
        bool on = a.contains("enabled") && a["enabled"].is_boolean() && a["enabled"].get<bool>();
        if (on && a.contains("idle") && a["idle"].is_string())
            s *= AnimationPlayer::largestScaleOf(a["idle"].get<std::string>()).x;
    }
    // An object placed at scale 0 grows in when its step comes: made ahead at its full size,
    // which stands in for every size on the way.
    if (s == 0) s = scale, hidden = true;
    if (!(s <= kMaxScale)) s = kMaxScale;
    auto add = [&](const json& part, const char* key) {
        if (!part.is_object() || !part.contains(key) || !part[key].is_string()) return;
        double sw = 1, sh = 1;
        if (part.contains("size") && part["size"].is_array() && part["size"].size() >= 2 &&
            part["size"][0].is_number() && part["size"][1].is_number()) {
            sw = part["size"][0].get<double>();
            sh = part["size"][1].get<double>();
        }
        double w = sw * s * ppu, h = sh * s * ppu;
        std::string path = contentFile(contentDir, "assets/sprites", part[key].get<std::string>(), ".svg");
        if (hidden && w * h > kLargestHidden * double(ppu) * double(ppu)) return;
        if (hidden && w * h > kHalvedHidden) w *= 0.5, h *= 0.5;
        if (w >= 0.5 && h >= 0.5 && w <= 16384 && h <= 16384 && !path.empty())
            out.push_back({path, {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))}});
    };
    if (o.contains("sprite")) add(o["sprite"], "image");
    if (o.contains("image")) add(o["image"], "sprite");
    if (o.contains("particles") && o["particles"].is_object()) {
        const json& fx = o["particles"];
        ParticleEffect e;
        if (fx.contains("kind") && fx["kind"].is_string() &&
            particleKinds().count(fx["kind"].get<std::string>()))
            e.kind = particleKinds().at(fx["kind"].get<std::string>());
        if (fx.contains("size") && fx["size"].is_number()) e.size = fx["size"].get<float>();
        int side = ParticleEffect::rasterSide(e.kind, e.size, ppu);
        std::string path = contentFile(contentDir, "assets/sprites", e.spriteName(), ".svg");
        if (side >= 1 && side <= 16384 && !path.empty()) out.push_back({path, {side, side}});
    }
    if (o.contains("children") && o["children"].is_array())
        for (auto& c : o["children"]) collectSprites(c, s, ppu, contentDir, out, shownOnly, hidden);
}

}  // namespace

ParsedScene parseSceneFile(const std::string& contentDir, const std::string& sceneName) {
    ParsedScene p;
    p.name = sceneName;
    p.file = "scenes/" + sceneName + ".json";
    std::string path = contentFile(contentDir, "scenes", sceneName, ".json");
    std::string text, why = "not a plain scene name";
    if (path.empty() || !readFile(path, text, why)) {
        p.error = p.file + ": " + (why == "no such file" ? "no such scene file" : why);
        return p;
    }
    p.doc = json::parse(text, nullptr, false);
    if (p.doc.is_discarded() || !p.doc.is_object()) {
        p.doc = json();
        p.error = p.file + ": not a valid JSON object";
        return p;
    }
    if (tooDeep(p.doc)) {
        p.doc = json();
        p.error = p.file + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return p;
    }
    try {
        Expansion x{contentDir, p.file, 0, {}, text.size(), {}};
        if (p.doc.contains("objects") && p.doc["objects"].is_array())
            for (auto& o : p.doc["objects"]) x.expand(o, 1, "", "");
    } catch (const Refusal& r) {
        p.error = r.message;
        p.doc = json();
    }
    return p;
}

std::unique_ptr<Scene> buildScene(const ParsedScene& p, const ControllerRegistry& reg,
                                  const std::string& contentDir, std::string& error) {
    auto scene = std::make_unique<Scene>();
    scene->name = p.name;
    scene->file = p.file;
    Build b{p, reg, contentDir, scene.get(), {}, {}, {}};
    try {
        onlyKeys(p.doc, {"name", "background", "objects", "comment"}, p.file);
        if (p.doc.contains("name") && p.doc["name"] != p.name)
            throw Refusal{p.file + ": 'name' says '" + p.doc["name"].dump() + "', the file is for '" +
                          p.name + "'"};
        if (p.doc.contains("background"))
            scene->background = parseColor(p.doc["background"], p.file + ": 'background'");
        if (!p.doc.contains("objects") || !p.doc["objects"].is_array())
            throw Refusal{p.file + ": needs an \"objects\" list"};
        for (auto& o : p.doc["objects"]) scene->roots.push_back(b.object(o, nullptr, ""));
        // Fields and clicks refer to any object of the scene, so they are bound last.
        for (auto& [node, j] : b.nodes) {
            std::string where = b.prefix(*j, SceneObject(node).path());
            size_t k = 0;
            for (auto& part : node->parts) {
                auto beh = std::dynamic_pointer_cast<Behaviour>(part);
                if (!beh) continue;
                const json& c = (*j)["controllers"][k++];
                static const json empty = json::object();
                const json& f = c.contains("fields") ? c["fields"] : empty;
                if (!f.is_object()) throw Refusal{where + ": 'fields' must be an object"};
                Binder binder(b, f, where);
                beh->fields(binder);
                binder.finish();
            }
            bindClicks(b, *node, *j, where);
        }
    } catch (const Refusal& r) {
        error = r.message;
        return nullptr;
    } catch (const std::exception& e) {
        error = p.file + ": " + e.what();
        return nullptr;
    }
    return scene;
}

std::vector<std::pair<std::string, std::pair<int, int>>> spritesOf(const ParsedScene& p, float ppu,
                                                                   const std::string& contentDir,
                                                                   bool shownOnly) {
    std::vector<std::pair<std::string, std::pair<int, int>>> out;
    if (p.doc.is_object() && p.doc.contains("objects") && p.doc["objects"].is_array())
        for (auto& o : p.doc["objects"]) collectSprites(o, 1.0, ppu, contentDir, out, shownOnly);
    return out;
}
