// The frame cycle: the time clamp, the fade between screens with the frame in
// which the screen changes, the fade's pixels over a known picture, and the
// pause when the game loses activation after loading.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Back.h"
#include "Harness.h"
#include "Main/Device.h"
#include "Main/Screens.h"
#include "ShellTestUtil.h"

namespace {
constexpr uint32_t kPicture = 0xFF336699;

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Expected colour of src drawn with alpha a over dst (channels only; the back
// buffer's alpha is never shown).
void ExpectBlend(uint32_t got, uint32_t src, uint32_t dst, uint32_t a, const char* what) {
    for (int shift : {16, 8, 0}) {
        double expect = Channel(src, shift) * (a / 255.0) + Channel(dst, shift) * (1.0 - a / 255.0);
        EXPECT_NEAR(static_cast<double>(Channel(got, shift)), expect, 2.0) << what << ", channel shift " << shift;
    }
}

// A harness on a long single splash of a known colour.
void StartOnKnownSplash(GameHarness& h, double step) {
    h.options.frameStep = step;
    std::string game = h.MakeGameFolder();
    WriteSplashList(game, {{"known.png", 30.0f}}, kPicture);
    ASSERT_TRUE(h.Start());
    ASSERT_EQ(g_Screen, SCREEN_SPLASH);
}
}  // namespace

TEST(FrameMove, ElapsedTimeIsClampedToFortyMilliseconds) {
    GameHarness h;
    StartOnKnownSplash(h, 1.0 / 60.0);
    h.Run(3);
    struct Case {
        const char* name;
        double extra;  // seconds added to the clock before the frame
        double expected;
    };
    const Case cases[] = {
        {"an ordinary frame", 0.0, 1.0 / 60.0},
        {"a frame of 0.5 s (the window was dragged)", 0.5 - 1.0 / 60.0, 0.04},
        {"a 5 s stall", 5.0, 0.04},
        {"time running backwards", -0.1, 0.04},
        {"just under the limit", 0.02, 0.02 + 1.0 / 60.0},
    };
    for (const Case& c : cases) {
        float before = g_Back.m_Time;
        AppAdvanceClock(c.extra);
        h.Step();
        EXPECT_NEAR(g_Back.m_Time - before, c.expected, 1e-4) << c.name;
    }
    h.Finish();
}

TEST(Transition, FadesAThirdOfASecondEachWayAndSwitchesAtTheDarkestPoint) {
    GameHarness h;
    StartOnKnownSplash(h, 0.04);  // 3 x 0.04 = 0.12 of a phase per frame
    h.Run(30);
    // Fully shown: the picture itself, exactly.
    std::vector<uint32_t> px = h.Pixels();
    ASSERT_EQ(px.size(), 1024u * 768u);
    EXPECT_EQ(px[384 * 1024 + 512] & 0xFFFFFF, kPicture & 0xFFFFFF);

    RequestScreen(SCREEN_LOGO, 0, 0, 0);
    for (int frame = 1; frame <= 8; ++frame) {
        h.Step();
        EXPECT_EQ(g_Screen, SCREEN_SPLASH) << "frame " << frame;
        if (frame == 4) {
            // Progress 0.48: black at alpha 122 over the picture.
            EXPECT_EQ(g_TransitionPhase, 0);
            std::vector<uint32_t> mid = h.Pixels();
            h.SaveFrame("fade_mid.png");
            ExpectBlend(mid[100 * 1024 + 100], 0xFF000000, kPicture, 122, "mid-fade");
            ExpectBlend(mid[700 * 1024 + 900], 0xFF000000, kPicture, 122, "mid-fade");
        }
    }
    h.Step();  // frame 9: the progress passes 1, the screen changes
    EXPECT_EQ(g_Screen, SCREEN_LOGO);
    EXPECT_EQ(g_TransitionPhase, 1);
    EXPECT_TRUE(g_TransitionActive);
    h.Run(8);
    EXPECT_TRUE(g_TransitionActive);
    h.Step();  // frame 18: the fade back is over
    EXPECT_FALSE(g_TransitionActive);
    h.Finish();
}

TEST(Transition, ANewRequestOverwritesTheRunningOne) {
    GameHarness h;
    StartOnKnownSplash(h, 0.04);
    h.Run(2);
    RequestScreen(SCREEN_LOGO, 0, 0, 0);
    h.Run(5);
    RequestScreen(SCREEN_LOADING, 0, 0, 0);  // starts again from black's far end
    EXPECT_FLOAT_EQ(g_TransitionProgress, 0.0f);
    h.Run(8);
    EXPECT_EQ(g_Screen, SCREEN_SPLASH);
    h.Step();
    EXPECT_EQ(g_Screen, SCREEN_LOADING);
    h.Finish();
}

// A request made again while its own fade to black runs (a double click on a
// button that stays up during the fade) leaves the fade where it is; any
// other request, and the same one once the screen has changed, starts over.
TEST(Transition, TheSameRequestAgainDoesNotThrowTheFadeBackToLight) {
    struct Case {
        const char* name;
        int32_t screen, p1, p2;
        int framesBefore;  // frames of the first fade before the second request
        bool keeps;
    };
    const Case cases[] = {
        {"the same, fading out", SCREEN_LOGO, 0, 0, 5, true},
        {"another screen", SCREEN_LOADING, 0, 0, 5, false},
        {"the same screen, other parameters", SCREEN_LOGO, 1, 0, 5, false},
        {"the same, fading back in", SCREEN_LOGO, 0, 0, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        StartOnKnownSplash(h, 0.04);
        RequestScreen(SCREEN_LOGO, 0, 0, 0);
        h.Run(c.framesBefore);
        const int32_t phase = g_TransitionPhase;
        const float progress = g_TransitionProgress;
        ASSERT_GT(progress, 0.0f);
        RequestScreen(c.screen, c.p1, c.p2, 0);
        EXPECT_TRUE(g_TransitionActive);
        if (c.keeps) {
            EXPECT_EQ(g_TransitionPhase, phase);
            EXPECT_FLOAT_EQ(g_TransitionProgress, progress);
        } else {
            EXPECT_EQ(g_TransitionPhase, 0);
            EXPECT_FLOAT_EQ(g_TransitionProgress, 0.0f);
            EXPECT_EQ(g_RequestedScreen, c.screen);
            EXPECT_EQ(g_RequestedP1, c.p1);
        }
        h.Finish();
    }
}

TEST(Splashes, FadeInPixelsOverTheClearColour) {
    GameHarness h;
    StartOnKnownSplash(h, 0.04);
    h.Run(6);  // 0.24 s: alpha 255 x 2 x 0.24 = 122
    std::vector<uint32_t> px = h.Pixels();
    ASSERT_EQ(px.size(), 1024u * 768u);
    ExpectBlend(px[300 * 1024 + 300], kPicture, 0xFF003565, 122, "splash fade-in");
    h.Finish();
}

TEST(Pause, LosingActivationPausesOnlyAfterTheLoading) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    h.Run(5);
    // Before the end of the loading: nothing pauses, the game only sleeps.
    AppInjectFocus(false);
    h.Step();
    float before = g_Back.m_Time;
    uint64_t slept = AppSleptMilliseconds();
    h.Run(3);
    EXPECT_FALSE(DXUTIsTimePaused());
    EXPECT_GT(g_Back.m_Time, before);
    EXPECT_EQ(AppSleptMilliseconds() - slept, 300u);
    AppInjectFocus(true);
    h.Step();

    ASSERT_GT(h.RunUntil([] { return g_Screen == SCREEN_MAINMENU && !g_TransitionActive; }, 60 * 30), 0);
    ASSERT_TRUE(g_AutoPause);
    AppInjectFocus(false);
    h.Step();
    EXPECT_TRUE(DXUTIsTimePaused());
    before = g_Back.m_Time;
    h.Device()->SetRecording(true);
    h.Run(3);
    EXPECT_FLOAT_EQ(g_Back.m_Time, before);
    bool overlay = false;
    for (const DrawRecord& r : h.Device()->Records())
        if (r.kind == DrawRecord::Triangles && r.color == 0x99000000) overlay = true;
    EXPECT_TRUE(overlay);
    h.Device()->SetRecording(false);
    h.SaveFrame("pause_overlay.png");

    AppInjectFocus(true);
    h.Step();
    EXPECT_FALSE(DXUTIsTimePaused());
    h.Step();
    EXPECT_GT(g_Back.m_Time, before);
    EXPECT_EQ(h.Finish(), 0);
}
