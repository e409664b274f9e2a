// Every generated board level is won: the bot plays each level's file,
// through the board's input, with the seed its calibration stored, to the
// results, and wins within the level's limit. One chapter a test.
//
// VELMORA_LEVEL_SEEDS=N plays N more seeds of every level (those the
// calibration verified with) and prints each level's win rate; a level must
// then be won on at least one of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "BoardBot.h"
#include "BoardDesigns.h"
#include "BoardFixture.h"
#include "Engine/Common.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

struct BoardLevelsWonTest : test::BoardTest, ::testing::WithParamInterface<int> {
    void SetUp() override {
        test::BoardTest::SetUp();
        const std::u16string data = GamePath(std::string(VELMORA_GAME_DIR) + "/Data");
        StringCchPrintfW(g_DataFolder, MAX_PATH, u"%s", data.c_str());
    }

    // One game of a level from its file; false (with the reason) when it
    // did not reach its results.
    ::testing::AssertionResult Play(int index, uint32_t seed, bot::Game& game) {
        if (FAILED(bot::LoadForRun(board, index, seed))) return ::testing::AssertionFailure() << ErrorLog();
        const float limit = board.m_Limit;
        const int type = board.m_LevelType;
        game = bot::Play(board, bot::StyleFor(type));
        if (!game.finished) return ::testing::AssertionFailure() << game.problem;
        if (board.m_State != BOARD_STATE_RESULTS) return ::testing::AssertionFailure() << "not at the results";
        if (type == LEVEL_MOVES && game.result == 2 && game.decidedMoves > static_cast<int>(limit))
            return ::testing::AssertionFailure() << "won after " << game.decidedMoves << " of " << limit << " moves";
        return ::testing::AssertionSuccess();
    }
};

TEST_P(BoardLevelsWonTest, TheBotWinsEachLevelOfTheChapterWithItsStoredSeed) {
    const int chapter = GetParam();
    const char* env = std::getenv("VELMORA_LEVEL_SEEDS");
    const int extra = env ? std::atoi(env) : 0;
    int levels = 0;
    for (const gen::BoardDesign& d : gen::BoardDesigns()) {
        if (d.index / 24 != chapter) continue;
        ++levels;
        const gen::BoardCalibration* c = gen::FindBoardCalibration(d.index);
        ASSERT_NE(c, nullptr) << "level " << d.index + 1 << " was never calibrated";
        bot::Game game;
        ASSERT_TRUE(Play(d.index, c->seed, game)) << "level " << d.index + 1 << " seed " << c->seed;
        EXPECT_EQ(game.result, 2) << "level " << d.index + 1 << " (" << d.title << ") lost with seed " << c->seed
                                  << ": score " << game.score;
        EXPECT_GE(game.stars, 1);

        if (extra <= 0) continue;
        int wins = 0;
        for (int s = 0; s < extra; ++s) {
            ASSERT_TRUE(Play(d.index, 2001 + static_cast<uint32_t>(s), game)) << "level " << d.index + 1;
            wins += game.result == 2;
        }
        printf("level %3d %-22s won %3d of %d\n", d.index + 1, d.title, wins, extra);
        EXPECT_GT(wins, 0) << "level " << d.index + 1;
    }
    EXPECT_EQ(levels, 20) << "every chapter has twenty board levels";
}

INSTANTIATE_TEST_SUITE_P(Chapters, BoardLevelsWonTest, ::testing::Range(0, 5));

}  // namespace
