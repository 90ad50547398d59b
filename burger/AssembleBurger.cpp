#include "AssembleBurger.h"

#include <algorithm>

#include "platform/Registration.h"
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
constexpr float kSqueezeStep = 0.01f;  // drizzle alpha per moving frame over the burger
constexpr int kDrizzleDoneOrder = 14;
constexpr float kBottleTilt = -135.0f;  // nozzle down toward the burger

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
    startRoutine(Appear());
}

Routine AssembleBurger::Appear() {
    co_await wait(1.5f);
    if (!Indicator.empty()) show(Indicator.front());
    stop = false;
}

// Only the piece that is next answers; any other touch does nothing, not even a click.
void AssembleBurger::OnTouchBegin() {
    refreshLocation();
    if (stop) return;
    if (!structure.empty() && !halt) {
        for (auto& item : ingredients) {
            if (!pointInSprite(item, location) || item.name() != structure.front().name()) continue;
            // The piece hangs from the pointer by its own offset: the ring marks where the
            // pointer puts it squarely on the top of the stack.
            pointAt(indicator1, spriteCentre(topItem) - (spriteCentre(item) - item.position()));
            showAll(Indicator, false);
            pickUp(item);
            break;
        }
    }
    if (!bottle.empty() && useBottle) {
        for (size_t i = 0; i < bottle.size(); ++i) {
            if (!pointInSprite(bottle[i], location)) continue;
            SceneObject b = bottle[i];
            b.rotateZ(kBottleTilt);
            // Over the drizzle the bottle pours: the ring marks where the pointer puts the nozzle.
            if (auto drizzle = b.name() == "Bottle1" ? ketchup : sauce; drizzle && b.get<HitShape>()) {
                Vec3 nozzle = b.get<HitShape>()->worldBox().center() - b.position();
                Vec3 over = drizzle->worldBox().center() - nozzle;
                pointAt(indicator1, {over.x, over.y, 0});
            } else {
                show(indicator1);
            }
            showAll(bIndicator, false);
            index = static_cast<int>(i);
            pickUp(b);
            break;
        }
    }
}

void AssembleBurger::OnTouchMoved() {
    if (!selectedItem) return;
    if (!followPointer()) {
        missed();
        return;
    }
    SceneObject item = selectedItem;
    if (holds(ingredients, item) && place(item)) return;
    if (holds(bottle, item) && squeeze(item)) return;
    missed();
}

bool AssembleBurger::place(SceneObject item) {
    if (!spritesOverlap(topItem, item)) return false;
    selectedItem = {};
    setLayer(item, "Default_Layer");
    // The top bun keeps its own order, drawn over the sauce.
    auto view = item.get<SpriteView>();
    auto below = topItem.get<SpriteView>();
    if (item.name() != "top" && view && below) view->sortingOrder = below->sortingOrder + 1;
    Vec3 under = topItem.position();
    item.setPosition({stackX(item.name(), under.x), under.y + num, 0});
    topItem = item;
    num = kRise;

    stepDone(item.position(), completePS);
    hide(indicator1);

    erase(ingredients, item);
    if (!structure.empty()) structure.erase(structure.begin());
    if (!Indicator.empty()) Indicator.erase(Indicator.begin());

    if (Indicator.size() == 1)
        halt = true;
    else if (!Indicator.empty())
        show(Indicator.front());
    stop = false;

    if (structure.size() == 1) {
        useBottle = true;
        showAll(bIndicator, true);
    } else if (structure.empty()) {
        stop = true;
        TaskComplete();
        startRoutine(nextScene());
    }
    return true;
}

// Only a moving bottle squeezes: this runs on frames in which it moved, and a frame that
// squeezes without finishing still counts as a miss for `lastPosition`.
bool AssembleBurger::squeeze(SceneObject item) {
    Ref<SpriteView>& drizzle = item.name() == "Bottle1" ? ketchup : sauce;
    if (item.name() != "Bottle1" && item.name() != "Bottle2") return false;
    auto nozzle = item.get<HitShape>();
    if (!drizzle || !nozzle || !nozzle->enabled || !drizzle->worldBox().intersects(nozzle->worldBox()))
        return false;

    if (SoundManager::instance) SoundManager::instance->PlayLoop(bottleSqueezeSound);
    Color c = drizzle->color;
    c.a = c.a + kSqueezeStep;  // float steps: from 0 it takes 101 of them to reach 1
    drizzle->color = c;
    if (c.a < 1.0f) return false;

    if (SoundManager::instance) SoundManager::instance->StopLoop();
    useBottle = false;
    selectedItem = {};
    drizzle->sortingOrder = kDrizzleDoneOrder;
    erase(bottle, item);
    if (index >= 0 && index < static_cast<int>(bIndicator.size()))
        bIndicator.erase(bIndicator.begin() + index);
    item.setPosition(previousPosition);
    item.setRotation({0, 0, 0});
    drizzle = {};
    halt = false;
    stop = false;
    if (!Indicator.empty()) show(Indicator.front());
    hide(indicator1);
    return true;
}

void AssembleBurger::OnTouchEnded() {
    if (!selectedItem) return;
    // The last hint stays away only while the sauce is due; after a missed top bun it returns,
    // or the child would be left without a hint for the final step.
    if (!Indicator.empty() && (Indicator.size() != 1 || !halt)) show(Indicator.front());
    hide(indicator1);
    if (useBottle) showAll(bIndicator, true);
    for (auto& b : bottle) SceneObject(b).setRotation({0, 0, 0});
    snapBack();
}

COOKABOO_CONTROLLER(AssembleBurger);
