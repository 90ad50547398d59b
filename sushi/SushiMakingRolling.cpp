// The sushi counter's rolling: the mat and the nori laid down, the rice poured on and patted
// flat ball by ball, the fillings kind by kind, and the mat rolled.
#include <algorithm>

#include "SushiMaking.h"
#include "platform/Log.h"

namespace {
constexpr Vec3 kNoriIn{3.1f, -1.06f, 0};
constexpr Vec3 kNoriPourSpot{0.7f, -0.37f, 0};
constexpr float kNoriPourTilt = 60.0f;
}  // namespace

// The loose mat or sheet is replaced by the one lying in its place.
void SushiMaking::lay(const SceneObject& loose, const SceneObject& placed) {
    hide(loose);
    showIf(Indicator2b, false);
    show(placed);
    burst(completePS3);
    play(completeSound);
}

// The nori comes in a second after the mat is down.
Routine SushiMaking::delay() {
    co_await wait(1.0f);
    co_await Tween::move(nori1, kNoriIn, 1.0f);
    placeNori = true;
    animate(nori1, true);
    stop = false;
}

Routine SushiMaking::riceOntoNori() {
    showIf(Indicator3, false);
    Vec3 home = letGo();
    co_await tipOver(riceBowl2, kNoriPourSpot, kNoriPourTilt);
    co_await moveRice(rice2PS, {&rice2, 1}, riceBall, 0.5f, &once1, completePS3);
    co_await tipBack(riceBowl2, home);
    hide(riceBowl2);
    riceOnNori = true;
    noriPlaced = false;
    show(riceLayer);
    stop = false;
    animateAll(riceBall, true);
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

void SushiMaking::rolled() {
    selectedItem = {};
    hide(mat);
    hide(roll);
    show(roll1);
    burst(completePS3);
    play(completeSound);
    startRoutine(CutSushi());
}
