// Scene 12, the sushi counter, sixteen steps one at a time: water, rice and boiling in the pot,
// the rice into the mixing bowl, the seasonings and the mixing; then the mat, the nori, the rice
// on the nori, the taps that spread it, the fillings kind by kind and the roll; then the cuts
// and serving the pieces on the tray.
//
// Where it differs from the other stations: the thing to take wiggles, and one hand at a time
// shows the step that waits with its gesture (a drag from the thing to its target, a tap on a
// rice ball), chosen in one place from the step flags; the pick-up blocks run independently, a
// later one replacing an earlier pick of the same press; while the rice is being tapped, frames
// without any press also test the pointer's last place.
#pragma once

#include <span>
#include <tuple>

#include "platform/Tween.h"
#include "shell/Station.h"

class SushiMaking : public StationOf<SushiMaking> {
public:
    static constexpr const char* kTypeName = "SushiMaking";

    // Rice.
    SceneObject jug, jugWater, jugWater1, water;
    std::vector<SceneObject> rice;
    SceneObject riceBowl;
    std::vector<SceneObject> potRice;
    SceneObject cookedRice, pot, stovefire, stove;
    SceneObject riceBowl2, rice2, left, right;
    std::vector<SceneObject> items, itemsR, bowlItems;
    // What each seasoning leaves on the rice, in the order of `items`: the heap that grows shows
    // the seasoning just added, whichever heap grows.
    std::vector<Sprite> itemPiles;
    SceneObject spoon, spoonCollider;
    // How much stirring is left: a meter under the bowl that fills with the mixing frames.
    SceneObject mixMeter, mixFill;
    // Rolling.
    SceneObject mat1, nori1, mat, nori, matCollider, noriCollider, riceLayer, plate, plate1, roll;
    std::vector<SceneObject> riceBall, fish, fishArea, cucumber, cucumberArea, avacado, avacadoArea;
    std::vector<Sprite> aSprite;
    SceneObject roll1;
    // Cutting and serving.
    SceneObject tray, tray1, knife, blade;
    std::vector<SceneObject> sushiCut, Area, sushi;
    SceneObject temp;

    SceneObject Indicator1, Indicator2, Indicator2a, Indicator2b, Indicator3, Indicator4, Indicator5,
        Indicator6, Indicator7;
    SceneObject riceHint;  // the tapping hand on the rice balls
    SoundClip fireSound, waterBoilingSound, waterPouringSound, dropletSound, sugarSprinkle, saltSprinkle,
        riceSound, knifeSound;
    SoundClip tapSound;         // each rice ball patted flat
    Ref<ParticleEffect> tapPS;  // a puff of grains where it was
    Ref<ParticleEffect> waterPS, ricePS, rice1PS, rice2PS, steamPS, dropletPS, sugarPS, saltPS;
    Ref<ParticleEffect> completePS1, completePS3, completePS4, completePS5;

    bool jugUsed = false, waterPoured = false, riceAdded = false, cooked = false, riceCooked = false;
    bool spoonUsed = false, inBowl = false;
    bool placeMat = false, placeNori = false, noriPlaced = false, riceOnNori = false, riceSpread = false;
    bool fishSpread = false, cucumberSpread = false, avacadoSpread = false;
    bool knifeActive = false, placeSushi = false;
    bool click = false;
    bool once = false, once1 = false, once2 = false;
    int counter = 0;
    int num = 0;

    // Mixing frames before the rice is done.
    static constexpr int kMixFrames = 300;
    // The roll follows the pointer below this height and is rolled at the second.
    static constexpr float kRollTop = -0.07f;
    static constexpr float kRolledAt = -2.39f;
    // Where the spoon stirs once it is in the bowl: the middle of its box there.
    static constexpr Vec3 kStirSpot{-0.94f, -1.06f, 0};

    // The hand of the step that waits for the child: which hint, the gesture it shows, and
    // where (a drag from the thing to take to where it goes; a tap on the thing to tap). No
    // hint while nothing waits.
    struct StepHint {
        SceneObject hint;
        Gesture gesture = Gesture::Drag;
        Vec3 at, to;
    };
    StepHint waitingStep() const;

    void fields(Fields& f) override;
    void start() override;
    void update() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    Routine Appear();
    Routine cook();
    Routine done();
    Routine delay();
    Routine CutSushi();

private:
    // SushiMaking.cpp: the pointer dispatch, the step hands and what the stages share.
    enum class Box { Sprite, Shape };
    // One pick-up block of a single object: taken while `gate` holds and the box contains the
    // press; its hint shows the target and its idle animation stops.
    void grab(bool gate, SceneObject item, Box box, const SceneObject& hint);
    // Where the held item goes this drag frame.
    void follow();
    // The step rule of the held item; true when the step took it (the drag ends there).
    bool stepRule(SceneObject item);
    void showStepHint();
    // A pour begins: the item is let go where it is (it stays on the drag layer) and `stop`
    // holds until the pour's routine ends; answers where the item goes back to.
    Vec3 letGo();
    // Upright again, then home.
    Sequence tipBack(const SceneObject& item, Vec3 home);
    static Tween fadeTo(const SceneObject& o, float alpha, float seconds);

    // SushiMakingRice.cpp: the pot, the seasonings and the mixing.
    void grabSeasoning();
    Routine pourWater();
    Routine pourRice();
    Routine pourPot();
    Routine pourSeasoning();
    // The rice leaves one picture for others; ends once the targets are in.
    Sequence moveRice(const Ref<ParticleEffect>& grains, std::span<const SceneObject> from,
                      std::span<const SceneObject> to, float seconds, bool* once,
                      const Ref<ParticleEffect>& sparkle);
    void mix();
    Routine bringMat();

    // SushiMakingRolling.cpp: the mat, the nori, the rice on it, the fillings and the roll.
    void lay(const SceneObject& loose, const SceneObject& placed);
    Routine riceOntoNori();
    void tapRiceBall();
    void grabFilling(std::vector<SceneObject>& pieces);
    bool placeFilling(SceneObject piece);
    void rolled();

    // SushiMakingCutting.cpp: the cuts and the serving.
    bool bladeOnRoll() const;
    void cut(SceneObject area);
    Routine knifeDown();
    void grabServing();
    bool serve(SceneObject piece);
    Routine served();

    std::vector<std::pair<SceneObject, Sprite>> pileOf_;
    SceneObject shownHint_;  // the step hand now shown, to hide it when the step moves on
    // What a routine works on, kept here rather than passed in (GCC 12 destroys a by-value
    // SceneObject parameter of a coroutine twice): the seasoning being poured, the place cut.
    SceneObject pouring_, cutting_;
};
