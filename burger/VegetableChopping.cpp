// Vegetable cutting, the chopping stage: the knife set on its mark, each chop, the inside a cut
// shows, and the dots of the cuts still to make.

#include "VegetableCutting.h"

namespace {
// How far the knife's set-down x (and with it the cut mark) moves per cut: one piece's width.
constexpr float kCucumberStep = 0.374f;
constexpr float kOnionStep = 0.18f;
// A piece cut off lies on the board as a slice this big; the cut end is this wide for its height.
constexpr float kSliceSize = 0.5f;
constexpr float kFaceWidth = 0.16f;
constexpr float kSkinOverlap = 0.05f;

}  // namespace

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
        if (vegetable != "avocado")
            showInside(piece, vegetable);
        else
            showAvocadoCut(static_cast<size_t>(index));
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

// The knife's cut shows on both its sides: the slice cut off, and what is left of the half.
void VegetableCutting::showAvocadoCut(size_t k) {
    auto look = [this](size_t i, const std::vector<Sprite>& looks) {
        if (i >= avacadoSlices.size() || i >= looks.size() || !looks[i]) return;
        if (auto v = avacadoSlices[i].get<SpriteView>()) v->sprite = looks[i];
    };
    look(k, avocadoSliceLooks);
    look(k + 1, avocadoRestLooks);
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
        // The half without the stone goes on the board; the other is put aside, smaller and out
        // of the way, so that the two halves no longer look like two things to take.
        tempObject = vegeTopObject;
        vegeTopObject = vegeBottomObject;
        Tween::move(tempObject, kStoneHalfAside, 0.5f);
        Tween::scale(tempObject, {kStoneHalfScale, kStoneHalfScale, 1}, 0.5f);
        active1 = true;
        Indicator1 = Indicator1c;
        Indicator2 = Indicator2c;
        boardHint(vegeTopObject);
        a = kAvocadoKnifeX[0];
        b = -1;
        Indicator4.setPosition({a, b, 0});
    }
}

// A press on the half put aside is answered with a little shake, no: it is not the one to cut.
void VegetableCutting::shakeNo(SceneObject item) {
    Vec3 home = kStoneHalfAside;
    Sequence::on(item)
        .then(Tween::move(item, home + Vec3{0.09f, 0, 0}, 0.06f))
        .then(Tween::move(item, home - Vec3{0.09f, 0, 0}, 0.12f))
        .then(Tween::move(item, home + Vec3{0.05f, 0, 0}, 0.1f))
        .then(Tween::move(item, home, 0.06f));
}

bool VegetableCutting::knifeOnMark() {
    std::string vegetable = vegeObject ? vegeObject.name() : std::string();
    // The knife's point anywhere on the drawn dotted mark, or the knife anywhere on what is left
    // to cut: the cut is made at the mark whichever spot of the vegetable the knife came to.
    bool onMark = Indicator4.effectiveActive() && pointInSprite(Indicator4, knife.position());
    auto onVegetable = [&](const SceneObject& part) {
        return part.effectiveActive() &&
               (shapesOverlap(blade, part) || pointInSprite(part, knife.position()));
    };
    auto pieceAtIndex = [&](const std::vector<SceneObject>& pieces) {
        if (onMark) return true;
        for (size_t i = index >= 0 ? static_cast<size_t>(index) : 0; i < pieces.size(); ++i)
            if (onVegetable(pieces[i])) return true;
        return false;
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

    if (!onMark && !onVegetable(vege1Object)) return false;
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
