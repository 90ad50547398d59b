// The menu UI script. On the title it starts advertising and, until a grown-up has accepted the
// privacy note once, stops the title behind that note; in every scene that holds it, it decides
// whether an interstitial is wanted next and whether the banner shows.
#pragma once

#include "platform/Parts.h"

class UIEffectAndAdsScript : public BehaviourOf<UIEffectAndAdsScript> {
public:
    static constexpr const char* kTypeName = "UIEffectAndAdsScript";
    SceneObject personalizeObjectPopUp;
    std::vector<SceneObject> UIButtons;
    bool showBannerAd = false;
    bool showInterstitials = false;
    SceneObject exitPopUp;
    std::string websiteLink;
    std::vector<Ref<AudioOutput>> audios;
    std::vector<int> buttonsWhichAreFalse;
    SceneObject websiteButton;
    // The privacy note was first answered in this run of the game (a first launch).
    static inline bool noteAnsweredThisRun = false;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;

    void PrivacyPolicyPopUpButtonPressed();
    void PrivacyPolicyButtonPressed();
    void WebsiteButtonPressed();

private:
    Routine StopAnimations();
    void hideButtons();
    void restoreButtons();
    void setVolumes(float v);
};
