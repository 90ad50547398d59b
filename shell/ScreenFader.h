// A full-screen texture over everything, the UI included: every scene fades in from covered,
// and covers again when it is left.
#pragma once

#include "platform/Parts.h"

class ScreenFader : public BehaviourOf<ScreenFader> {
public:
    static constexpr const char* kTypeName = "ScreenFader";
    static inline Ref<ScreenFader> instance;

    Sprite FadingTexture;
    float FadingSpeed = 0.8f;
    float a = 1.0f;
    int Depth = -1000;
    int FadingDirection = -1;

    void fields(Fields& f) override;
    void comeAlive() override;
    void onDestroy() override;
    void drawOverlay() override;
    void sceneLoaded(int direction);
};
