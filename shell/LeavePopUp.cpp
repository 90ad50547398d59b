#include "LeavePopUp.h"

#include "BackKey.h"
#include "SceneCatalogue.h"
#include "ScreenFader.h"
#include "platform/Registration.h"
#include "platform/Services.h"

void LeavePopUp::fields(Fields& f) {
    f.field("popUp", popUp);
    f.set("popUp", popUp);
}

void LeavePopUp::methods(Methods& m) {
    m.method("Ask", [this] { Ask(); });
    m.method("Home", [this] { Home(); });
    m.method("Stay", [this] { Stay(); });
}

void LeavePopUp::start() {
    inDish_ = SceneCatalogue::number(App::activeSceneName()) >= SceneCatalogue::kShelf;
    popUp.setActive(false);
}

void LeavePopUp::update() {
    if (inDish_ && BackKey::take()) Ask();
}

// A scene already fading out is on its way elsewhere: nothing to ask.
void LeavePopUp::Ask() {
    if (popUp.ownActive()) return;
    if (ScreenFader::instance && ScreenFader::instance->FadingDirection > 0) return;
    popUp.setActive(true);
    Time::setTimeScale(0);
    BackKey::opened(popUp, [this] { Stay(); });
}

// Time runs again so that the fade-out can play; the question stays up over the scene meanwhile.
void LeavePopUp::Home() { Time::setTimeScale(1); }

// The stopped time must not follow the child into the next scene.
void LeavePopUp::onDestroy() {
    if (popUp && popUp.ownActive()) Time::setTimeScale(1);
}

void LeavePopUp::Stay() {
    popUp.setActive(false);
    Time::setTimeScale(1);
}

COOKABOO_CONTROLLER(LeavePopUp);
