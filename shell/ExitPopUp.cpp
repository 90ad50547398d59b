/*
 * Turns a back press that BackKey::take() leaves over, or a call to ShowExitPopUp(), into the exit
 * question. Showing it hides the listed buttons and registers NoButton() as the close action, so
 * the next back press takes the question down and brings the buttons back. YesButton() quits
 * through App::quit().
 */
#include "ExitPopUp.h"

#include "BackKey.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/Services.h"

void ExitPopUp::fields(Fields& f) {
    f.field("ExitPopBg", ExitPopBg);
    f.field("blackTexture", blackTexture);
    f.field("arrayOfButtonsToHide", arrayOfButtonsToHide);
    f.field("buttonAudioSource", buttonAudioSource);
    f.field("buttonClickSound", buttonClickSound);
    f.set("ExitPopBg", ExitPopBg);
    f.set("blackTexture", blackTexture);
}

void ExitPopUp::methods(Methods& m) {
    m.method("YesButton", [this] { YesButton(); });
    m.method("NoButton", [this] { NoButton(); });
    m.method("ShowExitPopUp", [this] { ShowExitPopUp(); });
}

void ExitPopUp::start() {
    ExitPopBg.setActive(false);
    blackTexture.setActive(false);
}

// With nothing else open the back key asks the question; on the question it answers "stay".
void ExitPopUp::update() {
    if (BackKey::take()) ShowExitPopUp();
}

void ExitPopUp::ShowExitPopUp() {
    // Asking again while the panel is up changes nothing.
    if (ExitPopBg.ownActive()) return;
    Log::debug("Exit Button Pressed");
    ExitPopBg.setActive(true);
    blackTexture.setActive(true);
    for (auto& o : arrayOfButtonsToHide)
        if (o) o.setActive(false);
    BackKey::opened(ExitPopBg, [this] { NoButton(); });
}

void ExitPopUp::click() {
    if (buttonAudioSource) buttonAudioSource->playOneShot(buttonClickSound);
}

void ExitPopUp::YesButton() {
    click();
    App::quit();
}

void ExitPopUp::NoButton() {
    click();
    // Hiding the panel is also what takes it off BackKey's stack after a tap: entries no longer
    // shown are pruned there.
    ExitPopBg.setActive(false);
    blackTexture.setActive(false);
    for (auto& o : arrayOfButtonsToHide)
        if (o) o.setActive(true);
}

COOKABOO_CONTROLLER(ExitPopUp);
