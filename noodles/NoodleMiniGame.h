// Scene 9, the noodle machine: the child drops a ball of dough into the machine's intake and turns
// its crank until the dough has become noodles; each ball gives one bunch. The crank is a part of
// its own (handleRotation), added to the handle while a ball is in the machine; it takes the
// pointer through the handle's hit shape and reports back through Next.
#pragma once

#include "shell/Station.h"

class NoodleMiniGame : public StationOf<NoodleMiniGame> {
public:
    static constexpr const char* kTypeName = "NoodleMiniGame";

    // Shared with the crank, which counts the steps: the fill of the dough and of the strands.
    static inline float change = 1.0f;
    static inline float change1 = 0.0f;
    static inline bool anticlockwise = false;  // crank steps count only while set

    std::vector<SceneObject> dough;   // balls waiting; a ball leaves the list when it goes in
    SceneObject plater;               // the dough inside the machine (an image that shrinks)
    std::vector<SceneObject> noodle;  // the strands coming out (images that grow)
    SceneObject handle;               // the crank, with the hit shape the crank part listens on
    SceneObject rod;                  // the intake: the drop target
    SoundClip machineSound;
    Ref<ParticleEffect> completePS1;
    SceneObject indicator1, indicator2, indicator3;
    SceneObject noodleBunch, noodleBunch1;
    bool wait = false;  // a ball is in the machine
    int counter = 0;    // which bunch comes next

    void fields(Fields& f) override;
    void start() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;
    Routine Appear();
    // Called by the crank when a ball is used up.
    void Next();

private:
    void feed(SceneObject ball);
    // The dough hint follows the first ball left, so it always marks one that can be taken.
    void showDoughHint();
    void crankHint();
    Vec3 hintOffset_;
    float crankReach_ = 1.1f;  // from the crank's pivot to its knob, where the finger turns it
};
