// The swap actors over small boards: what a swap's arrival decides (a line
// scored and counted as a move, the special piece a long line earns by its
// shape and the swap's direction, nothing at all and the slide back), the
// power swap that stands without a line and never costs a move, the last
// move holding the board, and a swap whose piece an effect took.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "Engine/StringsManager.h"

namespace {

using test::BoardSpec;
using test::LoadBoard;

// 1/32 s: the slide's 4 x dt steps land exactly on 1 after 8 frames.
constexpr float kDt = 0.03125f;

struct BoardSwapTest : test::BoardTest {
    // Swaps the pieces of map cells a and b as the input does (both swapping,
    // then the actor) and runs the actors until the swap has ended: the
    // frames it took.
    int Swap(int ax, int ay, int bx, int by, int32_t kind = ACTOR_SWAP) {
        BoardPiece* p = board.PieceAt(ax + 1, ay + 1);
        BoardPiece* q = board.PieceAt(bx + 1, by + 1);
        p->state = q->state = PIECE_SWAPPING;
        board.SpawnActor(kind, static_cast<float>(ax + 1), static_cast<float>(ay + 1), static_cast<float>(bx + 1),
                         static_cast<float>(by + 1), p->kind, q->kind, 0);
        for (int i = 1; i <= 100; ++i) {
            board.UpdateActors(kDt, 0.0f);
            if (!board.FindActor(kind)) return i;
        }
        return -1;
    }
    BoardPiece* At(int x, int y) { return board.PieceAt(x + 1, y + 1); }
};

TEST_F(BoardSwapTest, ArrivalByTheLinesItMakes) {
    const struct {
        const char* name;
        std::vector<std::string> map;
        int ax, ay, bx, by;   // the first selected piece, then the second
        int points;           // the swap's score: 5 N^2
        int fx, fy;           // the cell whose piece earns a special, if any
        uint16_t flag;        // the pending bit it earns
    } cases[] = {
        {"a line of three", {"0102", "1213", "2324"}, 1, 0, 1, 1, 45, -1, -1, 0},
        {"four down by a swap across: a row piece", {"313", "123", "414", "313", "434"}, 0, 1, 1, 1, 80, 1, 1,
         PF_TO_ROW},
        {"four across by a swap down: a column piece", {"3132", "1211", "3434"}, 1, 0, 1, 1, 80, 1, 1,
         PF_TO_COLUMN},
        {"a run of exactly five: a wildcard", {"23132", "11211", "34343"}, 2, 0, 2, 1, 125, 2, 1, PF_TO_WILDCARD},
        {"an L of five: a bomb", {"314", "121", "313", "414"}, 1, 0, 1, 1, 125, 1, 1, PF_TO_BOMB},
        {"a run of six is a bomb, not a wildcard", {"212113", "111211", "343434"}, 3, 0, 3, 1, 180, 3, 1,
         PF_TO_BOMB},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = c.map, .limit = 20})) << c.name;
        BoardPiece* first = At(c.ax, c.ay);
        BoardPiece* second = At(c.bx, c.by);
        EXPECT_EQ(Swap(c.ax, c.ay, c.bx, c.by), 8) << c.name << ": the pieces arrive after 0.25 s and it ends";
        EXPECT_EQ(At(c.bx, c.by), first) << c.name << ": the pieces stay exchanged";
        EXPECT_EQ(At(c.ax, c.ay), second) << c.name;
        EXPECT_EQ(first->x, c.bx + 1) << c.name;
        EXPECT_EQ(first->px, static_cast<float>((c.bx + 1) * 50)) << c.name;
        EXPECT_EQ(board.m_Score, static_cast<float>(c.points)) << c.name;
        EXPECT_EQ(board.m_Limit, 19.0f) << c.name << ": a move counted on arrival";
        EXPECT_EQ(Text(STR_SLOT_HUD_LIMIT), "19") << c.name;
        EXPECT_EQ(board.m_ClockPulse, 1.0f) << c.name;
        for (const BoardPiece* p : {first, second})
            EXPECT_NE(p->state, PIECE_SWAPPING) << c.name << ": no piece keeps swapping";
        for (int x = 0; x < board.m_Cols - 2; ++x)
            for (int y = 0; y < board.m_Rows - 2; ++y) {
                const uint16_t pending = At(x, y)->flags & PF_PENDING;
                EXPECT_EQ(pending, x == c.fx && y == c.fy ? c.flag : 0) << c.name << " at " << x << ", " << y;
            }
        board.UnloadLevel();
    }
}

TEST_F(BoardSwapTest, ASwapThatMakesNothingSlidesBackForFree) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0123", "1230", "2301"}, .limit = 20}));
    BoardPiece* p = At(0, 0);
    BoardPiece* q = At(1, 0);
    p->state = q->state = PIECE_SWAPPING;
    board.SpawnActor(ACTOR_SWAP, 1.0f, 1.0f, 2.0f, 1.0f, p->kind, q->kind, 0);
    for (int i = 0; i < 4; ++i) board.UpdateActors(kDt, 0.0f);
    EXPECT_EQ(p->px, 75.0f) << "half way over after 1/8 s";
    EXPECT_EQ(q->px, 75.0f);
    int frames = 4;
    while (board.FindActor(ACTOR_SWAP) && frames < 100) {
        board.UpdateActors(kDt, 0.0f);
        ++frames;
    }
    // 0.25 s there and 0.25 s back, the arrival's frame being the first step back.
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(At(0, 0), p);
    EXPECT_EQ(At(1, 0), q);
    EXPECT_EQ(p->state, PIECE_IDLE);
    EXPECT_EQ(q->state, PIECE_IDLE);
    EXPECT_EQ(p->px, 50.0f);
    EXPECT_EQ(q->px, 100.0f);
    EXPECT_EQ(p->x, 1);
    EXPECT_EQ(board.m_Limit, 20.0f) << "no move spent";
    EXPECT_EQ(board.m_Score, 0.0f);
}

TEST_F(BoardSwapTest, ThePowerSwapStandsAndNeverCostsAMove) {
    const struct {
        const char* name;
        std::vector<std::string> map;
        int points;
    } cases[] = {
        {"without a line", {"0123", "1230", "2301"}, 0},
        {"with a line", {"0102", "1213", "2324"}, 45},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = c.map, .limit = 20})) << c.name;
        BoardPiece* p = At(1, 0);
        BoardPiece* q = At(1, 1);
        EXPECT_EQ(Swap(1, 0, 1, 1, ACTOR_POWERSWAP), 8) << c.name;
        EXPECT_EQ(At(1, 1), p) << c.name << ": it stays swapped";
        EXPECT_EQ(At(1, 0), q) << c.name;
        EXPECT_NE(p->state, PIECE_SWAPPING) << c.name;
        EXPECT_NE(q->state, PIECE_SWAPPING) << c.name;
        EXPECT_EQ(board.m_Score, static_cast<float>(c.points)) << c.name;
        EXPECT_EQ(board.m_Limit, 20.0f) << c.name;
        board.UnloadLevel();
    }
}

TEST_F(BoardSwapTest, TheLastMoveHoldsTheBoard) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0102", "1213", "2324"}, .limit = 1}));
    board.m_BusyCount = 0;
    Swap(1, 0, 1, 1);
    EXPECT_EQ(board.m_Limit, 0.0f);
    EXPECT_EQ(board.m_BusyCount, 1) << "until the level's end takes over";
    EXPECT_EQ(Text(STR_SLOT_HUD_LIMIT), "0");
}

TEST_F(BoardSwapTest, TimeLevelsCountNoMoves) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0102", "1213", "2324"}, .levelType = LEVEL_TIME, .limit = 60}));
    Swap(1, 0, 1, 1);
    EXPECT_EQ(board.m_Score, 45.0f);
    EXPECT_EQ(board.m_Limit, 60.99f);
}

TEST_F(BoardSwapTest, ASwapWhosePieceWasTakenEndsWithTheOtherAtRest) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0123", "1230", "2301"}, .limit = 20}));
    BoardPiece* p = At(0, 0);
    BoardPiece* q = At(1, 0);
    p->state = q->state = PIECE_SWAPPING;
    board.SpawnActor(ACTOR_SWAP, 1.0f, 1.0f, 2.0f, 1.0f, p->kind, q->kind, 0);
    board.UpdateActors(kDt, 0.0f);
    board.DeletePieceAt(2, 1);  // as if an effect had removed it
    board.UpdateActors(kDt, 0.0f);
    EXPECT_EQ(board.FindActor(ACTOR_SWAP), nullptr);
    EXPECT_EQ(At(0, 0), p);
    EXPECT_EQ(p->state, PIECE_IDLE);
    EXPECT_EQ(p->px, 50.0f) << "back in its own cell";
    EXPECT_EQ(At(1, 0), nullptr);
}
}  // namespace
