// The scene graph: objects, their transforms, and the parts that hang on them.
//
// Game code holds objects and parts only through handles (SceneObject, Ref<T>). A destroyed
// object or part stops receiving hooks and events at once and is freed at the end of the frame;
// from then on every handle to it reads as none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Math.h"

struct Node;
class Part;
class Scene;
struct Sprite;
template <class T>
class Ref;

class SceneObject {
public:
    SceneObject() = default;
    explicit SceneObject(const std::shared_ptr<Node>& n) : node_(n) {}

    explicit operator bool() const;
    bool operator==(const SceneObject& o) const { return node() == o.node(); }

    const std::string& name() const;
    void setName(const std::string& n);
    std::string path() const;     // "Parent/Child" from the scene root
    std::string ownName() const;  // its name, with "#2", "#3" ... after siblings of the same name

    // The object's own flag; drawing and hooks follow effectiveActive().
    bool ownActive() const;
    bool effectiveActive() const;
    void setActive(bool on);
    // Sprites a station may put on this object later (the choices a button offers, the plate a
    // child picks): a window makes them ahead at the size the object is drawn, so that swapping
    // one in never holds a frame up while it is rasterised (pictures larger than a million
    // pixels excepted).
    void makeAhead(const std::vector<Sprite>& sprites) const;

    Vec3 position() const;
    void setPosition(Vec3 p);
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    // Euler angles in degrees, each in [0, 360).
    Vec3 rotation() const;
    void setRotation(Vec3 eulerDeg);
    Vec3 localRotation() const;
    void setLocalRotation(Vec3 eulerDeg);
    Quat worldQuat() const;
    void setWorldQuat(Quat q);
    Vec3 localScale() const;
    void setLocalScale(Vec3 s);
    Vec3 worldScale() const;
    void rotateZ(float deg);  // about the object's own z axis
    Vec3 right() const;       // the object's x axis in the world
    Affine worldMatrix() const;

    SceneObject parent() const;
    // Keeps the world placement, as a child dropped into a new parent should not jump.
    void setParent(SceneObject p);
    int childCount() const;
    SceneObject child(int i) const;
    SceneObject findChild(const std::string& name) const;  // direct child by exact name

    // An active object of the loaded scenes by exact, case-sensitive name.
    static SceneObject find(const std::string& name);
    // The first part of type T on an active object of the loaded scenes, in scene order: how a
    // part attached at run time finds the controller it reports to.
    template <class T>
    static Ref<T> findPart();
    // A copy of an object and all below it, at a world position with identity rotation, placed
    // beside the original. Its parts come alive at once.
    static SceneObject clone(SceneObject original, Vec3 position);
    void destroy();
    void keepAcrossScenes();

    template <class T>
    Ref<T> get() const;
    template <class T>
    Ref<T> add();
    // Every part of type T in this object and all its descendants, inactive ones included.
    template <class T>
    std::vector<Ref<T>> allBelow() const;

    Node* node() const;
    std::shared_ptr<Node> shared() const { return node_.lock(); }

private:
    // Visits the active objects of the loaded scenes in scene order until `f` returns true.
    static void visitActive(const std::function<bool(const SceneObject&)>& f);
    std::weak_ptr<Node> node_;
};

// A part attached to an object: a component (sprite, shape, sound output …) or a behaviour.
class Part : public std::enable_shared_from_this<Part> {
public:
    virtual ~Part() = default;
    SceneObject object() const { return SceneObject(owner_.lock()); }
    bool destroyed() const { return destroyed_; }
    // Removes the part; it is freed at the end of the frame.
    void destroy();
    virtual const char* typeName() const = 0;
    virtual std::shared_ptr<Part> clonePart() const = 0;
    // A part learns it is live (its object came alive in a loaded scene, or it was attached).
    virtual void onAttach() {}
    virtual void onDetach() {}

private:
    friend struct Node;
    friend class SceneObject;
    friend class Engine;
    std::weak_ptr<Node> owner_;
    bool destroyed_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const std::shared_ptr<T>& p) : p_(p) {}  // NOLINT: handles convert from ownership
    explicit operator bool() const { return !p_.expired(); }
    T* operator->() const { return p_.lock().get(); }
    T& operator*() const { return *p_.lock(); }
    T* get() const { return p_.lock().get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    std::weak_ptr<T> p_;
};

// Parts are cloned by copy; a part type names itself once.
template <class Self, class Base = Part>
class PartOf : public Base {
public:
    const char* typeName() const override { return Self::kTypeName; }
    std::shared_ptr<Part> clonePart() const override {
        return std::make_shared<Self>(static_cast<const Self&>(*this));
    }
};

// Which kinds of parts a node holds, so that the frame's passes skip nodes without them.
enum PartKind : unsigned {
    KindBehaviour = 1,
    KindBody = 2,
    KindShape = 4,
    KindAnimation = 8,
    KindParticles = 16,
};
unsigned partKindBits(const Part* p);  // defined with the parts

struct Node : std::enable_shared_from_this<Node> {
    std::string name;
    bool active = true;
    Vec3 localPos;
    Quat localRot;
    Vec3 localScale{1, 1, 1};
    Node* parent = nullptr;
    std::vector<std::shared_ptr<Node>> children;
    std::vector<std::shared_ptr<Part>> parts;
    Scene* scene = nullptr;
    bool destroyed = false;
    bool persistent = false;
    bool alive = false;  // its parts have come alive
    unsigned kinds = 0;  // PartKind bits of its parts

    bool effectiveActive() const {
        for (const Node* n = this; n; n = n->parent)
            if (!n->active) return false;
        return true;
    }
    Affine localMatrix() const { return Affine::trs(localPos, localRot, localScale); }
    Affine worldMatrix() const { return parent ? parent->worldMatrix() * localMatrix() : localMatrix(); }
    Quat worldRot() const { return parent ? parent->worldRot() * localRot : localRot; }
    void addPart(std::shared_ptr<Part> p) {
        p->owner_ = weak_from_this();
        kinds |= partKindBits(p.get());
        parts.push_back(std::move(p));
    }
};

// Brings a new part to life (hooks of the engine); defined by the engine.
void partAttachedAtRunTime(Node* node, const std::shared_ptr<Part>& part);

template <class T>
Ref<T> SceneObject::get() const {
    Node* n = node();
    if (!n) return {};
    for (auto& p : n->parts) {
        if (p->destroyed()) continue;
        if (auto t = std::dynamic_pointer_cast<T>(p)) return Ref<T>(t);
    }
    return {};
}

template <class T>
Ref<T> SceneObject::add() {
    Node* n = node();
    if (!n) return {};
    auto p = std::make_shared<T>();
    n->addPart(p);
    partAttachedAtRunTime(n, p);
    return Ref<T>(p);
}

template <class T>
Ref<T> SceneObject::findPart() {
    Ref<T> found;
    visitActive([&found](const SceneObject& o) {
        found = o.get<T>();
        return static_cast<bool>(found);
    });
    return found;
}

template <class T>
std::vector<Ref<T>> SceneObject::allBelow() const {
    std::vector<Ref<T>> out;
    std::function<void(Node*)> walk = [&](Node* n) {
        for (auto& p : n->parts)
            if (!p->destroyed())
                if (auto t = std::dynamic_pointer_cast<T>(p)) out.emplace_back(t);
        for (auto& c : n->children)
            if (!c->destroyed) walk(c.get());
    };
    if (Node* n = node()) walk(n);
    return out;
}
