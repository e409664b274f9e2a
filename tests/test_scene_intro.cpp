// The first screens: the splash list, the maker's logo and the loading
// picture with their timings, clicks and missing pictures, and the headless
// game reaching the main menu by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "Engine/Back.h"
#include "Harness.h"
#include "Main/Device.h"
#include "Main/Screens.h"
#include "ShellTestUtil.h"

namespace {
// Each timed phase ends in the first frame at or past its time, so with the
// float clock it may end a frame late: a few frames of slack in all.
constexpr double kSlack = 5.0 / 60.0;

// Frames until g_Screen becomes screen, with an optional left click (down in
// frame clickFrame, up two frames later).
int FramesUntilScreen(GameHarness& h, int32_t screen, int clickFrame = -1, int maxFrames = 2000) {
    for (int i = 1; i <= maxFrames; ++i) {
        if (i == clickFrame) AppInjectMouseButton(0, true, 512, 384);
        if (i == clickFrame + 2) AppInjectMouseButton(0, false, 512, 384);
        if (!h.Step()) return -1;
        if (g_Screen == screen) return i;
    }
    return -1;
}
}  // namespace

TEST(Splashes, TimingsWithAndWithoutAClick) {
    struct Case {
        const char* name;
        int clickFrame;      // -1: no click
        double expected;     // seconds until the logo screen
    };
    // Splash 1 lasts 1.5 s, splash 2 2.0 s. A click at 0.2 s jumps splash 1
    // to its last half second; a click in the fade-out changes nothing.
    const Case cases[] = {
        {"no click", -1, 3.5},
        {"click during the first hold", 12, 0.2 + 0.5 + 2.0},
        {"click during the first fade-out", 66, 3.5},
    };
    for (const Case& c : cases) {
        GameHarness h;
        std::string game = h.MakeGameFolder();
        WriteSplashList(game, {{"one.png", 1.5f}, {"two.png", 2.0f}});
        ASSERT_TRUE(h.Start());
        EXPECT_EQ(g_Screen, SCREEN_SPLASH) << c.name;
        int frames = FramesUntilScreen(h, SCREEN_LOGO, c.clickFrame);
        EXPECT_NEAR(frames / 60.0, c.expected, kSlack) << c.name;
        h.Finish();
    }
}

// A duration that is infinite (held for good), not a number or negative
// (skipped at once) takes the default of 3 s, with a warning naming it.
TEST(Splashes, DurationsThatAreNoNumberOfSecondsTakeTheDefault) {
    const float kInfinite = std::numeric_limits<float>::infinity();
    const struct Case {
        const char* name;
        float duration;
        const char* written;  // as the list gives it
    } cases[] = {
        {"infinite", kInfinite, "inf"},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), "nan"},
        {"negative", -2.0f, "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        std::string game = h.MakeGameFolder();
        WriteSplashList(game, {{"one.png", c.duration}, {"two.png", 1.5f}});
        ASSERT_TRUE(h.Start());
        const int frames = FramesUntilScreen(h, SCREEN_LOGO, -1, 600);
        EXPECT_NEAR(frames / 60.0, 3.0 + 1.5, kSlack);
        const std::string warning = std::string("The splash \"one.png\" has the duration \"") + c.written +
                                    "\", which is no number of seconds; it is shown for 3.0 s.\n";
        EXPECT_NE(h.ErrorLog().find(warning), std::string::npos) << h.ErrorLog();
        h.Finish();
    }
}

TEST(Splashes, AtMostTenAreRead) {
    GameHarness h;
    std::string game = h.MakeGameFolder();
    std::vector<std::pair<std::string, float>> list;
    for (int i = 0; i < 12; ++i) list.push_back({"s" + std::to_string(i) + ".png", 1.5f});
    WriteSplashList(game, list);
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(g_Back.m_SplashCount, 10);
    h.Finish();
}

TEST(Logo, TakesFourSecondsAndAClickInItsSecondSecondSkipsTheRest) {
    struct Case {
        const char* name;
        int clickFrame;
        double expected;
    };
    const Case cases[] = {
        {"no click", -1, 4.0},
        {"click in the fade-in", 30, 4.0},
        {"click in the first held second", 78, 78 / 60.0 + 2.0},
        {"click in the second held second", 150, 4.0},
    };
    for (const Case& c : cases) {
        GameHarness h;
        std::string game = h.MakeGameFolder();
        WriteSplashList(game, {});
        ASSERT_TRUE(h.Start());
        ASSERT_EQ(g_Screen, SCREEN_LOGO) << c.name;  // an empty list goes on at once
        int frames = FramesUntilScreen(h, SCREEN_LOADING, c.clickFrame);
        EXPECT_NEAR(frames / 60.0, c.expected, kSlack) << c.name;
        h.Finish();
    }
}

TEST(Intro, MissingPicturesMoveOnWithWarnings) {
    struct Case {
        const char* name;
        bool splashList;
        const char* splashFile;
        bool pictures;       // logo and loading picture present
        const char* logged;  // what the error log says of it
    };
    const Case cases[] = {
        {"no splash list", false, "", true, "no splashes.\n\nWARNING"},
        {"first splash missing", true, "missing.png", true, "Failed loading first splash texture\n"},
        {"first splash outside the splash folder", true, "../../../../../../proc/self/pagemap", true,
         "\"../../../../../../proc/self/pagemap\" leads outside"},
        {"no logo and no loading picture", true, "one.png", false, "Could not load the logo picture"},
    };
    for (const Case& c : cases) {
        GameHarness h;
        std::string game = h.MakeGameFolder(c.pictures);
        if (!c.pictures) {
            // A data folder with everything but the two pictures.
            for (auto& e : std::filesystem::directory_iterator(std::string(VELMORA_GAME_DIR) + "/Data")) {
                std::string name = e.path().filename().string();
                if (name == "quillfen.jpg" || name == "loading.png") continue;
                std::filesystem::create_symlink(e.path(), game + "/Data/" + name);
            }
        }
        if (c.splashList) WriteSplashList(game, {{c.splashFile, 1.5f}});
        ASSERT_TRUE(h.Start()) << c.name;
        int frames = h.RunUntil([] { return g_Screen == SCREEN_MAINMENU; }, 60 * 20);
        EXPECT_GT(frames, 0) << c.name;
        for (const auto& box : h.Boxes()) ADD_FAILURE() << c.name << ": " << box.caption << ": " << box.text;
        EXPECT_NE(h.ErrorLog().find(c.logged), std::string::npos) << c.name << ":\n" << h.ErrorLog();
        EXPECT_EQ(h.Finish(), 0) << c.name;
    }
}

TEST(Intro, TheGameReachesTheMainMenuByItself) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    EXPECT_EQ(g_Screen, SCREEN_SPLASH);
    std::vector<int32_t> seen{g_Screen};
    int frames = h.RunUntil(
        [&] {
            if (seen.back() != g_Screen) seen.push_back(g_Screen);
            return g_Screen == SCREEN_MAINMENU && !g_TransitionActive;
        },
        60 * 30);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{SCREEN_SPLASH, SCREEN_LOGO, SCREEN_LOADING, SCREEN_MAINMENU}));
    EXPECT_TRUE(g_AutoPause);
    EXPECT_EQ(g_LoadingStage, 3);
    EXPECT_FLOAT_EQ(g_LoadingTimer, 6.0f);
    for (const auto& box : h.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    EXPECT_EQ(h.ErrorLog().find("CRITICAL"), std::string::npos) << h.ErrorLog();
    h.SaveFrame("main_menu_reached.png");
    EXPECT_EQ(h.Finish(), 0);
}
