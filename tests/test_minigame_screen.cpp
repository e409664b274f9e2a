// The mini-game in the running game (headless): a player with five levels
// won opens the sixth from the chapter map, sees its opening view and the
// launcher, aims and launches with the mouse (press, moves and release in
// frames of their own), and plays to the results, whose stars the map then
// shows; opened again, the level is left through the in-game menu, and a
// shot tried while it fades out launches nothing. The frames are checked for
// what must show where the world puts it (from the device's record of its
// draws) and saved as pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Back.h"
#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Harness.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "MenuTestUtil.h"
#include "Platform/App.h"

namespace {

constexpr int32_t kLevel = 5;  // the sixth level, the first mini-game

struct Bounds {
    float x0, y0, x1, y1;
};

// Where the pictures of a frame drawn at (x, y) land on the screen: each
// module's rectangle, through the mini-game's view when `world` is set.
std::vector<Bounds> FrameBounds(const SpriteCollection& sc, int32_t animation, int32_t frame, float x, float y,
                                bool world) {
    std::vector<Bounds> out;
    const AnimationFrame* f = sc.FindFrame(animation, frame);
    if (!f) return out;
    auto sx = [&](float wx) { return world ? (wx - g_Box.cameraX) * g_Box.zoom + 512.0f : wx; };
    auto sy = [&](float wy) { return world ? wy * g_Box.zoom - g_Box.cameraYOffset : wy; };
    for (int32_t i = 0; i < f->moduleCount; ++i) {
        const FrameModule* m = sc.m_FrameModules[f->modules[i]];
        const float left = x + static_cast<float>(m->OX), top = y + static_cast<float>(m->OY);
        out.push_back({sx(left), sy(top), sx(left + static_cast<float>(m->src.right - m->src.left)),
                       sy(top + static_cast<float>(m->src.bottom - m->src.top))});
    }
    return out;
}

// A sprite of that size was drawn there, within a pixel or two (positions
// snap to the pixel grid, turned bodies tilt a little).
bool Drew(const std::vector<DrawRecord>& records, const Bounds& b, float slack = 2.0f) {
    for (const DrawRecord& r : records)
        if (r.kind == DrawRecord::Sprite && std::fabs(r.x0 - b.x0) <= slack && std::fabs(r.y0 - b.y0) <= slack &&
            std::fabs(r.x1 - b.x1) <= slack && std::fabs(r.y1 - b.y1) <= slack)
            return true;
    return false;
}

// One frame with the device's draws recorded.
std::vector<DrawRecord> RecordFrame(GameHarness& h) {
    IDirect3DDevice9* device = h.Device();
    device->ClearRecords();
    device->SetRecording(true);
    h.Step();
    device->SetRecording(false);
    std::vector<DrawRecord> records = device->Records();
    device->ClearRecords();
    return records;
}

// The screen point of a world point.
void ToScreen(float wx, float wy, int32_t* x, int32_t* y) {
    *x = static_cast<int32_t>(std::lround((wx - g_Box.cameraX) * g_Box.zoom + 512.0f));
    *y = static_cast<int32_t>(std::lround(wy * g_Box.zoom - g_Box.cameraYOffset));
}

// A shot as a player makes it: the press on the projectile, the pull drawn
// back over a dozen frames (`pull` world pixels, the launch rising at
// `degrees`), and the release in a frame of its own.
struct Shot {
    float pull, degrees;
};

void Shoot(GameHarness& h, const Shot& shot, const char* picture = nullptr) {
    int32_t x, y;
    ToScreen(g_Box.launcherX, g_Box.launcherY, &x, &y);
    const float a = shot.degrees * kPi / 180.0f;
    const int32_t toX = x - static_cast<int32_t>(std::lround(shot.pull * std::cos(a) * g_Box.zoom));
    const int32_t toY = y + static_cast<int32_t>(std::lround(shot.pull * std::sin(a) * g_Box.zoom));
    AppInjectMouseMove(x, y);
    h.Step();
    AppInjectMouseButton(0, true, x, y);
    h.Run(2);  // the press handled, then seen by the frame
    EXPECT_TRUE(g_Box.grabbed) << "the press lands on the projectile";
    for (int i = 1; i <= 12; ++i) {
        AppInjectMouseMove(x + (toX - x) * i / 12, y + (toY - y) * i / 12);
        h.Step();
    }
    EXPECT_EQ(g_Box.previewDots.size(), 6u) << "the preview while aiming";
    if (picture) h.SaveFrame(picture);
    const int32_t launched = g_Box.nextProjectile;
    AppInjectMouseButton(0, false, toX, toY);
    h.Run(2);
    EXPECT_EQ(g_Box.nextProjectile, launched + 1) << "the release launches";
}

// Until the shot is over: the level decided, or the camera back at the
// launcher with the next projectile on it and the world at rest.
bool WaitShotOver(GameHarness& h) {
    return h.RunUntil(
               [] {
                   return g_Box.gameState != BOX_GAME_PLAYING ||
                          (g_Box.loadTimer == 0.0f && g_Box.cameraMode == 1 && g_Box.cameraX == g_Box.cameraMinX &&
                           g_Box.IsWorldAtRest());
               },
               60 * 30) > 0;
}

}  // namespace

TEST(MinigameScreen, FromTheMapAMiniGameIsPlayedWithTheMouseToItsStarsOnTheMap) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Wren");
    g_UserProgress.LevelsCompleted = kLevel;
    for (int k = 0; k < kLevel; ++k) g_UserProgress.LevelResult[k] = 3;
    ASSERT_TRUE(OpenChapter(h, 0, 20));
    ClickLevel(h, kLevel);
    ASSERT_TRUE(WaitScreen(h, SCREEN_MINIGAME));
    ASSERT_TRUE(g_Box.IsLoaded());
    ASSERT_TRUE(DismissPopup(h)) << "a new player's first mini-game explains itself";

    // The opening view at the far end of the field, before the pan.
    ASSERT_GT(g_Box.panDelay, 0.0f);
    std::vector<DrawRecord> records = RecordFrame(h);
    h.SaveFrame("minigame_opening.png");
    const SpriteCollection& sc = g_Box.levelSprites;
    int32_t targets = 0;
    for (b2Body* body : g_Box.objects) {
        const BoxObject* o = BoxObjectOf(body);
        if (o->kind != BOX_KIND_TARGET) continue;
        ++targets;
        const b2Vec2 p = BOX_PIXELS_PER_METRE * body->GetPosition();
        for (const Bounds& b : FrameBounds(sc, o->type, 0, p.x, p.y, true))
            EXPECT_TRUE(Drew(records, b)) << "target at (" << p.x << ", " << p.y << ") drawn at (" << b.x0 << ", "
                                          << b.y0 << ")";
    }
    EXPECT_GT(targets, 0);
    // The sky: the top of the screen is never the bare clear colour.
    const std::vector<uint32_t> px = h.Pixels();
    ASSERT_EQ(px.size(), 1024u * 768u);
    int bare = 0;
    for (int y = 0; y < 200; y += 8)
        for (int x = 0; x < 1024; x += 8) bare += px[static_cast<size_t>(y) * 1024 + x] == 0xFF3793FFu;
    EXPECT_EQ(bare, 0) << "sky pixels left at the clear colour";

    // The pan brings the launcher into view with the first projectile on it.
    ASSERT_GT(h.RunUntil([] { return g_Box.panDelay < 0.0f && g_Box.cameraX == g_Box.cameraMinX; }, 60 * 5), 0);
    records = RecordFrame(h);
    h.SaveFrame("minigame_launcher.png");
    for (const Bounds& b : FrameBounds(sc, BOX_ANIM_LAUNCHER, 0, static_cast<float>(g_Box.launcherXInt), 0.0f, true))
        EXPECT_TRUE(Drew(records, b)) << "the launcher";
    for (const Bounds& b : FrameBounds(sc, g_Box.queue[0] + BOX_ANIM_SPLIT, 0, g_Box.launcherX, g_Box.launcherY, true))
        EXPECT_TRUE(Drew(records, b)) << "the projectile on the launcher";
    for (const Bounds& b : FrameBounds(sc, BOX_ANIM_HUD, 1, 0.0f, 0.0f, false))
        EXPECT_TRUE(Drew(records, b)) << "the pause button in screen pixels";

    // A shot far over the field, then one straight into the wooden hut.
    Shoot(h, {125.0f, 50.0f}, "minigame_aim.png");
    h.Run(40);
    h.SaveFrame("minigame_flight.png");
    ASSERT_TRUE(WaitShotOver(h));
    ASSERT_EQ(g_Box.gameState, BOX_GAME_PLAYING);
    EXPECT_EQ(g_Box.CountTargets(), targets) << "the first shot misses";
    Shoot(h, {110.0f, 5.0f});
    ASSERT_TRUE(WaitShotOver(h));
    EXPECT_EQ(g_Box.result, 1) << "the second shot wins";

    // The results count up, the level-end layer opens, continue returns to
    // the map with the stars stored and drawn on the level's cell.
    ASSERT_GT(h.RunUntil([] { return g_Box.gameState == BOX_GAME_RESULTS && g_Box.subState == 2; }, 60 * 15), 0);
    const int32_t stars = g_Box.stars, score = g_Box.score;
    EXPECT_GE(stars, 1);
    h.Run(30);
    h.SaveFrame("minigame_results.png");
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_LEVELEND"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_LEVELEND", "CTRL_BUT_CONTINUELEVEL"));
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS));
    EXPECT_EQ(g_UserProgress.LevelResult[kLevel], 1 + 2 * stars);
    EXPECT_EQ(g_UserProgress.BestScore[kLevel], static_cast<uint32_t>(score));
    EXPECT_EQ(g_UserProgress.LevelsCompleted, kLevel + 1);
    EXPECT_EQ(SavedProgress(h, "Wren").LevelResult[kLevel], 1 + 2 * stars);
    h.Run(20);
    records = RecordFrame(h);
    h.SaveFrame("minigame_map_after.png");
    const IntRect at = g_Interlevel.LevelCellRect(kLevel / 6, kLevel % 6);
    for (const Bounds& b : FrameBounds(g_Interlevel.m_Sprites, 2, stars - 1, static_cast<float>(at.x),
                                       static_cast<float>(at.y), false))
        EXPECT_TRUE(Drew(records, b, 0.5f)) << "the level's " << stars << " stars on the map";

    // Opened again and left through the in-game menu (Escape): back on the
    // map with the stored result as it was, and the level unloaded.
    ClickLevel(h, kLevel);
    ASSERT_TRUE(WaitScreen(h, SCREEN_MINIGAME));
    EXPECT_EQ(g_ControlsManager.m_PopupState, 0) << "the first-time popup only once";
    ASSERT_GT(h.RunUntil([] { return !g_Box.settling; }, 120), 0);
    ASSERT_TRUE(LeaveLevelThroughMenu(h));
    EXPECT_FALSE(g_Box.IsLoaded());
    EXPECT_EQ(g_UserProgress.LevelResult[kLevel], 1 + 2 * stars) << "leaving changes nothing";
    EXPECT_EQ(g_UserProgress.LevelsCompleted, kLevel + 1);
    h.Finish();
}

// Left through the in-game menu, the level stands under the fade as it stood
// under the menu: a shot pulled and let go on the way out launches nothing.
// Leaving reloads the saved progress, in which the popup is not yet marked
// as seen: nothing may raise it again on the way to the map.
TEST(MinigameScreen, LeftThroughTheMenuItTakesNoShotAndItsFirstTimePopupDoesNotComeBack) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Finch");
    g_UserProgress.LevelsCompleted = kLevel;
    for (int k = 0; k < kLevel; ++k) g_UserProgress.LevelResult[k] = 3;
    SaveProgress();
    ASSERT_TRUE(OpenChapter(h, 0, 20));
    ClickLevel(h, kLevel);
    ASSERT_TRUE(WaitScreen(h, SCREEN_MINIGAME));
    ASSERT_TRUE(DismissPopup(h));
    ASSERT_GT(h.RunUntil([] { return !g_Box.settling && g_Box.panDelay < 0.0f && g_Box.cameraX == g_Box.cameraMinX; },
                         60 * 5),
              0);
    int32_t x, y;
    ToScreen(g_Box.launcherX, g_Box.launcherY, &x, &y);
    ASSERT_TRUE(g_Box.IsOnProjectile(x, y));

    ASSERT_TRUE(ConfirmLeaveLevel(h));
    h.Run(3);  // the menu's layers are gone: nothing blocks the level's input
    ASSERT_FALSE(g_ControlsManager.m_InputBlocked);
    AppInjectMouseMove(x, y);
    AppInjectMouseButton(0, true, x, y);
    h.Run(2);
    for (int i = 1; i <= 4; ++i) {
        AppInjectMouseMove(x - 20 * i, y + 10 * i);
        h.Step();
    }
    EXPECT_FALSE(g_Box.grabbed) << "the press does not take the projectile";
    EXPECT_TRUE(g_Box.previewDots.empty()) << "no aiming";
    AppInjectMouseButton(0, false, x - 80, y + 40);
    h.Run(2);
    ASSERT_EQ(g_Screen, SCREEN_MINIGAME) << "still fading out";
    EXPECT_EQ(g_Box.nextProjectile, 0) << "nothing launched";
    EXPECT_EQ(g_Box.flyingBody, nullptr);

    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS));
    h.Run(60);
    EXPECT_EQ(g_ControlsManager.m_PopupState, 0) << "no mini-game popup over the map";
    EXPECT_FALSE(g_ControlsManager.m_InputBlocked) << "the map takes clicks";
    h.Finish();
}
