// The advertising facade over the simulated network, as the title scene sets it up.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/AdNetworkSdk.h"
#include "platform/Log.h"
#include "shell/AdsCallingScript.h"
#include "shell/MobAdsNetwork.h"
#include "shell/ParentGate.h"
#include "tests/Harness.h"
#include "tests/Process.h"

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
        h.runUntil([] { return interstitialUnits().size() >= 4; }, 1800);  // after 2, 4 and 8 s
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

// A failed load was asked again at once: with a failing network one burger run made over a
// thousand requests. Each retry now waits 2 s, then twice as long each time up to a minute, and a
// success starts the count over; the interstitial units still take turns.
TEST(Ads, FailedLoadsBackOffFromTwoSecondsToAMinuteAndStartOverAfterASuccess) {
    HarnessOptions o;
    o.ads = "fail";
    Harness h(o);
    title(h);
    auto framesOf = [](const std::string& kind) {
        std::vector<long> frames;
        for (auto& r : AdNetworkSdk::requests())
            if (r.kind == kind) frames.push_back(r.frame);
        return frames;
    };
    auto gapsOf = [&](const std::string& kind) {
        std::vector<long> f = framesOf(kind), gaps;
        for (size_t i = 1; i < f.size(); ++i) gaps.push_back(f[i] - f[i - 1]);
        return gaps;
    };
    h.stepSeconds(130.0f);
    // Each gap is the answer's 0.3 s (18 frames) and the pause.
    const std::vector<long> expected{18 + 120, 18 + 240, 18 + 480, 18 + 960, 18 + 1920, 18 + 3600};
    EXPECT_EQ(gapsOf("interstitial"), expected);
    EXPECT_EQ(gapsOf("rewarded"), expected);
    EXPECT_EQ(interstitialUnits(), (std::vector<std::string>{kUnits[0], kUnits[1], kUnits[2], kUnits[0],
                                                             kUnits[1], kUnits[2], kUnits[0]}));

    // The network comes back: the next retry fills, and the next failure waits 2 s again.
    AdNetworkSdk::configure(AdNetworkSdk::Mode::Ok, true);
    ASSERT_TRUE(h.runUntil([] { return MobAdsNetwork::interstitial->isLoaded(); }, 60 * 61));
    AdNetworkSdk::configure(AdNetworkSdk::Mode::Fail, true);
    MobAdsNetwork::instance->ShowInterstitial();
    ASSERT_TRUE(AdNetworkSdk::fullScreenShowing());
    h.tap(adClosePoint());
    size_t before = framesOf("interstitial").size();
    h.stepSeconds(3.0f);
    std::vector<long> f = framesOf("interstitial");
    ASSERT_EQ(f.size(), before + 1);
    EXPECT_EQ(f.back() - f[before - 1], 18 + 120);
}

// The whole burger run, as a process: a handful of requests with a failing network, as with a
// working one, where there were over a thousand.
TEST(Ads, ABurgerRunWithAFailingNetworkMakesAFewRequests) {
    TempDir d;
    auto requests = [&](const char* mode) {
        std::string dump = d.path + "/" + mode + ".json";
        GameRun r = runGame(std::string("--headless --autoplay burger --ads ") + mode + " --data-dir '" +
                            d.path + "/" + mode + "' --dump '" + dump + "'");
        EXPECT_EQ(r.code, 0) << r.output;
        std::ifstream in(dump);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        return j.is_object() ? j["adRequests"].size() : size_t(0);
    };
    size_t ok = requests("ok"), failing = requests("fail");
    EXPECT_GT(ok, 0u);
    EXPECT_GT(failing, ok);
    EXPECT_LE(failing, 20u);  // about 165 s: six retries of each kind, the banner once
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
