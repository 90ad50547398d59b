// The generic next-scene button: a burst, a fade to covered, then the loading screen.
#pragma once

#include "platform/Parts.h"

class GoToNextSceneWithLoadingScript : public BehaviourOf<GoToNextSceneWithLoadingScript> {
public:
    static constexpr const char* kTypeName = "GoToNextSceneWithLoadingScript";
    int sceneNumber = 0;
    Ref<ParticleEffect> hit;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void GoToNextScene();

private:
    Routine NextScene();
};
