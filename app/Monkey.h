// A seeded random pointer stream for finding crashes and dead ends: presses, drags of random
// length, bursts of taps, presses in the letterbox beside the view and the back key, for a given
// number of frames. Half of the presses land on something that takes touches (a button or a hit
// shape), so that pop-ups open and items move; the rest land anywhere.
#pragma once

#include <random>
#include <vector>

#include "platform/Engine.h"

class Monkey : public InputSource {
public:
    Monkey(unsigned seed, long frames) : rng_(seed), frames_(frames) {}
    void feed(long frame, std::vector<InputEvent>& out) override;
    // True while it plays; the frame after its last it lets go of anything it holds.
    bool active(long frame) const { return frame <= frames_ + 1; }

private:
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    Vec3 somewhere();
    void plan(long frame);

    std::mt19937 rng_;
    long frames_;
    std::vector<std::pair<long, InputEvent>> planned_;  // by frame, in order
    long busyUntil_ = 0;
    bool held_ = false;
};
