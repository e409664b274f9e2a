// The generated scene art: the main menu's sprite set and the five chapter
// backgrounds load through the game's loader and keep the layout the scenes
// rely on (animation and frame counts, the wave-grid image, where the
// foreground and the backgrounds reach). Each set is also drawn on the
// headless device and saved as a PNG for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DrawingDevice.h"
#include "Engine/Common.h"
#include "Engine/Framework.h"
#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"

namespace {

namespace fs = std::filesystem;

std::string DataFile(const std::string& rel) { return std::string(VELMORA_GAME_DIR) + "/Data/" + rel; }

bool IsPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

struct SceneContent : ::testing::Test {
    IDirect3DDevice9* device = nullptr;

    void SetUp() override {
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        DestroyDrawingDevice(device);
    }
    void Load(SpriteCollection& sc, const std::string& rel) {
        sc.OnCreateDevice(device, nullptr);
        ASSERT_EQ(sc.loadSpriteXML(GamePath(DataFile(rel)).c_str()), S_OK) << rel;
        for (const SpriteImage* img : sc.m_Images) {
            EXPECT_LE(img->info.Width, 1024u);
            EXPECT_LE(img->info.Height, 1024u);
        }
    }
    // Draws (animation, frame) pairs in order and saves the frame as a PNG.
    void Snapshot(const SpriteCollection& sc, const std::vector<std::pair<int, int>>& frames, const std::string& name) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        for (auto [a, f] : frames) DrawSpriteFrame(sc, 0, 0, a, f, 0xFFFFFFFF);
        g_pSprite->End();
        device->EndScene();
        std::vector<uint32_t> px;
        ASSERT_TRUE(device->ReadPixels(px));
        fs::create_directories(VELMORA_TEST_OUT);
        const std::string out = std::string(VELMORA_TEST_OUT) + "/" + name + ".png";
        EXPECT_TRUE(SavePixelsPNG(out.c_str(), px.data(), 1024, 768));
        // A painted scene: no black corner, and more than a handful of colours.
        EXPECT_NE(px[0] & 0xFFFFFF, 0u);
        EXPECT_NE(px[1024 * 768 - 1] & 0xFFFFFF, 0u);
        int changes = 0;
        for (size_t i = 1; i < px.size(); i += 97) changes += px[i] != px[i - 1];
        EXPECT_GT(changes, 500);
    }
};

TEST_F(SceneContent, MainMenuSetHasTheLayoutTheMenuDraws) {
    SpriteCollection sc;
    Load(sc, "interfaces/main_menu.bsx");
    ASSERT_GE(sc.GetAnimCount(), 6);
    EXPECT_GE(sc.GetAnimFrameCount(1), 2);
    EXPECT_GE(sc.GetAnimFrameCount(2), 5);
    EXPECT_EQ(sc.GetAnimFrameCount(3), 5);

    // The background and the credits background fill the screen.
    for (int a : {0, 5}) {
        const AnimationFrame* f = sc.FindFrame(a, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_LE(f->moduleBounds.x, 0);
        EXPECT_LE(f->moduleBounds.y, 0);
        EXPECT_GE(f->moduleBounds.x + f->moduleBounds.width, 1024);
        EXPECT_GE(f->moduleBounds.y + f->moduleBounds.height, 768);
    }
    // The wave grid's picture is the first module of 1/1, on a power-of-two
    // image, and the frame's box is where it goes.
    const AnimationFrame* grid = sc.FindFrame(1, 1);
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->moduleCount, 1);
    const FrameModule* m = sc.m_FrameModules[grid->modules[0]];
    const SpriteImage* img = sc.m_Images[m->image];
    EXPECT_TRUE(IsPowerOfTwo(img->info.Width) && IsPowerOfTwo(img->info.Height));
    EXPECT_EQ(grid->bbox.x, m->OX);
    EXPECT_EQ(grid->bbox.y, m->OY);
    EXPECT_GT(m->W, 0);
    EXPECT_GT(m->H, 0);
    // The foreground stays within y 0-268: the credits screen draws it at (0, 500).
    const AnimationFrame* fg = sc.FindFrame(4, 0);
    ASSERT_NE(fg, nullptr);
    EXPECT_GE(fg->moduleBounds.y, 0);
    EXPECT_LE(fg->moduleBounds.y + fg->moduleBounds.height, 268);
    // Hot spots lie on the screen and do not overlap; caption boxes are not empty.
    for (int k = 0; k < 5; ++k) {
        const IntRect a = sc.GetFrameRect(3, k);
        EXPECT_GT(a.width, 0);
        EXPECT_GT(a.height, 0);
        EXPECT_GE(a.x, 0);
        EXPECT_LE(a.x + a.width, 1024);
        EXPECT_LE(a.y + a.height, 768);
        for (int j = 0; j < k; ++j) {
            const IntRect b = sc.GetFrameRect(3, j);
            const bool apart = a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y;
            EXPECT_TRUE(apart) << "hot spots " << j << " and " << k;
        }
    }
    for (int k = 1; k <= 4; ++k) EXPECT_GT(sc.GetFrameRect(2, k).width, 0);

    Snapshot(sc, {{0, 0}, {1, 1}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {4, 0}},
             "scene_main_menu_art");
    Snapshot(sc, {{5, 0}}, "scene_credits_art");
}

TEST_F(SceneContent, ChapterBackgroundsCoverTheShakenZoomedScreen) {
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        SpriteCollection sc;
        Load(sc, "backgrounds/back" + std::to_string(n) + ".bsx");
        const AnimationFrame* f = sc.FindFrame(0, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_LE(f->moduleBounds.x, -16);
        EXPECT_LE(f->moduleBounds.y, -16);
        EXPECT_GE(f->moduleBounds.x + f->moduleBounds.width, 1040);
        EXPECT_GE(f->moduleBounds.y + f->moduleBounds.height, 784);
        Snapshot(sc, {{0, 0}}, "scene_back" + std::to_string(n));
    }
}

}  // namespace
