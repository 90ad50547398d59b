// Noodle making on the real scene file: the gates of the eight steps, the pour chains, the fork,
// the sauce and the stirring counts, and the end.
#include <gtest/gtest.h>

#include "noodles/NoodleMaking.h"
#include "shell/Station.h"
#include "tests/Harness.h"
#include "tests/SpreadPoints.h"

namespace {

Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }
float alpha(const SceneObject& o) { return o.get<SpriteView>()->color.a; }

class NoodleMakingTest : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions o;
        o.dish = 1;
        h = std::make_unique<Harness>(o);
        ASSERT_TRUE(h->load(10));
        st = h->controller<NoodleMaking>();
        ASSERT_NE(st, nullptr);
        h->step();
        ASSERT_TRUE(h->runUntil([&] { return !st->stop; }, 200));
    }
    bool ready() const { return !st->stop && !st->selectedItem; }
    void until(const std::function<bool()>& cond, int frames = 1200) {
        ASSERT_TRUE(h->runUntil(cond, frames));
    }

    // Moves the held pointer in a straight line, one frame per step.
    void glide(Vec3 from, Vec3 to, int frames = 12) {
        for (int i = 1; i <= frames; ++i) {
            h->moveTo(Vec3::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
            h->step();
        }
    }
    // Moved frames back and forth around a point.
    void rub(Vec3 at, int frames) {
        for (int i = 0; i < frames; ++i) {
            h->moveTo(at + Vec3((i % 2 ? 0.05f : -0.05f), 0, 0));
            h->step();
        }
    }
    void grab(Vec3 at) {
        h->press(at);
        h->step();
    }
    void letGo() {
        h->release();
        h->step();
    }
    // Where the held item's pivot goes so that `part` of it lies over `target`.
    Vec3 holdFor(const SceneObject& item, Vec3 part, Vec3 target) {
        return target - (part - flat(item.position()));
    }

    void boil() {
        h->drag(Station::spriteCentre(st->noodleBowl), Station::shapeCentre(st->water), 12);
        until([&] { return st->cooker && ready(); });
    }
    void fork(bool deliver = true) {
        SceneObject f = st->noodleFork;
        Vec3 home = flat(f.position());
        grab(home);
        Vec3 pot =
            holdFor(f, Station::shapeCentre(st->forkCollider), Station::spriteCentre(st->cookedNoodle));
        glide(home, pot);
        if (deliver)
            glide(pot,
                  holdFor(f, Station::shapeCentre(st->forkCollider), Station::spriteCentre(st->noodleBowl2)));
        letGo();
    }
    void oilVegetablesAndNoodles() {
        ASSERT_TRUE(h->click("Stove/OilButton"));
        ASSERT_TRUE(st->oilActive);
        h->drag(Station::spriteCentre(st->oilPitcher), flat(st->fryingPanCollider.position()), 12);
        until([&] { return st->oilPut && ready(); });
        h->drag(Station::spriteCentre(st->vegeBowl), Station::shapeCentre(st->panOil), 12);
        until([&] { return st->vegePut && ready(); });
        h->drag(Station::spriteCentre(st->noodleBowl2), flat(st->fryingPanCollider.position()), 12);
        until([&] { return !st->vegePut && ready(); });
    }
    // Picks the bottle up and holds its nozzle over the sauce in the pan (one moved frame).
    Vec3 bottleOverThePan() {
        grab(Station::spriteCentre(st->sauceBottle));
        SceneObject target = st->choice == 2   ? st->pinkSauce
                             : st->choice == 1 ? st->brownSauce
                                               : st->redSauce;
        Vec3 at =
            holdFor(st->sauceBottle, Station::shapeCentre(st->sauceBottle), Station::spriteCentre(target));
        h->moveTo(at);
        h->step();
        return at;
    }
    void squeeze() {
        ASSERT_TRUE(h->click("Canvas/SaucePanel/RedButton"));
        rub(bottleOverThePan(), 100);
        letGo();
        ASSERT_TRUE(st->useSpactula);
    }
    Vec3 spatulaOverThePan() {
        grab(Station::spriteCentre(st->spachula));
        Vec3 at = holdFor(st->spachula, Station::shapeCentre(st->spachulaCollider),
                          Station::shapeCentre(st->panOil));
        h->moveTo(at);
        h->step();
        return at;
    }

    std::unique_ptr<Harness> h;
    NoodleMaking* st = nullptr;
};

}  // namespace

TEST_F(NoodleMakingTest, APressOnALaterStepsItemDoesNothing) {
    EXPECT_TRUE(st->Indicator1.ownActive());
    EXPECT_EQ(h->played("noodle_flame_loop"), 1);
    auto nothingTaken = [&](const char* what) {
        EXPECT_FALSE(st->selectedItem) << what;
        EXPECT_FALSE(st->stop) << what;
        EXPECT_FALSE(st->oilActive) << what;
    };
    h->drag(flat(st->noodleFork.position()), Station::spriteCentre(st->cookedNoodle), 8);
    nothingTaken("the fork before the noodles are in");
    h->drag(Station::shapeCentre(st->fryingPan), {3.6f, -1.9f, 0}, 8);
    nothingTaken("the pan before the stirring");
    h->click("Stove/OilButton");
    nothingTaken("the oil button before the fork");
    h->click("Canvas/SaucePanel/PinkButton");
    EXPECT_FALSE(st->bottleActive);

    boil();
    EXPECT_TRUE(st->Indicator3.ownActive());
    h->click("Stove/OilButton");
    EXPECT_FALSE(st->oilActive) << "the oil button waits for the fork";
    h->drag(Station::spriteCentre(st->noodleBowl2), flat(st->fryingPanCollider.position()), 8);
    EXPECT_FALSE(st->stop) << "the second bowl waits for the vegetables";
    EXPECT_TRUE(st->noodleBowl2.ownActive());
}

TEST_F(NoodleMakingTest, TheNoodleBowlPourIsOneChainAndTheNoodlesBoilForFiveSeconds) {
    SceneObject bowl = st->noodleBowl;
    Vec3 home = bowl.position();
    grab(Station::spriteCentre(bowl));
    glide(Station::spriteCentre(bowl), Station::shapeCentre(st->water));
    EXPECT_TRUE(st->boiling);
    EXPECT_TRUE(st->stop);
    EXPECT_FALSE(st->selectedItem);
    EXPECT_FALSE(st->Indicator1);  // retired
    long dropped = h->frame();     // the frame the pour began in
    letGo();

    until([&] { return bowl.rotation().z > 99.9f; }, 90);
    EXPECT_NEAR(bowl.position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(bowl.position().y, 1.0f, 1e-4f);
    EXPECT_EQ(bowl.get<SpriteView>()->sortingLayer, "Default_Layer");  // dips behind the pot's rim
    until([&] { return alpha(st->potNoodle) >= 1.0f; }, 200);
    EXPECT_FLOAT_EQ(alpha(st->noodle1), 0.0f);
    until([&] { return !bowl.ownActive(); }, 120);
    // To the pot, tip, the noodles over, untilt and home, each move begun as the one before ends.
    EXPECT_EQ(h->frame() - dropped, 252) << "the whole pour";
    EXPECT_NEAR(bowl.position().x, home.x, 1e-4f);
    EXPECT_NEAR(bowl.rotation().z, 0.0f, 0.05f);
    EXPECT_EQ(h->played("boil_loop"), 1);
    EXPECT_TRUE(st->steamPS->isPlaying());
    EXPECT_TRUE(st->stop);

    // Five seconds of boiling and a one-second change, with every press ignored.
    long boiled = h->frame();
    h->tap(flat(st->noodleFork.position()));
    EXPECT_FALSE(st->selectedItem);
    until([&] { return st->cooker; }, 420);
    EXPECT_EQ(h->frame() - boiled, 360);
    EXPECT_EQ(h->stopped("boil_loop", boiled), 1) << "the boiling stops with the change";
    EXPECT_EQ(h->stopped("boil_loop", h->frame()), 1) << "in the frame the noodles are done";
    EXPECT_FALSE(st->boiling);
    EXPECT_FALSE(st->stop);
    EXPECT_TRUE(st->cooked);
    EXPECT_FLOAT_EQ(alpha(st->water), 0.0f);
    EXPECT_FLOAT_EQ(alpha(st->cookedNoodle), 1.0f);
    EXPECT_FALSE(st->stovefire.ownActive());
    EXPECT_TRUE(st->noodleBowl2.ownActive());
    EXPECT_TRUE(st->Indicator3.ownActive());
}

TEST_F(NoodleMakingTest, TheLoadedForkComesBackWithItsNoodlesAndDeliversOnTheNextTry) {
    boil();
    fork(false);
    EXPECT_TRUE(st->forkUsed);
    EXPECT_EQ(st->cookedNoodle.parent(), st->forkCollider);
    EXPECT_EQ(flat(st->noodleFork.position()), st->previousPosition);
    EXPECT_TRUE(st->Indicator3.ownActive());
    EXPECT_FALSE(st->Indicator5.ownActive());

    grab(flat(st->noodleFork.position()));
    EXPECT_TRUE(st->Indicator5.ownActive());
    EXPECT_FALSE(st->Indicator4.ownActive());
    letGo();
    fork();
    EXPECT_FALSE(st->cooker);
    EXPECT_FALSE(st->forkUsed);
    EXPECT_FALSE(st->noodleFork.ownActive());
    EXPECT_FALSE(st->pot.ownActive());
    EXPECT_TRUE(st->noodle2.ownActive());
    EXPECT_FALSE(st->Indicator3);
    EXPECT_TRUE(st->oilButton.get<UiButton>()->interactable);
    EXPECT_TRUE(st->oilButton.get<AnimationPlayer>()->enabled);
    EXPECT_TRUE(st->Indicator6.effectiveActive()) << "the oil button's hint appears with it";
}

TEST_F(NoodleMakingTest, ASecondSauceButtonSwitchesTheSauceAndAHundredAndOneFramesOverThePanFillIt) {
    boil();
    fork();
    oilVegetablesAndNoodles();
    EXPECT_FALSE(st->Indicator6.effectiveActive());
    for (auto& b : st->sauceButton) EXPECT_TRUE(b.get<AnimationPlayer>()->enabled);

    ASSERT_TRUE(h->click("Canvas/SaucePanel/RedButton"));
    EXPECT_EQ(st->choice, 0);
    EXPECT_TRUE(st->Indicator13.ownActive());
    ASSERT_TRUE(h->click("Canvas/SaucePanel/BrownButton"));
    EXPECT_EQ(st->choice, 1);
    EXPECT_EQ(st->sauceBottle.get<SpriteView>()->sprite.path, "noodle_bottle_brown");
    EXPECT_FALSE(st->sauceButton[0].get<AnimationPlayer>()->enabled);
    EXPECT_FALSE(st->sauceButton[1].get<AnimationPlayer>()->enabled);
    EXPECT_TRUE(st->sauceButton[2].get<AnimationPlayer>()->enabled);

    // A bottle let go away from the pan goes back, and the pan sizzles on.
    h->drag(Station::spriteCentre(st->sauceBottle), {-3.6f, -1.9f, 0}, 8);
    EXPECT_TRUE(st->bottleActive);
    EXPECT_EQ(h->played("sizzle_loop"), 1);
    EXPECT_EQ(h->stopped("sizzle_loop"), 0) << "the pan sizzles through every pour and a miss";

    long begun = h->frame();
    Vec3 at = bottleOverThePan();  // moved frame 1
    EXPECT_EQ(h->stopped("sizzle_loop", begun), 1) << "the squeezing takes the loop over";
    EXPECT_NEAR(st->sauceBottle.rotation().z, 225.0f, 0.01f);
    EXPECT_FLOAT_EQ(alpha(st->brownSauce), 0.01f);
    for (int i = 0; i < 20; ++i) {  // held still over the pan, it goes on squeezing
        h->moveTo(at);
        h->step();
    }
    EXPECT_NEAR(alpha(st->brownSauce), 0.21f, 1e-4f);
    rub(at, 79);  // frames 22..100, ending beside `at`
    EXPECT_LT(alpha(st->brownSauce), 1.0f);
    EXPECT_TRUE(st->bottleActive);
    EXPECT_FLOAT_EQ(alpha(st->redSauce), 0.0f);
    h->moveTo(at);  // frame 101
    h->step();
    EXPECT_FALSE(st->bottleActive);
    EXPECT_EQ(h->played("squeeze_loop", begun), 101);
    // Each frame restarts the squeeze, and the full sauce silences the last.
    EXPECT_EQ(h->stopped("squeeze_loop", begun), 101);
    EXPECT_FALSE(st->sauceBottle.ownActive());
    EXPECT_NEAR(st->sauceBottle.rotation().z, 0.0f, 1e-4f);
    EXPECT_FALSE(st->sauceButton[1].get<UiButton>()->interactable);
    EXPECT_TRUE(st->spachula.ownActive());
    EXPECT_TRUE(st->Indicator14.ownActive());
    EXPECT_TRUE(st->useSpactula);
}

TEST_F(NoodleMakingTest, StirringTakesFiftyOneFramesOverThePanAndALetGoKeepsTheCount) {
    boil();
    fork();
    oilVegetablesAndNoodles();
    squeeze();
    Vec3 at = spatulaOverThePan();  // the first frame mixes the pan
    EXPECT_TRUE(st->once);
    EXPECT_EQ(st->counter, 0);
    EXPECT_FALSE(st->panel.ownActive());
    EXPECT_FALSE(st->panOil.ownActive());
    EXPECT_FALSE(st->Indicator14);  // retired
    for (auto& b : st->sauceButton) EXPECT_FALSE(b.get<UiButton>()->interactable);
    EXPECT_TRUE(st->leftVegeObject.ownActive());
    rub(at, 20);
    EXPECT_EQ(st->counter, 20);
    letGo();
    EXPECT_TRUE(st->useSpactula);
    EXPECT_EQ(flat(st->spachula.position()), st->previousPosition);

    at = spatulaOverThePan();  // frame 22: the hidden oil's box still takes the stirring
    rub(at, 28);
    EXPECT_EQ(st->counter, 49);
    EXPECT_TRUE(st->useSpactula);
    rub(at, 1);  // frame 51
    EXPECT_FALSE(st->useSpactula);
    EXPECT_TRUE(st->noodleCooked);
    EXPECT_EQ(st->counter, 0);
    EXPECT_FALSE(st->spachula.ownActive());
    EXPECT_FALSE(st->stovefire1.ownActive());
    EXPECT_FALSE(st->leftVegeObject.ownActive());
    EXPECT_FALSE(st->rightVegeObject.ownActive());
    EXPECT_TRUE(st->cookedNoodles.ownActive());
    EXPECT_TRUE(st->noodleBowl3.ownActive());
    EXPECT_TRUE(st->Indicator15.ownActive());
    letGo();

    // The last pour: the pan tips into the serving bowl, which comes to the middle.
    SceneObject pan = st->fryingPan;
    grab(Station::shapeCentre(pan));
    EXPECT_TRUE(st->Indicator16.ownActive());
    // The wok hangs from the finger where it was taken; the pour is timed from the drop.
    Vec3 grip = Station::shapeCentre(pan);
    Vec3 over = grip + (Station::shapeCentre(st->noodleBowl3) - flat(st->fryingPanCollider.position()));
    long poured = -1;
    for (int i = 1; i <= 12 && poured < 0; ++i) {
        h->moveTo(Vec3::lerp(grip, over, static_cast<float>(i) / 12.0f));
        h->step();
        if (!st->selectedItem) poured = h->frame();
    }
    ASSERT_GE(poured, 0);
    letGo();
    until([&] { return !pan.ownActive(); }, 600);
    EXPECT_EQ(h->frame() - poured, 258) << "the pan's pour, 4.3 s";
    until([&] { return h->played("end") == 1; }, 600);
    EXPECT_EQ(h->frame() - poured, 318) << "the bowl served";
    until([&] { return st->button.ownActive(); }, 600);
    EXPECT_EQ(h->frame() - poured, 378) << "a second later, the next button";
    EXPECT_EQ(h->played("end"), 1);
    EXPECT_FALSE(pan.ownActive());
    EXPECT_FALSE(st->stove.ownActive());
    EXPECT_FLOAT_EQ(alpha(st->noodle4), 1.0f);
    EXPECT_NEAR(st->noodleBowl3.position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(st->noodleBowl3.position().y, -1.0f, 1e-4f);
    EXPECT_TRUE(st->stop);  // for good
}

// The part of a tool that acts is the part under the finger: the fork's tines, the spatula's
// blade and the bottle's nozzle go where the finger goes, so the hands can point at them.
TEST_F(NoodleMakingTest, TheActingPartOfEachToolIsUnderTheFinger) {
    boil();
    Vec3 at{1.0f, 0.5f, 0};
    grab(Station::spriteCentre(st->noodleFork));
    glide(Station::spriteCentre(st->noodleFork), at, 4);
    EXPECT_NEAR(st->forkCollider.position().x, at.x, 1e-4);
    EXPECT_NEAR(st->forkCollider.position().y, at.y, 1e-4);
    // On the noodles where the hand points, they are lifted, and they go where the hand shows.
    glide(at, Station::spriteCentre(st->cookedNoodle));
    EXPECT_TRUE(st->forkUsed);
    letGo();
    until([&] { return ready(); });
    auto hint = st->Indicator3.get<AnimationPlayer>();
    EXPECT_EQ(hint->idle, "drag");
    EXPECT_EQ(flat(st->Indicator3.position()), flat(st->forkCollider.position()));
    fork();
    ASSERT_FALSE(st->cooker);
    oilVegetablesAndNoodles();
    EXPECT_TRUE(st->Indicator17.effectiveActive());  // a tapping hand on a sauce button
    // It is drawn over the buttons: they are drawn among the sprites, on a layer below the hand's
    // (on the canvas they would cover it).
    for (const SceneObject& b : st->sauceButton) {
        const std::string& layer = b.get<UiImage>()->sortingLayer;
        EXPECT_TRUE(layer == "Default_Layer" || layer == "Item2_Layer")
            << b.name() << " on '" << layer << "'";
    }
    EXPECT_EQ(st->Indicator17.get<SpriteView>()->sortingLayer, "Drag_Layer");
    // The shelf is at the top edge; the whole hand stays in the view.
    Aabb hand = st->Indicator17.get<SpriteView>()->worldBox();
    EXPECT_GE(hand.min.y, -3.2f);
    EXPECT_LE(hand.max.y, 3.2f);
    EXPECT_GE(hand.min.x, -4.8f);
    EXPECT_LE(hand.max.x, 4.8f);
    ASSERT_TRUE(h->click("Canvas/SaucePanel/RedButton"));
    EXPECT_FALSE(st->Indicator17.effectiveActive());
    grab(flat(st->sauceBottle.position()));
    glide(flat(st->sauceBottle.position()), at, 3);
    EXPECT_LT(std::abs(Station::shapeCentre(st->sauceBottle).x - at.x), 0.1f);
    EXPECT_LT(std::abs(Station::shapeCentre(st->sauceBottle).y - at.y), 0.1f);
    EXPECT_TRUE(st->Indicator12.effectiveActive());  // the pan's ring
    letGo();
}

// A bowl let go anywhere on the drawn pot tips into it, and anything for the wok anywhere on the
// drawn wok; each point is reached in one move.
TEST(NoodleMakingDrops, AnywhereOnTheDrawnPotAndWokIsTaken) {
    auto fresh = [](NoodleMaking*& st) {
        auto h = std::make_unique<Harness>(HarnessOptions{.dish = 1});
        EXPECT_TRUE(h->load(10));
        st = h->controller<NoodleMaking>();
        h->step();
        EXPECT_TRUE(h->runUntil([&] { return !st->stop; }, 200));
        return h;
    };
    NoodleMaking* st = nullptr;
    Aabb pot = fresh(st)->controller<NoodleMaking>()->pot.get<SpriteView>()->worldBox();
    for (Vec3 at : spreadOver(pot)) {
        auto h = fresh(st);
        h->drag(Station::spriteCentre(st->noodleBowl), at, 1);
        EXPECT_TRUE(st->boiling) << at.x << ", " << at.y;
    }
    Aabb wok = fresh(st)->controller<NoodleMaking>()->fryingPan.get<SpriteView>()->worldBox();
    for (Vec3 at : spreadOver(wok)) {
        auto h = fresh(st);
        h->drag(Station::spriteCentre(st->noodleBowl), Station::shapeCentre(st->water), 12);
        h->runUntil([&] { return st->cooker && !st->stop; }, 1200);
        Vec3 home = flat(st->noodleFork.position());
        h->drag(home, Station::spriteCentre(st->cookedNoodle), 8);
        h->drag(home, Station::spriteCentre(st->noodleBowl2), 8);
        ASSERT_FALSE(st->cooker);
        ASSERT_TRUE(h->click("Stove/OilButton"));
        ASSERT_TRUE(st->oilActive);
        h->drag(Station::spriteCentre(st->oilPitcher), at, 1);
        EXPECT_TRUE(st->stop && !st->selectedItem) << "oil at " << at.x << ", " << at.y;
    }
}

// At the last step the wok is taken anywhere on its picture (the bowl with the noodles too, not
// only the handle end) and hangs from the finger where it was taken.
TEST(NoodleMakingDrops, TheWokIsTakenAnywhereOnItsPicture) {
    auto atLastStep = [](NoodleMaking*& st) {
        auto h = std::make_unique<Harness>(HarnessOptions{.dish = 1});
        EXPECT_TRUE(h->load(10));
        st = h->controller<NoodleMaking>();
        h->step();
        EXPECT_TRUE(h->runUntil([&] { return !st->stop; }, 200));
        // The stirring has just ended: only the wok answers.
        st->noodleCooked = true;
        st->cooked = true;
        st->noodleBowl3.setActive(true);
        return h;
    };
    NoodleMaking* st = nullptr;
    Aabb wok = atLastStep(st)->controller<NoodleMaking>()->fryingPan.get<SpriteView>()->worldBox();
    for (Vec3 at : spreadOver(wok)) {
        auto h = atLastStep(st);
        Vec3 home = flat(st->fryingPan.position());
        h->press(at);
        h->step();
        EXPECT_EQ(st->selectedItem, st->fryingPan) << at.x << ", " << at.y;
        h->moveTo(at + Vec3{0, 0.05f, 0});
        h->step();
        Vec3 moved = flat(st->fryingPan.position());
        EXPECT_NEAR(moved.x, home.x, 1e-3) << at.x << ", " << at.y;
        EXPECT_NEAR(moved.y, home.y + 0.05f, 1e-3) << at.x << ", " << at.y;
        h->release();
        h->step();
    }
}
