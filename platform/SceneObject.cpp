/*
 * Carries out the scene-graph operations behind the weak object handles. A call first turns its
 * handle into a node; if the node is gone, getters give a neutral value and setters do nothing.
 * Nodes store only local placement, so world values are worked out by walking up the parents, and
 * setting one converts it back into the parent's space. Child and root lists own the nodes while
 * parent links are raw pointers, so moving or copying an object must keep list and link in step.
 * Coming alive, destruction and persistence are handed to the engine.
 */
#include "SceneObject.h"

#include <cmath>

#include "Backend.h"
#include "Engine.h"
#include "Fields.h"
#include "Parts.h"
#include "Services.h"

namespace {
// name() returns a reference, so a handle to nothing needs a string that outlives the call.
const std::string kNoName;

// Children of a node, or the roots of its scene (or of the objects kept across scenes).
std::vector<std::shared_ptr<Node>>* siblingsOf(Node* n) {
    // The parent is tested first: the scene and persistent lists hold only roots. The answer
    // depends on the node's current links, so ask for the old list before changing them.
    if (n->parent) return &n->parent->children;
    if (n->persistent) return &Engine::get().persistent();
    if (n->scene) return &n->scene->roots;
    return nullptr;
}

// Copies the subtree without linking its top: that node's parent stays null and it joins no list
// until the caller places it. Destroyed children and parts are left out, and `alive` starts false.
std::shared_ptr<Node> copyTree(const Node& src, Scene* scene) {
    auto n = std::make_shared<Node>();
    n->name = src.name;
    n->active = src.active;
    n->localPos = src.localPos;
    n->localRot = src.localRot;
    n->localScale = src.localScale;
    n->scene = scene;
    // addPart makes the new node the clone's owner and gathers its kind bits, so `kinds` needs no
    // copying.
    for (auto& p : src.parts)
        if (!p->destroyed()) n->addPart(p->clonePart());
    for (auto& c : src.children) {
        if (c->destroyed) continue;
        auto cc = copyTree(*c, scene);
        cc->parent = n.get();
        n->children.push_back(cc);
    }
    return n;
}
}  // namespace

// A destroyed object reads as none once the end of the frame has freed it.
SceneObject::operator bool() const { return !node_.expired(); }

// The lock ends on return, so the raw pointer doesn't keep the node alive; use it at once and
// don't store it.
Node* SceneObject::node() const {
    auto n = node_.lock();
    return n ? n.get() : nullptr;
}

const std::string& SceneObject::name() const {
    Node* n = node();
    return n ? n->name : kNoName;
}

void SceneObject::setName(const std::string& s) {
    if (Node* n = node()) n->name = s;
}

namespace {
// A name with "#2", "#3" … after it when earlier siblings bear the same name (clones stand beside
// their originals), so that no two objects share a path.
std::string ownName(const Node* n) {
    // Counts live siblings of the same name that stand before this one: three called "Cup" read
    // "Cup", "Cup#2" and "Cup#3". Destroyed ones don't count, so a suffix can drop when an earlier
    // sibling goes.
    const std::vector<std::shared_ptr<Node>>* siblings = nullptr;
    if (n->parent)
        siblings = &n->parent->children;
    else if (n->scene)
        siblings = &n->scene->roots;
    else if (n->persistent && Engine::exists())
        siblings = &Engine::get().persistent();
    if (!siblings) return n->name;
    int same = 0;
    for (const auto& s : *siblings) {
        if (s.get() == n) break;
        if (s->name == n->name && !s->destroyed) ++same;
    }
    return same == 0 ? n->name : n->name + "#" + std::to_string(same + 1);
}
}  // namespace

// The leading :: reaches the free function; without it the name would mean this member.
std::string SceneObject::ownName() const {
    Node* n = node();
    return n ? ::ownName(n) : std::string();
}

std::string SceneObject::path() const {
    Node* n = node();
    if (!n) return {};
    std::string p = ::ownName(n);
    for (Node* q = n->parent; q; q = q->parent) p = ::ownName(q) + "/" + p;
    return p;
}

bool SceneObject::ownActive() const {
    Node* n = node();
    return n && n->active;
}

// Unlike ownActive(), this is false as soon as the object is marked destroyed, even before it is
// freed.
bool SceneObject::effectiveActive() const {
    Node* n = node();
    return n && !n->destroyed && n->effectiveActive();
}

// Only this flag changes. Descendants keep their own, so switching a parent off and on restores
// each child's earlier state.
void SceneObject::setActive(bool on) {
    if (Node* n = node()) n->active = on;
}

void SceneObject::makeAhead(const std::vector<Sprite>& sprites) const {
    Engine& e = Engine::get();
    if (e.options().headless || !e.video()) return;
    // The size comes from the sprite view, or else the UI image; an object with neither has
    // nothing to prepare for.
    Vec2 size;
    if (auto v = get<SpriteView>())
        size = v->size;
    else if (auto i = get<UiImage>())
        size = i->size;
    else
        return;
    Vec3 scale = worldScale();
    float ppu = ViewCamera::pixelsPerUnit();
    // Size times world scale times pixels per unit: 2 x 1.5 units at scale 1 and 100 pixels per
    // unit give 200 x 150. A mirrored object has a negative scale, hence fabs, and a tiny one
    // still gets one pixel.
    std::pair<int, int> px{std::max(1, int(std::lround(std::fabs(size.x * scale.x) * ppu))),
                           std::max(1, int(std::lround(std::fabs(size.y * scale.y) * ppu)))};
    // A picture the size of the view (a whole background) would hold several megabytes for
    // each choice that is never made: it is made when it is put on.
    constexpr long kLargest = 1L << 20;
    // The limit is 1,048,576 pixels: 1024 x 1024 is still made ahead, 1025 x 1024 is not.
    if (long(px.first) * px.second > kLargest) return;
    std::vector<std::pair<std::string, std::pair<int, int>>> list;
    for (const Sprite& s : sprites)
        if (s) list.push_back({e.spritesDir() + s.path + ".svg", px});
    e.video()->prefetch(std::move(list));
}

Vec3 SceneObject::position() const {
    Node* n = node();
    return n ? n->worldMatrix().translation() : Vec3{};
}

void SceneObject::setPosition(Vec3 p) {
    Node* n = node();
    if (!n) return;
    n->localPos = n->parent ? n->parent->worldMatrix().toLocal(p, n->localPos) : p;
}

Vec3 SceneObject::localPosition() const {
    Node* n = node();
    return n ? n->localPos : Vec3{};
}

void SceneObject::setLocalPosition(Vec3 p) {
    if (Node* n = node()) n->localPos = p;
}

Quat SceneObject::worldQuat() const {
    Node* n = node();
    return n ? n->worldRot() : Quat{};
}

void SceneObject::setWorldQuat(Quat q) {
    Node* n = node();
    if (!n) return;
    // World rotation is parent times local, so the parent's inverse goes on the left. With the
    // parent at 90 degrees about z and 120 wanted, the local turn is 30.
    n->localRot = n->parent ? n->parent->worldRot().inverse() * q : q;
}

Vec3 SceneObject::rotation() const { return worldQuat().toEuler(); }
void SceneObject::setRotation(Vec3 e) { setWorldQuat(Quat::euler(e)); }

Vec3 SceneObject::localRotation() const {
    Node* n = node();
    return n ? n->localRot.toEuler() : Vec3{};
}

void SceneObject::setLocalRotation(Vec3 e) {
    if (Node* n = node()) n->localRot = Quat::euler(e);
}

Vec3 SceneObject::localScale() const {
    Node* n = node();
    return n ? n->localScale : Vec3{1, 1, 1};
}

void SceneObject::setLocalScale(Vec3 s) {
    if (Node* n = node()) n->localScale = s;
}

// Multiplies scales axis by axis up the chain and ignores rotation: a child of (0.5, 3, 1) under a
// parent of (2, 1, 1) gives (1, 3, 1).
Vec3 SceneObject::worldScale() const {
    Vec3 s{1, 1, 1};
    for (Node* n = node(); n; n = n->parent)
        s = {s.x * n->localScale.x, s.y * n->localScale.y, s.z * n->localScale.z};
    return s;
}

void SceneObject::rotateZ(float deg) {
    // Multiplying on the right turns about the object's own axis; on the left it would turn about
    // the parent's.
    if (Node* n = node()) n->localRot = n->localRot * Quat::axisAngle({0, 0, 1}, deg);
}

// Uses rotation only, so a negative x scale doesn't flip the direction.
Vec3 SceneObject::right() const { return worldQuat().rotate({1, 0, 0}); }

Affine SceneObject::worldMatrix() const {
    Node* n = node();
    return n ? n->worldMatrix() : Affine{};
}

SceneObject SceneObject::parent() const {
    Node* n = node();
    return (n && n->parent) ? SceneObject(n->parent->shared_from_this()) : SceneObject();
}

// An empty handle makes the object a root. The object goes to the end of its new list, even when
// the parent stays the same, which can change its "#" suffix.
void SceneObject::setParent(SceneObject p) {
    Node* n = node();
    if (!n) return;
    Node* np = p.node();
    for (Node* q = np; q; q = q->parent)
        if (q == n) return;  // never under itself
    // World placement is read before any link changes, since it depends on the old parents.
    Affine world = n->worldMatrix();
    Quat worldRot = n->worldRot();
    Vec3 scale = worldScale();
    // Holds the node while it is in no list; erasing the list's pointer could otherwise free it.
    auto self = n->shared_from_this();
    if (auto* sib = siblingsOf(n)) std::erase(*sib, self);
    if (np) {
        n->parent = np;
        n->persistent = false;
        n->scene = np->scene;
        np->children.push_back(self);
        Vec3 ps = p.worldScale();
        // A world scale of 3 under a parent of 2 becomes 1.5 locally. Where the parent's scale is
        // 0, the world scale is kept undivided.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        n->localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
        n->localRot = np->worldRot().inverse() * worldRot;
        n->localPos = np->worldMatrix().toLocal(world.translation(), n->localPos);
    } else {
        n->parent = nullptr;
        n->localScale = scale;
        n->localRot = worldRot;
        n->localPos = world.translation();
        // With the parent now null, siblingsOf finds the root list, not the list just left.
        if (auto* sib = siblingsOf(n)) sib->push_back(self);
    }
}

// Destroyed children still in the list count here and can be returned by child(i), while findChild
// skips them.
int SceneObject::childCount() const {
    Node* n = node();
    return n ? static_cast<int>(n->children.size()) : 0;
}

SceneObject SceneObject::child(int i) const {
    Node* n = node();
    if (!n || i < 0 || i >= static_cast<int>(n->children.size())) return {};
    return SceneObject(n->children[i]);
}

SceneObject SceneObject::findChild(const std::string& name) const {
    Node* n = node();
    if (!n) return {};
    for (auto& c : n->children)
        if (!c->destroyed && c->name == name) return SceneObject(c);
    return {};
}

SceneObject SceneObject::find(const std::string& name) { return Engine::get().findByName(name); }

void SceneObject::visitActive(const std::function<bool(const SceneObject&)>& f) {
    // The callback given to forEachNode returns nothing and so can't end the walk; this flag makes
    // the remaining nodes pass without calling `f`.
    bool done = false;
    Engine::get().forEachNode(
        [&](Node* n) {
            if (!done && n->effectiveActive()) done = f(SceneObject(n->shared_from_this()));
        },
        false);
}

SceneObject SceneObject::clone(SceneObject original, Vec3 position) {
    Node* src = original.node();
    if (!src) return {};
    auto copy = copyTree(*src, src->scene);
    copy->localRot = Quat{};
    // The parent must be set before setPosition and setWorldQuat below, which convert through it.
    // The local scale stays as copied.
    copy->parent = src->parent;
    copy->persistent = src->persistent && !src->parent;
    // This list becomes the copy's owner; the returned handle is weak and wouldn't keep it.
    if (auto* sib = siblingsOf(src)) sib->push_back(copy);
    SceneObject obj(copy);
    obj.setPosition(position);
    obj.setWorldQuat(Quat{});
    // Comes last, so that the parts wake with the copy already linked and placed.
    Engine::get().bringAlive(copy.get(), true);
    return obj;
}

void SceneObject::destroy() {
    if (Node* n = node()) Engine::get().destroyLater(n);
}

void SceneObject::keepAcrossScenes() {
    if (Node* n = node()) Engine::get().markPersistent(n);
}

void Part::destroy() {
    // A second call on the same part does nothing once it is marked destroyed.
    if (!destroyed_) Engine::get().destroyPartLater(this);
}

// Lets the add<T>() template in the header reach the engine without including it. The part already
// has its owner by then, as add() calls addPart first.
void partAttachedAtRunTime(Node* node, const std::shared_ptr<Part>& part) {
    Engine::get().attachAtRunTime(node, part);
}
