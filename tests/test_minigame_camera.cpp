// The mini-game's camera: the opening view and its pan to the launcher (and
// a press that cancels it), screen to world, dragging and flinging the view,
// the wheel's zoom steps, following a projectile lobbed above the view, and
// the drag hint's hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Box.h"
#include "Main/Input.h"
#include "MinigamePlay.h"

namespace {

using test::BoxDrag;
using test::BoxFrame;
using test::BoxRun;
using test::MouseAt;

constexpr float kFrame = 1.0f / 60.0f;

struct MinigameCamera : ::testing::Test {
    test::BoxPlayFixture fixture;

    // A level of width W whose opening view starts at viewStart, with the
    // ground line on screen row groundOffset.
    void Open(uint16_t width, uint16_t viewStart, uint16_t groundOffset = 600) {
        BoxLevelDesc level = test::FixtureLevel({4, 4});
        level.groundOffset = groundOffset;
        level.worldWidth = width;
        level.viewStart = viewStart;
        level.objects.push_back(test::Standing(test::TypeOfKind(BOX_KIND_TARGET), width - 100));
        ASSERT_EQ(fixture.Load(level), S_OK);
    }
};

TEST_F(MinigameCamera, TheViewOpensAtTheFarEndAndPansToTheLauncherAfterTwoSeconds) {
    struct Case {
        uint16_t width, viewStart;
        float zoom, openX;
    } cases[] = {
        {1700, 1300, 1.0f, 1700 - 212},                      // at zoom 1: W - 212
        {1700, 1000, 1024.0f / 1300.0f, (1700 + 1000) / 2},  // below 1: half-way between viewStart and W
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("W " + std::to_string(c.width) + ", viewStart " + std::to_string(c.viewStart));
        Open(c.width, c.viewStart);
        BoxFrame(kFrame);
        EXPECT_FLOAT_EQ(g_Box.zoom, c.zoom);
        EXPECT_NEAR(g_Box.cameraX, c.openX, 0.01f);
        BoxRun(1.9f);
        EXPECT_NEAR(g_Box.cameraX, c.openX, 0.01f) << "still at the opening view";
        BoxRun(0.2f);
        EXPECT_EQ(g_Box.panDelay, -1.0f);
        EXPECT_EQ(g_Box.cameraTargetX, g_Box.cameraMinX);
        EXPECT_EQ(g_Box.cameraSpeed, static_cast<int32_t>(1500.0f * g_Box.zoom));
        EXPECT_LT(g_Box.cameraX, c.openX);
        BoxRun(1.5f);
        EXPECT_EQ(g_Box.cameraX, g_Box.cameraMinX);
        EXPECT_EQ(g_Box.cameraMinX, 512.0f / g_Box.zoom) << "300 pixels left of the launcher at the view's edge";
        g_Box.Unload();
    }
}

TEST_F(MinigameCamera, APressInTheOpeningCancelsThePanAndDoesNothingElse) {
    Open(1700, 1300);
    BoxRun(0.2f);
    int32_t lx, ly;
    test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
    MouseAt(lx, ly, true);  // on the projectile, before the start delay ends
    BoxRun(0.1f);
    MouseAt(lx, ly, false);
    BoxRun(0.1f);
    EXPECT_EQ(g_Box.panDelay, 0.0f);
    EXPECT_FALSE(g_Box.grabbed);
    EXPECT_EQ(g_Box.hintDismissed, 0);
    EXPECT_EQ(g_Box.cameraMode, 0);
    const float x = g_Box.cameraX;
    BoxRun(3.0f);
    EXPECT_EQ(g_Box.cameraX, x) << "the camera stays where it is";
}

TEST_F(MinigameCamera, ScreenPointsTurnIntoWorldPixelsTruncatingTowardZero) {
    Open(1700, 1300);
    g_Box.cameraYOffset = -600.0f;
    struct Case {
        float zoom, cameraX;
        int32_t x, y;
        int32_t wx, wy;
    } cases[] = {
        {1.0f, 512.0f, 512, 600, 512, 0},        // the ground line stays on row 600
        {0.5f, 900.75f, 512, 600, 900, 0},       // at any zoom
        {1.0f, 512.0f, 300, 480, 300, -120},     // the launcher at x 300 at the left of the field
        {0.625f, 800.0f, 100, 300, 141, -480},   // (100 - 512) / 0.625 = -659.2 -> -659
        {0.625f, 800.0f, 900, 601, 1420, 1},     // 388 / 0.625 = 620.8 -> 620; 1 / 0.625 = 1.6 -> 1
        {0.625f, 800.0f, 900, 599, 1420, -1},    // -1.6 -> -1
    };
    for (const Case& c : cases) {
        g_Box.zoom = c.zoom;
        g_Box.cameraX = c.cameraX;
        const IntPoint w = g_Box.ScreenToWorld(c.x, c.y);
        EXPECT_EQ(w.x, c.wx) << c.x << "," << c.y << " at zoom " << c.zoom;
        EXPECT_EQ(w.y, c.wy) << c.x << "," << c.y << " at zoom " << c.zoom;
    }
}

TEST_F(MinigameCamera, ADragMovesTheFieldWithTheMouseAndAFlingSendsItToTheFarEnd) {
    Open(1700, 1000);
    BoxRun(4.0f);
    ASSERT_EQ(g_Box.cameraX, g_Box.cameraMinX);
    // A slow drag to the left: the field follows, 100 pixels of view.
    BoxDrag(800, 300, 700, 330, 20);
    EXPECT_NEAR(g_Box.cameraX, g_Box.cameraMinX + 100.0f, 0.01f);
    EXPECT_EQ(g_Box.cameraTargetX, g_Box.cameraX);
    EXPECT_EQ(g_Box.cameraMode, 1);
    // Dragging right past the end of the field stops at its edge.
    BoxDrag(300, 300, 500, 300, 20);
    EXPECT_EQ(g_Box.cameraX, g_Box.cameraMinX);

    // Fast to the left: the view glides to the right end at 2000 x zoom.
    MouseAt(900, 300, true);
    BoxFrame(kFrame);
    BoxFrame(kFrame);
    for (int i = 1; i <= 6; ++i) {
        MouseAt(900 - 60 * i, 300, true);
        BoxFrame(kFrame);
    }
    MouseAt(540, 300, false);
    BoxFrame(kFrame);
    BoxFrame(kFrame);
    EXPECT_LT(g_MouseVelocity[0], -25.0f);
    EXPECT_EQ(g_Box.cameraTargetX, g_Box.cameraMaxX);
    EXPECT_EQ(g_Box.cameraSpeed, static_cast<int32_t>(2000.0f * g_Box.zoom));
    BoxRun(1.0f);
    EXPECT_EQ(g_Box.cameraX, g_Box.cameraMaxX);
}

TEST_F(MinigameCamera, EachWheelNotchIsOneZoomStepWithinTheLevelsRange) {
    Open(2600, 1800);  // zooms from 1024 / 2900 up to 1024 / 1400
    BoxRun(3.0f);
    MouseAt(700, 400, false);
    for (int i = 0; i < 5; ++i) g_Box.OnMouseWheel(-120);
    EXPECT_EQ(g_Box.zoomTarget, g_Box.minZoom) << "down to the smallest zoom, not past it";
    EXPECT_EQ(g_Box.cameraMode, 1);
    EXPECT_EQ(g_Box.panDelay, 0.0f);
    BoxRun(2.0f);

    std::vector<float> targets;
    for (int i = 0; i < 10; ++i) {
        const float before = g_Box.zoomTarget;
        g_Box.cameraSpeed = 0;
        g_Box.OnMouseWheel(i % 2 ? 1 : 120);  // every message is one step, whatever its size
        if (before < g_Box.maxZoom) {
            EXPECT_EQ(g_Box.cameraTargetX, static_cast<float>(g_Box.ScreenToWorld(700, 400).x));
            EXPECT_EQ(g_Box.cameraSpeed, 1500);
            EXPECT_FLOAT_EQ(g_Box.zoomTarget, std::min(g_Box.maxZoom, before + 0.2f));
        } else {
            EXPECT_EQ(g_Box.cameraSpeed, 0) << "at the largest zoom the view stays";
        }
        targets.push_back(g_Box.zoomTarget);
    }
    EXPECT_EQ(targets.back(), g_Box.maxZoom);
    BoxRun(1.0f);
    EXPECT_EQ(g_Box.zoom, g_Box.maxZoom) << "the zoom follows its target at 1 a second";

    g_Box.gameState = BOX_GAME_BONUS;
    g_Box.OnMouseWheel(-120);
    EXPECT_EQ(g_Box.zoomTarget, g_Box.maxZoom) << "nothing once the level is decided";
    g_Box.gameState = BOX_GAME_PLAYING;

    g_Box.Unload();
    g_Box.OnMouseWheel(120);  // the shell passes the wheel on every screen
    g_Box.OnMouseWheel(-120);
}

TEST_F(MinigameCamera, AProjectileLobbedAboveTheViewIsFollowedAndZoomsTheViewOut) {
    Open(2600, 1800, 300);  // the ground high on the screen: little sky above the launcher
    BoxRun(4.0f);
    ASSERT_EQ(g_Box.cameraX, g_Box.cameraMinX);
    int32_t lx, ly;
    test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
    BoxDrag(lx, ly, lx - 78, ly + 98);  // as steep and fast as it goes
    ASSERT_NE(g_Box.flyingBody, nullptr);
    std::vector<float> steps;
    for (int i = 0; i < 120 && g_Box.flyingBody; ++i) {
        const float before = g_Box.zoomTarget;
        BoxFrame(kFrame);
        if (!g_Box.flyingBody) break;
        const float x = 100.0f * g_Box.flyingBody->GetPosition().x;
        EXPECT_EQ(g_Box.cameraX, std::min(std::max(x, g_Box.cameraMinX), g_Box.cameraMaxX));
        if (g_Box.zoomTarget != before) steps.push_back(before - g_Box.zoomTarget);
    }
    ASSERT_GE(steps.size(), 2u);
    for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_FLOAT_EQ(steps[i], 0.3f);
    EXPECT_EQ(g_Box.zoomTarget, g_Box.minZoom);
}

TEST_F(MinigameCamera, TheHintsHandPullsBackThenSwingsUntilTheProjectileIsGrabbed) {
    Open(1700, 1300);
    const float dt = 1.0f / 64.0f;  // exact steps of the hand's timer
    const float px = g_Box.projectileX, py = g_Box.projectileY;
    struct Step {
        int frames;  // since the last row
        int32_t state;
        float x, y;
    } steps[] = {
        {32, 1, px - 45.0f, py + 45.0f},           // half-way down the pull
        {32, 2, px - 90.0f, py + 90.0f},           // pulled: the swing starts
        {32, 2, px - 112.5f, py + 67.5f},          // half-way out
        {32, 3, px - 135.0f, py + 45.0f},          // out, and back
        {16, 3, px - 123.75f, py + 56.25f},
        {48, 2, px - 90.0f, py + 90.0f},
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i) BoxFrame(dt);
        EXPECT_EQ(g_Box.hintState, s.state);
        EXPECT_FLOAT_EQ(g_Box.hintX, s.x);
        EXPECT_FLOAT_EQ(g_Box.hintY, s.y);
    }
    BoxRun(2.0f);
    int32_t lx, ly;
    test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
    BoxDrag(lx, ly, lx + 5, ly);  // a grab, put back
    EXPECT_EQ(g_Box.hintDismissed, 1);
    const float x = g_Box.hintX;
    BoxRun(1.0f);
    EXPECT_EQ(g_Box.hintX, x) << "the hand stays away for the rest of the level";
}

}  // namespace
