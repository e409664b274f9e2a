// The piece update over small boards: falls capped at their speed, new
// pieces stacked above the board or above what stops a fall, held columns,
// fillers below a lock; the removal of pieces from special tiles, ice and
// locks with their goals, points and statistics; the power meter's cap; the
// time levels' bonus-5 refills within their budget; the level-end lists and
// the selection forgetting removed pieces; the settle step once per settling.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "BoardPlay.h"

namespace {

using test::BoardSpec;
using test::LoadBoard;

constexpr float kDt = 0.03125f;

struct BoardPieceTest : test::BoardTest {
    // The board in open play, every tutorial seen.
    ::testing::AssertionResult Load(const BoardSpec& spec) {
        for (int32_t& w : g_UserProgress.HintShown) w = 1;
        const ::testing::AssertionResult ok = LoadBoard(board, spec);
        board.m_State = BOARD_STATE_PLAYING;
        board.m_SubState = 0;
        board.m_StateTime = 0.0f;
        board.m_BusyCount = 0;
        return ok;
    }
    // Piece updates until the board has settled (or max frames).
    int Settle(int max = 400) {
        for (int i = 1; i <= max; ++i) {
            board.UpdatePieces(kDt);
            if (board.m_CanPlay && Settled()) return i;
        }
        return -1;
    }
    bool Settled() const {
        for (int x = 0; x < board.m_Cols; ++x)
            for (int y = 0; y < board.m_Rows; ++y) {
                const BoardCell* c = board.CellAt(x, y);
                if (c->hasPiece && (!c->piece || c->piece->state != PIECE_IDLE)) return false;
            }
        return true;
    }
    BoardPiece* At(int x, int y) { return board.PieceAt(x + 1, y + 1); }
    BoardCell* CellOf(int x, int y) { return board.CellAt(x + 1, y + 1); }
};

// A column of n pieces whose kinds never line up.
std::vector<std::string> Column(int n) {
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i) rows.push_back(std::string(1, static_cast<char>('0' + i % 5)));
    return rows;
}

TEST_F(BoardPieceTest, NewPiecesStackAboveTheBoardAndFallNoFasterThanTheCap) {
    ASSERT_TRUE(Load(BoardSpec{.map = Column(14)}));
    for (int y = 0; y < 14; ++y) board.DeletePieceAt(1, y + 1);
    board.UpdatePieces(kDt);
    for (int y = 0; y < 14; ++y) {
        const BoardPiece* p = At(0, y);
        ASSERT_NE(p, nullptr);
        // The lowest empty cell is filled first, from just above the board.
        const int n = 13 - y;
        EXPECT_EQ(p->state, PIECE_FALLING);
        EXPECT_EQ(p->targetY, static_cast<float>((y + 1) * 50));
        EXPECT_EQ(p->flags & PF_CHECK, PF_CHECK);
        EXPECT_FLOAT_EQ(p->scale, std::min(-0.5f * static_cast<float>(n) + p->vy * 0.0003f, 1.0f));
        // One above the other from the ring row up, and one frame's fall on.
        EXPECT_FLOAT_EQ(p->py, -50.0f * static_cast<float>(n) + p->vy * kDt) << "row " << y;
    }
    // A board is at most 14 rows tall, too short to reach the cap: the lowest
    // piece starts from farther up.
    At(0, 13)->py -= 1000.0f;
    float fastest = 0.0f;
    bool landedWithCheck = true;
    for (int i = 0; i < 400 && !Settled(); ++i) {
        std::vector<int> before;
        for (int y = 0; y < 14; ++y) before.push_back(At(0, y)->state);
        board.UpdatePieces(kDt);
        for (int y = 0; y < 14; ++y) {
            const BoardPiece* p = At(0, y);
            fastest = std::max(fastest, p->vy);
            if (before[y] == PIECE_FALLING && p->state == PIECE_IDLE && !Settled())
                landedWithCheck = landedWithCheck && (p->flags & PF_CHECK);
        }
    }
    EXPECT_TRUE(Settled());
    EXPECT_EQ(fastest, 2000.0f) << "a long fall reaches the cap and stays at it";
    EXPECT_TRUE(landedWithCheck) << "a landed piece waits for its line check";
    for (int y = 0; y < 14; ++y) EXPECT_EQ(At(0, y)->py, static_cast<float>((y + 1) * 50));
}

TEST_F(BoardPieceTest, NewPiecesStackUpFromTheRowWhereTheLookStopped) {
    // The lower stretch of a column: its new pieces start one above the
    // other from the row that ended the look upward (a cell without a tile,
    // a frozen piece), whatever stands above that row.
    const struct {
        const char* name;
        std::vector<std::string> map;
        int stopRow;  // the board row that ends the look
    } cases[] = {
        {"below a cell without a tile", {"1", "2", ".", "3", "4", "0"}, 3},
        {"below a frozen piece", {"1", "2", "A", "3", "4", "0"}, 3},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Load(BoardSpec{.map = c.map})) << c.name;
        for (int row = 4; row <= 6; ++row) board.DeletePieceAt(1, row);
        board.UpdatePieces(kDt);
        for (int row = 4; row <= 6; ++row) {
            const BoardPiece* p = board.PieceAt(1, row);
            ASSERT_NE(p, nullptr) << c.name << ", row " << row;
            const int n = 6 - row;  // the lowest cell is filled first
            EXPECT_EQ(p->state, PIECE_FALLING) << c.name << ", row " << row;
            EXPECT_FLOAT_EQ(p->py, 50.0f * static_cast<float>(c.stopRow - n) + p->vy * kDt)
                << c.name << ", row " << row;
        }
        EXPECT_EQ(board.PieceAt(1, 2)->py, 100.0f) << c.name << ": the upper stretch stays";
        board.UnloadLevel();
    }
}

TEST_F(BoardPieceTest, WhatStopsAFallAndAHeldColumn) {
    const struct {
        const char* name;
        std::vector<std::string> map;
    } cases[] = {
        {"a frozen piece", {"1", "A", "2", "3"}},
        {"the immovable piece", {"1", "#", "2", "3"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Load(BoardSpec{.map = c.map})) << c.name;
        const BoardPiece* above = At(0, 0);
        board.DeletePieceAt(1, 4);
        board.UpdatePieces(kDt);
        EXPECT_EQ(At(0, 0), above) << c.name << ": nothing falls past it";
        EXPECT_EQ(At(0, 0)->state, PIECE_IDLE) << c.name;
        // Row 3 fell into row 4; the new piece comes from the stopper's row.
        EXPECT_EQ(At(0, 3)->state, PIECE_FALLING) << c.name;
        ASSERT_NE(At(0, 2), nullptr) << c.name;
        EXPECT_EQ(At(0, 2)->py, 100.0f) << c.name << ": starts at the stopper";
        board.UnloadLevel();
    }

    ASSERT_TRUE(Load(BoardSpec{.map = {"01", "12", "23"}}));
    board.m_ColumnFlags[1] |= COLUMN_HOLD;
    board.DeletePieceAt(1, 3);
    for (int i = 0; i < 30; ++i) board.UpdatePieces(kDt);
    EXPECT_EQ(At(0, 2), nullptr) << "a held column neither falls nor refills";
    EXPECT_EQ(board.m_CanPlay, 0);
    board.m_ColumnFlags[1] &= static_cast<uint8_t>(~COLUMN_HOLD);
    EXPECT_GT(Settle(), 0);
    EXPECT_NE(At(0, 2), nullptr);
}

TEST_F(BoardPieceTest, AnOpenedLockTakesItsFillersAlong) {
    ASSERT_TRUE(Load(BoardSpec{.map = {"1", "a", "o", "o"}}));
    ASSERT_EQ(test::Joined(test::DescribeBoard(board)), "1\n0\nf\nf\n") << "fillers stand below the lock";
    BoardPiece* locked = At(0, 1);
    locked->state = PIECE_MARKED;
    board.UpdatePieces(kDt);
    EXPECT_EQ(locked->locked, 0);
    EXPECT_EQ(locked->state, PIECE_IDLE);
    EXPECT_EQ(At(0, 2), nullptr) << "its fillers have gone";
    EXPECT_EQ(At(0, 3), nullptr);
    EXPECT_EQ(board.m_Score, 5.0f);
    EXPECT_GT(Settle(), 0);
    const std::string after = test::Joined(test::DescribeBoard(board));
    EXPECT_EQ(after.find('f'), std::string::npos) << after;
    EXPECT_EQ(At(0, 3), locked) << "it fell to the bottom";
}

TEST_F(BoardPieceTest, RemovalsOnTilesIceAndLocks) {
    const struct {
        const char* name;
        std::vector<std::string> map, tiles;
        uint16_t flags;
        int locks;
        float points;     // the removal's own points
        bool stays;       // the piece stays on the board
        int tileAfter;    // the tile kind under (0, 0) afterwards
        int goalType;     // a goal the removal counts (0 none)
    } cases[] = {
        {"a layer of a three-layer tile", {"012", "120"}, {"411", "111"}, 0, 0, 0.0f, false, 3, 8},
        {"the last layer of a tile", {"012", "120"}, {"211", "111"}, 0, 0, 0.0f, false, 1, 6},
        {"a whole tile at once", {"012", "120"}, {"411", "111"}, PF_WHOLE_TILE, 0, 75.0f, false, 1, 6},
        {"a blast that spares tiles", {"012", "120"}, {"311", "111"}, PF_BLAST | PF_SPARE_TILE, 0, 0.0f, false, 3, 0},
        {"ice breaks, the piece stays", {"A12", "120"}, {}, 0, 0, 10.0f, true, 1, 9},
        {"one of two locks breaks", {"a12", "120"}, {}, 0, 2, 5.0f, true, 1, 0},
        {"a lock a meteor blasts goes whole", {"a12", "120"}, {}, PF_BLAST | PF_SPARE_TILE, 1, 0.0f, false, 1, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> goals;
        if (c.goalType >= 7) goals.push_back({c.goalType, 2});
        ASSERT_TRUE(Load(BoardSpec{.map = c.map, .tiles = c.tiles, .goals = goals})) << c.name;
        BoardPiece* p = At(0, 0);
        if (c.locks) p->locked = static_cast<uint8_t>(c.locks);
        p->flags = c.flags;
        p->state = PIECE_MARKED;
        board.UpdatePieces(kDt);
        EXPECT_EQ(board.m_Score, c.points) << c.name;
        EXPECT_EQ(CellOf(0, 0)->kind, c.tileAfter) << c.name;
        EXPECT_EQ(At(0, 0) == p && p->state == PIECE_IDLE, c.stays) << c.name;
        if (c.goalType) {
            const LevelGoal* goal = nullptr;
            for (const LevelGoal* g : board.m_Goals)
                if (g->type == c.goalType) goal = g;
            if (c.goalType == 9) {
                EXPECT_EQ(p->frozen, 0) << c.name;
            } else {
                ASSERT_NE(goal, nullptr) << c.name;
                EXPECT_EQ(goal->count, 1) << c.name;
            }
        }
        if (c.locks == 2) {
            EXPECT_EQ(p->locked, 1) << c.name;
        }
        board.UnloadLevel();
    }
}

TEST_F(BoardPieceTest, StatisticsAndThePowerMeter) {
    ASSERT_TRUE(Load(BoardSpec{.map = {"0123", "1230", "2301"}, .tiles = {"3111", "1111", "1111"}}));
    g_PowerUpsUnlocked = 4;
    board.m_PowerMeter = 398.0f;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}) At(x, y)->state = PIECE_MARKED;
    board.UpdatePieces(kDt);
    EXPECT_EQ(board.m_PowerMeter, 400.0f) << "the meter stops at 400";
    // Kinds 0, 1 and 2 removed once each; one hit on a tile of kind 3.
    EXPECT_EQ(g_UserProgress.PieceStats[0], 1);
    EXPECT_EQ(g_UserProgress.PieceStats[1], 1);
    EXPECT_EQ(g_UserProgress.PieceStats[2], 1);
    EXPECT_EQ(g_UserProgress.PieceStats[228 + 3 - 225], 1);
    EXPECT_EQ(CellOf(0, 0)->kind, 2);
}

TEST_F(BoardPieceTest, TimeLevelsHandOutBonusFivePiecesWithinTheirBudget) {
    const struct {
        int type;
        int limit;
        int pieces;
    } cases[] = {{LEVEL_TIME, 60, 13}, {LEVEL_MOVES, 60, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Load(BoardSpec{.map = {"01", "12", "23"}, .levelType = c.type, .limit = c.limit}));
        int bonus = 0;
        for (int i = 0; i < 2000; ++i) {
            board.DeletePieceAt(1, 1);
            board.m_ColumnFlags[1] |= COLUMN_REFILL;
            board.UpdateColumnFalls(1);
            bonus += At(0, 0)->bonus == BONUS_TIME;
        }
        // 60.99 s of budget, 5 s a piece: thirteen pieces, at 2 % of 2000.
        EXPECT_EQ(bonus, c.pieces) << "level type " << c.type;
        if (c.type == LEVEL_TIME) {
            EXPECT_LE(board.m_TimeLimit, 0.0f);
        }
        board.UnloadLevel();
    }
}

TEST_F(BoardPieceTest, RemovedPiecesLeaveTheListsAndTheSelection) {
    ASSERT_TRUE(Load(BoardSpec{.map = {"0*12", "1230", "2301"}, .levelType = LEVEL_TIME, .limit = 30}));
    BoardPiece* timed = At(3, 0);
    timed->bonus = BONUS_TIME;
    board.m_TimeBonus.push_back(timed);
    board.m_Limit = 0.99f;  // the clock has run out: it sends no seconds
    timed->state = PIECE_MARKED;
    BoardPiece* wildcard = At(1, 0);
    board.m_Selection[0] = wildcard;
    board.m_SelectionCount = 1;
    board.m_Selecting = 1;
    wildcard->selected = 1;
    board.m_LevelEndBonus.push_back(wildcard);
    wildcard->state = PIECE_MARKED;
    for (int i = 0; i < 60; ++i) {
        board.UpdatePieces(kDt);
        ASSERT_TRUE(test::BoardInvariants(board)) << "frame " << i;
    }
    EXPECT_TRUE(board.m_TimeBonus.empty());
    EXPECT_TRUE(board.m_LevelEndBonus.empty());
    EXPECT_EQ(board.m_SelectionCount, 0);
}

TEST_F(BoardPieceTest, TheSettleStepRunsOncePerSettling) {
    ASSERT_TRUE(Load(BoardSpec{.map = {"0102", "1213", "2324", "3430"}}));
    board.m_CanPlay = 0;
    EXPECT_EQ(Settle(), 1) << "a board at rest settles in its first frame";
    // Pieces standing in a line, flagged for a check while the board stays
    // settled: no second settle step looks at them.
    At(1, 0)->kind = 2;
    At(1, 1)->kind = 1;
    for (int x = 0; x < 3; ++x) At(x, 1)->flags |= PF_CHECK;
    for (int i = 0; i < 10; ++i) board.UpdatePieces(kDt);
    EXPECT_EQ(board.m_Score, 0.0f);
    // Once something moves and the board settles again, they are checked.
    board.DeletePieceAt(4, 4);
    EXPECT_GT(Settle(), 0);
    EXPECT_GT(board.m_Score, 0.0f) << "the line of three scored in the next settling";
}

}  // namespace
