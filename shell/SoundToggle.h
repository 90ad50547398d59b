// The speaker button: switches all sound off and on, for touch screens that have no M key. Its
// picture follows the state, also when the M key changed it.
#pragma once

#include "platform/Parts.h"

class SoundToggle : public BehaviourOf<SoundToggle> {
public:
    static constexpr const char* kTypeName = "SoundToggle";
    Sprite soundOn, soundOff;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void update() override;
    void Toggle();
};
