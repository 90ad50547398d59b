// The loading screen and the generic next button, on the real scene files.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "shell/GameManager.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/ScreenFader.h"
#include "tests/Harness.h"
#include "tests/platform/Fixture.h"

namespace {
float fillOf(Harness& h) { return h.find("Canvas/Bar").get<UiImage>()->fillAmount; }
std::string labelOf(Harness& h) { return h.find("Canvas/Percentage").get<UiText>()->text; }
}  // namespace

TEST(LoadingScreen, GenericButtonFadesOutThenLoadsWithTheLabelAtZero) {
    ScratchContent content;
    content.plainScene("Plain", 3);
    HarnessOptions o;
    o.contentDir = content.dir();
    Harness h(o);
    ASSERT_TRUE(h.loadByName("Plain"));
    h.stepSeconds(1.3f);  // the scene has cleared
    ASSERT_FLOAT_EQ(ScreenFader::instance->a, 0.0f);
    ASSERT_TRUE(h.click("NextButton"));
    EXPECT_EQ(ScreenFader::instance->FadingDirection, 1);
    // The button waits FadingSpeed real seconds before it asks for the loading screen.
    long clicked = h.frame();
    ASSERT_TRUE(h.runUntil([] { return LoadingScene::showVideoAd; }));
    EXPECT_EQ(h.frame() - clicked, 48);  // 0.8 s
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::kLoadingScene));
    EXPECT_EQ(LoadingScene::SceneNumber, 3);
    // Its first frame: one frame of filling, and a fader that opened covered.
    EXPECT_FLOAT_EQ(fillOf(h), 0.6f / 60.0f);
    EXPECT_EQ(labelOf(h), "Loading: 1%");
    EXPECT_FLOAT_EQ(ScreenFader::instance->a, 1.0f - 0.8f / 60.0f);
}

TEST(LoadingScreen, FillsInAboutOneAndTwoThirdSecondsThenLoadsTheTarget) {
    Harness h;
    LoadingScene::SceneNumber = 5;
    ASSERT_TRUE(h.loadByName(SceneCatalogue::kLoadingScene));
    int frames = 0;
    std::string highest;
    while (fillOf(h) < 1.0f && frames < 500) {
        h.step();
        ++frames;
        highest = labelOf(h);
    }
    EXPECT_EQ(frames, 101);  // 0.6 a second in float steps of 0.01 falls just short of 1 after 100
    EXPECT_EQ(highest, "Loading: 100%");
    // The end-of-loading work runs in the first frame after the bar is full.
    EXPECT_FALSE(h.controller<LoadingScene>()->barFilled);
    h.step();
    EXPECT_TRUE(h.controller<LoadingScene>()->barFilled);
    EXPECT_EQ(ScreenFader::instance->FadingDirection, 1);
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(5), 20));
}

TEST(LoadingScreen, TwentyPercentMarkTakesTheNetworkBranchForTwoFourAndSix) {
    struct Case {
        int target;
        bool videoAdBefore;
        bool videoAdAfter;
        const char* line;
    };
    const Case cases[] = {
        {2, true, true, "Loading network interstitial"},
        {6, false, false, "Loading network interstitial"},
        {7, true, false, "Loading mediation video interstitial"},
    };
    for (const Case& c : cases) {
        Harness h;
        LoadingScene::SceneNumber = c.target;
        LoadingScene::showVideoAd = c.videoAdBefore;
        ASSERT_TRUE(h.loadByName(SceneCatalogue::kLoadingScene));
        h.runUntil([&] { return fillOf(h) >= 0.2f; });
        h.step();
        EXPECT_TRUE(h.controller<LoadingScene>()->interstitialLoaded) << c.target;
        EXPECT_EQ(LoadingScene::showVideoAd, c.videoAdAfter) << c.target;
        bool logged = false;
        for (auto& l : Log::lines()) logged = logged || l == c.line;
        EXPECT_TRUE(logged) << c.target;
    }
}

TEST(LoadingScreen, AdsLabelFollowsShowAdsAndTheInternet) {
    for (bool offline : {false, true}) {
        HarnessOptions o;
        o.offline = offline;
        Harness h(o);
        GameManager::showAds = true;
        LoadingScene::SceneNumber = 99;  // outside the catalogue: the screen stays covered
        ASSERT_TRUE(h.loadByName(SceneCatalogue::kLoadingScene));
        h.step();
        EXPECT_EQ(h.find("Canvas/AdsText").ownActive(), !offline);
        EXPECT_EQ(GameManager::showAds, !offline);
        // The label is read below the banner shown with it (an eighth of the width, at most 12 %
        // of the height: 0.768 of the 6.4 units), in the dark text colour.
        SceneObject label = h.find("Canvas/AdsText");
        auto text = label.get<UiText>();
        EXPECT_LT(label.position().y + text->fontSize * 0.6f, 3.2f - 0.768f);
        EXPECT_LT(text->color.r + text->color.g + text->color.b, 1.0f);
        h.stepSeconds(2.0f);
        EXPECT_FALSE(GameManager::showAds);
        EXPECT_EQ(h.scene(), SceneCatalogue::kLoadingScene);
    }
}

// A scene refused during play once only logged a warning: an empty scene file left the child on a
// full bar for good, and a broken loading screen made the next button do nothing. In a window the
// child is taken back to the title; a run with nowhere to go back to stops with the file's name.
TEST(LoadingScreen, ASceneThatCannotBeLoadedLeadsBackToTheTitleOrStopsTheRun) {
    const std::string title = SceneCatalogue::name(SceneCatalogue::kTitle);
    struct Case {
        int next;             // the next button's scene number
        const char* broken;   // the file made unreadable, if any
        const char* message;  // the loader's refusal
    };
    const Case cases[] = {
        {SceneCatalogue::kTill, "4. CashRegister Scene",
         "scenes/4. CashRegister Scene.json: not a valid JSON object"},
        {SceneCatalogue::kTill, "LoadingScene", "scenes/LoadingScene.json: not a valid JSON object"},
        {99, nullptr, "scenes/catalogue scene 99.json: no such scene file"},
    };
    for (const Case& c : cases) {
        for (bool window : {true, false}) {
            SCOPED_TRACE(std::string(c.message) + (window ? " (window)" : " (headless)"));
            ScratchContent content;
            content.plainScene("Plain", c.next);
            if (c.broken) content.scene(c.broken, "");  // truncated to nothing
            HarnessOptions o;
            o.contentDir = content.dir();
            if (window) o.fallbackScene = title;
            Harness h(o);
            ASSERT_TRUE(h.loadByName("Plain"));
            h.stepSeconds(1.3f);
            ASSERT_TRUE(h.click("NextButton"));
            ASSERT_TRUE(h.runUntil([&] { return h.scene() == title || h.engine().quitRequested(); }, 600));
            EXPECT_EQ(h.engine().lastLoadError, c.message);
            EXPECT_EQ(h.engine().loadFailed(), !window);
            EXPECT_EQ(h.engine().quitRequested(), !window);
        }
    }
}

// The fill is never square-cut: a round end rides on its edge, inside the bar at both ends, and
// the fill lies exactly in the frame's track (one round end at the left, not two).
TEST(LoadingScreen, TheFillEndsRoundAndSitsInTheTrack) {
    Harness h;
    LoadingScene::SceneNumber = 5;
    ASSERT_TRUE(h.loadByName(SceneCatalogue::kLoadingScene));
    auto bar = h.find("Canvas/Bar").get<UiImage>();
    auto frame = h.find("Canvas/BarFrame").get<UiImage>();
    SceneObject end = h.find("Canvas/BarEnd");
    Aabb b = bar->worldBox(), f = frame->worldBox();
    // The track is the frame's inner rounded rectangle: 20..780 of 800 across, 20..80 of 100 high.
    EXPECT_NEAR(b.max.x - b.min.x, (f.max.x - f.min.x) * 755.0f / 800.0f, 0.02f);
    EXPECT_NEAR(b.max.y - b.min.y, (f.max.y - f.min.y) * 55.0f / 100.0f, 0.02f);
    EXPECT_NEAR(b.center().x, f.center().x, 1e-4f);
    float d = end.get<UiImage>()->worldBox().max.x - end.get<UiImage>()->worldBox().min.x;
    EXPECT_NEAR(d, b.max.y - b.min.y, 1e-3f);
    while (bar->fillAmount < 1.0f) {
        h.step();
        float cut = b.min.x + bar->fillAmount * (b.max.x - b.min.x);
        ASSERT_TRUE(end.effectiveActive());
        Aabb e = end.get<UiImage>()->worldBox();
        EXPECT_GE(e.min.x, b.min.x - 1e-4f);
        EXPECT_LE(e.max.x, b.max.x + 1e-4f);
        if (cut > b.min.x + d * 0.5f && cut < b.max.x - d * 0.5f) {
            EXPECT_NEAR(e.center().x, cut, 1e-3f);
        }
    }
}
