#include "DoughMaking.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Log.h"
#include "platform/Registration.h"

namespace {
// Where the spoon scoops from each heap, and where it tips its spoonful over the milk.
constexpr Vec3 kSugarScoop{2.33f, -1.2f, 0};
constexpr Vec3 kSaltScoop{3.38f, -1.65f, 0};
constexpr Vec3 kSpoonPour{-0.13f, -0.2f, 0};
constexpr float kScoopTilt = 30.0f;
constexpr Vec3 kMilkBowlAside{2.44f, -1.94f, 0};
// Where an ingredient tips over the mixing bowl, and by how much.
constexpr Vec3 kIngredientPour{0.49f, -0.28f, 0};
constexpr float kIngredientTilt = 100.0f;

// The three strips to coat, by name; the chocolate marks 2k and 2k+1 belong to strip k.
const std::array<const char*, 3> kStripNames{"bottom (4)", "bottom (5)", "bottom (6)"};
int stripNumber(const SceneObject& s) {
    for (size_t k = 0; k < kStripNames.size(); ++k)
        if (s.name() == kStripNames[k]) return static_cast<int>(k);
    return -1;
}

// The first cutting pass: how the knife turns at each mark and where its stroke ends.
struct FirstStroke {
    float turn;
    int towards;  // the mark the stroke ends at; 4 = `area`
    float dx;
};
constexpr FirstStroke kFirstPass[4] = {
    {115.0f, 1, 1.0f}, {45.0f, 2, 0.0f}, {-65.0f, 3, -1.0f}, {-175.0f, 4, 0.0f}};

// The egg's way from the rim into the bowl.
constexpr Vec3 kEggAbove{0.72f, 0.37f, 0};
constexpr Vec3 kEggRim{0.72f, 0.04f, 0};
constexpr Vec3 kEggCrack{-1.0f, 0.29f, 0};
constexpr Vec3 kYolkDown{-0.95f, -1.83f, 0};
constexpr Vec3 kEggBowlAside{-2.36f, -0.432f, 0};
// The brush's dip: up, into the egg, up again, and to its rest beside the tray.
// The brush is held by its bristles, so these are where the bristles go.
constexpr Vec3 kBrushUp{-2.55f, 1.0f, 0};
constexpr Vec3 kBrushDip{-2.4f, -0.4f, 0};
constexpr Vec3 kBrushRest{-0.7f, -1.65f, 0};  // beside the tray, on no croissant
constexpr Vec3 kBrushOverCroissant{0.05f, 0.15f, 0};
constexpr Vec3 kTrayServed{0, -1.5f, 0};
// A roll follows the finger below the strip's top and is rolled up when it reaches the tip.
constexpr float kRollMoves = -1.13f;
constexpr float kRollDone = -2.45f;

// Stirring and whisking keep the tool inside its bowl.
Vec3 clampSpoon(Vec3 p) { return {math::clamp(p.x, -1.21f, -0.28f), math::clamp(p.y, -0.98f, -0.81f), 0}; }
Vec3 clampWhisk(Vec3 p) { return {math::clamp(p.x, -1.41f, 0.4f), math::clamp(p.y, -0.94f, -0.37f), 0}; }
Vec3 uniform(float s) { return {s, s, s}; }

void interactable(const SceneObject& o, bool on) {
    if (auto b = o.get<UiButton>()) b->interactable = on;
}
}  // namespace

void DoughMaking::fields(Fields& f) {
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
    f.field("popUp", popUp);
    f.field("glassBowl", glassBowl);
    f.field("fridge", fridge);
    f.field("fridgeDoor", fridgeDoor);
    f.field("fridgeDoorOpen", fridgeDoorOpen);
    f.field("glassBowl2", glassBowl2);
    f.field("itemButton", itemButton);
    f.field("fridgeButton", fridgeButton);
    f.field("buttonItem", buttonItem);
    f.field("flatDough", flatDough);
    f.field("flatCutDough", flatCutDough);
    f.field("flatCutDoughFront", flatCutDoughFront);
    f.field("flatCutDoughMid", flatCutDoughMid);
    f.field("knifeCollider", knifeCollider);
    f.field("knifeArea", knifeArea);
    f.field("area", area);
    f.field("slices", slices);
    f.field("slicesR", slicesR);
    f.field("slicesArea", slicesArea);
    f.field("threeSlices", threeSlices);
    f.field("threeSlicesR", threeSlicesR);
    f.field("chocoMachine", chocoMachine);
    f.field("nozzle", nozzle);
    f.field("chocoDrop", chocoDrop);
    f.field("chocoSpread", chocoSpread);
    f.field("rolls", rolls);
    f.field("rollsR", rollsR);
    f.field("rolldone", rolldone);
    f.field("tray", tray);
    f.field("eggbowl", eggbowl);
    f.field("eggs", eggs);
    f.field("whisk", whisk);
    f.field("brush", brush);
    f.field("brushCollider", brushCollider);
    f.field("glazedbrush", glazedbrush);
    f.field("eggCrack", eggCrack);
    f.field("eggYoke", eggYoke);
    f.field("egg", egg);
    f.field("eggR", eggR);
    f.field("beatingMixture", beatingMixture);
    f.field("mixture", mixture);
    f.field("tray1", tray1);
    f.field("crossiants1", crossiants1);
    f.field("crossiantsR", crossiantsR);
    f.field("straightCros", straightCros);
    f.field("foldedCros", foldedCros);
    f.field("crossiants", crossiants);
    f.field("glazedCros", glazedCros);
    f.field("fridgeDoorOpenSound", fridgeDoorOpenSound);
    f.field("fridgeDoorCloseSound", fridgeDoorCloseSound);
    f.field("spoonSound", spoonSound);
    f.field("saltSound", saltSound);
    f.field("yeastSound", yeastSound);
    f.field("sugarSound", sugarSound);
    f.field("milkPouringSound", milkPouringSound);
    f.field("oilPouringSound", oilPouringSound);
    f.field("beaterSound", beaterSound);
    f.field("whiskSound", whiskSound);
    f.field("knifeSound", knifeSound);
    f.field("eggCrackSound", eggCrackSound);
    f.field("eggHitSound", eggHitSound);
    f.field("endSound", endSound);
    f.field("completeSound", completeSound);
    f.field("completePS", completePS);
    f.field("completePS1", completePS1);
    f.field("completePS2", completePS2);
    f.field("completePS3", completePS3);
    f.field("steamPS", steamPS);
    f.field("sugarPS", sugarPS);
    f.field("saltPS", saltPS);
    f.field("yeastPS", yeastPS);
    f.field("oilPS", oilPS);
    f.field("milkPS", milkPS);
    f.field("endPS", endPS);
    f.field("indicatorA", indicatorA);
    f.field("indicatorC", indicatorC);
    f.field("indicator", indicator);
    f.field("indicator1", indicator1);
    f.field("indicator2", indicator2);
    f.field("indicator2A", indicator2A);
    f.field("indicator2B", indicator2B);
    f.field("indicator3", indicator3);
    f.field("indicator4", indicator4);
    f.field("indicator5", indicator5);
    f.field("indicator6a", indicator6a);
    f.field("indicator6b", indicator6b);
    f.field("indicator6c", indicator6c);
    f.field("indicator7a", indicator7a);
    f.field("indicator7b", indicator7b);
    f.field("indicator7c", indicator7c);
    f.field("indicator7d", indicator7d);
    f.field("indicator8", indicator8);
    f.field("indicator9", indicator9);
    f.field("indicator10", indicator10);
    f.field("waitHint", waitHint);
    f.field("cutRing", cutRing);
    f.field("sugarLeft", sugarLeft);
    f.field("saltLeft", saltLeft);
    f.field("trimsLeft", trimsLeft);
    f.field("stripCutsLeft", stripCutsLeft);
    f.field("tapsLeft", tapsLeft);
    f.field("shapeLooks", shapeLooks);
    f.field("keptSlices", keptSlices);
    f.field("straightLook", straightLook);
    f.field("bendLook1", bendLook1);
    f.field("bendLook2", bendLook2);
    f.field("curvedLook", curvedLook);
    f.field("tmpp", tmpp);
    f.field("panel", panel);
    f.field("tmp", tmp);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("button", button);
    f.field("index", index);
    f.field("beaterActive", beaterActive);
    f.field("once", once);
    f.field("doughActive", doughActive);
    f.field("amount", amount);
    f.field("am", am);
    f.field("lidOff", lidOff);
    f.field("justOnce", justOnce);
    f.field("rollActive", rollActive);
    f.field("knifeActive", knifeActive);
    f.field("cutted", cutted);
    f.field("cmActive", cmActive);
    f.field("left", left);
    f.field("right", right);
    f.field("value", value);
    f.field("rolling", rolling);
    f.field("eggActive", eggActive);
    f.field("whiskActive", whiskActive);
    f.field("brushActive", brushActive);
    f.field("glaze", glaze);
    f.field("num", num);
    f.field("eggPosition", eggPosition);
    f.field("sugarCount", sugarCount);
    f.field("saltCount", saltCount);
    f.field("su", su);
    f.field("sa", sa);
    f.field("sub", sub);
    f.field("sab", sab);
    f.field("saltPicked", saltPicked);
    f.field("sugarPicked", sugarPicked);
    f.field("picked", picked);
    f.field("popUpActive", popUpActive);
    f.field("itemActive", itemActive);
    f.field("fridgeActive", fridgeActive);
    f.field("fridgeOpen", fridgeOpen);
    f.field("doughPut", doughPut);
    f.field("played", played);
    f.field("a", a);
    f.field("b", b);
    f.field("inBowl", inBowl);
    f.field("val", val);

    // What the steps index by fixed numbers or in step with another list.
    f.atLeast("itemButton", itemButton, 3);
    f.atLeast("buttonItem", buttonItem, 3);
    f.atLeast("knifeArea", knifeArea, 4);
    f.atLeast("slicesArea", slicesArea, 8);
    f.atLeast("slices", slices, 2);
    f.atLeast("threeSlices", threeSlices, 3);
    f.atLeast("chocoDrop", chocoDrop, 6);
    f.atLeast("rolls", rolls, 3);
    f.atLeast("bowlItem", bowlItem, items.size());
    f.atLeast("foldedCros", foldedCros, crossiantsR.size());
    f.atLeast("egg", egg, eggs.size());
    f.atLeast("straightCros", straightCros, crossiants1.size());
    f.require("rolls", rolls.size() >= threeSlices.size(), "needs a roll for every strip");
    for (auto& it : items)
        f.require("items", it.name() == "jug" || it.name() == "bowl" || it.name() == "yeast",
                  "holds '" + it.name() + "'; the ingredients are \"jug\", \"bowl\" and \"yeast\"");
    if (buttonItem.size() >= 3) {
        f.require("buttonItem", buttonItem[1].name() == "roll",
                  "entry 1 must be the rolling pin named \"roll\"");
        f.require("buttonItem", buttonItem[2].name() == "knife", "entry 2 must be the knife named \"knife\"");
    }
    for (auto [n, o] : {std::pair{"sugar", sugar},
                        {"salt", salt},
                        {"spoon", spoon},
                        {"spoonCollider", spoonCollider},
                        {"milkBowl", milkBowl},
                        {"bowl", bowl},
                        {"bowl1", bowl1},
                        {"dough2", dough2},
                        {"knifeCollider", knifeCollider},
                        {"nozzle", nozzle},
                        {"eggbowl", eggbowl},
                        {"whisk", whisk},
                        {"brushCollider", brushCollider}}) {
        f.set(n, o);
        f.require(n, !o || static_cast<bool>(o.get<HitShape>()), "needs a hit shape");
    }
    f.require("milkSprite", static_cast<bool>(milkSprite), "must name a sprite");
    // Their fades chain the next steps: without a sprite the chain would never finish.
    for (auto [n, o] : {std::pair{"flatDough", flatDough},
                        {"flatCutDough", flatCutDough},
                        {"flatCutDoughFront", flatCutDoughFront},
                        {"flatCutDoughMid", flatCutDoughMid},
                        {"bowl1", bowl1},
                        {"bowlFront", bowlFront},
                        {"dough1", dough1},
                        {"oilPouring", oilPouring},
                        {"oil", oil}})
        f.require(n, o && static_cast<bool>(o.get<SpriteView>()), "must name an object with a sprite");
    f.set("button", button);
    f.set("popUp", popUp);
    f.set("panel", panel);
    f.set("area", area);
    f.set("lid", lid);
}

void DoughMaking::methods(Methods& m) {
    m.method("ShowPopUp", [this] { ShowPopUp(); });
    m.method("buttonClicked", [this] { buttonClicked(); });
    m.method("SelectItem", [this](int i) { SelectItem(i); });
}

void DoughMaking::start() {
    beginStation(true);
    stop = true;
    amount = 0;
    am = 1;
    right = true;
    value = 0.8f;
    su = 0.8f;
    sa = 0.6f;
    sub = sab = 0;
    a = b = 0;
    num = sugarCount = saltCount = val = 0;
    beaterActive = once = doughActive = lidOff = justOnce = rollActive = knifeActive = cutted = false;
    cmActive = left = rolling = eggActive = whiskActive = brushActive = glaze = false;
    saltPicked = sugarPicked = picked = popUpActive = itemActive = false;
    fridgeActive = fridgeOpen = doughPut = played = inBowl = false;
    pouring_ = false;
    places_ = crossiantsR;
    sugarBox_ = fullBox(sugar);
    saltBox_ = fullBox(salt);
    startRoutine(Appear());
}

// The spoon's own bounce and the hand that drags it are the first hint.
Routine DoughMaking::Appear() {
    co_await wait(1.5f);
    animate(spoon, true);
    stop = false;
}

void DoughMaking::update() {
    Station::update();
    invite();
    showGuides();
}

// What the child should do next while nothing is held: the thing to take, the gesture, and
// where it goes. Steps whose own hint already shows (the lid, the fridge's door, the roll-up
// strips) need no second hand.
bool DoughMaking::nextInvitation(Invitation& inv) const {
    if (stop || selectedItem || Input::pointerHeld()) return false;
    auto drag = [&](Vec3 from, Vec3 to) {
        inv = {Gesture::Drag, from, to};
        return true;
    };
    auto tap = [&](Vec3 at) {
        inv = {Gesture::Tap, at, at};
        return true;
    };
    auto seen = [](const SceneObject& o) { return o && o.effectiveActive(); };
    if (popUpActive) {
        if (glassBowl && fridgeOpen && glassBowl2)
            return drag(spriteCentre(glassBowl), spriteCentre(glassBowl2));
        return false;
    }
    if (spoon && spoon.ownActive()) {
        // Held by its bowl, where the spoon's position is: the part that scoops is under the finger.
        Vec3 bowlOfSpoon = spoon.position();
        if (picked) return drag(bowlOfSpoon, shapeCentre(milkBowl));
        if (sugarCount < 2) return drag(bowlOfSpoon, spriteCentre(sugar));
        if (saltCount < 2) return drag(bowlOfSpoon, spriteCentre(salt));
        return drag(bowlOfSpoon, shapeCentre(milkBowl));
    }
    if (itemActive && !items.empty()) {
        // One hand at a time: the lid's own hand comes first.
        if (lid && !lidOff && indicator && indicator.ownActive()) return false;
        for (auto& it : items)
            if (seen(it) && (it.name() != "yeast" || lidOff))
                return drag(spriteCentre(it), shapeCentre(bowl));
        return false;
    }
    if (seen(beater) && beaterActive) return drag(spriteCentre(beater), shapeCentre(bowl));
    if (seen(dough) && doughActive) return drag(spriteCentre(dough), shapeCentre(bowl1));
    if (!itemButton.empty()) {
        auto b = itemButton[0].get<UiButton>();
        if (b && b->interactable && itemButton[0].effectiveActive()) return tap(b->worldBox().center());
    }
    if (!buttonItem.empty()) {
        SceneObject tool = buttonItem.front();
        if (!tool.effectiveActive()) return false;
        if (tool.name() == "roll" && rollActive) return drag(spriteCentre(tool), shapeCentre(dough2));
        if (tool.name() == "knife" && knifeActive) {
            const auto& marks = cutted ? slicesArea : knifeArea;
            if (num >= 0 && static_cast<size_t>(num) < marks.size())
                return drag(spriteCentre(tool), shapeCentre(marks[static_cast<size_t>(num)]));
        }
        return false;
    }
    if (seen(chocoMachine) && cmActive && !threeSlices.empty()) {
        Vec3 m = shapeCentre(chocoMachine);
        return drag(m, {shapeCentre(threeSlices.front()).x, m.y, 0});
    }
    if (rolling) return false;
    if (!crossiants1.empty() && !straightCros.empty() && seen(crossiants1.front()))
        return drag(spriteCentre(crossiants1.front()), spriteCentre(straightCros.front()));
    if (!crossiantsR.empty() && seen(crossiantsR.front())) return tap(shapeCentre(crossiantsR.front()));
    if (eggActive && !eggs.empty() && seen(eggs.front()))
        return drag(spriteCentre(eggs.front()), shapeCentre(eggbowl));
    if (seen(whisk) && whiskActive) return drag(whisk.position(), shapeCentre(eggbowl));  // by its head
    if (brush && brushActive && brush.effectiveActive()) {
        if (glaze && !crossiants.empty())
            return drag(shapeCentre(brushCollider), spriteCentre(crossiants.front()));
        if (!glaze && !crossiants.empty()) return drag(shapeCentre(brushCollider), shapeCentre(eggbowl));
    }
    return false;
}

void DoughMaking::invite() {
    if (!waitHint) return;
    Invitation inv;
    if (!nextInvitation(inv)) {
        if (invited_) hide(waitHint);
        invited_ = false;
        return;
    }
    auto same = [](Vec3 p, Vec3 q) { return Vec3::distance(p, q) < 0.05f; };
    if (invited_ && inv.gesture == shown_.gesture && same(inv.at, shown_.at) && same(inv.to, shown_.to))
        return;
    showGesture(waitHint, inv.gesture, inv.at, inv.to);
    invited_ = true;
    shown_ = inv;
}

// Every stroke gets its sparkle where the blade came down, as well as its sound.
void DoughMaking::sparkleAt(const SceneObject& mark) {
    if (!completePS) return;
    completePS->object().setPosition(shapeCentre(mark));
    completePS->play();
}

void DoughMaking::letGo(const SceneObject& hint, std::optional<Vec3> moveTo) {
    if (hint) hideOnRelease_.push_back({hint, moveTo});
}

// Where a strip is touched to roll it up: near its wide top, the end the roll starts from.
Vec3 DoughMaking::stripTop(const SceneObject& strip) {
    Vec3 c = shapeCentre(strip);
    return {c.x, c.y + 0.5f, 0};
}

// The roll-up hand drags down the strip whose roll comes next, from its top to its tip.
void DoughMaking::showRollHint(const SceneObject& hint) {
    if (threeSlicesR.empty()) return;
    Vec3 top = stripTop(threeSlicesR.front());
    // From where a half-rolled roll was let go.
    if (!rolls.empty() && rolls.front().ownActive()) top.y = std::min(top.y, rolls.front().position().y);
    showGesture(hint, Gesture::Drag, top, {top.x, kRollDone - 0.2f, 0});
}

// Dots of what is left: spoonfuls beside each heap, strokes of the knife, taps of each
// croissant; a dot goes with every spoonful, stroke and tap. And the knife's next mark.
void DoughMaking::showGuides() {
    auto count = [](const SceneObject& dots, bool on, int left, int total) {
        if (!dots) return;
        bool show = on && left > 0;
        if (SceneObject(dots).ownActive() != show) SceneObject(dots).setActive(show);
        if (auto img = dots.get<UiImage>())
            img->setFill(static_cast<float>(left) / static_cast<float>(total));
    };
    bool spoonStep = spoon && spoon.ownActive() && plate.ownActive();
    count(sugarLeft, spoonStep, 2 - sugarCount, 2);
    count(saltLeft, spoonStep, 2 - saltCount, 2);
    bool knifeOut = knifeActive && !buttonItem.empty() && buttonItem.front().ownActive();
    count(trimsLeft, knifeOut && !cutted, 4 - num, 4);
    count(stripCutsLeft, knifeOut && cutted, static_cast<int>(slices.size()) - 1, 7);
    // The ring draws where the next stroke starts, the spot the knife's blade has to reach.
    const auto& marks = cutted ? slicesArea : knifeArea;
    bool ring = knifeOut && num >= 0 && static_cast<size_t>(num) < marks.size() && (!stop || selectedItem);
    if (cutRing) {
        if (ring) SceneObject(cutRing).setPosition(shapeCentre(marks[static_cast<size_t>(num)]));
        if (SceneObject(cutRing).ownActive() != ring) SceneObject(cutRing).setActive(ring);
    }
    for (size_t i = 0; i < tapsLeft.size() && i < places_.size(); ++i) {
        int left =
            holds(crossiantsR, places_[i]) ? static_cast<int>(std::lround(alphaOf(places_[i]) * 10.0f)) : 0;
        count(tapsLeft[i], crossiants1.empty() && tray1 && tray1.ownActive(), left, 10);
    }
}

Aabb DoughMaking::fullBox(const SceneObject& heap) {
    auto s = heap ? heap.get<HitShape>() : Ref<HitShape>();
    if (!s) return {{1e9f, 1e9f, 0}, {1e9f, 1e9f, 0}};
    Aabb box = s->worldBox();
    // As drawn at the start, and a little more: a spoon near the heap is a spoon in the heap.
    Vec3 c = box.center(), half = box.size() * 0.5f + Vec3{0.15f, 0.15f, 0};
    return {c - half, c + half};
}

void DoughMaking::animate(const SceneObject& o, bool on) {
    if (auto an = o.get<AnimationPlayer>()) an->enabled = on;
}

void DoughMaking::setAlpha(const SceneObject& o, float alpha) {
    if (auto v = o.get<SpriteView>()) v->color.a = alpha;
}

float DoughMaking::alphaOf(const SceneObject& o) {
    auto v = o.get<SpriteView>();
    return v ? v->color.a : 0.0f;
}

Vec3 DoughMaking::at(const SceneObject& o, float dx, float dy) {
    Vec3 p = o.position();
    return {p.x + dx, p.y + dy, 0};
}

// ---------------------------------------------------------------------------------------------
// Pointer down. One press does one thing: a press that takes the spoon or an ingredient does
// not also lift the lid, so a pour never shares the pointer with a second one.

void DoughMaking::OnTouchBegin() {
    refreshLocation();
    if (stop) return;
    if (popUpActive) {
        popUpPress();
        return;
    }
    if (pickSpoon() || pickIngredient()) return;
    if (lid && !lidOff && itemActive) {
        if (pointInSprite(lid, location)) liftLid();
        return;
    }

    if (beater && beaterActive) {
        if (!pointInSprite(beater, location)) return;
        pointAt(indicator1, shapeCentre(bowl));
        once = false;
        animate(mixer, false);
        pickUp(beater);
    } else if (dough && doughActive) {
        if (!pointInSprite(dough, location)) return;
        pointAt(indicator2, shapeCentre(bowl1));
        animate(dough, false);
        pickUp(dough);
        stop = false;  // the dough is carried without `stop`
    } else if (!buttonItem.empty()) {
        pickTool();
    } else if (chocoMachine && cmActive) {
        pickMachine();
    } else if (!threeSlicesR.empty() && rolling) {
        pickRoll();
    } else if (!crossiants1.empty()) {
        for (auto& roll : crossiants1) {
            if (!pointInSprite(roll, location)) continue;
            if (!straightCros.empty()) pointAt(indicator7d, spriteCentre(straightCros.front()));
            for (auto& r : crossiants1) animate(r, false);
            pickUp(roll);
            return;
        }
    } else if (!crossiantsR.empty()) {
        tapCroissants();
    } else if (!egg.empty() && eggActive) {
        for (auto& e : eggs) {
            if (!pointInSprite(e, location)) continue;
            pointAt(indicator8, shapeCentre(eggbowl));
            for (auto& o : eggs) animate(o, false);
            pickUp(e);
            return;
        }
    } else if (whisk && whiskActive) {
        if (!pointInSprite(whisk, location)) return;
        once = false;
        // Into the bowl, then round and round.
        Vec3 c = shapeCentre(eggbowl);
        showGesture(indicator8, Gesture::Circle, c, c + Vec3{0.4f, 0, 0});
        animate(whisk, false);
        pickUp(whisk);
    } else if (brush && brushActive) {
        if (!pointInSprite(brush, location)) return;
        if (glaze && !crossiants.empty())
            pointAt(indicator10, glazeSpot(crossiants.front()) + Vec3{0, 1, 0});
        else
            pointAt(indicator9, shapeCentre(eggbowl));
        animate(brush, false);
        pickUp(brush);
    }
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
        for (auto& it : items) animate(it, false);
        pointAt(indicator1, shapeCentre(bowl));
        pickUp(items[i]);
        return true;
    }
    return false;
}

void DoughMaking::liftLid() {
    stop = true;
    hide(indicator);  // the lid's hand goes with the tap, not with the lid
    SceneObject l = lid;
    Tween::move(l, at(l, 0, 0.2f), 0.5f).onComplete([this, l] {
        Tween::move(l, at(l, -0.5f, 0.2f), 0.5f).onComplete([this, l] {
            Tween::move(l, at(l, 0, -1.4f), 0.5f).onComplete([this] {
                hide(indicator);
                lidOff = true;
                if (!selectedItem && !pouring_) stop = false;
                for (auto& it : items) animate(it, true);
            });
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Pointer held: the item moves by its own rule, then the target test of its step runs in the
// frames in which it moved.

void DoughMaking::OnTouchMoved() {
    if (!selectedItem) return;
    location = pointerWorld();
    SceneObject item = selectedItem;
    moveHeld();
    if (item.position() == lastPosition) {
        stopLoop();
        played = false;
        return;
    }
    const std::string& name = item.name();
    bool ended = false;
    if (name == spoon.name())
        ended = spoonTargets();
    else if (holds(items, item))
        ended = ingredientIntoBowl();
    else if (beater && name == beater.name())
        ended = beaterIntoBowl();
    else if (dough && name == dough.name())
        ended = doughIntoBowl();
    else if (glassBowl && name == glassBowl.name())
        ended = glassBowlIntoFridge();
    else if (holds(buttonItem, item) && name == "roll")
        ended = rollDough();
    else if (holds(buttonItem, item) && name == "knife")
        ended = cutted ? secondPassStroke() : firstPassStroke();
    else if (chocoMachine && name == chocoMachine.name())
        ended = coatStrip();
    else if (!holds(rolls, item)) {
        if (holds(crossiants1, item))
            ended = rollOntoTray();
        else if (holds(eggs, item))
            ended = eggIntoBowl();
        else if (name == whisk.name())
            ended = whiskEggs();
        else if (brush && name == brush.name())
            ended = brushTest();
    } else {
        ended = rollUp();
    }
    if (!ended) lastPosition = item.position();
}

void DoughMaking::moveHeld() {
    SceneObject item = selectedItem;
    const std::string& name = item.name();
    if (name == "roll") {
        if (location.y <= -0.66f) item.setPosition({0.17f, location.y, 0});
    } else if (name == "Chocolate Machine") {
        item.setPosition({location.x, 0.39f, 0});
        Log::debug("here");
    } else if (name == "roll1" || name == "roll2" || name == "roll3") {
        // A roll only rolls on down the strip: a second drag goes on from where the first ended.
        if (location.y <= kRollMoves && location.y < item.position().y)
            item.setPosition({item.position().x, location.y, 0});
    } else if (!inBowl) {
        item.setPosition(location);
    } else if (name == "spoon") {
        item.setPosition(clampSpoon(location));
    } else if (name == "whisk") {
        item.setPosition(clampWhisk(location));
    }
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
    SceneObject s = spoon, content = sugarHeap ? sugarSpoon : saltSpoon, heap = sugarHeap ? sugar : salt;
    Vec3 home = previousPosition;
    Tween::move(s, sugarHeap ? kSugarScoop : kSaltScoop, 0.5f).onComplete([=, this] {
        Tween::rotate(s, {0, 0, -kScoopTilt}, 0.5f, RotateMode::WorldAxisAdd).onComplete([=, this] {
            Tween::scale(content, uniform(1), 0.5f);
            float& left = sugarHeap ? su : sa;
            left -= 0.2f;
            Tween::scale(heap, uniform(left), 0.5f).onComplete([=, this] {
                setLayer(s, "Drag_Layer");
                Tween::move(s, home, 0.5f).onComplete([=, this] {
                    setLayer(s, "Default_Layer");
                    (sugarHeap ? sugarPicked : saltPicked) = true;
                    picked = true;
                    animate(s, true);
                    stop = false;
                });
            });
        });
    });
}

void DoughMaking::pourSpoon(bool sugarSpoonful) {
    selectedItem = {};
    letGo(indicatorC);
    SceneObject s = spoon;
    SceneObject content = sugarSpoonful ? sugarSpoon : saltSpoon;
    SceneObject inMilk = sugarSpoonful ? bowlSugar : bowlSalt;
    SoundClip sound = sugarSpoonful ? sugarSound : saltSound;
    Ref<ParticleEffect> ps = sugarSpoonful ? sugarPS : saltPS;
    Vec3 home = previousPosition;
    Tween::move(s, kSpoonPour, 0.5f).onComplete([=, this] {
        Tween::rotate(s, {0, 0, kScoopTilt}, 0.5f, RotateMode::WorldAxisAdd).onComplete([=, this] {
            loop(sound);
            burst(ps);
            float& inBowlScale = sugarSpoonful ? sub : sab;
            inBowlScale += sugarSpoonful ? 0.5f : 0.3f;
            Tween::scale(inMilk, uniform(inBowlScale), 0.5f);
            Tween::scale(content, uniform(0), 0.5f).onComplete([=, this] {
                stopLoop();
                quiet(ps);
                burst(completePS2);
                play(completeSound);
                Tween::move(s, home, 0.5f).onComplete([=, this] {
                    setLayer(s, "Default_Layer");
                    (sugarSpoonful ? sugarPicked : saltPicked) = false;
                    picked = false;
                    (sugarSpoonful ? sugarCount : saltCount) += 1;
                    if (sugarCount == 2 && saltCount == 2) hide(plate);
                    animate(s, true);
                    stop = false;
                });
            });
        });
    });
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
    Tween::move(milkBowl, kMilkBowlAside, 1.0f).onComplete([this] {
        showAll(items, true);
        show(lid);
        for (auto& it : items)
            if (it.name() != "yeast") animate(it, true);
        show(bowl);
        quiet(steamPS);
        itemActive = true;
        stop = false;
    });
    return true;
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
    Vec3 home = previousPosition;
    pourLook_ = look;
    pourHome_ = home;
    Tween::move(item, kIngredientPour, 0.5f).onComplete([=, this] {
        Tween::rotate(item, {0, 0, kIngredientTilt}, 0.5f, RotateMode::WorldAxisAdd).onComplete([=, this] {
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
        });
    });
    return true;
}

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
    Tween::rotate(item, {0, 0, 0}, 0.5f, RotateMode::Beyond360).onComplete([=, this] {
        if (n == "jug") {
            Tween::fade(oilPouring.get<SpriteView>(), 0.0f, 0.2f);
            Tween::fade(oil.get<SpriteView>(), 1.0f, 0.2f);
        }
        setLayer(item, "Default_Layer");
        Tween::move(item, home, 0.8f).onComplete([=, this] {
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
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Step 3: beating. One touch of the bowl is enough; the beater then works by itself.

bool DoughMaking::beaterIntoBowl() {
    if (!spriteOverShape(beater, bowl)) {
        animate(beater, false);
        stopLoop();
        once = false;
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

// ---------------------------------------------------------------------------------------------
// Step 4: the dough into its bowl and the bowl into the fridge.

bool DoughMaking::doughIntoBowl() {
    if (!spriteOverShape(dough, bowl1)) return false;
    selectedItem = {};
    letGo(indicator2);
    hide(dough);
    show(dough1);
    doughActive = false;
    burst(completePS1);
    play(completeSound);
    stop = true;
    startRoutine(next());
    return true;
}

Routine DoughMaking::next() {
    co_await wait(1.0f);
    Tween::fade(bowl1.get<SpriteView>(), 0.0f, 1.0f);
    Tween::fade(bowlFront.get<SpriteView>(), 0.0f, 1.0f);
    Tween::fade(dough1.get<SpriteView>(), 0.0f, 1.0f).onComplete([this] {
        hide(bowl1);
        hide(dough1);
        hide(bowl);
        ShowPopUp();
    });
}

void DoughMaking::ShowPopUp() {
    show(popUp);
    showIf(fridgeButton, true);
    popUpActive = true;
    stop = false;
}

void DoughMaking::buttonClicked() {
    showIf(fridge, true);
    showIf(fridgeButton, false);
    fridgeActive = true;
    if (fridgeDoor) showGesture(indicator2A, Gesture::Tap, spriteCentre(fridgeDoor));
}

void DoughMaking::popUpPress() {
    if (fridgeDoor && fridgeActive) {
        if (!pointInSprite(fridgeDoor, location)) return;
        hide(fridgeDoor);
        showIf(fridgeDoorOpen, true);
        fridgeActive = false;
        fridgeOpen = true;
        showIf(indicator2A, false);
        play(fridgeDoorOpenSound);
        animate(glassBowl, true);
    } else if (glassBowl && fridgeOpen) {
        if (!pointInSprite(glassBowl, location)) return;
        if (glassBowl2) pointAt(indicator2A, spriteCentre(glassBowl2));
        animate(glassBowl, false);
        pickUp(glassBowl);
    } else if (fridgeDoorOpen && doughPut) {
        if (!pointInSprite(fridgeDoorOpen, location)) return;
        showIf(fridgeDoor, true);
        hide(fridgeDoorOpen);
        doughPut = false;
        play(fridgeDoorCloseSound);
        if (fridgeDoor) stepDone(fridgeDoor.position(), completePS);
        showIf(indicator2B, false);
        startRoutine(ExitPopUp());
    }
}

bool DoughMaking::glassBowlIntoFridge() {
    if (!glassBowl2 || !spritesOverlap(glassBowl2, glassBowl)) return false;
    hide(glassBowl);
    show(glassBowl2);
    burst(completePS3);
    play(completeSound);
    selectedItem = {};
    fridgeOpen = false;
    doughPut = true;
    letGo(indicator2A);
    if (fridgeDoorOpen) showGesture(indicator2B, Gesture::Tap, spriteCentre(fridgeDoorOpen));
    stop = false;
    return true;
}

Routine DoughMaking::ExitPopUp() {
    co_await wait(1.0f);
    hide(popUp);
    show(panel);
    if (!itemButton.empty()) {
        interactable(itemButton[0], true);
        animate(itemButton[0], true);
    }
    popUpActive = false;
}

// ---------------------------------------------------------------------------------------------
// Step 5: the tool buttons, rolling and cutting. The buttons and what they bring out are queues:
// each press works on the front of both, so the buttons act strictly in order.

void DoughMaking::SelectItem(int i) {
    if (i < 0 || i > 2 || itemButton.empty() || buttonItem.empty()) return;
    show(buttonItem[0]);
    interactable(itemButton[0], false);
    animate(itemButton[0], false);
    if (i == 0) {
        if (itemButton.size() > 1) {
            interactable(itemButton[1], true);
            animate(itemButton[1], true);
        }
        itemButton.erase(itemButton.begin());
        buttonItem.erase(buttonItem.begin());
    } else if (i == 1) {
        rollActive = true;
        animate(buttonItem[0], true);
        itemButton.erase(itemButton.begin());
        stop = false;
    } else {
        knifeActive = true;
        itemButton.erase(itemButton.begin());
        animate(buttonItem[0], true);
        stop = false;
    }
}

// The scan runs over every tool; a later hit takes the place of an earlier one.
void DoughMaking::pickTool() {
    for (auto& tool : buttonItem) {
        if (!pointInSprite(tool, location)) continue;
        if (tool.name() == "roll" && rollActive) {
            animate(tool, false);
            pointAt(indicator3, shapeCentre(dough2));
            pickUpInstead(tool);
        } else if (tool.name() == "knife" && knifeActive) {
            // The hand's fingertip hangs one unit below its holder, on the mark that is due.
            const auto& marks = cutted ? slicesArea : knifeArea;
            if (num >= 0 && static_cast<size_t>(num) < marks.size())
                pointAt(cutted ? indicator5 : indicator4,
                        shapeCentre(marks[static_cast<size_t>(num)]) + Vec3{0, 1, 0});
            animate(tool, false);
            pickUpInstead(tool);
        }
    }
}

// Rolling goes on in every held frame once the pin has moved onto the dough, still or not,
// because the moved test compares with the place the pin had before it touched the dough.
bool DoughMaking::rollDough() {
    SceneObject pin = selectedItem;
    if (!shapesOverlap(dough2, pin)) return false;
    Log::debug("yes");
    letGo(indicator3);
    Vec3 p = pin.position();
    pin.setPosition({p.x, math::clamp(p.y, -2.63f, -0.66f), 0});
    amount += 0.02f;
    am -= 0.02f;
    flatDough.setLocalScale({amount, amount, 0});
    dough2.setLocalScale({am, am, 0});
    if (amount >= 1.0f) {
        amount = 0;
        hide(dough2);
        hide(pin);
        erase(buttonItem, pin);
        if (!itemButton.empty()) {
            interactable(itemButton[0], true);
            animate(itemButton[0], true);
        }
    }
    return true;
}

bool DoughMaking::firstPassStroke() {
    if (num < 0 || num > 3) return false;
    SceneObject mark = knifeArea[static_cast<size_t>(num)];
    if (!shapesOverlap(mark, knifeCollider)) return false;
    SceneObject knife = selectedItem;
    play(knifeSound);
    sparkleAt(mark);
    selectedItem = {};
    knife.setPosition(mark.position());
    if (num <= 2)
        letGo(indicator4, at(knifeArea[static_cast<size_t>(num + 1)], 0, 1));
    else
        letGo(indicator4);
    const FirstStroke& s = kFirstPass[num];
    knife.rotateZ(s.turn);
    Vec3 end = s.towards == 4 ? at(area) : at(knifeArea[static_cast<size_t>(s.towards)], s.dx, 0);
    Vec3 home = previousPosition;
    Tween::move(knife, end, 1.0f).onComplete([=, this]() mutable {
        knife.setPosition(home);
        knife.setRotation({0, 0, 0});
        if (num < 3) {
            num += 1;
            animate(knife, true);
            stop = false;
            return;
        }
        // The sheet is trimmed: the cut looks take over, and nothing answers until the strips lie.
        Tween::fade(flatDough.get<SpriteView>(), 0.0f, 1.0f);
        for (auto& o : {flatCutDough, flatCutDoughFront, flatCutDoughMid})
            Tween::fade(o.get<SpriteView>(), 1.0f, 1.0f);
        num = 0;
        stop = true;
        startRoutine(showcutdough());
    });
    return true;
}

Routine DoughMaking::showcutdough() {
    co_await wait(1.0f);
    Tween::fade(flatCutDough.get<SpriteView>(), 0.0f, 1.0f);
    Tween::fade(flatCutDoughFront.get<SpriteView>(), 0.0f, 1.0f).onComplete([this] {
        hide(flatDough);
        hide(flatCutDough);
        hide(flatCutDoughFront);
        Tween::fade(flatCutDoughMid.get<SpriteView>(), 0.0f, 1.0f).onComplete([this] {
            showAll(slices, true);
            cutted = true;
            stepDone({0, -1, 0}, completePS1);
            // The knife bounces again, so the child knows the second pass waits for it.
            if (!buttonItem.empty()) animate(buttonItem.back(), true);
            stop = false;
        });
    });
}

// The marks are used in pairs: mark 0 once, then 2, 4 and 6 twice, first toward the mark before
// and then toward the mark after.
bool DoughMaking::secondPassStroke() {
    const int n = static_cast<int>(slicesArea.size());
    if (num < 0 || num >= n) return false;
    SceneObject mark = slicesArea[static_cast<size_t>(num)];
    if (!shapesOverlap(mark, knifeCollider)) return false;
    auto markAt = [&](int i) { return i >= 0 && i < n ? at(slicesArea[static_cast<size_t>(i)]) : at(mark); };
    SceneObject knife = selectedItem;
    selectedItem = {};
    letGo(indicator5);
    play(knifeSound);
    sparkleAt(mark);
    knife.setPosition(mark.position());
    bool first = num == 0;
    bool pairEnd = false;
    Vec3 end;
    if (first) {
        letGo(indicator5, markAt(2) + Vec3{0, 1, 0});
        knife.rotateZ(5.0f);
        end = markAt(1);
    } else if (right) {
        knife.rotateZ(47.0f);
        end = markAt(num - 1);
    } else {
        if (num <= 5) letGo(indicator5, markAt(num + 2) + Vec3{0, 1, 0});
        knife.rotateZ(5.0f);
        end = markAt(num + 1);
        pairEnd = true;
    }
    Tween::move(knife, end, 1.0f).onComplete([=, this] { secondPassDone(pairEnd, first); });
    return true;
}

void DoughMaking::secondPassDone(bool pairEnd, bool first) {
    SceneObject knife = buttonItem.empty() ? SceneObject() : buttonItem.back();
    auto slide = [this] {
        if (slices.empty()) return;
        SceneObject s = slices.front();
        s.setPosition(at(s, value, 0));
        slicesR.push_back(s);
        slices.erase(slices.begin());
    };
    slide();
    knife.setRotation({0, 0, 0});
    knife.setPosition(previousPosition);
    value -= 0.1f;
    if (pairEnd) num += 2;
    stop = false;
    if (slices.size() == 1) {
        slide();
        num = 0;
        hide(knife);
        knifeActive = false;
        erase(buttonItem, knife);
        if (pairEnd) {
            burst(completePS1);
            play(completeSound);
        }
        startRoutine(ShowSlices());
    }
    if (first) {
        num += 2;
    } else if (!pairEnd) {
        right = false;
        left = true;
    } else {
        right = true;
        left = false;
    }
}

// The eight strips become the three that are made into croissants: those three slide apart to
// their places, the others slide off the board, and then the three wait for their chocolate.
Routine DoughMaking::ShowSlices() {
    for (auto& strip : slicesR) {
        auto kept = std::find(keptSlices.begin(), keptSlices.end(), strip);
        size_t k = static_cast<size_t>(kept - keptSlices.begin());
        if (kept != keptSlices.end() && k < threeSlices.size()) {
            Tween::move(strip, threeSlices[k].position(), 0.8f);
        } else {
            Tween::move(strip, at(strip, 0, -1.2f), 0.8f);
            Tween::fade(strip.get<SpriteView>(), 0.0f, 0.8f);
        }
    }
    co_await wait(1.0f);
    hide(panel);
    showAll(slicesR, false);
    showAll(threeSlices, true);
    show(chocoMachine);
    animate(chocoMachine, false);
    cmActive = true;
    stop = false;
}

// ---------------------------------------------------------------------------------------------
// Step 6: chocolate on the strips, in any order, and rolling them up.

void DoughMaking::pickMachine() {
    if (!pointInShape(chocoMachine, location)) return;
    // One hand, on the first strip still bare, where the finger brings the nozzle over it.
    SceneObject hints[3] = {indicator6a, indicator6b, indicator6c};
    if (!threeSlices.empty())
        if (int k = stripNumber(threeSlices.front()); k >= 0)
            pointAt(hints[k], stripTop(threeSlices.front()));
    animate(chocoMachine, false);
    pickUp(chocoMachine);
}

bool DoughMaking::coatStrip() {
    for (size_t i = 0; i < threeSlices.size(); ++i) {
        SceneObject s = threeSlices[i];
        int k = stripNumber(s);
        if (k < 0 || !shapesOverlap(s, nozzle)) continue;
        SceneObject hints[3] = {indicator6a, indicator6b, indicator6c};
        letGo(hints[k]);
        for (int d = 0; d < 2; ++d) {
            SceneObject mark = chocoDrop[static_cast<size_t>(2 * k + d)];
            if (auto v = mark.get<SpriteView>()) {
                v->color = {1, 1, 1, 1};
                v->sprite = chocoSpread;
            }
        }
        stepDone(s.position(), completePS);
        threeSlices.erase(threeSlices.begin() + static_cast<long>(i));
        // Coated strips wait in the order of their rolls, so the strip to touch is always the
        // one under the roll that comes next.
        auto before = std::find_if(threeSlicesR.begin(), threeSlicesR.end(),
                                   [k](const SceneObject& o) { return stripNumber(o) > k; });
        threeSlicesR.insert(before, s);
        if (!threeSlices.empty()) return true;
        stop = false;
        hide(chocoMachine);
        rolling = true;
        showRollHint(indicator7a);
        cmActive = false;
        num = 0;
        return true;
    }
    return false;
}

void DoughMaking::pickRoll() {
    if (rolls.empty() || !pointInShape(threeSlicesR.front(), location)) return;
    SceneObject roll = rolls.front();
    show(roll);
    hide(indicator7a);
    hide(indicator7b);
    hide(indicator7c);
    pickUp(roll);
}

// A roll is done the moment it reaches the strip's tip, without waiting for the release.
bool DoughMaking::rollUp() {
    SceneObject roll = selectedItem;
    if (roll.position().y > kRollDone) return false;
    selectedItem = {};
    if (auto v = roll.get<SpriteView>()) v->sprite = rolldone;
    stepDone(roll.position(), completePS);
    erase(rolls, roll);
    rollsR.push_back(roll);
    if (!threeSlicesR.empty()) {
        threeSlices.push_back(threeSlicesR.front());
        threeSlicesR.erase(threeSlicesR.begin());
    }
    if (rolls.size() == 2) showRollHint(indicator7b);
    if (rolls.size() == 1) showRollHint(indicator7c);
    if (threeSlicesR.empty()) {
        stepDone({0, -2, 0}, completePS);
        startRoutine(nextPhase());
    }
    stop = false;
    return true;
}

Routine DoughMaking::nextPhase() {
    co_await wait(1.0f);
    hide(indicator7a);
    hide(indicator7b);
    hide(indicator7c);
    rolling = false;
    showAll(threeSlices, false);
    showAll(rollsR, false);
    showAll(crossiants1, true);
    show(tray1);
    for (auto& r : crossiants1) animate(r, true);
    stop = false;
}

// ---------------------------------------------------------------------------------------------
// Step 7: the rolls on the tray, then taps that curve them.

bool DoughMaking::rollOntoTray() {
    SceneObject roll = selectedItem;
    for (auto place = straightCros.begin(); place != straightCros.end(); ++place) {
        if (!spritesOverlap(*place, roll)) continue;
        hide(roll);
        show(*place);
        straightCros.erase(place);
        erase(crossiants1, roll);
        selectedItem = {};
        letGo(indicator7d);
        for (auto& r : crossiants1) animate(r, true);
        if (straightCros.empty())
            for (auto& c : crossiantsR) animate(c, true);
        stop = false;
        return true;
    }
    return false;
}

// A tap, not a pick. A croissant that has turned leaves both lists at once; the scan goes on
// with the croissant that took its place, so none is skipped and none read past the end.
void DoughMaking::tapCroissants() {
    for (size_t i = 0; i < crossiantsR.size();) {
        SceneObject c = crossiantsR[i];
        if (!pointInShape(c, location)) {
            ++i;
            continue;
        }
        setAlpha(c, alphaOf(c) - 0.1f);
        if (i < foldedCros.size()) setAlpha(foldedCros[i], alphaOf(foldedCros[i]) + 0.1f);
        bendLook(c);
        if (alphaOf(c) > 0.0f) {
            ++i;
            continue;
        }
        stepDone(c.position(), completePS);
        animate(c, false);
        crossiantsR.erase(crossiantsR.begin() + static_cast<long>(i));
        if (i < foldedCros.size()) foldedCros.erase(foldedCros.begin() + static_cast<long>(i));
        if (crossiantsR.empty()) startRoutine(nextPlace());
    }
}

// The counts stay in the two looks' alphas; what is drawn is one croissant that bends a little
// more with the taps (straight, a third, two thirds, curved) and jumps at every tap, so a tap
// never shows two half-faded croissants.
void DoughMaking::bendLook(const SceneObject& place) {
    auto it = std::find(places_.begin(), places_.end(), place);
    if (it == places_.end()) return;
    size_t k = static_cast<size_t>(it - places_.begin());
    if (k >= shapeLooks.size() || !shapeLooks[k]) return;
    SceneObject look = shapeLooks[k];
    int left = static_cast<int>(std::lround(alphaOf(place) * 10.0f));
    const Sprite& pose = left <= 0   ? curvedLook
                         : left <= 3 ? bendLook2
                         : left <= 7 ? bendLook1
                                     : straightLook;
    if (auto v = look.get<SpriteView>()) v->sprite = pose;
    Sequence::on(look)
        .then(Tween::scale(look, {1.15f, 0.88f, 1}, 0.08f))
        .then(Tween::scale(look, uniform(1), 0.12f));
}

Routine DoughMaking::nextPlace() {
    co_await wait(1.0f);
    hide(tray1);
    show(eggbowl);
    showAll(eggs, true);
    for (auto& e : eggs) animate(e, true);
    eggActive = true;
}

// ---------------------------------------------------------------------------------------------
// Step 8: the eggs, the whisk and the brush.

bool DoughMaking::eggIntoBowl() {
    SceneObject e = selectedItem;
    if (!spriteOverShape(e, eggbowl)) return false;
    selectedItem = {};
    letGo(indicator8);
    Tween::move(e, kEggAbove, 1.0f).onComplete([=, this] {
        Tween::move(e, kEggRim, 0.5f).onComplete([=, this] {
            play(eggHitSound);
            Tween::move(e, kEggCrack, 0.5f).onComplete([=, this] {
                play(eggCrackSound);
                hide(e);
                showIf(eggCrack, true);
                eggPosition = eggYoke.position();
                Tween::move(eggYoke, kYolkDown, 1.0f).onComplete([=, this] {
                    showIf(eggCrack, false);
                    show(eggYoke);
                    eggYoke.setPosition(eggPosition);
                    if (!egg.empty()) {
                        show(egg.front());
                        eggR.push_back(egg.front());
                        egg.erase(egg.begin());
                    }
                    erase(eggs, e);
                    // The eggs still waiting bounce again: they are the next thing to take.
                    for (auto& o : eggs) animate(o, true);
                    if (eggs.empty()) {
                        eggActive = false;
                        show(whisk);
                        whiskActive = true;
                        animate(whisk, true);
                        stepDone(eggbowl.position(), completePS);
                    }
                    stop = false;
                });
            });
        });
    });
    return true;
}

// Whisking counts only moved frames in the bowl.
bool DoughMaking::whiskEggs() {
    if (!shapesOverlap(eggbowl, whisk)) {
        animate(whisk, false);
        stopLoop();
        once = false;
        return false;
    }
    setLayer(whisk, "Default_Layer");
    inBowl = true;
    if (!once) {
        Log::debug("sound");
        loop(whiskSound);
        once = true;
        showAll(eggR, false);
    }
    a += 0.01f;
    b += 0.01f;
    beatingMixture.setLocalScale({a, a, 0});
    mixture.setLocalScale({b, b, 0});
    if (a < 1.0f || b < 1.0f) return false;
    inBowl = false;
    letGo(indicator8);
    a = b = 0;
    hide(beatingMixture);
    selectedItem = {};
    stopLoop();
    hide(whisk);
    eggbowl.setPosition(kEggBowlAside);
    show(tray);
    whiskActive = false;
    show(brush);
    brushActive = true;
    stepDone(eggbowl.position(), completePS);
    animate(brush, true);
    stop = false;
    return true;
}

Vec3 DoughMaking::glazeSpot(const SceneObject& croissant) const { return spriteCentre(croissant); }

bool DoughMaking::brushTest() {
    if (glaze) {
        // The croissant under the wet tip; where two boxes meet, the nearer. Glazed ones have
        // left the list, so a wet brush passing over one keeps its egg for the next.
        Vec3 tip = shapeCentre(brushCollider);
        size_t best = crossiants.size();
        float bestDistance = 0;
        for (size_t i = 0; i < crossiants.size(); ++i) {
            if (!spriteOverShape(crossiants[i], brushCollider)) continue;
            float d = Vec3::distance(spriteCentre(crossiants[i]), tip);
            if (best == crossiants.size() || d < bestDistance) best = i, bestDistance = d;
        }
        if (best < crossiants.size()) {
            size_t i = best;
            SceneObject c = crossiants[i];
            selectedItem = {};
            if (i + 1 < crossiants.size())
                letGo(indicator10, glazeSpot(crossiants[i + 1]) + Vec3{0, 1, 0});
            else
                letGo(indicator10);
            int which = static_cast<int>(i);
            Tween::move(brush, glazeSpot(c) + kBrushOverCroissant, 0.5f).onComplete([this, which] {
                if (auto an = brush.get<AnimationPlayer>()) {
                    an->play("BrushAnimation");
                    an->enabled = true;
                }
                val = which;
                startRoutine(brushAnim());
            });
            return true;
        }
        return false;
    }
    if (crossiants.empty() || !shapesOverlap(eggbowl, brushCollider)) return false;
    selectedItem = {};
    letGo(indicator9);
    SceneObject br = brush;
    Tween::move(br, kBrushUp, 0.5f).onComplete([this, br] {
        setLayer(br, "Default_Layer");
        Tween::move(br, kBrushDip, 0.5f).onComplete([this, br] {
            showIf(glazedbrush, true);
            Tween::move(br, kBrushUp, 0.5f).onComplete([this, br] {
                setLayer(br, "Drag_Layer");
                Tween::move(br, kBrushRest, 0.5f).onComplete([this, br] {
                    glaze = true;
                    setLayer(br, "Default_Layer");
                    stop = false;
                });
            });
        });
    });
    return true;
}

// Each croissant needs its own dip: after a stroke the brush is dry again.
Routine DoughMaking::brushAnim() {
    co_await wait(1.5f);
    animate(brush, false);
    showIf(glazedbrush, false);
    if (val >= 0 && static_cast<size_t>(val) < crossiants.size()) {
        SceneObject c = crossiants[static_cast<size_t>(val)];
        if (auto v = c.get<SpriteView>()) v->sprite = glazedCros;
        crossiants.erase(crossiants.begin() + val);
    }
    brush.setPosition(previousPosition);
    if (auto an = brush.get<AnimationPlayer>()) {
        an->play("JellyEffect");
        an->enabled = true;
    }
    glaze = false;
    if (crossiants.empty()) {
        hide(eggbowl);
        hide(brush);
        brushActive = false;
        tray.setPosition(kTrayServed);
        stepDone(tray.position(), completePS);
        TaskComplete();
        startRoutine(nextScene());
    }
    stop = false;
}

// ---------------------------------------------------------------------------------------------
// Pointer up after a drag that did not finish its step: every tool invites again, the hints
// of the pick go, and the item jumps home.

void DoughMaking::OnTouchEnded() {
    for (auto& [hint, moveTo] : hideOnRelease_) {
        showIf(hint, false);
        if (hint && moveTo) SceneObject(hint).setPosition(*moveTo);
    }
    hideOnRelease_.clear();
    if (!selectedItem) return;
    SceneObject item = selectedItem;
    const std::string& name = item.name();
    if (name == "spoon") animate(spoon, true);
    if (name == "beater") {
        animate(mixer, true);
        stopLoop();
        once = false;
    }
    if (fridgeOpen) animate(glassBowl, true);
    // A roll let go half-way stays half-rolled, so no drag is wasted.
    bool halfRolled =
        (name == "roll1" || name == "roll2" || name == "roll3") && item.position().y <= kRollMoves;
    if (!halfRolled && (name == "roll1" || name == "roll2" || name == "roll3")) hide(item);
    if (itemActive)
        for (auto& it : items)
            if (it.name() != "yeast" || lidOff) animate(it, true);
    if (beaterActive) animate(beater, false);
    if (doughActive) animate(dough, true);
    if (name == "roll" || name == "knife" || name == "Chocolate Machine") animate(item, true);
    for (auto& e : eggs) animate(e, true);
    for (auto& r : crossiants1) animate(r, true);
    if (name == "whisk" || name == "brush") animate(item, true);
    if (rolling) {
        if (rolls.size() == 3) showRollHint(indicator7a);
        if (rolls.size() == 2) showRollHint(indicator7b);
        if (rolls.size() == 1) showRollHint(indicator7c);
    }
    for (auto& h :
         {indicatorA, indicatorC, indicator1, indicator2, indicator2A, indicator3, indicator4, indicator5,
          indicator6a, indicator6b, indicator6c, indicator7d, indicator8, indicator9, indicator10})
        showIf(h, false);
    if (!halfRolled) item.setPosition(previousPosition);
    played = false;
    setLayer(item, name == "GLASS BOWL (1)" ? "Item2_Layer" : "Default_Layer");
    stopLoop();
    selectedItem = {};
    stop = false;
}

COOKABOO_CONTROLLER(DoughMaking);
