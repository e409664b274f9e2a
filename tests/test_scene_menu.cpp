// The main menu and the level background: which pressed hot spot acts first,
// the banner's wave grid, the menu's zoom-in, the level's zoom from 1.07, and
// the game reaching its painted menu from a fresh start, where the hot spots
// stay inert under the first-player layer and answer the mouse once it is
// gone.
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingDevice.h"
#include "Engine/Back.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/Maths.h"
#include "Harness.h"
#include "Main/Input.h"
#include "Main/Screens.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

// A scene object of its own on a headless device, reading the generated data.
struct SceneFixture : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    CBack back;
    std::u16string savedData;

    void SetUp() override {
        savedData = g_DataFolder;
        StringCchCopyW(g_DataFolder, MAX_PATH, GamePath(std::string(VELMORA_GAME_DIR) + "/Data").c_str());
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(back.OnCreateDevice(device, nullptr), S_OK);
    }
    void TearDown() override {
        back.Unload();
        back.OnDestroyDevice();
        DestroyDrawingDevice(device);
        StringCchCopyW(g_DataFolder, MAX_PATH, savedData.c_str());
    }
    std::vector<DrawRecord> RenderRecorded() {
        device->BeginScene();
        device->SetRecording(true);
        device->ClearRecords();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        back.Render();
        g_pSprite->End();
        device->EndScene();
        std::vector<DrawRecord> records = device->Records();
        device->SetRecording(false);
        return records;
    }
};

TEST(MenuHotSpots, TheFirstPressedSpotInPriorityOrderActs) {
    struct Case {
        std::vector<int> pressed;  // spots with their flag set and glow at -1
        int settling;              // a further spot flagged whose glow is still -0.5, or -1
        int expect;
    };
    const Case cases[] = {
        {{}, -1, -1},
        {{MENU_SPOT_QUIT}, -1, MENU_SPOT_QUIT},
        {{MENU_SPOT_OPTIONS, MENU_SPOT_PLAYERS}, -1, MENU_SPOT_PLAYERS},
        {{MENU_SPOT_HIGHSCORES, MENU_SPOT_PLAY}, -1, MENU_SPOT_PLAY},
        {{MENU_SPOT_QUIT, MENU_SPOT_HIGHSCORES}, -1, MENU_SPOT_HIGHSCORES},
        {{MENU_SPOT_OPTIONS, MENU_SPOT_PLAY}, -1, MENU_SPOT_OPTIONS},
        // A spot whose pressed look is not reached yet waits, even if it comes first.
        {{MENU_SPOT_QUIT}, MENU_SPOT_PLAYERS, MENU_SPOT_QUIT},
        {{}, MENU_SPOT_PLAY, -1},
    };
    for (const Case& c : cases) {
        CBack back;
        for (int k : c.pressed) {
            back.m_SpotFlags[k] = 1;
            back.m_SpotGlows[k] = -1.0f;
        }
        if (c.settling >= 0) {
            back.m_SpotFlags[c.settling] = 1;
            back.m_SpotGlows[c.settling] = -0.5f;
        }
        EXPECT_EQ(back.FindActingSpot(), c.expect) << "first pressed " << (c.pressed.empty() ? -1 : c.pressed[0]);
    }
    // A glow at -1 without its flag (the handler cleared it) does nothing.
    CBack back;
    back.m_SpotGlows[MENU_SPOT_PLAYERS] = -1.0f;
    EXPECT_EQ(back.FindActingSpot(), -1);
}

TEST_F(SceneFixture, MenuHangsItsBannerOnASwayingGrid) {
    ASSERT_EQ(back.SetState(BACK_STATE_MAINMENU, 0), S_OK);
    const CWaveGrid& g = back.m_WaveGrid;
    ASSERT_EQ(g.m_Cols, 4);
    ASSERT_EQ(g.m_Rows, 5);
    const IntRect box = back.m_Sprites.GetFrameRect(1, 1);
    EXPECT_EQ(g.m_X0, box.x);
    EXPECT_EQ(g.m_Y0, box.y);
    const float weights[5][4] = {{0, 0, 2.2f, 2.2f}, {0, -1.2f, 1.2f, 1.2f}, {1.7f, -1.2f, -1.2f, -1.2f},
                                 {0.1f, 0.1f, 0.5f, -2.2f}, {0, 0, -0.9f, 0}};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g.m_Weights[i + j * 4], weights[j][i]) << i << "," << j;
    back.Unload();
    EXPECT_TRUE(back.m_WaveGrid.m_Vertices.empty());
}

TEST_F(SceneFixture, MenuZoomsInFromOnePointThreeWhileTheGridStays) {
    ASSERT_EQ(back.SetState(BACK_STATE_MAINMENU, 0), S_OK);
    EXPECT_FLOAT_EQ(back.m_Fade, 1.0f);
    const IntRect box = back.m_Sprites.GetFrameRect(1, 1);
    // fade 1, 0.5, 0: the zoom 1 + 0.3 (1 - sin(pi/2 (fade + 1))) about the centre.
    for (float fade : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(fade);
        back.m_Fade = fade;
        const float k = 1.0f + 0.3f * (1.0f - std::sin(kPi / 2.0f * (fade + 1.0f)));
        std::vector<DrawRecord> r = RenderRecorded();
        ASSERT_FALSE(r.empty());
        // The first draw is the background, 1024 x 768 at (0, 0).
        ASSERT_EQ(r[0].kind, DrawRecord::Sprite);
        EXPECT_NEAR(r[0].x0, -(k - 1) * 512.0f, 0.6);
        EXPECT_NEAR(r[0].y0, -(k - 1) * 384.0f, 0.6);
        EXPECT_NEAR(r[0].x1, 1024.0f * k - (k - 1) * 512.0f, 0.6);
        EXPECT_NEAR(r[0].y1, 768.0f * k - (k - 1) * 384.0f, 0.6);
        // The banner's triangles are in screen pixels, unzoomed.
        bool grid = false;
        for (const DrawRecord& d : r)
            if (d.kind == DrawRecord::Triangles && d.texture == back.m_WaveGrid.m_pTexture) {
                grid = true;
                EXPECT_NEAR(d.x0, box.x, 8.0);
                EXPECT_NEAR(d.y0, box.y, 8.0);
            }
        EXPECT_TRUE(grid);
    }
    // Updates bring the fade to 0 in half a second.
    back.m_Fade = 1.0f;
    for (int i = 0; i < 15; ++i) back.Update(1.0f / 60.0f);
    EXPECT_NEAR(back.m_Fade, 0.5f, 1e-4);
    for (int i = 0; i < 30; ++i) back.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(back.m_Fade, 0.0f);
}

TEST_F(SceneFixture, LevelBackgroundZoomGlidesFromOnePointZeroSevenToOne) {
    ASSERT_EQ(back.SetState(BACK_STATE_LEVEL, 30), S_OK);
    EXPECT_EQ(back.m_State, BACK_STATE_LEVEL);
    EXPECT_EQ(back.m_BackgroundIndex, 1);
    EXPECT_GT(back.m_Sprites.GetAnimCount(), 0);
    EXPECT_FLOAT_EQ(back.m_Zoom, 1.07f);
    EXPECT_FLOAT_EQ(back.m_TargetZoom, 1.07f);
    back.SetZoom(1.0f, 5.0f, -3.0f);
    for (int i = 0; i < 35; ++i) back.Update(0.01f);
    EXPECT_NEAR(back.m_Zoom, 1.035f, 1e-4);
    EXPECT_NEAR(back.m_OffsetX, 5.0f - 0.035f * 512.0f, 1e-2);
    EXPECT_NEAR(back.m_OffsetY, -3.0f - 0.035f * 384.0f, 1e-2);
    for (int i = 0; i < 35; ++i) back.Update(0.01f);
    EXPECT_NEAR(back.m_Zoom, 1.0f, 1e-4);
    for (int i = 0; i < 10; ++i) back.Update(0.01f);
    EXPECT_FLOAT_EQ(back.m_Zoom, 1.0f);  // it stops on the target
    EXPECT_FLOAT_EQ(back.m_OffsetX, 5.0f);

    // Drawn zoomed: the picture reaches past every edge of the screen.
    back.SetZoom(1.07f, 0.0f, 0.0f);
    back.m_Zoom = 1.07f;
    back.Update(0.0f);
    std::vector<DrawRecord> r = RenderRecorded();
    ASSERT_FALSE(r.empty());
    EXPECT_LT(r[0].x0, 0.0f);
    EXPECT_LT(r[0].y0, 0.0f);
    EXPECT_GT(r[0].x1, 1024.0f);
}

TEST_F(SceneFixture, AMissingChapterBackgroundStillEntersTheLevelState) {
    ASSERT_EQ(back.SetState(BACK_STATE_LEVEL, 5 * 24), S_OK);  // no back6.bsx
    EXPECT_EQ(back.m_State, BACK_STATE_LEVEL);
    EXPECT_EQ(back.m_Sprites.GetAnimCount(), 0);
    back.Update(0.1f);
    int sprites = 0;
    for (const DrawRecord& r : RenderRecorded()) sprites += r.kind == DrawRecord::Sprite;
    EXPECT_EQ(sprites, 0);
}

// The whole game, headless: from a fresh start to the painted menu.
TEST(MainMenuScreen, AFreshStartReachesThePaintedMenuAndItsSpotsAnswer) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    const int frames = h.RunUntil([] { return g_Screen == SCREEN_MAINMENU && g_Back.m_Fade <= 0.0f; }, 15 * 60);
    ASSERT_GE(frames, 0) << "no main menu within 15 s of game time";
    EXPECT_EQ(g_Back.m_State, BACK_STATE_MAINMENU);
    h.Run(30);
    ASSERT_TRUE(h.SaveFrame("menu_first_player.png"));

    // No player yet: the first-player layer is up and the hot spots are inert.
    ASSERT_GT(g_ControlsManager.GetShownCount(), 0);
    const IntRect play = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_PLAY);
    h.Click(play.x + play.width / 2, play.y + play.height / 2);
    h.Run(20);
    for (int k = 0; k < MENU_SPOTS; ++k) EXPECT_EQ(g_Back.m_SpotFlags[k], 0) << k;
    EXPECT_FALSE(g_TransitionActive);

    // Once the layer has gone, hovering lights a spot and a click opens its layer.
    g_ControlsManager.CloseAllLayers(true);
    ASSERT_GE(h.RunUntil([] { return g_ControlsManager.GetShownCount() == 0; }, 120), 0);
    const IntRect players = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_PLAYERS);
    AppInjectMouseMove(players.x + 20, players.y + 20);
    h.Run(20);
    EXPECT_FLOAT_EQ(g_Back.m_SpotGlows[MENU_SPOT_PLAYERS], 1.0f);
    ASSERT_TRUE(h.SaveFrame("menu_hover.png"));
    h.Click(players.x + 20, players.y + 20);
    EXPECT_EQ(g_Back.m_SpotFlags[MENU_SPOT_PLAYERS], 1);
    ASSERT_GE(h.RunUntil([] { return g_ControlsManager.FindShownLayer("LAYER_ID_USERS") != nullptr; }, 30), 0);
    EXPECT_FLOAT_EQ(g_Back.m_SpotGlows[MENU_SPOT_PLAYERS], -1.0f);
    h.Run(30);
    ASSERT_TRUE(h.SaveFrame("menu_players.png"));
    EXPECT_EQ(h.Finish(), 0);
}

}  // namespace
