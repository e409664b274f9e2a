// The board's special actors and effects: shots, sweeps, pointers, the
// bomb-and-line combination, comets, the storm and its meteors, the
// reshuffle's sweep, the drop item's flight; what bonus pieces and wildcards
// do when they go off, the special combinations of a swap, the level-end
// shots and the time bonuses. Most cases run the actors alone over a board
// from a map, so the marks they leave stay on the board to be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Engine/Common.h"
#include "Engine/Maths.h"
#include "Engine/Playground.h"

namespace {
// 1/32 s: exact in binary, so timers land on their ends without drift.
constexpr float kDt = 0.03125f;

// One frame of the actors, with the periodic ticks they emit by.
void StepActors(CPlayground& b, float dt = kDt) {
    // The shared ticker moves forward by the same dt as the actors, so anything the actors time by
    // its ticks stays in step with their own clocks.
    g_Ticker.Update(dt);
    b.UpdateActors(dt, 0.0f);
}

// Frames until no actor is left; -1 when some outlive max.
int RunActorsOut(CPlayground& b, int max, float dt = kDt) {
    // Frames are counted from 1, so an actor that ends in its first frame gives 1; a board with no
    // actors at all still takes one step and also gives 1.
    for (int i = 1; i <= max; ++i) {
        StepActors(b, dt);
        if (b.ActorCount() == 0) return i;
    }
    // Every test that runs actors out expects a positive count, so -1 shows up there as a failed
    // check, not as a crash.
    return -1;
}

int CountActors(const CPlayground& b, int32_t kind) {
    int n = 0;
    // The comparison gives a bool, which adds as 0 or 1.
    for (const BoardActor* a : b.m_Actors) n += a->kind == kind;
    return n;
}

// Centres are the cell index times the cell size plus the origin. The shot test below measures the
// distance between cells (1, 1) and (5, 6) as hypot(200, 250), which is 4 and 5 cell steps of 50
// px each.
float CentreX(const CPlayground& b, int32_t x) { return static_cast<float>(x * b.m_CellW + b.m_OriginX); }
float CentreY(const CPlayground& b, int32_t y) { return static_cast<float>(y * b.m_CellH + b.m_OriginY); }

// The board cells as rows: 'X' a marked piece, 'o' any other piece, ' ' an
// empty tile, '.' no tile.
std::string Marks(const CPlayground& b) {
    std::string s;
    // Only the inner cells are read: row and column 0 and the last ones form a border ring. Map
    // coordinates therefore start at 1, so the first map row is y 1.
    for (int32_t y = 1; y < b.m_Rows - 1; ++y) {
        for (int32_t x = 1; x < b.m_Cols - 1; ++x) {
            const BoardCell* c = b.CellAt(x, y);
            const BoardPiece* p = c->piece;
            // A cell with no piece shows '.' when its kind is 0 and ' ' otherwise; a cell with a
            // piece shows 'X' only when that piece is marked.
            s += !p ? (c->kind == 0 ? '.' : ' ') : (p->state == PIECE_MARKED ? 'X' : 'o');
        }
        s += '\n';
    }
    return s;
}

std::string Rows(const std::vector<std::string>& rows) {
    std::string s;
    // Each row ends in a newline, as in Marks, so the two strings can be compared whole.
    for (const std::string& r : rows) s += r + "\n";
    return s;
}

bool AnyColumnHeld(const CPlayground& b) {
    // The border columns are scanned too, because the combination test holds column lineX - 1,
    // which at the edge is column 0.
    for (int32_t x = 0; x < b.m_Cols; ++x)
        if (b.m_ColumnFlags[x] & COLUMN_HOLD) return true;
    return false;
}

// A 7 x 7 board with no line in it.
const std::vector<std::string> kPlain = {
    "0123401", "2340123", "4012340", "1234012", "3401234", "0123401", "2340123",
};

class BoardSpecials : public test::BoardTest {
protected:
    void Load(const test::BoardSpec& spec) {
        ASSERT_TRUE(test::LoadBoard(board, spec));
        // Each case starts with nothing holding play and the ticker at zero, so the busy-count and
        // timing checks below count only what the test itself starts.
        board.m_BusyCount = 0;
        g_Ticker.Reset();
    }
    void Load(const std::vector<std::string>& map) {
        test::BoardSpec spec;
        spec.map = map;
        Load(spec);
    }
    BoardPiece& Piece(int32_t x, int32_t y) {
        // Tests take the result by reference and change its state, bonus and flags directly before
        // running the board.
        BoardPiece* p = board.PieceAt(x, y);
        EXPECT_NE(p, nullptr) << "no piece at " << x << "," << y;
        return *p;
    }
};
}  // namespace

// Without a level every kind still runs to its end (the cells it aims at are
// simply empty) and gives back the busy count it took, the actors it starts
// included (the combination's sweeps, the comet's storm).
TEST(BoardSpecialActors, EveryKindThatHoldsPlayGivesItsBusyCountBack) {
    // Each kind is spawned on a fresh board with no level loaded, so nothing it aims at exists.
    const int32_t kinds[] = {ACTOR_SHOT,     ACTOR_SWEEP,    ACTOR_STRIKE, ACTOR_CHARGE, ACTOR_COMBO,
                             ACTOR_MOVESHOT, ACTOR_TIMESHOT, ACTOR_COMET,  ACTOR_STORM,  ACTOR_METEOR};
    for (int32_t kind : kinds) {
        CPlayground b;
        // A baseline of 3 shows that each actor adds exactly one while it runs and gives exactly
        // one back, without touching the count it found.
        b.m_BusyCount = 3;
        ASSERT_GE(b.SpawnActor(kind, 100.0f, 100.0f, 300.0f, 200.0f, kind == ACTOR_COMET ? 90 : 1, 2, 0), 0);
        EXPECT_EQ(b.m_BusyCount, 4) << "kind " << kind;
        // 2000 frames of 1/32 s is 62.5 s of play time.
        EXPECT_GT(RunActorsOut(b, 2000), 0) << "kind " << kind << " never ended";
        EXPECT_EQ(b.m_BusyCount, 3) << "kind " << kind;
    }
}

TEST_F(BoardSpecials, AShotLandsAtTheEndOfItsFlightAndTakesOnlyAPieceAtRest) {
    struct Case {
        const char* name;
        int state;       // the target piece's state when the shot lands; -1 no piece
        bool selected;
        bool marked;     // the piece is marked for removal by the blast flag
    };
    // Only pieces that are idle or falling are taken. A swapping piece is left alone, a vanishing
    // one keeps its own removal, and an empty cell takes nothing, yet the shot still ends and
    // shakes the board.
    const Case cases[] = {
        {"an idle piece", PIECE_IDLE, false, true},
        {"a falling piece", PIECE_FALLING, false, true},
        {"a selected piece: the selection goes first", PIECE_IDLE, true, true},
        {"a piece under a swap is left to the swap", PIECE_SWAPPING, false, false},
        {"a piece already going", PIECE_VANISHING, false, false},
        {"an empty cell", -1, false, false},
    };
    for (const Case& c : cases) {
        Load(kPlain);
        BoardPiece* target = board.PieceAt(5, 6);
        if (c.state < 0) {
            board.DeletePieceAt(5, 6);
            target = nullptr;
        } else {
            target->state = c.state;
            // The selection is set up the way the board keeps it: the flag on the piece, the first
            // slot and a count of 1.
            if (c.selected) {
                target->selected = 1;
                board.m_Selection[0] = target;
                board.m_SelectionCount = 1;
            }
        }
        // A shot from cell (1, 1) to cell (5, 6); the target cell is also passed as the two
        // integer parameters.
        ASSERT_GE(board.SpawnActor(ACTOR_SHOT, CentreX(board, 1), CentreY(board, 1), CentreX(board, 5),
                                   CentreY(board, 6), 5, 6, 1),
                  0);
        // span is the flight time. The distance of hypot(200, 250) ≈ 320.2 px at 800 px/s gives
        // 0.400 s, and the random part adds at most 0.4 s, so span lies in [0.400, 0.800].
        const float span = board.m_Actors[0]->span;
        EXPECT_GE(span, std::hypot(200.0f, 250.0f) / 800.0f) << c.name;
        EXPECT_LE(span, std::hypot(200.0f, 250.0f) / 800.0f + 0.4f) << c.name;
        EXPECT_EQ(board.m_BusyCount, 1);
        const int frames = RunActorsOut(board, 200);
        // With a span of 0.5 s, for example, ceil(0.5 / 0.03125) = 16 frames.
        EXPECT_EQ(frames, static_cast<int>(std::ceil(span / kDt))) << c.name << ": lands when its flight is over";
        EXPECT_EQ(board.m_BusyCount, 0) << c.name;
        EXPECT_EQ(board.m_ShakeAmplitude, 4.0f) << c.name << ": the board shakes whatever it hit";
        if (target) {
            // Being marked and carrying the blast flag go together: both are set, or neither is.
            EXPECT_EQ(target->state == PIECE_MARKED, c.marked) << c.name;
            EXPECT_EQ((target->flags & PF_BLAST) != 0, c.marked) << c.name;
        }
        if (c.selected) {
            EXPECT_EQ(board.m_SelectionCount, 0) << c.name;
        }
        // Each case loads its own board, so the previous one is unloaded first.
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, ShotsOfOneBurstLandAtTheirOwnTimes) {
    Load(kPlain);
    for (int i = 0; i < 8; ++i)
        board.SpawnActor(ACTOR_SHOT, CentreX(board, 4), CentreY(board, 4), CentreX(board, 1), CentreY(board, 1), 1, 1,
                         1);
    std::vector<float> spans;
    for (const BoardActor* a : board.m_Actors) spans.push_back(a->span);
    std::sort(spans.begin(), spans.end());
    // All eight shots fly the same distance, so any spread wider than 0.01 s between the shortest
    // and longest span comes from the random part alone.
    EXPECT_LT(spans.front() + 0.01f, spans.back()) << "equal distances, yet each flight has its own random part";
}

TEST_F(BoardSpecials, ATimeShotAddsASecondToTheClock) {
    test::BoardSpec spec;
    spec.map = kPlain;
    spec.levelType = LEVEL_TIME;
    spec.limit = 90;
    Load(spec);
    // A limit of 90 loads as 90.99, so the clock shows 90 for its whole first second.
    ASSERT_FLOAT_EQ(board.m_Limit, 90.99f);
    board.SpawnActor(ACTOR_TIMESHOT, 100.0f, 200.0f, 118.0f, 30.0f, 1, 3, 0);
    EXPECT_GT(RunActorsOut(board, 200), 0);
    EXPECT_FLOAT_EQ(board.m_Limit, 91.99f);
    // 91.99 s is shown as whole seconds in minutes and seconds: 91 s becomes "01:31".
    EXPECT_EQ(Text(STR_SLOT_HUD_LIMIT), "01:31");
    EXPECT_EQ(board.m_BusyCount, 0);
}

TEST_F(BoardSpecials, ASweepReachesItsFirstCellByTheSideItEnters) {
    // 6 px a frame: the next cell right or below is 25 px away (frame 5),
    // the next one left or above 75 px (frame 13).
    const float dt = 0.008f;
    struct Case {
        int direction;
        int nextX, nextY;
        int frames;      // until the next cell is reached
        int framesOut;   // until the sweep has left the screen
    };
    // The directions are 0 right, 1 up, 2 left, 3 down. The exits follow the same arithmetic: 225
    // + 6 × 134 = 1029 > 1024 while 6 × 133 gives 1023; 225 − 6 × 38 = −3; 225 + 6 × 91 = 771 >
    // 768.
    const Case cases[] = {
        {0, 5, 4, 5, 134},   // right from x 225: ends past 1024
        {1, 4, 3, 13, 38},   // up from y 225: ends above 0
        {2, 3, 4, 13, 38},   // left: ends left of 0
        {3, 4, 5, 5, 91},    // down: ends past 768
    };
    for (const Case& c : cases) {
        Load(kPlain);
        // As in every sweep spawn here, the fourth and fifth arguments are the start cell's
        // coordinates.
        board.SpawnActor(ACTOR_SWEEP, CentreX(board, 4), CentreY(board, 4), 4.0f, 4.0f, c.direction, 0, 0);
        // The loop stops one frame short of arrival, so the next check sees the cell still
        // unmarked.
        for (int i = 1; i < c.frames; ++i) StepActors(board, dt);
        EXPECT_NE(Piece(c.nextX, c.nextY).state, PIECE_MARKED) << "direction " << c.direction;
        StepActors(board, dt);
        EXPECT_EQ(Piece(c.nextX, c.nextY).state, PIECE_MARKED) << "direction " << c.direction;
        EXPECT_EQ(Piece(4, 4).state, PIECE_IDLE) << "the start cell is not its own";
        // The sweep is run to one frame before it leaves, then the final step removes it.
        for (int i = c.frames; i < c.framesOut - 1; ++i) StepActors(board, dt);
        EXPECT_EQ(board.ActorCount(), 1) << "direction " << c.direction;
        StepActors(board, dt);
        EXPECT_EQ(board.ActorCount(), 0) << "direction " << c.direction;
        EXPECT_EQ(board.m_BusyCount, 0);
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, ASweepMarksWhatItMaySweepAndScoresEach) {
    // Row 2 holds, from x 1: the start cell, a drop item 'v', a 2, an immovable '#', a 3 and a
    // blocker 'x', then a 4 that is set falling below.
    Load({"0123401", "0v2#3x4", "2340123"});
    BoardPiece& falling = Piece(7, 2);
    falling.state = PIECE_FALLING;
    board.SpawnActor(ACTOR_SWEEP, CentreX(board, 1), CentreY(board, 2), 1.0f, 2.0f, 0, 0, 0);
    const float score = board.m_Score;
    EXPECT_GT(RunActorsOut(board, 200), 0);
    // The drop item, the immovable piece and the falling piece stay; the
    // blocker goes like a colour piece.
    EXPECT_EQ(Marks(board), Rows({"ooooooo", "ooXoXXo", "ooooooo"}));
    // Three pieces are marked: the 2, the 3 and the blocker, at 15 points each.
    EXPECT_FLOAT_EQ(board.m_Score - score, 3 * 15.0f);
    EXPECT_NE(Piece(3, 2).flags & PF_BLAST, 0);
}

TEST_F(BoardSpecials, TheLastVerticalSweepOfAColumnReleasesItUnlessTheGateFills) {
    for (int gateState : {0, 1}) {
        Load(kPlain);
        board.m_GateState = gateState;
        // An up sweep and a down sweep in the same column 4. Both hold the column, so the one that
        // leaves first must not release it.
        board.SpawnActor(ACTOR_SWEEP, CentreX(board, 4), CentreY(board, 4), 4.0f, 4.0f, 1, 0, 0);
        board.SpawnActor(ACTOR_SWEEP, CentreX(board, 4), CentreY(board, 4), 4.0f, 4.0f, 3, 0, 0);
        EXPECT_TRUE(board.m_ColumnFlags[4] & COLUMN_HOLD);
        while (board.ActorCount() == 2) StepActors(board);
        EXPECT_TRUE(board.m_ColumnFlags[4] & COLUMN_HOLD) << "the sweep down still runs in the column";
        RunActorsOut(board, 200);
        // With the gate state at 1 the column stays held even after the last sweep has gone.
        EXPECT_EQ((board.m_ColumnFlags[4] & COLUMN_HOLD) != 0, gateState == 1) << "gate state " << gateState;
        // Column 4 is marked in every row but the start row 4.
        EXPECT_EQ(Marks(board), Rows({"oooXooo", "oooXooo", "oooXooo", "ooooooo", "oooXooo", "oooXooo", "oooXooo"}));
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, APointerArrivesFromAnyHeading) {
    Load(kPlain);
    const float tx = CentreX(board, 4), ty = CentreY(board, 4);
    for (float dt : {0.04f, 0.025f, 0.01f}) {
        for (int degrees = 0; degrees < 360; degrees += 15) {
            // The pointer starts 180 px out on each 15° heading around the target cell's centre.
            const float r = 180.0f, a = static_cast<float>(degrees) * kPi / 180.0f;
            BoardPiece& p = Piece(4, 4);
            // The previous pass marked this piece, so it is set back to idle before each spawn.
            p.state = PIECE_IDLE;
            board.SpawnActor(ACTOR_STRIKE, tx + r * std::cos(a), ty + r * std::sin(a), tx, ty, 4, 4, 0);
            // The frame budget assumes at least 400 px/s plus two frames. At dt 0.04 that is 180 /
            // 16 = 11.25, giving 13 frames; at dt 0.01 it is 45 + 2 = 47.
            const int limit = static_cast<int>(r / (400.0f * dt)) + 2;
            EXPECT_GT(RunActorsOut(board, limit, dt), 0) << degrees << " degrees at dt " << dt;
            EXPECT_EQ(p.state, PIECE_MARKED) << degrees << " degrees at dt " << dt;
            board.ClearActors();
        }
    }
    EXPECT_EQ(board.m_BusyCount, 0);
}

TEST_F(BoardSpecials, StrikesScoreTheirPiecesAndTheLastOneReleasesTheColumns) {
    Load(kPlain);
    board.HoldAllColumns(true);
    Piece(3, 3).state = PIECE_SWAPPING;
    const float from = CentreX(board, 1);
    // Three strikes of different lengths.
    for (int x : {2, 3, 6}) board.SpawnActor(ACTOR_STRIKE, from, from, CentreX(board, x), CentreY(board, x), x, x, 0);
    const float score = board.m_Score;
    while (board.ActorCount() == 3) StepActors(board);
    EXPECT_TRUE(AnyColumnHeld(board)) << "an earlier strike releases nothing";
    RunActorsOut(board, 200);
    EXPECT_FALSE(AnyColumnHeld(board));
    EXPECT_EQ(Piece(2, 2).state, PIECE_MARKED);
    EXPECT_EQ(Piece(3, 3).state, PIECE_SWAPPING) << "a piece under a swap is not struck";
    EXPECT_EQ(Piece(6, 6).state, PIECE_MARKED);
    // The whole score rise of 20 comes from the two pieces that were struck.
    EXPECT_FLOAT_EQ(board.m_Score - score, 20.0f);
    EXPECT_EQ(board.m_BusyCount, 0);
}

TEST_F(BoardSpecials, AChargeMakesALinePieceFreedOfIceAndLocksForTheLevelsEnd) {
    test::BoardSpec spec;
    // A frozen 0 at (2, 2), a locked 2 at (4, 2) with fillers below it.
    spec.map = {"01234", "1A3c0", "234o1", "340o2"};
    spec.goals = {{9, 2}};
    Load(spec);
    ASSERT_EQ(Piece(4, 3).kind, PIECE_FILLER);
    const float from = CentreX(board, 1);
    for (int x : {1, 2, 4})
        board.SpawnActor(ACTOR_CHARGE, from, from, CentreX(board, x), CentreY(board, 2), x, 2, 0);
    // The columns are held after the spawns so that the check below sees the last charge release
    // them.
    board.HoldAllColumns(true);
    RunActorsOut(board, 200);
    EXPECT_FALSE(AnyColumnHeld(board));
    for (int x : {1, 2, 4}) {
        const BoardPiece& p = Piece(x, 2);
        EXPECT_TRUE(p.bonus == BONUS_ROW || p.bonus == BONUS_COLUMN) << x;
        EXPECT_EQ(p.state, PIECE_IDLE) << x;
        EXPECT_EQ(p.frozen, 0) << x;
        EXPECT_EQ(p.locked, 0) << x;
    }
    // Each of the three charged pieces is also listed for the level-end bonus.
    EXPECT_EQ(board.m_LevelEndBonus.size(), 3u);
    const LevelGoal* ice = nullptr;
    for (const LevelGoal* g : board.m_Goals)
        if (g->type == GOAL_ICE) ice = g;
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->count, 1) << "the thawed piece counts";
    EXPECT_EQ(board.PieceAt(4, 3), nullptr) << "the fillers under the lock go";
    EXPECT_EQ(board.PieceAt(4, 4), nullptr);
    EXPECT_EQ(board.m_BusyCount, 0);
}

TEST_F(BoardSpecials, TheCombinationClearsAroundItsCellThenSweepsThreeLines) {
    struct Case {
        const char* name;
        // Bonus 3 is a row piece and bonus 4 a column piece, matching the case names here and in
        // RemovedBonusPiecesGoOff.
        int bombX, lineX, lineBonus;  // both in row 4: the line piece's cell is the swap's target
        std::vector<std::string> around;  // at 0.5 s
        std::vector<std::string> swept;   // once every sweep has run
    };
    const Case cases[] = {
        {"bomb and column piece: three columns",
         3, 4, 4,
         {"ooooooo", "ooooooo", "ooXXXoo", "ooXXXoo", "ooXXXoo", "ooooooo", "ooooooo"},
         {"ooXXXoo", "ooXXXoo", "ooXXXoo", "ooXXXoo", "ooXXXoo", "ooXoXoo", "ooXXXoo"}},
        {"bomb and row piece: three rows",
         3, 4, 3,
         {"ooooooo", "ooooooo", "ooXXXoo", "ooXXXoo", "ooXXXoo", "ooooooo", "ooooooo"},
         {"ooooooo", "ooooooo", "XXXXXXX", "XXXXXXX", "XXXXXXX", "ooooooo", "ooooooo"}},
        {"at the edge the lines outside the board are left out",
         2, 1, 4,
         {"ooooooo", "ooooooo", "XXooooo", "XXooooo", "XXooooo", "ooooooo", "ooooooo"},
         {"XXooooo", "XXooooo", "XXooooo", "XXooooo", "XXooooo", "Xoooooo", "XXooooo"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> map = kPlain;
        // map[5] is board row 6 and index 3 is x 4, since the map starts at cell (1, 1).
        map[5][3] = 'v';  // a drop item at (4, 6): never cleared
        // For the edge case the whole row is replaced, which moves the drop item to (2, 6) and
        // drops the one at (4, 6).
        if (c.lineX == 1) map[5] = "0v23401";
        Load(map);
        Piece(c.bombX, 4).bonus = BONUS_BOMB;
        Piece(c.lineX, 4).bonus = c.lineBonus;
        ASSERT_TRUE(board.ApplySwapCombination(c.bombX, 4, c.lineX, 4)) << c.name;
        EXPECT_EQ(Piece(c.bombX, 4).bonus, 0);
        EXPECT_EQ(Piece(c.lineX, 4).bonus, 0);
        ASSERT_EQ(CountActors(board, ACTOR_COMBO), 1) << c.name;
        EXPECT_EQ(board.m_Actors[0]->cellX, c.lineX);
        // The three columns around the line piece are held from the moment of the swap; at the
        // edge this includes border column 0.
        for (int x = c.lineX - 1; x <= c.lineX + 1; ++x)
            EXPECT_TRUE(board.m_ColumnFlags[x] & COLUMN_HOLD) << c.name << ": column " << x;
        // 15 frames is 0.46875 s; the 16th frame lands exactly on 0.5 s, which 1/32 s steps allow.
        for (int i = 0; i < 15; ++i) StepActors(board);
        EXPECT_NE(Piece(c.lineX, 3).state, PIECE_MARKED) << c.name << ": not before 0.5 s";
        StepActors(board);  // 0.5 s
        EXPECT_EQ(Marks(board), Rows(c.around)) << c.name;
        // Frames 17 to 31 start no sweep; on frame 32, at 1 s, the combination actor is replaced.
        for (int i = 0; i < 15; ++i) StepActors(board);
        EXPECT_EQ(CountActors(board, ACTOR_SWEEP), 0) << c.name;
        StepActors(board);  // 1 s
        EXPECT_EQ(CountActors(board, ACTOR_COMBO), 0) << c.name;
        // Six sweeps are three lines, each swept in two directions. The count is the same in the
        // edge case too.
        EXPECT_EQ(CountActors(board, ACTOR_SWEEP), 6) << c.name;
        RunActorsOut(board, 200);
        // In the column cases the drop item's cell in row 6 stays 'o' while the rest of its column
        // is swept.
        EXPECT_EQ(Marks(board), Rows(c.swept)) << c.name;
        EXPECT_EQ(board.m_BusyCount, 0) << c.name;
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, TwoLinePiecesSweepACrossOrEachTheirOwnLine) {
    struct Case {
        const char* name;
        int bonusS, bonusT;  // S (3, 4), T (4, 4)
        std::vector<std::string> swept;
    };
    // Equal bonuses: S sweeps its column, T its row. Different: each its own.
    const std::vector<std::string> columnS = {"ooXoooo", "ooXoooo", "ooXoooo", "XXXXXXX",
                                              "ooXoooo", "ooXoooo", "ooXoooo"};
    const std::vector<std::string> columnT = {"oooXooo", "oooXooo", "oooXooo", "XXXXXXX",
                                              "oooXooo", "oooXooo", "oooXooo"};
    const Case cases[] = {
        {"two row pieces", 3, 3, columnS},
        {"two column pieces", 4, 4, columnS},
        {"a row piece and a column piece", 3, 4, columnT},
        {"a column piece and a row piece", 4, 3, columnS},
    };
    for (const Case& c : cases) {
        Load(kPlain);
        Piece(3, 4).bonus = c.bonusS;
        Piece(4, 4).bonus = c.bonusT;
        ASSERT_TRUE(board.ApplySwapCombination(3, 4, 4, 4)) << c.name;
        // Four sweeps are two lines with two directions each.
        EXPECT_EQ(CountActors(board, ACTOR_SWEEP), 4) << c.name;
        EXPECT_EQ(Piece(3, 4).bonus + Piece(4, 4).bonus, 0) << c.name;
        RunActorsOut(board, 200);
        EXPECT_EQ(Marks(board), Rows(c.swept)) << c.name;
        EXPECT_EQ(board.m_BusyCount, 0) << c.name;
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, TwoBombsBlowTheBigBlastAtTheTarget) {
    Load(kPlain);
    Piece(3, 4).bonus = BONUS_BOMB;
    Piece(4, 4).bonus = BONUS_BOMB;
    const float score = board.m_Score;
    ASSERT_TRUE(board.ApplySwapCombination(3, 4, 4, 4));
    // The big blast scores 250 and shakes with amplitude 16, four times the shot's 4.
    EXPECT_FLOAT_EQ(board.m_Score - score, 250.0f);
    EXPECT_EQ(board.m_ShakeAmplitude, 16.0f);
    // The blast is a 5 × 5 square centred on the target (4, 4), without its four corners.
    EXPECT_EQ(Marks(board), Rows({"ooooooo", "ooXXXoo", "oXXXXXo", "oXXXXXo", "oXXXXXo", "ooXXXoo", "ooooooo"}));
    EXPECT_EQ(Piece(3, 4).bonus + Piece(4, 4).bonus, 0) << "neither bomb goes off again";
}

TEST_F(BoardSpecials, SwapsThatAreNoCombination) {
    struct Case {
        const char* name;
        int kindS, bonusS, kindT, bonusT;
    };
    const Case cases[] = {
        {"two plain pieces", 1, 0, 2, 0},
        {"a wildcard and a drop item", PIECE_WILDCARD, 0, PIECE_DROPITEM, 0},
        {"a bomb and a shots piece", 1, 1, 2, 2},
        {"a line piece and a time piece", 1, 3, 2, 5},
        {"a bomb and a plain piece", 1, 1, 2, 0},
    };
    for (const Case& c : cases) {
        Load(kPlain);
        BoardPiece& s = Piece(3, 4);
        BoardPiece& t = Piece(4, 4);
        s.kind = c.kindS;
        s.bonus = c.bonusS;
        t.kind = c.kindT;
        t.bonus = c.bonusT;
        // A false result must leave the board untouched: no actors and no marks.
        EXPECT_FALSE(board.ApplySwapCombination(3, 4, 4, 4)) << c.name;
        EXPECT_EQ(board.ActorCount(), 0) << c.name;
        EXPECT_EQ(Marks(board).find('X'), std::string::npos) << c.name;
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, AWildcardWithAnOrdinaryPieceTakesThatPieceAsItsPartner) {
    for (bool wildcardFirst : {true, false}) {
        Load(kPlain);
        BoardPiece& w = Piece(wildcardFirst ? 3 : 4, 4);
        BoardPiece& q = Piece(wildcardFirst ? 4 : 3, 4);
        w.kind = PIECE_WILDCARD;
        ASSERT_TRUE(board.ApplySwapCombination(3, 4, 4, 4));
        EXPECT_EQ(w.state, PIECE_MARKED);
        EXPECT_EQ(q.state, PIECE_MARKED);
        // The partner's reserved flag keeps its own bonus from going off when it is removed.
        EXPECT_EQ(q.flags & PF_RESERVED, PF_RESERVED) << "its own bonus stays quiet";
        EXPECT_EQ(board.m_WildcardPartner, &q);
        EXPECT_EQ(board.ActorCount(), 0) << "the wildcard acts when it is removed";
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, AWildcardGoesOffOnItsPartnersColour) {
    struct Case {
        const char* name;
        bool partner;
        int partnerBonus;
        int32_t actorKind;
        int wildcardState;
    };
    const Case cases[] = {
        {"a plain partner: strikes", true, 0, ACTOR_STRIKE, PIECE_VANISHING},
        {"a shots piece: strikes", true, 2, ACTOR_STRIKE, PIECE_VANISHING},
        {"a bomb: strikes, and the wildcard waits to go again", true, 1, ACTOR_STRIKE, PIECE_IDLE},
        {"a row piece: charges", true, 3, ACTOR_CHARGE, PIECE_VANISHING},
        {"a column piece: charges", true, 4, ACTOR_CHARGE, PIECE_VANISHING},
        {"no partner: strikes on a colour of its own", false, 0, ACTOR_STRIKE, PIECE_VANISHING},
    };
    for (const Case& c : cases) {
        Load(kPlain);
        BoardPiece& w = Piece(3, 4);
        w.kind = PIECE_WILDCARD;
        // Both pieces are put in the marked state the swap combination leaves them in, and the
        // partner is reserved.
        w.state = PIECE_MARKED;
        BoardPiece& q = Piece(4, 4);
        q.bonus = c.partnerBonus;
        q.state = PIECE_MARKED;
        q.flags |= PF_RESERVED;
        board.m_WildcardPartner = c.partner ? &q : nullptr;
        // The partner's kind is read before firing, to compare with the colour the pointers aim
        // at.
        const int32_t kind = q.kind;
        board.FireWildcard(w);
        EXPECT_EQ(board.m_WildcardPartner, nullptr) << c.name;
        EXPECT_EQ(w.state, c.wildcardState) << c.name;
        // Only a bomb partner leaves the wildcard active, idle, and holding one extra busy count
        // beyond its actors.
        EXPECT_EQ(board.m_WildcardActive, c.partnerBonus == 1 ? 1 : 0) << c.name;
        EXPECT_EQ(board.m_BusyCount, board.ActorCount() + (c.partnerBonus == 1 ? 1 : 0)) << c.name;
        EXPECT_TRUE(AnyColumnHeld(board)) << c.name;
        // One pointer for every piece of the colour, aimed at it.
        int32_t aimed = -1;
        int sameKind = 0;
        for (const BoardActor* a : board.m_Actors) {
            EXPECT_EQ(a->kind, c.actorKind) << c.name;
            const int32_t k = Piece(a->param, a->param2).kind;
            if (aimed < 0) aimed = k;
            EXPECT_EQ(k, aimed) << c.name << ": one colour";
        }
        // The count takes in the whole board, so one actor is expected for each piece of that
        // kind, the partner included.
        for (int32_t x = 0; x < board.m_Cols; ++x)
            for (int32_t y = 0; y < board.m_Rows; ++y)
                if (const BoardPiece* p = board.PieceAt(x, y)) sameKind += p->kind == aimed;
        EXPECT_EQ(board.ActorCount(), sameKind) << c.name;
        if (c.partner) {
            EXPECT_EQ(aimed, kind) << c.name;
        }
        // The targets are collected before the run, because the actors are gone once it ends.
        const std::vector<BoardPiece*> targets = [&] {
            std::vector<BoardPiece*> t;
            for (const BoardActor* a : board.m_Actors) t.push_back(board.PieceAt(a->param, a->param2));
            return t;
        }();
        RunActorsOut(board, 200);
        EXPECT_FALSE(AnyColumnHeld(board)) << c.name;
        for (const BoardPiece* t : targets) {
            // The partner is skipped: it was already marked and reserved by the setup.
            if (t == &q) continue;
            if (c.actorKind == ACTOR_STRIKE) {
                EXPECT_EQ(t->state, PIECE_MARKED) << c.name;
            } else {
                EXPECT_TRUE(t->bonus == BONUS_ROW || t->bonus == BONUS_COLUMN) << c.name;
            }
        }
        // The active flag a bomb partner left set is cleared, so the next case starts without it.
        board.m_WildcardActive = 0;
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, TwoWildcardsBecomeACometStormOfFifteenMeteors) {
    Load(kPlain);
    Piece(3, 4).kind = PIECE_WILDCARD;
    Piece(4, 4).kind = PIECE_WILDCARD;
    ASSERT_TRUE(board.ApplySwapCombination(3, 4, 4, 4));
    EXPECT_EQ(Piece(3, 4).state, PIECE_VANISHING);
    EXPECT_EQ(Piece(4, 4).state, PIECE_VANISHING);
    // Two wildcards start 20 comets. Each comet's span holds an angle in radians, checked to lie
    // between 60° and 120°.
    ASSERT_EQ(CountActors(board, ACTOR_COMET), 20);
    for (const BoardActor* a : board.m_Actors) {
        const float degrees = a->span * 180.0f / kPi;
        EXPECT_GE(degrees, 59.99f);
        EXPECT_LE(degrees, 120.01f);
    }
    EXPECT_EQ(board.m_BusyCount, 20);

    // The comets live 1/0.9 s: 36 frames.
    int frame = 0;
    while (CountActors(board, ACTOR_COMET) > 0 && frame < 100) StepActors(board), ++frame;
    EXPECT_EQ(frame, 36);
    ASSERT_EQ(CountActors(board, ACTOR_STORM), 1) << "the last comet starts the storm";
    // The comets' 20 busy counts are given back and the storm holds one of its own.
    EXPECT_EQ(board.m_BusyCount, 1);

    std::vector<int> meteorFrames;
    for (frame = 0; board.ActorCount() > 0 && frame < 1000; ++frame) {
        StepActors(board);
        for (const BoardActor* a : board.m_Actors)
            if (a->kind == ACTOR_METEOR && a->time == kDt) {
                meteorFrames.push_back(frame);
                EXPECT_FLOAT_EQ(a->startY, -200.0f);
                EXPECT_NE(board.PieceAt(a->cellX, a->cellY), nullptr);
            }
    }
    EXPECT_EQ(board.m_BusyCount, 0) << "busy from the first comet to the last meteor's blast";
    ASSERT_EQ(meteorFrames.size(), 15u);
    // Eight frames is 0.25 s, one storm tick.
    EXPECT_LE(meteorFrames.front(), 8) << "the first strike within one storm tick";
    // Fifteen meteors at 0.25 s apart span 14 gaps, or 3.5 s, within two frames.
    EXPECT_NEAR((meteorFrames.back() - meteorFrames.front()) * kDt, 14 * 0.25f, 2 * kDt);
    // Meteors leave the tiles alone.
    int spared = 0;
    for (int32_t x = 1; x < board.m_Cols - 1; ++x)
        for (int32_t y = 1; y < board.m_Rows - 1; ++y) {
            const BoardPiece* p = board.PieceAt(x, y);
            // Marked pieces carrying both the blast flag and the spare-tile flag were taken by
            // meteors.
            if (p && p->state == PIECE_MARKED && p->kind < 8)
                spared += (p->flags & (PF_BLAST | PF_SPARE_TILE)) == (PF_BLAST | PF_SPARE_TILE);
        }
    EXPECT_GT(spared, 0);
}

TEST_F(BoardSpecials, TheReshuffleSweepShakesTheBoardForTwoSeconds) {
    Load(kPlain);
    // The sweep goes from y 918 to y −250, a path of 1168 px.
    board.SpawnActor(ACTOR_RESHUFFLE, 412.0f, 918.0f, 412.0f, -250.0f, 0, 0, 0);
    EXPECT_EQ(board.m_BusyCount, 0) << "it does not hold play";
    for (int i = 0; i < 63; ++i) {
        // The amplitude is cleared before each frame, so the check proves every frame sets it
        // again.
        board.m_ShakeAmplitude = 0.0f;
        StepActors(board);
        ASSERT_EQ(board.m_ShakeAmplitude, 8.0f) << "frame " << i;
    }
    EXPECT_EQ(board.ActorCount(), 1);
    // The motion is linear over 64 frames (2 s): after 63 frames y = −250 + 1168 / 64 = −231.75.
    EXPECT_NEAR(board.m_Actors[0]->y, -250.0f + 1168.0f * (1.0f - 63.0f / 64.0f), 0.5f);
    StepActors(board);
    EXPECT_EQ(board.ActorCount(), 0);
}

TEST_F(BoardSpecials, TheDropItemOpensTheGateWhenItLands) {
    // The item at (2, 1) stands on a covered cell; the gate is (2, 3).
    Load({"ovooo", "o-ooo", "o+ooo"});
    ASSERT_TRUE(board.CollectDropItem());
    ASSERT_EQ(CountActors(board, ACTOR_DROPITEM), 1);
    EXPECT_EQ(board.m_BusyCount, 1);
    // 1/0.6 s: 54 frames.
    for (int i = 0; i < 53; ++i) StepActors(board);
    EXPECT_EQ(board.ActorCount(), 1);
    // The covered cell stays empty while the item is still in flight.
    EXPECT_EQ(board.PieceAt(2, 2), nullptr);
    StepActors(board);
    EXPECT_EQ(board.ActorCount(), 0);
    EXPECT_EQ(board.m_GateState, 1);
    ASSERT_NE(board.PieceAt(2, 2), nullptr) << "the covered cells are filled";
    ASSERT_NE(board.PieceAt(2, 3), nullptr);
    EXPECT_EQ(Piece(2, 3).state, PIECE_VANISHING) << "the gate's piece vanishes";
    // The flight's busy count is handed on to the gate's fill, so the total is still 1.
    EXPECT_EQ(board.m_BusyCount, 1) << "the gate's fill holds play until it has appeared";
}

TEST_F(BoardSpecials, TwoDropItemsHoldPlayOnlyOnceForTheirFill) {
    Load({"ovovo", "o-o-o", "o+ooo"});
    ASSERT_TRUE(board.CollectDropItem());
    // The frame between the two collections makes the second flight start later and land later.
    StepActors(board);
    ASSERT_TRUE(board.CollectDropItem());
    EXPECT_EQ(board.m_BusyCount, 2);
    RunActorsOut(board, 200);
    EXPECT_EQ(board.m_GateState, 1);
    // Two flights took 2 and only one is left, so the second landing gave its share back instead
    // of starting a second hold for the fill.
    EXPECT_EQ(board.m_BusyCount, 1) << "the second flight gave its share back; the fill's end lowers the rest";
}

TEST_F(BoardSpecials, RemovedBonusPiecesGoOff) {
    struct Case {
        const char* name;
        int bonus;
        bool reserved;
        int32_t actorKind;  // -1: none
        int actors;
        float points;
        bool blast;
    };
    // Only the bomb scores on removal, 100 points for the 3 × 3 blast. When reserved, the bomb and
    // the line piece do nothing, while the shots piece still fires its ten shots.
    const Case cases[] = {
        {"a bomb", 1, false, -1, 0, 100.0f, true},
        {"a bomb taken by an effect", 1, true, -1, 0, 0.0f, false},
        {"a shots piece", 2, false, ACTOR_SHOT, 10, 0.0f, false},
        {"a shots piece taken by an effect still fires", 2, true, ACTOR_SHOT, 10, 0.0f, false},
        {"a row piece", 3, false, ACTOR_SWEEP, 2, 0.0f, false},
        {"a column piece", 4, false, ACTOR_SWEEP, 2, 0.0f, false},
        {"a line piece taken by an effect", 4, true, -1, 0, 0.0f, false},
        {"a plain piece", 0, false, -1, 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        Load(kPlain);
        BoardPiece& p = Piece(4, 4);
        p.bonus = c.bonus;
        p.state = PIECE_MARKED;
        if (c.reserved) p.flags |= PF_RESERVED;
        const float score = board.m_Score;
        board.FireBonus(p);
        EXPECT_FLOAT_EQ(board.m_Score - score, c.points) << c.name;
        EXPECT_EQ(board.ActorCount(), c.actors) << c.name;
        if (c.actorKind >= 0) {
            EXPECT_EQ(CountActors(board, c.actorKind), c.actors) << c.name;
        }
        // A 3 × 3 blast around (4, 4) shows up as exactly this pattern; any other outcome must
        // not.
        EXPECT_EQ(Marks(board) == Rows({"ooooooo", "ooooooo", "ooXXXoo", "ooXXXoo", "ooXXXoo", "ooooooo", "ooooooo"}),
                  c.blast)
            << c.name;
        if (c.bonus == BONUS_SHOTS) {
            // Ten different free pieces, each reserved for its shot.
            std::vector<const BoardPiece*> targets;
            for (const BoardActor* a : board.m_Actors) {
                const BoardPiece* t = board.PieceAt(a->cellX, a->cellY);
                ASSERT_NE(t, nullptr);
                EXPECT_NE(t->flags & PF_RESERVED, 0) << c.name;
                EXPECT_NE(t, &p);
                EXPECT_EQ(std::count(targets.begin(), targets.end(), t), 0) << c.name << ": one shot a piece";
                targets.push_back(t);
            }
        }
        if (c.bonus == BONUS_ROW || c.bonus == BONUS_COLUMN) {
            for (const BoardActor* a : board.m_Actors) {
                // Even directions (0 right, 2 left) sweep a row and odd ones (1 up, 3 down) a
                // column, matching the sweep test's encoding.
                EXPECT_EQ(a->param % 2, c.bonus == BONUS_ROW ? 0 : 1) << c.name << ": along its line";
                EXPECT_FLOAT_EQ(a->startX, CentreX(board, 4));
            }
            // Only an unreserved column piece holds its column; the reserved case starts no sweep
            // at all.
            EXPECT_EQ((board.m_ColumnFlags[4] & COLUMN_HOLD) != 0, c.bonus == BONUS_COLUMN && !c.reserved) << c.name;
        }
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, ShotsFindFewerTargetsOnAFullyTakenBoard) {
    Load({"012", "340", "123"});
    for (int32_t x = 1; x <= 3; ++x)
        for (int32_t y = 1; y <= 3; ++y) Piece(x, y).flags |= PF_RESERVED;
    Piece(2, 2).flags = 0;
    BoardPiece& p = Piece(1, 1);
    p.bonus = BONUS_SHOTS;
    p.state = PIECE_MARKED;
    board.FireBonus(p);
    // Of the ten shots, only the one that finds (2, 2) is kept.
    EXPECT_EQ(board.ActorCount(), 1) << "a shot whose tries fail is dropped";
}

TEST_F(BoardSpecials, ATimePieceSendsSecondsOnlyWhileTheClockRuns) {
    for (float limit : {30.0f, 0.99f}) {
        test::BoardSpec spec;
        spec.map = kPlain;
        spec.levelType = LEVEL_TIME;
        // The loaded limit is overwritten below, so each case tests its own clock value.
        spec.limit = 30;
        Load(spec);
        board.m_Limit = limit;
        BoardPiece& p = Piece(4, 4);
        p.bonus = BONUS_TIME;
        p.state = PIECE_MARKED;
        board.m_TimeBonus.push_back(&p);
        board.FireBonus(p);
        EXPECT_TRUE(board.m_TimeBonus.empty()) << "out of the list whatever the clock shows";
        // A clock above 1 s gets five time shots, each adding one second: 30 becomes 35. At 0.99 s
        // none are sent and the limit stays as it was.
        EXPECT_EQ(CountActors(board, ACTOR_TIMESHOT), limit > 1.0f ? 5 : 0) << limit;
        RunActorsOut(board, 200);
        EXPECT_FLOAT_EQ(board.m_Limit, limit > 1.0f ? limit + 5.0f : limit);
        board.UnloadLevel();
    }
}

TEST_F(BoardSpecials, LevelEndShotsComeFasterAndFasterOnePerMoveLeft) {
    test::BoardSpec spec;
    spec.map = kPlain;
    Load(spec);
    // Sub-state 3 is the one the level-end shots run in, with m_Limit counting the moves that are
    // left.
    board.m_SubState = 3;
    board.m_Limit = 8.0f;
    std::vector<int> shotFrames;
    for (int frame = 1; frame <= 400; ++frame) {
        const float before = board.m_Limit;
        const int flying = CountActors(board, ACTOR_MOVESHOT);
        // Each call that lowers the limit by one move also starts exactly one move shot.
        board.UpdateLevelEndShots(kDt);
        if (board.m_Limit < before) {
            shotFrames.push_back(frame);
            EXPECT_EQ(CountActors(board, ACTOR_MOVESHOT), flying + 1) << "a shot for the move";
        }
        StepActors(board);
    }
    ASSERT_EQ(shotFrames.size(), 8u);
    EXPECT_EQ(board.m_Limit, 0.0f);
    EXPECT_EQ(Text(STR_SLOT_HUD_LIMIT), "0");
    // The gaps shrink by 0.1 s from 0.75 s down to 0.15 s and then stay there. Cumulatively that
    // is 0.75, 1.40, 1.95, 2.40, 2.75, 3.00, 3.15 and 3.30 s.
    const float gaps[] = {0.75f, 0.65f, 0.55f, 0.45f, 0.35f, 0.25f, 0.15f, 0.15f};
    float t = 0.0f;
    for (size_t i = 0; i < shotFrames.size(); ++i) {
        t += gaps[i];
        // The tolerance grows by one frame per shot, since each gap can round up by a frame.
        EXPECT_NEAR(shotFrames[i] * kDt, t, kDt * (i + 1)) << "shot " << i;
    }
    EXPECT_EQ(board.m_BusyCount, 0);
}

TEST_F(BoardSpecials, ATimeBonusBlastsAroundItsPieceForTwoHundred) {
    test::BoardSpec spec;
    spec.map = kPlain;
    spec.levelType = LEVEL_TIME;
    Load(spec);
    BoardPiece& p = Piece(4, 4);
    p.bonus = BONUS_TIME;
    board.m_TimeBonus.push_back(&p);
    const float score = board.m_Score;
    board.FireTimeBonus();
    EXPECT_TRUE(board.m_TimeBonus.empty());
    // A time bonus scores 200 and blasts the same 3 × 3 square as a bomb, emptying the list as it
    // does.
    EXPECT_FLOAT_EQ(board.m_Score - score, 200.0f);
    EXPECT_EQ(Marks(board), Rows({"ooooooo", "ooooooo", "ooXXXoo", "ooXXXoo", "ooXXXoo", "ooooooo", "ooooooo"}));
    board.FireTimeBonus();  // an empty list does nothing
    EXPECT_FLOAT_EQ(board.m_Score - score, 200.0f);
}

// The random searches for a piece give up on a board that has none: the storm
// lets its strikes go and ends, the level-end shots still count the moves down.
TEST_F(BoardSpecials, RandomCellSearchesEndOnABoardWithoutPieces) {
    Load(kPlain);
    for (int32_t x = 1; x < board.m_Cols - 1; ++x)
        for (int32_t y = 1; y < board.m_Rows - 1; ++y) board.DeletePieceAt(x, y);
    // A storm of 15 strikes, as two wildcards start, but on a board with only empty cells.
    board.SpawnActor(ACTOR_STORM, 0.0f, 0.0f, 0.0f, 0.0f, 15, 0, 0);
    EXPECT_GT(RunActorsOut(board, 500), 0);
    EXPECT_EQ(board.m_BusyCount, 0);

    board.m_SubState = 3;
    board.m_Limit = 3.0f;
    // The loop stops at a limit of 0 or after 200 calls, whichever comes first.
    for (int i = 0; i < 200 && board.m_Limit > 0.0f; ++i) board.UpdateLevelEndShots(kDt);
    EXPECT_EQ(board.m_Limit, 0.0f);
    // The moves still count down, but no move shot is started because no piece is left to aim at.
    EXPECT_EQ(board.ActorCount(), 0) << "no shot without a piece to aim at";
}
