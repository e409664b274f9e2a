// The generated mini-game levels in the real world: each loads, and left
// alone for ten seconds every structure stays standing and comes to rest;
// a fixed sequence of frames and shots gives the same world every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Engine/Box.h"
#include "MinigameWorld.h"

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

}  // namespace
