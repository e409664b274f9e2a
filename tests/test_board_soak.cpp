// The board played headless from its intro to its results: random legal
// play (clicks and drags, now and then a power-up or the right button) from
// a seeded generator over every generated level, the board's invariants
// checked after every frame; and a replay of a recorded session that must
// end in the same board state, with frame times that vary.
//
// VELMORA_SOAK_SEEDS (default 1) sets how many seeds play each level;
// VELMORA_SOAK_LEVEL limits the soak to one level index.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "BoardFixture.h"
#include "BoardPlay.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ParticlesManager.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

using test::BoardDriver;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// A player who acts whenever the board takes input: mostly a swap that makes
// something, sometimes any two neighbours (which slide back), a power-up
// when the meter pays for one, the right button.
class RandomPlayer {
public:
    explicit RandomPlayer(uint32_t seed) : m_Rng(seed) {}

    void Act(BoardDriver& d) {
        CPlayground& b = d.board;
        const bool ready = b.m_State == 1 && b.m_SubState == 0 && b.m_BusyCount == 0 && b.m_CanPlay &&
                           !b.FindActor(ACTOR_SWAP) && !b.FindActor(ACTOR_POWERSWAP) && b.m_RunningPowerUp == -1;
        if (!ready) {
            d.Frame();
            return;
        }
        const int r = Roll(100);
        const int affordable = std::min(static_cast<int>(b.m_PowerMeter / 100.0f), g_PowerUpsUnlocked);
        if (r < 6 && affordable > 0) {
            const int p = Roll(affordable);
            static const int kButtonY[4] = {430, 356, 287, 213};
            d.Click(990, kButtonY[p]);
            if (p == 0) Swap(d, AnyPair(b));
            else ClickAnyPiece(d);
        } else if (r < 9) {
            d.RightClick();
        } else if (r < 30) {
            Swap(d, AnyPair(b));
        } else {
            const std::vector<test::CellPair> swaps = test::LineSwaps(b);
            if (swaps.empty()) d.Frame();  // the hint timer's reshuffle comes
            else Swap(d, swaps[static_cast<size_t>(Roll(static_cast<int>(swaps.size())))]);
        }
        d.Frames(Roll(3));
    }

private:
    int Roll(int n) { return n <= 1 ? 0 : static_cast<int>(m_Rng() % static_cast<uint32_t>(n)); }

    void Swap(BoardDriver& d, const test::CellPair& s) {
        if (s.ax < 0) return;
        if (Roll(2) == 0) {
            d.ClickCell(s.ax, s.ay);
            d.ClickCell(s.bx, s.by);
        } else {
            d.DragCells(s.ax, s.ay, s.bx, s.by);
        }
    }

    test::CellPair AnyPair(const CPlayground& b) {
        for (int tries = 0; tries < 50; ++tries) {
            const int x = 1 + Roll(b.m_Cols - 2), y = 1 + Roll(b.m_Rows - 2);
            const bool across = Roll(2) == 0;
            const int nx = across ? x + 1 : x, ny = across ? y : y + 1;
            if (b.PieceAt(x, y) && b.PieceAt(nx, ny)) return {x, y, nx, ny};
        }
        return {-1, -1, -1, -1};
    }

    void ClickAnyPiece(BoardDriver& d) {
        const CPlayground& b = d.board;
        for (int tries = 0; tries < 50; ++tries) {
            const int x = 1 + Roll(b.m_Cols - 2), y = 1 + Roll(b.m_Rows - 2);
            if (b.PieceAt(x, y)) {
                d.ClickCell(x, y);
                return;
            }
        }
    }

    std::mt19937 m_Rng;
};

std::string Describe(const CPlayground& b) {
    std::ostringstream s;
    s << "state " << b.m_State << "." << b.m_SubState << " busy " << b.m_BusyCount << " canPlay "
      << int(b.m_CanPlay) << " limit " << b.m_Limit << " result " << b.m_Result << " running power-up "
      << b.m_RunningPowerUp << " wildcard " << int(b.m_WildcardActive) << " actors:";
    for (const BoardActor* a : b.m_Actors) s << " " << a->kind;
    s << "\n" << test::Joined(test::DescribeBoard(b));
    return s.str();
}

struct BoardSoakTest : test::BoardTest {
    void SetUp() override {
        test::BoardTest::SetUp();
        const std::u16string data = GamePath(std::string(VELMORA_GAME_DIR) + "/Data");
        StringCchPrintfW(g_DataFolder, MAX_PATH, u"%s", data.c_str());
    }

    // Loads level index with both generators seeded, as a player who has won
    // the levels before it (so the power-ups unlock as they would).
    ::testing::AssertionResult Load(int index, uint32_t seed) {
        board.UnloadLevel();
        std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
        g_UserProgress.LevelsCompleted = index;
        g_UserProgress.CurrentLevel = index;
        g_ControlsManager.HidePopup(true);
        g_ParticlesManager.Clear();
        g_Ticker.Reset();
        test::SeedRandom(seed);
        if (FAILED(board.LoadLevel(index))) return ::testing::AssertionFailure() << ErrorLog();
        return ::testing::AssertionSuccess();
    }
};

bool AtResults(const CPlayground& b) { return b.m_State == 3 && b.m_SubState == 4; }

TEST_F(BoardSoakTest, RandomPlayReachesTheResultsOfEveryLevel) {
    const int seeds = EnvInt("VELMORA_SOAK_SEEDS", 1);
    const int only = EnvInt("VELMORA_SOAK_LEVEL", -1);
    constexpr int kMaxFrames = 40000;  // 26 minutes of play at 25 frames a second
    for (int index = 0; index < 120; ++index) {
        if ((index + 1) % 6 == 0 || (only >= 0 && index != only)) continue;
        for (int s = 0; s < seeds; ++s) {
            const uint32_t seed = static_cast<uint32_t>(1000 * s + index + 1);
            ASSERT_TRUE(Load(index, seed)) << "level " << index + 1;
            BoardDriver d(board);
            RandomPlayer player(seed);
            while (!AtResults(board) && d.frame < kMaxFrames) {
                player.Act(d);
                const ::testing::AssertionResult ok = test::BoardInvariants(board);
                ASSERT_TRUE(ok) << "level " << index + 1 << " seed " << seed << " frame " << d.frame << "\n"
                                << Describe(board);
            }
            ASSERT_TRUE(AtResults(board)) << "level " << index + 1 << " seed " << seed << " never ended\n"
                                          << Describe(board);
            if (std::getenv("VELMORA_SOAK_VERBOSE"))
                printf("level %d seed %u: %d frames, result %d, stars %d, score %.0f\n", index + 1, seed, d.frame,
                       board.m_Result, board.m_Stars, board.m_Score);
            EXPECT_GE(board.m_Stars, 1);
            EXPECT_LE(board.m_Stars, 3);
            EXPECT_NE(board.m_Result, 0);
        }
    }
}

TEST_F(BoardSoakTest, AReplayEndsInTheSameBoard) {
    const std::vector<float> dts = {0.04f, 0.016f, 0.033f, 0.025f, 0.04f, 0.011f};
    constexpr int kFrames = 2500;
    constexpr int kLevel = 0;
    constexpr uint32_t kSeed = 77;

    ASSERT_TRUE(Load(kLevel, kSeed));
    BoardDriver played(board, dts);
    RandomPlayer player(kSeed);
    while (played.frame < kFrames) player.Act(played);
    const uint64_t hash = test::BoardHash(board);
    const std::vector<test::MouseEvent> events = played.record;
    const int frames = played.frame;
    ASSERT_GT(events.size(), 20u) << "the session played";

    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Load(kLevel, kSeed));
        BoardDriver replay(board, dts);
        replay.Replay(events, frames - 1 - events.back().frame);
        EXPECT_EQ(replay.frame, frames);
        EXPECT_EQ(test::BoardHash(board), hash) << "replay " << run;
    }
}

}  // namespace
