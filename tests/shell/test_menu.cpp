// The title scene: its intro, the music that outlives it, the first-run privacy note and the exit
// question, on the real scene file.
#include <gtest/gtest.h>

#include "platform/AdNetworkSdk.h"
#include "shell/GameManager.h"
#include "shell/LoadingScene.h"
#include "shell/MainMenu.h"
#include "shell/ParentGate.h"
#include "shell/SceneCatalogue.h"
#include "tests/Harness.h"

namespace {
// A title that neither shows the privacy note nor asks for a rating.
void settledTitle(Harness& h) {
    Settings::setInt("Consent", 1);
    Settings::setInt("IsWeRated", 1);
    ASSERT_TRUE(h.load(0));
}

int countNamed(Harness& h, const std::string& name) {
    int n = 0;
    h.engine().forEachNode([&](Node* node) {
        if (node->name == name && !node->destroyed) ++n;
    });
    return n;
}

bool near(Vec3 a, float x, float y) {
    return std::abs(a.x - x) < 1e-4f && std::abs(a.y - y) < 1e-4f && a.z == 0;
}
}  // namespace

TEST(Title, IntroPiecesArriveInTurnAndPlayWakesAfterFiveFourSeconds) {
    Harness h;
    settledTitle(h);
    h.step();  // the scene's first frame: the intro starts
    SceneObject button = h.find("PlayButton/Play");
    struct Piece {
        const char* name;
        float x, y;
        int arrivesBy;  // frames after the first one, each tween starting the frame after the last
        const char* animated;
    };
    const Piece pieces[] = {
        {"character", 2.98f, -0.28f, 60, "character"}, {"title", -2.645f, 0.67f, 120, nullptr},
        {"fries", 3.8f, -2.23f, 156, nullptr},         {"plate", -0.05f, -1.94f, 192, "plate"},
        {"sauce", -2.37f, -1.87f, 228, "sauce"},       {"ketchup", -3.54f, -1.56f, 264, "ketchup"},
    };
    int stepped = 0;
    for (const Piece& p : pieces) {
        SceneObject o = h.find(p.name);
        h.step(p.arrivesBy - 1 - stepped);
        stepped = p.arrivesBy - 1;
        EXPECT_FALSE(near(o.position(), p.x, p.y)) << p.name << " arrived early";
        h.step();
        ++stepped;
        EXPECT_TRUE(near(o.position(), p.x, p.y)) << p.name;
        if (p.animated) {
            EXPECT_TRUE(o.get<AnimationPlayer>()->enabled) << p.name;
        }
    }
    // The button fades in, then the sparkle; only then may it be pressed.
    h.step(30);
    EXPECT_FLOAT_EQ(button.get<UiImage>()->color.a, 1.0f);
    EXPECT_TRUE(button.get<AnimationPlayer>()->enabled);
    EXPECT_FALSE(button.get<UiButton>()->interactable);
    // Pressed before the end of the intro, it does nothing.
    EXPECT_TRUE(h.click("PlayButton/Play"));
    EXPECT_FALSE(button.get<UiButton>()->interactable);
    EXPECT_FALSE(LoadingScene::showVideoAd);
    EXPECT_FALSE(h.engine().sceneChangePending());
}

TEST(Title, PlayIsClickableExactlyAtTheEndOfTheIntro) {
    Harness h;
    settledTitle(h);
    auto b = h.find("PlayButton/Play").get<UiButton>();
    SceneObject hand = h.find("PlayHint");
    int frames = 0;
    while (!b->interactable && frames < 1000) {
        EXPECT_FALSE(hand.ownActive()) << "a hand on a button that cannot be pressed yet";
        h.step();
        ++frames;
    }
    EXPECT_EQ(frames, 325);  // the first frame, then 5.4 s
    EXPECT_TRUE(hand.ownActive());
    EXPECT_FLOAT_EQ(h.find("PlayButton/Spark").get<SpriteView>()->color.a, 1.0f);
    // The sparkle keeps turning.
    float z0 = h.find("PlayButton/Spark").rotation().z;
    h.step(30);
    EXPECT_NE(h.find("PlayButton/Spark").rotation().z, z0);
    // Play leaves for the selection scene, and neither button can be pressed twice.
    ASSERT_TRUE(h.click("PlayButton/Play"));
    EXPECT_FALSE(b->interactable);
    EXPECT_FALSE(h.find("PPButton").get<UiButton>()->interactable);
    EXPECT_FALSE(hand.ownActive());
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::kLoadingScene, 120));
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
}

TEST(Title, OneMusicObjectOutlivesEveryVisit) {
    Harness h;
    settledTitle(h);
    h.step(2);
    SceneObject first = MainMenu::bgMusic;
    ASSERT_TRUE(first);
    EXPECT_EQ(h.played("music_menu"), 1);
    LoadingScene::LoadScene(1);
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(1), 600));
    EXPECT_TRUE(first);
    EXPECT_EQ(countNamed(h, "BGMusic"), 1);
    LoadingScene::LoadScene(0);
    ASSERT_TRUE(h.runUntilScene(SceneCatalogue::name(0), 600));
    h.step(2);
    EXPECT_FALSE(first);  // the old one is gone, the new one plays from the start
    EXPECT_TRUE(MainMenu::bgMusic);
    EXPECT_EQ(countNamed(h, "BGMusic"), 1);
    EXPECT_EQ(h.played("music_menu"), 2);
    EXPECT_EQ(countNamed(h, "MobAdsNetwork"), 1);  // the facade's later copy destroyed itself
}

TEST(Title, FirstRunStopsBehindThePrivacyNoteUntilAccepted) {
    Harness h;
    Settings::setInt("IsWeRated", 1);
    ASSERT_TRUE(h.load(0));
    SceneObject note = h.find("PrivacyPopUp");
    h.step(60);
    EXPECT_FALSE(note.ownActive());
    EXPECT_FALSE(h.find("PlayButton").ownActive());  // the buttons wait until the note is answered
    h.step();
    ASSERT_TRUE(note.ownActive());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(h.find("WebsiteButton").ownActive());
    EXPECT_FALSE(h.find("ExitButton").ownActive());
    auto exitClick = h.find("ExitPopUp").get<AudioOutput>();
    auto music = h.find("BGMusic").get<AudioOutput>();
    SceneObject sm = h.find("SoundManager");
    EXPECT_EQ(exitClick->volume, 0.0f);
    EXPECT_FLOAT_EQ(music->volume, 0.35f);
    EXPECT_FLOAT_EQ(Fields::nthPart<AudioOutput>(sm, 0)->volume, 1.0f);
    EXPECT_FLOAT_EQ(Fields::nthPart<AudioOutput>(sm, 1)->volume, 0.6f);
    // Frozen: the intro stands still.
    Vec3 title = h.find("title").position();
    h.step(60);
    EXPECT_EQ(h.find("title").position().y, title.y);

    ASSERT_TRUE(h.click("PrivacyPopUp/OK"));
    EXPECT_FALSE(note.ownActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Settings::getInt("Consent"), 1);
    EXPECT_FLOAT_EQ(exitClick->volume, 0.5f);
    EXPECT_FLOAT_EQ(music->volume, 0.35f);
    EXPECT_FLOAT_EQ(Fields::nthPart<AudioOutput>(sm, 0)->volume, 1.0f);
    EXPECT_TRUE(h.find("PlayButton").ownActive());
    EXPECT_TRUE(h.find("PPButton").ownActive());
    EXPECT_TRUE(h.find("WebsiteButton").ownActive());
    EXPECT_TRUE(h.find("ExitButton").ownActive());
    h.step(5);
    EXPECT_NE(h.find("title").position().y, title.y);
}

TEST(Title, LaterRunsSkipTheNoteButAnyOtherStoredValueAsksAgain) {
    struct Case {
        int consent;
        bool asks;
    };
    for (Case c : {Case{1, false}, Case{2, true}}) {
        Harness h;
        Settings::setInt("Consent", c.consent);
        Settings::setInt("IsWeRated", 1);
        ASSERT_TRUE(h.load(0));
        h.step(90);
        EXPECT_EQ(h.find("PrivacyPopUp").ownActive(), c.asks) << c.consent;
        EXPECT_EQ(h.find("PlayButton").ownActive(), !c.asks) << c.consent;
        EXPECT_EQ(Time::timeScale(), c.asks ? 0.0f : 1.0f) << c.consent;
    }
}

TEST(Title, PrivacyPanelOpensAndClosesOverTheTitle) {
    Harness h;
    settledTitle(h);
    h.step(2);
    ASSERT_TRUE(h.click("PPButton"));
    EXPECT_TRUE(h.find("PrivacyPolicy").ownActive());
    EXPECT_FALSE(h.find("PlayButton").ownActive());
    EXPECT_FALSE(h.find("ExitButton").ownActive());
    EXPECT_FALSE(h.find("PPButton").ownActive());
    ASSERT_TRUE(h.click("PrivacyPolicy/Close"));
    EXPECT_FALSE(h.find("PrivacyPolicy").ownActive());
    EXPECT_TRUE(h.find("PlayButton").ownActive());
    EXPECT_TRUE(h.find("ExitButton").ownActive());
    EXPECT_FALSE(h.find("PlayHint").ownActive()) << "the intro has not ended yet";
    // Once play can be pressed, its hand goes with the panel's opening and comes back after.
    h.step(330);
    ASSERT_TRUE(h.find("PlayHint").ownActive());
    ASSERT_TRUE(h.click("PPButton"));
    EXPECT_FALSE(h.find("PlayHint").ownActive());
    ASSERT_TRUE(h.click("PrivacyPolicy/Close"));
    EXPECT_TRUE(h.find("PlayHint").ownActive());
    ASSERT_TRUE(h.click("WebsiteButton"));  // the website waits behind the grown-ups' gate
    EXPECT_TRUE(h.engine().urlsOpened().empty());
    ASSERT_TRUE(ParentGate::instance);
    EXPECT_EQ(ParentGate::instance->waitingUrl, "https://cookaboo.example/");
}

TEST(Title, BackKeyAndExitButtonAskBeforeQuitting) {
    Harness h;
    settledTitle(h);
    h.step(2);
    EXPECT_FALSE(h.find("ExitPopBg").ownActive());
    h.backKey();
    EXPECT_TRUE(h.find("ExitPopBg").ownActive());
    EXPECT_TRUE(h.find("ExitDim").ownActive());
    ASSERT_TRUE(h.click("ExitPopBg/No"));
    EXPECT_FALSE(h.find("ExitPopBg").ownActive());
    EXPECT_FALSE(h.engine().quitRequested());
    ASSERT_TRUE(h.click("ExitButton"));
    ASSERT_TRUE(h.find("ExitPopBg").ownActive());
    ASSERT_TRUE(h.click("ExitPopBg/Yes"));
    EXPECT_TRUE(App::quitRequested());
    EXPECT_EQ(h.played("click"), 2);
}

// On the title the back key closes what is on top, one press at a time: the privacy page, the
// rate-us question (as "later"), the exit question; the first privacy note must be answered, so
// there back asks whether to leave the game, over the note.
TEST(Title, BackClosesWhatIsOnTopOnePressAtATime) {
    {
        Harness h;
        ASSERT_TRUE(h.load(0));
        h.step(61);
        ASSERT_TRUE(h.find("PrivacyPopUp").ownActive());
        h.backKey();
        EXPECT_TRUE(h.find("ExitPopBg").ownActive());
        EXPECT_TRUE(h.find("PrivacyPopUp").ownActive());
        h.backKey();
        EXPECT_FALSE(h.find("ExitPopBg").ownActive());
        EXPECT_TRUE(h.find("PrivacyPopUp").ownActive());  // still waiting for its answer
        EXPECT_FALSE(h.engine().quitRequested());
    }
    Harness h;
    Settings::setInt("Consent", 1);
    ASSERT_TRUE(h.load(0));
    h.step(31);
    ASSERT_TRUE(h.find("RateUsPopUp").ownActive());
    h.backKey();
    EXPECT_FALSE(h.find("RateUsPopUp").ownActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(h.find("ExitPopBg").ownActive());
    EXPECT_EQ(Settings::getInt("IsWeRated"), 0);
    ASSERT_TRUE(h.click("PPButton"));
    h.backKey();
    EXPECT_FALSE(h.find("PrivacyPolicy").ownActive());
    EXPECT_TRUE(h.find("PPButton").ownActive());
    EXPECT_FALSE(h.find("ExitPopBg").ownActive());
    h.backKey();
    EXPECT_TRUE(h.find("ExitPopBg").ownActive());
}
