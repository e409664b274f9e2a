// The end of each shot and of a mini-game level: the decision table, a level
// decided before any launch, shots that never come to rest, the bonus paid
// for every projectile left once the camera is back at the launcher, the
// stars and counted score of the results, and the score bar's thresholds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Box.h"
#include "Engine/ParticlesManager.h"
#include "Engine/StringsManager.h"
#include "Main/Input.h"
#include "MinigamePlay.h"
#include "Platform/Text.h"

namespace {

using test::BoxDrag;
using test::BoxFrame;
using test::BoxRun;

constexpr float kFrame = 1.0f / 60.0f;

std::string Slot(StringSlot index) {
    const WCHAR* t = g_StringsManager.GetText(index);
    return t ? test::Utf8(t) : std::string();
}

struct MinigameTurns : ::testing::Test {
    test::BoxPlayFixture fixture;
    const int32_t target = test::TypeOfKind(BOX_KIND_TARGET);
    const int32_t block = test::TypeOfKind(BOX_KIND_BLOCK);

    // A level with this queue and `targets` targets at the far end.
    void Open(const std::vector<int>& queue, int targets, int32_t scale = 3000, int32_t twoStars = 2000) {
        BoxLevelDesc level = test::FixtureLevel(queue);
        for (int i = 0; i < targets; ++i) level.objects.push_back(test::Standing(target, 1500 + 80 * i));
        level.objects.push_back(test::Standing(block, 1000));
        level.scoreScale = scale;
        level.twoStarScore = twoStars;
        ASSERT_EQ(fixture.Load(level), S_OK);
    }
    b2Body* Find(int32_t kind) const {
        for (b2Body* b : g_Box.objects)
            if (BoxObjectOf(b)->kind == kind) return b;
        return nullptr;
    }
    // Every target destroyed, to be scored after the next step.
    void DestroyTargets() {
        for (b2Body* b : g_Box.objects)
            if (BoxObjectOf(b)->kind == BOX_KIND_TARGET) BoxObjectOf(b)->state = BOX_STATE_DESTROYED;
    }
    void RunUntilResults(float limit = 30.0f) {
        for (float t = 0; t < limit && !(g_Box.gameState == BOX_GAME_RESULTS && g_Box.subState == 2); t += kFrame)
            BoxFrame(kFrame);
        ASSERT_EQ(g_Box.gameState, BOX_GAME_RESULTS);
        ASSERT_EQ(g_Box.subState, 2);
    }
};

TEST_F(MinigameTurns, TheLevelIsDecidedWhenTheTargetsOrTheProjectilesAreGone) {
    // A load does not reset the result: it holds whatever the level before
    // left there. Each case starts from a value no decision gives, which an
    // undecided turn must leave alone.
    constexpr int32_t kLeftOver = 7;
    struct Case {
        const char* what;
        int queued, next, targets;
        bool decided;
        int32_t result, subState;
    } cases[] = {
        {"targets and projectiles left", 2, 1, 1, false, kLeftOver, 0},
        {"targets left, none to launch", 2, 2, 1, true, -1, 2},
        {"an empty queue", 0, 0, 1, true, -1, 2},
        {"every target gone, one launched of two", 2, 1, 0, true, 1, 0},
        {"every target gone with the last shot", 2, 2, 0, true, 1, 2},
        {"no targets and nothing to launch", 0, 0, 0, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(std::vector<int>(static_cast<size_t>(c.queued), 4), c.targets);
        g_Box.result = kLeftOver;
        g_Box.nextProjectile = c.next;
        g_Box.EndTurn();
        EXPECT_EQ(g_Box.gameState, BOX_GAME_PLAYING) << "nothing is decided while the start delay runs";
        EXPECT_EQ(g_Box.result, kLeftOver);
        g_Box.startDelay = 0.0f;
        g_Box.settling = false;
        g_Box.zoomTarget = g_Box.minZoom;
        g_Box.EndTurn();
        EXPECT_EQ(g_Box.gameState, c.decided ? BOX_GAME_BONUS : BOX_GAME_PLAYING);
        EXPECT_EQ(g_Box.result, c.result);
        EXPECT_EQ(g_Box.settling, c.decided);
        if (!c.decided) continue;
        EXPECT_EQ(g_Box.subState, c.subState);
        EXPECT_EQ(g_Box.bonusIndex, c.next);
        EXPECT_EQ(g_Box.phaseTimer, 1.0f);
        if (c.subState == 0) {
            // Back to the launcher at the largest zoom, the pan and the zoom
            // ending together.
            EXPECT_EQ(g_Box.cameraTargetX, g_Box.launcherX);
            EXPECT_EQ(g_Box.zoomTarget, g_Box.maxZoom);
            EXPECT_EQ(g_Box.cameraSpeed,
                      static_cast<int32_t>((g_Box.cameraX - g_Box.launcherX) / (g_Box.maxZoom - g_Box.minZoom)));
        }
        g_Box.result = BOX_RESULT_NONE;
        g_Box.Unload();
    }
}

TEST_F(MinigameTurns, BeforeAnyLaunchALevelWithoutProjectilesIsLostAndOneWithoutTargetsWon) {
    Open({}, 1);
    BoxRun(0.45f);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_PLAYING);
    BoxRun(0.1f);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_BONUS) << "decided in the first frame after the start delay";
    EXPECT_EQ(g_Box.result, -1);
    RunUntilResults();
    EXPECT_EQ(g_Box.stars, 0);
    g_Box.Unload();

    // Without targets: won, and the two projectiles pay 1000 each. No launch
    // and no pan ever set the camera's speed: it still comes back.
    Open({4, 4}, 0);
    EXPECT_EQ(g_Box.cameraSpeed, 0);
    BoxRun(0.55f);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_BONUS);
    EXPECT_EQ(g_Box.result, 1);
    EXPECT_GT(g_Box.cameraSpeed, 0);
    RunUntilResults();
    EXPECT_EQ(g_Box.score, 2000);
    EXPECT_EQ(g_Box.stars, 2) << "every target gone, and twoStarScore reached";
}

TEST_F(MinigameTurns, ThePanCancelledAndNoLaunchTheBonusStillFindsTheLauncher) {
    Open({4}, 1);
    test::MouseAt(700, 300, true);  // a press in the first half second: only the pan is cancelled
    BoxRun(0.1f);
    test::MouseAt(700, 300, false);
    BoxRun(1.0f);
    ASSERT_EQ(g_Box.panDelay, 0.0f);
    ASSERT_EQ(g_Box.cameraSpeed, 0);
    DestroyTargets();
    RunUntilResults();
    EXPECT_EQ(g_Box.result, 1);
    EXPECT_EQ(g_Box.score, 1500);
    EXPECT_EQ(g_Box.cameraX, g_Box.cameraMinX);
}

TEST_F(MinigameTurns, WithNoRoomForTheViewTheBonusStillFindsTheCamera) {
    // The launcher so near the far end that the view, even at the largest
    // zoom, cannot keep within 300 pixels of both: the camera's range is
    // empty. Level files like that are refused; the camera meets its target
    // all the same.
    Open({4, 4}, 1);
    BoxRun(3.0f);
    g_Box.launcherXInt = g_Box.worldWidth - 100;
    g_Box.launcherX = static_cast<float>(g_Box.launcherXInt);
    BoxRun(0.5f);
    ASSERT_GT(g_Box.cameraMinX, g_Box.cameraMaxX);
    DestroyTargets();
    RunUntilResults();
    EXPECT_EQ(g_Box.result, 1);
    EXPECT_EQ(g_Box.score, 2500) << "the target and both projectiles left";
    EXPECT_EQ(g_Box.cameraX, g_Box.cameraTargetX);
}

TEST_F(MinigameTurns, AShotThatComesToRestDownTheFieldSendsTheCameraBackToTheLauncher) {
    Open({4, 4}, 1);
    BoxRun(3.0f);
    const float home = g_Box.cameraMinX;
    int32_t lx, ly;
    test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
    BoxDrag(lx, ly, lx - 45, ly + 45);  // a lob that lands well down the field, short of the target
    ASSERT_EQ(g_Box.cameraMode, 4);
    float farthest = g_Box.cameraX;
    for (float t = 0; t < 12.0f && g_Box.flyingBody; t += kFrame) {
        BoxFrame(kFrame);
        farthest = std::max(farthest, g_Box.cameraX);
    }
    ASSERT_EQ(g_Box.flyingBody, nullptr) << "the projectile came to rest within the turn";
    ASSERT_GT(farthest, home + 300.0f) << "the camera followed it down the field";
    for (float t = 0; t < 5.0f && g_Box.cameraX != home; t += kFrame) BoxFrame(kFrame);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_PLAYING);
    EXPECT_EQ(g_Box.cameraX, home) << "back at the launcher for the next shot";
    EXPECT_EQ(g_Box.cameraMode, 1);
}

struct RestlessShot : MinigameTurns {
    std::vector<b2Body*> restless;  // kept awake: the shot never comes to rest

    void Launch() {
        BoxRun(3.0f);
        int32_t lx, ly;
        test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
        BoxDrag(lx, ly, lx - 40, ly + 120);  // a lob that lands short
        ASSERT_EQ(g_Box.cameraMode, 4);
        restless = {g_Box.flyingBody, Find(BOX_KIND_BLOCK)};
    }
    void Frames(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            for (b2Body* b : restless) b->SetAwake(true);
            BoxFrame(kFrame);
        }
    }
};

TEST_F(RestlessShot, EndsAfterTenSecondsAndTheNextTimeoutEndsTheTurn) {
    Open({4, 4}, 1);
    Launch();
    Frames(9.8f);
    EXPECT_EQ(g_Box.cameraMode, 4);
    Frames(0.4f);
    EXPECT_EQ(g_Box.cameraMode, 1) << "the camera returns to the launcher";
    EXPECT_EQ(g_Box.cameraTargetX, g_Box.cameraMinX);
    EXPECT_GT(g_Box.turnTimer, 9.0f) << "and the timer starts again";

    // With every target gone the next timeout decides, though nothing rests.
    DestroyTargets();
    Frames(9.0f);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_PLAYING);
    Frames(1.0f);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_BONUS);
    EXPECT_EQ(g_Box.result, 1);
}

TEST_F(RestlessShot, AfterTheLastProjectileOnlyRestDecides) {
    Open({4}, 1);
    Launch();
    Frames(25.0f);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_PLAYING) << "the timeout only restarts itself";
    EXPECT_EQ(g_Box.cameraMode, 4);
    EXPECT_GT(g_Box.turnTimer, 0.0f);
    BoxRun(1.0f);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_BONUS);
    EXPECT_EQ(g_Box.result, -1);
}

TEST_F(MinigameTurns, ThreeProjectilesLeftPay1000EachOnTheTickOnceTheCameraIsBack) {
    Open({4, 4, 4}, 1, 3600, 3000);
    g_UserProgress.TotalScore = 1000;
    BoxRun(3.0f);
    g_Box.OnMouseWheel(-1);  // zoomed out: the bonus waits for the largest zoom too
    BoxRun(0.5f);
    ASSERT_LT(g_Box.zoom, g_Box.maxZoom);
    DestroyTargets();
    std::vector<float> paid;  // when each 1000 came
    float t = 0;
    for (; t < 10.0f && g_Box.gameState != BOX_GAME_RESULTS; t += kFrame) {
        const int32_t before = g_Box.score;
        BoxFrame(kFrame);
        if (g_Box.score - before == 1000) {
            paid.push_back(t);
            if (paid.size() == 1) {
                EXPECT_EQ(g_Box.zoom, g_Box.maxZoom);
                EXPECT_EQ(g_Box.cameraX, g_Box.cameraTargetX);
                EXPECT_EQ(g_Box.cameraX, g_Box.cameraMinX) << "the launcher's end of the field";
            }
        }
    }
    ASSERT_EQ(paid.size(), 3u);
    EXPECT_NEAR(paid[1] - paid[0], 0.75f, kFrame + 1e-4f);
    EXPECT_NEAR(paid[2] - paid[1], 0.75f, kFrame + 1e-4f);
    EXPECT_EQ(g_Box.score, 3500);
    EXPECT_EQ(g_Box.fadeTimer, 0.0f) << "the HUD has faded out";

    RunUntilResults();
    EXPECT_EQ(g_Box.stars, 3);
    EXPECT_EQ(Slot(STR_SLOT_RESULT_SCORE), "3500");
    EXPECT_EQ(Slot(STR_SLOT_RESULT_TOTAL), "4500");
}

TEST_F(MinigameTurns, StarsComeFromTheWinTwoStarScoreAndNinetySevenPerCent) {
    // The bar of the first generated level: 1800 / 3150 as a float, times
    // 3150, is a little above 1800.
    struct Case {
        const char* what;
        int32_t earlier;  // points before the target's 500 and the bonus's 1000
        int32_t stars;
    } cases[] = {
        {"won below twoStarScore", 250, 1},
        {"exactly twoStarScore", 300, 2},
        {"97 % of the bar", 1556, 3},
        {"just short of 97 %", 1555, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open({4}, 1, 3150, 1800);
        BoxRun(0.6f);
        g_Box.score = c.earlier;
        DestroyTargets();
        RunUntilResults();
        EXPECT_EQ(g_Box.result, 1);
        EXPECT_EQ(g_Box.score, c.earlier + 1500);
        EXPECT_EQ(g_Box.stars, c.stars);
        EXPECT_EQ(Slot(STR_SLOT_RESULT_SCORE), std::to_string(c.earlier + 1500));
        g_Box.Unload();
    }
}

TEST_F(MinigameTurns, ALostLevelShowsItsScoreAtOnceWithoutStars) {
    Open({}, 1);
    g_UserProgress.TotalScore = 250;
    BoxRun(0.6f);
    ASSERT_EQ(g_Box.result, -1);
    g_Box.score = 2950;  // enough for every threshold: a lost level still has none
    while (!(g_Box.gameState == BOX_GAME_RESULTS && g_Box.subState == 1)) BoxFrame(kFrame);
    BoxFrame(kFrame);
    EXPECT_EQ(Slot(STR_SLOT_RESULT_SCORE), "2950");
    EXPECT_EQ(Slot(STR_SLOT_RESULT_TOTAL), "3200");
    RunUntilResults();
    EXPECT_EQ(g_Box.stars, 0);
}

// Frames in which the effects on the score bar's layer grew in number.
int CountFlashes(float seconds) {
    auto onBar = [] {
        size_t n = 0;
        for (const SpriteParticle* p : g_ParticlesManager.m_SpriteParticles) n += p->layerMask == 0x40;
        return n;
    };
    int flashes = 0;
    for (float t = 0; t < seconds; t += kFrame) {
        const size_t before = onBar();
        BoxFrame(kFrame);
        flashes += onBar() > before;
    }
    return flashes;
}

TEST_F(MinigameTurns, TheScoreBarClimbsAtHalfABarASecondAndFlashesOnceAtEachThreshold) {
    Open({4, 4}, 1);
    BoxRun(0.6f);
    g_Box.score = 1500;  // half the bar: past the first threshold (one target's 500 of 3000)
    EXPECT_EQ(CountFlashes(0.5f), 1);
    EXPECT_NEAR(g_Box.scoreBar, 0.25f, 0.01f);
    EXPECT_EQ(CountFlashes(0.6f), 0);
    EXPECT_EQ(g_Box.scoreBar, 0.5f);
    g_Box.score = 3000;
    EXPECT_EQ(CountFlashes(2.0f), 2) << "twoStarScore's threshold and 97 %";
    EXPECT_EQ(g_Box.scoreBar, 1.0f);
    g_Box.score = 3500;
    EXPECT_EQ(CountFlashes(1.0f), 0) << "each threshold once";
}

}  // namespace
