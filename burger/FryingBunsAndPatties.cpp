// Frying: the fields, the opening, the hands and the pointer dispatch; the pan and the serving
// stages have files of their own.

#include "FryingBunsAndPatties.h"

#include <cmath>

#include "platform/Registration.h"

namespace {
// A press and release this close together on the pitcher is a tap: the pitcher pours by itself.
constexpr float kTapSlop = 0.3f;
}  // namespace

// Names are bound first and checked afterwards, because the checks look at the loaded values: the
// number of raw buns, for example, sets the least number of cooked ones.
void FryingBunsAndPatties::fields(Fields& f) {
    f.field("uncookedBuns", uncookedBuns);
    f.field("cookedBuns", cookedBuns);
    f.field("uncookedPatties", uncookedPatties);
    f.field("cookedPatties", cookedPatties);
    f.field("onButton", onButton);
    f.field("fries", fries);
    f.field("uncookedFries", uncookedFries);
    f.field("cookedFries", cookedFries);
    f.field("cookedFries1", cookedFries1);
    f.field("friesOnSpoon", friesOnSpoon);
    f.field("friesOnPlate", friesOnPlate);
    f.field("plates", plates);
    f.field("clipper", clipper);
    f.field("clipperCollider", clipperCollider);
    f.field("spachula", spachula);
    f.field("spachulaCollider", spachulaCollider);
    f.field("friesClipper", friesClipper);
    f.field("friesClipperCollider", friesClipperCollider);
    f.field("fryingPanCollider", fryingPanCollider);
    f.field("oil", oil);
    f.field("oilPitcher", oilPitcher);
    f.field("oilInPitcher", oilInPitcher);
    f.field("pouringOil", pouringOil);
    f.field("panOil", panOil);
    f.field("Indicator1", Indicator1);
    f.field("Indicator2", Indicator2);
    f.field("Indicator3", Indicator3);
    f.field("Indicator4", Indicator4);
    f.field("Indicator1c", Indicator1c);
    f.field("pitcherHint", pitcherHint);
    f.field("tapHint", tapHint);
    f.field("fryingSound", fryingSound);
    f.field("endSound", endSound);
    f.field("oilSound", oilSound);
    f.field("oilPS", oilPS);
    f.field("bubblePS", bubblePS);
    f.field("completeSound", completeSound);
    f.field("steam", steam);
    f.field("completePS1", completePS1);
    f.field("completePS2", completePS2);
    f.field("endPS", endPS);
    f.field("tempPatty", tempPatty);
    f.field("tempBun", tempBun);
    f.field("tmpPatty", tmpPatty);
    f.field("tmpBun", tmpBun);
    f.field("button", button);
    f.field("stove1", stove1);
    f.field("stove2", stove2);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("useClipper", useClipper);
    f.field("useSpachula", useSpachula);
    f.field("useFriesClipper", useFriesClipper);
    f.field("bunPicked", bunPicked);
    f.field("pattyPicked", pattyPicked);
    f.field("fryPicked", fryPicked);
    f.field("wait", wait);
    f.field("flipPatty", flipPatty);
    f.field("flipBun", flipBun);
    f.field("oilActive", oilActive);
    f.field("y", y);
    f.field("y1", y1);
    f.field("s", s);
    f.field("value", value);
    f.field("pickBun", pickBun);
    f.field("pressedB", pressedB);
    f.field("fryFries", fryFries);

    // What the steps index and fade: a scene that lacks them is refused when it loads.
    f.atLeast("uncookedBuns", uncookedBuns, 1);
    f.atLeast("uncookedPatties", uncookedPatties, 1);
    f.atLeast("cookedFries", cookedFries, 1);
    // Each piece that is turned over browns by fading in the front of its cooked row, so a cooked
    // row may not be shorter than its raw one.
    f.atLeast("cookedBuns", cookedBuns, uncookedBuns.size());
    f.atLeast("cookedPatties", cookedPatties, uncookedPatties.size());
    // dropFries walks cookedFries and hides uncookedFries at the same index, so a shorter raw list
    // would be read past its end.
    f.atLeast("uncookedFries", uncookedFries, cookedFries.size());
    f.atLeast("plates", plates, 6);
    f.set("onButton", onButton);
    f.set("fries", fries);
    f.set("cookedFries1", cookedFries1);
    f.set("friesOnSpoon", friesOnSpoon);
    f.set("friesOnPlate", friesOnPlate);
    f.set("clipper", clipper);
    f.set("clipperCollider", clipperCollider);
    f.set("spachula", spachula);
    f.set("spachulaCollider", spachulaCollider);
    f.set("friesClipper", friesClipper);
    f.set("friesClipperCollider", friesClipperCollider);
    f.set("fryingPanCollider", fryingPanCollider);
    f.set("oil", oil);
    f.set("oilPitcher", oilPitcher);
    f.set("oilInPitcher", oilInPitcher);
    f.set("pouringOil", pouringOil);
    f.set("panOil", panOil);
    f.set("Indicator2", Indicator2);
    f.set("Indicator3", Indicator3);
    f.set("Indicator4", Indicator4);
    f.set("button", button);
    f.set("stove1", stove1);
    f.set("stove2", stove2);
    // The pour fades these three; without a sprite the chain would never finish.
    for (auto [name, o] :
         {std::pair{"oilInPitcher", oilInPitcher}, {"pouringOil", pouringOil}, {"panOil", panOil}})
        f.require(name, !o || static_cast<bool>(o.get<SpriteView>()), "needs a sprite");
    // A missing object passes this test because the set check above already covers it. The box
    // itself is needed because the fries are touched and dropped by shape, not by sprite.
    f.require("fries", !fries || static_cast<bool>(fries.get<HitShape>()), "needs a box shape");
    f.require("cookedFries1", !cookedFries1 || static_cast<bool>(cookedFries1.get<HitShape>()),
              "needs a box shape");
    f.require("oil", !oil || static_cast<bool>(oil.get<HitShape>()), "needs a box shape");
}

void FryingBunsAndPatties::start() {
    beginStation(false);
    // OnTouchBegin gives up while this is set, so nothing can be lifted until Appear clears it.
    stop = true;
    useClipper = useSpachula = flipBun = flipPatty = oilActive = pickBun = false;
    bunPicked = pattyPicked = fryPicked = wait = pressedB = fryFries = false;
    y = -2.05f;
    y1 = -2.3f;
    s = 1;
    value = 0;
    // dropInOil and dropFries empty Indicator1 to silence its hints; this second handle still
    // knows the hand after that.
    Indicator1c = Indicator1;
    startRoutine(Appear());
}

Routine FryingBunsAndPatties::Appear() {
    // The leading colons matter: inside this class plain `wait` is the bool member, which hides
    // the free function.
    co_await ::wait(1.5f);
    animate(oilPitcher, true);
    showGesture(pitcherHint, Gesture::Tap, spriteCentre(oilPitcher));
    oilActive = true;
    stop = false;
}

// Where the hands carry things to: the middle of the oil, as drawn.
Vec3 FryingBunsAndPatties::panSpot() const { return spriteCentre(panOil); }

// Picks the raw food the hand should show, buns before patties, and patties only from s = 3 on.
// With s = 1 and a bun left it shows the front bun; with s = 3 and no buns left, the front patty.
// When neither applies it falls through to the fries, or hides the hand.
void FryingBunsAndPatties::hintNextItem() {
    // Empty from the moment food is dropped in the oil, so a call made during frying shows
    // nothing.
    if (!Indicator1) return;
    SceneObject next;
    if (pickBun && !uncookedBuns.empty())
        next = uncookedBuns.front();
    else if (pickBun && !uncookedPatties.empty() && s >= 3)
        next = uncookedPatties.front();
    if (next) {
        showGesture(Indicator1, Gesture::Drag, spriteCentre(next), panSpot());
    } else if (fryFries) {
        showGesture(Indicator1, Gesture::Drag, shapeCentre(fries), panSpot());
    } else {
        hide(Indicator1);
    }
}

// Shows one drag for the tool in use: to the pan while the tool is empty, to the plate once it
// holds food. If several flags were set, the clipper would win, then the spachula.
void FryingBunsAndPatties::hintTool() {
    SceneObject tool = useClipper        ? clipper
                       : useSpachula     ? spachula
                       : useFriesClipper ? friesClipper
                                         : SceneObject();
    if (!tool) {
        hide(Indicator3);
        return;
    }
    // Tests the flags in the same order as the choice of tool above, so that the picked flag
    // belongs to the tool shown.
    bool held = useClipper ? bunPicked : useSpachula ? pattyPicked : fryPicked;
    // s is used directly as an index, so s = 1 means the second entry of plates. Out of range it
    // gives an empty object, and the hand then points at the pan even with food held.
    SceneObject plate =
        s >= 0 && s < static_cast<int>(plates.size()) ? plates[static_cast<size_t>(s)] : SceneObject();
    Vec3 to = held && plate ? spriteCentre(plate) : panSpot();
    showGesture(Indicator3, Gesture::Drag, spriteCentre(tool), to);
}

// ---------------------------------------------------------------------------------------------
// Pointer down: every test runs, in this order; one that succeeds does not stop the later ones.

void FryingBunsAndPatties::OnTouchBegin() {
    refreshLocation();
    if (stop) return;
    // Only tools hang by an offset. One left over from an earlier tool would shift the next bun or
    // patty away from the finger.
    grab_ = {};

    if (oilActive && pointInSprite(oilPitcher, location)) {
        animate(oilPitcher, false);
        showIf(pitcherHint, false);
        pointAt(Indicator2, panSpot());
        // Kept for OnTouchEnded, which compares it with the release point to tell a tap from a
        // drag.
        pressedAt_ = location;
        pickUp(oilPitcher);
    }

    // Buns come from the front of the row only.
    if (!uncookedBuns.empty() && pickBun && !wait) {
        SceneObject bun = uncookedBuns.front();
        if (pointInSprite(bun, location)) {
            // The same press means two things. dropInOil leaves the bun at the front of the row,
            // so while flipBun is set the front bun is the one in the oil and a tap turns it;
            // otherwise it is a raw one to carry.
            if (flipBun) {
                showIf(tapHint, false);
                animate(bun, false);
                if (auto v = bun.get<SpriteView>()) v->flipY = true;
                // readyToFlip only paused the old shuffle, which repeats without end, so it is
                // killed before its handle is reused.
                bunJiggle_.kill();
                bunJiggle_ = jiggle(bun);
                flipBun = false;
                // The bun leaves the row on the next line, and bunCook needs this handle to hide
                // it three seconds later.
                tempBun = bun;
                uncookedBuns.erase(uncookedBuns.begin());
                // Also closes the patty and fries tests further down in this same press, since
                // they read `wait` after this point.
                wait = true;
                startRoutine(bunCook());
            } else {
                hide(Indicator1);
                pointAt(Indicator2, panSpot());
                pickUp(bun);
            }
        }
    }

    if (useClipper && pointInSprite(clipper, location)) liftTool(clipper, clipperCollider, bunPicked);

    // Any patty may be chosen; once one is in the oil only that one answers.
    if (!uncookedPatties.empty() && !wait) {
        if (flipPatty) {
            // value is the index stored when the patty was lifted. It still fits because nothing
            // is erased between lifting and turning: lift the second of three and value is 1, and
            // entry 1 is the one turned and removed here.
            SceneObject patty = value >= 0 && value < static_cast<int>(uncookedPatties.size())
                                    ? uncookedPatties[static_cast<size_t>(value)]
                                    : SceneObject();
            if (patty && pointInSprite(patty, location)) {
                showIf(tapHint, false);
                if (auto v = patty.get<SpriteView>()) v->flipY = true;
                pattyJiggle_.kill();
                pattyJiggle_ = jiggle(tmpPatty);
                animate(tmpPatty, false);
                flipPatty = false;
                tempPatty = patty;
                uncookedPatties.erase(uncookedPatties.begin() + value);
                wait = true;
                startRoutine(WaitToCook());
            }
        } else {
            for (size_t i = 0; i < uncookedPatties.size(); ++i) {
                if (!pointInSprite(uncookedPatties[i], location)) continue;
                hide(Indicator1);
                pointAt(Indicator2, panSpot());
                pickUp(uncookedPatties[i]);
                value = static_cast<int>(i);
                // The first patty in list order wins where pictures overlap; without the break a
                // second one would replace it in the hand and in value.
                break;
            }
        }
    }

    if (useSpachula && pointInSprite(spachula, location)) liftTool(spachula, spachulaCollider, pattyPicked);

    if (pressedB && pointInSprite(onButton, location)) {
        animate(onButton, false);
        showIf(tapHint, false);
        if (auto v = onButton.get<SpriteView>()) v->flipX = true;
        burst(bubblePS);
        pressedB = false;
        fryFries = true;
        // Must follow fryFries being set, as that flag is what sends the hand to the fries.
        hintNextItem();
    }

    // The fries are carried without `stop`, as the only thing left to take.
    if (fryFries && !wait && pointInShape(fries, location)) {
        hide(Indicator1);
        pointAt(Indicator2, panSpot());
        // When the fries are done, dropFries enables their tool but does not clear `stop`, as
        // bunCook and WaitToCook do. If the pick-up left it set, that tool could not be lifted.
        bool was = stop;
        pickUp(fries);
        stop = was;
    }

    if (useFriesClipper && pointInSprite(friesClipper, location))
        liftTool(friesClipper, friesClipperCollider, fryPicked);
}

// ---------------------------------------------------------------------------------------------
// Pointer held: one drop test, chosen by what is carried.

void FryingBunsAndPatties::OnTouchMoved() {
    if (!selectedItem) return;
    location = pointerWorld();
    // With the finger at (1, 2) and a grip offset of (0.5, -1), the pivot goes to (0.5, 3), which
    // puts the grip under the finger.
    selectedItem.setPosition(location - grab_);
    if (selectedItem.position() == lastPosition) {
        missed();
        return;
    }
    // A handle of its own, because the drops below clear selectedItem while the item is still in
    // use.
    SceneObject item = selectedItem;
    const std::string& name = item.name();
    if (name == oilPitcher.name()) {
        if (spriteOverShape(item, fryingPanCollider)) {
            // Let go before the pour starts: with nothing selected, later moves and the release
            // return early and cannot pull the pitcher out of its animation.
            selectedItem = {};
            hide(Indicator2);
            pour();
            return;
        }
    } else if (holds(uncookedBuns, item) || holds(uncookedPatties, item)) {
        if (spriteOverShape(item, oil)) {
            // The flag chooses which shuffle, handle and frying routine the food gets. The food
            // stays in its raw row until it is turned over.
            dropInOil(item, holds(uncookedBuns, item));
            return;
        }
    } else if (name == clipper.name() || name == spachula.name() || name == friesClipper.name()) {
        if (toolDrag()) return;
    } else if (name == fries.name()) {
        // Anywhere on the drawn fryer, not only over its oil.
        if (shapesOverlap(oil, fries) || (stove2.ownActive() && spriteOverShape(stove2, fries))) {
            dropFries();
            return;
        }
    }
    missed();
}

// ---------------------------------------------------------------------------------------------
// Pointer up after a drag that missed: the step's hints come back and the item jumps home,
// with any food its tool holds.

void FryingBunsAndPatties::OnTouchEnded() {
    // A drop that succeeded has already emptied this, so the release after it changes nothing.
    if (!selectedItem) return;
    // The pitcher answers a tap as well as a drag: it goes to the pan and pours by itself.
    if (oilActive && selectedItem == oilPitcher) {
        Vec3 at = pointerWorld();
        // Only the two end points count, not the path. Pressed at (1.0, 0.5) and released at (1.2,
        // 0.6), the distance is about 0.22 and it pours; released at (1.3, 0.9) it is 0.5 and the
        // pitcher goes home.
        if (std::hypot(at.x - pressedAt_.x, at.y - pressedAt_.y) <= kTapSlop) {
            selectedItem = {};
            hide(Indicator2);
            pour();
            return;
        }
    }
    if (oilActive) animate(oilPitcher, true);
    hide(Indicator2);
    hide(Indicator4);
    // Comes before the hints below, which read where the item is now: the other way round, the
    // hand would start from the spot where it was let go.
    snapBack();
    if (Indicator1 && pickBun) hintNextItem();
    if (useClipper || useSpachula || useFriesClipper) hintTool();
    if (oilActive) showGesture(pitcherHint, Gesture::Tap, spriteCentre(oilPitcher));
}

COOKABOO_CONTROLLER(FryingBunsAndPatties);
