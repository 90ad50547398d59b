#include "BurgerMiniGame.h"

#include <algorithm>
#include <cmath>

#include "platform/Registration.h"
#include "platform/Services.h"

void BurgerMiniGame::fields(Fields& f) {
    f.field("items", items);
    f.field("scroller", scroller);
    f.field("fillBar", fillBar);
    f.field("endSound", endSound);
    f.field("completeSound", completeSound);
    f.field("completePS", completePS);
    f.field("endPS", endPS);
    f.field("selectedItem", selectedItem);
    f.field("randItem", randItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("end", end);
    f.field("tmp", tmp);
    f.field("topItem", topItem);
    f.field("lastItem", lastItem);
    f.field("button", button);
    f.field("dialogueBox", dialogueBox);
    f.field("drop", drop);
    f.field("rand", rand);
    f.field("maxX", maxX);
    f.field("minX", minX);
    f.field("y", y);
    f.field("amount", amount);
    f.field("x", x);
    f.field("plateHint", plateHint);

    f.set("scroller", scroller);
    f.set("topItem", topItem);
    f.set("end", end);
    f.set("lastItem", lastItem);
    f.set("button", button);
    f.require("fillBar", fillBar && fillBar.get<UiImage>(), "must name an object with an image");
    f.require("end", !end || end.get<HitShape>(), "needs a hit shape (the floor box)");
    f.require("scroller", !scroller || scroller.get<SpriteView>(), "needs a sprite (its box is grabbed)");
    f.require("topItem", !topItem || topItem.get<SpriteView>(), "needs a sprite");
    bool falling = lastItem ? lastItem.get<SpriteView>() && lastItem.get<Body2D>() : true;
    for (auto& t : items) falling = falling && t && t.get<SpriteView>() && t.get<Body2D>();
    f.require("items", falling, "every template and lastItem need a sprite and a 2D body");
}

void BurgerMiniGame::start() {
    beginStation(true);
    drop = false;
    amount = 0;
    stack_ = {topItem};
    // `stop` is left as the scene has it: the catcher may be moved during the opening.
    hintPlate();
    startRoutine(Appear());
}

void BurgerMiniGame::hintPlate() {
    if (!plateHint) return;
    if (selectedItem || (stop && !tmp) || tmp == scroller || !scroller) {
        hide(plateHint);
        return;
    }
    // On the bun that rides on the plate: what the child sees to take.
    Vec3 at = spriteCentre(stack_.empty() || !stack_.front() ? scroller : stack_.front());
    // Toward what is falling; with nothing falling yet, toward the wider side.
    float toX = tmp ? tmp.position().x : (at.x > 0 ? at.x - 1.8f : at.x + 1.8f);
    toX = std::clamp(toX, kMinScrollerX, kMaxScrollerX);
    if (std::fabs(toX - at.x) < 0.8f) toX = at.x + (at.x > 0 ? -0.8f : 0.8f);
    showGesture(plateHint, Gesture::Drag, at, {toX, at.y, 0});
}

bool BurgerMiniGame::landsOnStack(const SceneObject& copy) const {
    for (auto& piece : stack_)
        if (piece && spritesOverlap(copy, piece)) return true;
    return false;
}

Routine BurgerMiniGame::Appear() {
    co_await wait(5.0f);
    hide(dialogueBox);
    stop = false;
    drop = true;
}

void BurgerMiniGame::update() {
    Station::update();
    spawn();
    missTest();
}

// The templates are kept hidden in the scene, as stand-ins for stored objects: a copy is shown.
SceneObject BurgerMiniGame::dropCopy(const SceneObject& original) {
    SceneObject copy = SceneObject::clone(original, {x, y, 0});
    copy.setName(original.name());
    copy.setActive(true);
    if (auto body = copy.get<Body2D>()) body->gravityScale = kFallGravityScale;
    return copy;
}

void BurgerMiniGame::spawn() {
    if (!drop) return;
    if (!items.empty()) {
        drop = false;
        int count = static_cast<int>(items.size());
        // The last template is never drawn while others are left.
        rand = count > 1 ? Random::range(0, count - 1) : 0;
        x = Random::range(minX, maxX);
        tmp = randItem = dropCopy(items[static_cast<size_t>(rand)]);
        if (!selectedItem) hintPlate();
    } else {
        drop = false;
        if (!lastItem) return;  // the final ingredient was caught: nothing is left to drop
        // Straight above the previous spawn point, every time it is dropped again.
        tmp = randItem = dropCopy(lastItem);
        if (!selectedItem) hintPlate();
    }
}

void BurgerMiniGame::missTest() {
    // Only a copy still falling can miss; a caught one has lost its body.
    if (!randItem || !randItem.get<Body2D>()) return;
    if (!spriteOverShape(randItem, end)) return;
    randItem.destroy();  // its template stays in `items`: the same ingredient may come again
    drop = true;
}

void BurgerMiniGame::OnTouchBegin() {
    refreshLocation();
    if (stop || !scroller) return;
    if (pointInSprite(scroller, location)) {
        pickUp(scroller);
        hintPlate();
    }
}

void BurgerMiniGame::OnTouchMoved() {
    if (!selectedItem) return;
    location = pointerWorld();
    location.x = std::clamp(location.x, kMinScrollerX, kMaxScrollerX);
    selectedItem.setPosition({location.x, kScrollerY, 0});
    if (selectedItem == scroller && tmp && tmp != scroller && landsOnStack(tmp)) {
        caught();
        return;
    }
    lastPosition = selectedItem.position();
}

void BurgerMiniGame::caught() {
    SceneObject copy = tmp;
    if (auto body = copy.get<Body2D>()) body->destroy();
    copy.setParent(scroller);
    Vec3 top = topItem.position();
    auto below = topItem.get<SpriteView>();
    auto drawn = copy.get<SpriteView>();
    float rest = top.y + 0.08f;
    if (below && drawn) {
        Aabb b = below->worldBox();
        float pivotAboveBottom = copy.position().y - drawn->worldBox().min.y;
        rest = b.min.y + (b.max.y - b.min.y) * kRestOnBelow + pivotAboveBottom;
    }
    copy.setPosition({top.x, rest, 0});
    stack_.push_back(copy);
    stepDone(copy.position(), completePS, completeSound);
    auto view = copy.get<SpriteView>();
    auto topView = topItem.get<SpriteView>();
    if (view && topView) view->sortingOrder = topView->sortingOrder + 1;
    topItem = copy;
    amount += kAmountPerCatch;
    if (auto bar = fillBar.get<UiImage>()) bar->setFill(amount);

    if (!items.empty()) {
        items.erase(items.begin() + rand);
        drop = true;  // the pointer dispatch runs before spawning: the next copy comes this frame
        tmp = {};
    } else {
        // The burger is closed: the catcher goes back and stays on the drag layer, and it
        // cannot be lifted any more. `stop` is set again here because the opening clears it
        // even while the catcher is held: a child who held it through the opening could
        // otherwise lift the finished burger and have the catcher "caught" onto itself (it is
        // `tmp` now), celebrating again at every lift.
        lastItem = {};
        selectedItem = {};
        tmp = scroller;
        scroller.setPosition(previousPosition);
        stop = true;
    }
    if (amount >= 1.0f) {
        TaskComplete();
        startRoutine(nextScene());
    }
}

void BurgerMiniGame::OnTouchEnded() {
    if (!selectedItem) return;
    setLayer(selectedItem, "Default_Layer");
    selectedItem = {};
    stop = false;
    hintPlate();
}

COOKABOO_CONTROLLER(BurgerMiniGame);
