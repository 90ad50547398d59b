#include <algorithm>
#include <array>
#include <cmath>

#include "DoughMaking.h"
#include "platform/Log.h"

namespace {

// The three strips to coat, by name; the chocolate marks 2k and 2k+1 belong to strip k.
const std::array<const char*, 3> kStripNames{"bottom (4)", "bottom (5)", "bottom (6)"};
int stripNumber(const SceneObject& s) {
    for (size_t k = 0; k < kStripNames.size(); ++k)
        if (s.name() == kStripNames[k]) return static_cast<int>(k);
    return -1;
}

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
}  // namespace

void DoughMaking::shapingFields(Fields& f) {
    // Chocolate on the strips and rolling them up.
    f.field("threeSlices", threeSlices);
    f.field("threeSlicesR", threeSlicesR);
    f.field("chocoMachine", chocoMachine);
    f.field("nozzle", nozzle);
    f.field("chocoDrop", chocoDrop);
    f.field("chocoSpread", chocoSpread);
    f.field("rolls", rolls);
    f.field("rollsR", rollsR);
    f.field("rolldone", rolldone);
    f.field("indicator6a", indicator6a);
    f.field("indicator6b", indicator6b);
    f.field("indicator6c", indicator6c);
    f.field("indicator7a", indicator7a);
    f.field("indicator7b", indicator7b);
    f.field("indicator7c", indicator7c);
    f.field("cmActive", cmActive);
    f.field("rolling", rolling);
    // The rolls on the tray and the taps that curve them.
    f.field("tray1", tray1);
    f.field("crossiants1", crossiants1);
    f.field("crossiantsR", crossiantsR);
    f.field("straightCros", straightCros);
    f.field("foldedCros", foldedCros);
    f.field("shapeLooks", shapeLooks);
    f.field("straightLook", straightLook);
    f.field("bendLook1", bendLook1);
    f.field("bendLook2", bendLook2);
    f.field("curvedLook", curvedLook);
    f.field("indicator7d", indicator7d);
    f.field("tapsLeft", tapsLeft);
    // The eggs, the whisk and the brush.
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
    f.field("crossiants", crossiants);
    f.field("glazedCros", glazedCros);
    f.field("whiskSound", whiskSound);
    f.field("eggCrackSound", eggCrackSound);
    f.field("eggHitSound", eggHitSound);
    f.field("indicator8", indicator8);
    f.field("indicator9", indicator9);
    f.field("indicator10", indicator10);
    f.field("eggActive", eggActive);
    f.field("whiskActive", whiskActive);
    f.field("brushActive", brushActive);
    f.field("glaze", glaze);
    f.field("eggPosition", eggPosition);
    f.field("a", a);
    f.field("b", b);
    f.field("val", val);

    f.atLeast("threeSlices", threeSlices, 3);
    f.atLeast("chocoDrop", chocoDrop, 6);
    f.atLeast("rolls", rolls, 3);
    f.require("rolls", rolls.size() >= threeSlices.size(), "needs a roll for every strip");
    f.atLeast("foldedCros", foldedCros, crossiantsR.size());
    f.atLeast("straightCros", straightCros, crossiants1.size());
    f.atLeast("egg", egg, eggs.size());
    needShape(f, "nozzle", nozzle);
    needShape(f, "eggbowl", eggbowl);
    needShape(f, "whisk", whisk);
    needShape(f, "brushCollider", brushCollider);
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
        // The strip this roll was made of goes as it is rolled up, so the roll stands alone and
        // does not look like a second piece of dough.
        auto strip = std::min_element(threeSlicesR.begin(), threeSlicesR.end(), [&](auto& a, auto& b) {
            return std::abs(spriteCentre(a).x - roll.position().x) <
                   std::abs(spriteCentre(b).x - roll.position().x);
        });
        hide(*strip);
        threeSlices.push_back(*strip);
        threeSlicesR.erase(strip);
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
    animateAll(crossiants1, true);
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
        animateAll(crossiants1, true);
        if (straightCros.empty()) animateAll(crossiantsR, true);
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
    animateAll(eggs, true);
    eggActive = true;
}

// ---------------------------------------------------------------------------------------------
// Step 8: the eggs, the whisk and the brush.

bool DoughMaking::eggIntoBowl() {
    SceneObject e = selectedItem;
    if (!spriteOverShape(e, eggbowl)) return false;
    selectedItem = {};
    letGo(indicator8);
    startRoutine(crackEgg(e));
    return true;
}

// Above the bowl, onto its rim with a knock, over the bowl where it cracks, and the yolk drops in.
Routine DoughMaking::crackEgg(const SceneObject& held) {
    SceneObject e = held;
    co_await Tween::move(e, kEggAbove, 1.0f);
    co_await Tween::move(e, kEggRim, 0.5f);
    play(eggHitSound);
    co_await Tween::move(e, kEggCrack, 0.5f);
    play(eggCrackSound);
    hide(e);
    showIf(eggCrack, true);
    eggPosition = eggYoke.position();
    co_await Tween::move(eggYoke, kYolkDown, 1.0f);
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
    animateAll(eggs, true);
    if (eggs.empty()) {
        eggActive = false;
        show(whisk);
        whiskActive = true;
        animate(whisk, true);
        stepDone(eggbowl.position(), completePS);
    }
    stop = false;
}

// Whisking counts only moved frames in the bowl.
bool DoughMaking::whiskEggs() {
    if (!shapesOverlap(eggbowl, whisk)) {
        offTheBowl(whisk);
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
            startRoutine(brushAnim(static_cast<int>(i), glazeSpot(c) + kBrushOverCroissant));
            return true;
        }
        return false;
    }
    if (crossiants.empty() || !shapesOverlap(eggbowl, brushCollider)) return false;
    selectedItem = {};
    letGo(indicator9);
    startRoutine(dipBrush());
    return true;
}

// Up out of the child's hand, down into the egg, up again wet, and to its rest beside the tray.
Routine DoughMaking::dipBrush() {
    co_await Tween::move(brush, kBrushUp, 0.5f);
    setLayer(brush, "Default_Layer");
    co_await Tween::move(brush, kBrushDip, 0.5f);
    showIf(glazedbrush, true);
    co_await Tween::move(brush, kBrushUp, 0.5f);
    setLayer(brush, "Drag_Layer");
    co_await Tween::move(brush, kBrushRest, 0.5f);
    glaze = true;
    setLayer(brush, "Default_Layer");
    stop = false;
}

// The wet brush goes over the croissant and strokes it; each croissant needs its own dip: after
// a stroke the brush is dry again.
Routine DoughMaking::brushAnim(int which, Vec3 over) {
    co_await Tween::move(brush, over, 0.5f);
    if (auto an = brush.get<AnimationPlayer>()) {
        an->play("BrushAnimation");
        an->enabled = true;
    }
    val = which;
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
