#include "MicrowaveFix.h"

#include "platform/Registration.h"
#include "platform/Tween.h"
#include "shell/SoundManager.h"

namespace {
// Whose sparks fly at each soldering spot. The iron is held by its tip, so it glides until the
// tip rests on the spot's own position, on the drawn crack.
struct WeldSpot {
    const char* name;
    Ref<ParticleEffect> MicrowaveFix::*sparks;
};
const WeldSpot kWeldSpots[] = {
    {"Area1", &MicrowaveFix::weldingPS1},
    {"Area2", &MicrowaveFix::weldingPS2},
};

const WeldSpot* weldSpot(const std::string& name) {
    for (auto& w : kWeldSpots)
        if (name == w.name) return &w;
    return nullptr;
}

bool namedSpots(const std::vector<SceneObject>& spots) {
    for (auto& s : spots)
        if (!s || !s.get<HitShape>() || !weldSpot(s.name())) return false;
    return true;
}
}  // namespace

void MicrowaveFix::fields(Fields& f) {
    f.field("microwave", microwave);
    f.field("crack", crack);
    f.field("closeDoor", closeDoor);
    f.field("openDoor", openDoor);
    f.field("PopUp", PopUp);
    f.field("microwaveButton", microwaveButton);
    f.field("tapeButton", tapeButton);
    f.field("solderingButton", solderingButton);
    f.field("soldering", soldering);
    f.field("solderingCol", solderingCol);
    f.field("Area", Area);
    f.field("tapeRoll", tapeRoll);
    f.field("tape", tape);
    f.field("tapePiece", tapePiece);
    f.field("tapeArea", tapeArea);
    f.field("doorSound", doorSound);
    f.field("weldingSound", weldingSound);
    f.field("tapeSound", tapeSound);
    f.field("endSound", endSound);
    f.field("completeSound", completeSound);
    f.field("weldingPS1", weldingPS1);
    f.field("weldingPS2", weldingPS2);
    f.field("completePS1", completePS1);
    f.field("completePS2", completePS2);
    f.field("completePS3", completePS3);
    f.field("completePS4", completePS4);
    f.field("completePS5", completePS5);
    f.field("completePS6", completePS6);
    f.field("endPS", endPS);
    f.field("indicator1", indicator1);
    f.field("indicator1a", indicator1a);
    f.field("waitHint", waitHint);
    f.field("tapeHand", tapeHand);
    f.field("indicator2", indicator2);
    f.field("indicator3", indicator3);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("button", button);
    f.field("OvenFixButton", OvenFixButton);
    f.field("doorOpened", doorOpened);
    f.field("crackPressed", crackPressed);
    f.field("popupActive", popupActive);
    f.field("solderingActive", solderingActive);
    f.field("tapeRollActive", tapeRollActive);
    f.field("tapePieceActive", tapePieceActive);
    f.field("counter1", counter1);
    f.field("counter2", counter2);
    f.field("dialogueBox", dialogueBox);

    for (auto [name, o] : {std::pair<const char*, SceneObject*>{"microwave", &microwave},
                           {"PopUp", &PopUp},
                           {"microwaveButton", &microwaveButton},
                           {"tapeButton", &tapeButton},
                           {"solderingButton", &solderingButton},
                           {"soldering", &soldering},
                           {"solderingCol", &solderingCol},
                           {"tapeRoll", &tapeRoll},
                           {"OvenFixButton", &OvenFixButton},
                           {"button", &button}})
        f.set(name, *o);
    f.require("solderingCol", !solderingCol || solderingCol.get<HitShape>(), "needs a hit shape (the tip)");
    f.require("soldering", !soldering || (soldering.get<SpriteView>() && soldering.parent()),
              "needs a sprite and a parent (its soldering places are relative to it)");
    f.require("Area", namedSpots(Area), "every spot needs a hit shape and the name Area1 or Area2");
    f.require("tapeArea", namedSpots(tapeArea), "every spot needs a hit shape and the name Area1 or Area2");
    // Two pieces per spot, so that the last piece placed is a second one and ends the repair.
    f.require("tapePiece", tapePiece.size() == 2 * tapeArea.size(), "needs two pieces per taping spot");
    bool sprites = true;
    for (auto& p : tapePiece) sprites = sprites && p && p.get<SpriteView>();
    f.require("tapePiece", sprites, "every piece needs a sprite");
}

void MicrowaveFix::methods(Methods& m) {
    m.method("ButtonClicked", [this](int i) { ButtonClicked(i); });
}

// `stop` keeps the scene's value, and the advertising flag is left alone.
void MicrowaveFix::start() {
    beginStation(false);
    counter1 = counter2 = 0;
    tapeRollActive = tapePieceActive = doorOpened = crackPressed = popupActive = solderingActive = false;
    startRoutine(Appear());
}

Routine MicrowaveFix::Appear() {
    co_await wait(5.0f);
    hide(dialogueBox);
    setInteractable(OvenFixButton, true);
    animate(OvenFixButton, true);
    stop = false;
}

void MicrowaveFix::setInteractable(const SceneObject& o, bool on) {
    if (auto b = o ? o.get<UiButton>() : Ref<UiButton>()) b->interactable = on;
}

// A tool whose turn has not come is drawn faded, so that it does not look like the one to press.
void MicrowaveFix::showTurn(const SceneObject& toolButton) {
    auto b = toolButton ? toolButton.get<UiButton>() : Ref<UiButton>();
    auto img = toolButton ? toolButton.get<UiImage>() : Ref<UiImage>();
    if (b && img) img->color.a = b->interactable ? 1.0f : kWaitingToolAlpha;
}

// The oven button is also `microwaveButton` in the scene: it hides itself, so it cannot be
// pressed a second time and show the door's hint again after the door opened.
void MicrowaveFix::ButtonClicked(int i) {
    switch (i) {
        case 1:
            show(microwave);
            hide(microwaveButton);
            doorOpened = true;
            if (closeDoor) showGesture(indicator1, Gesture::Tap, spriteCentre(closeDoor));
            break;
        case 2:
            animate(tapeButton, false);
            show(tapeRoll);
            hide(tapeButton);
            tapeRollActive = true;
            burst(completePS6);
            break;
        case 3:
            animate(solderingButton, false);
            show(soldering);
            hide(solderingButton);
            solderingActive = true;
            burst(completePS5);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer down: the first open step of the group takes the press; a press beside it does nothing.

void MicrowaveFix::update() {
    Station::update();
    invite();
}

// While nothing is held in the repair, a hand drags the iron by its tip to the next spot on the
// crack, or the next piece of tape onto the crack.
void MicrowaveFix::invite() {
    if (!waitHint) return;
    bool free = popupActive && !stop && !selectedItem && !Input::pointerHeld();
    Vec3 from, to;
    bool on = false;
    if (free && soldering && solderingActive && !Area.empty() && soldering.effectiveActive()) {
        from = soldering.position();  // the tip, where the iron is held
        to = Area.front().position();
        on = true;
    } else if (free && tapePieceActive && !tapePiece.empty() && !tapeArea.empty()) {
        from = spriteCentre(tapePiece.back());
        to = shapeCentre(tapeArea.front());
        on = true;
    }
    if (!on) {
        showIf(waitHint, false);
        invitedAt_.reset();
        return;
    }
    if (invitedAt_ && Vec3::distance(*invitedAt_, from) < 0.05f) return;
    showGesture(waitHint, Gesture::Drag, from, to);
    invitedAt_ = from;
}

void MicrowaveFix::OnTouchBegin() {
    refreshLocation();
    if (stop) return;
    if (popupActive)
        touchPopUp();
    else
        touchOven();
}

void MicrowaveFix::touchOven() {
    if (closeDoor && doorOpened) {
        if (!pointInSprite(closeDoor, location)) return;
        play(doorSound);
        hide(closeDoor);
        showIf(openDoor, true);
        doorOpened = false;
        crackPressed = true;
        showIf(indicator1, false);
        // The crack is on the back wall: it shows once the door is open, not through the glass.
        showIf(crack, true);
        if (crack) showGesture(indicator1a, Gesture::Tap, spriteCentre(crack));
    } else if (crack && crackPressed) {
        if (!pointInSprite(crack, location)) return;
        showIf(indicator1a, false);
        crackPressed = false;
        burst(completePS1);
        if (SoundManager::instance) play(SoundManager::instance->buttonClick);
        startRoutine(ShowPopUp());
    }
}

Routine MicrowaveFix::ShowPopUp() {
    co_await wait(1.0f);
    show(PopUp);
    show(tapeButton);
    show(solderingButton);
    showTurn(tapeButton);
    showTurn(solderingButton);
    popupActive = true;
}

void MicrowaveFix::touchPopUp() {
    if (soldering && solderingActive) {
        if (!pointInSprite(soldering, location)) return;
        showIf(indicator2, true);
        animate(soldering, false);
        pickUp(soldering);
    } else if (tapeRoll && tapeRollActive) {
        if (!pointInSprite(tape, location)) return;
        hide(tapeRoll);
        showAll(tapePiece, true);
        burst(completePS3);
        play(completeSound);
        tapeRollActive = false;
        tapePieceActive = true;
    } else if (!tapePiece.empty() && tapePieceActive) {
        // The scan runs over every piece: where pieces overlap, the later one is taken.
        for (auto& piece : tapePiece) {
            if (!pointInSprite(piece, location)) continue;
            showIf(indicator3, true);
            animateAll(tapePiece, false);
            pickUpInstead(piece);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer held: the iron looks for a spot under its tip, a piece for a spot under itself.

void MicrowaveFix::OnTouchMoved() {
    if (!selectedItem) return;
    if (!followPointer()) {
        missed();
        return;
    }
    if (selectedItem.name() == soldering.name()) {
        if (solder()) return;
    } else if (holds(tapePiece, selectedItem)) {
        if (stick()) return;
    }
    missed();
}

// The iron glides onto the spot and solders it; `stop` holds until it is back.
bool MicrowaveFix::solder() {
    for (auto& spot : Area) {
        if (!shapesOverlap(solderingCol, spot)) continue;
        const WeldSpot* weld = weldSpot(spot.name());
        if (!weld) return false;
        showIf(indicator2, false);
        selectedItem = {};
        animate(soldering, false);
        startRoutine(Weld(spot, this->*(weld->sparks)));
        return true;
    }
    return false;
}

// The iron's tip glides onto the spot, and the spot is soldered with sparks and its sound.
Routine MicrowaveFix::Weld(const SceneObject& spotRef, const Ref<ParticleEffect>& sparks) {
    SceneObject spot = spotRef;
    co_await Tween::move(soldering, spot.position(), kIronMove);
    play(weldingSound);
    burst(sparks);
    erase(Area, spot);
    show(spot);  // the soldered spot shows its weld
    // and its ring stops asking for the iron
    if (indicator2)
        for (int i = 0; i < indicator2.childCount(); ++i)
            if (Vec3::distance(indicator2.child(i).position(), spot.position()) < 0.05f)
                hide(indicator2.child(i));
    startRoutine(Reverse());
}

// The iron stays on the drag layer; it is hidden once both spots are done.
Routine MicrowaveFix::Reverse() {
    co_await wait(kWeldTime);
    soldering.setPosition(previousPosition);
    burst(completePS2);
    play(completeSound);
    animate(soldering, true);
    stop = false;
    if (Area.empty()) {
        animate(soldering, false);
        setInteractable(tapeButton, true);
        showTurn(tapeButton);
        animate(tapeButton, true);
        showIf(tapeHand, true);  // the tape's turn: its button gets the hand
        hide(soldering);
        solderingActive = false;
    }
}

// A spot takes two pieces: the first lies straight, the second crosses it.
bool MicrowaveFix::stick() {
    SceneObject piece = selectedItem;
    for (auto& spot : tapeArea) {
        if (!spriteOverShape(piece, spot)) continue;
        showIf(indicator3, false);
        int* counter = spot.name() == "Area1" ? &counter1 : spot.name() == "Area2" ? &counter2 : nullptr;
        if (!counter) return true;  // not a taping spot: the piece stays in the hand
        selectedItem = {};
        piece.setPosition(spot.position());
        play(tapeSound);
        if (*counter == 0) {
            *counter = 1;
            erase(tapePiece, piece);
        } else {
            piece.rotateZ(kCrossAngle);
            *counter = 0;
            SceneObject covered = spot;
            erase(tapeArea, covered);
            hide(covered);  // a covered spot stops asking for tape
            erase(tapePiece, piece);
            if (tapePiece.empty()) {
                tapePieceActive = false;
                startRoutine(BackToMain());
            }
        }
        stop = false;
        animateAll(tapePiece, true);
        return true;
    }
    return false;
}

Routine MicrowaveFix::BackToMain() {
    burst(completePS4);
    play(completeSound);
    co_await wait(1.0f);
    hide(PopUp);
    showIf(crack, false);
    showIf(openDoor, false);
    showIf(closeDoor, true);
    TaskComplete();
    startRoutine(nextScene());
}

// Pointer up away from every spot. The taping hint stays until the next piece is placed.
void MicrowaveFix::OnTouchEnded() {
    if (!selectedItem) return;
    if (solderingActive) animate(soldering, true);
    if (tapePieceActive) animateAll(tapePiece, true);
    showIf(indicator2, false);
    snapBack();
}

COOKABOO_CONTROLLER(MicrowaveFix);
