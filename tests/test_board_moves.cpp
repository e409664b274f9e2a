// The board's move rule as the tests and the bots ask it: what special
// combination a swap of two pieces sets off, and the list of legal swaps,
// which must be exactly the swaps that cost a move when a player makes them.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "BoardPlay.h"
#include "Engine/ControlsManager.h"

namespace {

using test::BoardDriver;
using test::BoardSpec;
using test::LoadBoard;

TEST(BoardMoves, TheCombinationOfASwapInEitherOrder) {
    struct Piece {
        int32_t kind, bonus;
    };
    const struct {
        const char* name;
        Piece a, b;
        SwapCombination combination;
    } cases[] = {
        {"two plain pieces", {1, BONUS_NONE}, {2, BONUS_NONE}, SwapCombination::None},
        {"two wildcards", {PIECE_WILDCARD, BONUS_NONE}, {PIECE_WILDCARD, BONUS_NONE}, SwapCombination::TwoWildcards},
        {"a wildcard and a plain piece", {PIECE_WILDCARD, BONUS_NONE}, {3, BONUS_NONE}, SwapCombination::Wildcard},
        {"a wildcard and a bomb: the wildcard first",
         {PIECE_WILDCARD, BONUS_NONE},
         {3, BONUS_BOMB},
         SwapCombination::Wildcard},
        {"a wildcard and a drop item",
         {PIECE_WILDCARD, BONUS_NONE},
         {PIECE_DROPITEM, BONUS_NONE},
         SwapCombination::None},
        {"two row pieces", {1, BONUS_ROW}, {2, BONUS_ROW}, SwapCombination::TwoLines},
        {"a row and a column piece", {1, BONUS_ROW}, {2, BONUS_COLUMN}, SwapCombination::TwoLines},
        {"two bombs", {1, BONUS_BOMB}, {1, BONUS_BOMB}, SwapCombination::TwoBombs},
        {"a bomb and a column piece", {1, BONUS_BOMB}, {2, BONUS_COLUMN}, SwapCombination::BombAndColumn},
        {"a bomb and a row piece", {1, BONUS_BOMB}, {2, BONUS_ROW}, SwapCombination::BombAndRow},
        {"a bomb and a shots piece", {1, BONUS_BOMB}, {2, BONUS_SHOTS}, SwapCombination::None},
        {"a line piece and a time piece", {1, BONUS_ROW}, {2, BONUS_TIME}, SwapCombination::None},
        {"a bomb and a plain piece", {1, BONUS_BOMB}, {2, BONUS_NONE}, SwapCombination::None},
    };
    for (const auto& c : cases) {
        BoardPiece a, b;
        a.kind = c.a.kind;
        a.bonus = c.a.bonus;
        b.kind = c.b.kind;
        b.bonus = c.b.bonus;
        EXPECT_EQ(CPlayground::CombinationOf(a, b), c.combination) << c.name;
        EXPECT_EQ(CPlayground::CombinationOf(b, a), c.combination) << c.name << ", the other way round";
    }
}

struct BoardMovesTest : test::BoardTest {
    void SetUp() override {
        test::BoardTest::SetUp();
        g_ControlsManager.HidePopup(true);
        g_ControlsManager.m_InputBlocked = false;
        for (int32_t& w : g_UserProgress.HintShown) w = 1;
    }
    // A board with a line to make, same colours side by side, a locked (a)
    // and a frozen (A) piece, a drop item beside a wildcard, and two bombs
    // in the bottom row.
    ::testing::AssertionResult Load() {
        const ::testing::AssertionResult loaded =
            LoadBoard(board, BoardSpec{.map = {"0102v", "1213*", "a324A", "34301"}});
        if (!loaded) return loaded;
        board.PieceAt(4, 4)->bonus = BONUS_BOMB;
        board.PieceAt(5, 4)->bonus = BONUS_BOMB;
        return ::testing::AssertionSuccess();
    }
};

bool Same(const BoardSwap& a, const BoardSwap& b) {
    return a.ax == b.ax && a.ay == b.ay && a.bx == b.bx && a.by == b.by;
}

TEST_F(BoardMovesTest, TheLegalSwapsAreTheSwapsThatCostAMove) {
    ASSERT_TRUE(Load());
    const std::vector<BoardSwap> legal = board.LegalSwaps();
    ASSERT_FALSE(legal.empty());
    for (const BoardSwap& s : legal)
        EXPECT_TRUE((s.bx == s.ax + 1 && s.by == s.ay) || (s.bx == s.ax && s.by == s.ay + 1))
            << "each pair once, the second cell right of or below the first";
    board.UnloadLevel();

    // Every pair of neighbouring board cells, made by two clicks on a fresh
    // board: a move is spent exactly when the pair is listed.
    int counted = 0;
    for (int32_t x = 1; x <= 5; ++x)
        for (int32_t y = 1; y <= 4; ++y)
            for (const BoardSwap s : {BoardSwap{x, y, x + 1, y}, BoardSwap{x, y, x, y + 1}}) {
                if (s.bx > 5 || s.by > 4) continue;
                ASSERT_TRUE(Load());
                BoardDriver driver(board, {0.03125f});
                ASSERT_TRUE(driver.StartPlay());
                driver.ClickCell(s.ax, s.ay);
                driver.ClickCell(s.bx, s.by);
                driver.Frames(20);
                const bool spent = board.m_Limit < 20.0f;
                const bool listed =
                    std::any_of(legal.begin(), legal.end(), [&](const BoardSwap& l) { return Same(l, s); });
                EXPECT_EQ(spent, listed) << "cells (" << s.ax << ", " << s.ay << ") and (" << s.bx << ", " << s.by
                                         << ")";
                counted += spent;
                board.UnloadLevel();
            }
    EXPECT_EQ(counted, static_cast<int>(legal.size()));
}

TEST_F(BoardMovesTest, NoSwapIsLegalWithoutALevelOrWithEveryPieceHeld) {
    EXPECT_TRUE(board.LegalSwaps().empty()) << "no level loaded";
    ASSERT_TRUE(Load());
    for (int32_t x = 1; x <= 5; ++x)
        for (int32_t y = 1; y <= 4; ++y) board.PieceAt(x, y)->locked = 1;
    EXPECT_TRUE(board.LegalSwaps().empty());
}

}  // namespace
