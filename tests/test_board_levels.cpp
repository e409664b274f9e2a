// The generated board levels: each of the hundred files loads through the
// board's loader with its tiles inside the screen's board area, the first
// five carry what their tutorials need and show them to a new player when
// play opens, and no two levels are alike.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "BoardFixture.h"
#include "BoardPlay.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/LevelFile.h"
#include "Engine/Progress.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

struct BoardLevelsTest : test::BoardTest {
    void SetUp() override {
        test::BoardTest::SetUp();
        const std::u16string data = GamePath(std::string(VELMORA_GAME_DIR) + "/Data");
        StringCchPrintfW(g_DataFolder, MAX_PATH, u"%s", data.c_str());
    }
    static std::vector<int> Indexes() {
        std::vector<int> indexes;
        for (int i = 0; i < 120; ++i)
            if (!IsMinigameLevel(i)) indexes.push_back(i);
        return indexes;
    }
};

TEST_F(BoardLevelsTest, EveryLevelLoadsInsideTheBoardArea) {
    std::set<std::vector<uint8_t>> files;
    for (int index : Indexes()) {
        board.UnloadLevel();
        ASSERT_EQ(board.LoadLevel(index), S_OK) << "level " << index + 1 << "\n" << ErrorLog();
        int open = 0;
        for (int x = 0; x < board.m_Cols; ++x)
            for (int y = 0; y < board.m_Rows; ++y) {
                const BoardCell* c = board.CellAt(x, y);
                if (c->kind == 0) continue;
                // Cell (x, y) is drawn at (50x, 50y): clear of the goal row and the
                // panel on the right.
                EXPECT_GE(50 * x, 100) << "level " << index + 1;
                EXPECT_LE(50 * x + 50, 900) << "level " << index + 1;
                EXPECT_GE(50 * y, 100) << "level " << index + 1;
                EXPECT_LE(50 * y + 50, 768) << "level " << index + 1;
                open += c->covered == 0;
            }
        EXPECT_GE(open, 30) << "level " << index + 1;
        for (const LevelGoal* g : board.m_Goals) EXPECT_GT(g->target, g->type == GOAL_SPECIAL_TILES ? -1 : 0) << "level " << index + 1;
        if (board.m_LevelType == LEVEL_TIME) {
            EXPECT_EQ(board.m_Goals.size(), 1u) << "a time level counts no goals: level " << index + 1;
            EXPECT_EQ(g_PowerUpsUnlocked, 0);
        }
        EXPECT_GT(board.m_Limit, 0.0f);
        EXPECT_LE(board.m_Thresholds[0], board.m_Thresholds[1]);
        EXPECT_LE(board.m_Thresholds[1], board.m_Thresholds[2]);

        const std::string name = std::string(VELMORA_GAME_DIR) + "/Data/levels/rect/" + BoardLevelFileName(index);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFileW(GamePath(name).c_str(), bytes));
        EXPECT_TRUE(files.insert(bytes).second) << "level " << index + 1 << " repeats another";
    }
    EXPECT_EQ(files.size(), 100u);
}

TEST_F(BoardLevelsTest, TheGeneratedSpriteSetsLoadAndSizeTheGoalIcons) {
    WCHAR tiles[MAX_PATH], igm[MAX_PATH];
    StringCchPrintfW(tiles, MAX_PATH, u"%s\\levels\\tiles1.bsx", g_DataFolder);
    StringCchPrintfW(igm, MAX_PATH, u"%s\\interfaces\\igminterface.bsx", g_DataFolder);
    ASSERT_EQ(board.LoadSprites(tiles, igm), S_OK);
    ASSERT_EQ(board.LoadLevel(6), S_OK);
    const IntRect icon = board.m_Interface.GetFrameRect(1, 0);
    ASSERT_GT(icon.width, 0);
    // Level 7 has no special tiles: the row holds its two colour goals.
    int shown = 0;
    for (const LevelGoal* g : board.m_Goals) {
        EXPECT_EQ(g->w, icon.width);
        if (g->type == 6 && g->target == 0) {
            EXPECT_EQ(g->done, 2) << "the tiles' goal is met from the start";
            continue;
        }
        EXPECT_EQ(g->x, 40 + shown * (icon.width + 5));
        ++shown;
    }
    EXPECT_EQ(shown, 2);
    board.UnloadLevel();
    EXPECT_EQ(board.m_Tiles.GetAnimCount(), 0) << "unloading clears both sets; the screen loads them again";
}

TEST_F(BoardLevelsTest, TheFirstLevelsCarryWhatTheirTutorialsNeed) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        test::SeedRandom(seed);
        ASSERT_EQ(board.LoadLevel(0), S_OK);
        EXPECT_EQ(board.m_LevelType, LEVEL_MOVES);
        EXPECT_EQ(board.FindHint(0), 1) << "the first level opens with a move to show, seed " << seed;
        board.UnloadLevel();
    }
    ASSERT_EQ(board.LoadLevel(2), S_OK);
    EXPECT_EQ(board.PieceAt(9, 8)->bonus, 3);
    EXPECT_EQ(board.PieceAt(10, 8)->bonus, 1);
    EXPECT_LT(board.PieceAt(9, 8)->kind, 8);
    EXPECT_LT(board.PieceAt(10, 8)->kind, 8);
    board.UnloadLevel();
    ASSERT_EQ(board.LoadLevel(3), S_OK);
    EXPECT_GE(board.CellAt(board.m_TutorialCellX + 1, board.m_TutorialCellY + 1)->kind, 2)
        << "the special-tile tutorial points at a special tile";
    board.UnloadLevel();
    ASSERT_EQ(board.LoadLevel(4), S_OK);
    EXPECT_EQ(board.m_LevelType, LEVEL_MOVES) << "the target tutorial needs a moves level";
}

TEST_F(BoardLevelsTest, TheFirstLevelsShowTheirTutorialsToANewPlayerWhenPlayOpens) {
    // A player who plays the levels in order: the first one's popup has been
    // seen by the time the others open.
    const struct {
        int index;
        int32_t popup;     // the popup up when play opens, or -1
        int32_t tutorial;  // the tutorial animation's state then
    } cases[] = {
        {0, 170, -1},  // the first swap, with an arrow at the hinted move
        {1, -1, 0},    // the tiles set's animation of a swap
        {2, 178, -1},  // the bonus pieces
        {3, 177, -1},  // the special tiles, the arrow at the tutorial cell
        {4, 172, -1},  // the target score
    };
    for (const auto& c : cases) {
        board.UnloadLevel();
        std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
        g_UserProgress.LevelsCompleted = g_UserProgress.CurrentLevel = c.index;
        g_UserProgress.HintShown[51 - 50] = c.index > 0;
        g_ControlsManager.HidePopup(true);
        g_ControlsManager.m_InputBlocked = false;
        test::SeedRandom(7);
        ASSERT_EQ(board.LoadLevel(c.index), S_OK);
        test::BoardDriver d(board);
        ASSERT_TRUE(d.StartPlay()) << "level " << c.index + 1;
        EXPECT_EQ(c.popup >= 0 ? g_ControlsManager.m_PopupString : -1, c.popup) << "level " << c.index + 1;
        if (c.popup >= 0) { EXPECT_NE(g_ControlsManager.m_PopupState, 0) << "level " << c.index + 1; }
        EXPECT_EQ(board.m_TutorialState, c.tutorial) << "level " << c.index + 1;
        if (c.tutorial == 0) { EXPECT_EQ(board.m_TutorialSprite.animation, 19); }
        if (c.index == 0) { EXPECT_NE(g_ControlsManager.m_PopupArrow[0], 0.0f) << "the arrow shows the hinted move"; }
        if (c.index == 3) {
            // The arrow starts at the right edge of the tutorial cell.
            EXPECT_EQ(g_ControlsManager.m_PopupArrow[0], static_cast<float>((board.m_TutorialCellX + 2) * 50));
            EXPECT_EQ(g_ControlsManager.m_PopupArrow[1], static_cast<float>((board.m_TutorialCellY + 1) * 50 + 25));
        }
        g_ControlsManager.HidePopup(true);
        g_ControlsManager.m_InputBlocked = false;
    }
}

TEST_F(BoardLevelsTest, EachGateLevelHasOneDropItemThatCanReachItsCover) {
    int gates = 0;
    for (int index : Indexes()) {
        board.UnloadLevel();
        ASSERT_EQ(board.LoadLevel(index), S_OK);
        int drops = 0;
        for (int x = 1; x < board.m_Cols - 1; ++x)
            for (int y = 1; y < board.m_Rows - 1; ++y) {
                const BoardPiece* p = board.PieceAt(x, y);
                if (!p || p->kind != PIECE_DROPITEM) continue;
                ++drops;
                EXPECT_TRUE(board.IsOpenTile(x, y + 1)) << "level " << index + 1 << ": nothing to fall into";
                EXPECT_FALSE(board.CollectDropItem()) << "level " << index + 1 << ": leaves before play";
            }
        if (drops == 0) continue;
        ++gates;
        EXPECT_EQ(drops, 1) << "level " << index + 1;
        EXPECT_TRUE(board.CellAt(board.m_GateCellX + 1, board.m_GateCellY + 1)->covered) << "level " << index + 1;
    }
    EXPECT_GE(gates, 5);
}

}  // namespace
