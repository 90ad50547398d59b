/*
 * Passes advert requests on to the shared MobAdsNetwork instance and keeps the tally of rewarded
 * videos. methods() publishes the operations by name. Without an instance the plain requests do
 * nothing, but a rewarded video counts as failed at once. Otherwise its two callbacks lead to
 * RewardSuccessfull() or RewardFailed(), which raise a counter and show it if its label is set.
 */
#include "AdsCallingScript.h"

#include "MobAdsNetwork.h"
#include "platform/Registration.h"

void AdsCallingScript::fields(Fields& f) {
    f.field("success", success);
    f.field("fails", fails);
    f.field("successCount", successCount);
    f.field("failCOunt", failCOunt);
}

void AdsCallingScript::methods(Methods& m) {
    m.method("InitializeAds", [this] { InitializeAds(); });
    m.method("ShowIntersitial", [this] { ShowIntersitial(); });
    m.method("ShowBanner", [this] { ShowBanner(); });
    m.method("HideBanner", [this] { HideBanner(); });
    m.method("ShowRewardedAd", [this] { ShowRewardedAd(); });
}

void AdsCallingScript::InitializeAds() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    if (successCount) successCount->text = "0";
    if (failCOunt) failCOunt->text = "0";
}

void AdsCallingScript::ShowIntersitial() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->ShowInterstitial();
}

void AdsCallingScript::ShowBanner() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
}

void AdsCallingScript::HideBanner() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
    if (!MobAdsNetwork::instance) {
        RewardFailed();
        return;
    }
    // The outcome may arrive after this script is gone: the weak pointer does not keep it alive,
    // and the callbacks touch `this` only after alive() has found it neither freed nor marked
    // destroyed.
    std::weak_ptr<Part> self = weak_from_this();
    auto alive = [self] {
        auto p = self.lock();
        return p && !p->destroyed();
    };
    MobAdsNetwork::instance->ShowRewardedAd(
        [this, alive] {
            if (alive()) RewardSuccessfull();
        },
        [this, alive] {
            if (alive()) RewardFailed();
        });
}

void AdsCallingScript::RewardSuccessfull() {
    success += 1;
    if (successCount) successCount->text = std::to_string(success);
}

void AdsCallingScript::RewardFailed() {
    fails += 1;
    if (failCOunt) failCOunt->text = std::to_string(fails);
}

COOKABOO_CONTROLLER(AdsCallingScript);
