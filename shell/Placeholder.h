// Stand-ins for scenes whose stations are still being built: a dish button that records the
// choice, and a route that points the scene's next button at the next scene of the dish's line.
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

class PlaceholderDishes : public BehaviourOf<PlaceholderDishes> {
public:
    static constexpr const char* kTypeName = "PlaceholderDishes";
    void methods(Methods& m) override;
};
