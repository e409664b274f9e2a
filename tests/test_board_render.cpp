// The board's drawing on the headless device with the generated sets: a small
// board built cell by cell is drawn and its frame read back (tiles, the frame
// around them, pieces in their cells, the display), and the drawing rules
// that show in pixels or in the board's fields: pieces that have not appeared,
// half-grown and vanishing pieces, fillers, the pulse of the last special
// tiles, the shake by whole pixels, the glint batch.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawingDevice.h"
#include "PixelUtil.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/Maths.h"
#include "Engine/Playground.h"
#include "Engine/SpriteCollection.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"

namespace {

namespace fs = std::filesystem;

std::string DataFile(const std::string& rel) { return std::string(VELMORA_GAME_DIR) + "/Data/" + rel; }

int Brightness(const std::vector<uint32_t>& px, int x0, int y0, int w, int h) {
    int sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb c = PixelAt(px, x, y);
            sum += c.r + c.g + c.b;
        }
    return sum;
}

// A board laid out from rows of characters: '.' no tile, 't' a tile, '2' to
// '4' special tiles; every tile gets a colour piece.
struct BoardRender : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    CPlayground b;

    void SetUp() override {
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
        for (SpriteCollection* sc : {&b.m_Tiles, &b.m_Interface, &g_ControlsManager.m_Sprites})
            sc->OnCreateDevice(device, nullptr);
        ASSERT_EQ(b.m_Tiles.loadSpriteXML(GamePath(DataFile("levels/tiles1.bsx")).c_str()), S_OK);
        ASSERT_EQ(b.m_Interface.loadSpriteXML(GamePath(DataFile("interfaces/igminterface.bsx")).c_str()), S_OK);
        ASSERT_EQ(g_ControlsManager.m_Sprites.loadSpriteXML(GamePath(DataFile("interfaces/ui.bsx")).c_str()), S_OK);
        b.OnCreateDevice(device);
    }
    void TearDown() override {
        FreeGrid();
        for (SpriteCollection* sc : {&b.m_Tiles, &b.m_Interface, &g_ControlsManager.m_Sprites}) {
            sc->OnDestroyDevice();
            sc->Clear();
        }
        b.OnDestroyDevice();
        DestroyDrawingDevice(device);
    }

    void Grid(const std::vector<std::string>& rows) {
        b.m_Rows = static_cast<int32_t>(rows.size());
        b.m_Cols = static_cast<int32_t>(rows[0].size());
        b.m_Cells = new BoardCell*[b.m_Cols];
        for (int x = 0; x < b.m_Cols; ++x) b.m_Cells[x] = new BoardCell[b.m_Rows];
        for (int y = 0; y < b.m_Rows; ++y)
            for (int x = 0; x < b.m_Cols; ++x) {
                const char ch = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                BoardCell& c = b.m_Cells[x][y];
                c.kind = ch == '.' ? 0 : ch == 't' ? 1 : static_cast<uint8_t>(ch - '0');
                if (c.kind >= 2) ++b.m_SpecialTiles;
                if (c.kind) Put(x, y, (x * 3 + y) % 5);
            }
        // The border rule: sides and lone diagonals that touch an open tile.
        auto open = [&](int x, int y) { return b.IsOpenTile(x, y); };
        for (int y = 0; y < b.m_Rows; ++y)
            for (int x = 0; x < b.m_Cols; ++x) {
                if (open(x, y)) continue;
                BoardCell& c = b.m_Cells[x][y];
                const bool up = open(x, y - 1), right = open(x + 1, y), down = open(x, y + 1), left = open(x - 1, y);
                c.borderMask = static_cast<uint8_t>(up | right << 1 | down << 2 | left << 3);
                c.cornerMask = static_cast<uint8_t>((open(x + 1, y - 1) && !up && !right) |
                                                    (open(x + 1, y + 1) && !down && !right) << 1 |
                                                    (open(x - 1, y + 1) && !down && !left) << 2 |
                                                    (open(x - 1, y - 1) && !up && !left) << 3);
            }
        b.m_Loaded = 1;
        b.m_State = BOARD_STATE_PLAYING;
        b.m_LevelType = LEVEL_MOVES;
        b.m_Thresholds[0] = 30;
        b.m_Thresholds[1] = 60;
        b.m_Thresholds[2] = 97;
    }
    BoardPiece* Put(int x, int y, int kind) {
        BoardCell& c = b.m_Cells[x][y];
        delete c.piece;
        c.piece = new BoardPiece;
        c.hasPiece = 1;
        BoardPiece* p = c.piece;
        p->kind = kind;
        p->x = x;
        p->y = y;
        p->px = static_cast<float>(x * 50);
        p->py = static_cast<float>(y * 50);
        p->appear = 1.0f;
        return p;
    }
    void FreeGrid() {
        if (!b.m_Cells) return;
        for (int x = 0; x < b.m_Cols; ++x) delete[] b.m_Cells[x];
        delete[] b.m_Cells;
        b.m_Cells = nullptr;
        b.m_Loaded = 0;
    }
    std::vector<uint32_t> Frame() {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        b.Render();
        g_pSprite->End();
        device->EndScene();
        std::vector<uint32_t> px;
        EXPECT_TRUE(device->ReadPixels(px));
        return px;
    }
    void Save(const std::vector<uint32_t>& px, const std::string& name) {
        fs::create_directories(VELMORA_TEST_OUT);
        EXPECT_TRUE(SavePixelsPNG((std::string(VELMORA_TEST_OUT) + "/" + name).c_str(), px.data(), 1024, 768));
    }
};

const std::vector<std::string> kBoard = {
    "............",
    "............",
    ".tttttttttt.",
    ".tttttttttt.",
    ".ttt234tttt.",
    ".tttttttttt.",
    ".ttttttt....",
    ".ttttttt....",
    "............",
};

TEST_F(BoardRender, BoardShowsTilesFramePiecesAndDisplay) {
    Grid(kBoard);
    // A few of everything.
    Put(6, 2, PIECE_WILDCARD);
    Put(7, 2, PIECE_DROPITEM);
    Put(8, 2, PIECE_PERMANENT);
    Put(2, 6, PIECE_BLOCKER1);
    Put(3, 6, PIECE_BLOCKER1 + 1);
    Put(4, 6, PIECE_BLOCKER1 + 2);
    Put(2, 5, 1)->locked = 2;
    Put(3, 5, 2)->frozen = 1;
    Put(5, 5, 3)->bonus = BONUS_BOMB;
    Put(6, 5, 4)->bonus = BONUS_SHOTS;
    Put(7, 5, 0)->bonus = BONUS_ROW;
    Put(8, 5, 1)->bonus = BONUS_COLUMN;
    Put(9, 5, 2)->bonus = BONUS_TIME;
    Put(2, 3, 0);  // a red piece to look for
    b.m_Time = 1.0f;
    b.m_PowerMeter = 250.0f;
    b.m_PowerMeterShown = 0.62f;
    b.m_ScoreBar = 0.45f;
    g_PowerUpsUnlocked = 3;
    const std::vector<uint32_t> px = Frame();
    g_PowerUpsUnlocked = 0;
    Save(px, "board_render.png");

    // The red piece at the centre of its cell.
    const Rgb red = PixelAt(px, 2 * 50 + 25, 3 * 50 + 25);
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 100);
    // The tile shows in the corner of a cell around its piece: the board's violet.
    const Rgb tile = PixelAt(px, 2 * 50 + 2, 3 * 50 + 2);
    EXPECT_GT(tile.b, tile.g);
    EXPECT_GT(tile.b, 50);
    // The gold frame just left of the open board.
    const Rgb frame = PixelAt(px, 50 - 6, 3 * 50 + 25);
    EXPECT_GT(frame.r, 150);
    EXPECT_GT(frame.g, 90);
    EXPECT_LT(frame.b, frame.r);
    // The black background outside the board and its frame.
    const Rgb outside = PixelAt(px, 20, 300);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
    // The display: the top bar and a power-up button.
    EXPECT_GT(PixelAt(px, 300, 30).b, 40);
    const Rgb button = PixelAt(px, 990, 430);
    EXPECT_GT(button.r + button.g + button.b, 150);
}

TEST_F(BoardRender, PiecesShowByTheirAppearTimerAndVanishingState) {
    Grid(kBoard);
    struct Case {
        float appear;
        int state;
        uint16_t flags;
        float removeDelay;
        bool centreShows, edgeShows;
    } cases[] = {
        {-0.3f, PIECE_IDLE, 0, 0, false, false},          // still waiting
        {0.5f, PIECE_IDLE, 0, 0, true, false},            // half grown
        {1.0f, PIECE_IDLE, 0, 0, true, true},             // whole
        {1.0f, PIECE_VANISHING, 0, 0.6f, true, true},     // swelling as it starts to vanish
        {1.0f, PIECE_VANISHING, PF_BLAST, 0.6f, false, false},  // a blast shows no piece
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "appear " << c.appear << " state " << c.state << " flags " << c.flags);
        BoardPiece* p = Put(4, 3, 1);  // the orange square reaches near its cell's edges
        p->appear = c.appear;
        p->state = c.state;
        p->flags = c.flags;
        p->removeDelay = c.removeDelay;
        const std::vector<uint32_t> px = Frame();
        const Rgb centre = PixelAt(px, 4 * 50 + 25, 3 * 50 + 25), edge = PixelAt(px, 4 * 50 + 11, 3 * 50 + 25);
        EXPECT_EQ(centre.r > 180 && centre.g > 60 && centre.b < 100, c.centreShows);
        EXPECT_EQ(edge.r > 150 && edge.b < 100, c.edgeShows);
    }
}

TEST_F(BoardRender, VanishingPiecesSwellThenShrinkAndFade) {
    Grid(kBoard);
    struct Case {
        float delay, scale;
    } cases[] = {{0.9f, 1.0f}, {0.6f, 1.0f}, {0.5f, 1.0f}, {0.25f, 0.5f}, {0.05f, 0.1f}};
    for (const Case& c : cases) {
        BoardPiece* p = Put(4, 3, 0);
        p->state = PIECE_VANISHING;
        p->removeDelay = c.delay;
        p->scale = 7.0f;
        Frame();
        EXPECT_NEAR(p->scale, c.scale, 1e-5) << "delay " << c.delay;
    }
}

TEST_F(BoardRender, FillersDrawNothingOfTheirOwn) {
    Grid(kBoard);
    const std::vector<uint32_t> empty = [&] {
        delete b.m_Cells[4][3].piece;
        b.m_Cells[4][3].piece = nullptr;
        return Frame();
    }();
    Put(4, 3, PIECE_FILLER);
    const std::vector<uint32_t> filler = Frame();
    EXPECT_EQ(Brightness(filler, 200, 150, 50, 50), Brightness(empty, 200, 150, 50, 50));
}

TEST_F(BoardRender, OnlyTheLastSpecialTilesPulse) {
    struct Case {
        int total, cleared;
        bool pulses;
    } cases[] = {{21, 17, true}, {100, 79, false}, {3, 0, true}, {100, 80, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total - c.cleared << " of " << c.total);
        Grid(kBoard);
        b.m_SpecialTiles = c.total;
        b.m_TilesCleared = c.cleared;
        b.m_Time = kPi / 2;  // the pulse at its height
        const int lit = Brightness(Frame(), 4 * 50, 4 * 50, 4, 50);
        b.m_Time = kPi;  // the pulse at rest
        const int rest = Brightness(Frame(), 4 * 50, 4 * 50, 4, 50);
        EXPECT_EQ(lit > rest, c.pulses) << lit << " vs " << rest;
        FreeGrid();
    }
}

TEST_F(BoardRender, AShakeMovesTheBoardByWholePixels) {
    Grid(kBoard);
    b.m_ShakeAmplitude = 4.0f;
    b.m_ShakeX = 3.7f;
    b.m_ShakeY = -2.6f;
    const std::vector<uint32_t> shaken = Frame();
    EXPECT_FLOAT_EQ(b.m_BoardMatrix(3, 0), 3.0f);
    EXPECT_FLOAT_EQ(b.m_BoardMatrix(3, 1), -2.0f);
    b.m_ShakeAmplitude = 0.0f;
    D3DXMatrixIdentity(&b.m_BoardMatrix);
    const std::vector<uint32_t> still = Frame();
    // The same board, three pixels right and two up.
    for (int x = 60; x < 500; x += 37)
        for (int y = 120; y < 380; y += 29)
            EXPECT_EQ(shaken[static_cast<size_t>(y - 2) * 1024 + static_cast<size_t>(x + 3)],
                      still[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)])
                << x << ", " << y;
}

TEST_F(BoardRender, ShiningPiecesGetAGlintAndTheBatchEmpties) {
    Grid(kBoard);
    const std::vector<uint32_t> plain = Frame();
    for (int x = 2; x <= 4; ++x) b.m_Cells[x][3].piece->shine = 0.5f;
    const std::vector<uint32_t> shining = Frame();
    EXPECT_EQ(g_QuadBatchCount, 0);
    for (int x = 2; x <= 4; ++x)
        EXPECT_GT(Brightness(shining, x * 50, 150, 50, 50), Brightness(plain, x * 50, 150, 50, 50) + 500) << x;
    // Outside the shining pieces nothing changed.
    EXPECT_EQ(Brightness(shining, 6 * 50, 150, 50, 50), Brightness(plain, 6 * 50, 150, 50, 50));
}

TEST_F(BoardRender, TheTutorialShowsOverTheBoardAndGoesWithItsAlpha) {
    Grid(kBoard);
    b.m_TutorialSprite = CSprite(19, 0.0f, 0.0f, 0, 0xFFFFFFFFu);
    const IntRect panel = ModuleBounds(&b.m_Tiles, 19, 0);
    ASSERT_GT(panel.width, 0);
    const int x = panel.x + 6, y = panel.y + panel.height / 2;  // on the panel's gold rim
    const Rgb without = PixelAt(Frame(), x, y);
    b.m_TutorialState = 1;
    b.m_TutorialAlpha = 1.0f;
    const std::vector<uint32_t> px = Frame();
    Save(px, "board_tutorial.png");
    const Rgb shown = PixelAt(px, x, y);
    EXPECT_TRUE(shown.r > 180 && shown.g > 120 && shown.b < 120) << shown.r << " " << shown.g << " " << shown.b;
    b.m_TutorialAlpha = 0.0f;
    const Rgb faded = PixelAt(Frame(), x, y);
    EXPECT_EQ(faded.r, without.r);
    EXPECT_EQ(faded.b, without.b);
}

// The lesson of the second level's animation reads in its caption band at
// every frame: two rows of white words, then the gold "Click to continue",
// each whole inside the band.
TEST_F(BoardRender, TheTutorialsLessonReadsInItsBandAtEveryFrame) {
    struct SmallFont {
        CTexturedFontsManager fonts;
        ~SmallFont() {
            g_pFontSmall = nullptr;
            fonts.ReleaseAll();
            g_StringsManager.ReleaseAll();
        }
    } small;
    ASSERT_EQ(g_StringsManager.LoadStringsXML(GamePath(DataFile("strings.xml")).c_str()), S_OK);
    small.fonts.SetManagersPtr(&g_StringsManager);
    ASSERT_EQ(small.fonts.OnCreateDevice(device, nullptr), S_OK);
    ASSERT_EQ(small.fonts.AddFontXML(GamePath(DataFile("fonts/fontsmall.bsx")).c_str(), nullptr), S_OK);
    g_pFontSmall = small.fonts.GetFontByIndex(0);

    Grid(kBoard);
    b.m_TutorialState = 1;
    b.m_TutorialAlpha = 1.0f;
    const int frames = b.m_Tiles.GetAnimFrameCount(19);
    ASSERT_GE(frames, 2);
    auto white = [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    auto gold = [](const Rgb& c) { return c.r > 200 && c.g > 160 && c.b < 170 && c.r > c.b + 60; };
    for (int f = 0; f < frames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        b.m_TutorialSprite = CSprite(19, 0.0f, 0.0f, f, 0xFFFFFFFFu);
        const IntRect band = b.m_Tiles.GetFrameRect(19, f);
        ASSERT_GT(band.width, 0);
        const std::vector<uint32_t> px = Frame();
        if (f == 0) Save(px, "board_tutorial_lesson.png");
        // The rows inside the band's rim that hold lit glyphs, in runs of rows.
        const int x0 = band.x + 10, x1 = band.x + band.width - 10, y0 = band.y + 3, y1 = band.y + band.height - 3;
        std::vector<std::pair<int, int>> runs;
        std::vector<bool> goldRun;
        for (int y = y0; y < y1; ++y) {
            bool anyWhite = false, anyGold = false;
            for (int x = x0; x < x1; ++x) {
                const Rgb c = PixelAt(px, x, y);
                anyWhite = anyWhite || white(c);
                anyGold = anyGold || gold(c);
            }
            if (!anyWhite && !anyGold) continue;
            if (!runs.empty() && runs.back().second == y - 1) {
                runs.back().second = y;
                goldRun.back() = goldRun.back() || (anyGold && !anyWhite);
            } else {
                runs.push_back({y, y});
                goldRun.push_back(anyGold && !anyWhite);
            }
        }
        ASSERT_EQ(runs.size(), 3u) << "two rows of the lesson and the line that says how to go on";
        EXPECT_FALSE(goldRun[0]);
        EXPECT_FALSE(goldRun[1]);
        EXPECT_TRUE(goldRun[2]);
        // No row is cut by the band's rim.
        EXPECT_GT(runs.front().first, y0);
        EXPECT_LT(runs.back().second, y1 - 1);
    }
}

// The display lies whole on the screen on a moves level and on a time level,
// its power-up buttons glowing: every picture it draws (the plaques of the
// moves and the clock hang from the first row, not above it) stays inside
// 1024 x 768, and the boxes of the moves and the target show their rims at
// the top as at the bottom.
TEST_F(BoardRender, TheDisplayDrawsInsideTheScreen) {
    Grid(kBoard);
    b.m_PowerMeter = 400.0f;
    b.m_PowerMeterShown = 1.0f;
    b.m_ScoreBar = 1.0f;
    b.m_Time = 1.0f;
    g_PowerUpsUnlocked = 2;  // two glowing buttons, two locked
    for (int32_t type : {LEVEL_MOVES, LEVEL_TIME}) {
        b.m_LevelType = type;
        device->BeginScene();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        device->ClearRecords();
        device->SetRecording(true);
        b.RenderGoals(1.0f);
        g_pSprite->End();
        device->SetRecording(false);
        device->EndScene();
        const std::vector<DrawRecord> records = device->Records();
        device->ClearRecords();
        int sprites = 0;
        for (const DrawRecord& r : records) {
            if (r.kind != DrawRecord::Sprite) continue;
            ++sprites;
            EXPECT_TRUE(r.x0 >= 0.0f && r.y0 >= 0.0f && r.x1 <= 1024.0f && r.y1 <= 768.0f)
                << (type == LEVEL_MOVES ? "moves" : "time") << " level: a picture at (" << r.x0 << ", " << r.y0
                << ") to (" << r.x1 << ", " << r.y1 << ")";
        }
        EXPECT_GT(sprites, 12);
        if (type != LEVEL_MOVES) continue;
        // The golden lips of the moves box and of the target's inset show on
        // their top and bottom rows (the plate is one picture with the bar).
        std::vector<uint32_t> px;
        ASSERT_TRUE(device->ReadPixels(px));
        for (int x : {133, 280})
            for (int y : {1, 40}) {
                const Rgb c = PixelAt(px, x, y);
                EXPECT_GT(c.r, c.b + 40) << "a golden rim at (" << x << ", " << y << ")";
            }
    }
    g_PowerUpsUnlocked = 0;
}

TEST_F(BoardRender, TheLevelOverBandSlidesAcrossTheMiddle) {
    Grid(kBoard);
    b.m_State = BOARD_STATE_LEVEL_OVER;
    b.m_LevelEndSlide = -1024;  // still off the screen
    const std::vector<uint32_t> before = Frame();
    b.m_LevelEndSlide = -512;  // half way in: the left half is covered
    const std::vector<uint32_t> half = Frame();
    EXPECT_LT(Brightness(half, 100, 370, 300, 30), Brightness(before, 100, 370, 300, 30));
    EXPECT_EQ(Brightness(half, 560, 370, 100, 30), Brightness(before, 560, 370, 100, 30));
    EXPECT_EQ(Brightness(half, 100, 150, 300, 30), Brightness(before, 100, 150, 300, 30)) << "only the middle band";
}

TEST(BoardQuads, QuadsMapTexelsAndStopAtTheBatchSize) {
    CPlayground b;
    g_QuadBatchCount = 0;
    RECT screen{10, 20, 60, 70}, t1{100, 0, 150, 50}, t2{300, 50, 350, 100};
    ASSERT_TRUE(b.AddQuad(screen, t1, t2));
    ASSERT_EQ(g_QuadBatchCount, 6);
    // Triangles (top-left, top-right, bottom-left), (bottom-left, top-right, bottom-right).
    const float xs[6] = {10, 60, 10, 10, 60, 60}, ys[6] = {20, 20, 70, 70, 20, 70};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(g_QuadBatch[i].x, xs[i]);
        EXPECT_FLOAT_EQ(g_QuadBatch[i].y, ys[i]);
        EXPECT_FLOAT_EQ(g_QuadBatch[i].rhw, 1.0f);
    }
    EXPECT_FLOAT_EQ(g_QuadBatch[0].u1, 99.5f / 512.0f);
    EXPECT_FLOAT_EQ(g_QuadBatch[5].v1, 49.5f / 512.0f);
    EXPECT_FLOAT_EQ(g_QuadBatch[1].u2, 349.5f / 512.0f);
    EXPECT_FLOAT_EQ(g_QuadBatch[2].v2, 99.5f / 512.0f);
    int added = 1;
    while (b.AddQuad(screen, t1, t2)) ++added;
    EXPECT_EQ(added, QUAD_BATCH_VERTICES / 6);
    EXPECT_EQ(g_QuadBatchCount, QUAD_BATCH_VERTICES);
    g_QuadBatchCount = 0;
}

TEST_F(BoardRender, ResultsShowTheEarnedStars) {
    Grid(kBoard);
    b.m_State = BOARD_STATE_RESULTS;
    b.m_SubState = 4;
    b.m_Result = BOARD_RESULT_WON;
    b.m_Stars = 2;
    const std::vector<uint32_t> px = Frame();
    Save(px, "board_results.png");
    // Two gold stars and one empty slot.
    for (int i = 0; i < 3; ++i) {
        const Rgb c = PixelAt(px, 412 + 100 * i, (i == 1 ? 210 : 230) + 10);
        EXPECT_EQ(c.r > 200 && c.g > 140 && c.b < 120, i < 2) << "star " << i;
    }
}

}  // namespace
