// The rate-us question and the grown-ups' advert choice on the title scene.
#include <gtest/gtest.h>

#include "platform/AdNetworkSdk.h"
#include "shell/MobAdsNetwork.h"
#include "shell/ParentGate.h"
#include "tests/Harness.h"

namespace {
bool anyRequestWithoutNpa() {
    for (auto& r : AdNetworkSdk::requests())
        if (!r.request.extras.count("npa")) return true;
    return false;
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

    // Asked again on the next visit; rating ends it for good.
    ASSERT_TRUE(first.load(0));
    first.step(31);
    ASSERT_TRUE(first.find("RateUsPopUp").ownActive());
    ASSERT_TRUE(first.click("RateUsPopUp/Rate"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Settings::getInt("IsWeRated"), 1);  // written at once; only the link waits for the gate
    EXPECT_TRUE(first.engine().urlsOpened().empty());
    ASSERT_TRUE(ParentGate::instance);
    EXPECT_EQ(ParentGate::instance->waitingUrl, "market://details?id=com.cookaboo.kitchen");
    ASSERT_TRUE(first.load(0));
    first.step(60);
    EXPECT_FALSE(first.find("RateUsPopUp").ownActive());
    EXPECT_EQ(Time::timeScale(), 1.0f);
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
// grown-up's Yes or No does, and until it is Yes every request asks for non-personalised ads.
TEST(Consent, OnlyAGrownUpsAnswerWritesItAndUntilYesEveryRequestIsNonPersonalised) {
    struct Case {
        const char* press;  // nullptr: the note is accepted without answering
        bool written;
        int value;
        bool npaAfter;
    };
    const Case cases[] = {{nullptr, false, 0, true},
                          {"PrivacyPopUp/Consent/Yes", true, 1, false},
                          {"PrivacyPopUp/Consent/No", true, 0, true}};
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
        if (c.press) {
            ASSERT_TRUE(h.click(c.press));
            EXPECT_FALSE(h.find("PrivacyPopUp/Consent").ownActive());
        }
        ASSERT_TRUE(h.click("PrivacyPopUp/OK"));
        EXPECT_EQ(Settings::hasKey("ConsentSet"), c.written) << (c.press ? c.press : "none");
        EXPECT_EQ(Settings::getInt("ConsentSet"), c.value);
        EXPECT_EQ(MobAdsNetwork::instance->CreateAdRequest().extras.count("npa") == 1, c.npaAfter);
        auto keywords = MobAdsNetwork::instance->CreateAdRequest().keywords;
        EXPECT_EQ(keywords, std::vector<std::string>{"game"});
    }
}

TEST(Consent, AStoredAnswerStartsTheAdsAndHidesTheQuestion) {
    Harness h;
    Settings::setInt("Consent", 1);
    Settings::setInt("IsWeRated", 1);
    Settings::setInt("ConsentSet", 1);
    ASSERT_TRUE(h.load(0));
    h.step(40);
    EXPECT_FALSE(h.find("PrivacyPopUp/Consent").ownActive());
    EXPECT_TRUE(AdNetworkSdk::adapterConsent());
    ASSERT_FALSE(AdNetworkSdk::requests().empty());
    for (auto& r : AdNetworkSdk::requests()) EXPECT_FALSE(r.request.extras.count("npa")) << r.kind;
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
