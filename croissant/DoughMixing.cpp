#include <algorithm>
#include <array>
#include <cmath>

#include "DoughMaking.h"
#include "platform/Log.h"

namespace {
// Where the spoon scoops from each heap, and where it tips its spoonful over the milk.
constexpr Vec3 kSugarScoop{2.33f, -1.2f, 0};
constexpr Vec3 kSaltScoop{3.38f, -1.65f, 0};
constexpr Vec3 kSpoonPour{-0.13f, -0.2f, 0};
constexpr Vec3 kTiltToScoop{0, 0, -30.0f};
constexpr Vec3 kTiltToPour{0, 0, 30.0f};
constexpr Vec3 kMilkBowlAside{2.44f, -1.94f, 0};
// Where an ingredient tips over the mixing bowl, and by how much.
constexpr Vec3 kIngredientPour{0.49f, -0.28f, 0};
constexpr Vec3 kIngredientTilt{0, 0, 100.0f};
constexpr Vec3 kUpright{0, 0, 0};
}  // namespace

void DoughMaking::mixingFields(Fields& f) {
    // Sugar, salt and milk.
    f.field("sugar", sugar);
    f.field("salt", salt);
    f.field("sugarSpoon", sugarSpoon);
    f.field("saltSpoon", saltSpoon);
    f.field("spoon", spoon);
    f.field("spoonCollider", spoonCollider);
    f.field("milkBowl", milkBowl);
    f.field("bowlSugar", bowlSugar);
    f.field("bowlSalt", bowlSalt);
    f.field("plate", plate);
    f.field("milkSprite", milkSprite);
    f.field("milk", milk);
    f.field("mix", mix);
    f.field("spoonSound", spoonSound);
    f.field("saltSound", saltSound);
    f.field("sugarSound", sugarSound);
    f.field("steamPS", steamPS);
    f.field("sugarPS", sugarPS);
    f.field("saltPS", saltPS);
    f.field("indicatorA", indicatorA);
    f.field("indicatorC", indicatorC);
    f.field("sugarLeft", sugarLeft);
    f.field("saltLeft", saltLeft);
    f.field("stirLeft", stirLeft);
    f.field("sugarCount", sugarCount);
    f.field("saltCount", saltCount);
    f.field("su", su);
    f.field("sa", sa);
    f.field("sub", sub);
    f.field("sab", sab);
    f.field("saltPicked", saltPicked);
    f.field("sugarPicked", sugarPicked);
    f.field("picked", picked);
    // Pouring and beating.
    f.field("items", items);
    f.field("oilPouring", oilPouring);
    f.field("oil", oil);
    f.field("lid", lid);
    f.field("bowl", bowl);
    f.field("bowl1", bowl1);
    f.field("bowlFront", bowlFront);
    f.field("bowlItem", bowlItem);
    f.field("bowlItemRemoved", bowlItemRemoved);
    f.field("dough", dough);
    f.field("dough1", dough1);
    f.field("dough2", dough2);
    f.field("mixer", mixer);
    f.field("beater", beater);
    f.field("mixingLayer", mixingLayer);
    f.field("mixingLayerRemove", mixingLayerRemove);
    f.field("yeastSound", yeastSound);
    f.field("milkPouringSound", milkPouringSound);
    f.field("oilPouringSound", oilPouringSound);
    f.field("beaterSound", beaterSound);
    f.field("yeastPS", yeastPS);
    f.field("oilPS", oilPS);
    f.field("milkPS", milkPS);
    f.field("indicator", indicator);
    f.field("indicator1", indicator1);
    f.field("beaterActive", beaterActive);
    f.field("lidOff", lidOff);
    f.field("justOnce", justOnce);
    f.field("itemActive", itemActive);

    f.atLeast("bowlItem", bowlItem, items.size());
    for (auto& it : items)
        f.require("items", it.name() == "jug" || it.name() == "bowl" || it.name() == "yeast",
                  "holds '" + it.name() + "'; the ingredients are \"jug\", \"bowl\" and \"yeast\"");
    needShape(f, "sugar", sugar);
    needShape(f, "salt", salt);
    needShape(f, "spoon", spoon);
    needShape(f, "spoonCollider", spoonCollider);
    needShape(f, "milkBowl", milkBowl);
    needShape(f, "bowl", bowl);
    needShape(f, "bowl1", bowl1);
    needShape(f, "dough2", dough2);
    f.require("milkSprite", static_cast<bool>(milkSprite), "must name a sprite");
    needSprite(f, "bowl1", bowl1);
    needSprite(f, "bowlFront", bowlFront);
    needSprite(f, "dough1", dough1);
    needSprite(f, "oilPouring", oilPouring);
    needSprite(f, "oil", oil);
    f.set("lid", lid);
}

Aabb DoughMaking::fullBox(const SceneObject& heap) {
    auto s = heap ? heap.get<HitShape>() : Ref<HitShape>();
    if (!s) return {{1e9f, 1e9f, 0}, {1e9f, 1e9f, 0}};
    Aabb box = s->worldBox();
    // As drawn at the start, and a little more: a spoon near the heap is a spoon in the heap.
    Vec3 c = box.center(), half = box.size() * 0.5f + Vec3{0.15f, 0.15f, 0};
    return {c - half, c + half};
}

bool DoughMaking::pickSpoon() {
    if (!spoon || !pointInShape(spoon, location)) return false;
    // The hand waits on the real target: the heap still due, or the milk, where the stir is a
    // circle.
    Vec3 milkAt = shapeCentre(milkBowl);
    if (sugarCount == 2 && saltCount == 2 && !picked)
        showGesture(indicatorC, Gesture::Circle, milkAt, milkAt + Vec3{0.4f, 0, 0});
    else if (picked)
        showGesture(indicatorC, Gesture::Tap, milkAt);
    else
        showGesture(indicatorA, Gesture::Tap, spriteCentre(sugarCount < 2 ? sugar : salt));
    animate(spoon, false);
    pickUp(spoon);
    return true;
}

bool DoughMaking::pickIngredient() {
    if (items.empty() || !itemActive) return false;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name() == "yeast" && !lidOff) continue;
        if (!pointInSprite(items[i], location)) continue;
        index = static_cast<int>(i);
        animateAll(items, false);
        pointAt(indicator1, shapeCentre(bowl));
        pickUp(items[i]);
        return true;
    }
    return false;
}

void DoughMaking::liftLid() {
    stop = true;
    hide(indicator);  // the lid's hand goes with the tap, not with the lid
    startRoutine(liftingLid());
}

// Up, aside, and down beside the jar.
Routine DoughMaking::liftingLid() {
    co_await Tween::move(lid, at(lid, 0, 0.2f), 0.5f);
    co_await Tween::move(lid, at(lid, -0.5f, 0.2f), 0.5f);
    co_await Tween::move(lid, at(lid, 0, -1.4f), 0.5f);
    hide(indicator);
    lidOff = true;
    if (!selectedItem && !pouring_) stop = false;
    animateAll(items, true);
}

// ---------------------------------------------------------------------------------------------
// Step 1: sugar, salt and milk.

bool DoughMaking::spoonTargets() {
    auto over = [this](const Aabb& heap) {
        auto tip = spoonCollider.get<HitShape>();
        return tip && heap.intersects(tip->worldBox());
    };
    // A heap that is done lets the spoon through to its neighbour, whose box may touch it.
    if (over(sugarBox_) && !(sugarCount == 2 && !picked)) {
        if (sugarCount == 2 || picked) return false;
        loadSpoon(true);
        return true;
    }
    if (over(saltBox_)) {
        if (saltCount == 2 || picked) return false;
        loadSpoon(false);
        return true;
    }
    if (shapesOverlap(spoonCollider, milkBowl)) {
        if (sugarPicked) {
            pourSpoon(true);
            return true;
        }
        if (saltPicked) {
            pourSpoon(false);
            return true;
        }
        if (sugarCount == 2 && saltCount == 2) return stir();
        return false;
    }
    stopLoop();
    played = false;
    return false;
}

// The spoon dips into the heap, the heap shrinks as the spoon fills, and the spoon comes back
// tilted, holding its spoonful until it pours.
void DoughMaking::loadSpoon(bool sugarHeap) {
    selectedItem = {};
    letGo(indicatorA);
    setLayer(spoon, "Default_Layer");
    startRoutine(scoop(sugarHeap));
}

Routine DoughMaking::scoop(bool sugarHeap) {
    SceneObject content = sugarHeap ? sugarSpoon : saltSpoon, heap = sugarHeap ? sugar : salt;
    Vec3 home = previousPosition;
    co_await Tween::move(spoon, sugarHeap ? kSugarScoop : kSaltScoop, 0.5f);
    co_await Tween::rotate(spoon, kTiltToScoop, 0.5f, RotateMode::WorldAxisAdd);
    Tween::scale(content, uniform(1), 0.5f);
    float& left = sugarHeap ? su : sa;
    left -= 0.2f;
    co_await Tween::scale(heap, uniform(left), 0.5f);
    setLayer(spoon, "Drag_Layer");
    co_await Tween::move(spoon, home, 0.5f);
    setLayer(spoon, "Default_Layer");
    (sugarHeap ? sugarPicked : saltPicked) = true;
    picked = true;
    animate(spoon, true);
    stop = false;
}

void DoughMaking::pourSpoon(bool sugarSpoonful) {
    selectedItem = {};
    letGo(indicatorC);
    startRoutine(tipSpoon(sugarSpoonful));
}

// Over the milk the spoon tips back, its spoonful runs into the milk with its rustle, and the
// empty spoon goes home.
Routine DoughMaking::tipSpoon(bool sugarSpoonful) {
    SceneObject content = sugarSpoonful ? sugarSpoon : saltSpoon;
    SceneObject inMilk = sugarSpoonful ? bowlSugar : bowlSalt;
    Ref<ParticleEffect> ps = sugarSpoonful ? sugarPS : saltPS;
    Vec3 home = previousPosition;
    co_await Tween::move(spoon, kSpoonPour, 0.5f);
    co_await Tween::rotate(spoon, kTiltToPour, 0.5f, RotateMode::WorldAxisAdd);
    loop(sugarSpoonful ? sugarSound : saltSound);
    burst(ps);
    float& inBowlScale = sugarSpoonful ? sub : sab;
    inBowlScale += sugarSpoonful ? 0.5f : 0.3f;
    Tween::scale(inMilk, uniform(inBowlScale), 0.5f);
    co_await Tween::scale(content, uniform(0), 0.5f);
    stopLoop();
    quiet(ps);
    burst(completePS2);
    play(completeSound);
    co_await Tween::move(spoon, home, 0.5f);
    setLayer(spoon, "Default_Layer");
    (sugarSpoonful ? sugarPicked : saltPicked) = false;
    picked = false;
    (sugarSpoonful ? sugarCount : saltCount) += 1;
    if (sugarCount == 2 && saltCount == 2) hide(plate);
    animate(spoon, true);
    stop = false;
}

bool DoughMaking::stirring() const {
    return spoon && spoon.ownActive() && sugarCount == 2 && saltCount == 2 && !picked;
}

// One moved frame of stirring; the milk turns a little more each frame.
bool DoughMaking::stir() {
    setLayer(spoon, "Default_Layer");
    hide(bowlSugar);
    hide(bowlSalt);
    if (!played) {
        loop(spoonSound);
        played = true;
    }
    spoon.setPosition(clampSpoon(location));
    inBowl = true;
    milkSprite->color.a += 0.01f;
    if (milkSprite->color.a < 1.0f) return false;

    selectedItem = {};
    letGo(indicatorC);
    inBowl = false;
    stopLoop();
    burst(completePS2);
    play(completeSound);
    spoon.setPosition(previousPosition);
    hide(spoon);
    stop = true;  // no hand and no press while the milk moves aside
    startRoutine(milkAside());
    return true;
}

// The stirred milk makes room for the ingredients; the yeast waits under its lid.
Routine DoughMaking::milkAside() {
    co_await Tween::move(milkBowl, kMilkBowlAside, 1.0f);
    showAll(items, true);
    show(lid);
    for (auto& it : items)
        if (it.name() != "yeast") animate(it, true);
    show(bowl);
    quiet(steamPS);
    itemActive = true;
    stop = false;
}

// ---------------------------------------------------------------------------------------------
// Step 2: the ingredients. A pour keeps its own ingredient and its look in the bowl until it
// ends, whatever the pointer does meanwhile.

bool DoughMaking::ingredientIntoBowl() {
    SceneObject item = selectedItem;
    if (!spriteOverShape(item, bowl)) return false;
    selectedItem = {};
    tmp = item;
    letGo(indicator1);
    // The pour keeps its ingredient, its look in the bowl and its way home until it ends; no
    // other pour can start meanwhile, because `stop` holds the pointer off until then.
    pouring_ = true;
    SceneObject look = index >= 0 && static_cast<size_t>(index) < bowlItem.size()
                           ? bowlItem[static_cast<size_t>(index)]
                           : SceneObject();
    pourLook_ = look;
    pourHome_ = previousPosition;
    startRoutine(pourIngredient());
    return true;
}

// The ingredient tips over the bowl and pours, with its sound and its look growing in the bowl;
// `done` brings it back.
Routine DoughMaking::pourIngredient() {
    SceneObject item = tmp, look = pourLook_;
    co_await Tween::move(item, kIngredientPour, 0.5f);
    co_await Tween::rotate(item, kIngredientTilt, 0.5f, RotateMode::WorldAxisAdd);
    const std::string& n = item.name();
    if (n == "jug") {
        Tween::fade(oilPouring.get<SpriteView>(), 1.0f, 0.2f);
        Tween::fade(oil.get<SpriteView>(), 0.0f, 0.2f);
        burst(oilPS);
        loop(oilPouringSound);
    } else if (n == "bowl") {
        if (milk) Tween::scale(milk, uniform(0.5f), 1.0f);
        if (mix) Tween::scale(mix, uniform(0.5f), 1.0f);
        burst(milkPS);
        loop(milkPouringSound);
    } else if (n == "yeast") {
        burst(yeastPS);
        loop(yeastSound);
    }
    Log::debug(n);
    if (look) Tween::scale(look, uniform(1), 1.0f);
    startRoutine(done());
}

// A second of pouring, then the empty ingredient turns upright, goes home and leaves the table.
Routine DoughMaking::done() {
    co_await wait(1.0f);
    SceneObject item = tmp, look = pourLook_;
    Vec3 home = pourHome_;
    const std::string n = item.name();
    if (n == "jug") quiet(oilPS);
    if (n == "bowl") quiet(milkPS);
    if (n == "yeast") quiet(yeastPS);
    stopLoop();
    burst(completePS);
    play(completeSound);
    co_await Tween::rotate(item, kUpright, 0.5f, RotateMode::Beyond360);
    if (n == "jug") {
        Tween::fade(oilPouring.get<SpriteView>(), 0.0f, 0.2f);
        Tween::fade(oil.get<SpriteView>(), 1.0f, 0.2f);
    }
    setLayer(item, "Default_Layer");
    co_await Tween::move(item, home, 0.8f);
    if (n == "yeast") hide(lid);
    hide(item);
    erase(items, item);
    if (look) {
        erase(bowlItem, look);
        bowlItemRemoved.push_back(look);
    }
    for (auto& it : items)
        if (it.name() != "yeast" || lidOff) animate(it, true);
    if (items.empty()) {
        show(beater);
        beaterActive = true;
        animate(mixer, true);
    }
    pouring_ = false;
    stop = false;
}

// ---------------------------------------------------------------------------------------------
// Step 3: beating. One touch of the bowl is enough; the beater then works by itself.

bool DoughMaking::beaterIntoBowl() {
    if (!spriteOverShape(beater, bowl)) {
        offTheBowl(beater);
        return false;
    }
    letGo(indicator1);
    setLayer(beater, "Default_Layer");
    Vec3 p = beater.position();
    beater.setPosition({math::clamp(p.x, -1.42f, -0.5f), math::clamp(p.y, -0.28f, -0.17f), 0});
    if (!once) {
        animate(beater, true);
        loop(beaterSound);
        once = true;
    }
    selectedItem = {};
    tmpp = beater;
    startRoutine(beating());
    return true;
}

// The mix changes look once a second, one layer after another, and then it is a dough.
Routine DoughMaking::beating() {
    for (;;) {
        co_await wait(1.0f);
        showAll(bowlItemRemoved, false);
        if (mixingLayer.empty()) break;
        SceneObject layer = mixingLayer.front();
        show(layer);
        mixingLayer.erase(mixingLayer.begin());
        mixingLayerRemove.push_back(layer);
    }
    if (justOnce) co_return;
    burst(completePS);
    play(completeSound);
    justOnce = true;
    stopLoop();
    tmpp.setPosition(previousPosition);
    hide(tmpp);
    showAll(mixingLayerRemove, false);
    show(dough);
    animate(dough, true);
    show(bowl1);
    beaterActive = false;
    doughActive = true;
    stop = false;
}
