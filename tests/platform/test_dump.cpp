// The dump shows what a child sees and hears, with frames, and stays bounded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "platform/AdNetworkSdk.h"
#include "platform/Log.h"

using nlohmann::json;

namespace {

// Each object carries the parts that one group of assertions reads back, so a changed number here
// changes the expected boxes and values below. Pan and Steam give no position, and Pan's expected
// box is centred on the origin.
const char* kScene = R"({"objects": [
    {"name": "Hint", "position": [1, 1], "sprite": {"image": "hint_ring", "size": [1, 2], "flipX": true},
     "animation": {"idle": "bounce", "enabled": true}},
    {"name": "Pan", "rotation": 90, "shape": {"box": [2, 1], "enabled": false}},
    {"name": "Steam", "particles": {"kind": "steam", "loop": true}},
    {"name": "Loop", "audio": {"clip": "fryer_loop", "loop": true, "volume": 0.5}}]})";

class DumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.scene("Dump", kScene);
        HarnessOptions o;
        o.contentDir = content.dir();
        h = std::make_unique<Harness>(o);
        std::string error;
        ASSERT_TRUE(h->loadByName("Dump", &error)) << error;
        h->step();
    }
    json dump() { return json::parse(h->engine().dumpJson()); }
    // The result refers into d, so the caller must keep the dump in a named variable while using
    // it. An unknown path yields a shared null value, and reading a key from that const null
    // throws, which fails the test.
    static const json& object(const json& d, const std::string& path) {
        static const json none;
        for (auto& o : d["objects"])
            if (o["path"] == path) return o;
        return none;
    }
    // Declared before the harness so that it is destroyed after it: the harness is given this
    // directory as its content.
    ScratchContent content;
    std::unique_ptr<Harness> h;
};

}  // namespace

TEST_F(DumpTest, ShowsTheAnimationShapeSpriteParticlesAndSoundOfEachObject) {
    h->find("Steam").get<ParticleEffect>()->play();
    h->find("Loop").get<AudioOutput>()->play();
    h->step();
    json d = dump();
    const json& hint = object(d, "Hint");
    EXPECT_EQ(hint["animation"]["enabled"], true);
    EXPECT_EQ(hint["animation"]["clip"], "bounce");
    // The order is min x, min y, max x, max y: size 1 x 2 centred on (1, 1) spans 0.5 to 1.5
    // across and 0 to 2 up.
    EXPECT_EQ(hint["box"], json::parse("[0.5, 0.0, 1.5, 2.0]"));
    EXPECT_EQ(hint["flipX"], true);
    EXPECT_EQ(hint["flipY"], false);
    EXPECT_EQ(hint["shown"], true);
    const json& pan = object(d, "Pan");  // turned a quarter: the box stands upright
    EXPECT_EQ(pan["shape"]["enabled"], false);
    EXPECT_EQ(pan["shape"]["box"], json::parse("[-0.5, -1.0, 0.5, 1.0]"));
    EXPECT_EQ(object(d, "Steam")["particles"]["playing"], true);
    const json& loop = object(d, "Loop")["audio"];
    EXPECT_EQ(loop["clip"], "fryer_loop");
    EXPECT_EQ(loop["playing"], true);
    EXPECT_EQ(loop["volume"], 0.5);
}

TEST_F(DumpTest, SoundsAndLogLinesCarryTheirFrameAndAStopIsRecordedLikeAPlay) {
    auto out = h->find("Loop").get<AudioOutput>();
    out->play();
    // Read before any step, so it is the frame of the play itself; the stop and the log line come
    // three steps later, at played + 3.
    long played = h->frame();
    h->step(3);
    out->stop();
    out->stop();  // silent already: nothing more to hear
    Log::debug("a line");
    json d = dump();
    ASSERT_EQ(d["sounds"].size(), 2u);
    // Compares the whole record, so an added or missing key fails here too, while key order does
    // not matter.
    EXPECT_EQ(d["sounds"][0], json({{"frame", played},
                                    {"event", "play"},
                                    {"clip", "fryer_loop"},
                                    {"object", "Loop"},
                                    {"loop", true}}));
    EXPECT_EQ(d["sounds"][1]["event"], "stop");
    EXPECT_EQ(d["sounds"][1]["frame"], played + 3);
    EXPECT_EQ(d["log"].back(), json({{"frame", played + 3}, {"text", "a line"}}));
    EXPECT_EQ(h->played("fryer_loop"), 1);  // stops are not plays
}

TEST_F(DumpTest, LogAndSoundRecordsKeepTheLastFewThousandAndCountTheRest) {
    // Lines logged while the scene was loading would otherwise add to the 25 expected drops.
    Log::clear();
    for (size_t i = 0; i < Log::kKept + 25; ++i) Log::debug("line " + std::to_string(i));
    auto out = h->find("Loop").get<AudioOutput>();
    // The sound records are not cleared first, so the count of 10 also relies on the scene having
    // made no sound by itself during SetUp.
    for (size_t i = 0; i < kKeptSounds + 10; ++i) out->playOneShot(out->clip);
    json d = dump();
    EXPECT_EQ(d["log"].size(), Log::kKept);
    EXPECT_EQ(d["logDropped"], 25);
    // Numbering starts at 0, so the last of kKept + 25 lines is kKept + 24; finding it at the back
    // shows that the oldest lines are the ones dropped.
    EXPECT_EQ(d["log"].back()["text"], "line " + std::to_string(Log::kKept + 24));
    EXPECT_EQ(d["sounds"].size(), kKeptSounds);
    EXPECT_EQ(d["soundsDropped"], 10);
}

TEST_F(DumpTest, ClonesHavePathsOfTheirOwn) {
    SceneObject hint = h->find("Hint");
    SceneObject copy = SceneObject::clone(hint, {3, 0, 0});
    SceneObject third = SceneObject::clone(hint, {4, 0, 0});
    // The original keeps the plain path and counts as the first, so numbering starts at 2.
    EXPECT_EQ(copy.path(), "Hint#2");
    EXPECT_EQ(third.path(), "Hint#3");
    json d = dump();
    std::set<std::string> paths;
    // insert reports false in second when the path is already in the set, so a duplicate fails and
    // is printed.
    for (auto& o : d["objects"]) EXPECT_TRUE(paths.insert(o["path"].get<std::string>()).second) << o["path"];
    EXPECT_EQ(h->engine().findByPath("Hint#3"), third);
}

TEST_F(DumpTest, ShowsTheBannerAndTheFullScreenAdvertWithItsCloseButton) {
    // Comparing the whole object also shows that there is no closeButton key while no advert is
    // up.
    EXPECT_EQ(dump()["ads"], json({{"banner", false}, {"fullScreen", nullptr}}));
    AdNetworkSdk::initialize(nullptr);
    auto banner = AdNetworkSdk::createBanner("b", AdNetworkSdk::BannerPosition::Top);
    auto card = AdNetworkSdk::createInterstitial("i");
    banner->load({});
    card->load({});
    // Loading finishes only after some steps, so both adverts are awaited, with a limit of 600,
    // before either is shown.
    h->runUntil([&] { return card->isLoaded() && banner->isLoaded(); }, 600);
    banner->show();
    card->show();
    h->runUntil([] { return AdNetworkSdk::fullScreenShowing(); }, 600);
    json ads = dump()["ads"];
    EXPECT_EQ(ads["banner"], true);
    EXPECT_EQ(ads["fullScreen"], "interstitial");
    // Must stop the test here: the lines below index into the button's position and cannot read
    // numbers from a missing one.
    ASSERT_TRUE(ads.contains("closeButton"));
    // World coordinates are centred, so the view ends at x = 4.8 and y = 3.2; these bounds hold
    // the button to its top right corner.
    EXPECT_GT(ads["closeButton"][0].get<double>(), 3.5);  // top right of the 9.6 x 6.4 view
    EXPECT_GT(ads["closeButton"][1].get<double>(), 2.0);
}
