// Scene 10, the wok: boil the noodles, fish them out with the fork, oil the pan, tip in the
// vegetables and the noodles, squeeze a sauce, stir, and tip it all into the serving bowl. One
// step is open at a time; its flag is its gate. Each pour is one chain of tweens (to the spot,
// tilt, the transfer, feedback, untilt, home, finish) that holds all input until it ends.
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
    Routine cook();

    // One pour: where the item tips, by how much, and what each end of the chain does.
    struct Pour {
        Vec3 point;
        float tilt;
        bool untiltToZero;                                    // else back by the same angle, added
        std::function<void()> beforeTilt, beforeHome;         // may be empty
        std::function<void(std::function<void()>)> transfer;  // calls its argument when done
        std::function<void()> feedback;
        std::function<void()> finish;
        // An emptied bowl or jug fades away as it tips back, instead of hanging in the air empty.
        bool vanishes = false;
    };

private:
    // A pick-up candidate of one of the two groups.
    struct Candidate {
        SceneObject* item;
        bool* gate;
        bool negate;   // the gate holds while the flag is false
        bool byShape;  // point in its hit shape box, else in its sprite box
        std::function<void()> hints;
    };
    std::vector<Candidate> groupA();
    std::vector<Candidate> groupB();
    bool tryGroup(const std::vector<Candidate>& group, bool instead);

    void runPour(SceneObject item, const Pour& p);
    Pour pourFor(const SceneObject& item);
    bool forkRule();
    bool sauceRule();
    bool stirRule();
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
    static void animate(const SceneObject& o, bool on);
    static Tween fade(const SceneObject& o, float alpha, float seconds);
};
