/*
 * Runs the sushi station as a chain of steps, from pouring water and rice to rolling, cutting and
 * serving. Bool gates say which step is waiting: OnTouchBegin picks up what an open gate allows,
 * OnTouchMoved carries it, and stepRule tests it against its target and starts the step's action.
 * waitingStep reads the same gates to choose the hand that showStepHint displays. While `stop` is
 * set, nothing new is picked up and the hand is not updated. An item still held at release goes
 * home through OnTouchEnded.
 */
#include "SushiMaking.h"

#include <algorithm>

#include "platform/Registration.h"

namespace {
// Once the spoon is in the bowl it stirs inside this box.
constexpr float kSpoonMinX = -1.37f, kSpoonMaxX = -0.51f;
// With the x limits above, the box is 0.86 wide and 0.20 high; a pointer at (0, 0) holds the spoon
// at its corner (-0.51, -0.96).
constexpr float kSpoonMinY = -1.16f, kSpoonMaxY = -0.96f;
// The roll keeps this x while it is dragged; only its y comes from the pointer.
constexpr float kRollX = 0.04f;
// Where the hand shows the knife held over the roll.
constexpr float kKnifeOnRollY = -1.95f;
}  // namespace

// Binds the scene's objects, then checks them in passes: the single objects, the sprites and
// shapes that the hit tests and fades read, and at the end the lengths of the lists.
void SushiMaking::fields(Fields& f) {
    f.field("jug", jug);
    f.field("jugWater", jugWater);
    f.field("jugWater1", jugWater1);
    f.field("water", water);
    f.field("rice", rice);
    f.field("riceBowl", riceBowl);
    f.field("potRice", potRice);
    f.field("cookedRice", cookedRice);
    f.field("pot", pot);
    f.field("stovefire", stovefire);
    f.field("stove", stove);
    f.field("riceBowl2", riceBowl2);
    f.field("rice2", rice2);
    f.field("left", left);
    f.field("right", right);
    f.field("items", items);
    f.field("itemsR", itemsR);
    f.field("bowlItems", bowlItems);
    f.field("itemPiles", itemPiles);
    f.field("spoon", spoon);
    f.field("spoonCollider", spoonCollider);
    f.field("mixMeter", mixMeter);
    f.field("mixFill", mixFill);
    f.field("mat1", mat1);
    f.field("nori1", nori1);
    f.field("mat", mat);
    f.field("nori", nori);
    f.field("matCollider", matCollider);
    f.field("noriCollider", noriCollider);
    f.field("riceLayer", riceLayer);
    f.field("plate", plate);
    f.field("plate1", plate1);
    f.field("roll", roll);
    f.field("riceBall", riceBall);
    f.field("fish", fish);
    f.field("fishArea", fishArea);
    f.field("cucumber", cucumber);
    f.field("cucumberArea", cucumberArea);
    f.field("avacado", avacado);
    f.field("avacadoArea", avacadoArea);
    f.field("aSprite", aSprite);
    f.field("roll1", roll1);
    f.field("tray", tray);
    f.field("tray1", tray1);
    f.field("knife", knife);
    f.field("blade", blade);
    f.field("sushiCut", sushiCut);
    f.field("Area", Area);
    f.field("sushi", sushi);
    f.field("temp", temp);
    f.field("Indicator1", Indicator1);
    f.field("Indicator2", Indicator2);
    f.field("Indicator2a", Indicator2a);
    f.field("Indicator2b", Indicator2b);
    f.field("Indicator3", Indicator3);
    f.field("Indicator4", Indicator4);
    f.field("Indicator5", Indicator5);
    f.field("Indicator6", Indicator6);
    f.field("Indicator7", Indicator7);
    f.field("riceHint", riceHint);
    f.field("fireSound", fireSound);
    f.field("waterBoilingSound", waterBoilingSound);
    f.field("waterPouringSound", waterPouringSound);
    f.field("dropletSound", dropletSound);
    f.field("sugarSprinkle", sugarSprinkle);
    f.field("saltSprinkle", saltSprinkle);
    f.field("riceSound", riceSound);
    f.field("knifeSound", knifeSound);
    f.field("tapSound", tapSound);
    f.field("tapPS", tapPS);
    f.field("waterPS", waterPS);
    f.field("ricePS", ricePS);
    f.field("rice1PS", rice1PS);
    f.field("rice2PS", rice2PS);
    f.field("steamPS", steamPS);
    f.field("dropletPS", dropletPS);
    f.field("sugarPS", sugarPS);
    f.field("saltPS", saltPS);
    f.field("completePS1", completePS1);
    f.field("completePS3", completePS3);
    f.field("completePS4", completePS4);
    f.field("completePS5", completePS5);
    bindCommon(f);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    // The step gates and counters from here on are bound as fields too, but start sets each of
    // them back to false or 0.
    f.field("jugUsed", jugUsed);
    f.field("waterPoured", waterPoured);
    f.field("riceAdded", riceAdded);
    f.field("cooked", cooked);
    f.field("riceCooked", riceCooked);
    f.field("spoonUsed", spoonUsed);
    f.field("inBowl", inBowl);
    f.field("placeMat", placeMat);
    f.field("placeNori", placeNori);
    f.field("noriPlaced", noriPlaced);
    f.field("riceOnNori", riceOnNori);
    f.field("riceSpread", riceSpread);
    f.field("fishSpread", fishSpread);
    f.field("cucumberSpread", cucumberSpread);
    f.field("avacadoSpread", avacadoSpread);
    f.field("knifeActive", knifeActive);
    f.field("placeSushi", placeSushi);
    f.field("click", click);
    f.field("once", once);
    f.field("once1", once1);
    f.field("once2", once2);
    f.field("counter", counter);
    f.field("num", num);

    // Every object a step moves, fades or tests; a scene without one would stop half-way.
    for (auto [name, o] : {std::pair{"jug", jug},
                           {"jugWater", jugWater},
                           {"jugWater1", jugWater1},
                           {"water", water},
                           {"riceBowl", riceBowl},
                           {"cookedRice", cookedRice},
                           {"pot", pot},
                           {"stovefire", stovefire},
                           {"stove", stove},
                           {"riceBowl2", riceBowl2},
                           {"rice2", rice2},
                           {"left", left},
                           {"right", right},
                           {"spoon", spoon},
                           {"spoonCollider", spoonCollider},
                           {"mat1", mat1},
                           {"nori1", nori1},
                           {"mat", mat},
                           {"nori", nori},
                           {"matCollider", matCollider},
                           {"noriCollider", noriCollider},
                           {"riceLayer", riceLayer},
                           {"plate", plate},
                           {"plate1", plate1},
                           {"roll", roll},
                           {"roll1", roll1},
                           {"tray", tray},
                           {"tray1", tray1},
                           {"knife", knife},
                           {"blade", blade},
                           {"button", button}})
        f.set(name, o);
    // An empty reference passes, so this check speaks only about objects that exist but lack the
    // part.
    auto needsSprite = [&f](const char* name, const SceneObject& o) {
        f.require(name, !o || static_cast<bool>(o.get<SpriteView>()), "needs a sprite");
    };
    auto needsShape = [&f](const char* name, const SceneObject& o) {
        f.require(name, !o || static_cast<bool>(o.get<HitShape>()), "needs a box shape");
    };
    for (auto [name, o] : {std::pair{"jug", jug},
                           {"jugWater", jugWater},
                           {"jugWater1", jugWater1},
                           {"water", water},
                           {"riceBowl", riceBowl},
                           {"cookedRice", cookedRice},
                           {"riceBowl2", riceBowl2},
                           {"rice2", rice2},
                           {"mat1", mat1},
                           {"nori1", nori1},
                           {"nori", nori},
                           {"roll", roll}})
        needsSprite(name, o);
    // The pot, spoon, mat and knife are picked up by their shape; the others take part in the
    // overlap tests of the steps. riceBowl2 stands in both lists because it is picked up by its
    // sprite but is also hit by its shape when seasoning or the spoon comes to it.
    for (auto [name, o] : {std::pair{"water", water},
                           {"pot", pot},
                           {"riceBowl2", riceBowl2},
                           {"spoon", spoon},
                           {"spoonCollider", spoonCollider},
                           {"matCollider", matCollider},
                           {"noriCollider", noriCollider},
                           {"mat", mat},
                           {"knife", knife},
                           {"blade", blade}})
        needsShape(name, o);
    for (auto [name, list] : {std::pair{"rice", &rice},
                              {"potRice", &potRice},
                              {"items", &items},
                              {"riceBall", &riceBall},
                              {"fish", &fish},
                              {"fishArea", &fishArea},
                              {"cucumber", &cucumber},
                              {"cucumberArea", &cucumberArea},
                              {"avacado", &avacado},
                              {"avacadoArea", &avacadoArea},
                              {"sushiCut", &sushiCut},
                              {"sushi", &sushi}})
        for (auto& o : *list) needsSprite(name, o);
    // Each cut is tested by the overlap of the blade with one of these shapes.
    for (auto& o : Area) needsShape("Area", o);
    // The moves are chosen by these two names.
    f.require("roll", !roll || roll.name() == "folded", "must be named \"folded\"");
    // follow compares the held item's name with these literals. Once inBowl is set, a spoon of
    // another name would not move at all, and a roll of another name would follow the pointer
    // freely instead of only downwards.
    f.require("spoon", !spoon || spoon.name() == "spoon", "must be named \"spoon\"");

    // Each step waits for the last of its list, and the lists are indexed in step with each other.
    for (auto [name, list] : {std::pair{"potRice", &potRice},
                              {"items", &items},
                              {"riceBall", &riceBall},
                              {"fish", &fish},
                              {"cucumber", &cucumber},
                              {"avacado", &avacado},
                              {"Area", &Area},
                              {"sushi", &sushi}})
        f.atLeast(name, *list, 1);
    // The second list of each pair may be longer but not shorter: three seasonings need at least
    // three bowlItems, and each avacado piece needs both an area and an entry in aSprite.
    f.atLeast("bowlItems", bowlItems, items.size());
    f.atLeast("fishArea", fishArea, fish.size());
    f.atLeast("cucumberArea", cucumberArea, cucumber.size());
    f.atLeast("avacadoArea", avacadoArea, avacado.size());
    f.atLeast("aSprite", aSprite, avacado.size());
    f.atLeast("sushiCut", sushiCut, 3);
    // Spare pieces are allowed, spare places are not: 3 places for 4 pieces pass, 4 places for 3
    // pieces fail.
    f.require("sushi", sushi.size() <= sushiCut.size(),
              "holds " + std::to_string(sushi.size()) + " places for " + std::to_string(sushiCut.size()) +
                  " pieces");
}

// With every gate false the jug is the one step open, because its test is !jugUsed. `stop` stays
// set until Appear has waited out the opening, so neither a touch nor a hint comes too early.
void SushiMaking::start() {
    beginStation(true);
    stop = true;
    jugUsed = waterPoured = riceAdded = cooked = riceCooked = spoonUsed = inBowl = false;
    placeMat = placeNori = noriPlaced = riceOnNori = riceSpread = false;
    fishSpread = cucumberSpread = avacadoSpread = knifeActive = placeSushi = false;
    click = once = once1 = once2 = false;
    counter = 0;
    index = 0;
    num = 0;
    // Cleared first, so that a restart does not add the pairs a second time. The loop ends with
    // the shorter list, as itemPiles has no length check in fields; an item beyond its end simply
    // gets no pair.
    pileOf_.clear();
    for (size_t i = 0; i < items.size() && i < itemPiles.size(); ++i)
        pileOf_.emplace_back(items[i], itemPiles[i]);
    startRoutine(Appear());
}

Routine SushiMaking::Appear() {
    co_await wait(1.5f);
    loop(fireSound);
    animate(jug, true);
    // Lifted last, after the fire sound and the jug's animation are running; from here the jug can
    // be picked up and its hand appears.
    stop = false;
}

// Builds the tween and returns it, so the caller decides how to run or chain it. The fade works on
// the sprite view, which is why faded objects need one.
Tween SushiMaking::fadeTo(const SceneObject& o, float alpha, float seconds) {
    return Tween::fade(o.get<SpriteView>(), alpha, seconds);
}

// While the rice is being tapped, a frame with no press, hold or release still tests the
// pointer's last place, so a ball lying there goes too.
void SushiMaking::update() {
    if (Input::pointerDown() || Input::pointerUp() || Input::pointerHeld())
        Station::update();
    else if (click)
        OnTouchBegin();
    // Comes after the touch handling, so the hand follows the gates as this frame's touches left
    // them.
    showStepHint();
}

// ---------------------------------------------------------------------------------------------
// The hand of each step: one place decides which hint shows the step that waits, so that every
// step has its hand and no hand is left over from a step gone by. The hand stays while the
// child drags (its path still shows the way) and goes with the drop; a release away from the
// target brings it back.

SushiMaking::StepHint SushiMaking::waitingStep() const {
    // The first open gate in step order wins, so an earlier step hides a later one whose gate is
    // open as well. When none is open, as between two steps, the empty hint at the end means no
    // hand.
    auto drag = [](const SceneObject& hint, Vec3 at, Vec3 to) {
        return StepHint{hint, Gesture::Drag, at, to};
    };
    auto bothLeft = [](const std::vector<SceneObject>& pieces, const std::vector<SceneObject>& places) {
        return !pieces.empty() && !places.empty();
    };
    if (!jugUsed) return drag(Indicator1, spriteCentre(jug), shapeCentre(water));
    if (waterPoured) return drag(Indicator1, spriteCentre(riceBowl), shapeCentre(water));
    // An inactive pot lets the search go on to the later steps even if `cooked` is still set.
    if (cooked && pot.ownActive()) return drag(Indicator2, shapeCentre(pot), riceBowl2.position());
    if (riceCooked && !items.empty())
        return drag(Indicator2a, spriteCentre(items.front()), shapeCentre(riceBowl2));
    if (spoonUsed) return drag(Indicator2a, shapeCentre(spoon), kStirSpot);
    if (placeMat) return drag(Indicator2b, spriteCentre(mat1), shapeCentre(matCollider));
    if (placeNori) return drag(Indicator2b, spriteCentre(nori1), shapeCentre(noriCollider));
    if (noriPlaced) return drag(Indicator3, spriteCentre(riceBowl2), spriteCentre(nori));
    // A tap has no path, so start and end are the same point, the centre of the first ball.
    if (riceOnNori && !riceBall.empty()) {
        Vec3 ball = spriteCentre(riceBall.front());
        return {riceHint, Gesture::Tap, ball, ball};
    }
    // Each filling waits for the one before it: riceSpread opens the fish, fishSpread the cucumber
    // and cucumberSpread the avacado. bothLeft must be asked first, since front() on an empty list
    // is undefined.
    for (auto [gate, pieces, places] : {std::tuple{riceSpread, &fish, &fishArea},
                                        {fishSpread, &cucumber, &cucumberArea},
                                        {cucumberSpread, &avacado, &avacadoArea}})
        if (gate && bothLeft(*pieces, *places))
            return drag(Indicator4, spriteCentre(pieces->front()), spriteCentre(places->front()));
    if (avacadoSpread) {
        // The path runs straight down and ends 0.2 below kRolledAt, so the drag it shows goes past
        // the height at which stepRule counts the mat as rolled.
        Vec3 grip = shapeCentre(mat);
        return drag(Indicator5, grip, {grip.x, kRolledAt - 0.2f, 0});
    }
    if (knifeActive && !Area.empty())
        return drag(Indicator6, shapeCentre(knife), {Area.front().position().x, kKnifeOnRollY, 0});
    if (placeSushi && bothLeft(sushiCut, sushi))
        return drag(Indicator7, spriteCentre(sushiCut.front()), spriteCentre(sushi.front()));
    return {};
}

// Called every frame, but it restarts the gesture only when something about it has changed. While
// an item is held or `stop` is set it leaves the hand as it is.
void SushiMaking::showStepHint() {
    if (stop || selectedItem) return;
    StepHint step = waitingStep();
    // Two steps can share one hint object, as the jug and the rice bowl share Indicator1, so the
    // old hand is hidden only when the new step uses another object.
    if (shownHint_ && !(shownHint_ == step.hint)) showIf(shownHint_, false);
    shownHint_ = step.hint;
    if (!step.hint) return;
    // The path is relative to the start: a drag from (1, 2) to (3, 1) gives (2, -1). For a tap it
    // is zero.
    Vec3 path = step.gesture == Gesture::Tap ? Vec3{} : Vec3{step.to.x - step.at.x, step.to.y - step.at.y, 0};
    auto anim = step.hint.get<AnimationPlayer>();
    // Position and path are both compared, so a hand that stands right but points to an old target
    // is shown anew. Without an animation player there is no path to compare, and the position
    // decides.
    bool showing = step.hint.ownActive() && step.hint.position() == step.at && (!anim || anim->path == path);
    if (!showing) showGesture(step.hint, step.gesture, step.at, step.to);
}

// ---------------------------------------------------------------------------------------------
// Pointer down: every block whose gate is open runs, in this order; a pick in a later block
// replaces one made by an earlier block.

void SushiMaking::OnTouchBegin() {
    // The location is refreshed before `stop` is looked at, so it is up to date even when the
    // touch itself is ignored.
    refreshLocation();
    if (stop) return;

    grab(!jugUsed, jug, Box::Sprite, Indicator1);
    grab(waterPoured, riceBowl, Box::Sprite, Indicator1);
    grab(cooked, pot, Box::Shape, Indicator2);
    if (riceCooked && !items.empty()) grabSeasoning();
    grab(spoonUsed, spoon, Box::Shape, Indicator2a);
    grab(placeMat, mat1, Box::Sprite, Indicator2b);
    grab(placeNori, nori1, Box::Sprite, Indicator2b);
    grab(noriPlaced, riceBowl2, Box::Sprite, Indicator3);
    if (riceOnNori && !riceBall.empty()) tapRiceBall();
    if (riceSpread && !fish.empty()) grabFilling(fish);
    if (fishSpread && !cucumber.empty()) grabFilling(cucumber);
    if (cucumberSpread && !avacado.empty()) grabFilling(avacado);
    // Touching the mat lifts its rolled edge, not the mat.
    if (avacadoSpread && pointInShape(mat, location)) {
        // The roll becomes the held item in place of the mat, so follow and stepRule go by the
        // roll's rules. Unlike the steps that go through grab, this one hides its hand at the
        // touch.
        show(roll);
        pickUpInstead(roll);
        showIf(Indicator5, false);
    }
    grab(knifeActive, knife, Box::Shape, Indicator6);
    if (placeSushi && !sushiCut.empty()) grabServing();
}

// Picks up the item if its step is open and the pointer is on it, measured by sprite or by shape
// as the caller chooses. The item's animation stops while it is held; OnTouchEnded starts it again
// if the item is let go before reaching its target.
void SushiMaking::grab(bool gate, SceneObject item, Box box, const SceneObject& hint) {
    if (!gate) return;
    if (!(box == Box::Sprite ? pointInSprite(item, location) : pointInShape(item, location))) return;
    pickUpInstead(item);
    showIf(hint, true);
    animate(item, false);
}

// ---------------------------------------------------------------------------------------------
// Pointer held: the held item moves by its own rule, and once it has moved its step is tested.

void SushiMaking::OnTouchMoved() {
    if (!selectedItem) return;
    follow();
    SceneObject item = selectedItem;
    // An item that has not moved is not tested again. When a step is taken the call ends here, and
    // lastPosition keeps its old value.
    if (item.position() != lastPosition && stepRule(item)) return;
    lastPosition = item.position();
}

void SushiMaking::follow() {
    location = pointerWorld();
    SceneObject item = selectedItem;
    // Three rules, tried in this order: the roll moves down a fixed line, any other item follows
    // the pointer freely until inBowl is set, and after that only the spoon moves, held inside its
    // box.
    if (item.name() == "folded") {
        // The mat rolls down only: above its top edge the roll waits for the pointer.
        if (location.y <= kRollTop) item.setPosition({kRollX, location.y, 0});
    } else if (!inBowl) {
        item.setPosition(location);
    } else if (item.name() == "spoon") {
        item.setPosition({math::clamp(location.x, kSpoonMinX, kSpoonMaxX),
                          math::clamp(location.y, kSpoonMinY, kSpoonMaxY), 0});
    }
}

// Finds the rule for the held item by its name or by the list it belongs to, and returns true when
// its step was taken. The item is passed by value, so it can still be used after a step has
// emptied selectedItem.
bool SushiMaking::stepRule(SceneObject item) {
    // Runs the step only on a hit and passes the hit on, so that each rule below is a single
    // return.
    auto when = [](bool hit, auto&& step) {
        if (hit) step();
        return hit;
    };
    const std::string& name = item.name();
    if (name == jug.name()) return when(spriteOverShape(item, water), [&] { startRoutine(pourWater()); });
    if (name == riceBowl.name()) return when(spriteOverShape(item, water), [&] { startRoutine(pourRice()); });
    if (name == pot.name()) return when(spriteOverShape(riceBowl2, water), [&] { startRoutine(pourPot()); });
    if (holds(items, item))
        return when(spriteOverShape(item, riceBowl2), [&] {
            // Stored before the routine starts, because pourSeasoning takes no argument and has no
            // other way here to learn which item was dropped.
            pouring_ = item;
            startRoutine(pourSeasoning());
        });
    // Mixing frames end the call without moving lastPosition, so a still spoon counts too.
    if (name == spoon.name()) return when(shapesOverlap(riceBowl2, spoonCollider), [&] { mix(); });
    if (name == mat1.name()) {
        return when(spriteOverShape(item, matCollider), [&] {
            // The carried mat1 gives way to mat. Closing the gate keeps mat1 from being picked up
            // again, and emptying selectedItem makes the coming release do nothing, so the item
            // does not jump home.
            lay(mat1, mat);
            placeMat = false;
            selectedItem = {};
            startRoutine(delay());
        });
    }
    if (name == nori1.name()) {
        return when(spriteOverShape(item, noriCollider), [&] {
            lay(nori1, nori);
            placeNori = false;
            // Unlike the mat, the nori opens the next step at once, without a routine: riceBowl2
            // can be picked up as soon as this returns.
            noriPlaced = true;
            animate(riceBowl2, true);
            stop = false;
            selectedItem = {};
        });
    }
    if (name == riceBowl2.name())
        return when(spritesOverlap(nori, item), [&] { startRoutine(riceOntoNori()); });
    if (holds(fish, item) || holds(cucumber, item) || holds(avacado, item)) return placeFilling(item);
    // Rolling is judged by height alone: the step is taken once the roll's y is at or below
    // kRolledAt.
    if (name == roll.name()) return when(item.position().y <= kRolledAt, [&] { rolled(); });
    if (name == knife.name()) {
        // `num` is the index of the cut to be made next. Past the end of Area `next` is empty, and
        // the test below fails before any overlap is asked for.
        SceneObject next =
            static_cast<size_t>(num) < Area.size() ? Area[static_cast<size_t>(num)] : SceneObject();
        // Either test is enough, but cut gets Area[num] both times, so the cuts follow the order
        // of the list wherever on the roll the blade comes down.
        return when(next && (shapesOverlap(next, blade) || bladeOnRoll()), [&] { cut(next); });
    }
    if (holds(sushiCut, item)) return serve(item);
    // An item without a rule counts as a miss, so OnTouchMoved records its position and the drag
    // goes on.
    return false;
}

// ---------------------------------------------------------------------------------------------
// The pours: the item stays on the drag layer, and `stop` holds from the drop to the end of the
// pour's routine.

Vec3 SushiMaking::letGo() {
    // Once selectedItem is empty the pointer no longer moves the item and OnTouchEnded returns at
    // once. The caller gets the previous position back, to send the item there itself.
    selectedItem = {};
    return previousPosition;
}

// The item first turns upright in 0.5 seconds and then travels home in 0.8, so the whole sequence
// lasts 1.3 seconds.
Sequence SushiMaking::tipBack(const SceneObject& item, Vec3 home) {
    return Sequence::on(item).then(Tween::rotate(item, {0, 0, 0}, 0.5f)).then(Tween::move(item, home, 0.8f));
}

// ---------------------------------------------------------------------------------------------
// Pointer up while something is held: the idle animations come back, every target hint goes,
// the item jumps home and the loop sound stops (the fire and the boiling water too).

void SushiMaking::OnTouchEnded() {
    // Steps that empty selectedItem during the drag end here, so what follows is for an item let
    // go short of its target.
    if (!selectedItem) return;
    animate(jug, true);
    animateAll(items, true);
    animateAll(fish, true);
    // Each animation comes back only if its gate is set, so items of steps still to come stay
    // still.
    if (jugUsed) animate(riceBowl, true);
    if (riceAdded) animate(pot, true);
    if (noriPlaced) animate(riceBowl2, true);
    if (spoonUsed) animate(spoon, true);
    if (placeMat) animate(mat1, true);
    if (placeNori) animate(nori1, true);
    if (placeSushi) animateAll(sushiCut, true);
    if (knifeActive) animate(knife, true);
    // avacadoSpread still being set means the roll is not finished, so the lifted edge is hidden
    // until the mat is touched again.
    if (avacadoSpread) hide(roll);
    // With no item held and `stop` clear, showStepHint brings back the hand of the step that still
    // waits.
    for (auto& hint : {Indicator1, Indicator2, Indicator2a, Indicator2b, Indicator3, Indicator4, Indicator5,
                       Indicator6, Indicator7})
        showIf(hint, false);
    if (selectedItem.name() == mat.name()) hide(roll);
    snapBack(true);
}

COOKABOO_CONTROLLER(SushiMaking);
