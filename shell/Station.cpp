/*
 * Gives the cooking stations their shared handling of touches: update passes a press, drag or
 * release to one handler, and a station's handlers use the helpers here to lift an item, carry it
 * and test it against targets. selectedItem, previousPosition and stop describe the item in hand:
 * pickUp sets them, and snapBack needs them to undo the lift. followPointer and missed work as a
 * pair through lastPosition. Sounds go through the scene's SoundManager and are skipped when there
 * is none.
 */
#include "Station.h"

#include <algorithm>

#include "BackKey.h"
#include "GameManager.h"
#include "MobAdsNetwork.h"
#include "SoundManager.h"

void Station::update() {
    if (BackKey::anyOpen()) return;  // a question over the scene takes the touches
    // Held is asked last, so a frame that counts as both pressed and held calls only OnTouchBegin.
    if (Input::pointerDown())
        OnTouchBegin();
    else if (Input::pointerUp())
        OnTouchEnded();
    else if (Input::pointerHeld())
        OnTouchMoved();
}

bool Station::startHeld() const { return MobAdsNetwork::coversScene(); }

Vec3 Station::pointerWorld() {
    Vec3 w = ViewCamera::screenToWorld(Input::pointerPosition());
    // followPointer puts the held item at this point, so a carried item also gets z = 0 until
    // snapBack restores its full old position.
    w.z = 0;
    return w;
}

void Station::beginStation(bool showAds) {
    ViewCamera::setAspect(1.5f);
    // False leaves the flag as it was; it does not switch adverts off.
    if (showAds) GameManager::showAds = true;
}

void Station::bindCommon(Fields& f, const char* buttonName) {
    f.field("completeSound", completeSound);
    f.field("endSound", endSound);
    f.field("completePS", completePS);
    f.field("endPS", endPS);
    f.field(buttonName, button);
    f.field("dialogueBox", dialogueBox);
    f.field("stop", stop);
    f.field("index", index);
}

void Station::setLayer(SceneObject o, const std::string& layer) {
    for (auto& v : o.allBelow<SpriteView>()) v->sortingLayer = layer;
}

void Station::play(const SoundClip& c) {
    if (SoundManager::instance) SoundManager::instance->PlayEffect(c);
}

void Station::showGesture(const SceneObject& hint, Gesture g, Vec3 at, Vec3 to) {
    if (!hint) return;
    // Indexed by the Gesture value, so the order here must match the enum: Drag is 2 and gives
    // "drag".
    static const char* const clips[] = {"tap", "hold", "drag", "rub", "circle"};
    SceneObject h(hint);
    if (auto a = h.get<AnimationPlayer>()) {
        a->enabled = true;
        a->current.clear();
        a->idle = clips[static_cast<int>(g)];
        // The path is an offset from the start, not a world point: a drag from (1, 2) to (4, 3)
        // gives (3, 1, 0). A tap or hold stays in place.
        a->path = g == Gesture::Tap || g == Gesture::Hold ? Vec3{} : Vec3{to.x - at.x, to.y - at.y, 0};
        a->time = 0;
    }
    h.setPosition(at);
    h.setActive(true);
}

// Takes one second in all; the sequence is returned so that the caller can add its own steps after
// the tilt.
Sequence Station::tipOver(const SceneObject& item, Vec3 spot, float degrees) {
    return Sequence::on(item)
        .then(Tween::move(item, spot, 0.5f))
        .then(Tween::rotate(item, {0, 0, degrees}, 0.5f, RotateMode::WorldAxisAdd));
}

// The position must be stored before the first followPointer moves the item, or snapBack would
// have no resting place to return to. The item's earlier layer is not remembered.
void Station::pickUp(SceneObject item) {
    selectedItem = item;
    stop = true;
    if (SoundManager::instance) play(SoundManager::instance->buttonClick);
    setLayer(item, "Drag_Layer");
    previousPosition = item.position();
}

void Station::pickUpInstead(SceneObject item) {
    // If one press finds A and then B, A drops to the default layer and B becomes the held item
    // with its own position stored. Finding the same item again skips the drop.
    if (selectedItem && !(selectedItem == item)) setLayer(selectedItem, "Default_Layer");
    pickUp(item);
}

void Station::snapBack(bool stopLoop) {
    // With nothing held the release ends here, so it leaves a running loop alone too.
    if (!selectedItem) return;
    selectedItem.setPosition(previousPosition);
    setLayer(selectedItem, "Default_Layer");
    if (stopLoop && SoundManager::instance) SoundManager::instance->StopLoop();
    selectedItem = {};
    stop = false;
}

// Needs an item in hand. After missed() at (2, 1), a finger resting there gives false and the
// target tests can be skipped; moving to (2.1, 1) gives true again.
bool Station::followPointer() {
    location = pointerWorld();
    selectedItem.setPosition(location);
    return selectedItem.position() != lastPosition;
}

void Station::stepDone(Vec3 spot, Ref<ParticleEffect> ps) { stepDone(spot, ps, completeSound); }

void Station::stepDone(Vec3 spot, Ref<ParticleEffect> ps, const SoundClip& sound) {
    // Without an effect of its own a step borrows completePS, which is moved to the spot and stays
    // there afterwards.
    Ref<ParticleEffect> fx = ps ? ps : completePS;
    if (fx) {
        fx->object().setPosition(spot);
        fx->play();
    }
    play(sound);
}

void Station::TaskComplete() {
    play(endSound);
    if (endPS) endPS->play();
    // An empty list has no clip to pick, so the cheer-up is left out and the end sound plays
    // alone.
    if (SoundManager::instance && !SoundManager::instance->arrayOfCheerUps.empty()) {
        auto& clips = SoundManager::instance->arrayOfCheerUps;
        play(clips[static_cast<size_t>(Random::range(0, static_cast<int>(clips.size())))]);
    }
}

// Loads nothing itself: it only reveals the button, and a frozen time scale holds back the wait.
Routine Station::nextScene() {
    co_await wait(1.0f);
    button.setActive(true);
}

bool Station::pointInSprite(const SceneObject& o, Vec3 p) {
    if (!o || !o.effectiveActive()) return false;
    auto v = o.get<SpriteView>();
    return v && v->worldBox().contains(p);
}

Vec3 Station::spriteCentre(const SceneObject& o) {
    auto v = o ? o.get<SpriteView>() : Ref<SpriteView>();
    // An empty object gives the origin, so a caller need not check for one first.
    Vec3 c = v ? v->worldBox().center() : o ? o.position() : Vec3{};
    return {c.x, c.y, 0};
}

Vec3 Station::shapeCentre(const SceneObject& o) {
    auto s = o ? o.get<HitShape>() : Ref<HitShape>();
    Vec3 c = s ? s->worldBox().center() : o ? o.position() : Vec3{};
    return {c.x, c.y, 0};
}

bool Station::pointInShape(const SceneObject& o, Vec3 p) {
    if (!o || !o.effectiveActive()) return false;
    auto s = o.get<HitShape>();
    return s && s->enabled && s->worldBox().contains(p);
}

// Box tests keep working on hidden objects: their boxes stay where they are.
bool Station::spritesOverlap(const SceneObject& a, const SceneObject& b) {
    auto va = a.get<SpriteView>(), vb = b.get<SpriteView>();
    return va && vb && va->worldBox().intersects(vb->worldBox());
}

bool Station::shapesOverlap(const SceneObject& a, const SceneObject& b) {
    auto sa = a.get<HitShape>(), sb = b.get<HitShape>();
    return sa && sb && sa->enabled && sb->enabled && sa->worldBox().intersects(sb->worldBox());
}

bool Station::spriteOverShape(const SceneObject& sprite, const SceneObject& shape) {
    auto v = sprite.get<SpriteView>();
    auto s = shape.get<HitShape>();
    return v && s && s->enabled && v->worldBox().intersects(s->worldBox());
}

void Station::animate(const SceneObject& o, bool on) {
    if (auto a = o.get<AnimationPlayer>()) a->enabled = on;
}

void Station::animateAll(const std::vector<SceneObject>& list, bool on) {
    for (auto& o : list) animate(o, on);
}

bool Station::holds(const std::vector<SceneObject>& list, const SceneObject& o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

void Station::erase(std::vector<SceneObject>& list, const SceneObject& o) {
    // Removes only the first match; an object that is not on the list changes nothing.
    auto it = std::find(list.begin(), list.end(), o);
    if (it != list.end()) list.erase(it);
}

void Station::loop(const SoundClip& c) {
    // PlayLoop stops the old clip first, so an empty clip here silences the channel.
    if (SoundManager::instance) SoundManager::instance->PlayLoop(c);
}

void Station::stopLoop() {
    if (SoundManager::instance) SoundManager::instance->StopLoop();
}
