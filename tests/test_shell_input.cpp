// The mouse-button state machine, Alt+F4 and the in-game menu's gating.
#include <gtest/gtest.h>

#include "Harness.h"
#include "Main/Input.h"
#include "Main/Screens.h"
#include "Platform/System.h"

TEST(MouseButtons, StatesFollowTheReportedFlagOncePerFrame) {
    struct Case {
        const char* name;
        std::vector<bool> down;       // the reported flag in each frame
        std::vector<int32_t> states;  // the state after each frame's update
    };
    const Case cases[] = {
        {"press held then released", {true, true, true, false, false}, {1, 2, 2, 3, 0}},
        {"a one-frame press", {true, false, false}, {1, 0, 0}},
        // Pressed again in the frame right after its release: no new press
        // until the button has been seen up once.
        {"pressed again right after the release", {true, true, false, true, true, false, true}, {1, 2, 3, 3, 3, 0, 1}},
        {"idle", {false, false}, {0, 0}},
    };
    for (const Case& c : cases) {
        g_MouseLeft = g_MouseRight = 0;
        for (size_t i = 0; i < c.down.size(); ++i) {
            g_MouseLeftDown = g_MouseRightDown = c.down[i];
            UpdateMouseButtons();
            EXPECT_EQ(g_MouseLeft, c.states[i]) << c.name << ", frame " << i;
            EXPECT_EQ(g_MouseRight, c.states[i]) << c.name << ", frame " << i;
        }
    }
    g_MouseLeftDown = g_MouseRightDown = false;
    g_MouseLeft = g_MouseRight = 0;
}

TEST(MouseButtons, APressAndReleaseBetweenTwoFramesIsLost) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    h.Run(3);
    AppInjectMouseButton(0, true, 100, 100);
    AppInjectMouseButton(0, false, 100, 100);
    h.Step();
    EXPECT_EQ(g_MouseLeft, 0);
    AppInjectMouseButton(0, true, 100, 100);
    h.Step();
    EXPECT_EQ(g_MouseLeft, 1);
    EXPECT_EQ(g_MouseX, 100);
    h.Step();
    EXPECT_EQ(g_MouseLeft, 2);
    AppInjectMouseButton(0, false, 100, 100);
    h.Step();
    EXPECT_EQ(g_MouseLeft, 3);
    h.Step();
    EXPECT_EQ(g_MouseLeft, 0);
    EXPECT_EQ(h.Finish(), 0);
}

TEST(MouseButtons, MovementIsSmoothedPerFrame) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    h.Run(2);
    g_MouseVelocity[0] = g_MouseVelocity[1] = 0.0f;
    AppInjectMouseMove(g_MouseX + 10, g_MouseY);
    h.Step();
    EXPECT_FLOAT_EQ(g_MouseVelocity[0], 0.2f * 10.0f);
    h.Step();
    EXPECT_FLOAT_EQ(g_MouseVelocity[0], 0.8f * 2.0f);
    h.Finish();
}

TEST(Keyboard, AltF4QuitsOnceWithoutSaving) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    h.Run(5);
    AppInjectKey(VK_F4, true, true);
    EXPECT_FALSE(h.Step());  // the loop ends at this message check
    EXPECT_TRUE(g_QuitRequested);
    EXPECT_TRUE(IsQuitPosted());
    EXPECT_EQ(PostedQuitCode(), 0);
    // A second Alt+F4 is any other key: no further quit is posted.
    ClearQuitMessage();
    KeyboardProc(VK_F4, true, true);
    EXPECT_FALSE(IsQuitPosted());
    EXPECT_EQ(h.Finish(), 0);
}

TEST(Keyboard, ClosingTheWindowQuitsWithZero) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    h.Run(3);
    AppInjectClose();
    EXPECT_FALSE(h.Step());
    EXPECT_TRUE(g_QuitRequested);
    EXPECT_EQ(h.Finish(), 0);
}
