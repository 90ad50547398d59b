// Scene 8: the catching game. Ingredients fall one at a time from random points along the top;
// the child slides the catcher (a plate with the bottom bun) along the bottom line, and each
// ingredient that lands on the top of the stack sticks to it and fills the bar by one eighth.
// Besides the pointer dispatch, the frame step spawns the falling copies and watches for misses.
// The catcher moves only sideways, on a fixed line, and stays where it is let go.
#pragma once

#include "shell/Station.h"

class BurgerMiniGame : public StationOf<BurgerMiniGame> {
public:
    static constexpr const char* kTypeName = "BurgerMiniGame";

    // The catcher's range and its line.
    static constexpr float kMinScrollerX = -3.38f;
    static constexpr float kMaxScrollerX = 3.64f;
    static constexpr float kScrollerY = -2.43f;
    static constexpr float kFallGravityScale = 0.2f;
    // Each catch lies on the one below with its bottom this far up that one's drawn height: the
    // slices overlap a little, as on a real burger, and each stays in sight.
    static constexpr float kRestOnBelow = 0.6f;
    static constexpr float kAmountPerCatch = 0.125f;

    std::vector<SceneObject> items;  // templates still to be caught
    SceneObject scroller;
    SceneObject fillBar;
    SceneObject randItem;   // the falling copy the miss test watches
    SceneObject end;        // the floor zone
    SceneObject tmp;        // the falling copy that can be caught
    SceneObject topItem;    // top of the stack; the scene sets the base on the catcher
    SceneObject lastItem;   // the final ingredient, dropped once `items` is used up
    SceneObject plateHint;  // the hand that drags the plate under what falls, while it is let go
    bool drop = false;
    int rand = 0;
    float maxX = 0, minX = 0;
    float y = 0;
    float amount = 0;
    float x = 0;

    void fields(Fields& f) override;
    void start() override;
    void update() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;
    Routine Appear();

private:
    void spawn();
    void missTest();
    SceneObject dropCopy(const SceneObject& original);
    void caught();
    // Anything falling onto what is drawn of the stack is caught, not only onto its top.
    bool landsOnStack(const SceneObject& copy) const;
    // While the plate is let go and the game is on: a hand that drags it under what falls.
    void hintPlate();

    std::vector<SceneObject> stack_;
};
