// The title scene: the intro in which the title picture slides together, the music that plays on
// through every later scene, the play button and the privacy-policy panel.
#pragma once

#include "platform/Parts.h"

class MainMenu : public BehaviourOf<MainMenu> {
public:
    static constexpr const char* kTypeName = "MainMenu";
    // The music object kept alive across scenes; it reads as none once destroyed.
    static inline SceneObject bgMusic;

    SceneObject title, character, fries, plate, ketchup, sauce;
    SceneObject button;
    SceneObject spark;
    SceneObject bgMusicInstance;
    SceneObject privacyPolicy;
    SceneObject exit;
    SceneObject ppbutton;
    SceneObject playButton;
    // The hand that shows a child where to start, once the play button can be pressed.
    SceneObject playHint;
    bool opened = false;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;

    void click();
    void OnClickPP();

private:
    void intro();
};
