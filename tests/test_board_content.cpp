// The generated board art: the tiles set and the in-game interface load
// through the game's loader with every animation the board draws, and keep
// the geometry the board relies on (the 512 x 512 pieces image holding the
// pieces and the glint, frames at a cell's corner or centred on it, the
// display's click areas and draw points). A mock board is drawn from them on
// the headless device and saved as a PNG for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DrawingDevice.h"
#include "Engine/BoardHudGeometry.h"
#include "Engine/Common.h"
#include "Engine/Framework.h"
#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"

namespace {

namespace fs = std::filesystem;

std::string DataFile(const std::string& rel) { return std::string(VELMORA_GAME_DIR) + "/Data/" + rel; }

struct BoardContent : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    SpriteCollection tiles, hud, ui, particles;

    void SetUp() override {
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
        Load(tiles, "levels/tiles1.bsx");
        Load(hud, "interfaces/igminterface.bsx");
        Load(ui, "interfaces/ui.bsx");
        Load(particles, "particles.bsx");
    }
    void TearDown() override {
        for (SpriteCollection* sc : {&tiles, &hud, &ui, &particles}) sc->OnDestroyDevice();
        DestroyDrawingDevice(device);
    }
    void Load(SpriteCollection& sc, const std::string& rel) {
        sc.OnCreateDevice(device, nullptr);
        ASSERT_EQ(sc.loadSpriteXML(GamePath(DataFile(rel)).c_str()), S_OK) << rel;
    }
    static IntRect Modules(const SpriteCollection& sc, int a, int f) {
        const AnimationFrame* fr = sc.FindFrame(a, f);
        return fr ? fr->moduleBounds : IntRect{};
    }
    static void ExpectCentred(const IntRect& r, double cx, double cy, const std::string& what, double tol = 1) {
        EXPECT_NEAR(r.x + r.width / 2.0, cx, tol) << what;
        EXPECT_NEAR(r.y + r.height / 2.0, cy, tol) << what;
    }
};

// Every (animation, minimum frames) the board draws.
struct Need {
    const char* set;
    int animation, frames;
};

TEST_F(BoardContent, SetsHoldEveryAnimationTheBoardDraws) {
    const Need needs[] = {
        {"tiles", 0, 20}, {"tiles", 1, 6},  {"tiles", 10, 1}, {"tiles", 11, 1}, {"tiles", 12, 4},
        {"tiles", 13, 1}, {"tiles", 14, 1}, {"tiles", 15, 2}, {"tiles", 16, 3}, {"tiles", 17, 2},
        {"tiles", 18, 8}, {"tiles", 19, 2}, {"hud", 0, 15},   {"hud", 1, 15},   {"hud", 2, 6},
        {"hud", 3, 4},    {"hud", 4, 3},    {"ui", 0, 5},     {"ui", 7, 9},     {"ui", 9, 1},
        {"ui", 11, 2},    {"ui", 12, 5},    {"particles", 4, 1}, {"particles", 5, 6},
        {"particles", 21, 1},
    };
    for (const Need& n : needs) {
        const SpriteCollection& sc = std::string(n.set) == "tiles" ? tiles
                                     : std::string(n.set) == "hud" ? hud
                                     : std::string(n.set) == "ui"  ? ui
                                                                   : particles;
        EXPECT_GE(sc.GetAnimFrameCount(n.animation), n.frames) << n.set << " animation " << n.animation;
    }
    for (int k = 0; k < 8; ++k) EXPECT_GE(tiles.GetAnimFrameCount(2 + k), 1) << "piece " << k;
    // The tutorial loops.
    ASSERT_GT(tiles.GetAnimCount(), 19);
    EXPECT_TRUE(tiles.m_Animations[19]->Flags & ANIM_FLAG_LOOP);
}

TEST_F(BoardContent, PiecesAndTheGlintShareOne512Image) {
    const AnimationFrame* glint = tiles.FindFrame(14, 0);
    ASSERT_NE(glint, nullptr);
    ASSERT_EQ(glint->moduleCount, 1);
    const FrameModule* g = tiles.m_FrameModules[glint->modules[0]];
    const SpriteImage* img = tiles.m_Images[g->image];
    EXPECT_EQ(img->info.Width, 512u);
    EXPECT_EQ(img->info.Height, 512u);
    EXPECT_EQ(g->W, 50);
    EXPECT_EQ(g->H, 50);
    // The glint slides 50 texels either way within its own clear margins.
    EXPECT_GE(g->X, 50);
    EXPECT_LE(g->X + g->W + 50, 512);
    for (int a = 2; a <= 11; ++a) {
        SCOPED_TRACE(a);
        const AnimationFrame* f = tiles.FindFrame(a, 0);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->moduleCount, 1);
        const FrameModule* m = tiles.m_FrameModules[f->modules[0]];
        EXPECT_EQ(m->image, g->image);
        EXPECT_EQ(m->W, 50);
        EXPECT_EQ(m->H, 50);
        ExpectCentred(f->moduleBounds, 0, 0, "piece centred");
    }
}

TEST_F(BoardContent, CellFramesSitAtTheCellsCorner) {
    for (int f = 1; f < 20; ++f) EXPECT_EQ(Modules(tiles, 0, f).x, 0) << "border " << f;
    for (int f = 0; f < 6; ++f) {
        const IntRect r = Modules(tiles, 1, f);
        EXPECT_TRUE(r.x == 0 && r.y == 0 && r.width == 50 && r.height == 50) << "tile " << f;
    }
    for (int f = 0; f < 3; ++f) {
        const IntRect r = Modules(tiles, 16, f);
        EXPECT_TRUE(r.x == 0 && r.y == 0 && r.width == 50 && r.height == 50) << "blocker " << f;
    }
    // Overlays turn and scale about the piece's centre.
    for (auto [a, n] : {std::pair{12, 4}, {13, 1}, {15, 2}, {17, 2}, {18, 8}})
        for (int f = 0; f < n; ++f) ExpectCentred(Modules(tiles, a, f), 0, 0, "overlay " + std::to_string(a));
}

TEST_F(BoardContent, DisplayKeepsTheBoardsClickAreasAndDrawPoints) {
    // The menu button's box is its click area, in the top right corner.
    const IntRect menu = hud.GetFrameRect(0, 1);
    EXPECT_GT(menu.x, 855);
    EXPECT_LE(menu.x + menu.width, 1024);
    EXPECT_LT(menu.y + menu.height, 50);
    // The meter's fill lies inside the tooltip strip (635, 0, 220 x 50).
    const IntRect fill = Modules(hud, 0, 3);
    EXPECT_GE(fill.x, 635);
    EXPECT_LE(fill.x + fill.width, 855);
    EXPECT_LE(fill.y + fill.height, 50);
    // Power-up buttons 3, 2, 1, 0 centred where the board looks for clicks.
    const int ys[4] = {213, 287, 356, 430};
    for (int i = 0; i < 4; ++i) {
        ExpectCentred(hud.GetFrameRect(0, 7 + i), 990, ys[i], "button box " + std::to_string(i));
        ExpectCentred(Modules(hud, 0, 7 + i), 990, ys[i], "button " + std::to_string(i));
        // The round glow is cut at the screen's right edge.
        const IntRect glow = Modules(hud, 0, 11 + i);
        EXPECT_NEAR(glow.x + glow.height / 2.0, 990, 1) << "glow " << i;
        EXPECT_NEAR(glow.y + glow.height / 2.0, ys[i], 1) << "glow " << i;
        EXPECT_EQ(glow.x + glow.width, 1024) << "glow " << i;
    }
    // The moves box, drawn at the moves number's point, hangs from the
    // screen's first row; the bonus clock is centred (it is drawn at half size
    // on a piece).
    const IntRect moves = Modules(hud, 0, 5);
    EXPECT_EQ(board_hud::kMovesBoxY + moves.y, 0) << "moves box";
    EXPECT_NEAR(board_hud::kMovesBoxX + moves.x + moves.width / 2.0, 133, 1) << "moves box";
    ExpectCentred(hud.GetFrameRect(0, 6), 0, 0, "clock", 4);
    // Goals: the plaque's box is the goal's size, the icons sit in its left part.
    const IntRect plaque = hud.GetFrameRect(1, 0);
    EXPECT_EQ(plaque.x, 0);
    EXPECT_EQ(plaque.y, 0);
    EXPECT_GE(plaque.width, 57 + 24);  // room for the count written 57 px right
    for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14}) {
        const IntRect icon = hud.GetFrameRect(1, f);
        EXPECT_EQ(icon.x, 5);
        EXPECT_LE(icon.x + icon.width, 50);
        EXPECT_NEAR(icon.y + icon.height / 2.0, plaque.height / 2.0, 1);
    }
    // The score bar: its fill starts at the frame origin (it is scaled in
    // width from the bar's left), the bar clear of the board below y 100.
    const IntRect bar = hud.GetFrameRect(2, 1);
    EXPECT_GT(bar.width, 100);
    EXPECT_LT(bar.y + bar.height, 100);
    const IntRect barFill = Modules(hud, 2, 0);
    EXPECT_EQ(barFill.x, 0);
    EXPECT_EQ(barFill.y, 0);
    EXPECT_EQ(barFill.width, bar.width);
    // The tutorial's caption box lies inside its panel, on the screen.
    const IntRect caption = tiles.GetFrameRect(19, 0);
    const IntRect panel = Modules(tiles, 19, 0);
    EXPECT_GE(caption.x, panel.x);
    EXPECT_LE(caption.y + caption.height, panel.y + panel.height);
    EXPECT_LE(panel.y + panel.height, 768);
}

// The game writes the lesson in the caption band of every frame of the
// tutorial: the band stays in one place and nothing drawn over the panel (the
// hand, the pieces, the glows) reaches into it.
TEST_F(BoardContent, TheTutorialsCaptionBandIsClearInEveryFrame) {
    const int frames = tiles.GetAnimFrameCount(19);
    ASSERT_GE(frames, 2);
    const IntRect band = tiles.GetFrameRect(19, 0);
    ASSERT_GT(band.width, 0);
    for (int f = 0; f < frames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const IntRect box = tiles.GetFrameRect(19, f);
        EXPECT_TRUE(box.x == band.x && box.y == band.y && box.width == band.width && box.height == band.height);
        const AnimationFrame* fr = tiles.FindFrame(19, f);
        ASSERT_NE(fr, nullptr);
        ASSERT_GE(fr->moduleCount, 2);
        // The first picture is the panel, which holds the band.
        const FrameModule* panel = tiles.m_FrameModules[fr->modules[0]];
        EXPECT_LE(panel->OX, band.x);
        EXPECT_GE(panel->OX + panel->W, band.x + band.width);
        EXPECT_GE(panel->OY + panel->H, band.y + band.height);
        for (int m = 1; m < fr->moduleCount; ++m) {
            const FrameModule* p = tiles.m_FrameModules[fr->modules[m]];
            EXPECT_TRUE(p->OY + p->H <= band.y || p->OY >= band.y + band.height || p->OX + p->W <= band.x ||
                        p->OX >= band.x + band.width)
                << "picture " << m << " at (" << p->OX << ", " << p->OY << ") " << p->W << " x " << p->H;
        }
    }
}

// A little board drawn from the sets as the board draws them: tiles and the
// frame around them by the border rule, pieces, a few specials, the display.
// The results panels write their title about the strip's top edge and
// their score lines from 8 px left of the results frame's box to 8 px
// right of it: the strip's top piece rises above the edge with a plate for
// the title, and the frame's border lies far enough outside its box.
TEST_F(BoardContent, ResultsArtHoldsTheTitleAndTheScoreLines) {
    const IntRect top = Modules(ui, 0, 0);
    EXPECT_LE(top.y, -14) << "the title plate rises above the strip";
    EXPECT_NEAR(top.x + top.width / 2.0, 220, 1) << "and is centred on it";
    const IntRect topLeft = Modules(ui, 7, 0), bottomRight = Modules(ui, 7, 8);
    EXPECT_LE(topLeft.x, -8 - 10) << "room left of the lines' start";
    EXPECT_GE(bottomRight.x + bottomRight.width, 8 + 10) << "room right of the lines' end";
}

TEST_F(BoardContent, MockBoardFrame) {
    SpriteCollection back;
    Load(back, "backgrounds/back1.bsx");
    constexpr int W = 12, H = 10;  // with the ring
    auto open = [](int x, int y) {
        if (x < 1 || y < 2 || x >= W - 1 || y >= H - 1) return false;
        return !(x >= 8 && y >= 6);  // a notch at the lower right
    };
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    DrawSpriteFrame(back, 0, 0, 0, 0, 0xFFFFFFFF);
    const float ox = 150;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float px = ox + x * 50.0f, py = y * 50.0f;
            if (open(x, y)) {
                const int special = (x == 3 && y == 4) ? 2 : (x == 4 && y == 4) ? 3 : (x == 5 && y == 4) ? 4 : 0;
                DrawSpriteFrame(tiles, px, py, 1, special ? special : (x + y) % 2, 0xFFFFFFFF);
                continue;
            }
            const int sides = open(x, y - 1) | open(x + 1, y) << 1 | open(x, y + 1) << 2 | open(x - 1, y) << 3;
            if (sides) DrawSpriteFrame(tiles, px, py, 0, sides, 0xFFFFFFFF);
            const bool up = open(x, y - 1), right = open(x + 1, y), down = open(x, y + 1), left = open(x - 1, y);
            if (open(x + 1, y - 1) && !up && !right) DrawSpriteFrame(tiles, px, py, 0, 16, 0xFFFFFFFF);
            if (open(x + 1, y + 1) && !down && !right) DrawSpriteFrame(tiles, px, py, 0, 17, 0xFFFFFFFF);
            if (open(x - 1, y + 1) && !down && !left) DrawSpriteFrame(tiles, px, py, 0, 18, 0xFFFFFFFF);
            if (open(x - 1, y - 1) && !up && !left) DrawSpriteFrame(tiles, px, py, 0, 19, 0xFFFFFFFF);
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!open(x, y)) continue;
            const float cx = ox + x * 50.0f + 25, cy = y * 50.0f + 25;
            const int pick = (x * 7 + y * 3) % 13;
            if (x == 2 && y == 7) {
                DrawSpriteFrame(tiles, cx - 25, cy - 25, 16, 0, 0xFFFFFFFF);
            } else if (x == 3 && y == 7) {
                DrawSpriteFrame(tiles, cx - 25, cy - 25, 16, 1, 0xFFFFFFFF);
            } else if (x == 4 && y == 7) {
                DrawSpriteFrame(tiles, cx - 25, cy - 25, 16, 2, 0xFFFFFFFF);
            } else if (x == 6 && y == 3) {
                DrawSpriteFrame(tiles, cx, cy, 17, 0, 0xFFFFFFFF);
                DrawSpriteFrame(tiles, cx, cy, 17, 1, 0xFFFFFFFF);
            } else if (x == 7 && y == 3) {
                DrawSpriteFrame(tiles, cx, cy, 10, 0, 0xFFFFFFFF);
            } else if (x == 8 && y == 3) {
                DrawSpriteFrame(tiles, cx, cy, 11, 0, 0xFFFFFFFF);
            } else {
                const int kind = pick % 8;
                if (x == 5 && y == 6) DrawSpriteFrame(tiles, cx, cy, 15, 0, 0xE5FFFFFF);
                if (x == 2 && y == 5) DrawSpriteFrame(tiles, cx, cy, 12, 2, 0xFFFFFFFF);
                DrawSpriteFrame(tiles, cx, cy, 2 + kind, 0, 0xFFFFFFFF);
                if (x == 2 && y == 5) DrawSpriteFrame(tiles, cx, cy, 12, 3, 0xFFFFFFFF);
                if (x == 3 && y == 5) {
                    DrawSpriteFrame(tiles, cx, cy, 12, 0, 0xFFFFFFFF);
                    DrawSpriteFrame(tiles, cx, cy, 12, 1, 0xFFFFFFFF);
                }
                if (x == 4 && y == 5) DrawSpriteFrame(tiles, cx, cy, 13, 0, 0xFFFFFFFF);
                if (x == 6 && y == 6) DrawSpriteFrame(tiles, cx, cy, 15, 1, 0x7FFFFFFF);
            }
        }
    // The display.
    DrawSpriteFrame(hud, 0, 0, 0, 1, 0xFFFFFFFF);
    DrawSpriteFrame(hud, 40, 50, 1, 0, 0xFFFFFFFF);
    DrawSpriteFrame(hud, 40, 50, 1, 2, 0xFFFFFFFF);
    DrawSpriteFrame(hud, 137, 50, 1, 0, 0xFFFFFFFF);
    DrawSpriteFrame(hud, 137, 50, 1, 1, 0xFFFFFFFF);
    for (int f : {0, 2}) DrawSpriteFrame(hud, 0, 0, 0, f, 0xFFFFFFFF);
    DrawSpriteFrame(hud, 0, 0, 0, 3, 0xFFFFFFFF);
    for (int f = 7; f <= 10; ++f) DrawSpriteFrame(hud, 0, 0, 0, f, 0xFFFFFFFF);
    DrawSpriteFrame(tiles, 990, 213, 12, 1, 0xFFFFFFFF);
    DrawSpriteFrame(hud, 0, 0, 0, 4, 0xFFFFFFFF);
    const IntRect bar = hud.GetFrameRect(2, 1);
    DrawSpriteFrame(hud, static_cast<float>(bar.x), static_cast<float>(bar.y), 2, 0, 0xFFFFFFFF);
    for (int i = 0; i < 3; ++i)
        DrawSpriteFrame(hud, bar.x + bar.width * (0.4f + 0.25f * i), bar.y + bar.height / 2.0f, 2, 3 + i,
                        i == 2 ? 0xFFCCCCCC : 0xFFFFFFFF);
    DrawSpriteFrame(hud, board_hud::kMovesBoxX, board_hud::kMovesBoxY, 0, 5, 0xFFFFFFFF);
    DrawSpriteFrame(hud, 118, 300, 0, 6, 0xFFFFFFFF);
    DrawSpriteFrame(hud, 80, 400, 3, 0, 0xFFFFFFFF);
    for (int f = 1; f <= 3; ++f) DrawSpriteFrame(hud, 60.0f, 420.0f + 70 * f, 3, f, 0xFFFFFFFF);
    for (int f = 0; f < 3; ++f) DrawSpriteFrame(hud, 900.0f, 560.0f + 60 * f, 4, f, 0xFFFFFFFF);
    DrawSpriteFrame(tiles, 0, 0, 19, 0, 0xFFFFFFFF);
    g_pSprite->End();
    device->EndScene();
    std::vector<uint32_t> px;
    ASSERT_TRUE(device->ReadPixels(px));
    fs::create_directories(VELMORA_TEST_OUT);
    EXPECT_TRUE(SavePixelsPNG((std::string(VELMORA_TEST_OUT) + "/board_art.png").c_str(), px.data(), 1024, 768));
    // The gold frame shows just outside the open board, left of cell (1, 4).
    const uint32_t frame = px[static_cast<size_t>(4 * 50 + 25) * 1024 + static_cast<size_t>(ox + 50 - 6)];
    EXPECT_GT((frame >> 16) & 0xFF, 150u);
    EXPECT_GT((frame >> 8) & 0xFF, 90u);
}

}  // namespace
