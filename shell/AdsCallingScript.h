// A small test panel that puts the advertising operations on buttons and counts the outcomes of
// rewarded videos.
#pragma once

#include "platform/Parts.h"

class AdsCallingScript : public BehaviourOf<AdsCallingScript> {
public:
    static constexpr const char* kTypeName = "AdsCallingScript";
    int success = 0, fails = 0;
    Ref<UiText> successCount, failCOunt;

    void fields(Fields& f) override;
    void methods(Methods& m) override;

    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();
    void RewardFailed();
};
