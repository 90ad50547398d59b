/*
 * Sets up a scene's adverts and, on the title, runs the privacy note. start hides the title's
 * buttons, then either restores them at once or lets StopAnimations show the note and freeze the
 * game; PrivacyPolicyPopUpButtonPressed stores the answer and undoes the freeze. The GameManager
 * flags carry the advert state from scene to scene, while buttonsWhichAreFalse links hideButtons
 * to restoreButtons.
 */
#include "UIEffectAndAdsScript.h"

#include <algorithm>

#include "BackKey.h"
#include "GameManager.h"
#include "MobAdsNetwork.h"
#include "ParentGate.h"
#include "SceneCatalogue.h"
#include "platform/Engine.h"
#include "platform/Registration.h"
#include "platform/Services.h"

void UIEffectAndAdsScript::fields(Fields& f) {
    f.field("personalizeObjectPopUp", personalizeObjectPopUp);
    f.field("UIButtons", UIButtons);
    f.field("showBannerAd", showBannerAd);
    f.field("showInterstitials", showInterstitials);
    f.field("exitPopUp", exitPopUp);
    f.field("websiteLink", websiteLink);
    f.field("audios", audios);
    f.field("buttonsWhichAreFalse", buttonsWhichAreFalse);
    f.field("websiteButton", websiteButton);
}

void UIEffectAndAdsScript::methods(Methods& m) {
    m.method("PrivacyPolicyPopUpButtonPressed", [this] { PrivacyPolicyPopUpButtonPressed(); });
    m.method("PrivacyPolicyButtonPressed", [this] { PrivacyPolicyButtonPressed(); });
    m.method("WebsiteButtonPressed", [this] { WebsiteButtonPressed(); });
}

void UIEffectAndAdsScript::start() {
    Input::setMultiTouch(true);
    bool online = App::internetReachable();
    if (App::activeSceneName() == SceneCatalogue::name(0)) {
        // Ads start here, but the consent stays unanswered: only a grown-up's choice on the
        // consent panel writes "ConsentSet", and until it is 1 every request is non-personalised.
        if (online) {
            if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
            GameManager::mobAdsInitialized = true;
        }
        // Hiding comes before either outcome because it also records which buttons were inactive;
        // restoreButtons relies on that record.
        hideButtons();
        // Only an accepted note ("Consent" 1) skips it; anything else asks again rather than
        // leaving the title without buttons.
        if (Settings::getInt("Consent") == 1)
            restoreButtons();
        else if (GameManager::showPopUp)
            startRoutine(StopAnimations());
        else
            restoreButtons();
    }
    GameManager::showAds = online && showInterstitials;
    // The title block above must run first, so that the title can handle its own banner in the
    // same start. A banner is shown again only if the flag says it was hidden; one already on
    // screen is left alone.
    if (GameManager::mobAdsInitialized) {
        if (!showBannerAd) {
            if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
            GameManager::isBannerHide = true;
        } else if (GameManager::isBannerHide) {
            if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
            GameManager::isBannerHide = false;
        }
    }
}

// The freeze comes last, after the one-second wait. From then on scaled time stands still until
// the note is accepted.
Routine UIEffectAndAdsScript::StopAnimations() {
    co_await wait(1.0f);
    setVolumes(0.0f);
    if (personalizeObjectPopUp) personalizeObjectPopUp.setActive(true);
    if (websiteButton) websiteButton.setActive(false);
    if (exitPopUp) exitPopUp.setActive(false);
    Time::setTimeScale(0);
}

// Closes the note however it was opened. After the privacy button, which neither freezes nor
// mutes, it still sets the time scale to 1 and the volumes to half.
void UIEffectAndAdsScript::PrivacyPolicyPopUpButtonPressed() {
    if (personalizeObjectPopUp) personalizeObjectPopUp.setActive(false);
    if (websiteButton) websiteButton.setActive(true);
    restoreButtons();
    if (exitPopUp) exitPopUp.setActive(true);
    // The old value has to be read before the next line overwrites it; accepting a reopened note
    // therefore does not set the flag.
    if (Settings::getInt("Consent") != 1) noteAnsweredThisRun = true;
    Settings::setInt("Consent", 1);
    Time::setTimeScale(1);
    setVolumes(0.5f);
}

void UIEffectAndAdsScript::PrivacyPolicyButtonPressed() {
    hideButtons();
    if (personalizeObjectPopUp) personalizeObjectPopUp.setActive(true);
    if (exitPopUp) exitPopUp.setActive(false);
    // Opened again after it was answered, back closes it; the first note must be answered.
    if (Settings::getInt("Consent") == 1)
        BackKey::opened(personalizeObjectPopUp, [this] { PrivacyPolicyPopUpButtonPressed(); });
}

void UIEffectAndAdsScript::WebsiteButtonPressed() { ParentGate::open(websiteLink); }

// Must alternate with restoreButtons: a second call in a row would find every button inactive,
// record them all, and the next restore would show none.
void UIEffectAndAdsScript::hideButtons() {
    for (size_t i = 0; i < UIButtons.size(); ++i) {
        if (!UIButtons[i]) continue;
        if (!UIButtons[i].ownActive()) buttonsWhichAreFalse.push_back(static_cast<int>(i));
        UIButtons[i].setActive(false);
    }
}

// The record is not cleared, so a button once noted as inactive stays out of later restores too.
// Duplicate entries make no difference to the search.
void UIEffectAndAdsScript::restoreButtons() {
    for (size_t i = 0; i < UIButtons.size(); ++i) {
        bool wasHidden = std::find(buttonsWhichAreFalse.begin(), buttonsWhichAreFalse.end(),
                                   static_cast<int>(i)) != buttonsWhichAreFalse.end();
        if (UIButtons[i] && !wasHidden) UIButtons[i].setActive(true);
    }
}

// The music and the sound manager keep their own volume; every other output of the scene is
// muted behind the note and comes back at half volume.
void UIEffectAndAdsScript::setVolumes(float v) {
    // The list is gathered afresh on each call, so it holds the outputs that exist now and
    // replaces whatever the scene had bound.
    audios.clear();
    Engine::get().forEachNode([&](Node* n) {
        if (n->destroyed) return;
        for (auto& p : n->parts)
            if (auto a = std::dynamic_pointer_cast<AudioOutput>(p); a && !p->destroyed())
                audios.emplace_back(a);
    });
    for (auto& a : audios) {
        // The exceptions go by object name, so renaming either object would put its output under
        // the note's volume changes.
        const std::string& name = a->object().name();
        if (name != "BGMusic" && name != "SoundManager") a->setVolume(v);
    }
}

COOKABOO_CONTROLLER(UIEffectAndAdsScript);
COOKABOO_STATICS(UIEffectAndAdsScript, [](Fields& f) {
    f.field("noteAnsweredThisRun", UIEffectAndAdsScript::noteAnsweredThisRun);
});
