// The grown-ups' gate on the real title scene: no link leaves the game on a tap, a short hold or
// a child's random tapping; a full hold on the padlock opens it once.
#include <gtest/gtest.h>

#include <random>

#include "shell/ParentGate.h"
#include "tests/Harness.h"

namespace {
const char* kStore = "market://details?id=com.cookaboo.kitchen";
const char* kLock = "ParentGate/PopUp/Hold";
constexpr int kFullHold = 181;  // the press frame and three seconds of frames after it

// The title with the rate-us question answered by Rate: the store page waits behind the gate.
void rated(Harness& h) {
    Settings::setInt("Consent", 1);
    ASSERT_TRUE(h.load(0));
    h.step(31);
    ASSERT_TRUE(h.click("RateUsPopUp/Rate"));
    ASSERT_TRUE(h.find("ParentGate/PopUp").ownActive());
}

// The padlock, while the gate is open.
Aabb lockBox(Harness& h) {
    SceneObject o = h.find(kLock);
    EXPECT_TRUE(o) << "the gate is closed";
    return o ? o.get<UiButton>()->worldBox() : Aabb{};
}
Vec3 lock(Harness& h) { return lockBox(h).center(); }

// How full the ring is drawn, read from its pieces as a child sees them.
int piecesFull(Harness& h) {
    int n = 0;
    for (auto& img : h.find("ParentGate/PopUp/Ring").allBelow<UiImage>())
        if (img->color == ParentGate::instance->fullColor) ++n;
    return n;
}
}  // namespace

TEST(ParentGate, ATapOrAHoldShortOfThreeSecondsOpensNothingAndTheRingEmpties) {
    Harness h;
    rated(h);
    EXPECT_EQ(h.find("ParentGate/PopUp/Ring").allBelow<UiImage>().size(), 24u);
    ASSERT_TRUE(h.click(kLock));
    for (int frames : {30, 120, kFullHold - 1}) {
        h.press(lock(h));
        h.step(frames);
        EXPECT_GT(piecesFull(h), 0) << frames;
        h.release();
        h.step(60);
        EXPECT_EQ(piecesFull(h), 0) << "released after " << frames;
        EXPECT_TRUE(h.find("ParentGate/PopUp").ownActive());
    }
    EXPECT_TRUE(h.engine().urlsOpened().empty());

    // Each hold starts from nothing: two holds that together make more than three seconds do not add up.
    h.press(lock(h));
    h.step(120);
    h.release();
    h.step();
    h.press(lock(h));
    h.step(120);
    EXPECT_TRUE(h.engine().urlsOpened().empty());
    // Sliding off the padlock is letting go.
    h.moveTo(lock(h) + Vec3{1.6f, 0, 0});
    h.step(kFullHold);
    h.release();
    h.step();
    EXPECT_TRUE(h.engine().urlsOpened().empty());
}

// A press beside the padlock that slid onto it within its frame and then held once opened the
// link: the press is the one where it went down.
TEST(ParentGate, APressThatSlidesOntoThePadlockInItsFrameOpensNothing) {
    Harness h;
    rated(h);
    for (Vec3 from : {lock(h) + Vec3{1.6f, 0, 0}, lock(h) + Vec3{0, -1.2f, 0}}) {
        h.press(from);
        h.moveTo(lock(h));
        h.step(kFullHold + 60);
        EXPECT_EQ(piecesFull(h), 0);
        h.release();
        h.step();
        EXPECT_TRUE(h.engine().urlsOpened().empty());
        EXPECT_TRUE(h.find("ParentGate/PopUp").ownActive());
    }
}

TEST(ParentGate, AFullHoldOpensTheWaitingLinkOnceAndCloses) {
    Harness h;
    rated(h);
    h.press(lock(h));
    h.step(kFullHold - 1);
    EXPECT_TRUE(h.engine().urlsOpened().empty());
    EXPECT_EQ(piecesFull(h), 23);
    h.step();
    ASSERT_EQ(h.engine().urlsOpened().size(), 1u);
    EXPECT_EQ(h.engine().urlsOpened()[0], kStore);
    EXPECT_FALSE(h.find("ParentGate/PopUp").ownActive());
    EXPECT_TRUE(ParentGate::instance->waitingUrl.empty());
    EXPECT_EQ(h.played("loading_tick"), 2);  // one tick a second while held
    EXPECT_EQ(h.played("success"), 1);
    h.step(240);  // still held: nothing more opens
    h.release();
    h.step();
    EXPECT_EQ(h.engine().urlsOpened().size(), 1u);
}

TEST(ParentGate, RandomTapsOfAChildNeverOpenALink) {
    Harness h;
    rated(h);
    std::mt19937 rng(15);
    std::uniform_real_distribution<float> x(-4.7f, 4.7f), y(-3.1f, 3.1f), nearLock(-0.6f, 0.6f);
    std::uniform_int_distribution<int> frames(1, 90);
    int onLock = 0, reopened = 0;
    for (int i = 0; i < 400; ++i) {
        if (!h.find("ParentGate/PopUp").ownActive()) {  // a tap closed it: the grown-up asks again
            ParentGate::open(kStore);
            ++reopened;
        }
        bool aimAtLock = i % 2 == 0;
        Vec3 at = aimAtLock ? lock(h) + Vec3{nearLock(rng), nearLock(rng), 0} : Vec3{x(rng), y(rng), 0};
        if (lockBox(h).contains(at)) ++onLock;
        h.press(at);
        h.step(frames(rng));
        h.release();
        h.step(1 + frames(rng) % 8);
    }
    EXPECT_TRUE(h.engine().urlsOpened().empty());
    EXPECT_GT(onLock, 100);  // the padlock itself was pressed often
    EXPECT_GT(reopened, 0);  // and the close button was found too
    EXPECT_EQ(h.scene(), "1. MainMenu Scene");
}

TEST(ParentGate, TheWebsiteWaitsTooAndCloseOrBackLeavesTheLinkClosed) {
    Harness h;
    Settings::setInt("Consent", 1);
    Settings::setInt("IsWeRated", 1);
    ASSERT_TRUE(h.load(0));
    h.step(2);
    ASSERT_TRUE(h.click("WebsiteButton"));
    ASSERT_TRUE(h.click("ParentGate/PopUp/Close"));
    EXPECT_FALSE(h.find("ParentGate/PopUp").ownActive());
    ASSERT_TRUE(h.click("WebsiteButton"));
    h.backKey();
    EXPECT_FALSE(h.find("ParentGate/PopUp").ownActive());
    h.step(kFullHold);
    EXPECT_TRUE(h.engine().urlsOpened().empty());

    EXPECT_FALSE(h.find("ExitPopBg").ownActive());  // the press closed the gate, and only the gate
    ASSERT_TRUE(h.click("WebsiteButton"));
    h.press(lock(h));
    h.step(kFullHold);
    h.release();
    h.step();
    ASSERT_EQ(h.engine().urlsOpened().size(), 1u);
    EXPECT_EQ(h.engine().urlsOpened()[0], "https://cookaboo.example/");
}

TEST(ParentGate, AScenesWithoutAGateOpensNothing) {
    Harness h;
    ASSERT_TRUE(h.load(1));
    h.step(2);
    EXPECT_FALSE(ParentGate::open(kStore));
    EXPECT_TRUE(h.engine().urlsOpened().empty());
}
