// The bot that calibrates and proves the board levels: the swaps it ranks
// (only what a player can make, the worthier first), a small level it plays
// through the board's input to a won result, and the power-ups it uses when
// the meter pays for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BoardBot.h"
#include "BoardFixture.h"

namespace {

using test::BoardSpec;
using test::LoadBoard;

struct BoardBotTest : test::BoardTest {
    // The two cells of a move, in either order.
    static std::set<std::pair<int, int>> Cells(const bot::Move& m) { return {{m.ax, m.ay}, {m.bx, m.by}}; }
};

TEST_F(BoardBotTest, RanksTheSwapsAPlayerCanMakeTheWorthierFirst) {
    const struct {
        const char* name;
        std::vector<std::string> map, tiles;
        std::set<std::pair<int, int>> best;  // board cells of the best swap
    } cases[] = {
        // The swap at (3,1)-(3,2) makes four in row 1, the one below it five in row 3.
        {"a line of five before a line of three",
         {"00203", "12014", "00100", "34241"},
         {},
         {{3, 2}, {3, 3}}},
        {"a line on special tiles before a plain one",
         {"00123", "12041", "34134", "34420", "12201"},
         {"11111", "11111", "11111", "11111", "11221"},
         {{4, 4}, {4, 5}}},
        {"a wildcard beside a common colour before a line",
         {"00102", "*1234", "31413", "23041"},
         {},
         {{1, 2}, {2, 2}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = c.map, .tiles = c.tiles})) << c.name;
        const std::vector<bot::Move> moves = bot::RankSwaps(board);
        ASSERT_FALSE(moves.empty()) << c.name;
        EXPECT_EQ(Cells(moves.front()), c.best) << c.name;
        for (size_t i = 1; i < moves.size(); ++i) EXPECT_GE(moves[i - 1].value, moves[i].value) << c.name;
        board.UnloadLevel();
    }
}

TEST_F(BoardBotTest, NeverOffersPiecesThatCannotMoveOrSwapsThatOnlyMoveTheSelection) {
    // The only lines would need the locked piece at (3,1), the frozen one at
    // (1,3), or a swap of two equal neighbours.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"00a12", "12340", "A0123", "34401"}}));
    for (const bot::Move& m : bot::RankSwaps(board)) {
        for (auto [x, y] : Cells(m)) {
            const BoardPiece* p = board.PieceAt(x, y);
            EXPECT_FALSE(p->locked || p->frozen) << "(" << x << ", " << y << ")";
        }
        EXPECT_NE(board.PieceAt(m.ax, m.ay)->kind, board.PieceAt(m.bx, m.by)->kind);
    }
}

TEST_F(BoardBotTest, PlaysASmallLevelThroughTheInputToAWin) {
    bot::PrepareRun(5, 3);
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = std::vector<std::string>(7, "ooooooo"),
                                           .limit = 25,
                                           .goals = {{1, 10}},
                                           .thresholds = {5, 50, 97},
                                           .seed = 3}));
    const bot::Game g = bot::Play(board, bot::StyleFor(LEVEL_MOVES));
    ASSERT_TRUE(g.finished) << g.problem;
    EXPECT_EQ(board.m_State, BOARD_STATE_RESULTS) << "the results are up";
    EXPECT_EQ(g.result, 2);
    EXPECT_GE(g.stars, 1);
    EXPECT_GT(g.swaps, 0);
    EXPECT_GE(g.decidedMoves, 1);
    EXPECT_LE(g.decidedMoves, 25);
    EXPECT_EQ(board.m_Goals[1]->count, 10);
}

TEST_F(BoardBotTest, SpendsTheMeterOnAPowerUpWhenNoLineIsLeft) {
    // No swap makes a line here; with the meter at 100 and one power-up
    // unlocked, the way on is the power swap (a reshuffle follows once the
    // meter is spent).
    bot::PrepareRun(5, 4);
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"01234", "12340", "23401", "34012"}, .seed = 4}));
    board.m_PowerMeter = 100.0f;
    bot::Style style = bot::StyleFor(LEVEL_MOVES);
    style.maxFrames = 300;
    const bot::Game g = bot::Play(board, style);
    EXPECT_EQ(g.powerUps, 1);
    ASSERT_GE(g.swaps, 1);
    // The last swap may still be on its way when the frames run out.
    EXPECT_LE(20.0f - board.m_Limit, static_cast<float>(g.swaps - 1)) << "the power swap cost no move";
}

TEST_F(BoardBotTest, AimsTheBombAtWhatTheGoalsStillWant) {
    // Four power-ups unlocked and a full meter: the bomb goes where the
    // frozen pieces of the ice goal stand.
    bot::PrepareRun(30, 5);
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"1234512", "2345123", "3451234", "4512345", "51234BC",
                                                   "12345DE", "2345123"},
                                           .index = 30,
                                           .goals = {{9, 4}},
                                           .seed = 5}));
    ASSERT_EQ(g_PowerUpsUnlocked, 4);
    board.m_PowerMeter = 400.0f;
    bot::Style style = bot::StyleFor(LEVEL_MOVES);
    style.maxFrames = 250;
    const bot::Game g = bot::Play(board, style);
    EXPECT_EQ(g.powerUps, 1);
    EXPECT_EQ(board.m_Goals[1]->count, 4) << "every frozen piece was freed\n" << bot::Describe(board);
}

}  // namespace
