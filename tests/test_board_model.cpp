// The board's model: the level file's name for an index, what loading sets up
// (goals, thresholds, limits, colours, fillers, ready lines, the fixed bonus
// pieces of the third level, the start state), the refusal of damaged files,
// a new piece's colour, the clock text, the border masks, the sprite sets and
// unloading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BoardFixture.h"
#include "Engine/LevelFile.h"
#include "Engine/Random.h"
#include "Engine/StringsManager.h"
#include "LevelFormat.h"
#include "Platform/Files.h"
#include "ShellTestUtil.h"

namespace {

using test::BoardSpec;
using test::LoadBoard;

// A 4 by 4 map of 'o' cells; with the ring the board is 6 by 6 cells.
const std::vector<std::string> kSquare = {"oooo", "oooo", "oooo", "oooo"};

// Board fixture for tests that go through level files: WriteLevel puts bytes under the test's own
// exe folder where LoadLevel looks, and LoadBytes hands bytes straight to LoadLevelFromBytes with
// the name "test.vbl".
struct BoardModelTest : test::BoardTest {
    // Level files of the test's own in its data folder, and the generated
    // chapter backgrounds beside them, so that LoadLevel finds what it loads.
    void WriteLevel(int index, const BoardSpec& spec) {
        // The name comes from BoardLevelFileName, so the file written is the one LoadLevel(index)
        // opens.
        folders.exe.Write("Data/levels/rect/" + BoardLevelFileName(index), test::LevelBytes(spec));
        const std::string backgrounds = folders.exe.Path("Data/backgrounds");
        // create_directory_symlink fails on an existing path, so the link is made once and shared
        // by later writes.
        if (!std::filesystem::exists(backgrounds))
            std::filesystem::create_directory_symlink(std::string(VELMORA_GAME_DIR) + "/Data/backgrounds", backgrounds);
    }
    HRESULT LoadBytes(int index, const std::vector<uint8_t>& bytes) {
        return board.LoadLevelFromBytes(index, bytes.data(), bytes.size(), u"test.vbl");
    }
};

// Names take index + 1 padded to three digits: index 0 gives 001, 99 gives 100. Each written file
// carries a limit of index + 3, so m_Limit tells which file a load read. Index 119 is never
// written, so its load fails and the log names m3-test120-v2.vbl.
TEST_F(BoardModelTest, LevelIndexNamesItsFileWithThreeDigits) {
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "m3-test001-v2.vbl"},  {8, "m3-test009-v2.vbl"},  {9, "m3-test010-v2.vbl"},
                 {98, "m3-test099-v2.vbl"}, {99, "m3-test100-v2.vbl"}, {119, "m3-test120-v2.vbl"}};
    for (const auto& c : cases) EXPECT_EQ(BoardLevelFileName(c.index), c.name);
    for (const auto& c : cases)
        if (c.index != 119) WriteLevel(c.index, BoardSpec{.map = kSquare, .limit = c.index + 3});
    for (const auto& c : cases) {
        if (c.index == 119) continue;
        // Each load starts from an unloaded board.
        board.UnloadLevel();
        ASSERT_EQ(board.LoadLevel(c.index), S_OK) << "index " << c.index;
        EXPECT_EQ(board.m_Limit, static_cast<float>(c.index + 3)) << "index " << c.index << " read another file";
        EXPECT_EQ(board.m_Loaded, 1);
    }
    board.UnloadLevel();
    EXPECT_EQ(board.LoadLevel(119), E_FAIL);
    // A failed load leaves m_Loaded at 0.
    EXPECT_EQ(board.m_Loaded, 0);
    const std::string log = ErrorLog();
    EXPECT_NE(log.find("Could not open level file!"), std::string::npos) << log;
    EXPECT_NE(log.find("m3-test120-v2.vbl"), std::string::npos) << log;
}

// '-' covers (3,1) and (4,1). Tile kinds 2 and 3 appear three times in all, once under the covered
// (4,1), and all three count as special tiles.
TEST_F(BoardModelTest, GoalsKeepTheFileOrderBehindTheSpecialTiles) {
    // A pair with type 0 is skipped even with a target; the tiles' goal comes
    // first and counts covered special tiles too.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"oo--", "oooo"},
                                           .tiles = {"2112", "1311"},
                                           .goals = {{3, 10}, {0, 7}, {9, 2}, {1, 5}}}));
    // The tiles' goal takes type 6 with a target equal to the special tile count, 3; the other
    // goals follow in file order without the type-0 pair.
    const std::vector<std::pair<int, int>> expected = {{6, 3}, {3, 10}, {9, 2}, {1, 5}};
    ASSERT_EQ(board.m_Goals.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(board.m_Goals[i]->type, expected[i].first) << i;
        EXPECT_EQ(board.m_Goals[i]->target, expected[i].second) << i;
        // Text slots are numbered from 185 in goal order, matching STR_SLOT_GOAL_1 onward, and
        // each shows its goal's target.
        EXPECT_EQ(board.m_Goals[i]->textSlot, 185 + static_cast<int>(i));
        EXPECT_EQ(Text(StringAfter(STR_SLOT_GOAL_1, static_cast<int>(i))), std::to_string(expected[i].second));
        EXPECT_EQ(board.m_Goals[i]->y, 50);
    }
    EXPECT_EQ(board.m_SpecialTiles, 3);
    EXPECT_EQ(Text(STR_SLOT_HUD_SPECIALTILES), "x 3");
    EXPECT_EQ(board.PieceAt(4, 1), nullptr) << "a covered special tile has no piece";
    EXPECT_EQ(board.CellAt(4, 1)->kind, 2);
}

// With no special tiles the tiles' goal has target 0, and a first threshold of 0 sets the winning
// score to 0, so the goals count as met right after loading.
TEST_F(BoardModelTest, NoSpecialTilesMeansTheTilesGoalIsMetAtOnce) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSquare, .thresholds = {0, 50, 80}}));
    ASSERT_EQ(board.m_Goals.size(), 1u);
    EXPECT_EQ(board.m_Goals[0]->type, 6);
    EXPECT_EQ(board.m_Goals[0]->target, 0);
    EXPECT_EQ(Text(STR_SLOT_GOAL_1), "0");
    EXPECT_TRUE(board.AreGoalsMet());
    EXPECT_EQ(board.m_Goals[0]->done, 2) << "done from the start: its icon is neither drawn nor pulsing";

    // The goal row then starts with the level's own goals; with special
    // tiles the tiles' goal keeps the first place.
    const struct {
        const char* name;
        std::vector<std::string> tiles;
        int32_t tilesDone, firstX;
    } cases[] = {{"no special tiles", {}, 2, 40}, {"a special tile", {"2111", "1111", "1111", "1111"}, 0, -1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSquare, .tiles = c.tiles, .goals = {{1, 5}, {9, 2}}}));
        ASSERT_EQ(board.m_Goals.size(), 3u) << c.name;
        const LevelGoal& tiles = *board.m_Goals[0];
        const LevelGoal& first = *board.m_Goals[1];
        const LevelGoal& second = *board.m_Goals[2];
        EXPECT_EQ(tiles.done, c.tilesDone) << c.name;
        // A firstX of -1 marks the case worked out from the tiles icon's width. With the tiles'
        // goal done (2) the first level goal takes x 40; otherwise it follows the tiles icon at 40
        // + width + 5, and the next icon follows at its width plus 5.
        const int32_t firstX = c.firstX >= 0 ? c.firstX : 40 + tiles.w + 5;
        EXPECT_EQ(first.x, firstX) << c.name;
        EXPECT_EQ(first.targetX, firstX) << c.name;
        EXPECT_EQ(second.x, firstX + first.w + 5) << c.name;
        EXPECT_EQ(first.done, 0) << c.name;
        // Slot 186 stays with index 1 in both cases, even when the tiles icon before it is not
        // drawn.
        EXPECT_EQ(first.textSlot, 186) << c.name;
        EXPECT_EQ(Text(STR_SLOT_GOAL_2), "5") << c.name;
    }
}

// The shown target is the threshold percent of the score factor rounded up to a whole score: 50%
// of 1491 is 745.5, shown as 746, and 1% of 1 is 0.01, shown as 1.
TEST_F(BoardModelTest, TheTargetShownIsTheSmallestWholeScoreThatWins) {
    const struct {
        int threshold, factor, levelType;
        const char* shown;
    } cases[] = {
        {30, 2000, LEVEL_MOVES, "600"},  // a whole threshold
        {50, 1491, LEVEL_MOVES, "746"},  // 745.5: 745 would not win
        {50, 1491, LEVEL_TIME, "746"},
        {9, 300, LEVEL_MOVES, "27"},     // exactly 27, however the percent is taken
        {9, 300, LEVEL_TIME, "27"},
        {1, 1, LEVEL_MOVES, "1"},        // 0.01
        {0, 500, LEVEL_MOVES, "0"},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.threshold) + "% of " + std::to_string(c.factor) +
                                 (c.levelType == LEVEL_TIME ? ", time" : ", moves");
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSquare, .levelType = c.levelType, .scoreFactor = c.factor,
                                               .thresholds = {c.threshold, 98, 99}}))
            << name;
        ASSERT_EQ(Text(STR_SLOT_HUD_TARGET), c.shown) << name;
        const float shown = std::stof(c.shown);
        // The level's own end decides with the score shown, and not one less.
        for (const float score : {shown, shown - 1.0f}) {
            // A shown target of 0 has no score below it to test.
            if (score < 0.0f) continue;
            board.m_Score = score;
            const bool won = score >= shown;
            if (c.levelType == LEVEL_MOVES) {
                EXPECT_EQ(board.AreGoalsMet(), won) << name << ", score " << score;
            } else {
                // Each call is made with the board in the playing state; the result is 2 for a won
                // level and 1 otherwise.
                board.m_State = BOARD_STATE_PLAYING;
                board.EndTimeLevel();
                EXPECT_EQ(board.m_Result, won ? 2 : 1) << name << ", score " << score;
            }
        }
        board.UnloadLevel();
    }
}

// Move limits are kept as given. A time limit of 90 s becomes 90.99 and shows as "01:30". The
// power-ups unlocked follow g_UserProgress.LevelsCompleted: 1 up to five levels won, 2 at six, 4
// at 120, and none on a time level.
TEST_F(BoardModelTest, LimitsThresholdsAndPowerUps) {
    const struct {
        const char* name;
        int levelType, limit, levelsCompleted;
        float expectLimit;
        const char* expectText;
        int expectPowerUps;
    } cases[] = {
        {"moves, a new player", LEVEL_MOVES, 25, 0, 25.0f, "25", 1},
        {"moves, five won", LEVEL_MOVES, 25, 5, 25.0f, "25", 1},
        {"moves, six won", LEVEL_MOVES, 25, 6, 25.0f, "25", 2},
        {"moves, all won", LEVEL_MOVES, 25, 120, 25.0f, "25", 4},
        {"time, 90 s", LEVEL_TIME, 90, 18, 90.99f, "01:30", 0},
        {"time, 600 s", LEVEL_TIME, 600, 0, 600.99f, "10:00", 0},
    };
    for (const auto& c : cases) {
        g_UserProgress.LevelsCompleted = c.levelsCompleted;
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSquare,
                                               .levelType = c.levelType,
                                               .limit = c.limit,
                                               .scoreFactor = 2000,
                                               .thresholds = {30, 60, 50}}))
            << c.name;
        EXPECT_EQ(board.m_Limit, c.expectLimit) << c.name;
        EXPECT_EQ(Text(STR_SLOT_HUD_LIMIT), c.expectText) << c.name;
        EXPECT_EQ(g_PowerUpsUnlocked, c.expectPowerUps) << c.name;
        if (c.levelType == LEVEL_TIME) {
            EXPECT_EQ(board.m_TimeLimit, c.expectLimit) << c.name;
        }
        EXPECT_EQ(board.m_Thresholds[0], 30.0f);
        EXPECT_EQ(board.m_Thresholds[1], 60.0f);
        EXPECT_EQ(board.m_Thresholds[2], 97.0f) << "the third star is always at 97 percent";
        // 30% of a score factor of 2000 is 600.
        EXPECT_EQ(Text(STR_SLOT_HUD_TARGET), "600") << "the winning score";
    }
}

// The colour offset is the level index divided by 24, held at 3 from index 72 on: index 96 would
// give 4 but stays 3. The table maps colour i to kind (offset + i) % 8, and the pieces on 'o'
// cells take kinds from offset to offset + 4.
TEST_F(BoardModelTest, EachChapterShiftsTheColours) {
    const struct {
        int index, offset;
    } cases[] = {{0, 0}, {23, 0}, {24, 1}, {47, 1}, {48, 2}, {72, 3}, {96, 3}, {119, 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"oooooooo", "oooooooo", "oooooooo"}, .index = c.index}));
        EXPECT_EQ(board.m_ColourOffset, c.offset) << c.index;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(board.m_ColourTable[i], (c.offset + i) % 8);
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 3; ++y) {
                const BoardPiece* p = board.PieceAt(x, y);
                EXPECT_GE(p->kind, c.offset);
                EXPECT_LE(p->kind, c.offset + 4);
                EXPECT_EQ(p->kind, board.m_ColourTable[p->colour]);
            }
    }
}

// 'L' is a lock at (2,1) and (4,1), '.' a hole at (2,4), 'I' a frozen piece at (4,2) and 'x' a
// blocker at (4,3). In kinds, indexed [y][x] by map position, 'f' marks a filler.
TEST_F(BoardModelTest, PiecesBelowALockBecomeFillersDownToTheFirstHole) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"oLoL", "oooI", "ooox", "o.oo", "oooo"}}));
    const std::vector<std::string> kinds = test::DescribeBoard(board);
    // Column 2: rows 2 and 3 fill in below the lock; the hole in row 4 ends it.
    EXPECT_EQ(kinds[1][1], 'f') << test::Joined(kinds);
    EXPECT_EQ(kinds[2][1], 'f') << test::Joined(kinds);
    EXPECT_NE(kinds[4][1], 'f') << "a hole in the column ends the fillers\n" << test::Joined(kinds);
    // Column 4: the frozen piece and the blocker keep their kinds, the plain
    // pieces below them still fill in.
    EXPECT_TRUE(board.PieceAt(4, 2)->frozen);
    EXPECT_LT(board.PieceAt(4, 2)->kind, 8);
    EXPECT_EQ(board.PieceAt(4, 3)->kind, 12);
    EXPECT_EQ(kinds[3][3], 'f') << test::Joined(kinds);
    EXPECT_EQ(kinds[4][3], 'f') << test::Joined(kinds);
    // Columns 1 and 3 have no lock, so none of their pieces is a filler.
    for (int x : {1, 3})
        for (int y = 1; y <= 5; ++y)
            if (const BoardPiece* p = board.PieceAt(x, y)) {
                EXPECT_NE(p->kind, PIECE_FILLER) << x << "," << y;
            }
}

TEST_F(BoardModelTest, ReadyLinesAreReRolledButNotBlockersOrTheImmovable) {
    // Three drop items in a row: the middle one is re-rolled into a colour.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"vvvo", "xxxo", "###o", "oooo"}}));
    EXPECT_EQ(board.PieceAt(1, 1)->kind, PIECE_DROPITEM);
    EXPECT_LT(board.PieceAt(2, 1)->kind, 8);
    EXPECT_EQ(board.PieceAt(3, 1)->kind, PIECE_DROPITEM);
    for (int x = 1; x <= 3; ++x) {
        EXPECT_EQ(board.PieceAt(x, 2)->kind, 12);
        EXPECT_EQ(board.PieceAt(x, 3)->kind, PIECE_PERMANENT);
    }
    // Random boards start without a line.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo",
                                                       "oooooooo", "oooooooo", "oooooooo"},
                                               .seed = seed}));
        // kindAt gives -1 for a cell without a piece, so ring cells never complete a run; each
        // cell is tested as the middle of three across and down.
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y) {
                const int k = board.PieceAt(x, y)->kind;
                auto kindAt = [&](int cx, int cy) {
                    const BoardPiece* q = board.PieceAt(cx, cy);
                    return q ? q->kind : -1;
                };
                EXPECT_FALSE(kindAt(x - 1, y) == k && kindAt(x + 1, y) == k) << "seed " << seed;
                EXPECT_FALSE(kindAt(x, y - 1) == k && kindAt(x, y + 1) == k) << "seed " << seed;
            }
    }
}

// A 10 by 9 map of '?' cells loaded as level index 2 gets bonus 3 at (9,8) and bonus 1 at (10,8).
TEST_F(BoardModelTest, ThirdLevelGetsItsTwoBonusPiecesOnlyWhereTheyFit) {
    std::vector<std::string> big(9, std::string(10, '?'));
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = big, .index = 2}));
    EXPECT_EQ(board.PieceAt(9, 8)->bonus, 3);
    EXPECT_EQ(board.PieceAt(10, 8)->bonus, 1);
    // A board too small for those cells loads without them.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSquare, .index = 2}));
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y) EXPECT_EQ(board.PieceAt(x, y)->bonus, 0);
    // The same board as another level has none.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = big, .index = 3}));
    EXPECT_EQ(board.PieceAt(9, 8)->bonus, 0);
}

// Map {"oo.", "ooo"} with the ring gives a 5 by 4 board, and the '.' at (3,1) is a hole with no
// piece. Pieces sit 50 pixels a cell, so (2,2) is at 100, 100. Index 4 shows as level "5".
TEST_F(BoardModelTest, LoadingSetsTheStartState) {
    const std::vector<uint8_t> bytes = test::LevelBytes(BoardSpec{.map = {"oo.", "ooo"}});
    test::SeedRandom(7);
    ASSERT_EQ(LoadBytes(4, bytes), S_OK);
    EXPECT_EQ(board.m_Loaded, 1);
    EXPECT_EQ(board.m_Cols, 5);
    EXPECT_EQ(board.m_Rows, 4);
    for (int x = 0; x < board.m_Cols; ++x) {
        EXPECT_EQ(board.CellAt(x, 0)->kind, 0) << "the ring has no tile";
        EXPECT_EQ(board.CellAt(x, 3)->kind, 0);
    }
    EXPECT_EQ(board.PieceAt(3, 1), nullptr);
    const BoardPiece* p = board.PieceAt(2, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->appear, -0.3f) << "pieces appear in a diagonal wave";
    EXPECT_EQ(p->px, 100.0f);
    EXPECT_EQ(p->py, 100.0f);
    EXPECT_EQ(p->x, 2);
    EXPECT_EQ(p->scale, 1.0f);
    EXPECT_EQ(board.m_Stars, 1);
    // A loaded level starts with one hold on m_BusyCount, where an empty board has none.
    EXPECT_EQ(board.m_BusyCount, 1);
    EXPECT_EQ(board.m_CanPlay, 1);
    EXPECT_EQ(board.m_Zoom, 0.8f);
    EXPECT_EQ(board.m_HintTimer, 5.0f);
    EXPECT_EQ(board.m_LevelEndSlide, -1024);
    EXPECT_EQ(board.m_ShotInterval, 0.75f);
    EXPECT_EQ(board.m_TutorialState, -1);
    EXPECT_EQ(board.m_TutorialTimer, 8.0f);
    EXPECT_EQ(board.m_SelectedPowerUp, -1);
    EXPECT_EQ(board.m_RunningPowerUp, -1);
    EXPECT_EQ(board.m_Score, 0.0f);
    EXPECT_EQ(Text(STR_SLOT_HUD_LEVELNUM), "5");
    EXPECT_EQ(Text(STR_SLOT_SCORE), "0");
    EXPECT_EQ(Text(STR_SLOT_HUD_LEVEL), Text(STR_LEVEL));
    EXPECT_EQ(Text(STR_SLOT_HUD_POWER), Text(STR_HUD_POWER));
    // A second level loaded over it replaces it whole.
    ASSERT_EQ(LoadBytes(4, test::LevelBytes(BoardSpec{.map = kSquare})), S_OK);
    EXPECT_EQ(board.m_Cols, 6);
    EXPECT_EQ(board.m_Goals.size(), 1u);
}

// A board no level was loaded into starts from a level's start values but
// for three: nothing plays on it, no event holds it, it stands at full size.
TEST_F(BoardModelTest, AnEmptyBoardHasTheStartValuesButIsAtRest) {
    CPlayground fresh;
    EXPECT_EQ(fresh.m_Loaded, 0);
    EXPECT_EQ(fresh.m_CanPlay, 0);
    EXPECT_EQ(fresh.m_BusyCount, 0);
    EXPECT_EQ(fresh.m_Zoom, 1.0f);
    EXPECT_EQ(fresh.m_TargetZoom, 1.0f);
    EXPECT_EQ(fresh.m_Stars, 1);
    EXPECT_EQ(fresh.m_HintTimer, 5.0f);
    EXPECT_EQ(fresh.m_LevelEndSlide, -1024);
    EXPECT_EQ(fresh.m_ShotInterval, 0.75f);
    EXPECT_EQ(fresh.m_TutorialTimer, 8.0f);
    EXPECT_EQ(fresh.m_SelectedPowerUp, -1);
    EXPECT_EQ(fresh.m_HoverX, -1);
}

// with() copies the good bytes and overwrites them from an offset; the case names tell which field
// each offset reaches. A 38-byte prefix is still shorter than the header. Each refusal returns
// E_FAIL, leaves m_Loaded at 0 and m_Cells null, and logs its reason.
TEST_F(BoardModelTest, DamagedFilesAreRefusedWithAReport) {
    const std::vector<uint8_t> good = test::LevelBytes(BoardSpec{.map = {"ooo", "ooo"}});
    auto with = [&](size_t offset, std::vector<uint8_t> v) {
        std::vector<uint8_t> b = good;
        for (size_t i = 0; i < v.size(); ++i) b[offset + i] = v[i];
        return b;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "shorter than its header"},
        {"a header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 38), "shorter than its header"},
        {"cells cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "ends inside its cells"},
        {"no columns", with(1, {0}), "no cells"},
        {"no rows", with(2, {0}), "no cells"},
        {"too wide", with(1, {20}), "larger than the screen"},
        {"too high", with(2, {15}), "larger than the screen"},
        {"tutorial cell outside", with(3, {3, 0}), "tutorial cell"},
        {"gate cell outside", with(9, {2, 0}), "gate cell"},
        {"goal type 6", with(11, {6, 0}), "unknown type"},
        {"goal type 11", with(15, {11, 0}), "unknown type"},
        {"level type 0", with(33, {0, 0}), "neither moves nor time"},
        {"level type 3", with(33, {3, 0}), "neither moves nor time"},
        {"score factor 0", with(37, {0, 0}), "score factor is 0"},
        {"tile kind 5", with(40, {5}), "unknown tile kind"},
    };
    for (const auto& c : cases) {
        CPlayground fresh;
        EXPECT_EQ(fresh.LoadLevelFromBytes(5, c.bytes.data(), c.bytes.size(), u"bad.vbl"), E_FAIL) << c.name;
        EXPECT_EQ(fresh.m_Loaded, 0) << c.name;
        EXPECT_EQ(fresh.m_Cells, nullptr) << c.name;
        const std::string log = ErrorLog();
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << "\n" << log;
    }
    // Besides each reason, the log holds the general "Could not open level file!" line.
    EXPECT_NE(ErrorLog().find("Could not open level file!"), std::string::npos);
    // Bytes after the last cell are ignored.
    std::vector<uint8_t> longer = good;
    // Five extra bytes after the cells still load.
    longer.insert(longer.end(), {1, 2, 3, 4, 5});
    EXPECT_EQ(LoadBytes(5, longer), S_OK);
}

// A level loads only where three cells in a row or column could hold pieces; covered tiles count,
// so "o--" gives a run of three. Other boards are refused with "no line could ever form".
TEST_F(BoardModelTest, BoardsWhereNoLineCouldFormAreRefused) {
    const struct {
        const char* name;
        std::vector<std::string> map;
        bool loads;
    } cases[] = {
        {"one cell", {"o"}, false},
        {"two by two", {"oo", "oo"}, false},
        {"a checkerboard of lone tiles", {"o.o.o", ".o.o.", "o.o.o"}, false},
        {"no tile at all", {"...", "...", "..."}, false},
        {"runs of two with gaps", {"oo.oo", "oo.oo", ".....", "oo.oo"}, false},
        {"three in a row", {"ooo"}, true},
        {"three in a column", {"o", "o", "o"}, true},
        {"three only when the covered tiles count", {"o--", "o..", "..."}, true},
        {"a run of three after a gap", {"o.ooo"}, true},
    };
    for (const auto& c : cases) {
        CPlayground fresh;
        const std::vector<uint8_t> bytes = test::LevelBytes(BoardSpec{.map = c.map});
        // The log is searched only past its length before this load, so earlier cases' messages do
        // not count.
        const size_t logged = ErrorLog().size();
        EXPECT_EQ(fresh.LoadLevelFromBytes(5, bytes.data(), bytes.size(), u"lines.vbl"), c.loads ? S_OK : E_FAIL)
            << c.name;
        EXPECT_EQ(ErrorLog().find("no line could ever form", logged) != std::string::npos, !c.loads) << c.name;
    }
}

TEST_F(BoardModelTest, TheLargestBoardIsTheOneTheScreenCanPlay) {
    // Column 19 would lie under the power-up buttons (x 950 and beyond goes
    // to the interface strip), row 15 below the screen.
    const struct {
        int width, height;
        bool loads;
    } cases[] = {{18, 14, true}, {19, 14, false}, {19, 1, false}, {18, 15, false}};
    for (const auto& c : cases) {
        // Each case is a full rectangle of 'o', so only its size can make the load fail.
        const std::vector<std::string> map(static_cast<size_t>(c.height), std::string(static_cast<size_t>(c.width), 'o'));
        CPlayground fresh;
        const std::vector<uint8_t> bytes = test::LevelBytes(BoardSpec{.map = map});
        const size_t logged = ErrorLog().size();
        EXPECT_EQ(fresh.LoadLevelFromBytes(5, bytes.data(), bytes.size(), u"big.vbl"), c.loads ? S_OK : E_FAIL)
            << c.width << " x " << c.height;
        if (!c.loads) {
            EXPECT_NE(ErrorLog().find("larger than the screen", logged), std::string::npos)
                << c.width << " x " << c.height;
        }
    }
}

// Each seed draws the first colour with Random(5) from a copy seeded alike, and that colour's kind
// goes below (2,2) at (2,3), so RandomPieceColour must draw at least twice. The copy then draws on
// until the kind differs, giving the colour expected.
TEST_F(BoardModelTest, NewColourNeverRepeatsThePieceBelow) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"ooo", "ooo", "ooo"}}));
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // Put below the cell the very kind the first draw gives, so the
        // choice must draw again.
        CRandom copy;
        copy.Seed(seed);
        const int first = static_cast<int>(copy.Random(5));
        board.PieceAt(2, 3)->kind = board.m_ColourTable[first];
        g_Random.Seed(seed);
        int colour = -1;
        const int kind = board.RandomPieceColour(2, 2, &colour);
        EXPECT_NE(kind, board.m_ColourTable[first]) << "seed " << seed;
        // The colour index goes to the out parameter, and the kind returned is its table entry.
        EXPECT_EQ(kind, board.m_ColourTable[colour]);
        // The same draws as a copy that skips the kind below: same seed, same board.
        int expected = first;
        while (board.m_ColourTable[expected] == board.PieceAt(2, 3)->kind) expected = static_cast<int>(copy.Random(5));
        EXPECT_EQ(colour, expected) << "seed " << seed;
        // Both generators give the same next value only if the call used exactly as many draws as
        // the copy.
        EXPECT_EQ(g_Random.Next(), copy.Next()) << "seed " << seed << ": a retry takes one draw more";
    }
    // Below a blocker (no colour) one draw is all.
    board.PieceAt(2, 3)->kind = 12;
    g_Random.Seed(5);
    CRandom copy;
    copy.Seed(5);
    int colour = -1;
    board.RandomPieceColour(2, 2, &colour);
    EXPECT_EQ(colour, static_cast<int>(copy.Random(5)));
}

// Minutes are not limited to two digits: 6000 s shows as "100:00".
TEST_F(BoardModelTest, ClockShowsMinutesAndSecondsWithTwoDigits) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {9, "00:09"}, {60, "01:00"}, {90, "01:30"}, {600, "10:00"}, {3599, "59:59"},
                 {6000, "100:00"}};
    for (const auto& c : cases) {
        board.PrintClock(c.seconds, STR_SLOT_HUD_LIMIT);
        EXPECT_EQ(Text(STR_SLOT_HUD_LIMIT), c.text) << c.seconds;
    }
}

// The board is 6 by 5: '.' at (2,2) is a hole and '-' covers (4,1). From these cases the side bits
// are 1 upper, 2 right, 4 lower and 8 left, so 15 is all four; corner bit 2 is the lower-right
// diagonal and 4 the lower-left.
TEST_F(BoardModelTest, BordersMarkTheSidesAndCornersTouchingOpenTiles) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"ooo-", "o.oo", "oooo"}}));
    const struct {
        int x, y;
        int border, corner;
    } cases[] = {
        {2, 2, 15, 0},   // the hole: open on all four sides, so no corners
        {0, 0, 0, 2},    // the ring's corner: only its lower-right diagonal
        {1, 0, 4, 0},    // above the board: its lower side
        {0, 2, 2, 0},    // left of the board
        {4, 1, 12, 0},   // a covered cell is not open: its left and lower sides touch one
        {5, 1, 0, 4},    // beside the covered cell, the open tile diagonally below
        {5, 0, 0, 0},
        {5, 2, 8, 0},
        {1, 1, 0, 0},    // open tiles draw no border
    };
    for (const auto& c : cases) {
        const BoardCell* cell = board.CellAt(c.x, c.y);
        EXPECT_EQ(cell->borderMask, c.border) << c.x << "," << c.y;
        EXPECT_EQ(cell->cornerMask, c.corner) << c.x << "," << c.y;
    }
    // A cell that opens keeps its old masks for the cross-fade.
    board.CellAt(2, 2)->kind = 1;
    // UpdateCellBorders recomputes the one cell: once open it has no border, and prevBorderMask
    // keeps the 15 it had.
    board.UpdateCellBorders(2, 2);
    EXPECT_EQ(board.CellAt(2, 2)->borderMask, 0);
    EXPECT_EQ(board.CellAt(2, 2)->prevBorderMask, 15);
}

// The sprite file has two animations, A0 showing frame 0 (10 by 10) and A1 frame 1 (48 by 44),
// both drawing a module of one 4 by 4 image. The goal icons below take A1's size.
TEST_F(BoardModelTest, IconsAreLaidOutByTheInterfaceSetsIconSize) {
    // A small interface set of the test's own: animation 1, frame 0 is 48 x 44.
    const std::string dir = folders.exe.Native();
    WriteSolidPng(dir + "icon.png", 4, 4, 0xFF336699);
    std::ofstream x(dir + "igm.bsx");
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SpriteCollection Version=\"2\">\n<Animations>\n"
         "<A ID=\"A0\"><I Idx=\"0\"/></A>\n<A ID=\"A1\"><I Idx=\"1\"/></A>\n</Animations>\n"
         "<Image>icon.png</Image>\n<Modules><M X=\"0\" Y=\"0\" W=\"4\" H=\"4\" ImageIdx=\"0\"/></Modules>\n"
         "<FrameModules><FM ModuleIdx=\"0\" OX=\"0\" OY=\"0\"/></FrameModules>\n<Frames>\n"
         "<F BBoxX=\"0\" BBoxY=\"0\" BBoxW=\"10\" BBoxH=\"10\"><FModules><I Idx=\"0\"/></FModules></F>\n"
         "<F BBoxX=\"0\" BBoxY=\"0\" BBoxW=\"48\" BBoxH=\"44\"><FModules><I Idx=\"0\"/></FModules></F>\n"
         "</Frames>\n<AnimationFrames><AF FrameIdx=\"0\" Duration=\"10\"/><AF FrameIdx=\"1\" Duration=\"10\"/>"
         "</AnimationFrames>\n</SpriteCollection>\n";
    // Closing the stream writes out the file before LoadSprites reads it.
    x.close();
    const std::u16string igm = GamePath(dir + "igm.bsx");
    const std::u16string missing = GamePath(dir + "missing.bsx");
    // The interface set is not tried when the tiles set fails.
    EXPECT_TRUE(FAILED(board.LoadSprites(missing.c_str(), igm.c_str())));
    EXPECT_EQ(board.m_Interface.GetAnimCount(), 0);
    // The same file serves as both sets here.
    EXPECT_EQ(board.LoadSprites(igm.c_str(), igm.c_str()), S_OK);
    ASSERT_EQ(board.m_Interface.GetAnimCount(), 2);

    // A special tile keeps the tiles' goal in the row: five icons.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSquare, .tiles = {"2111", "1111", "1111", "1111"},
                                           .goals = {{1, 5}, {2, 5}, {9, 1}, {10, 1}}}));
    ASSERT_EQ(board.m_Goals.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const LevelGoal* g = board.m_Goals[i];
        // Icons are 48 wide with a gap of 5, so each starts 53 after the one before, from x 40.
        EXPECT_EQ(g->x, 40 + static_cast<int>(i) * 53) << i;
        EXPECT_EQ(g->targetX, g->x);
        EXPECT_EQ(g->w, 48);
        EXPECT_EQ(g->h, 44);
    }
}

// The loaded level gets a banner actor and pieces in both bonus lists, and unloading must clear
// them along with the arrays. A second unload of the empty board also returns S_OK.
TEST_F(BoardModelTest, UnloadingFreesTheLevelAndCanRepeat) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSquare, .goals = {{1, 5}}}));
    board.SpawnLabel(ACTOR_BANNER, 512, 384, STR_BANNER_LEVELOVER, 2, 1.0f, 2.0f, 0xFFFFFFFF);
    board.m_LevelEndBonus.push_back(board.PieceAt(1, 1));
    board.m_TimeBonus.push_back(board.PieceAt(2, 1));
    EXPECT_EQ(board.UnloadLevel(), S_OK);
    EXPECT_EQ(board.m_Loaded, 0);
    EXPECT_EQ(board.m_Cells, nullptr);
    EXPECT_EQ(board.m_ColourMap, nullptr);
    EXPECT_EQ(board.m_ColumnFlags, nullptr);
    EXPECT_TRUE(board.m_Goals.empty());
    EXPECT_TRUE(board.m_LevelEndBonus.empty()) << "no list keeps a freed piece";
    EXPECT_TRUE(board.m_TimeBonus.empty());
    EXPECT_EQ(board.ActorCount(), 0);
    EXPECT_EQ(board.UnloadLevel(), S_OK);
    // PieceAt on an unloaded board returns null.
    EXPECT_EQ(board.PieceAt(1, 1), nullptr);
}

}  // namespace
