// The board's game states through its frame update: the intro and the
// opening of play, a moves level won (banner, bonus pieces, level-end shots,
// stars) and lost on its last move, a time level whose clock waits for the
// first swap and runs out (taking a tooltip or a chosen power-up with it), the
// stars by their thresholds, the results' running total, and a frame frozen
// by a blocking layer.
#include <gtest/gtest.h>

#include <set>

#include "BoardFixture.h"
#include "BoardPlay.h"
#include "Engine/ControlsManager.h"

namespace {

using test::BoardDriver;
using test::BoardSpec;
using test::LoadBoard;

constexpr float kDt = 0.03125f;  // exact in binary: timers land on their ends

struct BoardStateTest : test::BoardTest {
    void SetUp() override {
        test::BoardTest::SetUp();
        g_ControlsManager.HidePopup(true);
        g_ControlsManager.m_InputBlocked = false;
    }
    // The strings of the banners (and bands) spawned since the last call,
    // known by their serials (a new banner may take the address of one that
    // ended).
    std::vector<int32_t> NewBanners() {
        std::vector<int32_t> out;
        for (const BoardActor* a : board.m_Actors)
            if ((a->kind == ACTOR_BANNER || a->kind == ACTOR_BAND) && seen.insert(a->serial).second)
                out.push_back(a->param);
        return out;
    }
    // Runs frames to the results' last sub-state, gathering the banners.
    ::testing::AssertionResult RunToResults(BoardDriver& d, std::vector<int32_t>& banners, int max = 5000) {
        for (int i = 0; i < max; ++i) {
            d.Frame();
            for (int32_t s : NewBanners()) banners.push_back(s);
            const ::testing::AssertionResult ok = test::BoardInvariants(board);
            if (!ok) return ok;
            if (board.m_State == BOARD_STATE_RESULTS && board.m_SubState == 4) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no results: state " << board.m_State << "." << board.m_SubState;
    }
    std::set<uint32_t> seen;
};

// A board whose only line is made by swapping map cells (1, 0) and (1, 1).
const std::vector<std::string> kOneLine = {"0102", "1213", "2324", "3430"};

TEST_F(BoardStateTest, TheIntroFadesInAndPlayOpensThreeSecondsLater) {
    const struct {
        int type;
        int32_t band;
    } cases[] = {{LEVEL_MOVES, 202}, {LEVEL_TIME, 203}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine, .levelType = c.type}));
        seen.clear();
        BoardDriver d(board, {kDt});
        // The alpha follows the intro's timer as the last frame left it.
        d.Frames(17);
        EXPECT_EQ(board.m_State, BOARD_STATE_INTRO);
        EXPECT_EQ(board.m_BoardAlpha, 0.5f) << "half faded in after half a second";
        EXPECT_EQ(board.m_BusyCount, 1);
        d.Frames(15);
        EXPECT_EQ(board.m_State, BOARD_STATE_PLAYING) << "one second";
        EXPECT_EQ(NewBanners(), std::vector<int32_t>{c.band});
        EXPECT_EQ(board.m_Zoom, 1.0f) << "the zoom has reached 1 by then";
        d.Frames(95);
        EXPECT_EQ(board.m_BusyCount, 1) << "still held just before three seconds";
        d.Frame();
        EXPECT_EQ(board.m_BusyCount, 0) << "play opens";
        board.UnloadLevel();
    }
}

TEST_F(BoardStateTest, AMovesLevelLostOnItsLastMoveGoesStraightToTheResults) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine, .limit = 1, .scoreFactor = 10000}));
    BoardDriver d(board, {kDt});
    ASSERT_TRUE(d.StartPlay());
    NewBanners();
    d.ClickCell(2, 1);
    d.ClickCell(2, 2);
    d.Frames(8);
    EXPECT_EQ(board.m_Limit, 0.0f);
    std::vector<int32_t> banners;
    ASSERT_TRUE(RunToResults(d, banners));
    EXPECT_EQ(board.m_Result, BOARD_RESULT_FAILED);
    EXPECT_EQ(banners, std::vector<int32_t>{197}) << "no end-of-play banner, no bonus sequence: the lost banner";
    EXPECT_EQ(board.m_Stars, 1);
    EXPECT_EQ(board.m_BusyCount, 1);
}

TEST_F(BoardStateTest, ABoardNoReshuffleCanHelpIsLostWithItsReason) {
    const struct {
        const char* name;
        std::vector<std::string> map;
        int type;
    } stuck[] = {
        {"every piece a blocker", {"xyz", "zxy"}, LEVEL_MOVES},
        {"every piece frozen", {"III", "III"}, LEVEL_MOVES},
        {"every piece locked", {"LLL", "LLL"}, LEVEL_TIME},
        {"every tile covered", {"+--", "---"}, LEVEL_MOVES},
        {"a single row of three", {"ooo"}, LEVEL_TIME},
        {"two free pieces beside frozen ones of two colours", {"AB1", "..2"}, LEVEL_MOVES},
    };
    for (const auto& c : stuck) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = c.map, .levelType = c.type})) << c.name;
        seen.clear();
        BoardDriver d(board, {kDt});
        ASSERT_TRUE(d.StartPlay()) << c.name;
        NewBanners();
        std::vector<int32_t> banners;
        ASSERT_TRUE(RunToResults(d, banners)) << c.name;
        EXPECT_EQ(board.m_Result, BOARD_RESULT_FAILED) << c.name;
        EXPECT_EQ(banners, std::vector<int32_t>{STR_LOST_NOMOVES}) << c.name << ": no reshuffle, the reason";
        board.UnloadLevel();
    }

    EXPECT_EQ(Text(STR_LOST_NOMOVES), "No move can be made!");

    // Where a reshuffle can give a move, the board is reshuffled as before:
    // the piece from (3, 2) can land beside the two frozen pieces of one
    // colour, and a row of four can hold a move that a row of three cannot.
    const std::vector<std::string> helped[] = {{"AA1", "..2"}, {"1212"}, {"01234", "12340", "23401"}};
    for (const auto& map : helped) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = map}));
        BoardDriver d(board, {kDt});
        ASSERT_TRUE(d.StartPlay()) << test::Joined(map);
        EXPECT_GT(d.RunUntil([&] { return board.m_RunningPowerUp == 5; }, 400), 0) << test::Joined(map);
        EXPECT_EQ(board.m_State, BOARD_STATE_PLAYING) << test::Joined(map);
        EXPECT_EQ(board.m_Result, BOARD_RESULT_NONE) << test::Joined(map);
        board.UnloadLevel();
    }
}

TEST_F(BoardStateTest, TheLastMoveIsDecidedOnlyOnceItsSweepIsDone) {
    // The last move's line sets off a row piece whose sweep crosses ten
    // empty cells before it reaches what the goal still wants: the board
    // settles meanwhile (and the line's own pieces reach the goal), and the
    // level must not be lost before the sweep has done its work, nor the
    // sweep's hold be given back after the level's end took the board.
    const struct {
        const char* name;
        std::string right;  // the middle row of the right-hand island
        std::pair<int, int> goal;
    } cases[] = {
        {"blockers", "xyz", {10, 3}},
        {"a colour whose line pieces land first", "010", {1, 5}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"123..........102", "004.........." + c.right,
                                                       "230..........213"},
                                               .limit = 1,
                                               .goals = {c.goal},
                                               .thresholds = {1, 50, 97}}));
        board.PieceAt(1, 2)->bonus = BONUS_ROW;
        BoardDriver d(board, {kDt});
        ASSERT_TRUE(d.StartPlay()) << c.name;
        d.ClickCell(3, 2);
        d.ClickCell(3, 3);
        std::vector<int32_t> banners;
        ASSERT_TRUE(RunToResults(d, banners)) << c.name;
        EXPECT_EQ(board.m_Goals[1]->count, c.goal.second) << c.name;
        EXPECT_EQ(board.m_Result, BOARD_RESULT_WON) << c.name;
        board.UnloadLevel();
    }
}

// The pieces the last move sends to their goal decide a moves level whose
// moves are used up: while one of them is still in the air nothing is
// decided; the last to land loses the level when the goal is still open;
// one that completes the goal wins it by the completion, and that win stands
// even when the score is still short of the winning one.
TEST_F(BoardStateTest, TheLastCollectedPieceDecidesTheLastMove) {
    const struct {
        const char* what;
        float movesLeft;
        int32_t open;  // pieces the goal still wants once both have landed
        float score;
        int32_t state, subState, result;
    } cases[] = {
        {"moves left, the goal still open", 1.0f, 1, 0.0f, 1, 0, 0},
        {"no moves left, the goal still open", 0.0f, 1, 0.0f, 2, 0, 1},
        {"no moves left, the goal met, the score short", 0.0f, 0, 0.0f, 1, 1, 2},
        {"no moves left, the goal met with the score", 0.0f, 0, 900.0f, 1, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine, .limit = 1, .goals = {{1, 6}}}));
        BoardDriver d(board, {kDt});
        ASSERT_TRUE(d.StartPlay());
        LevelGoal* colour = nullptr;
        for (LevelGoal* g : board.m_Goals)
            if (g->type == 1) colour = g;
        ASSERT_NE(colour, nullptr);
        LevelGoal& goal = *colour;
        goal.count = goal.target - 2 - c.open;
        board.m_Limit = c.movesLeft;
        board.m_Score = c.score;
        // Two pieces of the goal's colour on their way, a short flight and a
        // long one.
        const int32_t kind = board.m_ColourOffset + goal.type - 1;
        const float toX = static_cast<float>(goal.targetX), toY = static_cast<float>(goal.y);
        board.SpawnActor(ACTOR_COLLECT, toX, toY + 50.0f, toX, toY, kind, 0, 0);
        board.SpawnActor(ACTOR_COLLECT, toX, toY + 400.0f, toX, toY, kind, 0, 0);
        const int32_t busy = board.m_BusyCount;
        const auto flying = [&] {
            int n = 0;
            for (const BoardActor* a : board.m_Actors) n += a->kind == ACTOR_COLLECT;
            return n;
        };
        while (flying() == 2) board.UpdateActors(kDt, 0.0f);
        EXPECT_EQ(board.m_State, 1) << "one piece still in the air";
        EXPECT_EQ(board.m_Result, 0);
        while (flying() == 1) board.UpdateActors(kDt, 0.0f);
        EXPECT_EQ(goal.count, goal.target - c.open);
        EXPECT_EQ(board.m_State, c.state);
        EXPECT_EQ(board.m_SubState, c.subState);
        EXPECT_EQ(board.m_Result, c.result);
        EXPECT_EQ(board.m_BusyCount, busy + (c.result != 0 ? 1 : 0)) << "a decided level holds the board";
        board.UnloadLevel();
    }
}

TEST_F(BoardStateTest, AMovesLevelWonWithMovesLeftShootsThemAndCountsItsStars) {
    // 45 points for the swap pass the winning 10 % of 100 at once.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine, .limit = 3, .scoreFactor = 100,
                                           .thresholds = {10, 50, 97}}));
    BoardDriver d(board, {kDt});
    ASSERT_TRUE(d.StartPlay());
    NewBanners();
    d.ClickCell(2, 1);
    d.ClickCell(2, 2);
    int shots = 0;
    std::vector<int32_t> banners;
    for (int i = 0; i < 5000 && !(board.m_State == BOARD_STATE_RESULTS && board.m_SubState == 4); ++i) {
        d.Frame();
        for (int32_t s : NewBanners()) banners.push_back(s);
        // A shot spawned in this frame has not flown yet.
        for (const BoardActor* a : board.m_Actors) shots += a->kind == ACTOR_MOVESHOT && a->time == 0.0f;
        ASSERT_TRUE(test::BoardInvariants(board)) << "frame " << i;
    }
    ASSERT_EQ(board.m_State, BOARD_STATE_RESULTS);
    EXPECT_EQ(board.m_Result, BOARD_RESULT_WON);
    EXPECT_EQ(shots, 2) << "one shot for each move left";
    EXPECT_EQ(board.m_Limit, 0.0f);
    ASSERT_GE(banners.size(), 2u);
    EXPECT_EQ(banners.front(), 10) << "the end of play";
    EXPECT_EQ(banners.back(), 198) << "won";
    EXPECT_EQ(board.m_Stars, 3) << "the shots' 400 points and more pass 97 % of 100";
}

TEST_F(BoardStateTest, ALevelEndShotWhoseBlastTakesNothingStillEndsTheLevel) {
    // Most of the board is standing stones: many a level-end shot lands where
    // its blast takes no piece at all, and nothing on the board changes. The
    // last one must still lead to the results, whatever cell it picked.
    const std::vector<std::string> map = {"010#####", "101#####", "232#####", "323#####", "232#####"};
    std::vector<uint32_t> stuck;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = map, .limit = 2, .scoreFactor = 100,
                                               .thresholds = {10, 50, 97}, .seed = seed}));
        BoardDriver d(board, {kDt});
        ASSERT_TRUE(d.StartPlay()) << "seed " << seed;
        d.ClickCell(2, 1);
        d.ClickCell(2, 2);
        std::vector<int32_t> banners;
        if (!RunToResults(d, banners, 3000)) {
            stuck.push_back(seed);
        } else {
            EXPECT_EQ(board.m_Result, 2) << "seed " << seed;
            EXPECT_EQ(board.m_Limit, 0.0f) << "seed " << seed;
        }
        board.UnloadLevel();
    }
    EXPECT_TRUE(stuck.empty()) << stuck.size() << " of 40 seeds never reached the results, the first " << stuck[0];
}

TEST_F(BoardStateTest, ATimeLevelsClockWaitsForTheFirstSwapAndRunsOut) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine, .levelType = LEVEL_TIME, .limit = 3, .scoreFactor = 1000}));
    BoardDriver d(board, {kDt});
    ASSERT_TRUE(d.StartPlay());
    d.Frames(200);
    EXPECT_EQ(board.m_Limit, 3.99f) << "no swap yet: the clock stands";
    EXPECT_EQ(Text(STR_SLOT_HUD_LIMIT), "00:03");
    // A swap that makes nothing still starts the clock.
    d.ClickCell(1, 1);
    d.ClickCell(2, 1);
    EXPECT_EQ(board.m_ClockStarted, 1);
    int pulses = 0;
    float last = board.m_ClockPulse;
    std::vector<int32_t> banners;
    NewBanners();
    for (int i = 0; i < 200 && board.m_Limit > 0.99f; ++i) {
        d.Frame();
        if (board.m_ClockPulse > last) ++pulses;
        last = board.m_ClockPulse;
    }
    EXPECT_EQ(board.m_Limit, 0.99f) << "the clock stops at 0.99";
    EXPECT_EQ(Text(STR_SLOT_HUD_LIMIT), "00:00");
    EXPECT_EQ(pulses, 3) << "a pulse on each new second below ten: 2, 1 and 0";
    ASSERT_TRUE(RunToResults(d, banners));
    ASSERT_FALSE(banners.empty());
    EXPECT_EQ(banners.front(), 10) << "the time-out's banner";
    EXPECT_EQ(banners.back(), 197);
    EXPECT_EQ(board.m_Result, BOARD_RESULT_FAILED) << "below the winning score";
}

// What the play showed goes with it when a time level's clock runs out: the
// tooltip of the meter (or of a power-up button: the same tooltips) that the
// mouse rests on, and a power-up chosen but not yet used, which would stay
// out of its socket with its reach following the mouse over the level's end.
TEST_F(BoardStateTest, WhatThePlayShowedGoesWhenTheClockRunsOut) {
    const struct {
        const char* what;
        int32_t powerUp;  // clicked before the clock runs out, or -1
    } cases[] = {{"the meter's tooltip", -1}, {"a chosen bomb", 1}, {"a chosen power swap", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_ControlsManager.HideTooltip(true);
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine, .levelType = LEVEL_TIME, .limit = 2}));
        BoardDriver d(board, {kDt});
        ASSERT_TRUE(d.StartPlay());
        d.ClickCell(1, 1);
        d.ClickCell(2, 1);  // a swap starts the clock
        ASSERT_GT(d.RunUntil([&] { return board.m_BusyCount == 0; }, 100), 0);
        if (c.powerUp >= 0) {
            g_PowerUpsUnlocked = 4;
            board.m_PowerMeter = 400.0f;
            d.Click(990, c.powerUp == 0 ? 430 : 356);
            ASSERT_EQ(board.m_SelectedPowerUp, c.powerUp);
            if (c.powerUp == 0) d.ClickCell(3, 3);  // the first piece of the power swap
            d.MoveToCell(2, 2);
        } else {
            d.MoveTo(700, 20);  // the meter
            d.Frame();
            ASSERT_EQ(g_ControlsManager.m_TooltipState, 1) << "the meter's tooltip is up";
            ASSERT_EQ(g_ControlsManager.m_TooltipString, STR_TIP_POWERMETER);
        }
        ASSERT_GT(d.RunUntil([&] { return board.m_Result != BOARD_RESULT_NONE; }, 200), 0) << "time is up";
        EXPECT_NE(g_ControlsManager.m_TooltipState, 1) << "no tooltip";
        EXPECT_EQ(board.m_SelectedPowerUp, -1) << "no power-up chosen";
        EXPECT_EQ(board.m_SelectionCount, 0);
        EXPECT_EQ(board.m_PowerMeter, c.powerUp >= 0 ? 400.0f : 0.0f) << "nothing paid";
        ASSERT_GT(d.RunUntil([&] { return board.m_State == BOARD_STATE_LEVEL_OVER; }, 2000), 0);
        EXPECT_NE(g_ControlsManager.m_TooltipState, 1) << "none over the level's end";
        board.UnloadLevel();
    }
    g_ControlsManager.HideTooltip(true);
}

TEST_F(BoardStateTest, StarsByThresholdsReachedOrPassed) {
    const struct {
        float score;
        int32_t result;
        int32_t stars;
    } cases[] = {{749.0f, 2, 1}, {750.0f, 2, 2}, {969.0f, 2, 2}, {970.0f, 2, 3}, {990.0f, 1, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine, .scoreFactor = 1000, .thresholds = {50, 75, 97}}));
        BoardDriver d(board, {kDt});
        board.m_State = BOARD_STATE_RESULTS;
        board.m_SubState = 0;
        board.m_StateTime = 0.0f;
        board.m_Stars = 1;
        board.m_Result = c.result;
        board.m_Score = c.score;
        ASSERT_GT(d.RunUntil([&] { return board.m_SubState == 4; }, 200), 0);
        EXPECT_EQ(board.m_Stars, c.stars) << c.score;
        EXPECT_EQ(Text(STR_SLOT_RESULT_SCORE), std::to_string(static_cast<int>(c.score)));
        board.UnloadLevel();
    }
}

TEST_F(BoardStateTest, TheResultsTotalSumsTheLevelsThatExist) {
    const struct {
        int32_t completed;
        int32_t current;
        const char* total;
    } cases[] = {
        {2, 1, "20150"},        // levels 0..2, this level's 150 above its best of 100
        {120, 119, "1190150"},  // all 120 levels and no word beyond them
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine}));
        for (int i = 0; i < 120; ++i) g_UserProgress.BestScore[i] = 10000;
        g_UserProgress.BestScore[c.current] = 100;
        g_UserProgress.LevelsCompleted = c.completed;
        g_UserProgress.CurrentLevel = c.current;
        BoardDriver d(board, {kDt});
        board.m_State = BOARD_STATE_RESULTS;
        board.m_Score = 150.0f;
        d.Frame();
        EXPECT_EQ(Text(STR_SLOT_RESULT_TOTAL), c.total) << "completed " << c.completed;
        EXPECT_EQ(Text(STR_SLOT_RESULT_BEST), "150");
        board.UnloadLevel();
    }
}

TEST_F(BoardStateTest, ABlockingLayerFreezesTheBoard) {
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = kOneLine}));
    BoardDriver d(board, {kDt});
    d.Frames(10);
    const uint64_t before = test::BoardHash(board);
    const float time = board.m_Time;
    g_ControlsManager.m_InputBlocked = true;
    d.Frames(50);
    g_ControlsManager.m_InputBlocked = false;
    EXPECT_EQ(test::BoardHash(board), before);
    EXPECT_EQ(board.m_Time, time);
}

TEST_F(BoardStateTest, ADropItemLeavingBeforePlayOpensKeepsItsHold) {
    // The drop item stands at the bottom edge from the start: it leaves in
    // the first frame of play, before input opens, and its gate's fill ends
    // after input would have opened.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"--+-", "0102", "1213", "232v"}}));
    BoardDriver d(board, {kDt});
    bool left = false;
    for (int i = 0; i < 400; ++i) {
        d.Frame();
        ASSERT_TRUE(test::BoardInvariants(board)) << "frame " << i;
        left = left || board.m_GateState != 0;
    }
    EXPECT_TRUE(left);
    EXPECT_EQ(board.m_GateState, 2);
    EXPECT_EQ(board.m_BusyCount, 0) << "input is open again";
}

}  // namespace
