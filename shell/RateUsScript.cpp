#include "RateUsScript.h"

#include "BackKey.h"
#include "ParentGate.h"
#include "UIEffectAndAdsScript.h"
#include "platform/Registration.h"
#include "platform/Services.h"
#include "platform/Tween.h"

void RateUsScript::fields(Fields& f) {
    f.field("blackTexture", blackTexture);
    f.field("rateUsPopUp", rateUsPopUp);
    f.field("rateUsLink", rateUsLink);
    f.set("blackTexture", blackTexture ? blackTexture->object() : SceneObject());
    f.set("rateUsPopUp", rateUsPopUp);
}

void RateUsScript::methods(Methods& m) {
    m.method("ShowRateUsPopUp", [this] { ShowRateUsPopUp(); });
    m.method("rateUsButton", [this] { rateUsButton(); });
    m.method("WillRateUsLaterButton", [this] { WillRateUsLaterButton(); });
}

void RateUsScript::start() { ShowRateUsPopUp(); }

// Nothing is asked of a grown-up before the privacy note is answered, and not in the run that
// answered it either: a first launch is for the child's first dish.
void RateUsScript::ShowRateUsPopUp() {
    if (Settings::getInt("IsWeRated") != 0 || !App::internetReachable()) return;
    if (Settings::getInt("Consent") != 1 || UIEffectAndAdsScript::noteAnsweredThisRun) return;
    blackTexture->catchesTouches = true;
    Tween::color(blackTexture, {1, 1, 1, 0.5f}, 0.5f).onComplete([this] {
        rateUsPopUp.setActive(true);
        Time::setTimeScale(0);  // the scene stands still behind the question
        BackKey::opened(rateUsPopUp, [this] { WillRateUsLaterButton(); });
    });
}

// Rated only once the store page has really opened behind the grown-ups' gate: a child's tap
// on the stars, a closed gate or a machine with no store leaves the question for another day.
void RateUsScript::rateUsButton() {
    Time::setTimeScale(1);
    ParentGate::open("market://details?id=" + rateUsLink, [] { Settings::setInt("IsWeRated", 1); });
    hide();
}

void RateUsScript::WillRateUsLaterButton() {
    Time::setTimeScale(1);
    hide();
}

void RateUsScript::hide() {
    blackTexture->catchesTouches = false;
    Tween::color(blackTexture, {1, 1, 1, 0}, 0.5f);
    rateUsPopUp.setActive(false);
}

COOKABOO_CONTROLLER(RateUsScript);
