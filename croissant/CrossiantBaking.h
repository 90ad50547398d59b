// Scene 15, the oven: open the oven, open its door, slide the tray of croissants in, close the
// door and press the switch. The raw croissants fade into baked ones in 10 s behind the glass,
// a ding sounds, and the child opens the door on the finished tray.
#pragma once

#include "shell/Station.h"

class CrossiantBaking : public StationOf<CrossiantBaking> {
public:
    static constexpr const char* kTypeName = "CrossiantBaking";

    static constexpr float kBakeSeconds = 10.0f;

    SceneObject tray;
    SceneObject tray1;
    SceneObject tray2;
    std::vector<SceneObject> crossiants;
    std::vector<SceneObject> cookedCrossiants;
    SceneObject microwave;
    SceneObject closeDoor, openDoor;
    SceneObject microButton;
    SoundClip openDoorSound, closeDoorSound, microwaveSound, ding;
    Ref<ParticleEffect> completePS1;
    SceneObject indicator1, indicator2, indicator3, indicator4, indicator5;
    bool doorOpened = false;
    bool doorOpened2 = false;
    SceneObject microwaveButton;
    bool crossput = false;
    bool doorclose = false;
    bool buttonActive = false;
    // The light inside the oven, on while it bakes.
    SceneObject ovenLight;
    // The timer on the oven: its ring fills a tenth a second and its hand goes once round, so a
    // child sees the oven is busy and how long is left.
    SceneObject bakeTimer, timerHand;
    std::vector<SceneObject> timerSeconds;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void ButtonClicked();
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    Routine Appear();
    Routine done();

private:
    bool trayIn_ = false;
    void bake();
    Routine baking();
    Routine timing();
};
