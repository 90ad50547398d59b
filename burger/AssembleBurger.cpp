#include "AssembleBurger.h"

#include <algorithm>

#include "platform/Registration.h"
#include "platform/Tween.h"
#include "shell/SoundManager.h"

namespace {
// Sliced pieces lie side by side: the first of a pair a little left of the piece below it, the
// second to the right of the first. Every other piece is centred on the burger.
float stackX(const std::string& name, float belowX) {
    if (name == "cocumber" || name == "tomato (2)") return belowX - 0.2f;
    if (name == "cocumber (1)" || name == "tomato (3)") return belowX + 0.4f;
    return 0.0f;
}

constexpr float kRise = 0.05f;         // each piece after the first sits this much higher
constexpr float kSqueezeStep = 0.01f;  // drizzle alpha per held frame over the burger
constexpr int kDrizzleDoneOrder = 14;
constexpr float kBottleTilt = -135.0f;  // nozzle down toward the burger
// A bottle let go over the burger once this much sauce shows has done its job: the rest of the
// drizzle runs out by itself. A child stops when the sauce is there, not when a number is.
constexpr float kSauceShows = 0.5f;

}  // namespace

void AssembleBurger::fields(Fields& f) {
    f.field("ingredients", ingredients);
    f.field("structure", structure);
    f.field("bottle", bottle);
    f.field("ketchup", ketchup);
    f.field("sauce", sauce);
    f.field("Indicator", Indicator);
    f.field("bIndicator", bIndicator);
    f.field("indicator1", indicator1);
    f.field("holdHint", holdHint);
    f.field("squirtPS", squirtPS);
    f.field("bottleSqueezeSound", bottleSqueezeSound);
    f.field("endSound", endSound);
    f.field("completeSound", completeSound);
    f.field("completePS", completePS);
    f.field("endPS", endPS);
    f.field("topItem", topItem);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("num", num);
    f.field("useBottle", useBottle);
    f.field("halt", halt);
    f.field("button", button);
    f.field("index", index);

    // One hint per piece, so that the sauce comes exactly before the last piece; every piece of
    // the stack must lie on the counter, or the burger could never be finished.
    f.require("Indicator", Indicator.size() == structure.size(),
              "needs one hint per piece of 'structure' (" + std::to_string(structure.size()) + "), has " +
                  std::to_string(Indicator.size()));
    for (auto& piece : structure)
        f.require("structure",
                  std::any_of(ingredients.begin(), ingredients.end(),
                              [&](const SceneObject& o) { return o && o.name() == piece.name(); }),
                  "piece '" + piece.name() + "' is not among the ingredients");
    f.atLeast("bIndicator", bIndicator, bottle.size());
    f.set("topItem", topItem);
    f.set("indicator1", indicator1);
    f.set("button", button);
    for (auto& b : bottle)
        f.require("bottle", b && b.get<SpriteView>() && b.get<HitShape>(),
                  "each bottle needs a sprite and a box shape");
}

void AssembleBurger::start() {
    beginStation(false);
    index = 0;
    stop = true;
    num = 0;
    useBottle = halt = false;
    stack_ = {topItem};
    startRoutine(Appear());
}

Routine AssembleBurger::Appear() {
    co_await wait(1.5f);
    hintNext();
    stop = false;
}

Aabb AssembleBurger::stackBox() const {
    Aabb box{{1e9f, 1e9f, 0}, {-1e9f, -1e9f, 0}};
    for (auto& piece : stack_) {
        auto v = piece ? piece.get<SpriteView>() : Ref<SpriteView>();
        if (!v) continue;
        Aabb b = v->worldBox();
        box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y), 0};
        box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y), 0};
    }
    return box;
}

Ref<SpriteView>& AssembleBurger::drizzleOf(const SceneObject& b) {
    return b.name() == "Bottle1" ? ketchup : sauce;
}

Vec3 AssembleBurger::pourSpot(const SceneObject& b) {
    auto nozzle = b.get<HitShape>();
    Ref<SpriteView>& drizzle = drizzleOf(b);
    Vec3 over = drizzle ? drizzle->worldBox().center() : stackBox().center();
    if (!nozzle) return {over.x, over.y, 0};
    // Tipped on the pick-up, the nozzle turns about the bottle's pivot.
    Vec3 tipped = Quat::euler({0, 0, kBottleTilt}).rotate({nozzle->offset.x, nozzle->offset.y, 0});
    return {over.x - tipped.x, over.y - tipped.y, 0};
}

// One hand at a time: on the next piece while stacking, on one bottle while the sauce is due
// (either bottle still answers), and none once the burger is closed.
void AssembleBurger::hintNext() {
    showAll(Indicator, false);
    showAll(bIndicator, false);
    showIf(holdHint, false);
    if (useBottle && !bottle.empty() && !bIndicator.empty()) {
        showGesture(bIndicator.front(), Gesture::Drag, spriteCentre(bottle.front()),
                    pourSpot(bottle.front()));
        return;
    }
    if (halt || structure.empty() || Indicator.empty()) return;
    for (auto& piece : ingredients)
        if (piece.name() == structure.front().name()) {
            showGesture(Indicator.front(), Gesture::Drag, spriteCentre(piece), spriteCentre(topItem));
            return;
        }
}

// Only the piece that is next answers; any other touch does nothing, not even a click.
void AssembleBurger::OnTouchBegin() {
    refreshLocation();
    if (stop) return;
    if (!structure.empty() && !halt) {
        for (auto& item : ingredients) {
            if (!pointInSprite(item, location) || item.name() != structure.front().name()) continue;
            // The picture stays where the finger took it; the ring is on the top of the stack.
            grab_ = location - item.position();
            grab_.z = 0;
            pointAt(indicator1, spriteCentre(topItem));
            showAll(Indicator, false);
            pickUp(item);
            break;
        }
    }
    if (!bottle.empty() && useBottle) {
        for (size_t i = 0; i < bottle.size(); ++i) {
            if (!pointInSprite(bottle[i], location)) continue;
            SceneObject b = bottle[i];
            // A hand holding still marks where the finger keeps the bottle to pour (the ring,
            // where the scene has no such hand); the bottle hangs from the finger by its middle.
            Vec3 spot = pourSpot(b);
            b.rotateZ(kBottleTilt);
            grab_ = {};
            if (holdHint)
                showGesture(holdHint, Gesture::Hold, spot);
            else
                pointAt(indicator1, spot);
            showAll(bIndicator, false);
            index = static_cast<int>(i);
            pouring_ = false;
            pickUp(b);
            break;
        }
    }
}

// A bottle pours on every held frame over the burger, moving or still; a piece is tested only
// on frames in which it moved.
void AssembleBurger::OnTouchMoved() {
    if (!selectedItem) return;
    location = pointerWorld();
    selectedItem.setPosition(location - grab_);
    SceneObject item = selectedItem;
    if (holds(bottle, item) && squeeze(item)) return;
    if (item.position() == lastPosition) return;
    if (holds(ingredients, item) && place(item)) return;
    missed();
}

bool AssembleBurger::place(SceneObject item) {
    auto view = item.get<SpriteView>();
    if (!view || !view->worldBox().intersects(stackBox())) return false;
    selectedItem = {};
    setLayer(item, "Default_Layer");
    // The top bun keeps its own order, drawn over the sauce.
    auto below = topItem.get<SpriteView>();
    if (item.name() != "top" && below) view->sortingOrder = below->sortingOrder + 1;
    Vec3 under = topItem.position();
    item.setPosition({stackX(item.name(), under.x), under.y + num, 0});
    topItem = item;
    stack_.push_back(item);
    num = kRise;

    stepDone(item.position(), completePS);
    hide(indicator1);

    erase(ingredients, item);
    if (!structure.empty()) structure.erase(structure.begin());
    if (!Indicator.empty()) Indicator.erase(Indicator.begin());

    if (Indicator.size() == 1) halt = true;
    stop = false;

    if (structure.size() == 1) {
        useBottle = true;
    } else if (structure.empty()) {
        stop = true;
        TaskComplete();
        startRoutine(nextScene());
    }
    hintNext();
    return true;
}

// Held over the burger, still or moving, the bottle pours: 101 frames from nothing to a full
// drizzle (in float steps of 0.01, 100 end just below 1).
bool AssembleBurger::squeeze(SceneObject item) {
    if (item.name() != "Bottle1" && item.name() != "Bottle2") return false;
    Ref<SpriteView>& drizzle = drizzleOf(item);
    auto nozzle = item.get<HitShape>();
    if (!drizzle || !nozzle || !nozzle->enabled) return false;
    Aabb spout = nozzle->worldBox();
    bool over = drizzle->worldBox().intersects(spout) || stackBox().intersects(spout);
    squirt(item, over);
    // The hand holding still starts its long press when the sauce starts to run, so that it is
    // down for the whole pour (it lifts only after a full drizzle's time).
    if (over && !pouring_ && holdHint && holdHint.ownActive())
        showGesture(holdHint, Gesture::Hold, holdHint.position());
    pouring_ = over;
    if (!over) return false;

    if (SoundManager::instance) SoundManager::instance->PlayLoop(bottleSqueezeSound);
    Color c = drizzle->color;
    c.a = c.a + kSqueezeStep;
    drizzle->color = c;
    if (c.a < 1.0f) return false;
    squeezed(item, drizzle);
    return true;
}

// The sauce is on: the bottle goes home upright, the other one is out of play, and the hands
// leave both bottles for the top bun.
void AssembleBurger::squirt(const SceneObject& b, bool on) {
    if (!squirtPS) return;
    if (!on) {
        if (squirtPS->emitting) squirtPS->stop();
        return;
    }
    if (auto nozzle = b.get<HitShape>()) {
        Vec3 at = nozzle->worldBox().center();
        squirtPS->object().setPosition({at.x, at.y, 0});
    }
    squirtPS->color = b.name() == "Bottle1" ? Color{0.94f, 0.33f, 0.31f, 1} : Color{0.96f, 0.65f, 0.16f, 1};
    if (!squirtPS->emitting) squirtPS->play();
}

void AssembleBurger::squeezed(SceneObject item, Ref<SpriteView>& drizzle) {
    squirt(item, false);
    if (SoundManager::instance) SoundManager::instance->StopLoop();
    useBottle = false;
    selectedItem = {};
    if (drizzle->color.a < 1.0f) Tween::fade(drizzle, 1.0f, 0.3f);  // the rest runs out
    drizzle->sortingOrder = kDrizzleDoneOrder;
    stepDone(spriteCentre(topItem), completePS);
    erase(bottle, item);
    if (index >= 0 && index < static_cast<int>(bIndicator.size()))
        bIndicator.erase(bIndicator.begin() + index);
    item.setPosition(previousPosition);
    item.setRotation({0, 0, 0});
    drizzle = {};
    halt = false;
    stop = false;
    hide(indicator1);
    hintNext();
}

void AssembleBurger::OnTouchEnded() {
    if (!selectedItem) return;
    // A bottle let go over the burger with the sauce showing has poured enough.
    SceneObject item = selectedItem;
    if (holds(bottle, item)) {
        Ref<SpriteView>& drizzle = drizzleOf(item);
        auto nozzle = item.get<HitShape>();
        if (drizzle && nozzle && drizzle->color.a >= kSauceShows &&
            (drizzle->worldBox().intersects(nozzle->worldBox()) ||
             stackBox().intersects(nozzle->worldBox()))) {
            squeezed(item, drizzle);
            return;
        }
    }
    hide(indicator1);
    squirt(item, false);
    for (auto& b : bottle) SceneObject(b).setRotation({0, 0, 0});
    snapBack();
    hintNext();
}

COOKABOO_CONTROLLER(AssembleBurger);
