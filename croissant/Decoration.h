// The last scene of every dish: the finished dish on the table, and four categories (ketchup,
// plate, background, snack) whose choices dress the table. Button handlers only; there is no
// pointer dispatch. The dish is finished when the child arrives, so the scene says so at once
// (a badge, stars and a cheer) and then offers home and replay, a few seconds in; dressing the
// table is free play, and opening every category brings the two buttons sooner still.
#pragma once

#include "platform/Parts.h"

class Decoration : public BehaviourOf<Decoration> {
public:
    static constexpr const char* kTypeName = "Decoration";

    SceneObject panel;
    std::vector<SceneObject> buttons;
    std::vector<Sprite> ketSprite, plateSprite, bgSprite, snackSprite;
    SceneObject ketchup, plate, bg, snack;
    std::vector<Sprite> ketchupSprite, platesSprite, backSprite, snacksSprite;
    std::vector<Sprite> dipSprite;  // the dip beside the burger, one per sauce
    SceneObject ketchupButton;
    SceneObject soySauce;  // the sushi's and the noodles' sauce, in place of the ketchup and its choices
    SceneObject burger, fries, ketchupLiquid, salad, noodle, sushi, crossiant;
    SceneObject home, replay;
    // The finished moment: a badge that pops up over the dish, a burst of stars and a sound.
    SceneObject finished;
    // The category buttons in the order of their handlers, and the hand that taps the next one
    // not yet opened once the finished moment is over.
    std::vector<SceneObject> categoryButtons;
    SceneObject categoryHand;
    Ref<ParticleEffect> endPS;
    SoundClip endSound;
    std::string item;
    int num = 0;
    bool once1 = false, once2 = false, once3 = false, once4 = false;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    // Nothing of the finished moment may pass unseen under a full-screen advert.
    bool startHeld() const override;

    // From the scene's start: the fade-in, then the moment, then home and replay.
    static constexpr float kMomentAt = 1.3f, kButtonsAt = 3.6f;
    // The hand's picture points down-left: its fingertip lands on the button's middle.
    static constexpr Vec3 kHandOffset{0.35f, 0.35f, 0};
    void OnButtonClicked(int i);
    void OnChoiceClick(int i);

private:
    void noSauces();
    struct Category {
        std::vector<Sprite>* thumbnails;
        bool* counted;
        const char* key;
        SceneObject* target;
        std::vector<Sprite>* choices;
    };
    Category category(int i);
    void countCategory();
    void showHomeAndReplay();
    void pointAtNextCategory();
    bool handsOut_ = false;
    Routine FinishedMoment();
};
