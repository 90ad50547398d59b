#include "SushiMaking.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Registration.h"
#include "shell/SoundManager.h"

namespace {
// Where each pour tips its item, and by how much (degrees, added about the world z axis).
constexpr Vec3 kJugSpot{0.21f, 0.89f, 0};
constexpr float kJugTilt = -100.0f;
constexpr Vec3 kRiceBowlSpot{2.25f, 0.79f, 0};
constexpr float kRiceBowlTilt = 60.0f;
constexpr Vec3 kPotSpot{-2.34f, -0.08f, 0};
constexpr float kPotTilt = 60.0f;
constexpr Vec3 kShakerSpot{-0.45f, 0.26f, 0};  // sugar and salt
constexpr Vec3 kBottleSpot{0.16f, -0.03f, 0};  // any other seasoning
constexpr float kSeasoningTilt = 100.0f;
constexpr Vec3 kNoriPourSpot{0.7f, -0.37f, 0};
constexpr float kNoriPourTilt = 60.0f;

constexpr float kBoilSeconds = 5.0f;

// Where the mixing bowl stands for the seasonings, and where it waits while the mat comes in.
constexpr Vec3 kBowlForSeasoning{-1.41f, -1.56f, 0};
constexpr Vec3 kBowlAside{-3.4f, -1.56f, 0};
constexpr Vec3 kMatIn{3.05f, -1.06f, 0};
constexpr Vec3 kNoriIn{3.1f, -1.06f, 0};
// Once the spoon is in the bowl it stirs inside this box.
constexpr float kSpoonMinX = -1.37f, kSpoonMaxX = -0.51f;
constexpr float kSpoonMinY = -1.16f, kSpoonMaxY = -0.96f;
constexpr float kRollX = 0.04f;

// The knife comes down on the place to cut from here to there.
constexpr float kKnifeSetY = -1.55f;
// Where the hand shows the knife held over the roll.
constexpr float kKnifeOnRollY = -1.95f;
constexpr float kKnifeDownY = -3.39f;
// The two cuts that push a piece aside, and where that piece goes on the board.
constexpr Vec3 kFirstCutPushes{1.47f, -0.029f, 0};    // entry 0, by the place "Area"
constexpr Vec3 kSecondCutPushes{-1.33f, -0.029f, 0};  // entry 2, by the place "Area (1)"
constexpr Vec3 kTrayServed{0, -2.0f, 0};
}  // namespace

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
    for (auto& o : Area) needsShape("Area", o);
    // The moves are chosen by these two names.
    f.require("roll", !roll || roll.name() == "folded", "must be named \"folded\"");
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
    f.atLeast("bowlItems", bowlItems, items.size());
    f.atLeast("fishArea", fishArea, fish.size());
    f.atLeast("cucumberArea", cucumberArea, cucumber.size());
    f.atLeast("avacadoArea", avacadoArea, avacado.size());
    f.atLeast("aSprite", aSprite, avacado.size());
    f.atLeast("sushiCut", sushiCut, 3);
    f.require("sushi", sushi.size() <= sushiCut.size(),
              "holds " + std::to_string(sushi.size()) + " places for " + std::to_string(sushiCut.size()) +
                  " pieces");
}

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
    pileOf_.clear();
    for (size_t i = 0; i < items.size() && i < itemPiles.size(); ++i)
        pileOf_.emplace_back(items[i], itemPiles[i]);
    startRoutine(Appear());
}

Routine SushiMaking::Appear() {
    co_await wait(1.5f);
    loop(fireSound);
    animate(jug, true);
    stop = false;
}

void SushiMaking::animate(const SceneObject& o, bool on) {
    if (auto a = o.get<AnimationPlayer>()) a->enabled = on;
}

void SushiMaking::animateAll(const std::vector<SceneObject>& list, bool on) {
    for (auto& o : list) animate(o, on);
}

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
    showStepHint();
}

// ---------------------------------------------------------------------------------------------
// The hand of each step: one place decides which hint shows the step that waits, so that every
// step has its hand and no hand is left over from a step gone by. The hand stays while the
// child drags (its path still shows the way) and goes with the drop; a release away from the
// target brings it back.

SushiMaking::StepHint SushiMaking::waitingStep() const {
    auto drag = [](const SceneObject& hint, Vec3 at, Vec3 to) {
        return StepHint{hint, Gesture::Drag, at, to};
    };
    auto bothLeft = [](const std::vector<SceneObject>& pieces, const std::vector<SceneObject>& places) {
        return !pieces.empty() && !places.empty();
    };
    if (!jugUsed) return drag(Indicator1, spriteCentre(jug), shapeCentre(water));
    if (waterPoured) return drag(Indicator1, spriteCentre(riceBowl), shapeCentre(water));
    if (cooked && pot.ownActive()) return drag(Indicator2, shapeCentre(pot), riceBowl2.position());
    if (riceCooked && !items.empty())
        return drag(Indicator2a, spriteCentre(items.front()), shapeCentre(riceBowl2));
    if (spoonUsed) return drag(Indicator2a, shapeCentre(spoon), kStirSpot);
    if (placeMat) return drag(Indicator2b, spriteCentre(mat1), shapeCentre(matCollider));
    if (placeNori) return drag(Indicator2b, spriteCentre(nori1), shapeCentre(noriCollider));
    if (noriPlaced) return drag(Indicator3, spriteCentre(riceBowl2), spriteCentre(nori));
    if (riceOnNori && !riceBall.empty()) {
        Vec3 ball = spriteCentre(riceBall.front());
        return {riceHint, Gesture::Tap, ball, ball};
    }
    for (auto [gate, pieces, places] : {std::tuple{riceSpread, &fish, &fishArea},
                                        {fishSpread, &cucumber, &cucumberArea},
                                        {cucumberSpread, &avacado, &avacadoArea}})
        if (gate && bothLeft(*pieces, *places))
            return drag(Indicator4, spriteCentre(pieces->front()), spriteCentre(places->front()));
    if (avacadoSpread) {
        Vec3 grip = shapeCentre(mat);
        return drag(Indicator5, grip, {grip.x, kRolledAt - 0.2f, 0});
    }
    if (knifeActive && !Area.empty())
        return drag(Indicator6, shapeCentre(knife), {Area.front().position().x, kKnifeOnRollY, 0});
    if (placeSushi && bothLeft(sushiCut, sushi))
        return drag(Indicator7, spriteCentre(sushiCut.front()), spriteCentre(sushi.front()));
    return {};
}

void SushiMaking::showStepHint() {
    if (stop || selectedItem) return;
    StepHint step = waitingStep();
    if (shownHint_ && !(shownHint_ == step.hint)) showIf(shownHint_, false);
    shownHint_ = step.hint;
    if (!step.hint) return;
    Vec3 path = step.gesture == Gesture::Tap ? Vec3{} : Vec3{step.to.x - step.at.x, step.to.y - step.at.y, 0};
    auto anim = step.hint.get<AnimationPlayer>();
    bool showing = step.hint.ownActive() && step.hint.position() == step.at && (!anim || anim->path == path);
    if (!showing) showGesture(step.hint, step.gesture, step.at, step.to);
}

// ---------------------------------------------------------------------------------------------
// Pointer down: every block whose gate is open runs, in this order; a pick in a later block
// replaces one made by an earlier block.

void SushiMaking::OnTouchBegin() {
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
        show(roll);
        pickUpInstead(roll);
        showIf(Indicator5, false);
    }
    grab(knifeActive, knife, Box::Shape, Indicator6);
    if (placeSushi && !sushiCut.empty()) grabServing();
}

void SushiMaking::grab(bool gate, SceneObject item, Box box, const SceneObject& hint) {
    if (!gate) return;
    if (!(box == Box::Sprite ? pointInSprite(item, location) : pointInShape(item, location))) return;
    pickUpInstead(item);
    showIf(hint, true);
    animate(item, false);
}

// Every seasoning under the press is picked in turn; the last one stays in the hand.
void SushiMaking::grabSeasoning() {
    for (auto& item : items) {
        if (!pointInSprite(item, location)) continue;
        pickUpInstead(item);
        showIf(Indicator2a, true);
        animateAll(items, false);
    }
}

// A tap, not a pick-up: the first ball under the pointer goes, and the last one opens the
// fillings.
void SushiMaking::tapRiceBall() {
    for (auto it = riceBall.begin(); it != riceBall.end(); ++it) {
        if (!pointInSprite(*it, location)) continue;
        click = true;
        Log::debug("here");
        // Every pat is answered, so that the balls left read as a count going down.
        if (tapPS) tapPS->object().setPosition(spriteCentre(*it));
        burst(tapPS);
        play(tapSound);
        hide(*it);
        riceBall.erase(it);
        if (!riceBall.empty()) return;
        burst(completePS3);
        play(completeSound);
        once1 = true;
        riceOnNori = false;
        riceSpread = true;
        click = false;
        show(plate);
        show(plate1);
        animateAll(fish, true);
        return;
    }
}

void SushiMaking::grabFilling(std::vector<SceneObject>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pointInSprite(pieces[i], location)) continue;
        index = static_cast<int>(i);
        pickUpInstead(pieces[i]);
        showIf(Indicator4, true);
        animateAll(pieces, false);
        return;
    }
}

// Pieces overlapping under the press are picked in turn; the last one stays in the hand, and
// they all keep wiggling.
void SushiMaking::grabServing() {
    for (auto& piece : sushiCut) {
        if (!pointInSprite(piece, location)) continue;
        pickUpInstead(piece);
        animateAll(sushiCut, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer held: the held item moves by its own rule, and once it has moved its step is tested.

void SushiMaking::OnTouchMoved() {
    if (!selectedItem) return;
    follow();
    SceneObject item = selectedItem;
    if (item.position() != lastPosition && stepRule(item)) return;
    lastPosition = item.position();
}

void SushiMaking::follow() {
    location = pointerWorld();
    SceneObject item = selectedItem;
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

bool SushiMaking::stepRule(SceneObject item) {
    auto when = [](bool hit, auto&& step) {
        if (hit) step();
        return hit;
    };
    const std::string& name = item.name();
    if (name == jug.name()) return when(spriteOverShape(item, water), [&] { pourWater(); });
    if (name == riceBowl.name()) return when(spriteOverShape(item, water), [&] { pourRice(); });
    if (name == pot.name()) return when(spriteOverShape(riceBowl2, water), [&] { pourPot(); });
    if (holds(items, item)) return when(spriteOverShape(item, riceBowl2), [&] { pourSeasoning(item); });
    // Mixing frames end the call without moving lastPosition, so a still spoon counts too.
    if (name == spoon.name()) return when(shapesOverlap(riceBowl2, spoonCollider), [&] { mix(); });
    if (name == mat1.name()) {
        return when(spriteOverShape(item, matCollider), [&] {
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
            noriPlaced = true;
            animate(riceBowl2, true);
            stop = false;
            selectedItem = {};
        });
    }
    if (name == riceBowl2.name()) return when(spritesOverlap(nori, item), [&] { riceOntoNori(); });
    if (holds(fish, item) || holds(cucumber, item) || holds(avacado, item)) return placeFilling(item);
    if (name == roll.name()) return when(item.position().y <= kRolledAt, [&] { rolled(); });
    if (name == knife.name()) {
        SceneObject next =
            static_cast<size_t>(num) < Area.size() ? Area[static_cast<size_t>(num)] : SceneObject();
        return when(next && (shapesOverlap(next, blade) || bladeOnRoll()), [&] { cut(next); });
    }
    if (holds(sushiCut, item)) return serve(item);
    return false;
}

// ---------------------------------------------------------------------------------------------
// The pours. The item stays on the drag layer and `stop` holds from the drop to the finish.

void SushiMaking::pour(SceneObject item, Pour p) {
    selectedItem = {};
    Vec3 home = previousPosition;
    auto back = [item, home, p] {
        if (p.beforeBack) p.beforeBack();
        Tween::move(item, home, 0.8f).onComplete(p.finish);
    };
    auto untilt = [item, p, back] {
        if (p.untiltByAdding)
            Tween::rotate(item, {0, 0, -p.tilt}, 0.5f, RotateMode::WorldAxisAdd).onComplete(back);
        else
            Tween::rotate(item, {0, 0, 0}, 0.5f).onComplete(back);
    };
    Tween::move(item, p.spot, 0.5f).onComplete([item, p, untilt] {
        Tween::rotate(item, {0, 0, p.tilt}, 0.5f, RotateMode::WorldAxisAdd).onComplete([p, untilt] {
            p.transfer(untilt);
        });
    });
}

void SushiMaking::pourWater() {
    showIf(Indicator1, false);
    Pour p{kJugSpot, kJugTilt, true, {}, {}, {}};
    p.transfer = [this](std::function<void()> next) {
        if (auto v = jugWater.get<SpriteView>()) v->color = {1, 1, 1, 0};
        if (auto v = jugWater1.get<SpriteView>()) v->color = {1, 1, 1, 1};
        burst(waterPS);
        play(waterPouringSound);
        fadeTo(jugWater1, 0, 0.5f);
        fadeTo(water, 0.5f, 1.0f).onComplete([this, next] {
            quiet(waterPS);
            burst(completePS);
            play(completeSound);
            next();
        });
    };
    p.finish = [this] {
        hide(jug);
        waterPoured = jugUsed = true;
        stop = false;
        animate(riceBowl, true);
    };
    pour(jug, p);
}

// The rice boils in the pot from here on; `stop` holds until it is cooked.
void SushiMaking::pourRice() {
    showIf(Indicator1, false);
    Pour p{kRiceBowlSpot, kRiceBowlTilt, false, {}, {}, {}};
    p.transfer = [this](std::function<void()> next) {
        moveRice(ricePS, rice, potRice, 1.0f, &once, completePS, next);
    };
    p.finish = [this] {
        hide(riceBowl);
        waterPoured = false;
        riceAdded = true;
        loop(waterBoilingSound);
        burst(steamPS);
        startRoutine(cook());
    };
    pour(riceBowl, p);
}

// The rice leaves one picture for others: the grains fall, the source fades out as the targets
// fade in, and when they end (together, so the chain goes on once) the sparkle plays, once only
// where a guard is given.
void SushiMaking::moveRice(const Ref<ParticleEffect>& grains, const std::vector<SceneObject>& from,
                           const std::vector<SceneObject>& to, float seconds, bool* once,
                           const Ref<ParticleEffect>& sparkle, std::function<void()> next) {
    burst(grains);
    play(riceSound);
    for (auto& o : from) fadeTo(o, 0, seconds);
    Tween last;
    for (auto& o : to) last = fadeTo(o, 1, seconds);
    last.onComplete([this, grains, once, sparkle, next] {
        quiet(grains);
        if (!once || !*once) {
            burst(sparkle);
            play(completeSound);
            if (once) *once = true;
        }
        next();
    });
}

Routine SushiMaking::cook() {
    co_await wait(kBoilSeconds);
    for (auto& r : potRice) fadeTo(r, 0, 1.0f);
    fadeTo(cookedRice, 1, 1.0f).onComplete([this] {
        if (auto v = water.get<SpriteView>()) v->color = {0, 0, 0, 0};
        quiet(steamPS);
        stopLoop();
        if (!once2) {
            burst(completePS);
            play(completeSound);
            once2 = true;
        }
        hide(stovefire);
        show(riceBowl2);
        stop = false;
        cooked = true;
        animate(pot, true);
    });
}

void SushiMaking::pourPot() {
    showIf(Indicator2, false);
    Pour p{kPotSpot, kPotTilt, false, {}, {}, {}};
    p.transfer = [this](std::function<void()> next) {
        moveRice(rice1PS, {cookedRice}, {rice2}, 1.0f, nullptr, completePS1, next);
    };
    p.finish = [this] {
        hide(pot);
        waterPoured = riceAdded = false;
        hide(stove);
        riceCooked = true;
        Tween::move(riceBowl2, kBowlForSeasoning, 1.0f).onComplete([this] {
            for (auto& item : items) {
                show(item);
                animate(item, true);
            }
            stop = false;
        });
    };
    pour(pot, p);
}

// Sugar and salt are shaken from above the bowl, anything else is dripped in from nearer.
void SushiMaking::pourSeasoning(SceneObject item) {
    showIf(Indicator2a, false);
    const std::string& name = item.name();
    Pour p{name == "sugar" || name == "salt" ? kShakerSpot : kBottleSpot, kSeasoningTilt, false, {}, {}, {}};
    p.transfer = [this, item](std::function<void()> next) {
        const std::string& kind = item.name();
        if (kind == "sugar") {
            burst(sugarPS);
            play(sugarSprinkle);
        } else if (kind == "salt") {
            burst(saltPS);
            play(saltSprinkle);
        } else {
            burst(dropletPS);
            play(dropletSound);
        }
        for (auto& [seasoning, pile] : pileOf_)
            if (seasoning == item)
                if (auto v = bowlItems.front().get<SpriteView>()) v->sprite = pile;
        Tween grow = Tween::scale(bowlItems.front(), {1, 1, 1}, 1.0f);
        temp = item;
        startRoutine(done());
        grow.onComplete(next);
    };
    p.beforeBack = [item] { setLayer(item, "Default_Layer"); };
    p.finish = [this, item] {
        hide(item);
        itemsR.push_back(item);
        erase(items, item);
        animateAll(items, true);
        if (!bowlItems.empty()) bowlItems.erase(bowlItems.begin());
        if (items.empty()) {
            spoonUsed = true;
            showIf(mixMeter, true);
            show(spoon);
            animate(spoon, true);
            riceCooked = false;
        }
        stop = false;
    };
    pour(item, p);
}

Routine SushiMaking::done() {
    co_await wait(1.0f);
    burst(completePS4);
    play(completeSound);
}

// One counted frame per call while the spoon's head is in the bowl; the call after the last
// counted one finishes the rice and brings the mat.
void SushiMaking::mix() {
    showIf(Indicator2a, false);
    setLayer(spoon, "Default_Layer");
    inBowl = true;
    if (counter < kMixFrames) {
        if (counter % 2 == 1) {
            hide(left);
            show(right);
        } else {
            hide(rice2);
            show(left);
        }
        ++counter;
        if (auto fill = mixFill ? mixFill.get<UiImage>() : Ref<UiImage>())
            fill->setFill(static_cast<float>(counter) / kMixFrames);
        return;
    }
    inBowl = false;
    showIf(mixMeter, false);
    burst(completePS4);
    play(completeSound);
    selectedItem = {};
    spoon.setPosition(previousPosition);
    hide(spoon);
    hide(left);
    hide(right);
    show(rice2);
    showAll(itemsR, false);
    spoonUsed = false;
    Tween::move(riceBowl2, kBowlAside, 1.0f).onComplete([this] {
        Tween::move(mat1, kMatIn, 1.0f).onComplete([this] {
            placeMat = true;
            animate(mat1, true);
            stop = false;
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Rolling.

// The loose mat or sheet is replaced by the one lying in its place.
void SushiMaking::lay(const SceneObject& loose, const SceneObject& placed) {
    hide(loose);
    showIf(Indicator2b, false);
    show(placed);
    burst(completePS3);
    play(completeSound);
}

Routine SushiMaking::delay() {
    co_await wait(1.0f);
    Tween::move(nori1, kNoriIn, 1.0f).onComplete([this] {
        placeNori = true;
        animate(nori1, true);
        stop = false;
    });
}

void SushiMaking::riceOntoNori() {
    showIf(Indicator3, false);
    Pour p{kNoriPourSpot, kNoriPourTilt, false, {}, {}, {}};
    p.transfer = [this](std::function<void()> next) {
        moveRice(rice2PS, {rice2}, riceBall, 0.5f, &once1, completePS3, next);
    };
    p.finish = [this] {
        hide(riceBowl2);
        riceOnNori = true;
        noriPlaced = false;
        show(riceLayer);
        stop = false;
        animateAll(riceBall, true);
    };
    pour(riceBowl2, p);
}

// The first free place of the piece's kind that it overlaps takes it; a piece held anywhere
// else on the rice goes to the free place of its kind nearest to it, so that a child need not
// find the row the roll wants. When the kind is used up the next kind may be taken.
bool SushiMaking::placeFilling(SceneObject piece) {
    bool isFish = holds(fish, piece), isCucumber = holds(cucumber, piece);
    std::vector<SceneObject>& pieces = isFish ? fish : isCucumber ? cucumber : avacado;
    std::vector<SceneObject>& places = isFish ? fishArea : isCucumber ? cucumberArea : avacadoArea;
    bool isAvocado = &pieces == &avacado;
    auto it = std::find_if(places.begin(), places.end(),
                           [&](const SceneObject& p) { return spritesOverlap(p, piece); });
    if (it == places.end() && pointInSprite(riceLayer, piece.position())) {
        auto nearer = [&](const SceneObject& a, const SceneObject& b) {
            return Vec3::distance(a.position(), piece.position()) <
                   Vec3::distance(b.position(), piece.position());
        };
        it = std::min_element(places.begin(), places.end(), nearer);
    }
    if (it == places.end()) return false;
    SceneObject place = *it;
    hide(piece);
    size_t picked = static_cast<size_t>(index);
    if (isAvocado && picked < aSprite.size())
        if (auto v = place.get<SpriteView>()) v->sprite = aSprite[picked];
    show(place);
    showIf(Indicator4, false);
    burst(completePS3);
    play(completeSound);
    if (completePS) completePS->object().setPosition(place.position());
    erase(pieces, piece);
    if (isAvocado && picked < aSprite.size()) aSprite.erase(aSprite.begin() + static_cast<long>(picked));
    selectedItem = {};
    places.erase(it);
    animateAll(pieces, true);
    if (pieces.empty()) {
        if (isFish) {
            fishSpread = true;
            hide(plate);
            animateAll(cucumber, true);
        } else if (isCucumber) {
            cucumberSpread = true;
            animateAll(avacado, true);
        } else {
            hide(plate1);
            avacadoSpread = true;
            showIf(Indicator5, true);
        }
    }
    stop = false;
    return true;
}

// The roll is cut where it is marked, in order, wherever on it the knife comes down.
bool SushiMaking::bladeOnRoll() const {
    return std::any_of(sushiCut.begin(), sushiCut.end(),
                       [this](const SceneObject& piece) { return spriteOverShape(piece, blade); });
}

void SushiMaking::rolled() {
    selectedItem = {};
    hide(mat);
    hide(roll);
    show(roll1);
    burst(completePS3);
    play(completeSound);
    startRoutine(CutSushi());
}

// ---------------------------------------------------------------------------------------------
// Cutting and serving.

Routine SushiMaking::CutSushi() {
    co_await wait(1.0f);
    hide(roll1);
    show(tray);
    show(knife);
    showAll(Area, true);  // a mark for every cut to make
    knifeActive = true;
    avacadoSpread = false;
    animate(knife, true);
    stop = false;
}

// The knife is set on the place and comes down through the roll; only then is the place cut.
void SushiMaking::cut(SceneObject area) {
    showIf(Indicator6, false);
    selectedItem = {};
    float x = area.position().x;
    knife.setPosition({x, kKnifeSetY, 0});
    if (completePS3) completePS3->object().setPosition(area.position());
    Tween::move(knife, {x, kKnifeDownY, 0}, 0.5f).onComplete([this, area] {
        if (area.name() == "Area")
            sushiCut[0].setLocalPosition(kFirstCutPushes);
        else if (area.name() == "Area (1)")
            sushiCut[2].setLocalPosition(kSecondCutPushes);
        play(knifeSound);
        knife.setPosition(previousPosition);
        if (Area.size() > 1 && Indicator6) {
            Vec3 at = Indicator6.position();
            Indicator6.setPosition({Area[static_cast<size_t>(num) + 1].position().x, at.y, 0});
        }
        erase(Area, area);
        hide(area);  // its mark goes: the marks left are the cuts left
        burst(completePS3);
        play(completeSound);
        animate(knife, true);
        if (Area.empty()) {
            knifeActive = false;
            hide(knife);
            placeSushi = true;
            animateAll(sushiCut, true);
            show(tray1);
        }
        stop = false;
    });
}

// Any piece fits any free place; the last place brings the tray forward and ends the station.
bool SushiMaking::serve(SceneObject piece) {
    for (auto it = sushi.begin(); it != sushi.end(); ++it) {
        SceneObject place = *it;
        if (!spritesOverlap(place, piece)) continue;
        show(place);
        hide(piece);
        showIf(Indicator7, false);
        if (completePS5) completePS5->object().setPosition(place.position());
        play(completeSound);
        sushi.erase(it);
        erase(sushiCut, piece);
        selectedItem = {};
        if (sushi.empty()) {
            hide(tray);
            placeSushi = false;
            Tween::move(tray1, kTrayServed, 1.0f).onComplete([this] {
                TaskComplete();
                startRoutine(nextScene());
            });
        }
        stop = false;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Pointer up while something is held: the idle animations come back, every target hint goes,
// the item jumps home and the loop sound stops (the fire and the boiling water too).

void SushiMaking::OnTouchEnded() {
    if (!selectedItem) return;
    animate(jug, true);
    animateAll(items, true);
    animateAll(fish, true);
    if (jugUsed) animate(riceBowl, true);
    if (riceAdded) animate(pot, true);
    if (noriPlaced) animate(riceBowl2, true);
    if (spoonUsed) animate(spoon, true);
    if (placeMat) animate(mat1, true);
    if (placeNori) animate(nori1, true);
    if (placeSushi) animateAll(sushiCut, true);
    if (knifeActive) animate(knife, true);
    if (avacadoSpread) hide(roll);
    for (auto& hint : {Indicator1, Indicator2, Indicator2a, Indicator2b, Indicator3, Indicator4, Indicator5,
                       Indicator6, Indicator7})
        showIf(hint, false);
    if (selectedItem.name() == mat.name()) hide(roll);
    snapBack(true);
}

COOKABOO_CONTROLLER(SushiMaking);
