// The board's special actors and effects: shots, sweeps, pointers, the
// bomb-and-line combination, comets, the storm and its meteors, the
// reshuffle's sweep, the drop item's flight; what bonus pieces and wildcards
// do when they go off, the special combinations of a swap, the level-end
// shots and the time bonuses.
#include <gtest/gtest.h>

#include "Engine/Common.h"
#include "Engine/Playground.h"

namespace {
// 1/32 s: exact in binary, so timers land on their ends without drift.
constexpr float kDt = 0.03125f;

// One frame of the actors, with the periodic ticks they emit by.
void StepActors(CPlayground& b, float dt = kDt) {
    g_Ticker.Update(dt);
    b.UpdateActors(dt, 0.0f);
}

// Frames until no actor is left; -1 when some outlive max.
int RunActorsOut(CPlayground& b, int max, float dt = kDt) {
    for (int i = 1; i <= max; ++i) {
        StepActors(b, dt);
        if (b.ActorCount() == 0) return i;
    }
    return -1;
}
}  // namespace

// Without a level every kind still runs to its end (the cells it aims at are
// simply empty) and gives back the busy count it took, the actors it starts
// included (the combination's sweeps, the comet's storm).
TEST(BoardSpecialActors, EveryKindThatHoldsPlayGivesItsBusyCountBack) {
    const int32_t kinds[] = {ACTOR_SHOT,  ACTOR_SWEEP,    ACTOR_STRIKE,   ACTOR_CHARGE, ACTOR_COMBO,
                             ACTOR_MOVESHOT, ACTOR_TIMESHOT, ACTOR_COMET, ACTOR_STORM,  ACTOR_METEOR};
    for (int32_t kind : kinds) {
        CPlayground b;
        b.m_BusyCount = 3;
        ASSERT_GE(b.SpawnActor(kind, 100.0f, 100.0f, 300.0f, 200.0f, kind == ACTOR_COMET ? 90 : 1, 2, 0), 0);
        EXPECT_EQ(b.m_BusyCount, 4) << "kind " << kind;
        EXPECT_GT(RunActorsOut(b, 2000), 0) << "kind " << kind << " never ended";
        EXPECT_EQ(b.m_BusyCount, 3) << "kind " << kind;
    }
}
