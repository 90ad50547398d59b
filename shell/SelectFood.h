// The dish selection scene. `choice` is the dish every later scene reads: 0 burger,
// 1 noodles, 2 sushi, 3 croissant.
#pragma once

#include "platform/Parts.h"

class SelectFood : public BehaviourOf<SelectFood> {
public:
    static constexpr const char* kTypeName = "SelectFood";
    static inline int choice = 0;
};
