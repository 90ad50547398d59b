#include "DoughMaking.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Registration.h"

// Each stage binds its own objects, sounds, bursts, hints and state in its own file; here are
// the ones several stages share.
void DoughMaking::fields(Fields& f) {
    mixingFields(f);
    rollingFields(f);
    shapingFields(f);

    f.field("endSound", endSound);
    f.field("completeSound", completeSound);
    f.field("completePS", completePS);
    f.field("completePS1", completePS1);
    f.field("completePS2", completePS2);
    f.field("completePS3", completePS3);
    f.field("endPS", endPS);
    f.field("waitHint", waitHint);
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
    f.field("once", once);
    f.field("num", num);
    f.field("played", played);
    f.field("inBowl", inBowl);
    f.set("button", button);
    f.set("panel", panel);
}

void DoughMaking::needShape(Fields& f, const char* name, const SceneObject& o) {
    f.set(name, o);
    f.require(name, !o || static_cast<bool>(o.get<HitShape>()), "needs a hit shape");
}

// Their fades lead on to the next steps: without a sprite the step would never finish.
void DoughMaking::needSprite(Fields& f, const char* name, const SceneObject& o) {
    f.require(name, o && static_cast<bool>(o.get<SpriteView>()), "must name an object with a sprite");
}

// A beater or whisk held off its bowl stops working, and works again from its next touch.
void DoughMaking::offTheBowl(const SceneObject& tool) {
    animate(tool, false);
    stopLoop();
    once = false;
}

Vec3 DoughMaking::clampSpoon(Vec3 p) {
    return {math::clamp(p.x, -1.21f, -0.28f), math::clamp(p.y, -0.98f, -0.81f), 0};
}

Vec3 DoughMaking::clampWhisk(Vec3 p) {
    return {math::clamp(p.x, -1.41f, 0.4f), math::clamp(p.y, -0.94f, -0.37f), 0};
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
    trimmed_ = false;
    places_ = crossiantsR;
    sugarBox_ = fullBox(sugar);
    saltBox_ = fullBox(salt);
    stirFrom_ = milkSprite ? std::min(milkSprite->color.a, 0.99f) : 0;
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
    // The stir's four quarters, a dot each, so a short stir shows how far it got.
    if (milkSprite) {
        float done = (milkSprite->color.a - stirFrom_) / (1.0f - stirFrom_);
        count(stirLeft, stirring(), 4 - static_cast<int>(done * 4.0f), 4);
    }
    // The pin flattens the sheet in four rolls' worth of pressing; a dot goes with each quarter.
    bool pinOut = rollActive && !buttonItem.empty() && buttonItem.front().name() == "roll" &&
                  buttonItem.front().ownActive();
    count(rollsLeft, pinOut, 4 - static_cast<int>(amount * 4.0f), 4);
    bool knifeOut = knifeActive && !buttonItem.empty() && buttonItem.front().ownActive();
    count(trimsLeft, knifeOut && !cutted && !trimmed_, 4 - num, 4);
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
            animateAll(crossiants1, false);
            pickUp(roll);
            return;
        }
    } else if (!crossiantsR.empty()) {
        tapCroissants();
    } else if (!egg.empty() && eggActive) {
        for (auto& e : eggs) {
            if (!pointInSprite(e, location)) continue;
            pointAt(indicator8, shapeCentre(eggbowl));
            animateAll(eggs, false);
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
    animateAll(eggs, true);
    animateAll(crossiants1, true);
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
