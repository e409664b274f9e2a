// The board's helping and destroying rules over small boards: the move the
// hint finds (and that it really makes a line), what the search answers when
// no move is left, clearing the hint and the selection, the reshuffle's
// colours, the bomb blast, and the power-ups from the click to their effect.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "Engine/Random.h"

namespace {

using test::BoardSpec;
using test::LoadBoard;

// Seven rows of "0123401" make a 7 x 7 board in which no line is formed yet; the blast tests
// reload it for every case so that each count starts from a full grid.
const std::vector<std::string> kSeven(7, "0123401");

struct BoardHintsTest : test::BoardTest {
    std::pair<int, int> CellOf(const BoardPiece* p) const { return {p->x, p->y}; }
    // Copies the first m_HintLength pieces of m_HintPath as (x, y) board cells. It yields an empty
    // list when the search set no hint, and that empty list is what the no-move cases compare
    // against.
    std::vector<std::pair<int, int>> HintCells() const {
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < board.m_HintLength; ++i) cells.push_back(CellOf(board.m_HintPath[i]));
        return cells;
    }
    // Swaps the kinds of two pieces in place.
    void SwapKinds(BoardPiece* a, BoardPiece* b) {
        // Only kind and colour change hands, so each piece keeps its own cell and the pointers in
        // m_HintPath still name the same two cells after the swap.
        std::swap(a->kind, b->kind);
        std::swap(a->colour, b->colour);
    }
    // Counts the run of the piece's kind through (x, y) along each axis, the piece itself
    // included, and reports a line at three or more. For example, two same-kind pieces to the left
    // give an across count of 3. The null check in the lambda stops each run at a hole or at the
    // board's edge.
    bool LineThrough(int x, int y) {
        BoardPiece* p = board.PieceAt(x, y);
        const int k = p->kind;
        auto is = [&](int cx, int cy) {
            const BoardPiece* q = board.PieceAt(cx, cy);
            return q && q->kind == k;
        };
        int across = 1, down = 1;
        for (int i = 1; is(x - i, y); ++i) ++across;
        for (int i = 1; is(x + i, y); ++i) ++across;
        for (int i = 1; is(x, y - i); ++i) ++down;
        for (int i = 1; is(x, y + i); ++i) ++down;
        return across >= 3 || down >= 3;
    }
};

TEST_F(BoardHintsTest, FindsTheMovesOfBothPatterns) {
    const struct {
        const char* name;
        std::vector<std::string> map;
        std::vector<std::pair<int, int>> hint;  // board cells, first the piece that slides in
    } cases[] = {
        {"two in a line and a third beside the gap", {"00123", "12041", "23412"}, {{3, 2}, {3, 1}}},
        {"two in a line and a third beyond the gap", {"00102", "12341", "23412"}, {{4, 1}, {3, 1}}},
        {"a gap between two and a third above it", {"12034", "30201", "41323"}, {{3, 1}, {3, 2}}},
        {"a locked third does not slide", {"00123", "12a41", "23412"}, {}},
        {"a frozen gap piece does not move", {"00A23", "12041", "23412"}, {}},
        {"blockers never line", {"xx123", "12x41", "23412"}, {}},
    };
    // Board cells sit one step right and down of the map's characters. In the first case, the '0'
    // at map row 1, column 2 is cell (3, 2), and sliding it up into cell (3, 1) turns the top row
    // into "000".
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = c.map})) << c.name;
        // With the spec's default level, FindHint(0) answers 1 when it finds a move and 0 when it
        // finds none. The other answers appear only in the meter cases below.
        const int result = board.FindHint(0);
        EXPECT_EQ(result, c.hint.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(HintCells(), c.hint) << c.name << "\n" << test::Joined(c.map);
    }
}

TEST_F(BoardHintsTest, WithoutALineAWildcardOrABonusPairIsTheHint) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"01234", "12*40", "23401"}}));
    EXPECT_EQ(board.FindHint(0), 1);
    // The map has no line to make, so the hint is the wildcard alone: cell (3, 2), from map row 1,
    // column 2, with a hint length of 1.
    EXPECT_EQ(HintCells(), (std::vector<std::pair<int, int>>{{3, 2}}));

    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"01234", "12340", "23401", "34012"}}));
    board.PieceAt(1, 1)->bonus = BONUS_BOMB;
    board.PieceAt(2, 1)->bonus = BONUS_ROW;
    board.PieceAt(4, 3)->bonus = BONUS_COLUMN;
    board.PieceAt(4, 4)->bonus = BONUS_SHOTS;
    // Two neighbouring bonus pairs exist: bomb and row at (1, 1) and (2, 1), and column and shots
    // at (4, 3) and (4, 4). The search reports the later one, listed with (4, 4) first.
    EXPECT_EQ(board.FindHint(0), 1);
    EXPECT_EQ(HintCells(), (std::vector<std::pair<int, int>>{{4, 4}, {4, 3}})) << "the last pair found";
}

TEST_F(BoardHintsTest, NoMoveAsksForAPowerUpOrAReshuffle) {
    const struct {
        const char* name;
        int levelType;
        float meter;
        int unlocked;
        int expect;
    } cases[] = {
        {"meter 250, three unlocked", LEVEL_MOVES, 250.0f, 3, -3},
        {"meter 400, two unlocked", LEVEL_MOVES, 400.0f, 2, -3},
        {"meter 400, all unlocked", LEVEL_MOVES, 400.0f, 4, -1},
        {"meter 100", LEVEL_MOVES, 100.0f, 4, -4},
        {"meter 90", LEVEL_MOVES, 90.0f, 4, 0},
        {"a time level", LEVEL_TIME, 400.0f, 4, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"01234", "12340", "23401"}, .levelType = c.levelType}));
        board.m_PowerMeter = c.meter;
        // g_PowerUpsUnlocked is a global rather than board state, so every case sets it together
        // with the meter before the search.
        g_PowerUpsUnlocked = c.unlocked;
        // The same moveless map gives a different answer depending on the meter and on how many
        // power-ups are unlocked. A meter of 90 and a time level both answer 0, the same as a
        // board without a move.
        EXPECT_EQ(board.FindHint(0), c.expect) << c.name;
        EXPECT_EQ(board.m_HintLength, 0) << c.name;
    }
}

TEST_F(BoardHintsTest, EveryHintOnRandomBoardsMakesALine) {
    int found = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // The board sizes cycle through 4 to 8 on each side. For example, seed 7 gives w = 4 + 7 %
        // 5 = 6 and h = 4 + 1 % 5 = 5.
        const int w = 4 + static_cast<int>(seed % 5), h = 4 + static_cast<int>(seed / 5 % 5);
        std::vector<std::string> map(h, std::string(w, 'o'));
        // Now and then a hole, a lock, ice or a blocker.
        if (seed % 3 == 0) map[h / 2][w / 2] = '.';
        if (seed % 4 == 0) map[h - 1][seed % w] = 'L';
        if (seed % 5 == 0) map[1][(seed / 3) % w] = 'I';
        if (seed % 7 == 0) map[0][(seed / 7) % w] = 'x';
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = map, .seed = seed}));
        if (board.FindHint(0) != 1) continue;
        ASSERT_EQ(board.m_HintLength, 2) << "seed " << seed;
        BoardPiece* a = board.m_HintPath[0];
        BoardPiece* b = board.m_HintPath[1];
        EXPECT_EQ(std::abs(a->x - b->x) + std::abs(a->y - b->y), 1) << "seed " << seed << ": not neighbours";
        EXPECT_FALSE(a->locked || a->frozen || b->locked || b->frozen) << "seed " << seed;
        // The swap is made on the live board before the line check. Every loop pass reloads the
        // board, so the changed kinds do not carry over to the next seed.
        SwapKinds(a, b);
        EXPECT_TRUE(LineThrough(a->x, a->y) || LineThrough(b->x, b->y))
            << "seed " << seed << "\n" << test::Joined(test::DescribeBoard(board));
        ++found;
    }
    EXPECT_GT(found, 200) << "most random boards have a move";
}

TEST_F(BoardHintsTest, ClearingTheSelectionDropsTheHintButKeepsTheGlowWhenAsked) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"00123", "12041", "23412"}}));
    ASSERT_EQ(board.FindHint(0), 1);
    for (int i = 0; i < board.m_HintLength; ++i) board.m_HintPath[i]->selected = 1;
    // The piece at (1, 3) is outside the hint path, which is (3, 2) and (3, 1). This lets the test
    // tell the selection's clearing apart from the hint's.
    BoardPiece* s = board.PieceAt(1, 3);
    s->selected = 1;
    s->glow = 0.7f;
    board.m_Selection[0] = s;
    board.m_SelectionCount = 1;
    board.m_Selecting = 1;
    board.m_HintShown = 1;
    board.m_HintTimer = 1.0f;
    board.ClearSelection(false);
    EXPECT_EQ(board.m_SelectionCount, 0);
    EXPECT_EQ(board.m_Selecting, 0);
    EXPECT_EQ(board.m_HintLength, 0);
    EXPECT_EQ(board.m_HintShown, 0);
    EXPECT_EQ(board.m_HintTimer, 5.0f);
    EXPECT_EQ(s->selected, 0);
    EXPECT_EQ(s->glow, 0.7f);
    board.ClearSelection(true);
    EXPECT_EQ(s->glow, 0.0f);
    // The hint alone leaves a selected piece selected.
    ASSERT_EQ(board.FindHint(0), 1);
    BoardPiece* first = board.m_HintPath[0];
    first->selected = 1;
    board.m_Selection[0] = first;
    board.m_SelectionCount = 1;
    // ClearHint resets only the hint, so the piece the player picked stays selected and stays in
    // m_Selection.
    board.ClearHint();
    EXPECT_EQ(first->selected, 1);
}

TEST_F(BoardHintsTest, ReshuffledColoursMakeNoLineAndKeepLockedAndFrozenPieces) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // Locked and frozen pieces in a row of the same kind, in the first
        // column too, where a line is easily overlooked.
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"Aoooooo", "ooaoooo", "Bobbooo", "ooooDoo", "Cooooooo",
                                                       "ooooooo"},
                                               .seed = seed}));
        // The check runs over columns 1 to m_Cols - 2 only, testing each cell as the middle of a
        // horizontal and a vertical triple. The at lambda returns -1 for an empty cell, so a hole
        // never counts toward a run.
        board.ShuffleColourMap();
        for (int x = 1; x < board.m_Cols - 1; ++x)
            for (int y = 1; y < board.m_Rows - 1; ++y) {
                const BoardPiece* p = board.PieceAt(x, y);
                if (!p) continue;
                const int v = board.m_ColourMap[x][y];
                EXPECT_GE(v, 0);
                EXPECT_LT(v, board.m_ColourCount);
                if (p->locked || p->frozen) {
                    // Locked and frozen pieces cannot move, so their colour-map value must equal
                    // the colour they already have.
                    EXPECT_EQ(v, p->colour) << "seed " << seed << " at " << x << "," << y;
                }
                auto at = [&](int cx, int cy) {
                    return board.PieceAt(cx, cy) ? board.m_ColourMap[cx][cy] : -1;
                };
                EXPECT_FALSE(at(x - 1, y) == v && at(x + 1, y) == v) << "seed " << seed << " at " << x << "," << y;
                EXPECT_FALSE(at(x, y - 1) == v && at(x, y + 1) == v) << "seed " << seed << " at " << x << "," << y;
            }
    }
}

TEST_F(BoardHintsTest, BlastsMarkTheirShapeClippedAtTheEdges) {
    const struct {
        int x, y, level, expect;
    } cases[] = {{4, 4, 1, 5}, {4, 4, 2, 9}, {4, 4, 3, 13}, {4, 4, 4, 21}, {4, 4, 0, 1}, {4, 4, 7, 1},
                 {1, 1, 3, 6},  {1, 1, 4, 8}, {7, 4, 2, 6}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSeven}));
        // The amplitude is zeroed first so that the value checked afterwards is the one this blast
        // set. Levels 1 and 2 shake by 8, levels 3 and 4 by 16, and levels 0 and 7 not at all.
        board.m_ShakeAmplitude = 0.0f;
        // The counts match these shapes: a plus of 5, a 3 x 3 square of 9, a diamond of 13, and a
        // 5 x 5 square less its four corners for 21. Clipped at the edges, the counts become 6 and
        // 8 at corner (1, 1), and 6 for the square at (7, 4) on the right edge.
        EXPECT_EQ(board.ExplodeBomb(c.x, c.y, static_cast<uint8_t>(c.level), true, true), c.expect)
            << "level " << c.level << " at " << c.x << "," << c.y;
        const float shake = c.level == 1 || c.level == 2 ? 8.0f : c.level == 3 || c.level == 4 ? 16.0f : 0.0f;
        EXPECT_EQ(board.m_ShakeAmplitude, shake) << "level " << c.level;
    }
}

TEST_F(BoardHintsTest, BlastsSpareWhatTheyMustAndFlagWhatTheyTake) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"00v00", "0#x*0", "0A0a0", "00000", "00000"}}));
    board.PieceAt(1, 3)->state = PIECE_FALLING;
    board.PieceAt(5, 3)->bonus = BONUS_ROW;
    board.PieceAt(3, 4)->kind = 18;
    // The level-4 blast at (3, 3) covers x and y from 1 to 5, minus the four corners. That is 21
    // cells, all of them on this 5 x 5 map.
    const int n = board.ExplodeBomb(3, 3, 4, false, false);
    EXPECT_EQ(board.m_ShakeAmplitude, 0.0f) << "no shake asked";
    // 21 cells, less the drop item, the immovable piece, kind 18 and the falling piece.
    EXPECT_EQ(n, 17);
    EXPECT_EQ(board.PieceAt(3, 1)->state, PIECE_IDLE) << "the drop item survives";
    EXPECT_EQ(board.PieceAt(2, 2)->state, PIECE_IDLE);
    EXPECT_EQ(board.PieceAt(3, 4)->state, PIECE_IDLE);
    EXPECT_EQ(board.PieceAt(1, 3)->state, PIECE_FALLING);
    EXPECT_EQ(board.PieceAt(3, 2)->state, PIECE_MARKED) << "a blocker is marked";
    EXPECT_EQ(board.PieceAt(3, 2)->flags, 0) << "without flags";
    EXPECT_EQ(board.PieceAt(4, 2)->flags, 0) << "a wildcard without flags";
    EXPECT_EQ(board.PieceAt(2, 3)->flags, 0) << "a frozen piece is freed, not flagged";
    EXPECT_EQ(board.PieceAt(3, 3)->flags, PF_BLAST | PF_SPARE_TILE) << "a blast that leaves the tiles";
    EXPECT_FLOAT_EQ(board.PieceAt(5, 3)->removeDelay, 0.2f) << "a bonus piece waits a little";
    EXPECT_EQ(board.PieceAt(4, 3)->flags, PF_BLAST | PF_SPARE_TILE) << "a locked piece";
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kSeven}));
    board.ExplodeBomb(4, 4, 1, true, true);
    EXPECT_EQ(board.PieceAt(4, 4)->flags, PF_BLAST);
    // A cell without a piece, or outside the grid, sets nothing off.
    board.CellAt(2, 2)->piece->state = PIECE_IDLE;
    board.DeletePieceAt(2, 2);
    EXPECT_EQ(board.ExplodeBomb(2, 2, 4, true, true), 0);
    EXPECT_EQ(board.ExplodeBomb(0, 0, 4, true, true), 0);
    EXPECT_EQ(board.ExplodeBomb(-3, 40, 4, true, true), 0);
}

TEST_F(BoardHintsTest, PowerUpsAreRefusedOnPiecesTheyCannotTake) {
    const struct {
        int type;
        char piece;
        bool accepted;
    } cases[] = {{1, 'x', true}, {1, '#', false}, {1, 'v', false}, {1, '0', true},  {2, 'x', false},
                 {2, '#', false}, {2, 'v', false}, {2, '*', true}, {3, 'y', true},  {3, '#', false},
                 {0, '#', true},  {4, '#', true}};
    for (const auto& c : cases) {
        // The piece under test is the third map character, which is cell (3, 1), the cell each
        // ApplyPowerUp call targets.
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {std::string("01") + c.piece + "23", "12340"}}));
        const int busy = board.m_BusyCount;
        EXPECT_EQ(board.ApplyPowerUp(c.type, 3, 1), c.accepted) << "type " << c.type << " on " << c.piece;
        // Only types 1 to 3 start a running power-up and add one to the busy count. Types 0 and 4
        // return true without starting one.
        const bool runs = c.accepted && c.type >= 1 && c.type <= 3;
        EXPECT_EQ(board.m_RunningPowerUp, runs ? c.type : -1) << "type " << c.type << " on " << c.piece;
        EXPECT_EQ(board.m_BusyCount, busy + (runs ? 1 : 0));
    }
}

TEST_F(BoardHintsTest, APowerUpActsOneSecondLaterOnWhatStillStandsThere) {
    const struct {
        const char* name;
        int type;
        bool emptied;
    } cases[] = {{"remove", 1, false}, {"remove, the piece gone", 1, true}, {"bonus", 2, false},
                 {"bonus, the piece gone", 2, true}, {"bomb", 3, false}, {"bomb, the piece gone", 3, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"01234", "12340", "23401", "34012"}}));
        const int busy = board.m_BusyCount;
        ASSERT_TRUE(board.ApplyPowerUp(c.type, 3, 2)) << c.name;
        // Two half-second updates make up the one-second wait. The piece can be deleted between
        // the two updates, and the effect then lands on the empty cell without failing.
        board.UpdatePowerUp(0.5f, 0.0f);
        EXPECT_EQ(board.m_RunningPowerUp, c.type) << c.name << ": still waiting";
        if (c.emptied) board.DeletePieceAt(3, 2);
        board.UpdatePowerUp(0.5f, 0.0f);
        EXPECT_EQ(board.m_RunningPowerUp, -1) << c.name;
        EXPECT_EQ(board.m_BusyCount, busy) << c.name << ": the hold goes when the effect has run";
        const BoardPiece* p = board.PieceAt(3, 2);
        if (c.emptied) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        if (c.type == 1) {
            EXPECT_EQ(p->state, PIECE_MARKED);
            EXPECT_TRUE(p->flags & PF_WHOLE_TILE);
        } else if (c.type == 2) {
            EXPECT_EQ(p->state, PIECE_IDLE);
            EXPECT_TRUE(p->flags & PF_PENDING) << "one of the pending bonuses";
        } else {
            EXPECT_EQ(p->state, PIECE_MARKED);
            // The bomb was aimed at (3, 2), so the mark at (3, 4) shows that its blast reaches two
            // cells down.
            EXPECT_EQ(board.PieceAt(3, 4)->state, PIECE_MARKED) << "the bomb's blast reaches two cells";
        }
    }
}

TEST_F(BoardHintsTest, ReshuffleWaitsForRestThenRecoloursInAWave) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"01234", "12v40", "2340*"}}));
    const int busy = board.m_BusyCount;
    board.PieceAt(1, 1)->selected = 1;
    // Starting the reshuffle clears the selected piece and holds the board with one busy count. A
    // second request is refused while this one runs, and the busy count is not raised again.
    ASSERT_TRUE(board.ApplyPowerUp(5, 1, 1));
    EXPECT_EQ(board.m_BusyCount, busy + 1);
    EXPECT_EQ(board.PieceAt(1, 1)->selected, 0);
    // A second reshuffle waits while this one runs.
    EXPECT_FALSE(board.ApplyPowerUp(5, 1, 1));
    EXPECT_EQ(board.m_BusyCount, busy + 1);
    board.m_CanPlay = 0;
    // With m_CanPlay at 0 the reshuffle stays in phase 0. When it becomes 1, the next update holds
    // every column and moves to phase 1.
    board.UpdatePowerUp(0.04f, 0.0f);
    EXPECT_EQ(board.m_PowerUpPhase, 0) << "waits for the board to rest";
    board.m_CanPlay = 1;
    board.UpdatePowerUp(0.04f, 0.0f);
    EXPECT_EQ(board.m_PowerUpPhase, 1);
    for (int x = 0; x < board.m_Cols; ++x) EXPECT_TRUE(board.m_ColumnFlags[x] & COLUMN_HOLD);
    // After a tenth of a second the reshuffle reaches phase 2, and its pieces switch to
    // PIECE_RECOLOUR with staggered delays; the piece at (4, 2) waits 1.8 seconds. The drop item
    // 'v' at (3, 2) keeps its kind.
    board.UpdatePowerUp(0.1f, 0.0f);
    EXPECT_EQ(board.m_PowerUpPhase, 2);
    EXPECT_EQ(board.PieceAt(1, 1)->state, PIECE_RECOLOUR);
    EXPECT_FLOAT_EQ(board.PieceAt(4, 2)->removeDelay, 1.8f);
    EXPECT_EQ(board.PieceAt(5, 3)->state, PIECE_RECOLOUR) << "a wildcard takes a colour too";
    EXPECT_EQ(board.PieceAt(3, 2)->state, PIECE_IDLE) << "the drop item keeps its kind";
    ASSERT_NE(board.FindActor(ACTOR_RESHUFFLE), nullptr);
    // The power-up stays running for as long as the reshuffle actor exists. It ends on the first
    // update after ClearActors removes that actor, which also gives back the busy count and
    // releases the column holds.
    board.UpdatePowerUp(1.0f, 0.0f);
    EXPECT_EQ(board.m_RunningPowerUp, 5) << "the sweep is still on its way";
    board.ClearActors();
    board.UpdatePowerUp(0.04f, 0.0f);
    EXPECT_EQ(board.m_RunningPowerUp, -1);
    EXPECT_EQ(board.m_BusyCount, busy);
    for (int x = 0; x < board.m_Cols; ++x) EXPECT_FALSE(board.m_ColumnFlags[x] & COLUMN_HOLD);
}

}  // namespace
