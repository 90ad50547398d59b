// Scene 10, the wok: boil the noodles, fish them out with the fork, oil the pan, tip in the
// vegetables and the noodles, squeeze a sauce, stir, and tip it all into the serving bowl. One
// step is open at a time; its flag is its gate. Each pour is one routine (to the spot, tilt, the
// transfer, feedback, untilt, home, finish) that holds all input until it ends. The steps at the
// pot are in NoodleMakingPot.cpp, those at the wok in NoodleMakingWok.cpp.
#pragma once

#include <functional>

#include "platform/Tween.h"
#include "shell/Station.h"

class NoodleMaking : public StationOf<NoodleMaking> {
public:
    static constexpr const char* kTypeName = "NoodleMaking";

    SceneObject noodleBowl, noodle1, water, potNoodle, cookedNoodle, pot, stovefire;
    SceneObject noodleFork, forkCollider, noodleBowl2, noodle2;
    SceneObject oilButton, button1, oilPitcher, oilInPitcher, pouringOil, fryingPanCollider, panOil;
    SceneObject vegeBowl;
    std::vector<SceneObject> veges, vegeObject;
    SceneObject noodle3;
    std::vector<SceneObject> sauceButton;
    std::vector<Sprite> sauce;
    SceneObject sauceBottle, redSauce, brownSauce, pinkSauce, panel;
    SceneObject spachula, spachulaCollider, leftVegeObject, rightVegeObject, stovefire1;
    SceneObject cookedNoodles, fryingPan, noodleBowl3, noodle4, stove;
    SceneObject Indicator1, Indicator2, Indicator3, Indicator4, Indicator5, Indicator6, Indicator7,
        Indicator8, Indicator9, Indicator10, Indicator11, Indicator12, Indicator13, Indicator14, Indicator15,
        Indicator16;
    SceneObject Indicator17;  // taps a sauce button once the noodles are in the pan
    SoundClip fireSound, waterBoilingSound, oilSound, bottleSqueezeSound;
    Ref<ParticleEffect> steamPS, steamPS2, oilPS, completePS1, completePS2;

    bool cooked = false, boiling = false, cooker = false, forkUsed = false;
    bool oilActive = false, oilPut = false, vegePut = false, bottleActive = false;
    bool useSpactula = false, noodleCooked = false;
    bool once = false, next = false, once1 = false;
    int counter = 0;
    int choice = 0;  // the sauce; kept as the station was made, not reset at scene start

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;
    void chooseOption(int i);
    Routine Appear();

private:
    // A pick-up candidate of one of the two groups.
    struct Candidate {
        SceneObject* item;
        bool* gate;
        bool negate;   // the gate holds while the flag is false
        bool byShape;  // point in its hit shape box, else in its sprite box
        std::function<void()> hints;
    };
    Vec3 panGrab_{};  // from the wok's position to the finger that took it
    std::vector<Candidate> groupA();
    std::vector<Candidate> groupB();
    bool tryGroup(const std::vector<Candidate>& group, bool instead);

    static constexpr float kTipSeconds = 0.5f, kHomeSeconds = 0.8f, kSlideSeconds = 1.0f;
    static constexpr float kTipIn = 100.0f;  // degrees a bowl or jug tips in by

    // A pour begins: its drop hint goes, the item is let go where it is (it stays on the drag
    // layer) and `stop` holds until the pour's routine ends; answers where the item goes back to.
    Vec3 letGo(const SceneObject& dropHint);
    // The same, and the step's pick hint is retired.
    Vec3 letGo(SceneObject& pickHint, const SceneObject& dropHint);
    static Tween tilt(const SceneObject& item, float degrees);
    // The food moves to `to`, then fades out as its picture `there` fades in.
    static Sequence slide(const SceneObject& food, Vec3 to, const SceneObject& there);
    // An emptied bowl or jug fades away as it tips back, instead of hanging in the air empty.
    static void vanish(const SceneObject& item);
    // Back through the same angle it tipped by, never a shorter way round.
    static Tween upright(const SceneObject& item);
    // Vanishing, upright again, home, and hidden there.
    static Sequence putAway(const SceneObject& item, Vec3 home);
    static Tween goHome(const SceneObject& item, Vec3 home);

    // NoodleMakingPot.cpp: the noodles into the pot, the boiling, and the fork.
    Routine noodlesIntoThePot();
    Routine cook();
    bool forkRule();

    // NoodleMakingWok.cpp: the oil, the vegetables, the noodles, the sauce, the stirring and the
    // serving.
    Routine oilIntoThePan();
    Routine vegetablesIntoThePan();
    Routine noodlesIntoThePan();
    bool sauceRule();
    bool stirRule();
    Routine panIntoTheBowl();
    SceneObject sauceTarget() const;

    // A step's pick hint, showing the drag from where the item is held to where it goes.
    void pickHint(const SceneObject& hint);
    // A drop on the drawn target: the held item over its hit area, or the finger on the picture.
    bool onTarget(const SceneObject& item, const SceneObject& area, const SceneObject& drawn) const;

    // A hint slot is retired when its step is over: later shows and hides of it are skipped.
    static void retire(SceneObject& hint) {
        showIf(hint, false);
        hint = {};
    }
    static void setButton(const SceneObject& b, bool interactable, bool animated);
    static Tween fade(const SceneObject& o, float alpha, float seconds);
};
