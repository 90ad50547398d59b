// Authored fields: a controller lists its fields once, by name, and the same list serves the
// scene loader (binding), the dump (reading) and the load-time limits check.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "Math.h"
#include "SceneObject.h"

// An audio clip or a sprite, named by its asset file; empty when the scene leaves it unset.
struct SoundClip {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const SoundClip&) const = default;
};

struct Sprite {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    bool operator==(const Sprite&) const = default;
};

// A field that holds a part found on a referenced object.
struct PartSlot {
    const char* typeName;
    std::function<bool(SceneObject, int)> set;  // the index-th part of the type; false when missing
    std::function<SceneObject()> get;
};

class Fields {
public:
    virtual ~Fields() = default;
    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, Vec3& v) = 0;
    virtual void field(const char* name, Color& v) = 0;
    virtual void field(const char* name, SceneObject& v) = 0;
    virtual void field(const char* name, SoundClip& v) = 0;
    virtual void field(const char* name, Sprite& v) = 0;
    virtual void field(const char* name, std::vector<int>& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, std::vector<Vec3>& v) = 0;
    virtual void field(const char* name, std::vector<SceneObject>& v) = 0;
    virtual void field(const char* name, std::vector<SoundClip>& v) = 0;
    virtual void field(const char* name, std::vector<Sprite>& v) = 0;
    virtual void partField(const char* name, PartSlot slot) = 0;
    virtual void partListField(const char* name, const char* typeName, size_t& count,
                               std::function<void(size_t)> resize,
                               std::function<bool(size_t, SceneObject)> set,
                               std::function<SceneObject(size_t)> get) = 0;
    // A limit the scene must respect, checked when the scene loads.
    virtual void require(const char* name, bool ok, const std::string& what) {
        (void)name, (void)ok, (void)what;
    }

    // An object's index-th part of type T: "SoundManager#1" names its second audio output.
    template <class T>
    static Ref<T> nthPart(SceneObject o, int index) {
        Node* n = o.node();
        if (!n) return {};
        for (auto& p : n->parts)
            if (auto t = std::dynamic_pointer_cast<T>(p); t && !p->destroyed() && index-- == 0)
                return Ref<T>(t);
        return {};
    }
    template <class T>
    void field(const char* name, Ref<T>& r) {
        partField(name, PartSlot{T::kTypeName,
                                 [&r](SceneObject o, int index) {
                                     r = nthPart<T>(o, index);
                                     return static_cast<bool>(r);
                                 },
                                 [&r]() { return r ? r->object() : SceneObject(); }});
    }
    template <class T>
    void field(const char* name, std::vector<Ref<T>>& list) {
        size_t n = list.size();
        partListField(
            name, T::kTypeName, n, [&list](size_t k) { list.resize(k); },
            [&list](size_t i, SceneObject o) {
                list[i] = o.get<T>();
                return static_cast<bool>(list[i]);
            },
            [&list](size_t i) { return list[i] ? list[i]->object() : SceneObject(); });
    }
    // An enumeration is bound, dumped and restored as its stored number.
    template <class E>
    requires std::is_enum_v<E> && std::is_same_v < std::underlying_type_t<E>,
    int > void field(const char* name, E& v) {
        int n = static_cast<int>(v);
        field(name, n);
        v = static_cast<E>(n);
    }
    // "every list that a controller indexes by a fixed number holds at least that many entries"
    template <class L>
    void atLeast(const char* name, const L& list, size_t n) {
        require(name, list.size() >= n,
                "needs at least " + std::to_string(n) + " entries, has " + std::to_string(list.size()));
    }
    // A whole number that sizes something (pieces to make, a count to loop over) and so has a
    // range that fits its use; the scene is refused outside it.
    void field(const char* name, int& v, int lo, int hi) {
        field(name, v);
        require(name, v >= lo && v <= hi,
                "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    void set(const char* name, const SceneObject& o) {
        require(name, static_cast<bool>(o), "must name an object");
    }
};

// Button handlers: a controller names the methods a scene may bind to a button's click.
class Methods {
public:
    virtual ~Methods() = default;
    virtual void method(const char* name, std::function<void()> f) = 0;
    virtual void method(const char* name, std::function<void(int)> f) = 0;
};
