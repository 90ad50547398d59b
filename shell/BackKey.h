// The back key steps back one level per press. Whatever is open on top (a pop-up, the grown-ups'
// gate, a question) says so when it opens, and the press closes the one opened last; only with
// nothing open does the scene's own step back run (the exit question, home, the title). A
// full-screen advert never lets the press through: the engine closes the advert instead.
#pragma once

#include <functional>

#include "platform/SceneObject.h"

namespace BackKey {
// `shown` is open now; the back key runs `close` while it stays shown (hidden or destroyed, it
// drops out by itself). Opening it again puts it back on top.
void opened(const SceneObject& shown, std::function<void()> close);
// The scene's own step back: true once per press, when nothing that was opened is still shown.
// With something open the press closes the top one and this says false. Call it every frame.
bool take();
// Whether anything opened is still shown.
bool anyOpen();
void reset();
}  // namespace BackKey
