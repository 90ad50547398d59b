// A stand-in for scenes whose stations are still being built: a route that points the scene's
// next button at the next scene of the dish's line.
#pragma once

#include "platform/Parts.h"

class PlaceholderRoute : public BehaviourOf<PlaceholderRoute> {
public:
    static constexpr const char* kTypeName = "PlaceholderRoute";
    std::vector<int> byDish;  // the next scene for burger, noodles, sushi, croissant
    SceneObject button;

    void fields(Fields& f) override;
    void start() override;
};
