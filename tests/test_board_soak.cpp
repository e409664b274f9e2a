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
#include <set>
#include <sstream>

#include "BoardFixture.h"
#include "BoardPlay.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Progress.h"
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
// when the meter pays for one, the right button; half the time it takes a
// special combination when one stands ready, and it notes the combinations
// its swaps make.
// The actor kinds of the specials, and the kinds a board has run so far.
const int32_t kSpecialKinds[] = {ACTOR_SHOT,   ACTOR_DROPITEM, ACTOR_RESHUFFLE, ACTOR_SWEEP,
                                 ACTOR_STRIKE, ACTOR_CHARGE,   ACTOR_COMBO,     ACTOR_MOVESHOT,
                                 ACTOR_TIMESHOT, ACTOR_COMET,  ACTOR_STORM,     ACTOR_METEOR};
void NoteActors(const CPlayground& b, std::set<int32_t>& seen) {
    for (const BoardActor* a : b.m_Actors) seen.insert(a->kind);
}

bool ReadyForInput(CPlayground& b) {
    return b.m_State == BOARD_STATE_PLAYING && b.m_SubState == 0 && b.m_BusyCount == 0 && b.m_CanPlay && !b.FindActor(ACTOR_SWAP) &&
           !b.FindActor(ACTOR_POWERSWAP) && b.m_RunningPowerUp == -1;
}

// Waits until the board takes input (noting the actors that run meanwhile),
// then clicks the first swap that makes the combination; false when the
// board has none.
bool MakeCombination(BoardDriver& d, SwapCombination c, std::set<int32_t>& kinds) {
    const auto ready = [&] {
        NoteActors(d.board, kinds);
        return ReadyForInput(d.board);
    };
    if (d.RunUntil(ready, 2000) < 0) return false;
    for (const BoardSwap& s : d.board.LegalSwaps()) {
        if (CPlayground::CombinationOf(*d.board.PieceAt(s.ax, s.ay), *d.board.PieceAt(s.bx, s.by)) != c) continue;
        d.ClickCell(s.ax, s.ay);
        d.ClickCell(s.bx, s.by);
        return true;
    }
    return false;
}

class RandomPlayer {
public:
    explicit RandomPlayer(uint32_t seed) : m_Rng(seed) {}

    void Act(BoardDriver& d) {
        CPlayground& b = d.board;
        if (!ReadyForInput(b)) {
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
            const std::vector<BoardSwap> swaps = b.LegalSwaps();
            // Half the time a special combination, when one stands ready.
            std::vector<BoardSwap> combinations;
            for (const BoardSwap& s : swaps)
                if (CPlayground::CombinationOf(*b.PieceAt(s.ax, s.ay), *b.PieceAt(s.bx, s.by)) != SwapCombination::None)
                    combinations.push_back(s);
            const std::vector<BoardSwap>& from = !combinations.empty() && Roll(2) == 0 ? combinations : swaps;
            if (from.empty()) d.Frame();  // the hint timer's reshuffle comes
            else Swap(d, from[static_cast<size_t>(Roll(static_cast<int>(from.size())))]);
        }
        d.Frames(Roll(3));
    }

private:
    int Roll(int n) { return n <= 1 ? 0 : static_cast<int>(m_Rng() % static_cast<uint32_t>(n)); }

    void Swap(BoardDriver& d, const BoardSwap& s) {
        if (s.ax < 0) return;
        const BoardPiece* a = d.board.PieceAt(s.ax, s.ay);
        const BoardPiece* b = d.board.PieceAt(s.bx, s.by);
        if (a && b) combinations.insert(CPlayground::CombinationOf(*a, *b));
        if (Roll(2) == 0) {
            d.ClickCell(s.ax, s.ay);
            d.ClickCell(s.bx, s.by);
        } else {
            d.DragCells(s.ax, s.ay, s.bx, s.by);
        }
    }

    BoardSwap AnyPair(const CPlayground& b) {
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

public:
    std::set<SwapCombination> combinations;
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

bool AtResults(const CPlayground& b) { return b.m_State == BOARD_STATE_RESULTS && b.m_SubState == 4; }

TEST_F(BoardSoakTest, RandomPlayReachesTheResultsOfEveryLevel) {
    const int seeds = EnvInt("VELMORA_SOAK_SEEDS", 1);
    const int only = EnvInt("VELMORA_SOAK_LEVEL", -1);
    constexpr int kMaxFrames = 40000;  // 26 minutes of play at 25 frames a second
    std::set<int32_t> kinds;
    std::set<SwapCombination> combinations;
    for (int index = 0; index < 120; ++index) {
        if (IsMinigameLevel(index) || (only >= 0 && index != only)) continue;
        for (int s = 0; s < seeds; ++s) {
            const uint32_t seed = static_cast<uint32_t>(1000 * s + index + 1);
            ASSERT_TRUE(Load(index, seed)) << "level " << index + 1;
            // Every special combination stands ready somewhere on the board.
            test::PlantSpecials(board, seed);
            BoardDriver d(board);
            RandomPlayer player(seed);
            // A board that runs out of moves is rare on real levels: the
            // no-move reshuffle is started once, as the hint timer would, a
            // minute into play (after the planted specials have had their
            // turn: it recolours wildcards).
            bool reshuffled = false;
            while (!AtResults(board) && d.frame < kMaxFrames) {
                if (!reshuffled && d.frame >= 1500 && ReadyForInput(board)) {
                    board.Reshuffle();
                    reshuffled = true;
                }
                player.Act(d);
                NoteActors(board, kinds);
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
            EXPECT_NE(board.m_Result, BOARD_RESULT_NONE);
            combinations.insert(player.combinations.begin(), player.combinations.end());
        }
    }
    if (only >= 0) return;
    for (int32_t kind : kSpecialKinds) EXPECT_TRUE(kinds.count(kind)) << "no actor of kind " << kind << " ran";
    for (int c = 1; c <= static_cast<int>(SwapCombination::BombAndRow); ++c)
        EXPECT_TRUE(combinations.count(static_cast<SwapCombination>(c))) << "combination " << c << " never made";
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

// A fixed game over three levels of different chapters (power-ups
// unlocked as a player who won the levels before has them): the seeded test
// player plays each level for 1500 frames of varying times, and the board
// each one ends in is folded into one number, which must equal the number
// stored here. The game's own randomness comes only from its seeded
// generators, and the board's arithmetic is exact (no fast-math, no FMA
// contraction, SSE floats), so the value is the same in every run, in the
// sanitized Debug build and an optimised one alike, on every machine of
// this kind. A value that differs means that something made the game depend
// on the run (the process, the time, memory addresses, uninitialised
// memory) or that a rule changed.
//
// When a change of the board's rules, of the generated levels or of the
// test player changes this game on purpose, the failure prints the new
// value: first check why it moved (the replays above, which compare two
// runs in one process, still agree; the change is the intended one), then
// store the printed value here in the same commit, and say in the commit
// message that the stored board changed and why.
constexpr uint64_t kStoredBoardGame = 0xc554a7596e54bb68ull;

TEST_F(BoardSoakTest, AFixedGameOverThreeLevelsEndsInTheStoredBoard) {
    const std::vector<float> dts = {0.04f, 0.016f, 0.033f, 0.025f, 0.04f, 0.011f};
    const struct {
        int index;
        uint32_t seed;
    } levels[] = {{0, 31}, {26, 32}, {61, 33}};
    uint64_t game = 0;
    for (const auto& l : levels) {
        ASSERT_TRUE(Load(l.index, l.seed)) << "level " << l.index + 1;
        BoardDriver d(board, dts);
        RandomPlayer player(l.seed);
        while (d.frame < 1500) player.Act(d);
        ASSERT_GT(d.record.size(), 20u) << "level " << l.index + 1 << " was played";
        game = (game ^ test::BoardHash(board)) * 1099511628211ull;
    }
    EXPECT_EQ(game, kStoredBoardGame) << "the game now ends in 0x" << std::hex << game
                                      << "ull: see above before storing it";
}

// A session that opens with a bomb and a row piece swapped at the bottom and
// two wildcards swapped at the top (a storm of meteors), then plays at
// random, replayed on the same board with the same frame times.
TEST_F(BoardSoakTest, AReplayWithACombinationAndAStormEndsInTheSameBoard) {
    const std::vector<float> dts = {0.04f, 0.016f, 0.033f, 0.025f, 0.04f, 0.011f};
    constexpr int kFrames = 2500;
    test::BoardSpec spec;
    spec.map = std::vector<std::string>(9, "ooooooooo");
    spec.limit = 60;
    spec.scoreFactor = 60000;
    spec.seed = 5;
    const auto load = [&] {
        board.UnloadLevel();
        g_ParticlesManager.Clear();
        g_Ticker.Reset();
        if (!test::LoadBoard(board, spec)) return false;
        board.PieceAt(2, 8)->bonus = BONUS_BOMB;
        board.PieceAt(3, 8)->bonus = BONUS_ROW;
        for (int32_t x : {7, 8}) {
            board.PieceAt(x, 2)->kind = PIECE_WILDCARD;
            board.PieceAt(x, 2)->colour = 10;
        }
        return true;
    };

    ASSERT_TRUE(load());
    BoardDriver played(board, dts);
    std::set<int32_t> kinds;
    ASSERT_TRUE(MakeCombination(played, SwapCombination::BombAndRow, kinds));
    ASSERT_TRUE(MakeCombination(played, SwapCombination::TwoWildcards, kinds));
    RandomPlayer player(spec.seed);
    while (played.frame < kFrames) {
        player.Act(played);
        NoteActors(board, kinds);
    }
    EXPECT_TRUE(kinds.count(ACTOR_COMBO)) << "the session has a bomb-and-line combination";
    EXPECT_TRUE(kinds.count(ACTOR_STORM)) << "and a storm";
    const uint64_t hash = test::BoardHash(board);
    const std::vector<test::MouseEvent> events = played.record;
    const int frames = played.frame;
    ASSERT_GT(events.size(), 40u) << "the session played on";

    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(load());
        BoardDriver replay(board, dts);
        replay.Replay(events, frames - 1 - events.back().frame);
        EXPECT_EQ(replay.frame, frames);
        EXPECT_EQ(test::BoardHash(board), hash) << "replay " << run;
    }
}

}  // namespace
