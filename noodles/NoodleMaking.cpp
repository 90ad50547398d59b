/*
 * Runs a cooking station in which kitchen items are dragged onto targets, with boolean flags
 * deciding which items may be picked up. A press goes through tryGroup, which takes the first open
 * item of each group; while it is held, OnTouchMoved tests that item's own target and starts the
 * routine for the step. Those routines are built from shared helpers that let go of the item, tilt
 * it, slide food across and send the item home. A release with something still in hand restores
 * the hints of the open steps and snaps the item back. The flag `stop` blocks new presses, and
 * `selectedItem` being empty means nothing is held.
 */
#include "NoodleMaking.h"

#include <set>

#include "platform/Registration.h"

namespace {
// Drops the depth, so that hint points and grab offsets are worked out in the picture plane
// whatever layer an object lies on.
Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }

// Degrees added around z when the bottle is picked up; OnTouchEnded sets its rotation back to
// zero.
constexpr float kBottleTilt = -135.0f;
}  // namespace

// Binds the scene's values first and checks them afterwards, because the checks read the members
// that the binding fills.
void NoodleMaking::fields(Fields& f) {
    f.field("noodleBowl", noodleBowl);
    f.field("noodle1", noodle1);
    f.field("water", water);
    f.field("potNoodle", potNoodle);
    f.field("cookedNoodle", cookedNoodle);
    f.field("pot", pot);
    f.field("stovefire", stovefire);
    f.field("noodleFork", noodleFork);
    f.field("forkCollider", forkCollider);
    f.field("noodleBowl2", noodleBowl2);
    f.field("noodle2", noodle2);
    f.field("oilButton", oilButton);
    f.field("button1", button1);
    f.field("oilPitcher", oilPitcher);
    f.field("oilInPitcher", oilInPitcher);
    f.field("pouringOil", pouringOil);
    f.field("fryingPanCollider", fryingPanCollider);
    f.field("panOil", panOil);
    f.field("vegeBowl", vegeBowl);
    f.field("veges", veges);
    f.field("vegeObject", vegeObject);
    f.field("noodle3", noodle3);
    f.field("sauceButton", sauceButton);
    f.field("sauce", sauce);
    f.field("sauceBottle", sauceBottle);
    f.field("redSauce", redSauce);
    f.field("brownSauce", brownSauce);
    f.field("pinkSauce", pinkSauce);
    f.field("panel", panel);
    f.field("spachula", spachula);
    f.field("spachulaCollider", spachulaCollider);
    f.field("leftVegeObject", leftVegeObject);
    f.field("rightVegeObject", rightVegeObject);
    f.field("stovefire1", stovefire1);
    f.field("cookedNoodles", cookedNoodles);
    f.field("fryingPan", fryingPan);
    f.field("noodleBowl3", noodleBowl3);
    f.field("noodle4", noodle4);
    f.field("stove", stove);
    f.field("Indicator1", Indicator1);
    f.field("Indicator2", Indicator2);
    f.field("Indicator3", Indicator3);
    f.field("Indicator4", Indicator4);
    f.field("Indicator5", Indicator5);
    f.field("Indicator6", Indicator6);
    f.field("Indicator7", Indicator7);
    f.field("Indicator8", Indicator8);
    f.field("Indicator9", Indicator9);
    f.field("Indicator10", Indicator10);
    f.field("Indicator11", Indicator11);
    f.field("Indicator12", Indicator12);
    f.field("Indicator13", Indicator13);
    f.field("Indicator14", Indicator14);
    f.field("Indicator15", Indicator15);
    f.field("Indicator16", Indicator16);
    f.field("Indicator17", Indicator17);
    f.field("fireSound", fireSound);
    f.field("waterBoilingSound", waterBoilingSound);
    f.field("oilSound", oilSound);
    f.field("bottleSqueezeSound", bottleSqueezeSound);
    f.field("steamPS", steamPS);
    f.field("steamPS2", steamPS2);
    f.field("oilPS", oilPS);
    f.field("completePS1", completePS1);
    f.field("completePS2", completePS2);
    bindCommon(f);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("cooked", cooked);
    f.field("boiling", boiling);
    f.field("cooker", cooker);
    f.field("forkUsed", forkUsed);
    f.field("oilActive", oilActive);
    f.field("oilPut", oilPut);
    f.field("vegePut", vegePut);
    f.field("bottleActive", bottleActive);
    f.field("useSpactula", useSpactula);
    f.field("noodleCooked", noodleCooked);
    f.field("once", once);
    f.field("next", next);
    f.field("once1", once1);
    f.field("counter", counter);
    f.field("choice", choice);

    // What the steps move, fade, test and index: a scene that lacks them is refused at load.
    f.atLeast("sauceButton", sauceButton, 3);
    // Three is the least for either list; a longer one passes too.
    f.atLeast("sauce", sauce, 3);
    f.atLeast("vegeObject", vegeObject, 1);
    // Objects whose sprite is used without a null test later: fade passes get<SpriteView>()
    // straight to the tween, and the hints and hit tests read sprite centres and outlines.
    const std::pair<const char*, SceneObject> faded[] = {
        {"noodle1", noodle1},           {"potNoodle", potNoodle},   {"cookedNoodle", cookedNoodle},
        {"oilInPitcher", oilInPitcher}, {"pouringOil", pouringOil}, {"panOil", panOil},
        {"noodle2", noodle2},           {"noodle3", noodle3},       {"cookedNoodles", cookedNoodles},
        {"noodle4", noodle4},           {"water", water},           {"redSauce", redSauce},
        {"brownSauce", brownSauce},     {"pinkSauce", pinkSauce},   {"noodleBowl", noodleBowl},
        {"oilPitcher", oilPitcher},     {"vegeBowl", vegeBowl},     {"noodleBowl2", noodleBowl2},
        {"sauceBottle", sauceBottle},   {"spachula", spachula}};
    for (auto& [name, o] : faded)
        f.require(name, o && o.get<SpriteView>(), "must name an object with a sprite");
    // Objects that serve as drop areas, tips or grab shapes. The two tip colliders matter even
    // more widely, since pickHint reads their positions on each call that has a hint, whichever
    // hint it is.
    const std::pair<const char*, SceneObject> shaped[] = {{"water", water},
                                                          {"noodleFork", noodleFork},
                                                          {"forkCollider", forkCollider},
                                                          {"fryingPanCollider", fryingPanCollider},
                                                          {"panOil", panOil},
                                                          {"sauceBottle", sauceBottle},
                                                          {"spachulaCollider", spachulaCollider},
                                                          {"fryingPan", fryingPan},
                                                          {"noodleBowl3", noodleBowl3}};
    for (auto& [name, o] : shaped)
        f.require(name, o && o.get<HitShape>(), "must name an object with a hit shape");
    // Both vegetable lists share one flag, so a bad entry in `veges` is also reported under
    // "vegeObject". An empty `veges` passes, while `vegeObject` must have at least one entry.
    bool lists = true;
    for (auto& v : veges) lists = lists && v && v.get<SpriteView>();
    for (auto& v : vegeObject) lists = lists && v && v.get<SpriteView>();
    f.require("vegeObject", lists, "every vegetable (veges and vegeObject) needs a sprite");
    // One flag covers the oil button and the sauce buttons, and a failure is reported under
    // "sauceButton".
    bool buttons = oilButton && oilButton.get<UiButton>();
    for (auto& b : sauceButton) buttons = buttons && b && b.get<UiButton>();
    f.require("sauceButton", buttons, "the sauce buttons and the oil button need a UI button");
    for (auto [name, o] : {std::pair{"pot", pot},
                           {"stovefire", stovefire},
                           {"noodle2", noodle2},
                           {"leftVegeObject", leftVegeObject},
                           {"rightVegeObject", rightVegeObject},
                           {"stovefire1", stovefire1},
                           {"stove", stove},
                           {"panel", panel},
                           {"button", button}})
        f.set(name, o);
    // The drag rules tell the items apart by name.
    std::set<std::string> names;
    // Counts the items that are set and compares that with the number of different names. Eight
    // items of which two share a name give 7 names against 8 items, and the check fails; without
    // it OnTouchMoved would run the rule of whichever item its chain tests first. Unset items are
    // left out of both counts.
    int items = 0;
    for (const SceneObject& o :
         {noodleBowl, noodleFork, oilPitcher, vegeBowl, noodleBowl2, sauceBottle, spachula, fryingPan})
        if (o) ++items, names.insert(o.name());
    f.require("fryingPan", names.size() == static_cast<size_t>(items),
              "the eight dragged items need eight names");
}

void NoodleMaking::methods(Methods& m) {
    m.method("chooseOption", [this](int i) { chooseOption(i); });
}

// Closes each step but the first: the noodle bowl's gate is open while `cooked` is false, and the
// other gates need their flag to be true. `stop` is true until Appear has finished its wait, so
// early presses are ignored.
void NoodleMaking::start() {
    beginStation(true);
    counter = 0;
    cooked = boiling = cooker = forkUsed = false;
    oilActive = oilPut = vegePut = bottleActive = useSpactula = noodleCooked = false;
    once = next = once1 = false;
    stop = true;
    startRoutine(Appear());
}

// Lets the scene settle, then shows the first hint before presses are accepted.
Routine NoodleMaking::Appear() {
    co_await wait(1.5f);
    loop(fireSound);
    pickHint(Indicator1);
    stop = false;
}

// Shows a step's starting hint. A hint in the table becomes a dragging hand from the item to its
// target; one that is not in it is simply shown. An empty hint is ignored.
void NoodleMaking::pickHint(const SceneObject& hint) {
    if (!hint) return;
    struct Way {
        const SceneObject& hint;
        Vec3 from, to;
    };
    // The fork and the spatula are led by their working ends, so their hands start at the collider
    // and not at the middle of the picture.
    Vec3 tines = flat(forkCollider.position()), blade = flat(spachulaCollider.position());
    // Built afresh on each call, because the points follow where the objects lie at that moment.
    const Way ways[] = {
        {Indicator1, spriteCentre(noodleBowl), shapeCentre(water)},
        {Indicator3, tines, spriteCentre(cookedNoodle)},
        {Indicator7, spriteCentre(oilPitcher), shapeCentre(fryingPanCollider)},
        {Indicator9, spriteCentre(vegeBowl), shapeCentre(panOil)},
        {Indicator11, spriteCentre(noodleBowl2), shapeCentre(fryingPanCollider)},
        {Indicator13, flat(sauceBottle.position()), spriteCentre(sauceTarget())},
        {Indicator14, blade, shapeCentre(panOil)},
        {Indicator15, shapeCentre(fryingPan), spriteCentre(noodleBowl3)},
    };
    for (const Way& w : ways)
        if (w.hint == hint) return showGesture(hint, Gesture::Drag, w.from, w.to);
    show(hint);
}

// A drop counts in two ways: the item's sprite lies over the target's shape, or the finger is
// inside the picture drawn there. The second helps when the item hangs off to one side of the
// finger.
bool NoodleMaking::onTarget(const SceneObject& item, const SceneObject& area,
                            const SceneObject& drawn) const {
    return spriteOverShape(item, area) || pointInSprite(drawn, location);
}

// The object must have a sprite, which is what the "faded" list in fields checks.
Tween NoodleMaking::fade(const SceneObject& o, float alpha, float seconds) {
    return Tween::fade(o.get<SpriteView>(), alpha, seconds);
}

// An empty object is skipped. One without a UiButton still has its animation switched.
void NoodleMaking::setButton(const SceneObject& b, bool interactable, bool animated) {
    if (!b) return;
    if (auto ui = b.get<UiButton>()) ui->interactable = interactable;
    animate(b, animated);
}

// ---------------------------------------------------------------------------------------------
// Pointer down: two groups; in each only the first entry whose gate holds is examined. Group B is
// examined after group A, so its pick replaces one made in A.

std::vector<NoodleMaking::Candidate> NoodleMaking::groupA() {
    // The order is the priority, since only the first open entry is tried. The bowl's `negate` is
    // true, so it is open while `cooked` is false and shuts out the rest of this group until then.
    // The gates are pointers to the live flags, read when tryGroup runs.
    return {
        {&noodleBowl, &cooked, true, false, [this] { showIf(Indicator1, false), showIf(Indicator2, true); }},
        {&noodleFork, &cooker, false, true,
         [this] { showIf(Indicator3, false), showIf(forkUsed ? Indicator5 : Indicator4, true); }},
        {&oilPitcher, &oilActive, false, false,
         [this] { showIf(Indicator7, false), showIf(Indicator8, true); }},
        {&vegeBowl, &oilPut, false, false, [this] { showIf(Indicator9, false), showIf(Indicator10, true); }},
        {&noodleBowl2, &vegePut, false, false,
         [this] { showIf(Indicator11, false), showIf(Indicator12, true); }},
        {&sauceBottle, &bottleActive, false, false,
         [this] {
             showIf(Indicator13, false), showIf(Indicator12, true);
             sauceBottle.rotateZ(kBottleTilt);  // held nozzle down, ready to squeeze
         }},
    };
}

// Kept apart from group A so that the spatula or the wok can be tried even when an entry of group
// A is open.
std::vector<NoodleMaking::Candidate> NoodleMaking::groupB() {
    return {
        {&spachula, &useSpactula, false, false,
         [this] { showIf(Indicator14, false), showIf(Indicator12, true); }},
        // The wok answers anywhere on its drawn picture, and hangs from the finger where it was
        // taken, not by its handle.
        {&fryingPan, &noodleCooked, false, false,
         [this] {
             showIf(Indicator15, false), showIf(Indicator16, true);
             // The offset from the pan to the finger. With the pan at (2, 1) and the finger at (3,
             // 1.5) it is (1, 0.5); when the finger reaches (4, 2), OnTouchMoved puts the pan at
             // (3, 1.5).
             panGrab_ = location - flat(fryingPan.position());
         }},
    };
}

// Returns true if an item was picked up. `instead` selects the pick-up that replaces an item
// already in hand.
bool NoodleMaking::tryGroup(const std::vector<Candidate>& group, bool instead) {
    for (const Candidate& c : group) {
        // An entry is closed when its flag equals `negate`. With `cooked` false and `negate` true
        // the bowl is open; with `cooker` false and `negate` false the fork is skipped.
        if (*c.gate == c.negate) continue;
        SceneObject item = *c.item;
        // A press beside the first open item ends the search, so a later open entry is not tried.
        if (!(c.byShape ? pointInShape(item, location) : pointInSprite(item, location))) return false;
        // Runs before the pick-up, so the wok's grab offset is measured from where the pan lay
        // when it was pressed.
        c.hints();
        if (instead)
            pickUpInstead(item);
        else
            pickUp(item);
        return true;
    }
    return false;
}

void NoodleMaking::OnTouchBegin() {
    // The location must be fresh before the groups run, because their hit tests read it.
    refreshLocation();
    if (stop) return;
    tryGroup(groupA(), false);
    tryGroup(groupB(), true);
}

// ---------------------------------------------------------------------------------------------
// Pointer held: the item is told by its name, and its own rule runs on frames it moved.

void NoodleMaking::OnTouchMoved() {
    // A successful drop empties `selectedItem` through letGo, so the rest of that drag does
    // nothing here.
    if (!selectedItem) return;
    bool moved = followPointer();
    if (selectedItem == fryingPan) {
        // Replaces the position that followPointer gave the pan with one that keeps the grab
        // offset, then judges movement again from the corrected position.
        selectedItem.setPosition(location - panGrab_);
        moved = selectedItem.position() != lastPosition;
    }
    if (!moved) {
        // A bottle held still over the pan goes on squeezing: a child holds it there and waits.
        if (selectedItem == sauceBottle && sauceRule()) return;
        missed();
        return;
    }
    // A copy, so the item and its name stay valid for the tests below even if a rule clears
    // `selectedItem`.
    SceneObject item = selectedItem;
    const std::string& name = item.name();
    if (name == noodleBowl.name()) {
        // A hit returns at once, so missed() is reached only when the item's rule found no target.
        if (onTarget(item, water, pot)) return startRoutine(noodlesIntoThePot());
    } else if (name == noodleFork.name()) {
        if (forkRule()) return;
    } else if (name == oilPitcher.name()) {
        if (onTarget(item, fryingPanCollider, fryingPan)) return startRoutine(oilIntoThePan());
    } else if (name == vegeBowl.name()) {
        if (onTarget(item, panOil, fryingPan)) return startRoutine(vegetablesIntoThePan());
    } else if (name == noodleBowl2.name()) {
        if (onTarget(item, fryingPanCollider, fryingPan)) return startRoutine(noodlesIntoThePan());
    } else if (name == sauceBottle.name()) {
        if (sauceRule()) return;
    } else if (name == spachula.name()) {
        if (stirRule()) return;
    } else if (name == fryingPan.name()) {
        // The wok is tested by its collider against the bowl's shape, or by the finger on the
        // bowl's picture, instead of by the wok's own sprite.
        if (shapesOverlap(noodleBowl3, fryingPanCollider) || pointInSprite(noodleBowl3, location))
            return startRoutine(panIntoTheBowl());
    }
    missed();
}

// ---------------------------------------------------------------------------------------------
// What the pours share. Each pour is a routine of its stage that awaits these in turn.

Vec3 NoodleMaking::letGo(const SceneObject& dropHint) {
    // Clearing the selection keeps OnTouchEnded from snapping the item home while its pour is
    // running. The home position is returned by value, so the routine has its own copy for goHome
    // or putAway.
    showIf(dropHint, false);
    selectedItem = {};
    return previousPosition;
}

// For a step whose starting hint is finished with as well as its target hint.
Vec3 NoodleMaking::letGo(SceneObject& pickHint, const SceneObject& dropHint) {
    retire(pickHint);
    return letGo(dropHint);
}

// Adds to the item's present rotation, so two tilts of 30 degrees give 60; upright below aims at
// zero whatever the rotation was.
Tween NoodleMaking::tilt(const SceneObject& item, float degrees) {
    return Tween::rotate(item, {0, 0, degrees}, kTipSeconds, RotateMode::WorldAxisAdd);
}

Tween NoodleMaking::upright(const SceneObject& item) {
    return Tween::rotate(item, {0, 0, 0}, kTipSeconds, RotateMode::Beyond360);
}

Tween NoodleMaking::goHome(const SceneObject& item, Vec3 home) {
    return Tween::move(item, home, kHomeSeconds);
}

// The food first moves to its new place, and then fades out while the food already waiting there
// fades in, so the two pictures swap on the spot. The whole takes twice kSlideSeconds.
Sequence NoodleMaking::slide(const SceneObject& food, Vec3 to, const SceneObject& there) {
    return Sequence::on(food)
        .then(Tween::move(food, to, kSlideSeconds))
        .then(fade(food, 0, kSlideSeconds))
        .with(fade(there, 1, kSlideSeconds));
}

// Fades the sprites found by allBelow, one tween each. The tweens are not returned, so a caller
// cannot wait for them here.
void NoodleMaking::vanish(const SceneObject& item) {
    for (auto& view : item.allBelow<SpriteView>()) Tween::fade(view, 0, kTipSeconds);
}

// The fade starts as soon as this is called and lasts as long as the turn upright, so the item has
// faded by the time it moves home. Hiding comes last, and the lambda holds its own copy of the
// object because it runs after this function has returned.
Sequence NoodleMaking::putAway(const SceneObject& item, Vec3 home) {
    vanish(item);
    return Sequence::on(item).then(upright(item)).then(goHome(item, home)).call([o = item] { hide(o); });
}

// ---------------------------------------------------------------------------------------------
// Pointer up after a miss: every open step's hint comes back, the target hints go, the item
// jumps home. The sound loop is left as it is.

void NoodleMaking::OnTouchEnded() {
    if (!selectedItem) return;
    // Pairs each gate of the two groups with its starting hint; `cooked` is negated as it is for
    // the bowl. Add a step here too when one is added to a group, or its hint will not return
    // after a miss.
    const std::pair<bool, SceneObject> open[] = {{!cooked, Indicator1},      {cooker, Indicator3},
                                                 {oilActive, Indicator7},    {oilPut, Indicator9},
                                                 {vegePut, Indicator11},     {bottleActive, Indicator13},
                                                 {useSpactula, Indicator14}, {noodleCooked, Indicator15}};
    for (const SceneObject& hint :
         {Indicator2, Indicator4, Indicator5, Indicator8, Indicator10, Indicator12, Indicator16})
        showIf(hint, false);
    // Undoes the tilt given at pick-up. It runs whichever item was held, and leaves an upright
    // bottle as it is.
    sauceBottle.setRotation({0, 0, 0});
    snapBack(false);
    // The hands come back where the items now lie again.
    for (auto& [on, hint] : open)
        if (on) pickHint(hint);
}

COOKABOO_CONTROLLER(NoodleMaking);
