// The next button waits in one place in every scene that has one: bottom right, whole inside the
// view even at the top of its pulse, so a child learns where "on" is.
#include <gtest/gtest.h>

#include "platform/Parts.h"
#include "shell/SceneCatalogue.h"
#include "tests/Harness.h"

TEST(NextButton, SameSpotInEverySceneAndWholeInsideTheView) {
    Vec3 spot;
    for (int scene = SceneCatalogue::kShelf; scene < SceneCatalogue::kDecoration; ++scene) {
        SCOPED_TRACE(SceneCatalogue::name(scene));
        Harness h;
        ASSERT_TRUE(h.load(scene));
        h.step();
        SceneObject next = h.find("NextButton");
        ASSERT_TRUE(next);
        if (scene == SceneCatalogue::kShelf) spot = next.position();
        EXPECT_EQ(next.position(), spot);
        auto img = next.get<UiImage>();
        ASSERT_TRUE(img);
        Aabb box = img->worldBox();
        Vec2 pulse = AnimationPlayer::largestScaleOf("pulse");
        float hw = (box.max.x - box.min.x) * 0.5f * pulse.x, hh = (box.max.y - box.min.y) * 0.5f * pulse.y;
        Vec3 c = box.center();
        constexpr float kMargin = 0.1f;  // never touching the edge
        EXPECT_GT(c.x, 0.0f);
        EXPECT_LT(c.y, 0.0f);
        EXPECT_LE(c.x + hw, 4.8f - kMargin);
        EXPECT_GE(c.y - hh, -3.2f + kMargin);
    }
}
