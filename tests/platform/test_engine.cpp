// The engine's habits that the stations' frame counts and orders rest on.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixture.h"
#include "platform/EngineImpl.h"
#include "platform/Tween.h"
#include "shell/Station.h"

namespace {

// A controller that records what the engine does to it.
class Probe : public BehaviourOf<Probe> {
public:
    static constexpr const char* kTypeName = "Probe";
    static inline std::vector<std::string> events;
    int count = 0;
    SceneObject other;
    std::vector<SceneObject> list;

    void fields(Fields& f) override {
        f.field("count", count);
        f.field("other", other);
        f.field("list", list);
        f.atLeast("list", list, 1);
    }
    void methods(Methods& m) override {
        m.method("Add", [this](int n) { count += n; });
    }
    void comeAlive() override { events.push_back("comeAlive " + object().name()); }
    void start() override { events.push_back("start " + object().name()); }
    void update() override { events.push_back("update " + object().name()); }
    void onDestroy() override { events.push_back("destroy " + object().name()); }
    void onTriggerEnter(SceneObject o) override { events.push_back("trigger " + object().name() + " " + o.name()); }

    Routine waitScaled(float s, int* hits) {
        co_await wait(s);
        ++*hits;
    }
    Routine waitRealTime(float s, int* hits) {
        co_await waitReal(s);
        ++*hits;
    }
};

const char* kScene = R"({
  "objects": [
    {"name": "A", "position": [1, 2], "sprite": {"image": "hint_ring", "size": [1, 1], "order": 5},
     "controllers": [{"type": "Probe", "fields": {"count": 3, "other": "B/C", "list": ["A", "C"]}}]},
    {"name": "B", "position": [-2, 0], "scale": 2, "children": [
      {"name": "C", "position": [1, 0], "sprite": {"image": "hint_ring", "size": [1, 1], "order": 9},
       "shape": {"box": [1, 1]}}]},
    {"name": "Low", "sprite": {"image": "panel", "layer": "Drag_Layer", "order": -100}},
    {"name": "High", "sprite": {"image": "lock", "order": 1000}},
    {"name": "Button", "position": [3, -2], "image": {"sprite": "button_ok", "size": [1, 1]},
     "button": {"onClick": [{"target": "A", "method": "Add", "arg": 10}]}}
  ]})";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.scene("Fixture", kScene);
        HarnessOptions o;
        o.contentDir = content.dir();
        h = std::make_unique<Harness>(o);
        h->engine().registry().add<Probe>();
        Probe::events.clear();
        std::string error;
        ASSERT_TRUE(h->loadByName("Fixture", &error)) << error;
    }
    Probe& probe() { return *h->controller<Probe>(); }
    ScratchContent content;
    std::unique_ptr<Harness> h;
};

}  // namespace

TEST_F(EngineTest, ControllersComeAliveThenStartBeforeTheirFirstUpdate) {
    EXPECT_EQ(Probe::events, std::vector<std::string>{"comeAlive A"});
    h->step();
    EXPECT_EQ(Probe::events, (std::vector<std::string>{"comeAlive A", "start A", "update A"}));
    EXPECT_EQ(probe().count, 3);
    EXPECT_EQ(probe().other.path(), "B/C");
    ASSERT_EQ(probe().list.size(), 2u);
}

TEST_F(EngineTest, TweenTakesItsDurationInFramesAndChainsInItsCallback) {
    SceneObject a = h->find("A");
    int done = 0;
    long finished = -1, chainFinished = -1;
    Tween::move(a, {4, 2, 0}, 1.0f).onComplete([&] {
        ++done;
        finished = h->frame();
        Tween::move(a, {4, -2, 0}, 0.5f).onComplete([&] { chainFinished = h->frame(); });
    });
    long made = h->frame();
    h->step(59);
    EXPECT_EQ(done, 0);
    EXPECT_GT(a.position().x, 3.9f);  // eased out: nearly there
    h->step();
    EXPECT_EQ(finished - made, 60);
    EXPECT_EQ(a.position(), (Vec3{4, 2, 0}));
    h->step(30);
    EXPECT_EQ(chainFinished - finished, 30);
    EXPECT_EQ(a.position(), (Vec3{4, -2, 0}));
}

TEST_F(EngineTest, TweenRepeatsRestartAndForeverNeverCompletes) {
    SceneObject a = h->find("A");
    int done = 0;
    Tween::move(a, {2, 2, 0}, 0.5f).setLoops(3).onComplete([&] { ++done; });
    h->step(60);
    EXPECT_EQ(done, 0);
    EXPECT_LT(a.position().x, 2.0f);  // the third play restarted from x = 1
    h->step(30);
    EXPECT_EQ(done, 1);
    SceneObject c = h->find("C");
    Tween spin = Tween::rotate(c, {0, 0, 360}, 0.5f, RotateMode::WorldAxisAdd).setLoops(-1);
    spin.onComplete([&] { ++done; });
    h->step(300);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(spin.isActive());
}

TEST_F(EngineTest, TimeScaleZeroFreezesTweensAndScaledWaitsButNotRealOnes) {
    SceneObject a = h->find("A");
    int scaled = 0, real = 0;
    h->step();
    probe().startRoutine(probe().waitScaled(0.5f, &scaled));
    probe().startRoutine(probe().waitRealTime(0.5f, &real));
    Tween t = Tween::move(a, {5, 2, 0}, 0.25f);
    Time::setTimeScale(0);
    h->step(120);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(a.position(), (Vec3{1, 2, 0}));
    Time::setTimeScale(1);
    h->step(29);
    EXPECT_EQ(scaled, 0);
    h->step();
    EXPECT_EQ(scaled, 1);  // exactly 30 frames of scaled time
    EXPECT_FALSE(t.isActive());
}

TEST_F(EngineTest, StoppedRoutinesNeverResume) {
    h->step();
    int hits = 0;
    probe().startRoutine(probe().waitScaled(0.1f, &hits));
    probe().startRoutine(probe().waitRealTime(0.1f, &hits));
    probe().stopAllRoutines();
    h->step(30);
    EXPECT_EQ(hits, 0);
    probe().startRoutine(probe().waitScaled(0.1f, &hits));  // a new one after the stop runs
    h->step(6);
    EXPECT_EQ(hits, 1);
}

TEST_F(EngineTest, PausedTweenHoldsAndDiesWithItsTarget) {
    SceneObject a = h->find("A");
    Tween t = Tween::move(a, {5, 2, 0}, 0.5f);
    t.pause();
    h->step(60);
    EXPECT_EQ(a.position(), (Vec3{1, 2, 0}));
    t.play();
    a.destroy();
    h->step();
    EXPECT_FALSE(t.isActive());
}

TEST_F(EngineTest, DestroyedObjectStopsAtOnceAndReadsAsNoneAfterTheFrame) {
    h->step();
    SceneObject a = h->find("A");
    int hits = 0;
    probe().startRoutine(probe().waitScaled(0.1f, &hits));
    a.destroy();
    EXPECT_TRUE(static_cast<bool>(a));  // still there until the end of the frame
    EXPECT_EQ(Probe::events.back(), "destroy A");
    h->step(30);
    EXPECT_FALSE(static_cast<bool>(a));
    EXPECT_EQ(hits, 0);  // its routine ended with it
    EXPECT_FALSE(SceneObject::find("A"));

    auto shape = h->find("C").get<HitShape>();
    shape->destroy();
    h->step();
    EXPECT_FALSE(static_cast<bool>(shape));
    EXPECT_FALSE(h->find("C").get<HitShape>());
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPlacement) {
    SceneObject a = h->find("A"), b = h->find("B"), c = h->find("C");
    EXPECT_EQ(c.position(), (Vec3{0, 0, 0}));  // B at -2 with scale 2, C at local 1
    b.setRotation({0, 0, 90});
    Vec3 before = a.position();
    a.setParent(c);
    EXPECT_NEAR(a.position().x, before.x, 1e-5f);
    EXPECT_NEAR(a.position().y, before.y, 1e-5f);
    EXPECT_NEAR(a.rotation().z, 0.0f, 1e-3f);
    EXPECT_NEAR(a.worldScale().x, 1.0f, 1e-5f);
    a.setParent({});
    EXPECT_NEAR(a.position().x, before.x, 1e-5f);
}

// A sheet rolled flat is scaled to (x, y, 0), a spoonful poured to 0: what lies below such a
// parent must stay where it is put and keep a box there, never jump to the parent's origin.
TEST_F(EngineTest, AFlattenedOrVanishedParentKeepsItsChildrenInPlace) {
    SceneObject a = h->find("A"), b = h->find("B"), c = h->find("C");
    b.setLocalScale({0.5f, 0.5f, 0});
    c.setPosition({-1.5f, 0.25f, 0});
    EXPECT_NEAR(c.position().x, -1.5f, 1e-5f);
    EXPECT_NEAR(c.position().y, 0.25f, 1e-5f);
    EXPECT_FALSE(std::isnan(c.localPosition().x) || std::isnan(c.localPosition().z));
    EXPECT_TRUE(c.get<SpriteView>()->worldBox().contains({-1.5f, 0.25f, 0}));

    // Scaled to nothing, the parent cannot say where a world point lies: the child keeps its
    // place below it and is back where it was when the parent grows again.
    Vec3 local = c.localPosition();
    b.setLocalScale({0, 0, 0});
    c.setPosition({3, 3, 0});
    EXPECT_EQ(c.localPosition(), local);
    b.setLocalScale({0.5f, 0.5f, 1});
    EXPECT_NEAR(c.position().x, -1.5f, 1e-5f);
    EXPECT_NEAR(c.position().y, 0.25f, 1e-5f);

    // Dropped into a flattened parent, an object stays where it was.
    b.setLocalScale({0.5f, 0.5f, 0});
    b.setRotation({0, 0, 30});
    Vec3 before = a.position();
    a.setParent(b);
    EXPECT_NEAR(a.position().x, before.x, 1e-5f);
    EXPECT_NEAR(a.position().y, before.y, 1e-5f);
}

TEST_F(EngineTest, WorldBoxFollowsRotationAndMirroring) {
    SceneObject c = h->find("C");
    auto v = c.get<SpriteView>();
    Aabb flat = v->worldBox();
    EXPECT_NEAR(flat.size().x, 2.0f, 1e-5f);  // scaled by its parent
    c.setRotation({0, 0, 45});
    EXPECT_NEAR(v->worldBox().size().x, 2.0f * std::sqrt(2.0f), 1e-4f);  // a tilted box is larger
    c.setRotation({0, 180, 0});
    Vec3 corners[4];
    v->corners(c.worldMatrix(), corners);
    EXPECT_GT(corners[0].x, corners[1].x);  // left and right swap: mirrored
}

TEST_F(EngineTest, CloneIsPlacedWithIdentityRotationAndComesAlive) {
    SceneObject a = h->find("A");
    a.setRotation({0, 0, 30});
    SceneObject copy = SceneObject::clone(a, {-3, -1, 0});
    EXPECT_EQ(copy.position(), (Vec3{-3, -1, 0}));
    EXPECT_EQ(copy.rotation(), (Vec3{0, 0, 0}));
    EXPECT_EQ(Probe::events.back(), "start A");  // comeAlive and start at once
    ASSERT_TRUE(copy.get<SpriteView>());
    EXPECT_EQ(copy.get<SpriteView>()->sortingOrder, 5);
}

TEST_F(EngineTest, HiddenObjectsAndSwitchedOffShapes) {
    SceneObject c = h->find("C");
    Vec3 p = c.position();
    EXPECT_TRUE(Station::pointInSprite(c, p));
    EXPECT_TRUE(Station::pointInShape(c, p));
    h->find("B").setActive(false);  // a hidden parent hides C
    EXPECT_TRUE(c.ownActive());
    EXPECT_FALSE(Station::pointInSprite(c, p));
    EXPECT_FALSE(Station::pointInShape(c, p));
    // A box-overlap test still sees the box where it stands.
    SceneObject a = h->find("A");
    a.setPosition(p);
    EXPECT_TRUE(Station::spritesOverlap(a, c));
    h->find("B").setActive(true);
    c.get<HitShape>()->enabled = false;
    EXPECT_FALSE(Station::pointInShape(c, p));
    EXPECT_FALSE(Station::spriteOverShape(a, c));
}

TEST_F(EngineTest, DrawOrderIsLayerThenOrderThenUi) {
    h->engine().impl().drawing = true;
    RenderList list;
    h->engine().buildRenderList(list);
    std::vector<std::string> images;
    for (auto& c : list.commands)
        if (c.kind == DrawCommand::Sprite) images.push_back(std::filesystem::path(c.sprite.image).stem());
    // Default_Layer by order (A 5, C 9, High 1000), then Drag_Layer (Low -100), then the UI.
    EXPECT_EQ(images, (std::vector<std::string>{"hint_ring", "hint_ring", "lock", "panel", "button_ok"}));
}

TEST_F(EngineTest, PointerEdgesLastOneFrameAndAClickFiresOnReleaseInside) {
    h->step();
    Vec3 button{3, -2, 0};
    h->press(button);
    h->step();
    EXPECT_TRUE(Input::pointerDown());
    h->step();
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    h->release();
    h->step();
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(probe().count, 13);
    h->step();
    EXPECT_FALSE(Input::pointerUp());
    // Released outside the button: no click. The release waits one frame after the drag's
    // last move, so that the place the finger reached counts as a drag frame.
    h->press(button);
    h->step();
    h->moveTo({0, 0, 0});
    h->release();
    h->step();
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_FALSE(Input::pointerUp());
    h->step();
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(probe().count, 13);
    // Down and up within one frame are seen in two frames, so no release is lost.
    h->press(button);
    h->release();
    h->step();
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_FALSE(Input::pointerUp());
    h->step();
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_EQ(probe().count, 23);
}

// A press is decided where it went down: one beside a button that slides onto it within its
// frame once pressed the button, and a station polling the pointer saw the press where the
// finger had already moved to. Now the down frame sees the down, the next one the move.
TEST_F(EngineTest, APressHitsWhereItWentDownEvenWhenItMovesInTheSameFrame) {
    h->step();
    const Vec3 button{3, -2, 0}, beside{1.5f, -2, 0};
    for (int slides : {1, 4}) {
        h->press(beside);
        for (int i = 1; i <= slides; ++i) h->moveTo(beside + (button - beside) * (float(i) / float(slides)));
        h->step();
        EXPECT_TRUE(Input::pointerDown());
        Vec3 at = ViewCamera::screenToWorld(Input::pointerPosition());
        EXPECT_NEAR(at.x, beside.x, 0.01f) << slides;
        EXPECT_NEAR(at.y, beside.y, 0.01f) << slides;
        EXPECT_FALSE(h->find("Button").get<UiButton>()->pressed) << slides;
        h->step();  // the move, as a drag
        EXPECT_TRUE(Input::pointerHeld());
        at = ViewCamera::screenToWorld(Input::pointerPosition());
        EXPECT_NEAR(at.x, button.x, 0.01f) << slides;
        h->release();
        h->step(2);
        EXPECT_EQ(probe().count, 3) << "a press beside the button clicked it, " << slides;
    }
    // Pressed on the button, moved off and back within the frame: still its press.
    h->press(button);
    h->moveTo(beside);
    h->moveTo(button);
    h->step(2);
    h->release();
    h->step(2);
    EXPECT_EQ(probe().count, 13);
}

TEST_F(EngineTest, ScreenAndWorldPointsRoundTripThroughTheLetterbox) {
    Vec3 w{2.5f, -1.25f, 0};
    Vec3 s = ViewCamera::worldToScreen(w);
    Vec3 back = ViewCamera::screenToWorld(s);
    EXPECT_NEAR(back.x, w.x, 1e-4f);
    EXPECT_NEAR(back.y, w.y, 1e-4f);
    EXPECT_FLOAT_EQ(ViewCamera::viewWidth(), 9.6f);
    EXPECT_NEAR(ViewCamera::screenToWorld({0, 0, 0}).x, -4.8f, 1e-4f);  // 1440 x 960 is 3:2
}

TEST_F(EngineTest, RandomBoundsAndTriggerEnterOnce) {
    for (int i = 0; i < 200; ++i) {
        int r = Random::range(0, 4);
        ASSERT_TRUE(r >= 0 && r < 4);
        float f = Random::range(-1.0f, 1.0f);
        ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
    }
    SceneObject a = h->find("A");
    a.add<HitShape>();
    auto body = a.add<Body2D>();
    body->gravityScale = 0;
    a.setPosition(h->find("C").position());
    Probe::events.clear();
    h->step(3);
    int triggers = 0;
    for (auto& e : Probe::events) triggers += e == "trigger A C";
    EXPECT_EQ(triggers, 1);
}

// Each broken scene is refused with a message naming the file, the object and the field.
TEST(SceneFiles, BrokenScenesAreRefusedWithAClearMessage) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "controllers": [{"type": "Probe", "fields": {"cuont": 1, "list": ["A"]}}]}]})",
         "scenes/Broken.json: object 'A': field 'cuont': unknown field"},
        {R"({"objects": [{"name": "A", "controllers": [{"type": "Probe", "fields": {"other": "Nope", "list": ["A"]}}]}]})",
         "scenes/Broken.json: object 'A': field 'other': no object 'Nope' in the scene"},
        {R"({"objects": [{"name": "A", "controllers": [{"type": "Probe", "fields": {"count": "three", "list": ["A"]}}]}]})",
         "scenes/Broken.json: object 'A': field 'count': expected a whole number"},
        {R"({"objects": [{"name": "A", "controllers": [{"type": "Probe", "fields": {"list": []}}]}]})",
         "scenes/Broken.json: object 'A': field 'list': needs at least 1 entries, has 0"},
        {R"({"objects": [{"name": "A", "controllers": [{"type": "Nobody"}]}]})",
         "scenes/Broken.json: object 'A': unknown controller 'Nobody'"},
        {R"({"objects": [{"name": "A", "sprite": {"image": "no_such_sprite"}}]})",
         "scenes/Broken.json: object 'A': sprite: sprite 'no_such_sprite': no such file assets/sprites/no_such_sprite.svg"},
        {R"({"objects": [{"name": "A", "colour": "#fff"}]})", "scenes/Broken.json: object 'A': unknown key 'colour'"},
        {R"({"objects": [)", "scenes/Broken.json: not a valid JSON object"},
    };
    for (const Case& c : cases) {
        ScratchContent content;
        content.scene("Broken", c.json);
        HarnessOptions o;
        o.contentDir = content.dir();
        Harness h(o);
        h.engine().registry().add<Probe>();
        std::string error;
        EXPECT_FALSE(h.loadByName("Broken", &error));
        EXPECT_EQ(error, c.message);
    }
}

// The bars beside a letterboxed view show nothing; a press there once reached the objects that
// wait just outside the view (a plate sliding in later, a patty for the next phase).
TEST(Letterbox, APressOutsideTheViewTouchesNothing) {
    ScratchContent content;
    content.scene("Edge", R"({"objects": [
      {"name": "A", "controllers": [{"type": "Probe", "fields": {"list": ["A"]}}]},
      {"name": "Wide", "position": [5.2, 0], "image": {"sprite": "button_ok", "size": [2, 2]},
       "button": {"onClick": [{"target": "A", "method": "Add", "arg": 1}]}}]})");
    HarnessOptions o;
    o.contentDir = content.dir();
    Harness h(o);
    h.engine().registry().add<Probe>();
    ASSERT_TRUE(h.loadByName("Edge"));
    Probe* p = h.controller<Probe>();
    h.tap({5.5f, 0, 0});  // on the button's box, beyond the view's edge at 4.8
    EXPECT_EQ(p->count, 0);
    h.tap({4.5f, 0, 0});
    EXPECT_EQ(p->count, 1);
}
