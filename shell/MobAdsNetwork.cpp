/*
 * Keeps one advert of each kind ready and replaces it when it is used up or fails. comeAlive()
 * settles which copy is the singleton; after that InitializeAds() must run, since its callback is
 * what starts the first loads. From there the interstitial and the rewarded video keep themselves
 * going: their event handlers load the next one at once after a showing, or through retryAfter()
 * after a failed load. The show methods only use what is already loaded and never wait for it. The
 * adverts are static, while the retry pauses and the reward callbacks belong to the singleton.
 */
#include "MobAdsNetwork.h"

#include "ParentGate.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/Services.h"

namespace sdk = AdNetworkSdk;

void MobAdsNetwork::fields(Fields& f) {
    f.field("BannerID", BannerID);
    f.field("RewardedVideoId", RewardedVideoId);
    f.field("PackageName", PackageName);
    f.field("InterstitialIds", InterstitialIds);
    f.field("interstitialCounter", interstitialCounter);
    f.field("initialized", initialized);
    f.field("bannerUsed", bannerUsed);
    f.field("intersitialUsed", intersitialUsed);
    f.field("rewardedAdUsed", rewardedAdUsed);
    f.atLeast("InterstitialIds", InterstitialIds, 1);
}

void MobAdsNetwork::methods(Methods& m) {
    m.method("InitializeAds", [this] { InitializeAds(); });
    m.method("showBanner", [this] { showBanner(); });
    m.method("HideBanner", [this] { HideBanner(); });
    m.method("ShowInterstitial", [this] { ShowInterstitial(); });
    m.method("RateUs", [this] { RateUs(); });
}

// The first copy lives for the whole process; a copy in a later scene never survives.
void MobAdsNetwork::comeAlive() {
    if (!instance) {
        object().keepAcrossScenes();
        instance = self();
    } else {
        // start() reads this flag, so a copy on its way out does not log about its package name.
        duplicate_ = true;
        object().destroy();
    }
}

void MobAdsNetwork::start() {
    if (duplicate_ || initialized) return;
    if (PackageName.empty())
        Log::error("Enter a valid package name in inspector view!");
    else
        Log::debug("Package Name IS :" + PackageName);
}

void MobAdsNetwork::onDestroy() {
    // A duplicate is destroyed too, and must not clear the reference to the copy that lives on.
    if (instance.get() == this) instance = {};
}

void MobAdsNetwork::resetStatics() {
    instance = {};
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
}

void MobAdsNetwork::InitializeAds() {
    // `initialized` turns true only in the callback below, so `initStarted_` is what stops a
    // second call made while the network is still starting.
    if (initialized || initStarted_) return;
    initStarted_ = true;
    // A missing answer counts as a refusal: only a stored 1 gives consent.
    bool consent = Settings::hasKey("ConsentSet") && Settings::getInt("ConsentSet") == 1;
    sdk::setAdapterConsent(consent);
    sdk::initialize([this] {
        initialized = true;
        if (intersitialUsed) LoadInterstitial(0);
        if (bannerUsed) loadBanner();
        if (rewardedAdUsed) CreateAndLoadRewardedAd();
        // Matches the LoadInterstitial(0) above, so the next rotation step moves on to entry 1.
        interstitialCounter = 0;
        sdk::setIosAppPauseOnBackground(true);
    });
}

sdk::AdRequest MobAdsNetwork::CreateAdRequest() const {
    sdk::AdRequest r;
    r.keywords.push_back("game");
    // Asks for non-personalised adverts unless consent is stored as 1. The setting is read for
    // each request, so a changed answer takes effect with the next load.
    if (Settings::getInt("ConsentSet") != 1) r.extras["npa"] = "1";
    return r;
}

void MobAdsNetwork::showBanner() {
    if (bannerView) bannerView->show();
}

void MobAdsNetwork::HideBanner() {
    if (bannerView) bannerView->hide();
}

void MobAdsNetwork::ShowInterstitial() {
    // Does nothing when no interstitial is ready; the caller is not told and play simply goes on.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void MobAdsNetwork::loadBanner() {
    if (bannerView) bannerView->destroy();
    bannerView = sdk::createBanner(BannerID, sdk::BannerPosition::Top);
    auto& e = bannerView->events;
    e.loaded = [] { Log::debug("HandleAdLoaded event received"); };
    e.failedToLoad = [](const std::string& m) {
        Log::debug("HandleFailedToReceiveAd event received with message: " + m);
    };
    e.opening = [] { Log::debug("HandleAdOpened event received"); };
    e.closed = [] { Log::debug("HandleAdClosed event received"); };
    e.leftApplication = [] { Log::debug("HandleAdLeftApplication event received"); };
    bannerView->load(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial(int id) {
    if (InterstitialIds.empty()) return;  // nothing to rotate through (scenes always name one)
    // An index outside the list falls back to the rotation, which steps the counter to a valid
    // one. The empty list has to be ruled out first, or the two overloads would call each other
    // without end.
    if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial();
        return;
    }
    if (interstitial) interstitial->destroy();
    interstitial = sdk::createInterstitial(InterstitialIds[static_cast<size_t>(id)]);
    auto& e = interstitial->events;
    e.loaded = [this] {
        interstitialRetry_.reset();
        Log::debug("HandleInterstitialLoaded event received");
    };
    e.failedToLoad = [this](const std::string& m) {
        Log::debug("HandleInterstitialFailedToLoad event received with message: " + m);
        interstitial->events.clear();
        // The retry goes through the rotation, so it asks for the next unit and not the one that
        // just failed. Failures in a row wait 2, 4, 8, 16, 32 and then 60 seconds.
        startRoutine(retryAfter(interstitialRetry_.take(), [this] { LoadInterstitial(); }));
    };
    e.opening = [] { Log::debug("HandleInterstitialOpened event received"); };
    e.closed = [this] {
        Log::debug("HandleInterstitialClosed event received");
        interstitial->events.clear();
        LoadInterstitial();
    };
    e.leftApplication = [] { Log::debug("HandleInterstitialLeftApplication event received"); };
    interstitial->load(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
    interstitialCounter += 1;
    // With three ids the counter runs 0, 1, 2 and then 3, which is past the end and wraps to 0.
    // With a single id every step wraps, so the same unit is loaded again.
    if (interstitialCounter < static_cast<int>(InterstitialIds.size())) {
        LoadInterstitial(interstitialCounter);
    } else {
        interstitialCounter = 0;
        LoadInterstitial(0);
    }
}

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    // A rewarded advert serves one showing, so a new object is made each time, from the same unit
    // id.
    rewardedAd = sdk::createRewarded(RewardedVideoId);
    auto& e = rewardedAd->events;
    e.loaded = [this] {
        rewardedRetry_.reset();
        Log::debug("RewardedAdLoaded event received");
    };
    e.failedToLoad = [this](const std::string& m) {
        rewardedAd->events.clear();
        // Uses its own pause, so failing interstitials do not slow down the videos.
        startRoutine(retryAfter(rewardedRetry_.take(), [this] { CreateAndLoadRewardedAd(); }));
        Log::debug("RewardedAdFailedToLoad event received with message: " + m);
    };
    e.opening = [] { Log::debug("RewardedAdOpening event received"); };
    e.failedToShow = [this](const std::string& m) {
        rewardedAd->events.clear();
        endReward(false);
        CreateAndLoadRewardedAd();
        Log::debug("RewardedAdFailedToShow event received with message: " + m);
    };
    e.earnedReward = [this] { endReward(true); };
    e.closed = [this] {
        rewardedAd->events.clear();
        CreateAndLoadRewardedAd();
        Log::debug("RewardedAdClosed event received");
    };
    rewardedAd->load(CreateAdRequest());
}

// Both parameters are taken by value on purpose: the coroutine keeps its own copies, while a
// reference could dangle by the time the wait is over. The wait is in real time, so a scene
// stopped by time scale 0 does not hold up the retry.
Routine MobAdsNetwork::retryAfter(float seconds, std::function<void()> load) {
    co_await waitReal(seconds);
    load();
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    // Stored before anything else, because endReward() looks for them here. When no video is
    // ready, `Fail` runs before this method returns.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (!rewardedAd) {
        endReward(false);
    } else if (rewardedAd->isLoaded()) {
        rewardedAd->show();
    } else {
        endReward(false);
        Log::debug("Rewarded ad is not ready yet");
    }
}

// A video ends in at most one of its two callbacks: whichever comes first takes both away, so no
// late event can call the other one as well.
void MobAdsNetwork::endReward(bool earned) {
    // The chosen callback is moved to a local and both members are emptied before it runs. It may
    // therefore call ShowRewardedAd() itself without its new pair being wiped afterwards.
    std::function<void()> run = earned ? std::move(successAction) : std::move(failAction);
    successAction = nullptr;
    failAction = nullptr;
    if (run) run();
}

// Goes through the grown-ups' gate, so in a scene without one no store page opens.
void MobAdsNetwork::RateUs() { ParentGate::open("market://details?id=" + PackageName); }

COOKABOO_CONTROLLER(MobAdsNetwork);
COOKABOO_STATICS(
    MobAdsNetwork,
    [](Fields& f) {
        // Passed through a local, so whatever is done with the field cannot alter `instance`
        // itself.
        bool live = static_cast<bool>(MobAdsNetwork::instance);
        f.field("instance", live);
    },
    [] { MobAdsNetwork::resetStatics(); });
