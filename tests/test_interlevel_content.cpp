// The generated interlevel sprite set: it loads through the game's loader and
// keeps the geometry the screen lays out by (the buttons' click areas, the
// card and cell sizes, the cell art hanging below its box where the clicks
// land, the star icon's width, the page marks). The screen itself draws it in
// the map test (test_interlevel_flow.cpp), which saves its frames.
#include <gtest/gtest.h>

#include <string>

#include "DrawingDevice.h"
#include "Engine/Common.h"
#include "Engine/Framework.h"
#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"

namespace {

std::string DataDir() { return std::string(VELMORA_GAME_DIR) + "/Data"; }

bool IsPowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

struct InterlevelContent : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    SpriteCollection sc;

    void SetUp() override {
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
        sc.OnCreateDevice(device, nullptr);
        ASSERT_EQ(sc.loadSpriteXML(GamePath(DataDir() + "/interlevel/interlevel.bsx").c_str()), S_OK);
    }
    void TearDown() override {
        sc.OnDestroyDevice();
        DestroyDrawingDevice(device);
    }
    static void ExpectRect(const IntRect& r, int x, int y, int w, int h, const char* what) {
        EXPECT_EQ(r.x, x) << what;
        EXPECT_EQ(r.y, y) << what;
        EXPECT_EQ(r.width, w) << what;
        EXPECT_EQ(r.height, h) << what;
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

}  // namespace
