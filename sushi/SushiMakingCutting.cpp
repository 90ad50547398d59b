// The sushi counter's cutting and serving: the knife brought down on each mark in order, then
// every piece onto the tray, which comes forward and ends the station.
#include <algorithm>

#include "SushiMaking.h"

namespace {
// The knife comes down on the place to cut from here to there.
constexpr float kKnifeSetY = -1.55f;
constexpr float kKnifeDownY = -3.39f;
// The two cuts that push a piece aside, and where that piece goes on the board.
constexpr Vec3 kFirstCutPushes{1.47f, -0.029f, 0};    // entry 0, by the place "Area"
constexpr Vec3 kSecondCutPushes{-1.33f, -0.029f, 0};  // entry 2, by the place "Area (1)"
constexpr Vec3 kTrayServed{0, -2.0f, 0};
}  // namespace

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

// The roll is cut where it is marked, in order, wherever on it the knife comes down.
bool SushiMaking::bladeOnRoll() const {
    return std::any_of(sushiCut.begin(), sushiCut.end(),
                       [this](const SceneObject& piece) { return spriteOverShape(piece, blade); });
}

// The knife is set on the place and comes down through the roll; only then is the place cut.
void SushiMaking::cut(SceneObject area) {
    showIf(Indicator6, false);
    selectedItem = {};
    cutting_ = area;
    knife.setPosition({area.position().x, kKnifeSetY, 0});
    if (completePS3) completePS3->object().setPosition(area.position());
    startRoutine(knifeDown());
}

Routine SushiMaking::knifeDown() {
    const SceneObject& area = cutting_;
    co_await Tween::move(knife, {area.position().x, kKnifeDownY, 0}, 0.5f);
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
            startRoutine(served());
        }
        stop = false;
        return true;
    }
    return false;
}

Routine SushiMaking::served() {
    co_await Tween::move(tray1, kTrayServed, 1.0f);
    TaskComplete();
    startRoutine(nextScene());
}
