// The rate-us question and the grown-ups' advert choice on the title scene.
#include <gtest/gtest.h>

#include "platform/AdNetworkSdk.h"
#include "shell/MobAdsNetwork.h"
#include "shell/ParentGate.h"
#include "tests/Harness.h"
#include "tests/Process.h"

namespace {
bool anyRequestWithoutNpa() {
    for (auto& r : AdNetworkSdk::requests())
        if (!r.request.extras.count("npa")) return true;
    return false;
}

constexpr int kFullHold = 181;  // the press frame and three seconds of frames after it

// A grown-up holds the padlock of the open gate to the end.
void passGate(Harness& h) {
    SceneObject lock = h.find("ParentGate/PopUp/Hold");
    ASSERT_TRUE(lock && lock.effectiveActive());
    h.press(lock.get<UiButton>()->worldBox().center());
    h.step(kFullHold);
    h.release();
    h.step(2);
}
}  // namespace

TEST(RateUs, LaterUnfreezesAndAsksAgainNextVisitRatedNeverAsksAgain) {
    Harness first;
    Settings::setInt("Consent", 1);
    ASSERT_TRUE(first.load(0));
    auto dim = first.find("RateDim").get<UiImage>();
    first.step(30);
    EXPECT_TRUE(dim->catchesTouches);  // the dimming catches touches from the start
    EXPECT_FALSE(first.find("RateUsPopUp").ownActive());
    first.step();
    ASSERT_TRUE(first.find("RateUsPopUp").ownActive());
    EXPECT_FLOAT_EQ(dim->color.a, 0.5f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(first.click("RateUsPopUp/Later"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(first.find("RateUsPopUp").ownActive());
    EXPECT_FALSE(dim->catchesTouches);
    first.step(31);
    EXPECT_FLOAT_EQ(dim->color.a, 0.0f);
    EXPECT_EQ(Settings::getInt("IsWeRated"), 0);

    // Asked again on the next visit; a page that opened behind the gate ends it for good.
    ASSERT_TRUE(first.load(0));
    first.step(31);
    ASSERT_TRUE(first.find("RateUsPopUp").ownActive());
    ASSERT_TRUE(first.click("RateUsPopUp/Rate"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_TRUE(ParentGate::instance);
    EXPECT_EQ(ParentGate::instance->waitingUrl, "market://details?id=com.cookaboo.kitchen");
    passGate(first);
    EXPECT_EQ(first.engine().urlsOpened().size(), 1u);
    EXPECT_EQ(Settings::getInt("IsWeRated"), 1);
    ASSERT_TRUE(first.load(0));
    first.step(60);
    EXPECT_FALSE(first.find("RateUsPopUp").ownActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// A tap on the stars is a child's as often as a grown-up's: the game counts as rated only once
// the store page has opened behind the gate, and a page nothing can open says so on screen.
TEST(RateUs, RatedOnlyWhenTheStorePageReallyOpens) {
    for (bool noStore : {false, true}) {
        HarnessOptions o;
        o.noUrlOpener = noStore;
        Harness h(o);
        Settings::setInt("Consent", 1);
        ASSERT_TRUE(h.load(0));
        h.step(31);
        ASSERT_TRUE(h.click("RateUsPopUp/Rate"));
        ASSERT_TRUE(h.click("ParentGate/PopUp/Close"));
        EXPECT_FALSE(Settings::hasKey("IsWeRated"));
        ASSERT_TRUE(h.load(0));  // asked again
        h.step(31);
        ASSERT_TRUE(h.click("RateUsPopUp/Rate"));
        h.backKey();  // back closes the gate just the same
        EXPECT_FALSE(h.find("ParentGate/PopUp").ownActive());
        EXPECT_FALSE(Settings::hasKey("IsWeRated"));
        ASSERT_TRUE(h.load(0));
        h.step(31);
        ASSERT_TRUE(h.click("RateUsPopUp/Rate"));
        passGate(h);
        EXPECT_EQ(Settings::getInt("IsWeRated"), noStore ? 0 : 1) << noStore;
        EXPECT_EQ(h.find("ParentGate/NotOpened").ownActive(), noStore);
        if (noStore) {
            h.backKey();  // back closes the notice too
            EXPECT_FALSE(h.find("ParentGate/NotOpened").ownActive());
        }
    }
}

// On a first launch the privacy note comes first and nothing else is asked in that run, not
// even when the child comes back to the title after the first dish; the next launch may ask.
TEST(RateUs, NeverBeforeThePrivacyNoteNorInTheRunThatAnsweredIt) {
    TempDir dir;
    {
        HarnessOptions o;
        o.dataDir = dir.path;
        Harness h(o);
        ASSERT_TRUE(h.load(0));
        h.step(61);
        EXPECT_TRUE(h.find("PrivacyPopUp").ownActive());
        EXPECT_FALSE(h.find("RateUsPopUp").ownActive());
        EXPECT_FALSE(h.find("RateDim").get<UiImage>()->catchesTouches);
        ASSERT_TRUE(h.click("PrivacyPopUp/OK"));
        h.step(60);
        EXPECT_FALSE(h.find("RateUsPopUp").ownActive());
        ASSERT_TRUE(h.load(0));  // home after the first dish
        h.step(60);
        EXPECT_FALSE(h.find("RateUsPopUp").ownActive());
    }
    HarnessOptions o;
    o.dataDir = dir.path;
    Harness next(o);
    ASSERT_TRUE(next.load(0));
    next.step(31);
    EXPECT_TRUE(next.find("RateUsPopUp").ownActive());
    EXPECT_FALSE(next.find("PrivacyPopUp").ownActive());
}

TEST(RateUs, SkippedWithoutInternet) {
    HarnessOptions o;
    o.offline = true;
    Harness h(o);
    Settings::setInt("Consent", 1);
    ASSERT_TRUE(h.load(0));
    h.step(60);
    EXPECT_FALSE(h.find("RateUsPopUp").ownActive());
    EXPECT_FALSE(h.find("RateDim").get<UiImage>()->catchesTouches);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(AdNetworkSdk::requests().empty());  // no ads without internet either
}

// The title starts the ads before anyone has answered, and writes no consent for anybody: only a
// grown-up's answer does (Yes behind the gate, No at once), and until it is Yes every request asks
// for non-personalised ads. The answer stays in view where the question was.
TEST(Consent, OnlyAGrownUpsAnswerWritesItAndUntilYesEveryRequestIsNonPersonalised) {
    struct Case {
        const char* press;  // nullptr: the note is accepted without answering
        bool throughGate;
        bool written;
        int value;
        bool npaAfter;
    };
    const Case cases[] = {{nullptr, false, false, 0, true},
                          {"PrivacyPopUp/Consent/Yes", true, true, 1, false},
                          {"PrivacyPopUp/Consent/No", false, true, 0, true}};
    for (const Case& c : cases) {
        Harness h;
        Settings::setInt("IsWeRated", 1);
        ASSERT_TRUE(h.load(0));
        h.step(61);
        ASSERT_TRUE(h.find("PrivacyPopUp").ownActive());
        EXPECT_FALSE(Settings::hasKey("ConsentSet"));
        ASSERT_TRUE(MobAdsNetwork::instance && MobAdsNetwork::instance->initialized);
        ASSERT_FALSE(AdNetworkSdk::requests().empty());
        EXPECT_FALSE(anyRequestWithoutNpa());
        EXPECT_FALSE(AdNetworkSdk::adapterConsent());
        ASSERT_TRUE(h.find("PrivacyPopUp/Consent").effectiveActive());
        EXPECT_FALSE(h.find("PrivacyPopUp/Consent/ChosenYes").ownActive());
        EXPECT_FALSE(h.find("PrivacyPopUp/Consent/ChosenNo").ownActive());
        if (c.press) {
            ASSERT_TRUE(h.click(c.press));
            EXPECT_EQ(h.find("ParentGate/PopUp").ownActive(), c.throughGate);
            if (c.throughGate) {
                EXPECT_TRUE(h.find("ParentGate/PopUp/ChoiceLine").ownActive());
                ASSERT_TRUE(h.click("ParentGate/PopUp/Close"));  // a child's tap, then away
                EXPECT_FALSE(Settings::hasKey("ConsentSet"));
                ASSERT_TRUE(h.click(c.press));
                passGate(h);
                EXPECT_TRUE(h.engine().urlsOpened().empty());
            }
            EXPECT_TRUE(h.find("PrivacyPopUp/Consent").effectiveActive());  // no gap where it was
            EXPECT_EQ(h.find("PrivacyPopUp/Consent/ChosenYes").ownActive(), c.value == 1);
            EXPECT_EQ(h.find("PrivacyPopUp/Consent/ChosenNo").ownActive(), c.value == 0);
        }
        ASSERT_TRUE(h.click("PrivacyPopUp/OK"));
        EXPECT_EQ(Settings::hasKey("ConsentSet"), c.written) << (c.press ? c.press : "none");
        EXPECT_EQ(Settings::getInt("ConsentSet"), c.value);
        EXPECT_EQ(MobAdsNetwork::instance->CreateAdRequest().extras.count("npa") == 1, c.npaAfter);
        auto keywords = MobAdsNetwork::instance->CreateAdRequest().keywords;
        EXPECT_EQ(keywords, std::vector<std::string>{"game"});
    }
}

// A stored answer starts the ads, is shown on the note and on the privacy page, and is changed
// from the privacy button.
TEST(Consent, AStoredAnswerIsShownAndChangedFromThePrivacyButton) {
    Harness h;
    Settings::setInt("Consent", 1);
    Settings::setInt("IsWeRated", 1);
    Settings::setInt("ConsentSet", 1);
    ASSERT_TRUE(h.load(0));
    h.step(40);
    EXPECT_TRUE(AdNetworkSdk::adapterConsent());
    ASSERT_FALSE(AdNetworkSdk::requests().empty());
    for (auto& r : AdNetworkSdk::requests()) EXPECT_FALSE(r.request.extras.count("npa")) << r.kind;

    ASSERT_TRUE(h.click("PPButton"));
    EXPECT_TRUE(h.find("PrivacyPolicy/AdChoice/ChosenYes").effectiveActive());
    ASSERT_TRUE(h.click("PrivacyPolicy/AdChoice/Change"));
    EXPECT_FALSE(h.find("PrivacyPolicy").ownActive());
    ASSERT_TRUE(h.find("PrivacyPopUp").ownActive());
    EXPECT_TRUE(h.find("PrivacyPopUp/Consent/ChosenYes").effectiveActive());
    ASSERT_TRUE(h.click("PrivacyPopUp/Consent/No"));
    EXPECT_EQ(Settings::getInt("ConsentSet"), 0);
    EXPECT_TRUE(h.find("PrivacyPopUp/Consent/ChosenNo").effectiveActive());
    EXPECT_EQ(MobAdsNetwork::instance->CreateAdRequest().extras.count("npa"), 1u);
    h.backKey();  // opened again after it was answered, the note closes with back
    EXPECT_FALSE(h.find("PrivacyPopUp").ownActive());
    EXPECT_TRUE(h.find("PlayButton").ownActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(Consent, InfoPanelOpensAndCloses) {
    Harness h;
    Settings::setInt("IsWeRated", 1);
    ASSERT_TRUE(h.load(0));
    h.step(61);
    ASSERT_TRUE(h.click("PrivacyPopUp/Consent/Info"));
    EXPECT_TRUE(h.find("PrivacyPopUp/AdInfo").ownActive());
    ASSERT_TRUE(h.click("PrivacyPopUp/AdInfo/OK"));
    EXPECT_FALSE(h.find("PrivacyPopUp/AdInfo").ownActive());
    EXPECT_EQ(Time::timeScale(), 0.0f);  // the note itself is still up
}
