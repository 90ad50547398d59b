// What every cooking scene shares beyond its own steps: an opening that waits for the advert in
// front of it, and the back key that asks before it leaves a dish.
#include <gtest/gtest.h>

#include "platform/AdNetworkSdk.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/Station.h"
#include "tests/Harness.h"

namespace {
// Loads `scene` through the loading screen, with an interstitial over it from the full bar on
// when `advert` is set (as after a scene that asked for one).
void arrive(Harness& h, int scene, bool advert) {
    LoadingScene::SceneNumber = scene;
    ASSERT_TRUE(h.loadByName(SceneCatalogue::kLoadingScene));
    if (advert) {
        auto ad = AdNetworkSdk::createInterstitial("test-interstitial-unit-1");
        ad->load({});
        ASSERT_TRUE(h.runUntil([&] { return ad->isLoaded(); }, 60));
        ad->show();
        ASSERT_TRUE(AdNetworkSdk::fullScreenShowing());
    }
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(scene)));
}
}  // namespace

// The fish game and the noodle machine open with a how-to card: it must be seen in full after
// the advert is closed, and a run without an advert keeps its timing to the frame.
TEST(StationOpening, TheCardIsShownInFullOnceNoAdvertCoversTheScene) {
    for (int scene : {SceneCatalogue::kNoodleMachine, SceneCatalogue::kFishCatching}) {
        long plain = 0;
        for (bool advert : {false, true}) {
            Harness h;
            arrive(h, scene, advert);
            Station* station = h.controller<Station>();
            ASSERT_TRUE(station && station->dialogueBox);
            SceneObject card = station->dialogueBox;
            if (advert) {
                h.stepSeconds(8.0f);  // longer than the card's own time
                EXPECT_TRUE(card.ownActive()) << scene;
                EXPECT_FALSE(station->started);
                h.backKey();  // closes the advert, and nothing else
                EXPECT_FALSE(AdNetworkSdk::fullScreenShowing());
                EXPECT_FALSE(h.find("LeaveQuestion").ownActive());
            }
            long from = h.frame();
            ASSERT_TRUE(h.runUntil([&] { return !card.ownActive(); }, 600)) << scene;
            long shown = h.frame() - from;
            if (!advert) {
                plain = shown;
                EXPECT_EQ(shown, 300) << scene;  // the 5 s card
            } else {
                EXPECT_GE(shown, plain - 2) << scene;  // in full, give or take the back key's frames
            }
        }
    }
}

// In a station and at the table the back key asks before it leaves the dish: back again, or the
// cross, stays where the child was; the house goes home through the loading screen.
TEST(BackKey, InADishItAsksBeforeGoingHome) {
    for (int scene : {SceneCatalogue::kCutting, SceneCatalogue::kNoodleMaking, SceneCatalogue::kDecoration}) {
        Harness h;
        ASSERT_TRUE(h.load(scene));
        h.stepSeconds(2.0f);
        SceneObject question = h.find("LeaveQuestion");
        ASSERT_TRUE(question) << scene;
        EXPECT_FALSE(question.ownActive());
        h.backKey();
        ASSERT_TRUE(question.ownActive()) << scene;
        EXPECT_EQ(Time::timeScale(), 0.0f);  // the scene waits for the answer
        h.backKey();
        EXPECT_FALSE(question.ownActive());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        h.backKey();
        ASSERT_TRUE(h.click("LeaveStay"));
        EXPECT_FALSE(question.ownActive());
        h.stepSeconds(1.0f);
        EXPECT_EQ(h.scene(), SceneCatalogue::name(scene));
        h.backKey();
        ASSERT_TRUE(h.click("LeaveHome"));
        ASSERT_TRUE(h.runUntilScene(SceneCatalogue::kLoadingScene, 120)) << scene;
        EXPECT_EQ(LoadingScene::SceneNumber, SceneCatalogue::kTitle);
    }
}

// While the question is up a press meant for it reaches nothing in the station beneath (a press
// always refreshes a station's `location`, even while it is busy).
TEST(BackKey, TheQuestionTakesThePressesMeantForIt) {
    Harness h;
    ASSERT_TRUE(h.load(SceneCatalogue::kNoodleMaking));
    h.stepSeconds(2.0f);
    Station* station = h.controller<Station>();
    ASSERT_TRUE(station && !station->stop);
    SceneObject question = h.find("LeaveQuestion");
    h.tap({3.85f, -1.85f, 0});  // the first step's hint
    Vec3 before = station->location;
    Aabb home = h.find("LeaveHome").get<UiImage>()->worldBox();
    for (float x = -4.4f; x <= 4.4f; x += 0.8f)
        for (float y = -2.8f; y <= 2.8f; y += 0.8f) {
            if (home.contains({x, y, 0})) continue;  // that one leaves
            if (!question.ownActive()) h.backKey();  // a press on the cross closed it
            h.press({x, y, 0});
            h.step();
            EXPECT_FALSE(station->selectedItem) << x << "," << y;
            EXPECT_EQ(station->location, before) << x << "," << y;
            h.release();
            h.step();
        }
}
