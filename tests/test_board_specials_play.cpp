// The specials in play: swaps of special pieces made with a scripted mouse
// and played out by the board's whole frame update, power-ups running
// through their effects, and the level's end with its bonus pieces, shots
// and time bonuses. After every frame the board must hold together (the
// busy count, the cells' pieces, the pointers the board keeps to pieces),
// and every case must come back to a board at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "BoardPlay.h"
#include "Engine/Common.h"
#include "Engine/Playground.h"
#include "Main/UserFiles.h"

namespace {
constexpr float kDt = 0.03125f;

const std::vector<std::string> kPlain = {
    "0123401", "2340123", "4012340", "1234012", "3401234", "0123401", "2340123",
};

class SpecialsInPlay : public test::BoardTest {
protected:
    void SetUp() override {
        test::BoardTest::SetUp();
        // Every one-time popup seen already: nothing blocks the board.
        for (int32_t& w : g_UserProgress.HintShown) w = 1;
    }

    // Loads the described board and runs the intro until the player may act.
    void Start(const test::BoardSpec& spec) {
        ASSERT_TRUE(test::LoadBoard(board, spec));
        g_Ticker.Reset();
        driver = std::make_unique<test::BoardDriver>(board, std::vector<float>{kDt});
        ASSERT_TRUE(driver->StartPlay());
        ASSERT_TRUE(RunUntil([&] { return board.m_CanPlay != 0; }, 100));
    }
    // A moves level whose score never ends it.
    void Start(const std::vector<std::string>& map) {
        test::BoardSpec spec;
        spec.map = map;
        spec.scoreFactor = 60000;
        Start(spec);
    }

    // Frames until done() holds, the board's invariants checked after each.
    ::testing::AssertionResult RunUntil(const std::function<bool()>& done, int max) {
        for (int i = 0; i < max; ++i) {
            if (done()) return ::testing::AssertionSuccess();
            driver->Frame();
            ::testing::AssertionResult ok = test::BoardInvariants(board);
            if (!ok) return ok << " (frame " << driver->frame << ")";
        }
        if (done()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "not within " << max << " frames: busy " << board.m_BusyCount << ", " << board.ActorCount()
               << " actors, state " << board.m_State << "." << board.m_SubState << "\n"
               << test::Joined(test::DescribeBoard(board));
    }

    // Nothing runs any more: no event holds play, no actor flies, every piece
    // idle in its cell, no column held.
    bool AtRest() const {
        if (board.m_BusyCount != 0 || board.ActorCount() != 0 || !board.m_CanPlay || board.m_WildcardActive ||
            board.m_RunningPowerUp != -1)
            return false;
        for (int32_t x = 0; x < board.m_Cols; ++x) {
            if (board.m_ColumnFlags[x] & COLUMN_HOLD) return false;
            for (int32_t y = 0; y < board.m_Rows; ++y) {
                const BoardCell* c = board.CellAt(x, y);
                if (c->hasPiece && !c->piece) return false;
                const BoardPiece* p = c->piece;
                if (p && (p->state != PIECE_IDLE || p->px != x * 50.0f || p->py != y * 50.0f)) return false;
            }
        }
        return true;
    }

    // Clicks two neighbours: the swap starts with the second click.
    void Swap(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        driver->ClickCell(x1, y1);
        driver->ClickCell(x2, y2);
    }

    BoardPiece& Piece(int32_t x, int32_t y) {
        BoardPiece* p = board.PieceAt(x, y);
        EXPECT_NE(p, nullptr) << "no piece at " << x << "," << y;
        return *p;
    }

    std::unique_ptr<test::BoardDriver> driver;
};
}  // namespace

// Each special combination swapped in play: the move is counted once, the
// effects play out, and the board comes back to rest with the two special
// pieces gone and their points scored.
TEST_F(SpecialsInPlay, EverySpecialCombinationPlaysOutToABoardAtRest) {
    struct Case {
        const char* name;
        int kindS, bonusS, kindT, bonusT;  // S (3, 4) swapped with T (4, 4)
        int32_t actorSeen;                 // an actor the combination leads to
        float atLeast;                     // points it scores at the least
    };
    // Kind 1 stands on ten other cells of the board, kind 2 on nine. Swept
    // pieces score 15, struck ones 10; held columns do not refill, so a
    // sweep through cells already cleared scores nothing there.
    const Case cases[] = {
        {"two wildcards: comets and a storm of meteors", PIECE_WILDCARD, 0, PIECE_WILDCARD, 0, ACTOR_METEOR, 0.0f},
        {"a wildcard and a plain piece: strikes", PIECE_WILDCARD, 0, 1, 0, ACTOR_STRIKE, 10 * 10.0f},
        {"a wildcard and a bomb: strikes, then once more", PIECE_WILDCARD, 0, 1, 1, ACTOR_STRIKE, 10 * 10.0f + 10.0f},
        {"a wildcard and a row piece: charges", PIECE_WILDCARD, 0, 1, 3, ACTOR_CHARGE, 10 * 15.0f},
        {"a plain piece and a wildcard", 2, 0, PIECE_WILDCARD, 0, ACTOR_STRIKE, 9 * 10.0f},
        {"two row pieces", 2, 3, 3, 3, ACTOR_SWEEP, 11 * 15.0f},
        {"a row and a column piece", 2, 3, 3, 4, ACTOR_SWEEP, 11 * 15.0f},
        {"two bombs", 2, 1, 3, 1, -1, 250.0f},
        {"a bomb and a column piece", 2, 1, 3, 4, ACTOR_COMBO, 12 * 15.0f},
        {"a row piece and a bomb", 2, 3, 3, 1, ACTOR_COMBO, 12 * 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kPlain);
        BoardPiece* s = &Piece(3, 4);
        BoardPiece* t = &Piece(4, 4);
        s->kind = c.kindS;
        s->bonus = c.bonusS;
        t->kind = c.kindT;
        t->bonus = c.bonusT;
        const float limit = board.m_Limit, score = board.m_Score;
        Swap(3, 4, 4, 4);
        ASSERT_TRUE(RunUntil([&] { return !board.FindActor(ACTOR_SWAP); }, 50));
        EXPECT_EQ(board.m_Limit, limit - 1.0f) << "a combination costs its move on arrival";
        bool seen = c.actorSeen < 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                seen = seen || board.FindActor(c.actorSeen);
                return AtRest();
            },
            2000));
        EXPECT_TRUE(seen);
        EXPECT_EQ(board.m_Limit, limit - 1.0f) << "and only one";
        EXPECT_GE(board.m_Score - score, c.atLeast);
        EXPECT_TRUE(board.m_LevelEndBonus.empty()) << "every charged piece went off";
        for (int32_t x = 1; x < board.m_Cols - 1; ++x)
            for (int32_t y = 1; y < board.m_Rows - 1; ++y)
                EXPECT_NE(Piece(x, y).kind, PIECE_WILDCARD) << "the wildcards are spent: " << x << "," << y;
        board.UnloadLevel();
    }
}

TEST_F(SpecialsInPlay, APowerSwapOfTwoBombsCostsNoMove) {
    Start(kPlain);
    Piece(3, 4).bonus = BONUS_BOMB;
    Piece(4, 4).bonus = BONUS_BOMB;
    board.m_PowerMeter = 100.0f;
    g_PowerUpsUnlocked = 1;
    board.m_SelectedPowerUp = 0;
    const float limit = board.m_Limit, score = board.m_Score;
    Swap(3, 4, 4, 4);
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 2000));
    EXPECT_EQ(board.m_Limit, limit);
    EXPECT_GE(board.m_Score - score, 250.0f);
}

// A removed bonus piece goes off in play: marked by a line of three, its
// effect runs through the piece update and the board comes back to rest.
TEST_F(SpecialsInPlay, BonusPiecesInALineGoOff) {
    struct Case {
        const char* name;
        int bonus;
        int32_t actorSeen;  // an actor kind the effect starts (-1: none)
        float atLeast;
    };
    const Case cases[] = {
        {"a bomb", 1, -1, 100.0f},
        {"a shots piece", 2, ACTOR_SHOT, 0.0f},
        {"a row piece", 3, ACTOR_SWEEP, 4 * 15.0f},
        {"a column piece", 4, ACTOR_SWEEP, 6 * 15.0f},
    };
    // Swapping (4, 3) and (4, 4) lines up three 1s in row 4, at columns 2,
    // 3 and 4.
    const std::vector<std::string> map = {
        "0234023", "2340234", "4021340", "0114032", "3442304", "0234023", "2340234",
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(map);
        ASSERT_EQ(Piece(4, 3).kind, 1);
        Piece(2, 4).bonus = c.bonus;
        const float score = board.m_Score;
        bool seen = c.actorSeen < 0;
        Swap(4, 3, 4, 4);
        ASSERT_TRUE(RunUntil(
            [&] {
                if (c.actorSeen >= 0 && board.FindActor(c.actorSeen)) seen = true;
                return seen && AtRest();
            },
            2000));
        EXPECT_GE(board.m_Score - score, 45.0f + c.atLeast);
        board.UnloadLevel();
    }
}

TEST_F(SpecialsInPlay, PowerUpsRunThroughTheirEffectsToABoardAtRest) {
    struct Case {
        const char* name;
        int type;
    };
    const Case cases[] = {
        {"remove one piece", 1},
        {"a random bonus", 2},
        {"a bomb", 3},
        {"the reshuffle", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kPlain);
        BoardPiece* target = &Piece(4, 4);
        ASSERT_TRUE(board.ApplyPowerUp(c.type, 4, 4));
        // Frames with a reshuffle sweep while this power-up runs (a board
        // left without a move reshuffles by itself afterwards).
        int sweepFrames = 0;
        bool sweepBeforeRecolour = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                if (board.m_RunningPowerUp == c.type && board.FindActor(ACTOR_RESHUFFLE)) {
                    ++sweepFrames;
                    if (board.m_PowerUpPhase == 1) sweepBeforeRecolour = true;
                }
                return AtRest();
            },
            2000));
        if (c.type == 5) {
            EXPECT_TRUE(sweepBeforeRecolour) << "the sweep starts with the columns held";
            EXPECT_EQ(sweepFrames, 64) << "and crosses the board in 2 s";
        } else {
            EXPECT_EQ(sweepFrames, 0);
        }
        if (c.type == 2) {
            EXPECT_TRUE(board.PieceAt(4, 4) == target) << "the piece stays";
            EXPECT_TRUE(target->bonus != BONUS_NONE || target->kind == PIECE_WILDCARD) << "and becomes special";
        }
        board.UnloadLevel();
    }
}

// A moves level won with moves left: the bonus pieces still on the board go
// off one by one, every move left becomes a shot, and the level reaches its
// results as won.
TEST_F(SpecialsInPlay, AWonMovesLevelSetsOffItsBonusesThenAShotPerMove) {
    test::BoardSpec spec;
    spec.map = {"0234023", "2340234", "4021340", "0114032", "3442304", "0234023", "2340234"};
    spec.limit = 6;
    spec.scoreFactor = 1000;
    spec.thresholds[0] = 1;  // the first line wins
    Start(spec);
    Piece(6, 6).bonus = BONUS_ROW;
    Piece(1, 7).bonus = BONUS_BOMB;
    Swap(4, 3, 4, 4);
    int shots = 0;
    bool bonusesWent = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (board.m_SubState == 2) bonusesWent = true;
            for (const BoardActor* a : board.m_Actors)
                if (a->kind == ACTOR_MOVESHOT && a->time == 0.0f) ++shots;
            return board.m_State == BOARD_STATE_RESULTS;
        },
        4000));
    EXPECT_TRUE(bonusesWent);
    EXPECT_EQ(shots, 5) << "five moves were left";
    EXPECT_EQ(board.m_Result, BOARD_RESULT_WON);
    EXPECT_EQ(board.m_Limit, 0.0f);
}

// A time level's clock runs out with bonus-5 pieces on the board: each goes
// off for 200 points, and the level is decided by its score.
TEST_F(SpecialsInPlay, ATimeLevelsEndSetsOffItsTimePieces) {
    test::BoardSpec spec;
    spec.map = {"0234023", "2340234", "4021340", "0114032", "3442304", "0234023", "2340234"};
    spec.levelType = LEVEL_TIME;
    spec.limit = 2;
    spec.scoreFactor = 1000;
    spec.thresholds[0] = 10;
    Start(spec);
    Piece(1, 1).bonus = BONUS_TIME;
    Piece(7, 7).bonus = BONUS_TIME;
    Swap(4, 3, 4, 4);  // starts the clock
    const float score = board.m_Score;
    int timeShots = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (board.m_SubState > 0) timeShots += board.FindActor(ACTOR_TIMESHOT) != nullptr;
            return board.m_State == BOARD_STATE_RESULTS;
        },
        4000));
    EXPECT_EQ(timeShots, 0) << "a time piece going off after the time-out adds no time";
    EXPECT_GE(board.m_Score - score, 2 * 200.0f);
    EXPECT_EQ(board.m_Result, BOARD_RESULT_WON);
}
