// The generated interlevel sprite set: it loads through the game's loader and
// keeps the geometry the screen lays out by (the buttons' click areas, the
// card and cell sizes, the cell art hanging below its box where the clicks
// land, the star icon's width, the page marks). Both views are also drawn on
// the headless device, texts included, and saved as PNGs for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Engine/Common.h"
#include "Engine/Framework.h"
#include "Engine/SpriteCollection.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"

namespace {

namespace fs = std::filesystem;

std::string DataDir() { return std::string(VELMORA_GAME_DIR) + "/Data"; }

bool IsPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

struct InterlevelContent : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    SpriteCollection sc;
    CStringsManager strings;
    CTexturedFontsManager fonts;

    void SetUp() override {
        device = CreateHeadlessDevice();
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(D3DXCreateSprite(device, &g_pSprite), S_OK);
        D3DXMATRIX proj;
        D3DXMatrixOrthoOffCenterLH(&proj, 0.5f, 1024.5f, 768.5f, 0.5f, 0.0f, 1.0f);
        device->SetTransform(D3DTS_WORLD, &g_matIdentity);
        device->SetTransform(D3DTS_VIEW, &g_matIdentity);
        device->SetTransform(D3DTS_PROJECTION, &proj);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        g_AdditiveBlend = false;
        sc.OnCreateDevice(device, nullptr);
        ASSERT_EQ(sc.loadSpriteXML(GamePath(DataDir() + "/interlevel/interlevel.bsx").c_str()), S_OK);
    }
    void TearDown() override {
        sc.OnDestroyDevice();
        fonts.ReleaseAll();
        TexturedFont::s_Device = nullptr;
        if (g_pSprite) g_pSprite->Release();
        g_pSprite = nullptr;
        if (device) DestroyHeadlessDevice(device);
    }
    void LoadFonts() {
        ASSERT_EQ(strings.LoadStringsXML(GamePath(DataDir() + "/strings.xml").c_str()), S_OK);
        fonts.SetManagersPtr(&strings);
        fonts.OnResetDevice(device, nullptr);
        for (const char* name : {"fontsmall", "fontmed", "fontorange"}) {
            int32_t idx = -1;
            ASSERT_EQ(fonts.AddFontXML(GamePath(DataDir() + "/fonts/" + name + ".bsx").c_str(), &idx), S_OK) << name;
        }
    }
    static void ExpectRect(const IntRect& r, int x, int y, int w, int h, const char* what) {
        EXPECT_EQ(r.x, x) << what;
        EXPECT_EQ(r.y, y) << what;
        EXPECT_EQ(r.width, w) << what;
        EXPECT_EQ(r.height, h) << what;
    }
    void Draw(int a, int f, float x, float y, float alpha = 1, float light = 1) {
        const uint32_t c = static_cast<uint32_t>(std::lround(alpha * 255)) << 24 |
                           static_cast<uint32_t>(std::lround(light * 255)) * 0x010101u;
        DrawSpriteFrame(sc, x, y, a, f, c);
    }
    void Save(const std::string& name) {
        std::vector<uint32_t> px;
        ASSERT_TRUE(device->ReadPixels(px));
        fs::create_directories(VELMORA_TEST_OUT);
        EXPECT_TRUE(SavePixelsPNG((std::string(VELMORA_TEST_OUT) + "/" + name + ".png").c_str(), px.data(), 1024, 768));
    }
};

TEST_F(InterlevelContent, FramesKeepTheScreensGeometry) {
    ASSERT_GE(sc.GetAnimCount(), 6);
    const int need[6] = {1, 3, 4, 9, 2, 5};
    for (int a = 0; a < 6; ++a) EXPECT_GE(sc.GetAnimFrameCount(a), need[a]) << "animation " << a;

    // Every image fits a texture; the atlas pages are powers of two.
    const AnimationFrame* bg = sc.FindFrame(0, 0);
    ASSERT_NE(bg, nullptr);
    ASSERT_EQ(bg->moduleCount, 1);
    const int bgImage = sc.m_FrameModules[bg->modules[0]]->image;
    for (size_t i = 0; i < sc.m_Images.size(); ++i) {
        EXPECT_LE(sc.m_Images[i]->info.Width, 1024u);
        EXPECT_LE(sc.m_Images[i]->info.Height, 1024u);
        if (static_cast<int>(i) != bgImage) {
            EXPECT_TRUE(IsPowerOfTwo(sc.m_Images[i]->info.Width) && IsPowerOfTwo(sc.m_Images[i]->info.Height));
        }
    }
    ExpectRect(bg->moduleBounds, 0, 0, 1024, 768, "background");

    // Buttons: the box is the click area where the button shows.
    ExpectRect(sc.GetFrameRect(1, 0), 24, 676, 150, 64, "back button");
    ExpectRect(sc.GetFrameRect(1, 1), 30, 344, 72, 80, "left arrow");
    ExpectRect(sc.GetFrameRect(1, 2), 922, 344, 72, 80, "right arrow");

    // The card's frames share its 240 x 300 box; the cells are 100 x 100
    // boxes with their art hanging 18 px lower, over the click grid.
    for (int f : {0, 4, 7, 8}) ExpectRect(sc.GetFrameRect(3, f), 0, 0, 240, 300, "card frame");
    for (int i = 0; i < 5; ++i) ExpectRect(sc.GetFrameRect(5, i), 0, 0, 240, 300, "chapter picture");
    for (int f : {1, 2, 3, 5}) {
        SCOPED_TRACE(f);
        ExpectRect(sc.GetFrameRect(3, f), 0, 0, 100, 100, "cell");
        const IntRect art = sc.FindFrame(3, f)->moduleBounds;
        EXPECT_NEAR(art.x + art.width / 2.0, 50, 1);
        EXPECT_NEAR(art.y + art.height / 2.0, 68, 1);
    }
    // The glow centres on the visible cell.
    const IntRect glow = sc.FindFrame(3, 6)->moduleBounds;
    EXPECT_NEAR(glow.x + glow.width / 2.0, 50, 1);
    EXPECT_NEAR(glow.y + glow.height / 2.0, 68, 1);

    // Cell stars sit centred on the cell near its top; the chapter's star
    // icon is 64 wide, its picture ending just left of the middle.
    for (int s = 0; s < 3; ++s) {
        const IntRect r = sc.GetFrameRect(2, s);
        EXPECT_NEAR(r.x + r.width / 2.0, 50, 1.5) << s;
        EXPECT_NEAR(r.y + r.height / 2.0, 34, 3) << s;
        EXPECT_EQ(sc.FindFrame(2, s)->moduleCount, s + 1);
    }
    const IntRect icon = sc.GetFrameRect(2, 3);
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.y + icon.height, 0);
    const IntRect iconArt = sc.FindFrame(2, 3)->moduleBounds;
    EXPECT_LE(iconArt.x + iconArt.width, 32);
    EXPECT_GE(iconArt.x + iconArt.width, 28);

    // The page dot is centred on its origin; the indicator's sockets are
    // centred on the middle dot's place.
    const IntRect dot = sc.GetFrameRect(4, 0);
    EXPECT_NEAR(dot.x + dot.width / 2.0, 0, 1);
    EXPECT_NEAR(dot.y + dot.height / 2.0, 0, 1);
    const IntRect sockets = sc.FindFrame(4, 1)->moduleBounds;
    EXPECT_NEAR(sockets.x + sockets.width / 2.0, 512, 1);
    EXPECT_NEAR(sockets.y + sockets.height / 2.0, 571, 1);
}

// Draws both views the way the screen lays them out, with a player who has
// finished 30 levels (chapters 0 and 1 open, level 30 next).
TEST_F(InterlevelContent, BothViewsDrawnWithTheirTexts) {
    LoadFonts();
    TexturedFont* small = fonts.GetFontByIndex(0);
    TexturedFont* med = fonts.GetFontByIndex(1);
    TexturedFont* orange = fonts.GetFontByIndex(2);
    ASSERT_TRUE(small && med && orange);
    const int completed = 30;
    auto stars = [](int level) { return level % 3 + 1; };

    // The chapter view, page 0, the first chapter lit up by the mouse.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    Draw(0, 0, 0, 0);
    const IntRect card = sc.GetFrameRect(3, 0);
    const int w = card.width, h = card.height;
    for (int i = 0; i < 5; ++i) {
        const int x = static_cast<int>((i - 1) * (w + 30) + 512 - w / 2.0), y = static_cast<int>(384 - h / 2.0);
        const float f = i <= 2 ? 1.0f : std::max(0.0f, 1.0f - (x - 662.0f) / (w + 50.0f));
        if (completed >= 24 * i) {
            Draw(5, i, static_cast<float>(x), static_cast<float>(y), f, i == 0 ? 1.0f : 0.7f);
            Draw(3, 8, static_cast<float>(x), static_cast<float>(y), f);
            med->DrawTextBox(121 + i, x, y, w, h, 0x22, 0xFFFFFFFF);
            Draw(3, 7, static_cast<float>(x), static_cast<float>(y), f);
            const int iw = sc.GetFrameRect(2, 3).width;
            Draw(2, 3, static_cast<float>(x + w / 2 - iw / 2), static_cast<float>(y + h - 15), f);
            strings.FormatString(68 + i, u"%d/%d", i == 0 ? 48 : 12, 72);
            med->DrawText(68 + i, x + w / 2, y + h - 15, 0x11, 0xFFFFFFFF);
            Draw(3, 0, static_cast<float>(x), static_cast<float>(y), f);
        } else {
            Draw(3, 0, static_cast<float>(x), static_cast<float>(y), f);
            Draw(3, 4, static_cast<float>(x), static_cast<float>(y), f);
        }
    }
    Draw(1, 2, 0, 0);
    Draw(1, 0, 0, 0);
    Draw(4, 1, 0, 0);
    Draw(4, 0, 466, 571);
    BeginAdditiveBlend(device);
    Draw(3, 0, 122, 234, 0.3f);
    Draw(1, 2, 0, 0, 0.3f);
    EndAdditiveBlend(device);
    g_pSprite->End();
    device->EndScene();
    Save("interlevel_chapters");

    // The level view of chapter 1: levels 24 to 47, 30 the next one.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    Draw(0, 0, 0, 0);
    const IntRect cell = sc.GetFrameRect(3, 1);
    const int cw = cell.width, ch = cell.height;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            const int x = 425 - 3 * cw + c * (cw + 35), y = 332 - 2 * ch + r * (ch + 35);
            const int level = 24 + 6 * r + c;
            if (level > completed) {
                Draw(3, 3, static_cast<float>(x), static_cast<float>(y));
                continue;
            }
            if (c == 5) {
                Draw(3, 2, static_cast<float>(x), static_cast<float>(y));
            } else if (level == completed) {
                BeginAdditiveBlend(device);
                Draw(3, 6, static_cast<float>(x), static_cast<float>(y), 0.8f);
                EndAdditiveBlend(device);
                Draw(3, 5, static_cast<float>(x), static_cast<float>(y));
            } else {
                Draw(3, 1, static_cast<float>(x), static_cast<float>(y));
            }
            strings.FormatString(66, u"%d", level + 1);
            orange->DrawText(66, static_cast<int>(x + cw / 2.0 + 2), static_cast<int>(y + 0.75 * ch), 0x12, 0xFFFFFFFF);
            if (level < completed) {
                small->DrawText(61, static_cast<int>(x + cw / 2.0 + 2), static_cast<int>(y + 0.83 * ch + 2), 0x22,
                                0xFFFFFFFF);
                strings.FormatString(67, u"%d", 10000 + 1234 * (level - 24));
                small->DrawText(67, static_cast<int>(x + cw / 2.0 + 2), static_cast<int>(y + 0.98 * ch + 2), 0x22,
                                0xFFFFFFFF);
                Draw(2, stars(level) - 1, static_cast<float>(x), static_cast<float>(y));
            }
        }
    Draw(1, 0, 0, 0);
    BeginAdditiveBlend(device);
    Draw(3, 1, 125, 132, 0.3f);
    Draw(1, 0, 0, 0, 0.3f);
    EndAdditiveBlend(device);
    g_pSprite->End();
    device->EndScene();
    Save("interlevel_levels");
}

}  // namespace
