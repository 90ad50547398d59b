// The sound manager's two outputs, the fader's opacity and the sound switch, on real scenes.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/ScreenFader.h"
#include "shell/SoundManager.h"
#include "tests/Harness.h"
#include "tests/Process.h"

TEST(SoundManager, SecondLoopReplacesTheFirstAndOneShotsOverlap) {
    Harness h;
    ASSERT_TRUE(h.load(16));
    h.step();
    SoundManager& sm = *SoundManager::instance;
    sm.PlayLoop({"sizzle_loop"});
    sm.PlayLoop({"boil_loop"});
    EXPECT_EQ(sm.loopSource->clip.path, "boil_loop");
    EXPECT_TRUE(sm.loopSource->isPlaying());
    // Asking for the clip that is already looping starts it afresh, so the count reaches 2.
    sm.PlayLoop({"boil_loop"});  // the same clip restarts
    EXPECT_EQ(h.played("boil_loop"), 2);
    sm.StopLoop();
    EXPECT_FALSE(sm.loopSource->isPlaying());
    EXPECT_FALSE(sm.loopSource->clip);
    sm.StopLoop();  // nothing playing: no effect

    // Counting from this frame leaves out earlier plays. No step separates the two effects, so
    // both start in the same frame.
    long now = h.frame();
    sm.PlayEffect(sm.buttonClick);
    sm.PlayEffect({"success"});
    sm.PlayEffect({});  // an unset clip plays nothing
    EXPECT_EQ(h.played("click", now), 1);
    EXPECT_EQ(h.played("success", now), 1);
}

TEST(ScreenFader, ClearsInOneAndAQuarterSecondsAndFreezesWithTime) {
    Harness h;
    ASSERT_TRUE(h.load(3));
    ScreenFader& f = *ScreenFader::instance;
    EXPECT_FLOAT_EQ(f.a, 1.0f);
    h.step(30);
    // Only 30 of the 75 drawing frames have run. The exact value does not matter, as it is only
    // compared with itself after the freeze.
    float half = f.a;
    Time::setTimeScale(0);
    h.step(30);
    EXPECT_FLOAT_EQ(f.a, half);
    Time::setTimeScale(1);
    // The 30 frames at time scale 0 do not count: 30 + 45 = 75 frames, or 1.25 s at 60 a second.
    h.step(45);  // 75 frames of drawing leave a float rounding's worth of cover
    EXPECT_GT(f.a, 0.0f);
    EXPECT_LT(f.a, 1e-5f);
    h.step();
    EXPECT_FLOAT_EQ(f.a, 0.0f);
    f.sceneLoaded(1);
    // One frame more than 75, as when clearing, so that rounding cannot leave the cover short of
    // full.
    h.step(76);
    EXPECT_FLOAT_EQ(f.a, 1.0f);
}

TEST(SoundButton, TheTitlesSpeakerSwitchesAllSoundAndShowsWhich) {
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the harness is built on that directory.
    std::ofstream(dir.path + "/settings.json") << R"({"Consent": 1, "IsWeRated": 1})";
    HarnessOptions o;
    o.dataDir = dir.path;
    Harness h(o);
    ASSERT_TRUE(h.load(0));
    h.stepSeconds(6.0f);  // after the intro
    auto picture = [&] { return h.find("SoundButton").get<UiImage>()->sprite.path; };
    EXPECT_FALSE(App::muted());
    EXPECT_EQ(picture(), "button_sound_on");
    ASSERT_TRUE(h.click("SoundButton"));
    h.step();
    EXPECT_TRUE(App::muted());
    EXPECT_EQ(picture(), "button_sound_off");
    ASSERT_TRUE(h.click("SoundButton"));
    h.step();
    EXPECT_FALSE(App::muted());
    EXPECT_EQ(picture(), "button_sound_on");
}
