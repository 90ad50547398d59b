// The built-in player: it plays a dish as a child does. It may read the scene to find where to
// press, but it acts only through the pointer and the back key, so a dish it finishes is a dish
// a child can finish.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/Engine.h"
#include "platform/Routine.h"
#include "shell/DishRoad.h"

class Player;
using SceneScript = std::function<Routine(Player&)>;

class Player : public InputSource {
public:
    explicit Player(std::string dish);
    ~Player() override;

    // Scene scripts, by scene name; a scene without one is played by pressing its next button.
    static std::map<std::string, SceneScript>& scripts();

    const std::string& dish() const { return dish_; }
    Dish ownDish() const;     // the dish it was asked to play, pressed on the selection scene
    Dish chosenDish() const;  // the dish the game has chosen
    void feed(long frame, std::vector<InputEvent>& out) override;
    void sceneStarted(const std::string& name);

    // Actions, awaited by scene scripts: `co_await p.tap(pos)`.
    RoutineWait tap(Vec3 world);
    RoutineWait drag(Vec3 from, Vec3 to, int frames = 20);
    // Press, move along the points (one per frame each), release.
    RoutineWait stroke(const std::vector<Vec3>& points);
    RoutineWait pressAt(Vec3 world);  // press and hold
    RoutineWait moveTo(Vec3 world);
    RoutineWait release();
    RoutineWait backKey();
    // Names the step being played; it is reported when the player is stuck. A step not yet
    // played in this scene is progress; one played again is not, so a loop that advances names
    // each round ("fry bun 2").
    void step(const std::string& name);
    void finish() { finished_ = true; }

    bool finished() const { return finished_; }
    bool stuck() const { return stuck_; }
    std::string where() const { return scene_ + " at step '" + step_ + "'"; }

    // Scene reading helpers.
    static SceneObject find(const std::string& nameOrPath);
    static bool visible(const SceneObject& o);
    // The centre of an active, interactable button on screen that a press would reach (nothing
    // covers it), if there is one.
    static bool clickableButton(const SceneObject& o, Vec3& at);

private:
    void queue(long frameOffset, InputEvent e);
    bool answerCoveringQuestion();

    std::string dish_;
    std::string scene_ = "(none)";
    std::string step_ = "start";
    Routine::Handle task_;
    std::multimap<long, InputEvent> pending_;
    long frame_ = 0;
    long adSeenAt_ = -1;
    long answeredAt_ = -1000;
    std::set<std::string> stepsPlayed_;  // in this scene
    double lastProgress_ = 0;
    bool finished_ = false, stuck_ = false;
};
