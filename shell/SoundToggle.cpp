/*
 * Flips the application's mute state on a press and chooses the picture from that state again in
 * each update, keeping no copy of its own.
 */
#include "SoundToggle.h"

#include "platform/Registration.h"
#include "platform/Services.h"

void SoundToggle::fields(Fields& f) {
    f.field("soundOn", soundOn);
    f.field("soundOff", soundOff);
}

void SoundToggle::methods(Methods& m) {
    m.method("Toggle", [this] { Toggle(); });
}

void SoundToggle::update() {
    if (auto img = object().get<UiImage>()) img->sprite = App::muted() ? soundOff : soundOn;
}

void SoundToggle::Toggle() { App::setMuted(!App::muted()); }

COOKABOO_CONTROLLER(SoundToggle);
