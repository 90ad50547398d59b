// The back key asks whether to leave the game: Yes quits, No closes the question.
#pragma once

#include "platform/Parts.h"

class ExitPopUp : public BehaviourOf<ExitPopUp> {
public:
    static constexpr const char* kTypeName = "ExitPopUp";
    SceneObject ExitPopBg;
    SceneObject blackTexture;
    std::vector<SceneObject> arrayOfButtonsToHide;
    Ref<AudioOutput> buttonAudioSource;
    SoundClip buttonClickSound;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void update() override;

    void YesButton();
    void NoButton();
    // The on-screen exit button asks the same question as the back key.
    void ShowExitPopUp();

private:
    void click();
};
