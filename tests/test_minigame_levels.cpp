// The generated mini-game levels in the real world: each loads, and left
// alone for ten seconds every structure stays standing and comes to rest;
// each is won by the launch list the launch search stored for it, played
// through the mouse, with the score the search found, which fills the bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "BoxShots.h"
#include "Engine/Box.h"
#include "Engine/ParticlesManager.h"
#include "Main/UserFiles.h"
#include "MinigameSolutions.h"
#include "MinigameWorld.h"
#include "Platform/CrtRand.h"

namespace {

using test::BoxFrames;
using test::MinigameData;

TEST(MinigameLevels, EveryLevelRestsByItselfForTenSeconds) {
    MinigameData data;
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("level file test" + std::to_string(n) + ".spl");
        ASSERT_EQ(g_Box.LoadLevel(6 * n - 1), S_OK);
        struct Start {
            b2Vec2 at;
            float angle;
        };
        std::vector<Start> start;
        for (b2Body* b : g_Box.objects) start.push_back({b->GetPosition(), b->GetAngle()});
        const int32_t targets = g_Box.CountTargets();
        EXPECT_GT(targets, 0);
        EXPECT_EQ(targets, g_Box.targetCount);

        BoxFrames(g_Box, 600, 1.0f / 60.0f);
        ASSERT_EQ(g_Box.objects.size(), start.size()) << "something broke or fell off";
        EXPECT_EQ(g_Box.score, 0);
        for (size_t i = 0; i < start.size(); ++i) {
            b2Body* b = g_Box.objects[i];
            const b2Vec2 moved = 100.0f * (b->GetPosition() - start[i].at);
            EXPECT_LT(moved.Length(), 10.0f) << "object " << i << " of type " << BoxObjectOf(b)->type;
            EXPECT_LT(std::fabs(b->GetAngle() - start[i].angle), 0.05f) << "object " << i;
        }
        EXPECT_TRUE(g_Box.IsWorldAtRest());
        g_Box.Unload();
    }
}

// The player's progress blank but for the mini-game's first-time popup,
// which would hold the level's input; restored afterwards.
struct MinigameLevelWin : ::testing::TestWithParam<int> {
    MinigameData data;
    UserProgress saved = g_UserProgress;
    void SetUp() override {
        test::LoadGameStrings();
        std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
        g_UserProgress.HintShown[26] = 1;
        g_ParticlesManager.Clear();
    }
    void TearDown() override {
        g_Box.Unload();
        g_ParticlesManager.Clear();
        g_UserProgress = saved;
    }
};

TEST_P(MinigameLevelWin, TheStoredLaunchListWinsItWithTheBestScore) {
    const int n = GetParam();
    const MinigameSolution* s = FindMinigameSolution(n);
    ASSERT_NE(s, nullptr) << "no launch list stored for level " << n << ": run velmora_minigame_search";
    {
        std::ifstream in(MinigameData::Dir() + "/levels/rect/MinigameLevels/test" + std::to_string(n) + ".spl",
                         std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        BoxLevelDesc level;
        std::string why;
        ASSERT_TRUE(ParseBoxLevel(bytes.data(), bytes.size(), &level, &why)) << why;
        ASSERT_EQ(MinigameLayoutHash(level), s->layout)
            << "level " << n << " changed since its search: run velmora_minigame_search " << n << " --write";
    }
    ASSERT_EQ(g_Box.LoadLevel(6 * n - 1), S_OK);
    EXPECT_EQ(g_Box.scoreScale, s->best) << "the bar fills at the search's best score";
    EXPECT_LT(g_Box.twoStarScore, s->best);
    EXPECT_GE(g_Box.twoStarScore, 500 * g_Box.targetCount);

    const test::BoxPlayOutcome out = test::PlayBoxShots(s->shots, s->count, true);
    EXPECT_EQ(out.shots, s->count) << "every shot launched";
    ASSERT_TRUE(out.decided);
    EXPECT_EQ(out.result, 1) << out.targetsLeft << " targets left";
    EXPECT_EQ(out.targetsLeft, 0);
    EXPECT_EQ(g_Box.gameState, BOX_GAME_RESULTS);
    EXPECT_EQ(out.score, s->best) << "the bonus for the " << g_Box.queueCount - out.shots << " projectiles left included";
    EXPECT_EQ(out.stars, 3);
}

// A fixed list of launches on three of the generated levels, played through
// the mouse as a player plays them; the world each level ends in (every
// body's position, angle and speeds, the objects' states and hit points, the
// score) is folded into one number, which must equal the number stored
// here. The physics is Debian's Box2D library and the game's arithmetic is
// exact (no fast-math, no FMA contraction, SSE floats), so the value is the
// same in every run and on every machine of this kind, in the sanitized
// Debug build and an optimised one alike. A value that differs means that the
// world came to depend on the run (the time, memory addresses, uninitialised
// memory, the order of a container of pointers) or that a rule changed.
//
// When a change of the mini-game's rules, of the generated levels or of the
// physics library changes this world on purpose, the failure prints the new
// value: first check why it moved (the determinism tests that compare two
// runs in one process still agree; the change is the intended one), then
// store the printed value here in the same commit, and say in the commit
// message that the stored world changed and why.
constexpr uint64_t kStoredMinigameWorld = 0x54c23eefda01d42eull;

struct MinigameReplay : MinigameLevelWin {};

TEST_F(MinigameReplay, AFixedListOfLaunchesEndsInTheStoredWorld) {
    const BoxShot shots[] = {{300, 125, -1}, {150, 110, 25}, {450, 125, 40}};
    uint64_t world = 0;
    for (int n : {1, 8, 17}) {
        SCOPED_TRACE("level file test" + std::to_string(n) + ".spl");
        // The sparks and debris of a blow draw from the runtime's generator.
        CrtSRand(static_cast<uint32_t>(n));
        ASSERT_EQ(g_Box.LoadLevel(6 * n - 1), S_OK);
        const test::BoxPlayOutcome out = test::PlayBoxShots(shots, 3, false);
        EXPECT_GT(out.shots, 0) << "launched";
        world = (world ^ test::WorldHash(g_Box)) * 1099511628211ull;
        world = (world ^ static_cast<uint32_t>(out.frames)) * 1099511628211ull;
        g_Box.Unload();
        g_ParticlesManager.Clear();
    }
    EXPECT_EQ(world, kStoredMinigameWorld) << "the world now ends in 0x" << std::hex << world
                                           << "ull: see above before storing it";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, MinigameLevelWin, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) { return "test" + std::to_string(info.param); });

}  // namespace
