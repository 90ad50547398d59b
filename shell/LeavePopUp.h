// The back key in a cooking scene or at the table asks, with pictures, whether to leave the dish
// for the title: the house goes home, the cross stays. A question rather than going home at once,
// because a small child presses back by accident far more often than a parent means it, and one
// stray press must not throw away a dish half made. The scene stands still while it asks.
// It comes with every scene's screen fader and keeps quiet outside the cooking scenes and the
// table: the title asks whether to leave the game instead, and the selection goes to the title.
#pragma once

#include "platform/Parts.h"

class LeavePopUp : public BehaviourOf<LeavePopUp> {
public:
    static constexpr const char* kTypeName = "LeavePopUp";
    SceneObject popUp;  // the question, hidden until asked

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void Ask();
    void Home();  // the house; its own next-scene script fades out and loads the title
    void Stay();

private:
    bool inDish_ = false;
};
