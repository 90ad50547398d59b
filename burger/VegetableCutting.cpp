/*
 * Runs the cutting station, from a whole vegetable dragged to the board to the last slice laid on
 * the plate. start chooses the vegetable and its numbers by dish; after that the pointer leads:
 * OnTouchBegin picks up what the flags allow, OnTouchMoved decides drops during the drag, and
 * OnTouchEnded puts back what landed nowhere. The flags pass the turn along: active frees the
 * knife, active1 the avocado half, the three Cut flags the pieces, while stop blocks new presses.
 * The vegetable's object name selects its piece list. Once the plate's spots run out,
 * nextVegetable sets up the sushi's cucumber or ends the station.
 */
#include "VegetableCutting.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Registration.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"
#include "shell/SoundManager.h"

void VegetableCutting::fields(Fields& f) {
    f.field("vegeObject", vegeObject);
    f.field("vege1Object", vege1Object);
    f.field("vegeTopObject", vegeTopObject);
    f.field("vegeBottomObject", vegeBottomObject);
    f.field("vege1TopObject", vege1TopObject);
    f.field("vege1BottomObject", vege1BottomObject);
    // Names that differ only in their first letter's case are different lists: OnionSlices holds
    // the spots on the plate, onionSlices the pieces on the board. AvacadoSlicesR gathers the
    // avocado spots already filled.
    f.field("OnionSlices", OnionSlices);
    f.field("CucumberSlices", CucumberSlices);
    f.field("AvacadoSlices", AvacadoSlices);
    f.field("AvacadoSlicesR", AvacadoSlicesR);
    f.field("vegeObj", vegeObj);
    f.field("vegeTopObj", vegeTopObj);
    f.field("vegeBottomObj", vegeBottomObj);
    f.field("sliceObj", sliceObj);
    f.field("faceObj", faceObj);
    f.field("cutFace", cutFace);
    f.field("avocadoSliceLooks", avocadoSliceLooks);
    f.field("avocadoRestLooks", avocadoRestLooks);
    f.field("cutsLeft", cutsLeft);
    f.field("spotGhosts", spotGhosts);
    f.field("fourCutsLeft", fourCutsLeft);
    f.field("cucumberSlices", cucumberSlices);
    f.field("avacadoSlices", avacadoSlices);
    f.field("onionSlices", onionSlices);
    f.field("Indicator1", Indicator1);
    f.field("Indicator2", Indicator2);
    f.field("Indicator3", Indicator3);
    f.field("Indicator4", Indicator4);
    f.field("Indicator5", Indicator5);
    f.field("Indicator6", Indicator6);
    f.field("Indicator7", Indicator7);
    f.field("Indicator1c", Indicator1c);
    f.field("Indicator2c", Indicator2c);
    f.field("knifeSound", knifeSound);
    f.field("completionSound", completionSound);
    f.field("endSound", endSound);
    f.field("completePS5", completePS5);
    f.field("flowerPS", flowerPS);
    f.field("flower1PS", flower1PS);
    f.field("endPS", endPS);
    f.field("knife", knife);
    f.field("blade", blade);
    f.field("board", board);
    f.field("plate", plate);
    f.field("button", button);
    f.field("selectedItem", selectedItem);
    f.field("tempObject", tempObject);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("maxCount", maxCount);
    f.field("index", index);
    f.field("minY", minY);
    f.field("maxY", maxY);
    f.field("newX", newX);
    f.field("active", active);
    f.field("active1", active1);
    f.field("cut", cut);
    f.field("tap", tap);
    f.field("cutInHalf", cutInHalf);
    f.field("used", used);
    f.field("x", x);
    f.field("y", y);
    f.field("dist", dist);
    f.field("counter", counter);
    f.field("a", a);
    f.field("b", b);
    f.field("cucumberCut", cucumberCut);
    f.field("avacadoCut", avacadoCut);
    f.field("onionCut", onionCut);

    // The set-up indexes the sprite lists by vegetable, and every named object is used.
    f.atLeast("vegeObj", vegeObj, 3);
    // The order in these lists is cucumber 0, avocado 1, onion 2, so the noodles' onion needs a
    // third entry.
    f.atLeast("vegeTopObj", vegeTopObj, 3);
    f.atLeast("vegeBottomObj", vegeBottomObj, 3);
    // showInside reads entry 0 for a cucumber and 2 for an onion, so these two lists also need
    // three entries.
    f.atLeast("sliceObj", sliceObj, 3);
    f.atLeast("faceObj", faceObj, 3);
    f.set("vegeObject", vegeObject);
    f.set("vege1Object", vege1Object);
    f.set("vegeTopObject", vegeTopObject);
    f.set("vegeBottomObject", vegeBottomObject);
    f.set("vege1TopObject", vege1TopObject);
    f.set("vege1BottomObject", vege1BottomObject);
    f.set("Indicator4", Indicator4);
    f.set("knife", knife);
    f.set("blade", blade);
    f.set("board", board);
    f.set("plate", plate);
    f.set("button", button);
    // A vegetable whose spots outnumber its draggable pieces could never be finished.
    auto enough = [&](const char* n, size_t spots, size_t pieces, size_t fixedEnds) {
        // The sizes are unsigned, so an empty list minus its fixed end would wrap to a huge count
        // and pass the check; it must come out as 0.
        size_t draggable = pieces > fixedEnds ? pieces - fixedEnds : 0;
        f.require(n, spots <= draggable,
                  "holds " + std::to_string(spots) + " spots for " + std::to_string(draggable) +
                      " draggable pieces");
    };
    // The last cucumber or onion piece is the uncut rest and stays on the board: five pieces can
    // fill at most four spots. Avocado slices can all be carried, hence 0 fixed ends below.
    enough("CucumberSlices", CucumberSlices.size(), cucumberSlices.size(), 1);
    enough("OnionSlices", OnionSlices.size(), onionSlices.size(), 1);
    enough("AvacadoSlices", AvacadoSlices.size(), avacadoSlices.size(), 0);
}

void VegetableCutting::methods(Methods& m) {
    m.method("OnButtonClick", [this] { OnButtonClick(); });
}

void VegetableCutting::start() {
    beginStation(true);
    // Presses are ignored until Appear clears this, 1.5 s after the start.
    stop = true;
    y = 0;
    // How far a cut piece is pushed right; chopDone takes 0.1 off after each cut. The avocado
    // keeps this value, so its four cuts push by 0.4, 0.3, 0.2 and 0.1. The cucumber and the onion
    // set larger ones below.
    dist = 0.4f;
    active = cut = tap = cutInHalf = used = false;
    index = 0;
    cucumberCut = avacadoCut = onionCut = false;
    // Dropping a vegetable on the board empties Indicator1 and Indicator2, so these copies are
    // what switching and nextVegetable bring the hints back from. They must be taken before the
    // first drop.
    Indicator1c = Indicator1;
    Indicator2c = Indicator2;
    // showCutsLeft swaps this picture for the avocado's four dots, so the scene's own is kept to
    // return to for the cucumber.
    if (auto img = cutsLeft ? cutsLeft.get<UiImage>() : Ref<UiImage>()) fiveCutsLeft_ = img->sprite;
    // Offset from the knife's position to where the hint's hand holds it, measured while both
    // still stand as the scene placed them. knifeHint adds it to wherever the knife lies later.
    knifeGrip_ = Indicator3 ? Indicator3.position() - knife.position() : Vec3{0, 1.35f, 0};

    auto sprite = [](SceneObject o, const Sprite& s) {
        if (auto v = o.get<SpriteView>()) v->sprite = s;
    };
    // The object names set here are keys, not labels: piecesOf, chopDone, knifeOnMark and
    // OnTouchMoved compare them as text, so a changed spelling must change there too.
    switch (SelectFood::choice) {
        case Dish::Burger:
            sprite(vegeObject, vegeObj[0]);
            sprite(vegeTopObject, vegeTopObj[0]);
            sprite(vegeBottomObject, vegeBottomObj[0]);
            vegeObject.setActive(true);
            vegeObject.setName("cucumber");
            // The cuts run from right to left: the knife is set down at x 2.018, then one step of
            // 0.374 further left at 1.644, then 1.27, and so on.
            firstCut(2.018f, -1.22f);
            // The knife is set down at height maxY and chopNow brings it down to minY.
            minY = -2.55f;
            maxY = -0.6f;
            // Slices are pushed by 1, 0.9, 0.8 and so on. As the cuts go leftwards, each slice
            // ends 0.1 further from its right-hand neighbour than it was before the cut.
            dist = 1;
            break;
        case Dish::Noodles:
            sprite(vegeObject, vegeObj[2]);
            vegeObject.setActive(true);
            vegeObject.setName("onion");
            firstCut(1.66f, -1);
            minY = -2.55f;
            maxY = -0.6f;
            dist = 0.8f;
            break;
        case Dish::Sushi:
            sprite(vegeObject, vegeObj[1]);
            // The avocado needs a second whole picture: the dragged vegeObject is hidden when it
            // lands, and vege1Object shows on the board in its place until it is halved.
            sprite(vege1Object, vegeObj[1]);
            sprite(vegeTopObject, vegeTopObj[1]);
            sprite(vegeBottomObject, vegeBottomObj[1]);
            vegeObject.setActive(true);
            vegeObject.setName("avocado");
            vegeTopObject.setName("AvacadoTop");
            // OnTouchMoved looks for this name when a half lands, and shows the slices only if it
            // matches.
            vegeBottomObject.setName("AvacadoBottom");
            // The sushi takes two vegetables, this avocado and then a cucumber; nextVegetable
            // counts up to this number.
            maxCount = 2;
            break;
        // A dish with no case gets no vegetable: vegeObject is neither renamed nor switched on
        // here.
        default:
            break;
    }
    startRoutine(Appear());
}

Routine VegetableCutting::Appear() {
    co_await wait(1.5f);
    boardHint(vegeObject);
    stop = false;
}

// Each waiting step shows its drag: the vegetable (or half) onto the board, the knife onto its
// dotted mark, a piece onto the plate.
void VegetableCutting::boardHint(const SceneObject& item) {
    // Indicator1 is empty between a drop on the board and its return from Indicator1c, and there
    // is then no drag to show.
    if (!Indicator1 || !item) return;
    showGesture(Indicator1, Gesture::Drag, spriteCentre(item), shapeCentre(board));
}

// Refreshes the dots first, even when there is no hand to show, so chopDone and the board drops
// need no separate call. Both active and index must be up to date before this is called, as the
// dots are worked out from them.
void VegetableCutting::knifeHint() {
    showCutsLeft();
    if (!Indicator3) return;
    showGesture(Indicator3, Gesture::Drag, knife.position() + knifeGrip_, Vec3{a, b, 0});
}

void VegetableCutting::piecesHint() {
    if (!Indicator7) return;
    struct Ready {
        bool on;
        std::vector<SceneObject>* pieces;
        std::vector<SceneObject>* spots;
        size_t first;
    };
    for (const Ready& r : {Ready{cucumberCut, &cucumberSlices, &CucumberSlices, 1},
                           Ready{onionCut, &onionSlices, &OnionSlices, 1},
                           Ready{avacadoCut, &avacadoSlices, &AvacadoSlices, 0}}) {
        // A vegetable is passed over until its cutting is finished, once its spots are filled, or
        // when it has no piece at the index the hand would point to.
        if (!r.on || r.spots->empty() || r.pieces->size() <= r.first) continue;
        showGesture(Indicator7, Gesture::Drag, spriteCentre((*r.pieces)[r.first]),
                    spriteCentre(r.spots->front()));
        // One hand serves all three vegetables, so the first one that is ready takes it.
        return;
    }
    hide(Indicator7);
}

// Gives null for an unknown name, including the empty one used when there is no vegetable; callers
// must test for it.
std::vector<SceneObject>* VegetableCutting::piecesOf(const std::string& vegetable) {
    if (vegetable == "cucumber") return &cucumberSlices;
    if (vegetable == "onion") return &onionSlices;
    if (vegetable == "avocado") return &avacadoSlices;
    return nullptr;
}

// Switches the animations of the pieces from `from` up to but not including `toExclusive`. The end
// is also held to the list's size, and a piece without a player is skipped.
void VegetableCutting::setAnimations(std::vector<SceneObject>& pieces, size_t from, size_t toExclusive,
                                     bool on) {
    for (size_t i = from; i < toExclusive && i < pieces.size(); ++i)
        if (auto anim = pieces[i].get<AnimationPlayer>()) anim->enabled = on;
}

// ---------------------------------------------------------------------------------------------
// Pointer down: every test runs; a later pick-up replaces an earlier one.

void VegetableCutting::OnTouchBegin() {
    refreshLocation();
    if (stop) return;

    // Once the vegetable has landed, `used` keeps it from being taken again until nextVegetable
    // clears it for the cucumber.
    if (vegeObject && !used && pointInSprite(vegeObject, location)) {
        showIf(Indicator1, false);
        pickUp(vegeObject);
        showIf(Indicator2, true);
    }

    // The knife chops as it lands on its mark, so a press while it is down finds nothing to tap;
    // the onion lets go of it at once and it can be taken again mid-chop.
    if (knife && active && !cut && pointInShape(knife, location)) {
        showIf(Indicator3, false);
        pickUp(knife);
        showIf(Indicator4, true);
    }

    // tempObject is the half that switching put aside. The last avocado cut hides it, and the
    // active test then ends the shaking.
    if (cutInHalf && tempObject && tempObject.effectiveActive() && !selectedItem &&
        pointInSprite(tempObject, location))
        shakeNo(tempObject);

    if (vegeTopObject && active1) {
        Log::debug("here");
        if (pointInSprite(vegeTopObject, location)) {
            showIf(Indicator1, false);
            pickUp(vegeTopObject);
            showIf(Indicator2, true);
        }
    }

    // Pieces: what is left of a cucumber or an onion stays on the board; every slice moves.
    auto liftPieces = [this](std::vector<SceneObject>& pieces, size_t from, size_t toExclusive,
                             size_t animFrom) {
        for (size_t i = from; i < toExclusive && i < pieces.size(); ++i) {
            if (!pointInSprite(pieces[i], location)) continue;
            selectedItem = pieces[i];
            // No second piece can be taken while this one is carried; pieceOnSpot clears the flag
            // when it lands.
            stop = true;
            showIf(Indicator6, true);
            showIf(Indicator7, false);
            // The other pieces stop moving too while one is in hand. OnTouchEnded starts them
            // again after a miss, pieceOnSpot after a landing.
            setAnimations(pieces, animFrom, toExclusive, false);
            pickUp(pieces[i]);
        }
    };
    // The last piece is left out as the fixed rest. The empty test comes first because size() - 1
    // on an empty list would wrap round.
    if (!cucumberSlices.empty() && cucumberCut) liftPieces(cucumberSlices, 0, cucumberSlices.size() - 1, 0);
    if (!avacadoSlices.empty() && avacadoCut) liftPieces(avacadoSlices, 0, avacadoSlices.size(), 1);
    if (!onionSlices.empty() && onionCut) liftPieces(onionSlices, 0, onionSlices.size() - 1, 0);
}

// ---------------------------------------------------------------------------------------------
// Pointer held: the drop tests, decided during the drag, never on release.

void VegetableCutting::OnTouchMoved() {
    if (!selectedItem) return;
    if (!followPointer()) return;
    // A copy, because a landing empties selectedItem while the steps after it still need the
    // object.
    SceneObject item = selectedItem;

    // Clearing the selection makes the coming OnTouchEnded return at once, so a landed item is not
    // snapped back. The item is hidden and returned to where it was picked up, which is where
    // vegeObject must stand when nextVegetable shows it again as the cucumber.
    auto land = [&] {
        selectedItem = {};
        item.setActive(false);
        item.setPosition(previousPosition);
        if (flowerPS) flowerPS->play();
        play(completionSound);
    };
    auto forgetBoardHints = [&] {
        showIf(Indicator2, false);
        // With the handles emptied, OnTouchEnded cannot bring the board hint back after a later
        // drag of the knife or a piece.
        Indicator1 = {};
        Indicator2 = {};
        Log::debug(item.name());
    };

    // 1. The vegetable on the board.
    if (vegeObject && item.name() == vegeObject.name() && spriteOverShape(item, board)) {
        land();
        used = true;
        setLayer(item, "Default_Layer");
        forgetBoardHints();
        // The whole vegetable has just been hidden, so its ready-cut pieces take its place on the
        // board. The avocado shows as one whole first, since it must be halved before it is
        // sliced.
        if (item.name() == "cucumber")
            showAll(cucumberSlices, true);
        else if (item.name() == "onion")
            showAll(onionSlices, true);
        else if (item.name() == "avocado" && !avacadoSlices.empty())
            vege1Object.setActive(true);
        // Set before knifeHint, which shows the dots only while active is true.
        active = true;
        knifeHint();
        stop = false;
        return;
    }

    // 2. The knife on a cut mark.
    if (knife && item.name() == knife.name() && knifeOnMark()) return;

    // 3. The avocado half on the board.
    if (cutInHalf && vegeTopObject && item.name() == vegeTopObject.name() && spriteOverShape(item, board)) {
        land();
        active1 = false;
        setLayer(item, "Default_Layer");
        forgetBoardHints();
        // switching makes vegeTopObject refer to the bottom half, so this name is the one expected
        // here despite the member's name.
        if (item.name() == "AvacadoBottom") showAll(avacadoSlices, true);
        active = true;
        knifeHint();
        stop = false;
        return;
    }

    // 4. A piece on a spot.
    if (pieceOnSpot()) return;

    missed();
}

// Finds the list that holds the dragged item and tries that vegetable's spots alone. An item in
// none of the lists, such as the knife, gives false, and so does a piece that is over neither a
// spot nor the plate.
bool VegetableCutting::pieceOnSpot() {
    SceneObject item = selectedItem;
    struct Kind {
        std::vector<SceneObject>* pieces;
        std::vector<SceneObject>* spots;
        bool avocado;
    };
    const Kind kinds[] = {
        {&cucumberSlices, &CucumberSlices, false},
        {&onionSlices, &OnionSlices, false},
        {&avacadoSlices, &AvacadoSlices, true},
    };
    for (const Kind& k : kinds) {
        auto pieceIt = std::find(k.pieces->begin(), k.pieces->end(), item);
        if (pieceIt == k.pieces->end()) continue;
        // A piece over one of the spots fills it; anywhere else on the plate, the first free one.
        auto spotIt = std::find_if(k.spots->begin(), k.spots->end(),
                                   [&](const SceneObject& spot) { return spritesOverlap(spot, item); });
        if (spotIt == k.spots->end() && !k.spots->empty() && plate && pointInSprite(plate, location))
            spotIt = k.spots->begin();
        if (spotIt != k.spots->end()) {
            // Copied out because the erase below invalidates spotIt, and its slot in the list with
            // it.
            SceneObject spot = *spotIt;
            spot.setActive(true);
            item.setActive(false);
            showIf(Indicator6, false);
            if (completePS5) completePS5->object().setPosition(spot.position());
            play(completionSound);
            // Kept in the order they were filled, which is the order makeRoomForCucumber lays them
            // out from left to right.
            if (k.avocado) AvacadoSlicesR.push_back(spot);
            // A filled spot leaves the list, so an empty list means the vegetable is done, and the
            // plate fallback above can take the front spot as the first free one.
            k.spots->erase(spotIt);
            k.pieces->erase(pieceIt);
            selectedItem = {};
            size_t n = k.pieces->size();
            if (k.avocado)
                setAnimations(*k.pieces, 1, n, true);
            else
                setAnimations(*k.pieces, 0, n > 0 ? n - 1 : 0, true);
            if (k.spots->empty()) {
                if (k.avocado) {
                    avacadoCut = false;
                } else {
                    // What is left over, the fixed end included, goes away with the board. The
                    // avocado keeps the board, because the sushi's cucumber is cut on it next.
                    showAll(*k.pieces, false);
                    showIf(board, false);
                    showIf(cutFace, false);
                    (k.pieces == &cucumberSlices ? cucumberCut : onionCut) = false;
                }
                startRoutine(nextVegetable());
            }
            // Called after the Cut flag is cleared, so that a finished vegetable no longer gets
            // the hand.
            piecesHint();
            stop = false;
            return true;
        }
        return false;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------

void VegetableCutting::OnTouchEnded() {
    // Nothing is selected after a landing, so the rest runs only for an item let go before it
    // reached a target.
    if (!selectedItem) return;
    showIf(Indicator1, true);
    showIf(Indicator2, false);
    // The cut mark shows only while the knife is in hand; OnTouchBegin brings it back with the
    // next pick-up.
    if (active) showIf(Indicator4, false);
    if (cucumberCut && !cucumberSlices.empty())
        setAnimations(cucumberSlices, 0, cucumberSlices.size() - 1, true);
    if (avacadoCut) setAnimations(avacadoSlices, 0, avacadoSlices.size(), true);
    if (onionCut && !onionSlices.empty()) setAnimations(onionSlices, 0, onionSlices.size() - 1, true);
    showIf(Indicator6, false);
    snapBack(true);
    // The hands come back where the knife and the pieces now lie again.
    if (active) knifeHint();
    piecesHint();
}

Routine VegetableCutting::nextVegetable() {
    if (flower1PS) flower1PS->play();
    play(completionSound);
    co_await wait(0.5f);
    if (SelectFood::choice == Dish::Sushi) {
        counter += 1;
        // After the avocado the counter is 1 and differs from 2, so the cucumber follows; after
        // the cucumber it is 2 and the station ends.
        if (counter != maxCount) {
            // The avocado is done; a cucumber follows on the same board. The avocado slices stay
            // on the plate, moved up to make room for the cucumber's.
            showAll(avacadoSlices, false);
            makeRoomForCucumber();
            if (auto v = vegeObject.get<SpriteView>()) v->sprite = vegeObj[0];
            vegeObject.setActive(true);
            vegeObject.setName("cucumber");
            // Same numbers as the burger's cucumber in start; the two places must be changed
            // together.
            firstCut(2.018f, -1.22f);
            Indicator1 = Indicator1c;
            Indicator2 = Indicator2c;
            boardHint(vegeObject);
            maxY = -0.6f;
            minY = -2.55f;
            // Clearing cutInHalf also ends the avocado's own branches in the touch handlers.
            // active is already false since the last cut, so the knife waits until the cucumber
            // lands.
            used = cut = tap = cutInHalf = false;
            index = 0;
            y = 0;
            dist = 1;
            co_return;
        }
        counter = 0;
    }
    // The task counts as complete only when the plate has finished its one-second slide, and the
    // next scene is started after that.
    Tween::move(plate, {0, -0.362f, 0}, 1.0f).onComplete([this] {
        TaskComplete();
        startRoutine(nextScene());
    });
}

// The sushi's plate takes both vegetables: the avocado slices fan out along its top, and the
// cucumber's spots, with their dotted rings, line up along its bottom.
void VegetableCutting::makeRoomForCucumber() {
    // Centres n places on x = 0: four of them stand at -1.5, -0.5, 0.5 and 1.5 steps. With no
    // places the loops never call it, so n - 1 cannot wrap.
    auto row = [](size_t i, size_t n, float y) {
        float x = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * kPlateRowStep;
        return Vec3{x, y, 0};
    };
    for (size_t i = 0; i < AvacadoSlicesR.size(); ++i)
        Tween::localMove(AvacadoSlicesR[i], row(i, AvacadoSlicesR.size(), kAvocadoRowY), 0.4f);
    // Runs before any cucumber spot is filled and erased, so spot i and ghost i still belong
    // together. A spot without a ghost is moved alone.
    for (size_t i = 0; i < CucumberSlices.size(); ++i) {
        Vec3 at = row(i, CucumberSlices.size(), kCucumberRowY);
        CucumberSlices[i].setLocalPosition(at);
        if (i < spotGhosts.size()) spotGhosts[i].setLocalPosition(at);
    }
}

void VegetableCutting::OnButtonClick() { startRoutine(moveOn()); }

// Waits a second, then loads the scene that follows cutting for the chosen dish; a negative answer
// loads nothing.
Routine VegetableCutting::moveOn() {
    co_await wait(1.0f);
    int next = DishRoad::next(SelectFood::choice, SceneCatalogue::kCutting);
    if (next >= 0) LoadingScene::LoadScene(next);  // the croissant never comes here
}

COOKABOO_CONTROLLER(VegetableCutting);
