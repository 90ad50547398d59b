// The dish selection scene. `choice` is the dish every later scene reads. Two dishes wait under
// video buttons until a rewarded video has been watched; the unlocks are kept in "Video1" and
// "Video2".
#pragma once

#include "DishRoad.h"
#include "platform/Parts.h"

class SelectFood : public BehaviourOf<SelectFood> {
public:
    static constexpr const char* kTypeName = "SelectFood";
    static inline Dish choice = Dish::Burger;
    // The number of the dish picked on the last visit in this run of the game, -1 before any:
    // the hand then starts on the next dish to try.
    static inline int lastPicked = -1;

    std::vector<Ref<UiButton>> button;  // the four dish buttons, in `choice` order
    SceneObject FirstVideoBtn, SecondVideoBtn;
    SceneObject videoAdPopUp;
    SceneObject NoInternetPopUp;
    SceneObject RewardedVideoNotAvailablePopUp;
    // The hand on a dish, shown while the dishes wait for a choice.
    SceneObject dishHint;
    // Played when a video has unlocked a dish, with the dish's own stars and a little jump.
    SoundClip unlockSound;
    int BtnCount = 0;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void update() override;

    void DisableButton(int i);
    void VideoAdButtonPressed(int num);
    void YesPressed();
    void NoPressed();
    void RewardSuccessfull();
    void RewardFailed();
    void OKBtn();
    void OKButtonPressed();

private:
    void refresh(bool enableDishes);
    // The dish button under a video button, or none.
    Ref<UiButton> dishUnder(const SceneObject& cover) const;
    Routine Unlocked(Ref<UiButton> dish);
    Vec3 hintOffset_;  // from a dish button to the hand's fingertip on it
    // The hand goes round the dishes that can be played (not under a video), a few seconds on
    // each, starting on the dish to try next.
    Routine GoRound();
    bool playable(size_t i) const;
    size_t nextPlayable(size_t after) const;
    void handOn(size_t i);
    size_t handAt_ = 0;
    bool handStays_ = false;  // the dish just unlocked keeps the hand a turn longer
    void setDishes(bool on);
};
