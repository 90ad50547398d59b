// Scene 14, the broken oven: the child opens the oven, opens its door, taps the crack, and in
// the repair pop-up solders two spots with the iron and then sticks two crossed strips of tape
// over each spot. Then the pop-up closes on a mended oven and the next button appears.
#pragma once

#include <optional>

#include "shell/Station.h"

class MicrowaveFix : public StationOf<MicrowaveFix> {
public:
    static constexpr const char* kTypeName = "MicrowaveFix";

    // The second strip on a spot crosses the first at this angle.
    static constexpr float kCrossAngle = 40.0f;
    static constexpr float kIronMove = 0.5f;
    static constexpr float kWeldTime = 1.4f;
    static constexpr float kWaitingToolAlpha = 0.4f;

    SceneObject microwave;
    SceneObject crack;
    SceneObject closeDoor, openDoor;
    SceneObject PopUp;
    SceneObject microwaveButton;
    SceneObject tapeButton, solderingButton;
    SceneObject soldering;
    SceneObject solderingCol;
    std::vector<SceneObject> Area;
    SceneObject tapeRoll;
    SceneObject tape;
    std::vector<SceneObject> tapePiece;
    std::vector<SceneObject> tapeArea;
    SoundClip doorSound, weldingSound;
    SoundClip tapeSound;  // a strip of tape sticking on
    Ref<ParticleEffect> weldingPS1, weldingPS2;
    Ref<ParticleEffect> completePS1, completePS2, completePS3, completePS4, completePS5, completePS6;
    SceneObject indicator1, indicator1a, indicator2, indicator3;
    SceneObject waitHint;  // the hand that drags the next tool or piece while nothing is held
    SceneObject tapeHand;  // the tape button's hand, shown once the button may be pressed
    SceneObject OvenFixButton;
    bool doorOpened = false;
    bool crackPressed = false;
    bool popupActive = false;
    bool solderingActive = false;
    bool tapeRollActive = false;
    bool tapePieceActive = false;
    int counter1 = 0, counter2 = 0;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void update() override;
    void ButtonClicked(int i);
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    Routine Appear();
    Routine ShowPopUp();
    Routine Weld(const SceneObject& spot, const Ref<ParticleEffect>& sparks);
    Routine Reverse();
    Routine BackToMain();

private:
    void invite();
    std::optional<Vec3> invitedAt_;
    void touchOven();
    void touchPopUp();
    bool solder();
    bool stick();
    static void setInteractable(const SceneObject& o, bool on);
    static void showTurn(const SceneObject& toolButton);
};
