// The advertising facade over the simulated network, as the title scene sets it up.
#include <gtest/gtest.h>

#include "platform/AdNetworkSdk.h"
#include "platform/Log.h"
#include "shell/AdsCallingScript.h"
#include "shell/MobAdsNetwork.h"
#include "shell/ParentGate.h"
#include "tests/Harness.h"

namespace {
void title(Harness& h) {
    Settings::setInt("Consent", 1);
    Settings::setInt("IsWeRated", 1);
    ASSERT_TRUE(h.load(0));
}

std::vector<std::string> interstitialUnits() {
    std::vector<std::string> units;
    for (auto& r : AdNetworkSdk::requests())
        if (r.kind == "interstitial") units.push_back(r.unitId);
    return units;
}

int requestsOf(const std::string& kind) {
    int n = 0;
    for (auto& r : AdNetworkSdk::requests()) n += r.kind == kind;
    return n;
}

Vec3 adClosePoint() {
    float fx = 0, fy = 0;
    AdNetworkSdk::closeButton(fx, fy);
    return {(fx - 0.5f) * ViewCamera::viewWidth(), (0.5f - fy) * ViewCamera::viewHeight(), 0};
}

bool logged(const std::string& line) {
    for (auto& l : Log::lines())
        if (l == line) return true;
    return false;
}

const std::vector<std::string> kUnits{"test-interstitial-unit-1", "test-interstitial-unit-2",
                                      "test-interstitial-unit-3"};
}  // namespace

TEST(Ads, InterstitialUnitsRotateOnFailureAndOnClose) {
    {
        HarnessOptions o;
        o.ads = "nofill";
        Harness h(o);
        title(h);
        h.runUntil([] { return interstitialUnits().size() >= 4; }, 600);
        auto units = interstitialUnits();
        ASSERT_GE(units.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(units.begin(), units.begin() + 4),
                  (std::vector<std::string>{kUnits[0], kUnits[1], kUnits[2], kUnits[0]}));
        EXPECT_TRUE(logged("HandleInterstitialFailedToLoad event received with message: No fill"));
    }
    Harness h;
    title(h);
    Ref<MobAdsNetwork> ads;
    ASSERT_TRUE(h.runUntil(
        [&] {
            ads = MobAdsNetwork::instance;
            return MobAdsNetwork::interstitial && MobAdsNetwork::interstitial->isLoaded();
        },
        120));
    EXPECT_EQ(ads->interstitialCounter, 0);
    for (size_t shown = 1; shown <= 3; ++shown) {
        ads->ShowInterstitial();
        ASSERT_TRUE(AdNetworkSdk::fullScreenShowing());
        h.tap(adClosePoint());
        ASSERT_FALSE(AdNetworkSdk::fullScreenShowing());
        ASSERT_TRUE(h.runUntil([] { return MobAdsNetwork::interstitial->isLoaded(); }, 120));
        EXPECT_EQ(MobAdsNetwork::interstitial->unitId(), kUnits[shown % 3]);
    }
    EXPECT_EQ(interstitialUnits(), (std::vector<std::string>{kUnits[0], kUnits[1], kUnits[2], kUnits[0]}));
}

TEST(Ads, RewardedEndsInAtMostOneCallback) {
    struct Case {
        const char* ads;
        float closeAfter;  // seconds of video before the close button is pressed; 0 = never shown
        int success, fails;
    };
    const Case cases[] = {
        {"ok", 5.5f, 1, 0},    // watched to the end, then closed
        {"ok", 2.0f, 0, 0},    // closed early: neither
        {"fail", 0.0f, 0, 1},  // nothing ever loads
    };
    for (const Case& c : cases) {
        HarnessOptions o;
        o.ads = c.ads;
        Harness h(o);
        title(h);
        h.step(40);  // initialised, the first loads answered
        auto panel = h.find("Menu").add<AdsCallingScript>();
        int rewardedBefore = requestsOf("rewarded");
        panel->ShowRewardedAd();
        if (c.closeAfter > 0) {
            ASSERT_TRUE(AdNetworkSdk::fullScreenShowing()) << c.ads;
            h.stepSeconds(c.closeAfter);
            h.tap(adClosePoint());
            EXPECT_FALSE(AdNetworkSdk::fullScreenShowing());
            h.step(2);
            EXPECT_EQ(requestsOf("rewarded"), rewardedBefore + 1) << "a new video loads after the close";
        }
        h.step(30);
        EXPECT_EQ(panel->success, c.success) << c.ads << " " << c.closeAfter;
        EXPECT_EQ(panel->fails, c.fails) << c.ads << " " << c.closeAfter;
    }
}

TEST(Ads, BeforeInitialisationEverythingIsSafeAndTheVideoFails) {
    HarnessOptions o;
    o.offline = true;  // the title does not start the ads
    Harness h(o);
    title(h);
    h.step(30);
    Ref<MobAdsNetwork> ads = MobAdsNetwork::instance;
    ASSERT_TRUE(ads);
    EXPECT_FALSE(ads->initialized);
    ads->showBanner();
    ads->HideBanner();
    ads->ShowInterstitial();
    int fails = 0, success = 0;
    ads->ShowRewardedAd([&] { ++success; }, [&] { ++fails; });
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(success, 0);
    // Initialising twice does the work once.
    ads->InitializeAds();
    ads->InitializeAds();
    h.step(40);
    EXPECT_EQ(requestsOf("banner"), 1);
    EXPECT_EQ(requestsOf("rewarded"), 1);
    ads->RateUs();  // the store page waits behind the grown-ups' gate
    EXPECT_TRUE(h.engine().urlsOpened().empty());
    ASSERT_TRUE(ParentGate::instance);
    EXPECT_EQ(ParentGate::instance->waitingUrl, "market://details?id=com.cookaboo.kitchen");
    EXPECT_TRUE(logged("Package Name IS :com.cookaboo.kitchen"));
}
