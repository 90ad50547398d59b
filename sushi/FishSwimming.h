// The swimming of each spawned fish and jellyfish: to and fro between two turning points at one
// unit a second, facing the way it goes. Its name picks the way it sets off and which way its
// picture faces; a creature with any other name keeps still.
#pragma once

#include "platform/Parts.h"

class FishSwimming : public BehaviourOf<FishSwimming> {
public:
    static constexpr const char* kTypeName = "FishSwimming";
    static constexpr float kTurnLeftAt = -3.78f;
    static constexpr float kTurnRightAt = 2.85f;
    static constexpr float kSpeed = 1.0f;  // world units per second

    float minX = 0, maxX = 0;
    Vec3 prevPosition;
    bool change = false;   // in the second leg of the round trip
    bool rotated = false;  // the half turn of this leg has been made

    void fields(Fields& f) override;
    void start() override;
    void update() override;
};
