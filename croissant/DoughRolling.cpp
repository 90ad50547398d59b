#include <algorithm>
#include <array>
#include <cmath>

#include "DoughMaking.h"
#include "platform/Log.h"

namespace {
// The first cutting pass: how the knife turns at each mark and where its stroke ends.
struct FirstStroke {
    float turn;
    int towards;  // the mark the stroke ends at; 4 = `area`
    float dx;
};
constexpr FirstStroke kFirstPass[4] = {
    {115.0f, 1, 1.0f}, {45.0f, 2, 0.0f}, {-65.0f, 3, -1.0f}, {-175.0f, 4, 0.0f}};
// Where the sparkle shows once the strips lie.
constexpr Vec3 kStripsDone{0, -1, 0};

void interactable(const SceneObject& o, bool on) {
    if (auto b = o.get<UiButton>()) b->interactable = on;
}
}  // namespace

void DoughMaking::rollingFields(Fields& f) {
    // The dough into its bowl, and the bowl into the fridge.
    f.field("popUp", popUp);
    f.field("glassBowl", glassBowl);
    f.field("fridge", fridge);
    f.field("fridgeDoor", fridgeDoor);
    f.field("fridgeDoorOpen", fridgeDoorOpen);
    f.field("glassBowl2", glassBowl2);
    f.field("fridgeButton", fridgeButton);
    f.field("fridgeDoorOpenSound", fridgeDoorOpenSound);
    f.field("fridgeDoorCloseSound", fridgeDoorCloseSound);
    f.field("indicator2", indicator2);
    f.field("indicator2A", indicator2A);
    f.field("indicator2B", indicator2B);
    f.field("doughActive", doughActive);
    f.field("popUpActive", popUpActive);
    f.field("fridgeActive", fridgeActive);
    f.field("fridgeOpen", fridgeOpen);
    f.field("doughPut", doughPut);
    // The tools, rolling and cutting.
    f.field("itemButton", itemButton);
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
    f.field("keptSlices", keptSlices);
    f.field("knifeSound", knifeSound);
    f.field("indicator3", indicator3);
    f.field("indicator4", indicator4);
    f.field("indicator5", indicator5);
    f.field("cutRing", cutRing);
    f.field("rollsLeft", rollsLeft);
    f.field("trimsLeft", trimsLeft);
    f.field("stripCutsLeft", stripCutsLeft);
    f.field("cutLine", cutLine);
    f.field("amount", amount);
    f.field("am", am);
    f.field("rollActive", rollActive);
    f.field("knifeActive", knifeActive);
    f.field("cutted", cutted);
    f.field("left", left);
    f.field("right", right);
    f.field("value", value);

    // The steps index these by fixed numbers or in step with another list.
    f.atLeast("itemButton", itemButton, 3);
    f.atLeast("buttonItem", buttonItem, 3);
    f.atLeast("knifeArea", knifeArea, 4);
    f.atLeast("slicesArea", slicesArea, 8);
    f.atLeast("slices", slices, 2);
    if (buttonItem.size() >= 3) {
        f.require("buttonItem", buttonItem[1].name() == "roll",
                  "entry 1 must be the rolling pin named \"roll\"");
        f.require("buttonItem", buttonItem[2].name() == "knife", "entry 2 must be the knife named \"knife\"");
    }
    needShape(f, "knifeCollider", knifeCollider);
    needSprite(f, "flatDough", flatDough);
    needSprite(f, "flatCutDough", flatCutDough);
    needSprite(f, "flatCutDoughFront", flatCutDoughFront);
    needSprite(f, "flatCutDoughMid", flatCutDoughMid);
    f.set("popUp", popUp);
    f.set("area", area);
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
    co_await Tween::fade(dough1.get<SpriteView>(), 0.0f, 1.0f);
    hide(bowl1);
    hide(dough1);
    hide(bowl);
    ShowPopUp();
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
    drawCut(mark.position(), end, 1.0f);
    startRoutine(firstStroke(knife, end, previousPosition));
    return true;
}

void DoughMaking::drawCut(Vec3 from, Vec3 to, float seconds) {
    if (!cutLine) return;
    if (auto sheet = flatDough ? flatDough.get<SpriteView>() : Ref<SpriteView>()) {
        // A stroke that runs on past the sheet cuts only as far as the dough goes: the drawn
        // sheet's round ends stop short of its box.
        Aabb box = sheet->worldBox();
        Vec3 c = box.center(), half{box.size().x * 0.44f, box.size().y * 0.45f, 0};
        to = {math::clamp(to.x, c.x - half.x, c.x + half.x), math::clamp(to.y, c.y - half.y, c.y + half.y),
              0};
    }
    Vec3 d = to - from;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < 0.01f) return;
    SceneObject cut = SceneObject::clone(cutLine, from);
    cut.setRotation({0, 0, std::atan2(d.y, d.x) * math::Rad2Deg});
    cut.setLocalScale({0, 1, 1});
    cut.setActive(true);
    Tween::scale(cut, {length, 1, 1}, seconds);
    cuts_.push_back(cut);
}

void DoughMaking::clearCuts(float fadeSeconds) {
    for (auto& cut : cuts_) {
        if (fadeSeconds <= 0) {
            cut.destroy();
        } else if (auto v = cut.get<SpriteView>()) {
            Tween::fade(v, 0.0f, fadeSeconds);
        }
    }
    if (fadeSeconds <= 0) cuts_.clear();
}

// The blade runs along its line and the knife goes home; after the fourth stroke the sheet is
// trimmed: the cut looks take over, and nothing answers until the strips lie.
Routine DoughMaking::firstStroke(const SceneObject& held, Vec3 end, Vec3 home) {
    SceneObject knife = held;
    co_await Tween::move(knife, end, 1.0f);
    knife.setPosition(home);
    knife.setRotation(Vec3(0, 0, 0));
    if (num < 3) {
        num += 1;
        animate(knife, true);
        stop = false;
        co_return;
    }
    Tween::fade(flatDough.get<SpriteView>(), 0.0f, 1.0f);
    Tween::fade(flatCutDough.get<SpriteView>(), 1.0f, 1.0f);
    Tween::fade(flatCutDoughFront.get<SpriteView>(), 1.0f, 1.0f);
    Tween::fade(flatCutDoughMid.get<SpriteView>(), 1.0f, 1.0f);
    num = 0;
    trimmed_ = true;
    stop = true;
    startRoutine(showcutdough());
}

Routine DoughMaking::showcutdough() {
    co_await wait(1.0f);
    Tween::fade(flatCutDough.get<SpriteView>(), 0.0f, 1.0f);
    co_await Tween::fade(flatCutDoughFront.get<SpriteView>(), 0.0f, 1.0f);
    hide(flatDough);
    clearCuts(0);
    hide(flatCutDough);
    hide(flatCutDoughFront);
    co_await Tween::fade(flatCutDoughMid.get<SpriteView>(), 0.0f, 1.0f);
    showAll(slices, true);
    cutted = true;
    stepDone(kStripsDone, completePS1);
    // The knife bounces again, so the child knows the second pass waits for it.
    if (!buttonItem.empty()) animate(buttonItem.back(), true);
    stop = false;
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
    drawCut(mark.position(), end, 1.0f);
    startRoutine(secondStroke(knife, end, pairEnd, first));
    return true;
}

Routine DoughMaking::secondStroke(const SceneObject& held, Vec3 end, bool pairEnd, bool first) {
    SceneObject knife = held;
    co_await Tween::move(knife, end, 1.0f);
    secondPassDone(pairEnd, first);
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
    // The strip that moved off shows the cut now: its line goes, so it is not left lying over
    // the strips.
    if (!cuts_.empty())
        if (auto v = cuts_.back().get<SpriteView>()) Tween::fade(v, 0.0f, 0.4f);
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
    clearCuts(0.8f);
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
    clearCuts(0);
    hide(panel);
    showAll(slicesR, false);
    showAll(threeSlices, true);
    show(chocoMachine);
    animate(chocoMachine, false);
    cmActive = true;
    stop = false;
}
