#include "ConcentAndPolicy.h"

#include "MobAdsNetwork.h"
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
    f.set("consentPanel", consentPanel);
}

void ConcentAndPolicy::methods(Methods& m) {
    m.method("Accept", [this] { Accept(); });
    m.method("Decline", [this] { Decline(); });
    m.method("ShowPrivacy", [this] { ShowPrivacy(); });
    m.method("PrivacyOkay", [this] { PrivacyOkay(); });
}

void ConcentAndPolicy::start() {
    if (Settings::hasKey("ConsentSet")) {
        initializeAds();
        consentPanel.setActive(false);
    } else {
        consentPanel.setActive(true);
    }
}

// Only a parent's answer here writes "ConsentSet"; without it every ad request asks for
// non-personalised ads.
void ConcentAndPolicy::answer(int consent) {
    Settings::setInt("ConsentSet", consent);
    consentPanel.setActive(false);
    initializeAds();
}

void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }

void ConcentAndPolicy::ShowPrivacy() {
    if (privacyPanel) privacyPanel.setActive(true);
}

void ConcentAndPolicy::PrivacyOkay() {
    if (privacyPanel) privacyPanel.setActive(false);
}

COOKABOO_CONTROLLER(ConcentAndPolicy);
