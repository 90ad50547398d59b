// Every hand that points somewhere in the landed scenes is drawn whole, inside the 9.6 x 6.4 view,
// where the scene places it before any step has moved it.
#include <gtest/gtest.h>

#include "platform/Parts.h"
#include "tests/Harness.h"

TEST(Hints, EveryHandStartsInsideTheView) {
    for (int scene : {0, 1, 2, 3, 4, 5, 6, 7, 8, 16}) {
        SCOPED_TRACE(scene);
        Harness h;
        ASSERT_TRUE(h.load(scene));
        h.step();
        int hands = 0;
        h.engine().forEachNode([&](Node* n) {
            for (auto& p : n->parts) {
                Aabb box;
                if (auto* v = dynamic_cast<SpriteView*>(p.get()); v && v->sprite.path == "hint_hand")
                    box = v->worldBox();
                else if (auto* img = dynamic_cast<UiImage*>(p.get()); img && img->sprite.path == "hint_hand")
                    box = img->worldBox();
                else
                    continue;
                ++hands;
                EXPECT_GE(box.min.x, -4.8f) << n->name;
                EXPECT_LE(box.max.x, 4.8f) << n->name;
                EXPECT_GE(box.min.y, -3.2f) << n->name;
                EXPECT_LE(box.max.y, 3.2f) << n->name;
            }
        });
        if (scene != 0 && scene != 8 && scene != 16) {
            EXPECT_GT(hands, 0);
        }
    }
}
