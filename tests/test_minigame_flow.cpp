// A mini-game level played in the running game (headless) with the mouse,
// on level files of the test's own: a new player's first level opens with its
// one-time popup; the pause button opens the in-game menu, which holds the
// level still, and its restart does not bring the popup back; an aimed shot destroys the one target and the level is won
// with its bonus, stars and results; tried again from the results, the win
// is kept; won again, the level counts once;
// a weak shot with the only projectile loses the next try. The level-end
// layer's continue button takes the outcome to the player's progress and back
// to the map; its restart button pressed after it, while the level fades out,
// raises nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Harness.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "MenuTestUtil.h"
#include "MinigamePlay.h"
#include "Platform/App.h"

namespace {

constexpr int32_t kTargetX = 900;

BoxLevelDesc Level(const std::vector<int>& queue) {
    BoxLevelDesc level = test::FixtureLevel(queue);
    level.objects.push_back(test::Standing(test::TypeOfKind(BOX_KIND_TARGET), kTargetX));
    level.scoreScale = 2000;
    level.twoStarScore = 1500;
    return level;
}

bool Settled() { return !g_TransitionActive; }

// Waits until the level requested plays with the camera at the launcher; a
// popup that comes up first is dismissed and told in *popup.
bool WaitPlay(GameHarness& h, bool* popup = nullptr) {
    if (h.RunUntil([] { return Settled() && g_Screen == SCREEN_MINIGAME; }, 60 * 5) < 0) return false;
    if (popup) *popup = g_ControlsManager.m_PopupState != 0;
    if (g_ControlsManager.m_PopupState != 0 && !DismissPopup(h)) return false;
    return h.RunUntil([] { return g_Box.cameraX == g_Box.cameraMinX && !g_Box.settling; }, 60 * 5) >= 0;
}

// Starts mini-game level index 5 as the map does (which saves the progress
// with the level chosen), and waits until it plays.
bool EnterLevel(GameHarness& h, bool* popup = nullptr) {
    g_UserProgress.CurrentLevel = 5;
    SaveProgress();
    RequestScreen(SCREEN_MINIGAME, 5, 0, 0);
    return WaitPlay(h, popup);
}

// The launcher's screen point.
void Launcher(int32_t* x, int32_t* y) { test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, x, y); }

// The mouse pulled from the launcher to (x, y) and let go, through the
// game's own input.
void Shoot(GameHarness& h, int32_t x, int32_t y) {
    int32_t lx, ly;
    Launcher(&lx, &ly);
    AppInjectMouseMove(lx, ly);
    AppInjectMouseButton(0, true, lx, ly);
    h.Run(2);
    for (int i = 1; i <= 15; ++i) {
        AppInjectMouseMove(lx + (x - lx) * i / 15, ly + (y - ly) * i / 15);
        h.Step();
    }
    AppInjectMouseButton(0, false, x, y);
    h.Run(2);
}

// Where to pull to for a shot whose centre passes through (tx, ty) world
// pixels: the pull of 125 pixels in each direction that an integer mouse
// point gives, flown the way the physics steps it (1/60 s, gravity 10).
void AimAt(float tx, float ty, int32_t* mx, int32_t* my) {
    int32_t lx, ly;
    Launcher(&lx, &ly);
    float best = 1e9f;
    for (int a = -600; a <= 600; ++a) {
        const float angle = a * 0.001f;
        const int32_t x = lx - static_cast<int32_t>(std::lround(200.0f * std::cos(angle)));
        const int32_t y = ly + static_cast<int32_t>(std::lround(200.0f * std::sin(angle)));
        const IntPoint w = g_Box.ScreenToWorld(x, y);
        b2Vec2 pull(g_Box.launcherX - w.x, g_Box.launcherY - w.y);
        pull.Normalize();
        b2Vec2 p(g_Box.launcherX - 125.0f * pull.x, g_Box.launcherY - 125.0f * pull.y);
        b2Vec2 v = 0.12f * 125.0f * pull;  // metres per second
        for (int step = 0; step < 600 && p.x < tx; ++step) {
            v.y += 10.0f / 60.0f;
            p += (100.0f / 60.0f) * v;
        }
        if (std::fabs(p.y - ty) < best) {
            best = std::fabs(p.y - ty);
            *mx = x;
            *my = y;
        }
    }
}

// A shot at the target's middle, half its height above the ground.
void ShootTheTarget(GameHarness& h) {
    const float ty = -0.5f * static_cast<float>(test::TypeRect(test::TypeOfKind(BOX_KIND_TARGET)).height);
    int32_t mx = 0, my = 0;
    AimAt(static_cast<float>(kTargetX) - 40.0f, ty, &mx, &my);
    Shoot(h, mx, my);
}

bool LevelEndShown(GameHarness& h) {
    return h.RunUntil([] { return g_ControlsManager.FindShownLayer("LAYER_ID_LEVELEND") != nullptr; }, 60 * 30) >= 0 &&
           WaitShown(h, "LAYER_ID_LEVELEND");
}

TEST(MinigameFlow, AWonLevelAndALostOneReachTheirResultsAndThePlayersProgress) {
    GameHarness h;
    const std::string game = h.MakeGameFolder(false);
    test::MirrorGameData(game + "/Data", {{test::BoxLevelPath(1), WriteBoxLevel(Level({4, 4}))}});
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Robin");
    g_UserProgress.LevelsCompleted = 5;
    g_UserProgress.TotalScore = 4000;

    ASSERT_EQ(g_UserProgress.HintShown[26], 0);
    bool popup = false;
    ASSERT_TRUE(EnterLevel(h, &popup));
    EXPECT_TRUE(popup);
    EXPECT_EQ(g_UserProgress.HintShown[26], 1);
    EXPECT_EQ(g_Box.CountTargets(), 1);

    // The pause button opens the in-game menu, which holds the level still.
    const IntRect pause = g_Box.levelSprites.GetFrameRect(BOX_ANIM_HUD, 1);
    AppInjectMouseMove(pause.x + pause.width / 2, pause.y + pause.height / 2);
    h.Run(10);
    EXPECT_EQ(CBox::pauseGlow, 1.0f) << "the button glows under the mouse";
    h.Click(pause.x + pause.width / 2, pause.y + pause.height / 2);
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_INGAME"));
    const float hint = g_Box.hintTime;
    h.Run(10);
    EXPECT_EQ(g_Box.hintTime, hint) << "nothing moves behind the menu";
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_INGAME", "CTRL_BUT_CANCEL"));
    ASSERT_GE(h.RunUntil([] { return !g_ControlsManager.FindShownLayer("LAYER_ID_INGAME"); }, 120), 0);
    AppInjectMouseMove(700, 300);
    h.Run(10);
    EXPECT_EQ(CBox::pauseGlow, 0.0f);

    // Restarted from the in-game menu: the level starts over from the saved
    // progress, but the popup seen stays seen and does not come again.
    h.Click(pause.x + pause.width / 2, pause.y + pause.height / 2);
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_INGAME"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_INGAME", "CTRL_BUT_RESTARTLEVEL"));
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_IGM_RESTART"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_IGM_RESTART", "CTRL_BUT_IGM_RESTARTOK"));
    ASSERT_TRUE(WaitPlay(h, &popup));
    EXPECT_FALSE(popup) << "the first-time popup is shown once";
    EXPECT_EQ(g_UserProgress.HintShown[26], 1);

    ShootTheTarget(h);
    EXPECT_EQ(g_Box.nextProjectile, 1) << "launched";
    ASSERT_TRUE(LevelEndShown(h)) << "score " << g_Box.score << ", targets " << g_Box.CountTargets();
    EXPECT_EQ(g_Box.gameState, BOX_GAME_RESULTS);
    EXPECT_EQ(g_Box.result, 1);
    EXPECT_EQ(g_Box.score, 1500) << "the target, and the projectile left";
    EXPECT_EQ(g_Box.stars, 2);

    // Tried again from the results: the win is stored as continue stores it
    // and the level starts over, without its first-time popup.
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_LEVELEND", "CTRL_BUT_RESTARTLEVEL"));
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_IGM_RESTART"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_IGM_RESTART", "CTRL_BUT_IGM_RESTARTOK"));
    ASSERT_TRUE(WaitPlay(h, &popup));
    EXPECT_FALSE(popup);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_PLAYING);
    EXPECT_EQ(g_Box.nextProjectile, 0);
    for (const UserProgress& p : {g_UserProgress, SavedProgress(h, "Robin")}) {
        EXPECT_EQ(p.LevelResult[5], 1 + 2 * 2);
        EXPECT_EQ(p.BestScore[5], 1500);
        EXPECT_EQ(p.LevelsCompleted, 6);
        EXPECT_EQ(p.TotalScore, 5500u);
    }

    // Won again the same way: the level counts once.
    ShootTheTarget(h);
    ASSERT_TRUE(LevelEndShown(h));
    EXPECT_EQ(g_Box.result, 1);
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_LEVELEND", "CTRL_BUT_CONTINUELEVEL"));
    // The layer stays up while the level fades out, but its other button
    // takes no click then: no restart confirmation over the fading screen.
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_LEVELEND", "CTRL_BUT_RESTARTLEVEL"));
    h.Run(2);
    ASSERT_EQ(g_Screen, SCREEN_MINIGAME) << "still fading out";
    EXPECT_EQ(g_ControlsManager.FindShownLayer("LAYER_ID_IGM_RESTART"), nullptr);
    ASSERT_GE(h.RunUntil([] { return Settled() && g_Screen == SCREEN_INTERLEVEL; }, 60 * 5), 0);
    EXPECT_EQ(g_UserProgress.LevelResult[5], 1 + 2 * 2);
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 6);
    EXPECT_EQ(g_UserProgress.TotalScore, 5500u);

    // Again, with one projectile only, dropped short: lost.
    {
        const std::vector<uint8_t> bytes = WriteBoxLevel(Level({4}));
        std::ofstream out(game + "/Data/" + test::BoxLevelPath(1), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(EnterLevel(h, &popup));
    EXPECT_FALSE(popup) << "no popup the third time";
    int32_t lx, ly;
    Launcher(&lx, &ly);
    Shoot(h, lx - 20, ly);
    ASSERT_TRUE(LevelEndShown(h));
    EXPECT_EQ(g_Box.result, -1);
    EXPECT_EQ(g_Box.stars, 0);
    EXPECT_EQ(g_Box.score, 0);
    const CLayer* end = g_ControlsManager.FindShownLayer("LAYER_ID_LEVELEND");
    const CCtrlBase* cont = end->FindControl("CTRL_BUT_CONTINUELEVEL");
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(cont->string, 17) << "the continue button's caption after a lost level";
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_LEVELEND", "CTRL_BUT_CONTINUELEVEL"));
    ASSERT_GE(h.RunUntil([] { return Settled() && g_Screen == SCREEN_INTERLEVEL; }, 60 * 5), 0);
    EXPECT_EQ(g_UserProgress.LevelResult[5], 5) << "the won result stays";
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 6);
    EXPECT_EQ(h.Finish(), 0);
}

}  // namespace
