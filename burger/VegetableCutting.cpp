#include "VegetableCutting.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Registration.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"
#include "shell/SoundManager.h"

namespace {
// How far the knife's set-down x (and with it the cut mark) moves per cut: one piece's width.
constexpr float kCucumberStep = 0.374f;
constexpr float kOnionStep = 0.18f;
// A piece cut off lies on the board as a slice this big; the cut end is this wide for its height.
constexpr float kSliceSize = 0.5f;
constexpr float kFaceWidth = 0.16f;
constexpr float kSkinOverlap = 0.05f;

}  // namespace

void VegetableCutting::fields(Fields& f) {
    f.field("vegeObject", vegeObject);
    f.field("vege1Object", vege1Object);
    f.field("vegeTopObject", vegeTopObject);
    f.field("vegeBottomObject", vegeBottomObject);
    f.field("vege1TopObject", vege1TopObject);
    f.field("vege1BottomObject", vege1BottomObject);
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
    f.field("cutsLeft", cutsLeft);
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
    f.atLeast("vegeTopObj", vegeTopObj, 3);
    f.atLeast("vegeBottomObj", vegeBottomObj, 3);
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
        size_t draggable = pieces > fixedEnds ? pieces - fixedEnds : 0;
        f.require(n, spots <= draggable,
                  "holds " + std::to_string(spots) + " spots for " + std::to_string(draggable) +
                      " draggable pieces");
    };
    enough("CucumberSlices", CucumberSlices.size(), cucumberSlices.size(), 1);
    enough("OnionSlices", OnionSlices.size(), onionSlices.size(), 1);
    enough("AvacadoSlices", AvacadoSlices.size(), avacadoSlices.size(), 0);
}

void VegetableCutting::methods(Methods& m) {
    m.method("OnButtonClick", [this] { OnButtonClick(); });
}

void VegetableCutting::start() {
    beginStation(true);
    stop = true;
    y = 0;
    dist = 0.4f;
    active = cut = tap = cutInHalf = used = false;
    index = 0;
    cucumberCut = avacadoCut = onionCut = false;
    Indicator1c = Indicator1;
    Indicator2c = Indicator2;
    if (auto img = cutsLeft ? cutsLeft.get<UiImage>() : Ref<UiImage>()) fiveCutsLeft_ = img->sprite;
    knifeGrip_ = Indicator3 ? Indicator3.position() - knife.position() : Vec3{0, 1.35f, 0};

    auto sprite = [](SceneObject o, const Sprite& s) {
        if (auto v = o.get<SpriteView>()) v->sprite = s;
    };
    switch (SelectFood::choice) {
        case Dish::Burger:
            sprite(vegeObject, vegeObj[0]);
            sprite(vegeTopObject, vegeTopObj[0]);
            sprite(vegeBottomObject, vegeBottomObj[0]);
            vegeObject.setActive(true);
            vegeObject.setName("cucumber");
            firstCut(2.018f, -1.22f);
            minY = -2.55f;
            maxY = -0.6f;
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
            sprite(vege1Object, vegeObj[1]);
            sprite(vegeTopObject, vegeTopObj[1]);
            sprite(vegeBottomObject, vegeBottomObj[1]);
            vegeObject.setActive(true);
            vegeObject.setName("avocado");
            vegeTopObject.setName("AvacadoTop");
            vegeBottomObject.setName("AvacadoBottom");
            maxCount = 2;
            break;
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
    if (!Indicator1 || !item) return;
    showGesture(Indicator1, Gesture::Drag, spriteCentre(item), shapeCentre(board));
}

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
        if (!r.on || r.spots->empty() || r.pieces->size() <= r.first) continue;
        showGesture(Indicator7, Gesture::Drag, spriteCentre((*r.pieces)[r.first]),
                    spriteCentre(r.spots->front()));
        return;
    }
    hide(Indicator7);
}

// One dot a cut still to make, shown while the knife is out over the vegetable on the board.
void VegetableCutting::showCutsLeft() {
    auto img = cutsLeft ? cutsLeft.get<UiImage>() : Ref<UiImage>();
    if (!img) return;
    std::string vegetable = vegeObject ? vegeObject.name() : std::string();
    std::vector<SceneObject>* pieces = piecesOf(vegetable);
    bool avocado = vegetable == "avocado";
    int total = pieces ? static_cast<int>(pieces->size()) - 1 : 0;
    int left = total - index;
    bool on = active && pieces && (!avocado || cutInHalf) && total > 0 && left > 0;
    if (on) {
        bool four = avocado && fourCutsLeft;
        img->sprite = four ? fourCutsLeft : fiveCutsLeft_;
        img->size.x = img->size.y * (four ? 4.0f : 5.0f);  // round dots whichever the count
        img->setFill(static_cast<float>(left) / static_cast<float>(total));
    }
    if (cutsLeft.ownActive() != on) cutsLeft.setActive(on);
}

std::vector<SceneObject>* VegetableCutting::piecesOf(const std::string& vegetable) {
    if (vegetable == "cucumber") return &cucumberSlices;
    if (vegetable == "onion") return &onionSlices;
    if (vegetable == "avocado") return &avacadoSlices;
    return nullptr;
}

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
            stop = true;
            showIf(Indicator6, true);
            showIf(Indicator7, false);
            setAnimations(pieces, animFrom, toExclusive, false);
            pickUp(pieces[i]);
        }
    };
    if (!cucumberSlices.empty() && cucumberCut) liftPieces(cucumberSlices, 0, cucumberSlices.size() - 1, 0);
    if (!avacadoSlices.empty() && avacadoCut) liftPieces(avacadoSlices, 0, avacadoSlices.size(), 1);
    if (!onionSlices.empty() && onionCut) liftPieces(onionSlices, 0, onionSlices.size() - 1, 0);
}

// The knife comes down: it chops as soon as it is set on its mark, so the one gesture a child
// makes (drag the knife onto the dotted line) is the cut.
void VegetableCutting::chopNow() {
    play(knifeSound);
    showIf(Indicator5, false);
    std::string vegetable = vegeObject ? vegeObject.name() : std::string();
    bool halving = vegetable == "avocado" && !cutInHalf;
    Tween::move(knife, {x, y, 0}, 0.5f).onComplete([this, vegetable, halving] {
        chopDone(vegetable, halving);
    });
    // The onion lets go of the knife at once, so it can be picked up again mid-chop.
    if (vegetable == "onion")
        cut = false;
    else
        tap = false;
}

// ---------------------------------------------------------------------------------------------
// Chop: the knife's 0.5 s tween has ended.

void VegetableCutting::chopDone(const std::string& vegetable, bool halving) {
    if (halving) {
        cut = false;
        knife.setPosition(previousPosition);
        vege1Object.setActive(false);
        vege1TopObject.setActive(true);
        vege1BottomObject.setActive(true);
        cutInHalf = true;
        active = false;
        startRoutine(switching());
        return;
    }
    std::vector<SceneObject>* pieces = piecesOf(vegetable);
    if (!pieces) return;
    cut = false;
    knife.setPosition(previousPosition);
    if (index >= 0 && static_cast<size_t>(index) < pieces->size()) {
        SceneObject piece = (*pieces)[static_cast<size_t>(index)];
        Vec3 p = piece.position();
        piece.setPosition({p.x + dist, p.y, 0});
        if (auto shape = piece.get<HitShape>()) shape->destroy();
        if (vegetable != "avocado") showInside(piece, vegetable);
        // Every chop shows: a burst where the knife came down, and one dot fewer.
        if (flowerPS) {
            flowerPS->object().setPosition({x, p.y, 0});
            flowerPS->play();
        }
    }
    dist -= 0.1f;
    index += 1;
    knifeHint();
    if (static_cast<size_t>(index) + 1 != pieces->size()) return;

    // The last cut: the pieces may now be carried to their spots.
    showIf(Indicator3, false);
    active = false;
    if (vegetable == "avocado") {
        showIf(tempObject, false);
        avacadoCut = true;
        setAnimations(*pieces, 0, pieces->size(), true);
    } else {
        showIf(vegeBottomObject, false);
        knife.setActive(false);
        (vegetable == "cucumber" ? cucumberCut : onionCut) = true;
        setAnimations(*pieces, 0, pieces->size() - 1, true);
    }
    showCutsLeft();
    piecesHint();
    stop = false;
}

// What was cut shows its inside: the piece cut off lies flat as a slice (rings, seeds), and the
// rest of the vegetable shows its cut end where the knife came down.
void VegetableCutting::showInside(SceneObject piece, const std::string& vegetable) {
    size_t k = vegetable == "cucumber" ? 0 : 2;
    auto view = piece.get<SpriteView>();
    float height = view ? view->size.y : 1.0f;
    if (view && sliceObj[k]) {
        view->sprite = sliceObj[k];
        view->size = {kSliceSize, kSliceSize};
    }
    if (auto face = cutFace ? cutFace.get<SpriteView>() : Ref<SpriteView>(); face && faceObj[k]) {
        face->sprite = faceObj[k];
        face->size = {kFaceWidth * height, height};
        // Over the cut line and the sliver of skin the piece beside it drew there.
        cutFace.setPosition({x + kSkinOverlap - 0.5f * kFaceWidth * height, piece.position().y, 0});
        show(cutFace);
    }
}

Routine VegetableCutting::switching() {
    co_await wait(0.5f);
    if (flower1PS) flower1PS->play();
    play(completionSound);
    if (vegeObject.name() == "avocado") {
        vege1TopObject.setActive(false);
        vege1BottomObject.setActive(false);
        vegeTopObject.setActive(true);
        vegeBottomObject.setActive(true);
        // The half without the stone goes on the board; the other waits aside.
        tempObject = vegeTopObject;
        vegeTopObject = vegeBottomObject;
        active1 = true;
        Indicator1 = Indicator1c;
        Indicator2 = Indicator2c;
        boardHint(vegeTopObject);
        a = kAvocadoKnifeX[0];
        b = -1;
        Indicator4.setPosition({a, b, 0});
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer held: the drop tests, decided during the drag, never on release.

void VegetableCutting::OnTouchMoved() {
    if (!selectedItem) return;
    if (!followPointer()) return;
    SceneObject item = selectedItem;

    auto land = [&] {
        selectedItem = {};
        item.setActive(false);
        item.setPosition(previousPosition);
        if (flowerPS) flowerPS->play();
        play(completionSound);
    };
    auto forgetBoardHints = [&] {
        showIf(Indicator2, false);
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
        if (item.name() == "cucumber")
            showAll(cucumberSlices, true);
        else if (item.name() == "onion")
            showAll(onionSlices, true);
        else if (item.name() == "avocado" && !avacadoSlices.empty())
            vege1Object.setActive(true);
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

bool VegetableCutting::knifeOnMark() {
    std::string vegetable = vegeObject ? vegeObject.name() : std::string();
    // The blade on the next piece, or the knife's point anywhere on the drawn dotted mark.
    bool onMark = Indicator4.effectiveActive() && pointInSprite(Indicator4, knife.position());
    auto pieceAtIndex = [&](const std::vector<SceneObject>& pieces) {
        return onMark || (index >= 0 && static_cast<size_t>(index) < pieces.size() &&
                          shapesOverlap(blade, pieces[static_cast<size_t>(index)]));
    };
    auto setDown = [&](Vec3 at) {
        selectedItem = {};
        knife.setPosition(at);
    };

    if (vegetable == "cucumber" || vegetable == "onion") {
        bool cucumber = vegetable == "cucumber";
        if (!pieceAtIndex(cucumber ? cucumberSlices : onionSlices)) return false;
        showIf(Indicator4, false);
        setDown({newX, maxY, 0});
        x = newX;
        y = minY;
        newX -= cucumber ? kCucumberStep : kOnionStep;
        a = newX;
        Indicator4.setPosition({a, b, 0});
        cut = tap = true;
        setLayer(knife, "Default_Layer");
        stop = false;
        chopNow();
        return true;
    }
    if (vegetable != "avocado") return false;

    if (cutInHalf) {
        if (!pieceAtIndex(avacadoSlices)) return false;
        showIf(Indicator4, false);
        if (index >= 0 && index + 1 < 4) a = kAvocadoKnifeX[index + 1];
        Indicator4.setPosition({a, b, 0});
        selectedItem = {};
        // Past the fourth cut the knife stays where it was let go and reuses the last target.
        if (index >= 0 && index < 4) {
            float at = kAvocadoKnifeX[index];
            knife.setPosition({at, kAvocadoKnifeY, 0});
            x = at;
            y = kAvocadoChopY;
        }
        cut = tap = true;
        setLayer(knife, "Default_Layer");
        stop = false;
        chopNow();
        return true;
    }

    if (!onMark && !shapesOverlap(blade, vege1Object)) return false;
    showIf(Indicator4, false);
    setDown({1.15f, -0.068f, 0});
    x = 1.15f;
    y = kAvocadoChopY;
    cut = tap = active1 = true;
    stop = false;
    chopNow();
    // The knife stays on the drag layer after this one drop.
    return true;
}

// The knife's first set-down x; the cut mark stands where the knife will come down.
void VegetableCutting::firstCut(float knifeX, float markY) {
    newX = knifeX;
    a = newX;
    b = markY;
    Indicator4.setPosition({a, b, 0});
}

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
            SceneObject spot = *spotIt;
            spot.setActive(true);
            item.setActive(false);
            showIf(Indicator6, false);
            if (completePS5) completePS5->object().setPosition(spot.position());
            play(completionSound);
            if (k.avocado) AvacadoSlicesR.push_back(spot);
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
                    showAll(*k.pieces, false);
                    showIf(board, false);
                    showIf(cutFace, false);
                    (k.pieces == &cucumberSlices ? cucumberCut : onionCut) = false;
                }
                startRoutine(nextVegetable());
            }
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
    if (!selectedItem) return;
    showIf(Indicator1, true);
    showIf(Indicator2, false);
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
        if (counter != maxCount) {
            // The avocado is done; a cucumber follows on the same board.
            showAll(avacadoSlices, false);
            showAll(AvacadoSlicesR, false);
            if (auto v = vegeObject.get<SpriteView>()) v->sprite = vegeObj[0];
            vegeObject.setActive(true);
            vegeObject.setName("cucumber");
            firstCut(2.018f, -1.22f);
            Indicator1 = Indicator1c;
            Indicator2 = Indicator2c;
            boardHint(vegeObject);
            maxY = -0.6f;
            minY = -2.55f;
            used = cut = tap = cutInHalf = false;
            index = 0;
            y = 0;
            dist = 1;
            co_return;
        }
        counter = 0;
    }
    Tween::move(plate, {0, -0.362f, 0}, 1.0f).onComplete([this] {
        TaskComplete();
        startRoutine(nextScene());
    });
}

void VegetableCutting::OnButtonClick() { startRoutine(moveOn()); }

Routine VegetableCutting::moveOn() {
    co_await wait(1.0f);
    int next = DishRoad::next(SelectFood::choice, SceneCatalogue::kCutting);
    if (next >= 0) LoadingScene::LoadScene(next);  // the croissant never comes here
}

COOKABOO_CONTROLLER(VegetableCutting);
