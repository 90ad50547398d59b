// The one door between the game and the ad network: a singleton that survives scene loads,
// initialises the network once, keeps a banner, an interstitial and a rewarded video loaded, and
// reports a rewarded video's outcome through at most one of two callbacks.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/AdNetworkSdk.h"
#include "platform/Parts.h"

class MobAdsNetwork : public BehaviourOf<MobAdsNetwork> {
public:
    static constexpr const char* kTypeName = "MobAdsNetwork";
    static inline Ref<MobAdsNetwork> instance;
    static inline std::shared_ptr<AdNetworkSdk::Ad> bannerView, interstitial, rewardedAd;

    std::string BannerID = "test-banner-unit";
    std::string RewardedVideoId = "test-rewarded-unit";
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = -1;
    bool initialized = false;
    bool bannerUsed = true, intersitialUsed = true, rewardedAdUsed = true;
    std::function<void()> successAction, failAction;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void comeAlive() override;
    void start() override;
    void onDestroy() override;

    void InitializeAds();
    void showBanner();
    void HideBanner();
    void ShowInterstitial();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    void RateUs();
    // A full-screen advert (an interstitial or a video) covers the whole game now.
    static bool coversScene() { return AdNetworkSdk::fullScreenShowing(); }

    void LoadInterstitial(int id);
    void LoadInterstitial();
    void loadBanner();
    void CreateAndLoadRewardedAd();
    AdNetworkSdk::AdRequest CreateAdRequest() const;

    static void resetStatics();

private:
    // A failed load is asked again after a pause that doubles with each failure in a row, from 2 s
    // to a minute, and starts over after a success: a failing network hears from the game a few
    // times a minute, not every few frames.
    struct Backoff {
        static constexpr float kFirst = 2.0f, kLongest = 60.0f;
        float next = kFirst;
        float take() {
            float d = next;
            next = std::min(next * 2.0f, kLongest);
            return d;
        }
        void reset() { next = kFirst; }
    };
    Routine retryAfter(float seconds, std::function<void()> load);
    Backoff interstitialRetry_, rewardedRetry_;
    void endReward(bool earned);
    bool duplicate_ = false;
    bool initStarted_ = false;
};
