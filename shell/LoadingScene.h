// The loading screen between any two scenes: it fills its bar, handles the advertising at the
// 20 % mark and at the full bar, fades out and loads the catalogue scene of SceneNumber.
#pragma once

#include "platform/Parts.h"

class LoadingScene : public BehaviourOf<LoadingScene> {
public:
    static constexpr const char* kTypeName = "LoadingScene";
    static inline int SceneNumber = 0;
    static inline bool showVideoAd = false;

    Ref<UiImage> LoadingBar;
    float LoadingTime = 0.6f;
    bool barFilled = false;
    Ref<UiText> percentageText;
    SceneObject adsText;
    bool interstitialLoaded = false;
    SceneObject iconToMove;
    float startingPosition = 0, endingPosition = 0;
    // The fill's round end, a disc as high as the bar, centred on the fill's cut edge (and kept
    // inside the bar at its two ends): the fill never shows a square cut.
    SceneObject fillEnd;

    // Stores the target and loads the loading screen; the current scene runs on meanwhile.
    static void LoadScene(int sceneNumber);
    void goToNextScene();

    void fields(Fields& f) override;
    void start() override;
    void update() override;

private:
    void placeFillEnd(float fill);
};
