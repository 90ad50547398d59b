// A trigger that pops each object entering it up to full size, once per object.
#pragma once

#include "platform/Parts.h"

class PopUpVege : public BehaviourOf<PopUpVege> {
public:
    static constexpr const char* kTypeName = "PopUpVege";
    void onTriggerEnter(SceneObject other) override;
};
