/*
 * Stores the advert choice in the `ConsentSet` setting, shows it and starts the adverts. Accept()
 * passes through ParentGate and Decline() goes straight on; both end in answer(), which writes the
 * setting, refreshes the marks from it and initialises the network. start() shows the stored
 * answer too, but initialises the network only if there is one.
 */
#include "ConcentAndPolicy.h"

#include "BackKey.h"
#include "MobAdsNetwork.h"
#include "ParentGate.h"
#include "platform/Registration.h"
#include "platform/Services.h"

namespace {
void initializeAds() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
}
}  // namespace

void ConcentAndPolicy::fields(Fields& f) {
    f.field("consentPanel", consentPanel);
    f.field("privacyPanel", privacyPanel);
    f.field("chosenYes", chosenYes);
    f.field("chosenNo", chosenNo);
    f.set("consentPanel", consentPanel);
}

void ConcentAndPolicy::methods(Methods& m) {
    m.method("Accept", [this] { Accept(); });
    m.method("Decline", [this] { Decline(); });
    m.method("ShowPrivacy", [this] { ShowPrivacy(); });
    m.method("PrivacyOkay", [this] { PrivacyOkay(); });
}

void ConcentAndPolicy::start() {
    // The key's presence decides, not its value: a stored 0 (No) initialises the network too.
    if (Settings::hasKey("ConsentSet")) initializeAds();
    consentPanel.setActive(true);
    showAnswer();
}

// Only a parent's answer here writes "ConsentSet"; without it every ad request asks for
// non-personalised ads.
void ConcentAndPolicy::answer(int consent) {
    // Written first, because showAnswer() reads the setting back.
    Settings::setInt("ConsentSet", consent);
    showAnswer();
    initializeAds();
}

// Nothing is written without the gate: a scene without one leaves the choice unmade.
void ConcentAndPolicy::Accept() {
    ParentGate::guard([this] { answer(1); });
}

void ConcentAndPolicy::showAnswer() {
    bool set = Settings::hasKey("ConsentSet");
    int v = Settings::getInt("ConsentSet");
    // With no stored answer both lists are hidden; a stored value other than 1 counts as No.
    for (auto& o : chosenYes)
        if (o) o.setActive(set && v == 1);
    for (auto& o : chosenNo)
        if (o) o.setActive(set && v != 1);
}
void ConcentAndPolicy::Decline() { answer(0); }

void ConcentAndPolicy::ShowPrivacy() {
    if (!privacyPanel) return;
    privacyPanel.setActive(true);
    BackKey::opened(privacyPanel, [this] { PrivacyOkay(); });
}

void ConcentAndPolicy::PrivacyOkay() {
    if (privacyPanel) privacyPanel.setActive(false);
}

COOKABOO_CONTROLLER(ConcentAndPolicy);
