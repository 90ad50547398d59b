// The oven on the real scene files: mending it (scene 14) and baking in it (scene 15).
#include <gtest/gtest.h>

#include "croissant/CrossiantBaking.h"
#include "croissant/MicrowaveFix.h"
#include "shell/GameManager.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/Station.h"
#include "tests/Harness.h"
#include "tests/SpreadPoints.h"

namespace {

Vec3 centre(const SceneObject& o) {
    Vec3 c = o.get<SpriteView>()->worldBox().center();
    return {c.x, c.y, 0};
}

float alpha(const SceneObject& o) { return o.get<SpriteView>()->color.a; }
const std::string& layer(const SceneObject& o) { return o.get<SpriteView>()->sortingLayer; }
bool interactable(const SceneObject& o) { return o.get<UiButton>()->interactable; }
std::vector<Vec3> over(const SceneObject& o) { return spreadOver(o.get<SpriteView>()->worldBox()); }

// The crack as it is drawn on the close-up plate (oven_wall_closeup.svg, 460 px square), from
// its upper-left end to its lower-right end.
const float kCrackPx[][2] = {{40, 90},   {100, 150}, {155, 190}, {205, 168}, {250, 214},
                             {302, 217}, {350, 268}, {398, 292}, {428, 348}};

// Points spread along the drawn crack: near both ends of every stretch and at its middle.
std::vector<Vec3> alongTheCrack(const SceneObject& plate) {
    Aabb box = plate.get<SpriteView>()->worldBox();
    auto at = [&](const float* px) {
        return Vec3{box.min.x + box.size().x * px[0] / 460.0f, box.max.y - box.size().y * px[1] / 460.0f, 0};
    };
    std::vector<Vec3> pts;
    for (size_t i = 0; i + 1 < std::size(kCrackPx); ++i) {
        Vec3 a = at(kCrackPx[i]), b = at(kCrackPx[i + 1]);
        for (float f : {0.1f, 0.5f, 0.9f}) pts.push_back(a + (b - a) * f);
    }
    return pts;
}

// Scene 14: every step up to the one a test looks at.
class OvenFix : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load(SceneCatalogue::kOvenFix));
        st = h.controller<MicrowaveFix>();
        ASSERT_NE(st, nullptr);
    }
    void opening() { h.stepSeconds(5.05f); }
    void openOven() {
        opening();
        ASSERT_TRUE(h.click("Canvas/OvenButton"));
    }
    void toPopUp() {
        openOven();
        h.tap(centre(st->closeDoor));
        h.tap(centre(st->crack));
        h.stepSeconds(1.05f);
        ASSERT_TRUE(st->popupActive);
        ASSERT_TRUE(h.click("Canvas/SolderingButton"));
    }
    // Carries the iron by its tip onto the spot, round the crack rather than across it, and lets go.
    void carryIronTo(const SceneObject& spot) { carry(st->soldering.position(), spot.position()); }
    // Down under the plate, along, then up to the point.
    void carry(Vec3 from, Vec3 to) {
        h.press(from);
        h.step();
        for (Vec3 p : {Vec3{from.x, -2.0f, 0}, Vec3{to.x, -2.0f, 0}, to}) {
            h.moveTo(p);
            h.step(2);
        }
        h.release();
        h.step();
    }
    void solderBoth() {
        std::vector<SceneObject> spots = st->Area;
        for (auto& spot : spots) {
            carryIronTo(spot);
            ASSERT_TRUE(h.runUntil([&] { return !st->stop; }, 200));
        }
        ASSERT_TRUE(h.click("Canvas/TapeButton"));
        h.tap(centre(st->tape));
        ASSERT_TRUE(st->tapePieceActive);
    }
    void stick(const SceneObject& piece, const SceneObject& spot) {
        h.drag(centre(piece), spot.position(), 20);
    }
    void solderInOrder(bool secondFirst);
    long lastPlayed(const std::string& clip) {
        long at = -1;
        for (auto& s : h.engine().soundsPlayed())
            if (s.clip == clip) at = s.frame;
        return at;
    }

    Harness h{HarnessOptions{.dish = 3}};
    MicrowaveFix* st = nullptr;
};

TEST_F(OvenFix, TheOvenButtonOpensTheOvenOnceAndOnlyTheOpenStepAnswers) {
    EXPECT_TRUE(h.find("Canvas/OpeningPanel").ownActive());
    EXPECT_FALSE(interactable(st->OvenFixButton));
    opening();
    EXPECT_FALSE(h.find("Canvas/OpeningPanel").ownActive());
    EXPECT_TRUE(interactable(st->OvenFixButton));
    EXPECT_TRUE(st->OvenFixButton.get<AnimationPlayer>()->enabled);
    EXPECT_FALSE(GameManager::showAds);

    Vec3 crack = centre(st->crack);
    ASSERT_TRUE(h.click("Canvas/OvenButton"));
    EXPECT_FALSE(st->OvenFixButton.ownActive());
    EXPECT_TRUE(st->indicator1.ownActive());

    // The crack lies behind the closed door: a press there opens the door, not the repair.
    h.tap(crack);
    EXPECT_EQ(h.played("oven_door"), 1);
    h.stepSeconds(1.2f);
    EXPECT_FALSE(st->popupActive);
    EXPECT_TRUE(st->openDoor.ownActive());
    EXPECT_FALSE(st->indicator1.ownActive());
    EXPECT_TRUE(st->indicator1a.ownActive());

    // The door after it opened does nothing, and the oven button is gone, so it cannot bring
    // the door's hint back.
    Vec3 door = centre(st->closeDoor) - Vec3{1.3f, 0, 0};  // beside the crack
    h.tap(door);
    EXPECT_FALSE(st->OvenFixButton.effectiveActive());
    EXPECT_FALSE(st->indicator1.ownActive());
    EXPECT_EQ(h.played("oven_door"), 1);
    EXPECT_FALSE(st->doorOpened);
    EXPECT_TRUE(st->crackPressed);

    h.tap(centre(st->crack));
    EXPECT_FALSE(st->indicator1a.ownActive());
    h.stepSeconds(0.9f);
    EXPECT_FALSE(st->PopUp.ownActive());
    h.stepSeconds(0.2f);
    EXPECT_TRUE(st->PopUp.ownActive());
    EXPECT_TRUE(interactable(st->solderingButton));
    EXPECT_FALSE(interactable(st->tapeButton));
    // The tape's turn comes after the iron's: till then its button is drawn faded.
    EXPECT_LT(st->tapeButton.get<UiImage>()->color.a, 0.5f);
    EXPECT_FLOAT_EQ(st->solderingButton.get<UiImage>()->color.a, 1.0f);
}

// Solders the spots in list order or the other way round, pressing the iron while it works.
void OvenFix::solderInOrder(bool secondFirst) {
    toPopUp();
    std::vector<SceneObject> order = st->Area;
    if (secondFirst) std::swap(order[0], order[1]);
    Vec3 home = st->soldering.position();
    for (auto& spot : order) {
        long at = h.frame();
        carryIronTo(spot);
        EXPECT_TRUE(st->stop);
        EXPECT_FALSE(st->indicator2.ownActive());
        // Presses on the iron while it glides and while it solders take nothing.
        for (int i = 0; i < 6; ++i) {
            h.tap(centre(st->soldering));
            EXPECT_FALSE(st->selectedItem);
            h.stepSeconds(0.25f);
        }
        // The tip rests on the spot, on the drawn crack.
        EXPECT_LT(Vec3::distance(st->solderingCol.position(), spot.position()), 1e-3f);
        EXPECT_EQ(h.played("oven_weld", at), 1);
        EXPECT_FALSE(Station::holds(st->Area, spot));
        EXPECT_TRUE(spot.ownActive());  // the weld shows where it was soldered
        ASSERT_TRUE(h.runUntil([&] { return !st->stop; }, 60));
        EXPECT_EQ(h.frame() - lastPlayed("oven_weld"), 84);  // the weld's 1.4 s
        EXPECT_EQ(st->soldering.position(), home);
    }
    EXPECT_FALSE(st->soldering.ownActive());
    EXPECT_FALSE(st->solderingActive);
    EXPECT_TRUE(interactable(st->tapeButton));
    EXPECT_TRUE(st->tapeButton.get<AnimationPlayer>()->enabled);
    EXPECT_FLOAT_EQ(st->tapeButton.get<UiImage>()->color.a, 1.0f);
}

TEST_F(OvenFix, TheSpotsAreSolderedInListOrder) { solderInOrder(false); }
TEST_F(OvenFix, TheSpotsAreSolderedTheOtherWayRound) { solderInOrder(true); }

TEST_F(OvenFix, AnIronDroppedBesideTheSpotsGoesBack) {
    toPopUp();
    Vec3 home = st->soldering.position();
    h.press(home);
    h.step();
    EXPECT_TRUE(st->indicator2.ownActive());
    EXPECT_EQ(layer(st->soldering), "Drag_Layer");
    for (Vec3 p : {Vec3{3.0f, -1.9f, 0}, Vec3{3.0f, 2.0f, 0}}) {  // to the right of the plate
        h.moveTo(p);
        h.step(2);
    }
    h.release();
    h.step();
    EXPECT_EQ(st->soldering.position(), home);
    EXPECT_EQ(layer(st->soldering), "Default_Layer");
    EXPECT_FALSE(st->indicator2.ownActive());
    EXPECT_TRUE(st->soldering.get<AnimationPlayer>()->enabled);
    EXPECT_EQ(st->Area.size(), 2u);
    EXPECT_FALSE(st->stop);
}

TEST_F(OvenFix, TheSecondPieceOnASpotLiesOnTheFirstTurnedBy40Degrees) {
    toPopUp();
    solderBoth();
    SceneObject spot = st->tapeArea[0];  // the nearer one: the pieces lie to its right
    SceneObject first = st->tapePiece[0], second = st->tapePiece[1];
    long at = h.frame();
    stick(first, spot);
    EXPECT_EQ(first.position(), spot.position());
    EXPECT_NEAR(first.rotation().z, 0.0f, 1e-3);
    EXPECT_EQ(st->counter2, 1);
    EXPECT_EQ(h.played("oven_tape", at), 1);
    EXPECT_TRUE(Station::holds(st->tapeArea, spot));

    stick(second, spot);
    EXPECT_EQ(second.position(), spot.position());
    EXPECT_NEAR(second.rotation().z, 40.0f, 1e-3);
    EXPECT_EQ(st->counter2, 0);
    EXPECT_FALSE(Station::holds(st->tapeArea, spot));
    EXPECT_EQ(st->tapePiece.size(), 2u);
    EXPECT_EQ(layer(second), "Drag_Layer");  // placed pieces stay above the plate
    EXPECT_TRUE(st->tapePieceActive);
}

TEST_F(OvenFix, WherePiecesOverlapTheLaterIsTakenAndTheEarlierStaysOnItsLayer) {
    toPopUp();
    solderBoth();
    SceneObject upper = st->tapePiece[0], lower = st->tapePiece[1];
    Aabb a = upper.get<SpriteView>()->worldBox(), b = lower.get<SpriteView>()->worldBox();
    ASSERT_TRUE(a.intersects(b));
    Vec3 both{(a.min.x + a.max.x) / 2, (a.min.y + b.max.y) / 2, 0};
    ASSERT_TRUE(a.contains(both) && b.contains(both));
    h.press(both);
    h.step();
    EXPECT_EQ(st->selectedItem, lower);
    EXPECT_EQ(layer(lower), "Drag_Layer");
    EXPECT_EQ(layer(upper), "Default_Layer");
    EXPECT_TRUE(st->indicator3.ownActive());
    h.release();
    h.step();
    // The taping hint waits for the next piece that is placed.
    EXPECT_TRUE(st->indicator3.ownActive());
    EXPECT_EQ(lower.get<AnimationPlayer>()->enabled, true);
}

TEST_F(OvenFix, TheLastPieceClosesTheRepairAndTheNextButtonLeadsToTheBaking) {
    toPopUp();
    solderBoth();
    // The nearer spot first: a piece carried across a spot that still takes tape sticks there.
    for (int i = 0; i < 8 && !st->tapePiece.empty(); ++i) stick(st->tapePiece.back(), st->tapeArea.front());
    ASSERT_TRUE(st->tapePiece.empty());
    EXPECT_FALSE(st->tapePieceActive);
    long closed = lastPlayed("success");
    ASSERT_TRUE(h.runUntil([&] { return !st->PopUp.ownActive(); }, 70));
    EXPECT_EQ(h.frame() - closed, 60);  // 1 s after the last piece
    EXPECT_FALSE(st->crack.ownActive());
    EXPECT_FALSE(st->openDoor.ownActive());
    EXPECT_TRUE(st->closeDoor.ownActive());
    EXPECT_EQ(h.played("end", closed), 1);
    EXPECT_FALSE(st->button.ownActive());
    h.stepSeconds(1.05f);
    EXPECT_TRUE(st->button.ownActive());
    ASSERT_TRUE(h.click("NextButton"));
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::kLoadingScene, 120));
    EXPECT_EQ(LoadingScene::SceneNumber, SceneCatalogue::kBaking);
}

// Targets where they are drawn: the finger that holds the iron is its tip, and with the finger
// anywhere along the drawn crack a spot is soldered; a piece dropped anywhere on a drawn taping
// spot sticks there.
class OvenFixDrops : public OvenFix {
protected:
    void reload() {
        ASSERT_TRUE(h.load(SceneCatalogue::kOvenFix));
        st = h.controller<MicrowaveFix>();
        toPopUp();
    }
};

TEST_F(OvenFixDrops, TheIronIsHeldByItsTipAndSoldersWithTheFingerAnywhereOnTheCrack) {
    Vec3 held = centre(st->soldering);  // the middle of the drawn iron: a child may take it there
    reload();
    h.press(held);
    h.step();
    h.moveTo(held + Vec3{0, 0.3f, 0});
    h.step(2);
    EXPECT_EQ(st->selectedItem, st->soldering);
    EXPECT_LT(Vec3::distance(st->solderingCol.position(), held + Vec3{0, 0.3f, 0}), 0.02f);
    h.release();
    h.step();

    std::vector<Vec3> crack = alongTheCrack(h.find("PopUp/CloseUp"));
    for (size_t k = 0; k < crack.size(); ++k) {
        reload();
        carry(st->soldering.position(), crack[k]);
        ASSERT_TRUE(h.runUntil([&] { return !st->stop; }, 200));
        EXPECT_EQ(st->Area.size(), 1u) << "crack point " << k << " at " << crack[k].x << ", " << crack[k].y;
    }
    // Off the crack, on the bare plate, nothing is soldered.
    for (Vec3 bare : {Vec3{-1.6f, -1.5f, 0}, Vec3{1.6f, 1.6f, 0}}) {
        reload();
        carry(st->soldering.position(), bare);
        h.step(40);
        EXPECT_EQ(st->Area.size(), 2u) << bare.x << ", " << bare.y;
    }
}

TEST_F(OvenFixDrops, EveryTapingSpotTakesAPieceAnywhereOnItsDrawnRing) {
    for (size_t k = 0; k < 9; ++k) {
        reload();
        solderBoth();
        SceneObject spot = st->tapeArea.front();
        carry(centre(st->tapePiece.back()), over(spot)[k]);
        EXPECT_EQ(st->counter1 + st->counter2, 1) << "tape point " << k;
    }
}

// Scene 15.
class Baking : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load(SceneCatalogue::kBaking));
        st = h.controller<CrossiantBaking>();
        ASSERT_NE(st, nullptr);
        h.stepSeconds(1.55f);
    }
    void openDoor() {
        ASSERT_TRUE(h.click("Canvas/OvenButton"));
        h.tap(centre(st->closeDoor));
        ASSERT_TRUE(st->doorOpened);
    }
    void trayIn() { h.drag(centre(st->tray), centre(st->tray1), 30); }
    Vec3 switchAt() const {
        Vec3 c = st->microButton.get<HitShape>()->worldBox().center();
        return {c.x, c.y, 0};
    }
    void switchOn() {
        openDoor();
        trayIn();
        h.tap(centre(st->openDoor));
        ASSERT_TRUE(st->buttonActive);
        h.tap(switchAt());
    }

    Harness h{HarnessOptions{.dish = 3}};
    CrossiantBaking* st = nullptr;
};

TEST_F(Baking, ATrayDroppedOutsideTheOvenGoesBackAndItsHintShowsAgain) {
    EXPECT_TRUE(GameManager::showAds);
    openDoor();
    EXPECT_TRUE(st->indicator2.ownActive());
    Vec3 home = st->tray.position();
    h.press(centre(st->tray));
    h.step();
    EXPECT_FALSE(st->indicator2.ownActive());
    EXPECT_TRUE(st->indicator3.ownActive());
    EXPECT_EQ(layer(st->tray), "Drag_Layer");
    EXPECT_FALSE(st->stop);  // the tray is carried with `stop` clear
    h.drag(centre(st->tray), {-3.0f, 2.2f, 0}, 12);
    EXPECT_EQ(st->tray.position(), home);
    EXPECT_EQ(layer(st->tray), "Default_Layer");
    EXPECT_TRUE(st->indicator2.ownActive());
    EXPECT_FALSE(st->indicator3.ownActive());
    EXPECT_FALSE(st->crossput);

    trayIn();
    EXPECT_TRUE(st->crossput);
    EXPECT_FALSE(st->tray.ownActive());
    EXPECT_TRUE(st->tray1.ownActive());
    EXPECT_TRUE(st->indicator4.ownActive());
    EXPECT_FALSE(st->indicator2);  // gone for good
}

// The tray goes in wherever on the drawn shelf of the oven it is let go.
TEST_F(Baking, TheTrayGoesInAnywhereOnTheDrawnOvenTray) {
    for (int k = 0; k < 9; ++k) {
        ASSERT_TRUE(h.load(SceneCatalogue::kBaking));
        st = h.controller<CrossiantBaking>();
        h.stepSeconds(1.55f);
        openDoor();
        h.drag(centre(st->tray), over(st->tray1)[static_cast<size_t>(k)], 30);
        EXPECT_TRUE(st->crossput) << "point " << k;
    }
}

TEST_F(Baking, TheSwitchWorksOnceAndTheCroissantsBakeInTenSecondsWithOneDingEach) {
    switchOn();
    long on = h.frame();
    EXPECT_FALSE(st->buttonActive);
    EXPECT_FALSE(st->indicator5.ownActive());
    EXPECT_TRUE(st->ovenLight.ownActive());
    EXPECT_EQ(h.played("oven_loop", on - 2), 1);
    int clicks = h.played("click");
    h.stepSeconds(2.0f);
    h.tap(switchAt());
    EXPECT_EQ(h.played("click"), clicks);
    EXPECT_EQ(h.played("oven_loop"), 1);

    h.stepSeconds(7.8f);  // 9.8 s since the switch
    EXPECT_FALSE(st->doorOpened2);
    EXPECT_EQ(h.played("oven_ding"), 0);
    EXPECT_GT(alpha(st->crossiants[0]), 0.0f);
    EXPECT_LT(alpha(st->cookedCrossiants[0]), 1.0f);
    ASSERT_TRUE(h.runUntil([&] { return st->doorOpened2; }, 30));
    long ding = h.frame() - 1;
    EXPECT_EQ(ding - on, 598);  // ten seconds of baking, from the frame the switch was let go
    int n = static_cast<int>(st->crossiants.size());
    EXPECT_EQ(n, 3);  // the three croissants made on the dough table
    EXPECT_EQ(h.played("oven_ding", ding), n);
    EXPECT_EQ(h.stopped("oven_loop", on), 1);  // the hum ends with the baking, once
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(alpha(st->crossiants[static_cast<size_t>(i)]), 0.0f);
        EXPECT_FLOAT_EQ(alpha(st->cookedCrossiants[static_cast<size_t>(i)]), 1.0f);
    }
    EXPECT_FALSE(st->ovenLight.ownActive());
    EXPECT_TRUE(st->indicator1.ownActive());
}

// While nothing is to be done the timer on the oven shows that it bakes and how long is left:
// a tenth of its ring lights each second and its hand steps once round.
TEST_F(Baking, TheOvenTimerFillsATenthASecondAndIsFullWhenTheBellRings) {
    auto lit = [&] {
        int n = 0;
        for (auto& s : st->timerSeconds) n += s.ownActive() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(st->timerSeconds.size(), 10u);
    openDoor();
    EXPECT_FALSE(st->bakeTimer.effectiveActive());
    trayIn();
    h.tap(centre(st->openDoor));
    h.tap(switchAt());
    EXPECT_TRUE(st->bakeTimer.effectiveActive());
    EXPECT_EQ(lit(), 0);
    h.stepSeconds(5.1f);
    EXPECT_EQ(lit(), 5);
    Vec3 across = st->timerHand.right();
    EXPECT_LT(across.x, -0.95f);  // turned upside down: pointing down, half-way round
    ASSERT_TRUE(h.runUntil([&] { return st->doorOpened2; }, 400));
    EXPECT_EQ(lit(), 10);
    EXPECT_EQ(h.stopped("oven_loop"), 1);
    h.tap(centre(st->closeDoor));
    h.stepSeconds(1.1f);
    EXPECT_FALSE(st->bakeTimer.effectiveActive());  // it goes with the oven view
}

TEST_F(Baking, OpeningTheDoorOnTheBakedTrayCelebratesAndThenShowsTheNextButton) {
    switchOn();
    ASSERT_TRUE(h.runUntil([&] { return st->doorOpened2; }, 700));
    h.tap(centre(st->closeDoor));
    long opened = h.frame();
    EXPECT_TRUE(st->openDoor.ownActive());
    EXPECT_FALSE(st->indicator1.ownActive());
    h.stepSeconds(0.95f);
    EXPECT_EQ(h.played("end", opened), 0);
    h.stepSeconds(0.1f);
    EXPECT_EQ(h.played("end", opened), 1);
    EXPECT_FALSE(st->microwave.ownActive());
    EXPECT_TRUE(st->tray2.ownActive());
    EXPECT_FALSE(st->button.ownActive());
    h.stepSeconds(1.0f);
    EXPECT_TRUE(st->button.ownActive());
    ASSERT_TRUE(h.click("NextButton"));
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::kLoadingScene, 120));
    EXPECT_EQ(LoadingScene::SceneNumber, SceneCatalogue::kDecoration);
}

}  // namespace
