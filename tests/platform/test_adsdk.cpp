/*
 * Exercises the ad SDK with no window and no real clock: a test makes an ad, asks it to load or
 * show, pumps whole frames and compares the events, draw commands and pointer results that come
 * out. Answers arrive only through pumping, so exact frame counts are the yardstick, with one pump
 * short of the delay expected to be silent and the next to deliver. The SDK keeps its mode,
 * request log and on-screen ad in shared state, which is why the fixture resets it around a test
 * and the looping tests reset it again between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AdNetworkSdk.h"
#include "Log.h"

using namespace AdNetworkSdk;

namespace {

// The delays below are counted in these steps: 15 frames are a quarter of a second, 18 are 0.3 s,
// 180 are 3 s and 300 are the five-second countdown.
constexpr float kFrame = 1.0f / 60.0f;

// A letterboxed 3:2 view inside a wider window, as the engine hands it over.
constexpr PixelRect kView{80, 0, 1440, 960};

void frames(int n) {
    for (int i = 0; i < n; ++i) pump(kFrame);
}

// Records every event of an ad as a word, in order.
struct Recorder {
    // The handlers capture this recorder by pointer, so it must stay alive and in place for as
    // long as the ad can still send events. Failure messages are joined to the word, giving for
    // example "failedToLoad:No fill".
    std::vector<std::string> got;
    void attach(Ad& ad) {
        ad.events.loaded = [this] { got.push_back("loaded"); };
        ad.events.failedToLoad = [this](const std::string& m) { got.push_back("failedToLoad:" + m); };
        ad.events.opening = [this] { got.push_back("opening"); };
        ad.events.closed = [this] { got.push_back("closed"); };
        ad.events.leftApplication = [this] { got.push_back("leftApplication"); };
        ad.events.failedToShow = [this](const std::string& m) { got.push_back("failedToShow:" + m); };
        ad.events.earnedReward = [this] { got.push_back("earnedReward"); };
    }
};

InputEvent pointer(InputEvent::Kind k, float fx, float fy) {
    InputEvent e{k};
    e.x = kView.x + fx * kView.w;
    e.y = kView.y + fy * kView.h;
    return e;
}

// The result says whether an ad swallowed the event; false means it is left for the game
// underneath.
bool press(InputEvent::Kind k, float fx, float fy) {
    return handlePointer(pointer(k, fx, fy), kView.x, kView.y, kView.w, kView.h);
}

// Down and up on the close button; false when none is offered.
bool pressClose() {
    float fx, fy;
    if (!closeButton(fx, fy)) return false;
    // Both results are stored before they are combined. Writing the calls straight into the &&
    // would skip the release whenever the press was not swallowed.
    bool a = press(InputEvent::PointerDown, fx, fy);
    bool b = press(InputEvent::PointerUp, fx, fy);
    return a && b;
}

// Draws into a new list on each call, so the result shows the current frame alone and can be
// compared by index and count.
std::vector<DrawCommand> drawn() {
    RenderList list;
    list.view = kView;
    draw(list, "/sprites");
    return list.commands;
}

std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& c : drawn())
        if (c.kind == DrawCommand::Text) out.push_back(c.text.text);
    return out;
}

// Works only while the mode answers a load with success within 18 frames, as Ok does. The pumping
// also moves time on for anything else pending. A recorder attached after this call does not
// contain "loaded"; one attached before it does.
std::shared_ptr<Ad> loaded(std::shared_ptr<Ad> ad) {
    ad->load({});
    frames(18);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(ad->isLoaded());
    return ad;
}

class AdSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        configure(Mode::Ok, true);
        Log::clear();
    }
    void TearDown() override { reset(); }
};

// NoFill and Fail concern ads, not start-up: initialisation still completes in them, after the
// same 15 frames as in Ok. The 200 extra frames at the end show that the callback does not fire a
// second time.
TEST_F(AdSdkTest, InitialisationAnswersAfterItsDelayInEveryMode) {
    struct Case {
        Mode mode;
        int frames;
    } cases[] = {{Mode::Ok, 15}, {Mode::NoFill, 15}, {Mode::Fail, 15}, {Mode::Slow, 180}};
    for (const Case& c : cases) {
        reset();
        configure(c.mode, true);
        int calls = 0;
        initialize([&] { ++calls; });
        EXPECT_EQ(calls, 0);
        frames(c.frames - 1);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(initialized());
        frames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(initialized());
        frames(200);
        EXPECT_EQ(calls, 1);
    }
}

// Runs four modes against three kinds of ad, twelve rounds in all. Slow delays the answer tenfold
// but still ends in success, while the two failing modes answer as quickly as Ok and leave the ad
// unloaded.
TEST_F(AdSdkTest, LoadAnswersAfterItsDelayForEveryKindAndMode) {
    struct Case {
        Mode mode;
        int frames;
        std::string answer;
    } cases[] = {{Mode::Ok, 18, "loaded"},
                 {Mode::Slow, 180, "loaded"},
                 {Mode::NoFill, 18, "failedToLoad:No fill"},
                 {Mode::Fail, 18, "failedToLoad:Internal error"}};
    for (const Case& c : cases) {
        for (const char* kind : {"banner", "interstitial", "rewarded"}) {
            SCOPED_TRACE(std::string(kind) + " " + c.answer);
            reset();
            configure(c.mode, true);
            std::string k = kind;
            auto ad = k == "banner"         ? createBanner("b", BannerPosition::Top)
                      : k == "interstitial" ? createInterstitial("i")
                                            : createRewarded("r");
            Recorder r;
            r.attach(*ad);
            ad->load({});
            frames(c.frames - 1);
            EXPECT_TRUE(r.got.empty());
            EXPECT_FALSE(ad->isLoaded());
            frames(1);
            EXPECT_EQ(r.got, std::vector<std::string>{c.answer});
            EXPECT_EQ(ad->isLoaded(), c.answer == "loaded");
        }
    }
}

TEST_F(AdSdkTest, RequestsAreRecordedWithFrameKeywordsAndExtras) {
    auto banner = createBanner("unit-b", BannerPosition::Top);
    auto rewarded = createRewarded("unit-r");
    // Request frames count pumps since the reset: 7 before the banner's request, and 7 + 2 = 9 at
    // the rewarded one.
    frames(7);
    banner->load({{"game"}, {{"npa", "1"}}});
    frames(2);
    rewarded->load({{"game"}, {}});
    ASSERT_EQ(requests().size(), 2u);
    const RequestRecord& a = requests()[0];
    EXPECT_EQ(a.frame, 7);
    EXPECT_EQ(a.kind, "banner");
    EXPECT_EQ(a.unitId, "unit-b");
    EXPECT_EQ(a.request.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(a.request.extras, (std::map<std::string, std::string>{{"npa", "1"}}));
    const RequestRecord& b = requests()[1];
    EXPECT_EQ(b.frame, 9);
    EXPECT_EQ(b.kind, "rewarded");
    EXPECT_EQ(b.unitId, "unit-r");
    EXPECT_TRUE(b.request.extras.empty());
}

TEST_F(AdSdkTest, DestroyedOrUnsubscribedAdsHearNothing) {
    auto gone = createInterstitial("gone");
    auto quiet = createInterstitial("quiet");
    Recorder rg, rq;
    rg.attach(*gone);
    rq.attach(*quiet);
    gone->load({});
    quiet->load({});
    // Five frames into an 18-frame load, so both answers are still due when one ad is destroyed
    // and the other loses its handlers.
    frames(5);
    gone->destroy();
    quiet->events.clear();  // the facade unsubscribes between the request and the answer
    frames(60);
    EXPECT_TRUE(rg.got.empty());
    EXPECT_TRUE(rq.got.empty());
    // The two silences differ. Destroying cancels the load, whereas clearing the handlers only
    // hides the answer and the ad still becomes loaded.
    EXPECT_FALSE(gone->isLoaded());
    EXPECT_TRUE(quiet->isLoaded());

    // A destroyed ad that is still held accepts further calls, but they have no effect and produce
    // no event.
    gone->load({});
    gone->show();
    frames(60);
    EXPECT_TRUE(rg.got.empty());
    EXPECT_FALSE(fullScreenShowing());
}

TEST_F(AdSdkTest, HandlerMayUnsubscribeAndRetryFromInsideItsEvent) {
    // The facade's retry on a failed load: clear the handlers, make a new ad, load it.
    configure(Mode::NoFill, true);
    // Keeps every ad of the chain alive, since the handlers hold only a raw pointer to their own
    // ad. A shared pointer there would make the ad own itself through its events.
    std::vector<std::shared_ptr<Ad>> made;
    int failures = 0;
    std::function<void()> createAndLoad = [&] {
        auto ad = createRewarded("r");
        made.push_back(ad);
        ad->events.failedToLoad = [&, raw = ad.get()](const std::string&) {
            ++failures;
            // Clears the handler that is running at this moment, and the next line still uses its
            // captures, so the SDK has to keep the callable alive until it returns.
            raw->events.clear();
            createAndLoad();
        };
        ad->load({});
    };
    createAndLoad();
    // Each retry starts its own 18-frame wait, so the failures fall on frames 18, 36 and 54. The
    // third one has already sent a fourth request, which is why there is one more request than
    // failures.
    frames(18 * 3);
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(requests().size(), 4u);
}

TEST_F(AdSdkTest, InterstitialTakesThePointerAndClosesOnlyOnItsButton) {
    auto ad = createInterstitial("i");
    Recorder r;
    r.attach(*ad);
    ad->show();  // not loaded yet
    EXPECT_FALSE(fullScreenShowing());
    EXPECT_FALSE(press(InputEvent::PointerDown, 0.5f, 0.5f));
    press(InputEvent::PointerUp, 0.5f, 0.5f);

    loaded(ad);
    // The recorder was attached before loading, so "loaded" is dropped here to leave only the
    // events of showing.
    r.got.clear();
    ad->show();
    EXPECT_EQ(r.got, std::vector<std::string>{"opening"});
    EXPECT_TRUE(fullScreenShowing());
    EXPECT_TRUE(ad->visible());
    // Showing uses the loaded ad up; another show needs another load.
    EXPECT_FALSE(ad->isLoaded());

    float fx = 0, fy = 0;
    ASSERT_TRUE(closeButton(fx, fy));
    EXPECT_GT(fx, 0.5f);
    EXPECT_LT(fy, 0.5f);
    // Every pointer event is swallowed; a press that starts or ends off the button does not close.
    EXPECT_TRUE(press(InputEvent::PointerDown, 0.5f, 0.5f));
    // Two incomplete presses follow: down in the middle and up on the button, then down on the
    // button and up elsewhere. Closing needs both halves on the button.
    EXPECT_TRUE(press(InputEvent::PointerMove, fx, fy));
    EXPECT_TRUE(press(InputEvent::PointerUp, fx, fy));
    EXPECT_TRUE(press(InputEvent::PointerDown, fx, fy));
    EXPECT_TRUE(press(InputEvent::PointerUp, 0.1f, 0.9f));
    EXPECT_TRUE(fullScreenShowing());
    ad->show();  // already up
    EXPECT_EQ(r.got, std::vector<std::string>{"opening"});

    EXPECT_TRUE(pressClose());
    EXPECT_EQ(r.got, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_FALSE(fullScreenShowing());
    EXPECT_FALSE(ad->visible());
    EXPECT_FALSE(closeButton(fx, fy));
    EXPECT_FALSE(press(InputEvent::PointerDown, 0.5f, 0.5f));
}

TEST_F(AdSdkTest, RewardIsEarnedOnlyAtTheEndOfTheCountdown) {
    auto ad = loaded(createRewarded("r"));
    Recorder r;
    r.attach(*ad);
    ad->show();
    EXPECT_EQ(r.got, std::vector<std::string>{"opening"});
    // The digit is the remaining time rounded up to whole seconds: 5 at the start, 4 after 60
    // frames, and still 1 after 60 + 239 = 299 frames with a single frame left.
    EXPECT_EQ(texts(), std::vector<std::string>{"5"});
    frames(60);
    EXPECT_EQ(texts(), std::vector<std::string>{"4"});
    frames(239);
    EXPECT_EQ(texts(), std::vector<std::string>{"1"});
    // The digits fit the stopwatch's face (the inner two thirds of its picture).
    ASSERT_EQ(drawn()[1].kind, DrawCommand::Sprite);
    EXPECT_NE(drawn()[1].sprite.image.find("ad_countdown"), std::string::npos);
    // Corner 0 to corner 1 is the picture's width. The face is taken as 0.64 of it and the digits
    // may fill 0.8 of that, so about 0.51 of the width.
    float face = (drawn()[1].sprite.corners[1].x - drawn()[1].sprite.corners[0].x) * 0.64f;
    for (const auto& c : drawn())
        if (c.kind == DrawCommand::Text) {
            EXPECT_LE(c.text.pixelHeight, face * 0.8f);
        }
    EXPECT_EQ(r.got.size(), 1u);
    frames(1);
    EXPECT_EQ(r.got, (std::vector<std::string>{"opening", "earnedReward"}));
    // The stopwatch goes with its last second: nothing that looks like a button but is none.
    EXPECT_TRUE(texts().empty());
    for (const auto& c : drawn())
        if (c.kind == DrawCommand::Sprite) {
            EXPECT_EQ(c.sprite.image.find("ad_countdown"), std::string::npos);
        }
    // Ten more seconds bring neither a second reward nor a close.
    frames(600);
    EXPECT_EQ(r.got.size(), 2u);
    EXPECT_TRUE(fullScreenShowing());  // stays until the player closes it
    EXPECT_TRUE(pressClose());
    EXPECT_EQ(r.got, (std::vector<std::string>{"opening", "earnedReward", "closed"}));
}

TEST_F(AdSdkTest, RewardedClosedEarlyGivesNoReward) {
    auto ad = loaded(createRewarded("r"));
    Recorder r;
    r.attach(*ad);
    ad->show();
    // A third of the way through the 300 frames; the close button is already offered during the
    // countdown. The later 600 frames run well past the point where the reward would have come.
    frames(100);
    EXPECT_TRUE(pressClose());
    frames(600);
    EXPECT_EQ(r.got, (std::vector<std::string>{"opening", "closed"}));

    // Destroyed while playing: it leaves the screen without a word.
    auto second = loaded(createRewarded("r2"));
    Recorder r2;
    r2.attach(*second);
    second->show();
    frames(10);
    second->destroy();
    EXPECT_FALSE(fullScreenShowing());
    frames(600);
    EXPECT_EQ(r2.got, std::vector<std::string>{"opening"});
}

TEST_F(AdSdkTest, RewardedShowFailuresAnswerLaterAndShowNothing) {
    struct Case {
        bool load;
        Mode showMode;
        std::string answer;
    } cases[] = {{false, Mode::Ok, "failedToShow:Not ready"},
                 {true, Mode::Fail, "failedToShow:Video could not be played"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        reset();
        configure(Mode::Ok, true);
        auto ad = createRewarded("r");
        // Loading happens while the mode is still Ok and the mode changes afterwards, so the
        // failure comes from the show and not from the load.
        if (c.load) loaded(ad);
        configure(c.showMode, true);
        Recorder r;
        r.attach(*ad);
        ad->show();
        EXPECT_TRUE(r.got.empty());
        // The answer takes 12 frames, or 0.2 s, and does not come from inside show(), so a caller
        // has time to return before its handler runs.
        frames(11);
        EXPECT_TRUE(r.got.empty());
        frames(1);
        EXPECT_EQ(r.got, std::vector<std::string>{c.answer});
        EXPECT_FALSE(fullScreenShowing());
        EXPECT_FALSE(ad->visible());
        // In the second case the ad had been loaded, so a failed show uses the load up too.
        EXPECT_FALSE(ad->isLoaded());
    }
}

// The height is the smaller of width / 8 and 0.12 of the view's height. For 1440 by 960 that is
// min(180, 115.2) = 115.2, and for 400 by 800 it is min(50, 96) = 50. A bottom banner then starts
// at 960 - 115.2 = 844.8.
TEST_F(AdSdkTest, BannerIsAStripThatLetsThePointerThrough) {
    struct Case {
        PixelRect view;
        BannerPosition pos;
        float top, height;
    } cases[] = {
        {{80, 0, 1440, 960}, BannerPosition::Top, 0, 0.12f * 960},   // capped by the height
        {{0, 100, 400, 800}, BannerPosition::Top, 100, 400.0f / 8},  // a tall view: width / 8
        {{80, 0, 1440, 960}, BannerPosition::Bottom, 960 - 0.12f * 960, 0.12f * 960},
    };
    for (const Case& c : cases) {
        // No configure() is needed after this, because a reset puts the mode back to Ok, which
        // loaded() relies on.
        reset();
        auto ad = createBanner("b", c.pos);
        ad->show();  // asked for before it has loaded: it appears once it has
        EXPECT_FALSE(ad->visible());
        loaded(ad);
        EXPECT_TRUE(ad->visible());
        EXPECT_FALSE(fullScreenShowing());
        // Ten pixels in from the view's corner lies on the strip in the two Top cases, and the
        // press still goes through.
        EXPECT_FALSE(handlePointer(InputEvent{InputEvent::PointerDown, c.view.x + 10, c.view.y + 10},
                                   c.view.x, c.view.y, c.view.w, c.view.h));

        RenderList list;
        list.view = c.view;
        draw(list, "/sprites");
        ASSERT_EQ(list.commands.size(), 1u);
        const DrawSprite& s = list.commands[0].sprite;
        EXPECT_EQ(list.commands[0].kind, DrawCommand::Sprite);
        EXPECT_EQ(s.image, "/sprites/ad_banner.svg");
        EXPECT_FLOAT_EQ(s.corners[0].x, c.view.x);
        EXPECT_FLOAT_EQ(s.corners[2].x, c.view.x + c.view.w);
        EXPECT_FLOAT_EQ(s.corners[0].y, c.top);
        EXPECT_NEAR(s.corners[2].y - s.corners[0].y, c.height, 0.01f);

        ad->hide();
        EXPECT_FALSE(ad->visible());
        list.commands.clear();
        draw(list, "/sprites");
        EXPECT_TRUE(list.commands.empty());
        // Hiding keeps the loaded banner, so it comes back at once without another request.
        ad->show();
        EXPECT_TRUE(ad->visible());
    }
}

TEST_F(AdSdkTest, FullScreenDrawingStaysInTheViewAndTheButtonIsWhereItIsPressed) {
    auto ad = loaded(createInterstitial("i"));
    ad->show();
    auto cmds = drawn();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, DrawCommand::Rect);  // the dim layer under the card
    EXPECT_LT(cmds[0].rect.color.a, 1.0f);
    EXPECT_EQ(cmds[1].sprite.image, "/sprites/ad_card.svg");
    EXPECT_EQ(cmds[2].sprite.image, "/sprites/button_close.svg");
    for (const auto& c : cmds)
        if (c.kind == DrawCommand::Sprite)
            for (const Vec2& p : c.sprite.corners) {
                EXPECT_GE(p.x, kView.x);
                EXPECT_LE(p.x, kView.x + kView.w);
                EXPECT_GE(p.y, kView.y);
                EXPECT_LE(p.y, kView.y + kView.h);
            }
    const DrawSprite& close = cmds[2].sprite;
    float fx, fy;
    ASSERT_TRUE(closeButton(fx, fy));
    // closeButton() reports a fraction of the view while drawing uses window pixels. Converting
    // one to the other checks that the picture and the pressable spot share a centre; its height
    // is a tenth of the view, 96 pixels.
    EXPECT_NEAR((close.corners[0].x + close.corners[2].x) / 2, kView.x + fx * kView.w, 0.5f);
    EXPECT_NEAR((close.corners[0].y + close.corners[2].y) / 2, kView.y + fy * kView.h, 0.5f);
    EXPECT_NEAR(close.corners[2].y - close.corners[0].y, 0.10f * kView.h, 1.0f);

    pressClose();
    ad = loaded(createRewarded("r"));
    ad->show();
    cmds = drawn();
    ASSERT_GE(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].sprite.image, "/sprites/ad_video.svg");
    EXPECT_EQ(cmds[1].sprite.image, "/sprites/ad_countdown.svg");
    bool digits = false;  // large and dark on the stopwatch's white face
    for (const auto& c : cmds)
        if (c.kind == DrawCommand::Text)
            digits = c.text.color.r < 0.3f && c.text.pixelHeight > 0.05f * kView.h;
    EXPECT_TRUE(digits);
}

TEST_F(AdSdkTest, ResetForgetsEverythingAndSilencesOldAds) {
    setAdapterConsent(true);
    setIosAppPauseOnBackground(true);
    EXPECT_TRUE(adapterConsent());
    initialize([] {});
    // The 18 frames pumped here also cover the 15 that initialisation takes, so the SDK is
    // initialised, with an ad on screen and a load pending, by the time it is reset.
    auto ad = loaded(createInterstitial("i"));
    ad->show();
    auto pending = createRewarded("r");
    Recorder r;
    r.attach(*pending);
    pending->load({});

    reset();
    EXPECT_FALSE(initialized());
    EXPECT_FALSE(adapterConsent());
    EXPECT_FALSE(fullScreenShowing());
    EXPECT_TRUE(requests().empty());
    frames(60);
    // An ad made before the reset may still be held by its owner. Neither its old request nor this
    // new one reaches the handlers.
    pending->load({});
    frames(60);
    EXPECT_TRUE(r.got.empty());
    EXPECT_EQ(mode(), Mode::Ok);
}

}  // namespace
