// Filled images that grow from any edge, images placed among the world sprites, and finding a
// controller by its type.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Fixture.h"
#include "platform/EngineImpl.h"
#include "platform/Tween.h"

namespace {

class Marker : public BehaviourOf<Marker> {
public:
    static constexpr const char* kTypeName = "Marker";
    int id = 0;
    void fields(Fields& f) override { f.field("id", id); }
};

// Four half-filled 2 x 1 images at the origin, one per edge, and a world-placed image between
// two sprites of the same layer.
const char* kScene = R"({
  "objects": [
    {"name": "L", "image": {"sprite": "panel", "size": [2, 1], "filled": true, "fill": 0.5, "fillFrom": "left"}},
    {"name": "R", "image": {"sprite": "lock", "size": [2, 1], "filled": true, "fill": 0.5, "fillFrom": "right"}},
    {"name": "T", "image": {"sprite": "fader", "size": [2, 1], "filled": true, "fill": 0.5, "fillFrom": "top"}},
    {"name": "B", "image": {"sprite": "dimmer", "size": [2, 1], "filled": true, "fill": 0.5, "fillFrom": "bottom"}},
    {"name": "Front", "sprite": {"image": "hint_hand", "order": 9}},
    {"name": "Inside", "image": {"sprite": "hint_ring", "layer": "Default_Layer", "order": 5, "catchesTouches": false}},
    {"name": "Back", "sprite": {"image": "spark_ring", "order": 1}},
    {"name": "Held", "sprite": {"image": "button_ok", "layer": "Drag_Layer", "order": -50}},
    {"name": "Hidden", "active": false, "controllers": [{"type": "Marker", "fields": {"id": 1}}]},
    {"name": "Shown", "controllers": [{"type": "Marker", "fields": {"id": 2}}]},
    {"name": "Later", "controllers": [{"type": "Marker", "fields": {"id": 3}}]}
  ]})";

class WorldImage : public ::testing::Test {
protected:
    void SetUp() override {
        content.scene("Fixture", kScene);
        HarnessOptions o;
        o.contentDir = content.dir();
        h = std::make_unique<Harness>(o);
        h->engine().registry().add<Marker>();
        std::string error;
        ASSERT_TRUE(h->loadByName("Fixture", &error)) << error;
        h->engine().impl().drawing = true;
        h->engine().buildRenderList(list);
    }
    const DrawSprite* drawn(const std::string& stem, size_t* at = nullptr) const {
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const auto& c = list.commands[i];
            if (c.kind == DrawCommand::Sprite && std::filesystem::path(c.sprite.image).stem() == stem) {
                if (at) *at = i;
                return &c.sprite;
            }
        }
        return nullptr;
    }
    ScratchContent content;
    std::unique_ptr<Harness> h;
    RenderList list;
};

}  // namespace

TEST_F(WorldImage, AFilledImageShowsTheShareNextToItsOriginEdge) {
    float ppu = ViewCamera::pixelsPerUnit();
    Vec3 mid = ViewCamera::worldToScreen({0, 0, 0});
    float cx = mid.x, cy = static_cast<float>(ViewCamera::screenHeight()) - mid.y;  // pixels from the top
    struct Case {
        const char* image;
        float left, right, top, bottom;  // world units around the centre
        float u0, u1, v0, v1;
    } cases[] = {
        {"panel", -1, 0, 0.5f, -0.5f, 0, 0.5f, 0, 1},  // a bar: the left half
        {"lock", 0, 1, 0.5f, -0.5f, 0.5f, 1, 0, 1},    // the right half
        {"fader", -1, 1, 0.5f, 0, 0, 1, 0, 0.5f},      // strands: the top half, growing down
        {"dimmer", -1, 1, 0, -0.5f, 0, 1, 0.5f, 1},    // dough: the bottom half stays
    };
    for (auto& c : cases) {
        const DrawSprite* s = drawn(c.image);
        ASSERT_TRUE(s) << c.image;
        EXPECT_NEAR(s->corners[0].x, cx + c.left * ppu, 0.01f) << c.image;
        EXPECT_NEAR(s->corners[2].x, cx + c.right * ppu, 0.01f) << c.image;
        EXPECT_NEAR(s->corners[0].y, cy - c.top * ppu, 0.01f) << c.image;
        EXPECT_NEAR(s->corners[2].y, cy - c.bottom * ppu, 0.01f) << c.image;
        EXPECT_FLOAT_EQ(s->u0, c.u0) << c.image;
        EXPECT_FLOAT_EQ(s->u1, c.u1) << c.image;
        EXPECT_FLOAT_EQ(s->v0, c.v0) << c.image;
        EXPECT_FLOAT_EQ(s->v1, c.v1) << c.image;
    }
}

TEST_F(WorldImage, AnImageWithALayerIsDrawnByLayerAndOrderAmongTheSprites) {
    size_t back = 0, inside = 0, front = 0, held = 0, bar = 0;
    ASSERT_TRUE(drawn("spark_ring", &back));
    ASSERT_TRUE(drawn("hint_ring", &inside));
    ASSERT_TRUE(drawn("hint_hand", &front));
    ASSERT_TRUE(drawn("button_ok", &held));
    ASSERT_TRUE(drawn("panel", &bar));
    EXPECT_LT(back, inside);
    EXPECT_LT(inside, front);
    EXPECT_LT(front, held);  // the drag layer stays above it
    EXPECT_LT(held, bar);    // canvas images still come after every world sprite
}

TEST_F(WorldImage, FindPartTakesTheFirstActiveObjectInSceneOrder) {
    auto m = SceneObject::findPart<Marker>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 2);
    h->find("Shown").setActive(false);
    EXPECT_EQ(SceneObject::findPart<Marker>()->id, 3);
    h->find("Later").setActive(false);
    EXPECT_FALSE(SceneObject::findPart<Marker>());
}

TEST(WorldImageFiles, AnUnknownFillEdgeIsRefused) {
    ScratchContent content;
    content.scene("Broken",
                  R"({"objects": [{"name": "A", "image": {"filled": true, "fillFrom": "middle"}}]})");
    HarnessOptions o;
    o.contentDir = content.dir();
    Harness h(o);
    std::string error;
    EXPECT_FALSE(h.loadByName("Broken", &error));
    EXPECT_EQ(error,
              "scenes/Broken.json: object 'A': image: 'fillFrom': expected left, right, bottom or top");
}

TEST_F(WorldImage, AGrowingOrShrinkingSpriteIsRasterisedAtTheLargestSizeItsTweenReaches) {
    SceneObject front = h->engine().findByName("Front");
    ASSERT_TRUE(front);
    int fullW = drawn("hint_hand")->rasterW;
    std::vector<DrawCommand> still, lastStill;
    auto rasterAndWidth = [&] {
        list = {};
        h->engine().impl().drawing = true;
        h->engine().buildRenderList(list);
        lastStill = std::exchange(still, h->engine().impl().still);
        const DrawSprite* s = drawn("hint_hand");
        return std::pair<int, float>{s->rasterW, s->corners[1].x - s->corners[0].x};
    };
    // A pop-up growing from almost nothing, as a sequence: one raster, at the size it grows to.
    front.setLocalScale({0.05f, 0.05f, 1});
    Sequence::on(front)
        .then(Tween::scale(front, {1.2f, 1.2f, 1}, 0.5f))
        .then(Tween::scale(front, {1, 1, 1}, 0.2f));
    std::set<int> sizes;
    float lastWidth = 0;
    bool moved = true, stillMoved = true;
    for (int i = 0; i < 20; ++i) {
        h->step();
        auto [raster, width] = rasterAndWidth();
        sizes.insert(raster);
        moved = moved && width > lastWidth;  // drawn at its size of the moment
        // Not an idle animation either: a window draws every one of its frames.
        stillMoved = stillMoved && (i == 0 || !(still == lastStill));
        lastWidth = width;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(stillMoved);
    EXPECT_EQ(sizes, std::set<int>{int(std::lround(fullW * 1.2f))});
    // Shrinking away keeps the size it had when it began.
    h->stepSeconds(1);
    Tween::scale(front, {0, 0, 1}, 0.3f);
    sizes.clear();
    for (int i = 0; i < 10; ++i) {
        h->step();
        sizes.insert(rasterAndWidth().first);
    }
    EXPECT_EQ(sizes, std::set<int>{fullW});
}
