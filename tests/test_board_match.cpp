// The board's line rules over small boards: which pieces a line marks and
// what it scores, blockers broken by a removal beside them, the drop item
// leaving at the bottom edge, the gate filling the covered cells, goal
// counting with the board's completion, and the win test.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "Engine/ParticlesManager.h"
#include "Engine/StringsManager.h"

namespace {

using test::BoardSpec;
using test::LoadBoard;

// Fixture on top of the shared board fixture. Its SetUp also deletes every text particle still
// held by the global particle manager, so Texts() reports only what the test's own calls spawn;
// the scoring test calls SetUp again after each load to start that count from empty.
struct BoardMatchTest : test::BoardTest {
    void SetUp() override {
        test::BoardTest::SetUp();
        // The manager's list holds pointers that are deleted here before the clear, not just
        // dropped.
        for (TextParticle* t : g_ParticlesManager.m_TextParticles) delete t;
        g_ParticlesManager.m_TextParticles.clear();
    }
    // Counts pieces in PIECE_MARKED over the whole grid, ring included. A cell without a piece
    // gives a null PieceAt and adds nothing, and the comparison adds 0 or 1.
    int Marked() const {
        int n = 0;
        for (int x = 0; x < board.m_Cols; ++x)
            for (int y = 0; y < board.m_Rows; ++y)
                if (const BoardPiece* p = board.PieceAt(x, y)) n += p->state == PIECE_MARKED;
        return n;
    }
    // Gives one UTF-8 string per text particle in list order, so index 0 is the first spawned. A
    // particle with a null text pointer gives an empty string instead of dropping out, so indices
    // stay aligned with m_TextParticles.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const TextParticle* t : g_ParticlesManager.m_TextParticles)
            texts.push_back(test::Utf8(t->text.text ? t->text.text : u""));
        return texts;
    }
};

// Maps give one string per row: digits are colours, '*' a wildcard, 'x' a blocker. The board adds
// a ring of one cell, so map row 0, column 0 is cell (1, 1). In the L case (1, 1) is the corner:
// three '0' across row 0 and three down column 0 share that cell, 3 + 3 - 1 = 5.
TEST_F(BoardMatchTest, LinesThroughACellAreMarkedAndCounted) {
    const struct {
        const char* name;
        std::vector<std::string> map;
        int x, y;
        int expect;
    } cases[] = {
        {"three across", {"00012", "12341"}, 2, 1, 3},
        {"four down", {"01", "02", "03", "04", "15"}, 1, 2, 4},
        {"an L of five through its corner", {"00012", "01234", "02341"}, 1, 1, 5},
        {"a T of five through its crossing", {"10002", "21034", "23041"}, 3, 1, 5},
        {"two only", {"00123", "12340"}, 1, 1, 0},
        {"wildcards line with wildcards", {"***12", "00112"}, 2, 1, 3},
        {"a wildcard does not line with colours", {"0*012", "12341"}, 2, 1, 0},
        {"blockers make no line", {"xxx12", "12341"}, 2, 1, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = c.map})) << c.name;
        // A run shorter than three gives 0, as in the "two only" case.
        EXPECT_EQ(board.CheckMatchAt(c.x, c.y, false), c.expect) << c.name << "\n" << test::Joined(c.map);
        // The count returned equals the number of pieces left marked, and a check that finds no
        // line marks none.
        EXPECT_EQ(Marked(), c.expect) << c.name;
    }
}

// Map row 0 holds four '0' at cells (1,1) to (4,1), and the state given to (2,1) decides whether a
// run from (1,1) reaches past it. A marked piece joins the run but is not counted, giving 3 of 4;
// each other listed state cuts the run to the start piece alone.
TEST_F(BoardMatchTest, RunsPassFallingAndMarkedPiecesButStopAtOtherStates) {
    const struct {
        int state;
        int expect;
    } cases[] = {{PIECE_IDLE, 4}, {PIECE_FALLING, 4}, {PIECE_MARKED, 3},  {PIECE_VANISHING, 1},
                 {PIECE_RECOLOUR, 1}, {PIECE_CURVE, 1}, {PIECE_SWAPPING, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"00001", "12342"}}));
        board.PieceAt(2, 1)->state = c.state;
        // From the left end, the run goes through the second piece or stops
        // there; an already marked piece is not counted again.
        const int n = board.CheckMatchAt(1, 1, false);
        if (c.state == PIECE_IDLE || c.state == PIECE_FALLING || c.state == PIECE_MARKED) {
            EXPECT_EQ(n, c.expect) << "state " << c.state;
        } else {
            EXPECT_EQ(n, 0) << "state " << c.state << " ends the run";
            // A run of one piece is no line, so the start piece is left idle and not marked.
            EXPECT_EQ(board.PieceAt(1, 1)->state, PIECE_IDLE);
        }
    }
    // Two of three marked already: the call counts only the third and scores nothing.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"00012", "12341"}}));
    // Cells (1,1) and (2,1) are two of the three '0' at (1..3,1); checking from (3,1) completes
    // that line.
    board.PieceAt(1, 1)->state = board.PieceAt(2, 1)->state = PIECE_MARKED;
    EXPECT_EQ(board.CheckMatchAt(3, 1, true), 1);
    EXPECT_EQ(board.m_Score, 0.0f);
    EXPECT_TRUE(Texts().empty());
}

// Each case loads its map, sets the cascade count, then checks from a line's cell with scoring on.
// The second text appears only in cascade cases and reads one more than m_Combo: a combo of 2
// shows "3X " followed by the STR_COMBO string. Three pieces at combo 0 give 55, four at combo 2
// give 110, the L of five at combo 1 gives 145.
TEST_F(BoardMatchTest, ScoringGrowsWithTheLineAndTheCascade) {
    const struct {
        const char* name;
        std::vector<std::string> map;
        int x, y, combo;
        float score;
        std::vector<std::string> texts;
    } cases[] = {
        {"three, no cascade", {"00012", "12341"}, 1, 1, 0, 55.0f, {"55"}},
        {"four in a third cascade", {"00002", "12341"}, 1, 1, 2, 110.0f, {"110", "3X "}},
        {"an L of five", {"00012", "01234", "02341"}, 1, 1, 1, 145.0f, {"145", "2X "}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = c.map})) << c.name;
        // Clears the text particles spawned by the earlier case and by loading, so the sizes
        // compared below are this check's alone.
        SetUp();
        board.m_Combo = c.combo;
        EXPECT_GE(board.CheckMatchAt(c.x, c.y, true), 3) << c.name;
        EXPECT_EQ(board.m_Score, c.score) << c.name;
        EXPECT_EQ(board.m_Combo, c.combo) << "scoring leaves the cascade count alone";
        // The score slot holds the whole part of the score: 55.0 is written as "55".
        EXPECT_EQ(Text(STR_SLOT_SCORE), std::to_string(static_cast<int>(c.score)));
        const std::vector<std::string> texts = Texts();
        ASSERT_EQ(texts.size(), c.texts.size()) << c.name;
        EXPECT_EQ(texts[0], c.texts[0]) << c.name;
        if (texts.size() > 1) {
            EXPECT_EQ(texts[1], c.texts[1] + Text(STR_COMBO)) << c.name;
            // The cascade label sits 16 pixels above the score label, at the smaller y.
            EXPECT_EQ(g_ParticlesManager.m_TextParticles[1]->position.y,
                      g_ParticlesManager.m_TextParticles[0]->position.y - 16.0f);
        }
    }
    // A swap's own check scores nothing and ends the cascade.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"00012", "12341"}}));
    board.m_Combo = 3;
    // Checking from (2,1) finds the three '0' at (1..3,1) with scoring off, and m_Combo drops from
    // 3 to 0.
    EXPECT_EQ(board.CheckMatchAt(2, 1, false), 3);
    EXPECT_EQ(board.m_Combo, 0);
    EXPECT_EQ(board.m_Score, 0.0f);
    // A check that finds nothing keeps the cascade.
    board.m_Combo = 3;
    // Cell (4,2) holds a '4' with no like neighbour, so the call returns 0 and m_Combo stays 3.
    EXPECT_EQ(board.CheckMatchAt(4, 2, false), 0);
    EXPECT_EQ(board.m_Combo, 3);
}

// The two calls add up to 13.25; the score slot shows 13 and the total slot the player's 1000 plus
// 13.
TEST_F(BoardMatchTest, AddScoreWritesTheScoreAndThePlayersTotal) {
    g_UserProgress.TotalScore = 1000;
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"012", "120"}}));
    board.AddScore(12.75f);
    board.AddScore(0.5f);
    EXPECT_EQ(Text(STR_SLOT_SCORE), "13");
    EXPECT_EQ(Text(STR_SLOT_SCORE_TOTAL), "1013");
}

// The map puts colour '2' at (2,2) with a blocker on each of its four sides: 'x' above and below,
// 'y' left, 'z' right. The right one is set vanishing, so only three are newly marked and the call
// returns 3.
TEST_F(BoardMatchTest, BlockersBesideARemovalAreMarked) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0x1", "y2z", "3x4"}}));
    board.PieceAt(3, 2)->state = PIECE_VANISHING;  // already on its way
    EXPECT_EQ(board.DamageBlockers(2, 2), 3);
    for (auto [x, y] : {std::pair{2, 1}, {1, 2}, {2, 3}}) {
        EXPECT_EQ(board.PieceAt(x, y)->state, PIECE_MARKED);
        // Each newly marked blocker gets a removeDelay of 0.001.
        EXPECT_FLOAT_EQ(board.PieceAt(x, y)->removeDelay, 0.001f);
    }
    EXPECT_EQ(board.PieceAt(3, 2)->state, PIECE_VANISHING);
    EXPECT_EQ(board.DamageBlockers(2, 2), 0) << "marked blockers are not marked twice";
    // Cell (1,1) touches two ring cells and the blockers at (2,1) and (1,2), both already marked,
    // so this call too marks none.
    EXPECT_EQ(board.DamageBlockers(1, 1), 0) << "colour pieces are no blockers";
}

// 'v' is a drop item, '+' the gate and '-' a covered cell: items stand at (1,1), (4,2) and (2,3),
// the gate at (4,1), the covered cell at (4,3).
TEST_F(BoardMatchTest, DropItemLeavesAtTheBottomEdgeOnePerCall) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"v01+", "120v", "2v0-"}}));
    // The gate is stored in map coordinates without the ring: map column 3, row 0 is board cell
    // (4,1).
    ASSERT_EQ(board.m_GateCellX, 3);
    ASSERT_EQ(board.m_GateCellY, 0);
    const int busy = board.m_BusyCount;
    // The one above the covered cell (column 4) and the one on the bottom row
    // (column 2) stand at the edge; the one at the top of column 1 does not.
    board.m_Selection[0] = board.PieceAt(2, 3);
    board.m_SelectionCount = 1;
    board.PieceAt(2, 3)->selected = 1;
    EXPECT_TRUE(board.CollectDropItem());
    EXPECT_EQ(board.PieceAt(2, 3), nullptr) << "columns first: column 2's item leaves first";
    EXPECT_EQ(board.m_SelectionCount, 0) << "a selected item leaves the selection with it";
    EXPECT_EQ(board.m_BusyCount, busy + 1);
    ASSERT_EQ(board.ActorCount(), 1);
    const BoardActor* flight = board.m_Actors[0];
    EXPECT_EQ(flight->kind, ACTOR_DROPITEM);
    // The flight starts at the item's cell, 50 pixels a cell: (2,3) gives 100, 150. It ends at the
    // gate cell (4,1), at 200, 50, plus 25 on each axis: 225, 75.
    EXPECT_EQ(flight->startX, 100.0f);
    EXPECT_EQ(flight->startY, 150.0f);
    EXPECT_EQ(flight->targetX, 225.0f);
    EXPECT_EQ(flight->targetY, 75.0f);
    // Every column, the ring included, is held once an item leaves.
    for (int x = 0; x < board.m_Cols; ++x) EXPECT_TRUE(board.m_ColumnFlags[x] & COLUMN_HOLD);
    EXPECT_TRUE(board.CollectDropItem());
    EXPECT_EQ(board.PieceAt(4, 2), nullptr);
    EXPECT_EQ(board.m_BusyCount, busy + 2);
    // Only the item at (1,1) remains, and it is not at the bottom edge, so a third call returns
    // false and leaves it in place.
    EXPECT_FALSE(board.CollectDropItem());
    EXPECT_EQ(board.PieceAt(1, 1)->kind, PIECE_DROPITEM);
    // One that is not idle stays.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"012", "1v0"}}));
    // Cell (2,2) is the only drop item; once falling it is no longer idle and stays.
    board.PieceAt(2, 2)->state = PIECE_FALLING;
    EXPECT_FALSE(board.CollectDropItem());
}

// The covered '-' cells fill the right part of the map, with the gate '+' at (5,3). After
// FillBoard every cell from (1,1) to (7,4) must be uncovered and hold a piece, and over 30 seeds
// no three colour kinds may line up.
TEST_F(BoardMatchTest, GateFillOpensTheCoveredCellsWithoutALine) {
    // The covered area runs to the board's right edge, so the line test
    // looks two cells beyond it.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0120---", "1201---", "20--+--", "01-----"}, .seed = seed}));
        board.CellAt(7, 4)->content = LEVEL_CONTENT_DROPITEM;  // a drop item's cell opens as a colour piece
        // Locked content opens as a locked piece and blocker2 content as a piece of kind 13, as
        // checked below.
        board.CellAt(6, 4)->content = LEVEL_CONTENT_LOCKED;
        board.CellAt(5, 4)->content = LEVEL_CONTENT_BLOCKER2;
        board.FillBoard();
        for (int x = 1; x <= 7; ++x)
            for (int y = 1; y <= 4; ++y) {
                EXPECT_EQ(board.CellAt(x, y)->covered, 0);
                ASSERT_NE(board.PieceAt(x, y), nullptr) << x << "," << y;
                EXPECT_EQ(board.CellAt(x, y)->hasPiece, 1);
            }
        // Kinds below 8 are colours, so the drop item's cell opened as a colour piece.
        EXPECT_LT(board.PieceAt(7, 4)->kind, 8);
        EXPECT_EQ(board.PieceAt(6, 4)->locked, 1);
        EXPECT_EQ(board.PieceAt(5, 4)->kind, 13);
        // DescribeBoard gives one character per map cell without the ring, so kinds[y][x] is board
        // cell (x + 1, y + 1); characters above '7' are not colours and are skipped.
        const std::vector<std::string> kinds = test::DescribeBoard(board);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x) {
                const char k = kinds[y][x];
                if (k > '7') continue;
                // Only the two cells before along each axis are compared; any run of three has a
                // last cell where this finds it.
                if (x >= 2 && kinds[y][x - 1] == k && kinds[y][x - 2] == k)
                    ADD_FAILURE() << "seed " << seed << ": a line across\n" << test::Joined(kinds);
                if (y >= 2 && kinds[y - 1][x] == k && kinds[y - 2][x] == k)
                    ADD_FAILURE() << "seed " << seed << ": a line down\n" << test::Joined(kinds);
            }
    }
    // Tiles open in rings around the gate (5, 3), and the pieces grow in with them.
    EXPECT_FLOAT_EQ(board.CellAt(5, 3)->appear, 0.0f);
    // Cell (7,1) is two rings from the gate and starts at -0.6, and its piece's scale takes the
    // same value.
    EXPECT_FLOAT_EQ(board.CellAt(7, 1)->appear, -0.6f);
    EXPECT_FLOAT_EQ(board.PieceAt(7, 1)->scale, -0.6f);
    EXPECT_FLOAT_EQ(board.CellAt(8, 1)->appear, -1.05f) << "the ring beyond appears with its neighbour";
    EXPECT_EQ(board.PieceAt(1, 1)->scale, 1.0f) << "open cells are left alone";
}

// Besides the level's goals (type, target) {1, 2} and {9, 1}, the loaded board puts the special
// tiles' goal at index 0; the one special tile in the tiles map makes its target 1, so the colour
// goal sits at index 1 and the other at index 2.
TEST_F(BoardMatchTest, GoalsCountUpToTheirTargetsAndTheirIconsMove) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0123", "1230"}, .tiles = {"2111", "1111"},
                                           .goals = {{1, 2}, {9, 1}}}));
    // Widths and heights of 40 make the icon offsets below plain numbers.
    for (LevelGoal* g : board.m_Goals) g->w = g->h = 40;
    board.m_Goals[2]->targetX = 130;
    board.OnPieceCollected(GOAL_COLOUR_FIRST, 1);
    EXPECT_EQ(board.m_Goals[1]->count, 1);
    EXPECT_EQ(board.m_Goals[1]->flash, 1.0f);
    // The goal's slot shows how many remain: 2 - 1 = 1.
    EXPECT_EQ(Text(STR_SLOT_GOAL_2), "1");
    board.OnPieceCollected(GOAL_COLOUR_FIRST, 1);
    EXPECT_EQ(board.m_Goals[1]->done, 1);
    // Icons stand at y 50; a met goal aims 60 above that, at -10.
    EXPECT_EQ(board.m_Goals[1]->targetY, 50 - 60) << "a met goal's icon leaves the row upward";
    // The next icon's target moves left by the met icon's width of 40 plus 5, from 130 to 85.
    EXPECT_EQ(board.m_Goals[2]->targetX, 130 - 45) << "later icons close the gap";
    EXPECT_EQ(board.m_Goals[0]->targetX, 40);
    board.OnPieceCollected(GOAL_COLOUR_FIRST, 1);
    EXPECT_EQ(board.m_Goals[1]->count, 2) << "never past the target";
    EXPECT_EQ(Text(STR_SLOT_GOAL_2), "0");
    EXPECT_EQ(board.m_Result, BOARD_RESULT_NONE) << "the tile and the ice are still to go";
    board.OnPieceCollected(GOAL_SPECIAL_TILES, 1);
    EXPECT_EQ(board.m_TilesCleared, 1);
    // One special tile cleared out of one leaves "x 0" in the HUD slot.
    EXPECT_EQ(Text(STR_SLOT_HUD_SPECIALTILES), "x 0");
    EXPECT_EQ(board.m_Result, BOARD_RESULT_NONE);
    const int busy = board.m_BusyCount;
    board.OnPieceCollected(GOAL_ICE, 1);
    EXPECT_EQ(board.m_Result, BOARD_RESULT_WON) << "the last goal wins at once, without the score";
    EXPECT_EQ(board.m_SubState, 1);
    EXPECT_EQ(board.m_BusyCount, busy + 1);
    ASSERT_NE(board.FindActor(ACTOR_BANNER), nullptr);
    EXPECT_EQ(board.FindActor(ACTOR_BANNER)->param, 10);
    EXPECT_EQ(board.m_WaveTimer, 20.0f);
}

// For each frame rate the test runs 0.3 seconds of frames and compares both icons with 100 pixels
// a second times the time run, within one pixel. A further second of frames, more than the 60 and
// 45 pixels to go, must leave both icons at their targets.
TEST_F(BoardMatchTest, GoalIconsMoveAtOneSpeedWhateverTheFrameRate) {
    // A met goal's icon leaves the row upward, past the top of the screen,
    // and the next icon closes the gap, at 100 pixels a second.
    for (const int rate : {25, 60, 100, 144, 200, 1000}) {
        SCOPED_TRACE(std::to_string(rate) + " frames a second");
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0123", "1230"}, .tiles = {"2111", "1111"},
                                               .goals = {{1, 1}, {9, 1}}}));
        for (LevelGoal* g : board.m_Goals) g->w = g->h = 40;
        LevelGoal& met = *board.m_Goals[1];
        LevelGoal& next = *board.m_Goals[2];
        const int32_t startY = met.y, startX = next.x;
        board.OnPieceCollected(1, 1);
        ASSERT_EQ(met.done, 1);
        ASSERT_EQ(met.targetY, startY - 60);
        ASSERT_EQ(next.targetX, startX - 45);
        const float dt = 1.0f / static_cast<float>(rate);
        // Integer division: at 25 frames a second this is 7 frames, 0.28 s and 28 pixels; at 1000
        // it is 300 frames and 30 pixels.
        const int frames = rate * 3 / 10;
        for (int i = 0; i < frames; ++i) board.UpdateGoalIcons(dt);
        const float moved = 100.0f * dt * static_cast<float>(frames);
        EXPECT_NEAR(static_cast<float>(met.y), static_cast<float>(startY) - moved, 1.0f);
        EXPECT_NEAR(static_cast<float>(next.x), static_cast<float>(startX) - moved, 1.0f);
        for (int i = 0; i < rate; ++i) board.UpdateGoalIcons(dt);
        EXPECT_EQ(met.y, met.targetY) << "the met goal's icon has left";
        // Reaching its target moves the met icon's done from 1 to 2.
        EXPECT_EQ(met.done, 2);
        EXPECT_EQ(next.x, next.targetX) << "the gap is closed";
        board.UnloadLevel();
    }
}

// The collect below meets the one goal of type 2, target 1, and with no special tile the tiles'
// goal is met from the start. Each case holds back the win: the board not settled (m_CanPlay 0), a
// piece flagged PF_CHECK, or a result already set. No banner and no extra busy hold follow, and
// the result stays 0, or 1 where the case set it failed.
TEST_F(BoardMatchTest, ACompletionThatDoesNotWinReleasesTheBoard) {
    const struct {
        const char* name;
        bool settled, cascade, decided;
    } cases[] = {{"the board still moving", false, false, false},
                 {"a cascade to finish first", true, true, false},
                 {"the level decided already", true, false, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0001", "1234"}, .goals = {{2, 1}}}));
        board.m_CanPlay = c.settled ? 1 : 0;
        // Flags the first of the three '0' at (1..3,1), so the completion checks that cell's line.
        if (c.cascade) board.PieceAt(1, 1)->flags |= PF_CHECK;
        if (c.decided) board.m_Result = BOARD_RESULT_FAILED;
        const int busy = board.m_BusyCount;
        board.OnPieceCollected(GOAL_COLOUR_FIRST + 1, 1);
        EXPECT_EQ(board.m_BusyCount, busy) << c.name << ": the player is not locked out";
        EXPECT_EQ(board.m_Result, c.decided ? 1 : 0) << c.name;
        EXPECT_EQ(board.FindActor(ACTOR_BANNER), nullptr) << c.name;
        if (c.cascade) {
            // That check runs with scoring: three pieces are marked and the score rises above 0.
            EXPECT_EQ(Marked(), 3) << "the waiting line is found and scored";
            EXPECT_GT(board.m_Score, 0.0f);
        }
    }
}

// On a time level neither a colour goal nor the special tiles are counted: the goal's count and
// m_TilesCleared stay 0.
TEST_F(BoardMatchTest, TimeLevelsCountNoGoals) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0123", "1230"}, .tiles = {"2111", "1111"},
                                           .levelType = LEVEL_TIME, .goals = {{1, 2}}}));
    board.OnPieceCollected(GOAL_COLOUR_FIRST, 1);
    board.OnPieceCollected(GOAL_SPECIAL_TILES, 1);
    EXPECT_EQ(board.m_Goals[1]->count, 0);
    EXPECT_EQ(board.m_TilesCleared, 0);
    EXPECT_EQ(board.m_Result, BOARD_RESULT_NONE);
}

// A score factor of 1000 with a first threshold of 50 puts the winning score at 500. The tiles map
// holds one special tile, so index 0 is the tiles' goal with target 1 and index 1 the level's goal
// of type 3, target 3. Each failing case falls short on exactly one of the three.
TEST_F(BoardMatchTest, GoalsMetNeedsEveryGoalEveryTileAndTheWinningScore) {
    const struct {
        const char* name;
        int counted, tilesCleared;
        float score;
        bool met;
    } cases[] = {
        {"everything", 3, 1, 500.0f, true},
        {"a point short", 3, 1, 499.0f, false},
        {"a goal short", 2, 1, 900.0f, false},
        {"a tile short", 3, 0, 900.0f, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0123"}, .tiles = {"2111"}, .scoreFactor = 1000,
                                               .goals = {{3, 3}}, .thresholds = {50, 70, 90}}));
        board.m_Goals[1]->count = c.counted;
        // The tiles goal's count and m_TilesCleared are given the same value.
        board.m_Goals[0]->count = c.tilesCleared;
        board.m_TilesCleared = c.tilesCleared;
        board.m_Score = c.score;
        EXPECT_EQ(board.AreGoalsMet(), c.met) << c.name;
    }
}

}  // namespace
