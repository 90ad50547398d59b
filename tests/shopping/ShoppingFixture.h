// Small helpers shared by the shopping tests: they run on the real scene files.
#pragma once

#include <string>

#include "platform/Parts.h"
#include "tests/Harness.h"

namespace shoptest {
inline HarnessOptions dish(int d) {
    HarnessOptions o;
    o.dish = d;
    return o;
}
inline std::string layerOf(const SceneObject& o) { return o.get<SpriteView>()->sortingLayer; }
inline int orderOf(const SceneObject& o) { return o.get<SpriteView>()->sortingOrder; }
inline bool on(const SceneObject& o) { return o && o.ownActive(); }
// Frames until the loading screen is asked for (a scene change becomes pending).
inline long framesUntilLoading(Harness& h, int maxFrames = 400) {
    long from = h.frame();
    h.runUntil([&] { return h.engine().sceneChangePending() || h.scene() == "LoadingScene"; }, maxFrames);
    return h.frame() - from;
}
}  // namespace shoptest
