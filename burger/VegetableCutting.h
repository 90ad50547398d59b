// The chopping board shared by the burger, noodle and sushi dishes: drag the vegetable onto the
// board, set the knife on each cut mark (it chops as it lands), then carry the pieces to their
// spots; each piece cut off shows its inside. The sushi dish halves an avocado first and then
// cuts a cucumber in the same visit.
#pragma once

#include "platform/Tween.h"
#include "shell/Station.h"

class VegetableCutting : public StationOf<VegetableCutting> {
public:
    static constexpr const char* kTypeName = "VegetableCutting";

    SceneObject vegeObject, vege1Object, vegeTopObject, vegeBottomObject;
    SceneObject vege1TopObject, vege1BottomObject;
    std::vector<SceneObject> OnionSlices, CucumberSlices, AvacadoSlices, AvacadoSlicesR;
    std::vector<Sprite> vegeObj, vegeTopObj, vegeBottomObj;  // 0 cucumber, 1 avocado, 2 onion
    // The same order: a piece cut off as a slice, and the cut end of what is left.
    std::vector<Sprite> sliceObj, faceObj;
    SceneObject cutFace;
    // The avocado's pieces once cut: a slice shows the cut on both sides, what is left of the
    // half on its right (indexed as avacadoSlices).
    std::vector<Sprite> avocadoSliceLooks, avocadoRestLooks;
    // The dotted rings on the plate where the pieces go, one under each spot of a vegetable.
    std::vector<SceneObject> spotGhosts;
    // Dots of the cuts still to make (the scene's sprite has five; the avocado takes four).
    SceneObject cutsLeft;
    Sprite fourCutsLeft;
    std::vector<SceneObject> cucumberSlices, avacadoSlices, onionSlices;
    SceneObject Indicator1, Indicator2, Indicator3, Indicator4, Indicator5, Indicator6;
    SceneObject Indicator7;  // the drag from a cut piece to the plate, once the pieces are ready
    SceneObject Indicator1c, Indicator2c;
    SoundClip knifeSound, completionSound;                 // endSound: Station
    Ref<ParticleEffect> completePS5, flowerPS, flower1PS;  // endPS: Station
    SceneObject knife, blade, board, plate;
    SceneObject tempObject;
    int maxCount = 0;
    float minY = 0, maxY = 0, newX = 0;
    bool active = false, active1 = false, cut = false, tap = false, cutInHalf = false, used = false;
    float x = 0, y = 0, dist = 0;
    int counter = 0;
    float a = 0, b = 0;
    bool cucumberCut = false, avacadoCut = false, onionCut = false;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;
    void OnButtonClick();

    // Where the knife is set down for the avocado slices, cut 0 to 3: on the lines between its
    // five equal slices, each wide enough for a small finger to take.
    static constexpr float kAvocadoKnifeX[4] = {1.87f, 1.39f, 0.91f, 0.43f};
    static constexpr float kAvocadoKnifeY = -0.0991f;
    static constexpr float kAvocadoChopY = -3.12f;
    // Where the avocado half with the stone waits once the other half is to be cut.
    static constexpr Vec3 kStoneHalfAside{-4.0f, -2.4f, 0};
    static constexpr float kStoneHalfScale = 0.7f;

private:
    Routine Appear();
    Routine switching();
    Routine nextVegetable();
    Routine moveOn();
    void makeRoomForCucumber();
    // The two rows of the sushi's plate, in the plate's own frame.
    static constexpr float kPlateRowStep = 0.46f;
    static constexpr float kAvocadoRowY = 0.3f, kCucumberRowY = -0.32f;

    // The board pieces of the vegetable now being cut.
    std::vector<SceneObject>* piecesOf(const std::string& vegetable);
    void chopDone(const std::string& vegetable, bool halving);
    bool knifeOnMark();
    bool pieceOnSpot();
    void chopNow();
    void shakeNo(SceneObject item);
    void showInside(SceneObject piece, const std::string& vegetable);
    void showAvocadoCut(size_t piece);
    void boardHint(const SceneObject& item);
    void knifeHint();
    void piecesHint();
    void showCutsLeft();
    Sprite fiveCutsLeft_;
    void firstCut(float knifeX, float markY);
    Vec3 knifeGrip_;  // where the knife's handle is taken, from where it lies
    static void setAnimations(std::vector<SceneObject>& pieces, size_t from, size_t toExclusive, bool on);
};
