// The dish selection: the dish buttons, the back key, and the two dishes behind videos.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/AdNetworkSdk.h"
#include "shell/GameManager.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"
#include "tests/Harness.h"
#include "tests/Process.h"

namespace {
// The title starts the ads; then the selection scene opens with the facade ready.
void selectionWithAds(Harness& h) {
    Settings::setInt("Consent", 1);
    Settings::setInt("IsWeRated", 1);
    ASSERT_TRUE(h.load(0));
    h.step(40);
    LoadingScene::LoadScene(1);
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(1), 600));
    h.step(60);
}

bool dishesReact(Harness& h) {
    for (int i = 0; i < 4; ++i)
        if (!h.find("Dishes/Dish" + std::to_string(i)).get<UiButton>()->interactable) return false;
    return true;
}

Vec3 adClosePoint() {
    float fx = 0, fy = 0;
    AdNetworkSdk::closeButton(fx, fy);
    return {(fx - 0.5f) * ViewCamera::viewWidth(), (0.5f - fy) * ViewCamera::viewHeight(), 0};
}

}  // namespace

TEST(Selection, OpensWithChoiceZeroAndADishButtonChoosesBeforeLeaving) {
    Harness h;
    SelectFood::choice = Dish::Croissant;
    ASSERT_TRUE(h.load(1));
    h.step();
    EXPECT_EQ(SelectFood::choice, Dish::Burger);
    EXPECT_TRUE(GameManager::showAds);
    EXPECT_TRUE(h.find("FirstVideoBtn").ownActive());  // a first run: both dishes locked
    EXPECT_TRUE(h.find("SecondVideoBtn").ownActive());
    h.step(60);
    ASSERT_TRUE(h.click("Dishes/Dish1"));
    EXPECT_EQ(SelectFood::choice, Dish::Noodles);
    EXPECT_FALSE(h.find("Dishes/Dish1").get<UiButton>()->interactable);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(h.find("Dishes/Dish" + std::to_string(i)).get<AnimationPlayer>()->enabled);
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::kLoadingScene, 120));
    EXPECT_EQ(LoadingScene::SceneNumber, 2);
}

// A hand points at a dish while the dishes wait; it goes while an offer or a choice is made
// and comes back with the dishes. A locked dish stays visible: its lock and video button leave
// the middle of the dish's picture free.
TEST(Selection, AHandPointsAtADishAndLockedDishesShowThrough) {
    Harness h;
    ASSERT_TRUE(h.load(1));
    h.step();
    SceneObject hand = h.find("DishHint");
    auto fingertip = [&] {
        auto img = hand.get<UiImage>();
        return hand.position() - Vec3{0.34f * img->size.x, 0.34f * img->size.y, 0};
    };
    EXPECT_TRUE(hand.effectiveActive());
    EXPECT_TRUE(h.find("Dishes/Dish0").get<UiImage>()->worldBox().contains(fingertip()));
    ASSERT_TRUE(h.click("FirstVideoBtn"));
    EXPECT_FALSE(hand.effectiveActive());
    ASSERT_TRUE(h.click("VideoAdPopUp/No"));
    EXPECT_TRUE(hand.effectiveActive());
    ASSERT_TRUE(h.click("Dishes/Dish0"));
    EXPECT_FALSE(hand.effectiveActive());

    for (const char* locked : {"FirstVideoBtn", "SecondVideoBtn"}) {
        SceneObject cover = h.find(locked);
        Aabb picture = h.find(std::string("Dishes/Dish") + (locked[0] == 'F' ? "2" : "3") + "/Picture")
                           .get<UiImage>()
                           ->worldBox();
        Vec3 middle = picture.center();
        for (const char* part : {"/Lock", "/Video"})
            EXPECT_FALSE(h.find(std::string(locked) + part).get<UiImage>()->worldBox().contains(middle))
                << locked << part;
        EXPECT_TRUE(cover.get<UiImage>()->worldBox().contains(middle));
    }
}

// The hand starts on the dish to try next (the first one on a first visit), then goes round
// the dishes that can be played, a few seconds on each, passing over the locked ones.
TEST(Selection, TheHandStartsOnTheNextDishToTryAndGoesRoundThePlayableOnes) {
    struct Case {
        int lastPicked;
        bool unlocked;
        std::vector<int> dishes;  // where the hand is, then after each turn
    };
    for (const Case& c : {Case{-1, false, {0, 1, 0}}, Case{0, false, {1, 0, 1}}, Case{1, false, {0, 1}},
                          Case{2, true, {3, 0, 1, 2, 3}}, Case{3, true, {0, 1}}}) {
        SCOPED_TRACE(c.lastPicked);
        Harness h;
        if (c.unlocked) {
            Settings::setInt("Video1", 1);
            Settings::setInt("Video2", 1);
        }
        SelectFood::lastPicked = c.lastPicked;
        ASSERT_TRUE(h.load(1));
        h.step();
        SceneObject hand = h.find("DishHint");
        for (size_t k = 0; k < c.dishes.size(); ++k) {
            if (k > 0) h.stepSeconds(3.0f);
            Vec3 at = hand.position();
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(h.find("Dishes/Dish" + std::to_string(i)).get<UiButton>()->worldBox().contains(at),
                          i == c.dishes[k])
                    << "turn " << k << " dish " << i;
        }
    }
    // Picking a dish makes the next visit start on the one after it.
    Harness h;
    ASSERT_TRUE(h.load(1));
    h.step(60);
    ASSERT_TRUE(h.click("Dishes/Dish1"));
    EXPECT_EQ(SelectFood::lastPicked, 1);
}

TEST(Selection, BackKeyReturnsToTheTitleAndTheNextVisitResetsTheChoice) {
    Harness h;
    Settings::setInt("Consent", 1);
    Settings::setInt("IsWeRated", 1);
    SelectFood::choice = Dish::Sushi;
    ASSERT_TRUE(h.load(1));
    h.step(30);
    SelectFood::choice = Dish::Sushi;  // as if a dish had been chosen on an earlier visit
    h.backKey();
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::kLoadingScene, 60));
    EXPECT_EQ(LoadingScene::SceneNumber, 0);
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(0), 600));
    LoadingScene::LoadScene(1);
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(1), 600));
    h.step();
    EXPECT_EQ(SelectFood::choice, Dish::Burger);
}

TEST(Selection, AWatchedVideoUnlocksItsDishAndTheOfferIsModal) {
    Harness h;
    selectionWithAds(h);
    ASSERT_TRUE(h.click("SecondVideoBtn"));
    EXPECT_TRUE(h.find("VideoAdPopUp").ownActive());
    EXPECT_FALSE(h.find("FirstVideoBtn").ownActive());
    EXPECT_FALSE(h.find("SecondVideoBtn").ownActive());
    EXPECT_FALSE(dishesReact(h));
    h.click("Dishes/Dish0");  // behind the pop-up: nothing happens
    EXPECT_EQ(SelectFood::choice, Dish::Burger);
    EXPECT_FALSE(h.engine().sceneChangePending());

    // No: the offer goes away and both videos are offered again.
    ASSERT_TRUE(h.click("VideoAdPopUp/No"));
    EXPECT_FALSE(h.find("VideoAdPopUp").ownActive());
    EXPECT_TRUE(h.find("SecondVideoBtn").ownActive());
    EXPECT_TRUE(dishesReact(h));

    ASSERT_TRUE(h.click("SecondVideoBtn"));
    ASSERT_TRUE(h.click("VideoAdPopUp/Yes"));
    ASSERT_TRUE(AdNetworkSdk::fullScreenShowing());
    EXPECT_TRUE(h.find("VideoAdPopUp").ownActive());  // up while the video plays
    h.stepSeconds(5.1f);
    EXPECT_EQ(Settings::getInt("Video2"), 1);
    EXPECT_FALSE(Settings::hasKey("Video1"));
    EXPECT_FALSE(h.find("VideoAdPopUp").ownActive());
    EXPECT_FALSE(h.find("SecondVideoBtn").ownActive());
    EXPECT_TRUE(h.find("FirstVideoBtn").ownActive());
    EXPECT_TRUE(dishesReact(h));
    ASSERT_TRUE(AdNetworkSdk::fullScreenShowing());  // the earned video waits to be closed
    EXPECT_EQ(h.played("success"), 0);               // the unlock moment waits to be seen
    long closed = h.frame();
    h.tap(adClosePoint());
    EXPECT_FALSE(AdNetworkSdk::fullScreenShowing());
    // The unlock moment: a sound, the dish's stars and a jump, and the hand on the new dish.
    EXPECT_EQ(h.played("success", closed), 1);
    EXPECT_TRUE(h.find("Dishes/Dish3").get<ParticleEffect>()->emitting ||
                !h.find("Dishes/Dish3").get<ParticleEffect>()->particles.empty());
    h.step(10);
    EXPECT_GT(h.find("Dishes/Dish3").localScale().x, 1.02f);
    Vec3 hand = h.find("DishHint").position();
    EXPECT_TRUE(h.find("Dishes/Dish3").get<UiButton>()->worldBox().contains(hand));
    EXPECT_TRUE(h.find("DishHint").effectiveActive());
    h.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(h.find("Dishes/Dish3").localScale().x, 1.0f);
    ASSERT_TRUE(h.click("Dishes/Dish3"));
    EXPECT_EQ(SelectFood::choice, Dish::Croissant);
}

TEST(Selection, AVideoClosedEarlyUnlocksNothingAndOffersAgain) {
    Harness h;
    selectionWithAds(h);
    ASSERT_TRUE(h.click("FirstVideoBtn"));
    ASSERT_TRUE(h.click("VideoAdPopUp/Yes"));
    h.stepSeconds(2);
    h.tap(adClosePoint());
    h.stepSeconds(6);
    EXPECT_FALSE(Settings::hasKey("Video1"));
    EXPECT_TRUE(h.find("VideoAdPopUp").ownActive());
    EXPECT_FALSE(h.find("RewardedVideoNotAvailablePopUp").ownActive());
    ASSERT_TRUE(h.click("VideoAdPopUp/No"));
    EXPECT_TRUE(h.find("FirstVideoBtn").ownActive());
    EXPECT_TRUE(dishesReact(h));
}

TEST(Selection, NoVideoOrNoInternetShowsItsPopUpAndTheChildGoesOn) {
    struct Case {
        const char* ads;
        bool offline;
        const char* popUp;
        const char* ok;
    };
    const Case cases[] = {
        {"fail", false, "RewardedVideoNotAvailablePopUp", "RewardedVideoNotAvailablePopUp/OK"},
        {"ok", true, "NoInternetPopUp", "NoInternetPopUp/OK"}};
    for (const Case& c : cases) {
        HarnessOptions o;
        o.ads = c.ads;
        o.offline = c.offline;
        Harness h(o);
        selectionWithAds(h);
        ASSERT_TRUE(h.click("FirstVideoBtn"));
        ASSERT_TRUE(h.click("VideoAdPopUp/Yes"));
        h.step(30);
        EXPECT_FALSE(h.find("VideoAdPopUp").ownActive()) << c.popUp;
        EXPECT_TRUE(h.find(c.popUp).ownActive()) << c.popUp;
        EXPECT_FALSE(AdNetworkSdk::fullScreenShowing());
        EXPECT_EQ(Time::timeScale(), 1.0f);
        ASSERT_TRUE(h.click(c.ok));
        EXPECT_FALSE(h.find(c.popUp).ownActive());
        EXPECT_TRUE(h.find("FirstVideoBtn").ownActive());
        EXPECT_TRUE(dishesReact(h));
        EXPECT_FALSE(Settings::hasKey("Video1"));
        ASSERT_TRUE(h.click("Dishes/Dish0"));  // an open dish still plays
        EXPECT_EQ(SelectFood::choice, Dish::Burger);
    }
}

// Back steps back one level a press: it closes the video (which then earns nothing), then the
// question about the video, and only then leaves for the title.
TEST(Selection, TheBackKeyClosesTheVideoThenItsQuestionThenGoesToTheTitle) {
    Harness h;
    selectionWithAds(h);
    ASSERT_TRUE(h.click("FirstVideoBtn"));
    ASSERT_TRUE(h.click("VideoAdPopUp/Yes"));
    ASSERT_TRUE(AdNetworkSdk::fullScreenShowing());
    h.backKey();
    EXPECT_FALSE(AdNetworkSdk::fullScreenShowing());
    EXPECT_TRUE(h.find("VideoAdPopUp").ownActive());
    h.backKey();
    EXPECT_FALSE(h.find("VideoAdPopUp").ownActive());
    EXPECT_TRUE(h.find("FirstVideoBtn").ownActive());  // offered again
    h.stepSeconds(5.5f);
    EXPECT_FALSE(Settings::hasKey("Video1"));
    EXPECT_EQ(h.scene(), SceneCatalogue::name(SceneCatalogue::kSelection));
    h.backKey();
    EXPECT_TRUE(h.runUntilScene(SceneCatalogue::kLoadingScene, 60));
    EXPECT_EQ(LoadingScene::SceneNumber, SceneCatalogue::kTitle);
}

// Two runs of the game sharing one data directory: the first watches the croissant's video, the
// second finds it open.
TEST(Selection, AnUnlockSurvivesIntoTheNextRunOfTheGame) {
    TempDir tmp;
    const std::string& dir = tmp.path;
    std::string args = "--headless --autoplay croissant --trace --data-dir '" + dir + "'";
    GameRun first = runGame(args);
    EXPECT_EQ(first.code, 0) << first.output;
    EXPECT_NE(first.output.find("Rewarded Video Shown"), std::string::npos);
    EXPECT_NE(first.output.find("scene: 15. DecorationScene"), std::string::npos);
    std::ifstream in(dir + "/settings.json");
    std::stringstream settings;
    settings << in.rdbuf();
    EXPECT_NE(settings.str().find("\"Video2\": 1"), std::string::npos) << settings.str();
    EXPECT_EQ(settings.str().find("ConsentSet"), std::string::npos) << settings.str();
    GameRun second = runGame(args);
    EXPECT_EQ(second.code, 0) << second.output;
    EXPECT_EQ(second.output.find("Rewarded Video Shown"), std::string::npos);
    EXPECT_NE(second.output.find("scene: 15. DecorationScene"), std::string::npos);
}
