#include "NoodleMaking.h"

#include <set>

#include "platform/Registration.h"

namespace {
Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }

// Where each pour tips the item, for the kitchen as the scene lays it out.
constexpr Vec3 kOverThePot{2.5f, 1.0f, 0};
constexpr Vec3 kOilOverThePan{0.39f, 1.02f, 0};
constexpr Vec3 kVegetablesOverThePan{-0.08f, 0.38f, 0};
constexpr Vec3 kNoodlesOverThePan{-0.28f, 0.35f, 0};
constexpr Vec3 kPanOverTheBowl{2.5f, 1.0f, 0};
constexpr Vec3 kServed{0, -1.0f, 0};
constexpr float kTipIn = 100.0f;
constexpr float kTipPan = -60.0f;
constexpr float kBottleTilt = -135.0f;
constexpr float kBoilSeconds = 5.0f;
constexpr float kSqueezeStep = 0.01f;
constexpr int kStirSwaps = 50;
}  // namespace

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
    f.atLeast("sauce", sauce, 3);
    f.atLeast("vegeObject", vegeObject, 1);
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
    bool lists = true;
    for (auto& v : veges) lists = lists && v && v.get<SpriteView>();
    for (auto& v : vegeObject) lists = lists && v && v.get<SpriteView>();
    f.require("vegeObject", lists, "every vegetable (veges and vegeObject) needs a sprite");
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

void NoodleMaking::start() {
    beginStation(true);
    counter = 0;
    cooked = boiling = cooker = forkUsed = false;
    oilActive = oilPut = vegePut = bottleActive = useSpactula = noodleCooked = false;
    once = next = once1 = false;
    stop = true;
    startRoutine(Appear());
}

Routine NoodleMaking::Appear() {
    co_await wait(1.5f);
    loop(fireSound);
    pickHint(Indicator1);
    stop = false;
}

void NoodleMaking::pickHint(const SceneObject& hint) {
    if (!hint) return;
    struct Way {
        const SceneObject& hint;
        Vec3 from, to;
    };
    Vec3 tines = flat(forkCollider.position()), blade = flat(spachulaCollider.position());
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

bool NoodleMaking::onTarget(const SceneObject& item, const SceneObject& area,
                            const SceneObject& drawn) const {
    return spriteOverShape(item, area) || pointInSprite(drawn, location);
}

Tween NoodleMaking::fade(const SceneObject& o, float alpha, float seconds) {
    return Tween::fade(o.get<SpriteView>(), alpha, seconds);
}

void NoodleMaking::animate(const SceneObject& o, bool on) {
    if (!o) return;
    if (auto a = o.get<AnimationPlayer>()) a->enabled = on;
}

void NoodleMaking::setButton(const SceneObject& b, bool interactable, bool animated) {
    if (!b) return;
    if (auto ui = b.get<UiButton>()) ui->interactable = interactable;
    animate(b, animated);
}

// ---------------------------------------------------------------------------------------------
// Pointer down: two groups; in each only the first entry whose gate holds is examined. Group B is
// examined after group A, so its pick replaces one made in A.

std::vector<NoodleMaking::Candidate> NoodleMaking::groupA() {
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

std::vector<NoodleMaking::Candidate> NoodleMaking::groupB() {
    return {
        {&spachula, &useSpactula, false, false,
         [this] { showIf(Indicator14, false), showIf(Indicator12, true); }},
        {&fryingPan, &noodleCooked, false, true,
         [this] { showIf(Indicator15, false), showIf(Indicator16, true); }},
    };
}

bool NoodleMaking::tryGroup(const std::vector<Candidate>& group, bool instead) {
    for (const Candidate& c : group) {
        if (*c.gate == c.negate) continue;
        SceneObject item = *c.item;
        if (!(c.byShape ? pointInShape(item, location) : pointInSprite(item, location))) return false;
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
    refreshLocation();
    if (stop) return;
    tryGroup(groupA(), false);
    tryGroup(groupB(), true);
}

// ---------------------------------------------------------------------------------------------
// Pointer held: the item is told by its name, and its own rule runs on frames it moved.

void NoodleMaking::OnTouchMoved() {
    if (!selectedItem) return;
    if (!followPointer()) {
        // A bottle held still over the pan goes on squeezing: a child holds it there and waits.
        if (selectedItem == sauceBottle && sauceRule()) return;
        missed();
        return;
    }
    SceneObject item = selectedItem;
    const std::string& name = item.name();
    if (name == noodleBowl.name()) {
        if (onTarget(item, water, pot)) return runPour(item, pourFor(item));
    } else if (name == noodleFork.name()) {
        if (forkRule()) return;
    } else if (name == oilPitcher.name()) {
        if (onTarget(item, fryingPanCollider, fryingPan)) return runPour(item, pourFor(item));
    } else if (name == vegeBowl.name()) {
        if (onTarget(item, panOil, fryingPan)) return runPour(item, pourFor(item));
    } else if (name == noodleBowl2.name()) {
        if (onTarget(item, fryingPanCollider, fryingPan)) return runPour(item, pourFor(item));
    } else if (name == sauceBottle.name()) {
        if (sauceRule()) return;
    } else if (name == spachula.name()) {
        if (stirRule()) return;
    } else if (name == fryingPan.name()) {
        if (shapesOverlap(noodleBowl3, fryingPanCollider) || pointInSprite(noodleBowl3, location))
            return runPour(item, pourFor(item));
    }
    missed();
}

// The chain: to the spot, tilt, transfer, feedback, untilt, home, finish; `stop` holds throughout.
void NoodleMaking::runPour(SceneObject item, const Pour& p) {
    selectedItem = {};
    Vec3 home = previousPosition;
    Tween::move(item, p.point, 0.5f).onComplete([item, p, home] {
        if (p.beforeTilt) p.beforeTilt();
        Tween::rotate(item, {0, 0, p.tilt}, 0.5f, RotateMode::WorldAxisAdd).onComplete([item, p, home] {
            p.transfer([item, p, home] {
                p.feedback();
                if (p.vanishes)
                    for (auto& view : item.allBelow<SpriteView>()) Tween::fade(view, 0, 0.5f);
                // Back through the same angle it tipped by, never a shorter way round.
                Tween untilt = p.untiltToZero
                                   ? Tween::rotate(item, {0, 0, 0}, 0.5f, RotateMode::Beyond360)
                                   : Tween::rotate(item, {0, 0, -p.tilt}, 0.5f, RotateMode::WorldAxisAdd);
                untilt.onComplete([item, p, home] {
                    if (p.beforeHome) p.beforeHome();
                    Tween::move(item, home, 0.8f).onComplete(p.finish);
                });
            });
        });
    });
}

NoodleMaking::Pour NoodleMaking::pourFor(const SceneObject& item) {
    Pour p{};
    if (item == noodleBowl) {
        setLayer(item, "Drag_Layer");
        showIf(Indicator2, false);
        retire(Indicator1);
        boiling = true;
        // Into the pot it dips behind the pot's rim, and comes out above it again.
        p = {kOverThePot,
             kTipIn,
             true,
             [this] { setLayer(noodleBowl, "Default_Layer"); },
             [this] { setLayer(noodleBowl, "Drag_Layer"); },
             [this](std::function<void()> then) {
                 Tween::move(noodle1, potNoodle.position(), 1.0f).onComplete([this, then] {
                     fade(noodle1, 0, 1.0f);
                     fade(potNoodle, 1, 1.0f).onComplete(then);
                 });
             },
             [this] { burst(completePS), play(completeSound); },
             [this] {
                 setLayer(noodleBowl, "Default_Layer");
                 hide(noodleBowl);
                 loop(waterBoilingSound);
                 burst(steamPS);
                 startRoutine(cook());
             }};
    } else if (item == oilPitcher) {
        showIf(Indicator8, false);
        retire(Indicator7);
        p = {kOilOverThePan,
             kTipIn,
             true,
             {},
             {},
             [this](std::function<void()> then) {
                 fade(oilInPitcher, 0, 0.1f);
                 fade(pouringOil, 1, 0.1f).onComplete([this, then] {
                     burst(oilPS);
                     fade(panOil, 1, 2.0f).onComplete([this, then] {
                         hide(pouringOil);
                         then();
                     });
                 });
             },
             [this] { burst(completePS2), quiet(oilPS), play(completeSound); },
             [this] {
                 hide(oilPitcher);
                 loop(oilSound);
                 oilActive = false;
                 oilPut = true;
                 show(vegeBowl);
                 stop = false;
                 pickHint(Indicator9);
             }};
    } else if (item == vegeBowl) {
        showIf(Indicator10, false);
        retire(Indicator9);
        p = {kVegetablesOverThePan,
             kTipIn,
             true,
             {},
             {},
             [this](std::function<void()> then) {
                 for (auto& v : veges) fade(v, 0, 1.0f);
                 Tween last;
                 for (auto& v : vegeObject) last = fade(v, 1, 1.0f);
                 last.onComplete(then);  // the fades end together; the chain goes on once
             },
             [this] {
                 if (once1) return;
                 once1 = true;
                 burst(completePS2), play(completeSound);
             },
             [this] {
                 hide(vegeBowl);
                 vegePut = true;
                 oilPut = false;
                 burst(steamPS2);
                 pickHint(Indicator11);
                 stop = false;
             }};
    } else if (item == noodleBowl2) {
        showIf(Indicator12, false);
        retire(Indicator11);
        p = {kNoodlesOverThePan,
             kTipIn,
             true,
             {},
             {},
             [this](std::function<void()> then) {
                 Tween::move(noodle2, fryingPanCollider.position(), 1.0f).onComplete([this, then] {
                     fade(noodle2, 0, 1.0f);
                     fade(noodle3, 1, 1.0f).onComplete(then);
                 });
             },
             [this] { burst(completePS2), play(completeSound); },
             [this] {
                 hide(noodleBowl2);
                 vegePut = false;
                 for (auto& b : sauceButton) setButton(b, true, true);
                 // Any sauce will do; the hand taps the middle one.
                 if (Indicator17 && !sauceButton.empty())
                     showGesture(Indicator17, Gesture::Tap,
                                 flat(sauceButton[sauceButton.size() / 2].position()));
                 stop = false;
             }};
    } else {  // the frying pan
        showIf(Indicator16, false);
        p = {kPanOverTheBowl,
             kTipPan,
             false,
             {},
             {},
             [this](std::function<void()> then) {
                 Tween::scale(cookedNoodles, {0.5f, 0.5f, 0.5f}, 1.0f);
                 Tween::move(cookedNoodles, noodle4.position(), 1.0f).onComplete([this, then] {
                     fade(cookedNoodles, 0, 1.0f);
                     fade(noodle4, 1, 1.0f).onComplete(then);
                 });
             },
             [this] { burst(completePS), play(completeSound); },
             // The last step: `stop` stays set for good.
             [this] {
                 hide(fryingPan);
                 hide(stove);
                 Tween::move(noodleBowl3, kServed, 1.0f).onComplete([this] {
                     TaskComplete();
                     startRoutine(nextScene());
                 });
             }};
    }
    p.vanishes = !(item == fryingPan);
    return p;
}

// Step 2: the empty fork takes the noodles from the pot; the loaded fork gives them to the bowl.
bool NoodleMaking::forkRule() {
    if (!forkUsed && spriteOverShape(cookedNoodle, forkCollider)) {
        showIf(Indicator4, false);
        showIf(Indicator5, true);
        cookedNoodle.setPosition(forkCollider.position());
        cookedNoodle.setParent(forkCollider);
        setLayer(noodleFork, "Drag_Layer");
        forkUsed = true;
        return false;  // the drag goes on
    }
    if (!forkUsed || !spriteOverShape(noodleBowl2, forkCollider)) return false;
    showIf(Indicator5, false);
    retire(Indicator3);
    hide(cookedNoodle);
    show(noodle2);
    selectedItem = {};
    noodleFork.setPosition(previousPosition);
    cooker = forkUsed = false;
    setLayer(noodleFork, "Default_Layer");
    burst(completePS1);
    play(completeSound);
    setButton(oilButton, true, true);
    stop = false;
    hide(pot);
    hide(noodleFork);
    return true;
}

SceneObject NoodleMaking::sauceTarget() const {
    return choice == 2 ? pinkSauce : choice == 1 ? brownSauce : redSauce;
}

// Step 6: every frame the bottle is held over the pan shows a little more sauce.
bool NoodleMaking::sauceRule() {
    SceneObject target = sauceTarget();
    if (!spriteOverShape(target, sauceBottle)) return false;
    showIf(Indicator12, false);
    loop(bottleSqueezeSound);  // again on each frame, from its start
    auto v = target.get<SpriteView>();
    v->color.a += kSqueezeStep;
    if (v->color.a < 1.0f) return false;
    stopLoop();
    if (choice >= 0 && choice < static_cast<int>(sauceButton.size()))
        if (auto b = sauceButton[static_cast<size_t>(choice)].get<UiButton>()) b->interactable = false;
    selectedItem = {};
    sauceBottle.setPosition(previousPosition);
    sauceBottle.setRotation({0, 0, 0});
    hide(sauceBottle);
    show(spachula);
    useSpactula = true;
    pickHint(Indicator14);
    bottleActive = false;
    stop = false;
    return true;
}

// Step 7: the first frame over the pan mixes everything into one picture; then each frame swaps
// the two pictures, and the fiftieth swap ends the stirring.
bool NoodleMaking::stirRule() {
    if (!shapesOverlap(panOil, spachulaCollider)) return false;
    showIf(Indicator12, false);
    retire(Indicator14);
    if (!once) {
        showAll(vegeObject, false);
        for (const SceneObject& s : {brownSauce, redSauce, pinkSauce})
            s.get<SpriteView>()->color = {0, 0, 0, 0};
        hide(noodle3);
        for (auto& b : sauceButton) setButton(b, false, false);
        hide(panel);
        hide(panOil);
        show(leftVegeObject);
        once = true;
        return false;
    }
    if (!next) {
        show(rightVegeObject);
        hide(leftVegeObject);
        next = true;
        ++counter;
        return false;
    }
    show(leftVegeObject);
    hide(rightVegeObject);
    next = false;
    if (counter++ != kStirSwaps - 1) return false;
    selectedItem = {};
    spachula.setPosition(previousPosition);
    hide(spachula);
    counter = 0;
    quiet(steamPS2);
    hide(stovefire1);
    vegePut = useSpactula = false;
    noodleCooked = true;
    hide(rightVegeObject);
    hide(leftVegeObject);
    show(cookedNoodles);
    stop = false;
    show(noodleBowl3);
    pickHint(Indicator15);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pointer up after a miss: every open step's hint comes back, the target hints go, the item
// jumps home. The sound loop is left as it is.

void NoodleMaking::OnTouchEnded() {
    if (!selectedItem) return;
    const std::pair<bool, SceneObject> open[] = {{!cooked, Indicator1},      {cooker, Indicator3},
                                                 {oilActive, Indicator7},    {oilPut, Indicator9},
                                                 {vegePut, Indicator11},     {bottleActive, Indicator13},
                                                 {useSpactula, Indicator14}, {noodleCooked, Indicator15}};
    for (const SceneObject& hint :
         {Indicator2, Indicator4, Indicator5, Indicator8, Indicator10, Indicator12, Indicator16})
        showIf(hint, false);
    sauceBottle.setRotation({0, 0, 0});
    snapBack(false);
    // The hands come back where the items now lie again.
    for (auto& [on, hint] : open)
        if (on) pickHint(hint);
}

// ---------------------------------------------------------------------------------------------
// Buttons and the boiling.

void NoodleMaking::chooseOption(int i) {
    if (i >= 0 && i <= 2) {
        size_t k = static_cast<size_t>(i);
        sauceBottle.get<SpriteView>()->sprite = sauce[k];
        show(sauceBottle);
        bottleActive = true;
        animate(sauceButton[k], false);
        showIf(Indicator17, false);
        choice = i;
        pickHint(Indicator13);
    } else if (i == 3) {
        if (boiling) return;
        animate(button1, false);
        show(oilPitcher);
        if (auto b = oilButton.get<UiButton>()) b->interactable = false;
        retire(Indicator6);
        oilActive = true;
        pickHint(Indicator7);
    }
}

Routine NoodleMaking::cook() {
    co_await wait(kBoilSeconds);
    fade(potNoodle, 0, 1.0f);
    fade(cookedNoodle, 1, 1.0f).onComplete([this] {
        water.get<SpriteView>()->color = {0, 0, 0, 0};
        quiet(steamPS);
        stopLoop();
        burst(completePS);
        play(completeSound);
        hide(stovefire);
        show(noodleBowl2);
        cooked = cooker = true;
        pickHint(Indicator3);
        boiling = false;
        stop = false;
    });
}

COOKABOO_CONTROLLER(NoodleMaking);
