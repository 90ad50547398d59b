// Scene 13, the croissant table, the longest station: sugar and salt into the milk, the
// ingredients poured and beaten into a dough, the dough chilled in the fridge, rolled flat and
// cut into strips, the strips coated with chocolate and rolled up, curved on the tray by taps,
// and glazed with whisked egg. Each step opens one kind of object to the pointer through one
// flag; the next button leads to the oven.
//
// One class, one source file per stage: DoughMaking.cpp holds what every step shares (the
// fields, the hints, the pointer dispatch); DoughMixing.cpp the spoonfuls, the pours and the
// beating; DoughRolling.cpp the fridge, rolling and cutting; DoughShaping.cpp the chocolate,
// the rolls, the tray and the glaze. A step that animates is a routine that awaits its tweens.
#pragma once

#include <optional>
#include <utility>

#include "platform/Tween.h"
#include "shell/Station.h"

class DoughMaking : public StationOf<DoughMaking> {
public:
    static constexpr const char* kTypeName = "DoughMaking";

    // Sugar, salt and milk.
    SceneObject sugar, salt, sugarSpoon, saltSpoon, spoon, spoonCollider, milkBowl, bowlSugar, bowlSalt;
    SceneObject plate;
    Ref<SpriteView> milkSprite;
    SceneObject milk, mix;
    // Pouring and beating.
    std::vector<SceneObject> items;
    SceneObject oilPouring, oil, lid, bowl, bowl1, bowlFront;
    std::vector<SceneObject> bowlItem, bowlItemRemoved;
    SceneObject dough, dough1, dough2, mixer, beater;
    std::vector<SceneObject> mixingLayer, mixingLayerRemove;
    // The fridge, the tools, rolling and cutting.
    SceneObject popUp, glassBowl, fridge, fridgeDoor, fridgeDoorOpen, glassBowl2;
    std::vector<SceneObject> itemButton;
    SceneObject fridgeButton;
    std::vector<SceneObject> buttonItem;
    SceneObject flatDough, flatCutDough, flatCutDoughFront, flatCutDoughMid, knifeCollider;
    std::vector<SceneObject> knifeArea;
    SceneObject area;
    std::vector<SceneObject> slices, slicesR, slicesArea;
    // Chocolate, shaping and glazing.
    std::vector<SceneObject> threeSlices, threeSlicesR;
    SceneObject chocoMachine, nozzle;
    std::vector<SceneObject> chocoDrop;
    Sprite chocoSpread;
    std::vector<SceneObject> rolls, rollsR;
    Sprite rolldone;
    SceneObject tray, eggbowl;
    std::vector<SceneObject> eggs;
    SceneObject whisk, brush, brushCollider, glazedbrush, eggCrack, eggYoke;
    std::vector<SceneObject> egg, eggR;
    SceneObject beatingMixture, mixture, tray1;
    std::vector<SceneObject> crossiants1, crossiantsR, straightCros, foldedCros, crossiants;
    Sprite glazedCros;

    SoundClip fridgeDoorOpenSound, fridgeDoorCloseSound, spoonSound, saltSound, yeastSound, sugarSound;
    SoundClip milkPouringSound, oilPouringSound, beaterSound, whiskSound, knifeSound, eggCrackSound,
        eggHitSound;
    Ref<ParticleEffect> completePS1, completePS2, completePS3, steamPS, sugarPS, saltPS, yeastPS, oilPS,
        milkPS;
    SceneObject indicatorA, indicatorC, indicator, indicator1, indicator2, indicator2A, indicator2B,
        indicator3, indicator4, indicator5, indicator6a, indicator6b, indicator6c, indicator7a, indicator7b,
        indicator7c, indicator7d, indicator8, indicator9, indicator10;
    SceneObject tmpp, panel, tmp;
    // The hand that invites to the next step while nothing is held, with the gesture it wants;
    // the ring that draws where the knife's next stroke starts; the dots of what is left.
    SceneObject waitHint, cutRing, sugarLeft, saltLeft, rollsLeft, trimsLeft, stripCutsLeft, stirLeft;
    // The line a stroke leaves in the dough, copied for every stroke; it grows behind the blade.
    SceneObject cutLine;
    std::vector<SceneObject> tapsLeft;
    // What the tray's croissants look like as the taps bend them, one look per place.
    std::vector<SceneObject> shapeLooks;
    // The cut strips that become the three to coat, in the order of `threeSlices`.
    std::vector<SceneObject> keptSlices;
    Sprite straightLook, bendLook1, bendLook2, curvedLook;

    bool beaterActive = false, once = false, doughActive = false;
    float amount = 0, am = 1;
    bool lidOff = false, justOnce = false, rollActive = false, knifeActive = false, cutted = false;
    bool cmActive = false, left = false, right = true;
    float value = 0.8f;
    bool rolling = false, eggActive = false, whiskActive = false, brushActive = false, glaze = false;
    int num = 0;
    Vec3 eggPosition;
    int sugarCount = 0, saltCount = 0;
    float su = 0.8f, sa = 0.6f, sub = 0, sab = 0;
    bool saltPicked = false, sugarPicked = false, picked = false, popUpActive = false, itemActive = false;
    bool fridgeActive = false, fridgeOpen = false, doughPut = false, played = false;
    float a = 0, b = 0;
    bool inBowl = false;
    int val = 0;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void update() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    // Where a strip is touched to roll it up, and where its chocolate hand points.
    static Vec3 stripTop(const SceneObject& strip);

    // The cuts the knife has left on the dough so far.
    const std::vector<SceneObject>& cuts() const { return cuts_; }

    // Button handlers.
    void ShowPopUp();
    void buttonClicked();
    void SelectItem(int i);

private:
    // The authored fields of each stage, with the limits its steps rely on.
    void mixingFields(Fields& f);
    void rollingFields(Fields& f);
    void shapingFields(Fields& f);
    static void needShape(Fields& f, const char* name, const SceneObject& o);
    static void needSprite(Fields& f, const char* name, const SceneObject& o);

    Routine Appear();
    Routine liftingLid();
    Routine scoop(bool sugarHeap);
    Routine tipSpoon(bool sugarSpoonful);
    Routine milkAside();
    Routine pourIngredient();
    Routine done();
    Routine beating();
    Routine next();
    Routine ExitPopUp();
    Routine showcutdough();
    Routine firstStroke(const SceneObject& knife, Vec3 end, Vec3 home);
    Routine secondStroke(const SceneObject& knife, Vec3 end, bool pairEnd, bool first);
    Routine ShowSlices();
    Routine nextPhase();
    Routine nextPlace();
    Routine crackEgg(const SceneObject& held);
    Routine dipBrush();
    Routine brushAnim(int which, Vec3 over);

    // Pointer-down tests, one per step; true when the press was used.
    bool pickSpoon();
    bool pickIngredient();
    void liftLid();
    void popUpPress();
    void pickTool();
    void pickMachine();
    void pickRoll();
    void tapCroissants();

    // Drag tests, one per step; true when the step ended the handler.
    void moveHeld();
    bool spoonTargets();
    void loadSpoon(bool sugarHeap);
    void pourSpoon(bool sugarSpoonful);
    bool stir();
    bool stirring() const;  // the spoonfuls are in and the empty spoon is out to stir
    bool ingredientIntoBowl();
    bool beaterIntoBowl();
    bool doughIntoBowl();
    bool glassBowlIntoFridge();
    bool rollDough();
    bool firstPassStroke();
    bool secondPassStroke();
    void secondPassDone(bool pairEnd, bool first);
    bool coatStrip();
    bool rollUp();
    bool rollOntoTray();
    bool eggIntoBowl();
    bool whiskEggs();
    bool brushTest();

    // The invitation to the next step: which hint, gesture and spots the state asks for.
    struct Invitation {
        Gesture gesture = Gesture::Tap;
        Vec3 at, to;
    };
    bool nextInvitation(Invitation& inv) const;
    void invite();
    // A drop target's hint stays until the finger lifts, so the child sees where the drop went.
    void letGo(const SceneObject& hint, std::optional<Vec3> moveTo = std::nullopt);
    void showRollHint(const SceneObject& hint);
    void sparkleAt(const SceneObject& mark);
    // A cut grows from `from` to `to` (kept on the sheet) as the blade runs; the cuts go when
    // the sheet turns into its cut look or the strips part.
    void drawCut(Vec3 from, Vec3 to, float seconds);
    void clearCuts(float fadeSeconds);
    void showGuides();
    // The heap's box as drawn when the scene starts: scooping does not make the target smaller.
    static Aabb fullBox(const SceneObject& heap);
    Vec3 glazeSpot(const SceneObject& croissant) const;
    void bendLook(const SceneObject& place);

    // A roll follows the finger below the strip's top and is rolled up when it reaches the tip.
    static constexpr float kRollMoves = -1.13f;
    static constexpr float kRollDone = -2.45f;
    // Stirring and whisking keep the tool inside its bowl.
    static Vec3 clampSpoon(Vec3 p);
    static Vec3 clampWhisk(Vec3 p);
    static Vec3 uniform(float s) { return {s, s, s}; }
    void offTheBowl(const SceneObject& tool);

    static void setAlpha(const SceneObject& o, float alpha);
    static float alphaOf(const SceneObject& o);
    static Vec3 at(const SceneObject& o, float dx = 0, float dy = 0);

    bool pouring_ = false;  // a pour runs: the lid's end must not hand the pointer back
    SceneObject pourLook_;  // the poured ingredient's look in the bowl
    Vec3 pourHome_;         // where the poured ingredient goes back to
    bool invited_ = false;
    Invitation shown_;
    std::vector<std::pair<SceneObject, std::optional<Vec3>>> hideOnRelease_;
    std::vector<SceneObject> places_;
    std::vector<SceneObject> cuts_;
    bool trimmed_ = false;     // the four trim strokes are done: their dots are gone for good
    Aabb sugarBox_, saltBox_;  // the tray's places in the scene's order, for their dots
    float stirFrom_ = 0;       // the stirred milk's alpha when the scene starts
};
