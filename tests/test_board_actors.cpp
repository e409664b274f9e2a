// The board's actor list without a level: the text actors' timings (banner,
// band, rising label), the busy count raised and released by the kinds that
// hold play, the walk that leaves actors spawned during it for the next
// frame, the lookup by kind and the clearing.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Maths.h"
#include "Engine/Playground.h"
#include "Main/Input.h"

namespace {
// 1/32 s: exact in binary, so timers land on their ends without drift.
constexpr float kDt = 0.03125f;

// Frames of kDt until the actor at index 0 is gone; -1 when it outlives max.
int FramesUntilGone(CPlayground& b, int max) {
    // Counts updates from 1, so the result includes the frame whose update emptied the list; it
    // waits for the whole list to be empty, so any other live actor delays the return.
    for (int i = 1; i <= max; ++i) {
        b.UpdateActors(kDt, 0.0f);
        if (b.ActorCount() == 0) return i;
    }
    return -1;
}
}  // namespace

TEST(BoardActors, BannerTimingsByHold) {
    struct Case {
        const char* name;
        float hold;
        int frames;  // frames until the banner has ended
    };
    // In: 1/3 s (11 frames reach time >= 1); hold; out 1/3 s (11 frames).
    const Case cases[] = {
        {"hold 2 s", 2.0f, 11 + 64 + 11},
        {"hold 0 fades at once after the zoom", 0.0f, 11 + 1 + 11},
    };
    // At 1/32 s a 2 s hold is 64 frames; a zero hold still spends one frame in its phase, which
    // gives 11 + 1 + 11 = 23.
    for (const Case& c : cases) {
        CPlayground b;
        b.SpawnLabel(ACTOR_BANNER, 512.0f, 384.0f, STR_BANNER_LEVELOVER, 2, 1.0f, c.hold, 0xFFFFFFFF);
        EXPECT_EQ(FramesUntilGone(b, 500), c.frames) << c.name;
    }
}

TEST(BoardActors, BannerWithNegativeHoldWaitsForTheLeftButton) {
    CPlayground b;
    // g_MouseLeft is global, so it is cleared before spawning; a value left by an earlier test
    // would end the wait at once.
    g_MouseLeft = 0;
    b.SpawnLabel(ACTOR_BANNER, 512.0f, 384.0f, STR_BANNER_LEVELOVER, 2, 1.0f, -1.0f, 0xFFFFFFFF);
    for (int i = 0; i < 200; ++i) b.UpdateActors(kDt, 0.0f);
    ASSERT_EQ(b.ActorCount(), 1) << "it waits as long as the button stays idle";
    // After 200 frames, far past the 11-frame zoom, the banner still stands in phase 3.
    EXPECT_EQ(b.m_Actors[0]->phase, 3);
    // Each nonzero button state ends the wait; 20 frames first, so the zoom is over before the
    // press.
    for (int state : {1, 2, 3}) {
        CPlayground c;
        c.SpawnLabel(ACTOR_BANNER, 512.0f, 384.0f, STR_BANNER_LEVELOVER, 2, 1.0f, -1.0f, 0xFFFFFFFF);
        for (int i = 0; i < 20; ++i) c.UpdateActors(kDt, 0.0f);
        g_MouseLeft = state;
        c.UpdateActors(kDt, 0.0f);
        // Cleared again so the counted fade and later tests see an idle button.
        g_MouseLeft = 0;
        EXPECT_EQ(FramesUntilGone(c, 50), 11) << "button state " << state << ": the fade takes 1/3 s";
    }
}

TEST(BoardActors, BandSlidesInShowsItsBannerAndSlidesOut) {
    CPlayground b;
    b.SpawnLabel(ACTOR_BAND, 512.0f, 384.0f, STR_INTRO_MOVES, 2, 1.0f, 2.0f, 0xFFFFFFFF);
    ASSERT_EQ(b.ActorCount(), 1);
    // The band starts at x = -1024 whatever x is passed, but keeps the given y.
    EXPECT_EQ(b.m_Actors[0]->x, -1024.0f);
    EXPECT_EQ(b.m_Actors[0]->y, 384.0f);
    // 0.5 s in.
    int frames = 0;
    while (b.m_Actors[0]->phase == 0 && frames < 100) {
        b.UpdateActors(kDt, 0.0f);
        ++frames;
    }
    // 0.5 s of kDt is 16 frames.
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(b.m_Actors[0]->x, 0.0f) << "arrived at the left edge";
    ASSERT_EQ(b.ActorCount(), 2) << "its banner starts when it has arrived";
    const BoardActor& banner = *b.m_Actors[1];
    EXPECT_EQ(banner.kind, ACTOR_BANNER);
    EXPECT_EQ(banner.param, 202);
    EXPECT_EQ(banner.param2, 2);
    EXPECT_EQ(banner.hold, 2.0f);
    // Its time is 0 because actors spawned during the walk are first advanced on the next frame.
    EXPECT_EQ(banner.time, 0.0f) << "spawned during the walk, first advanced next frame";

    // The band holds 2 s, leaves in 0.5 s, and ends in the pass after.
    int bandFrames = 0;
    while (b.FindActor(ACTOR_BAND) && bandFrames < 200) {
        b.UpdateActors(kDt, 0.0f);
        ++bandFrames;
    }
    // 64 frames of hold, 16 of sliding out, and 1 for the pass that removes it.
    EXPECT_EQ(bandFrames, 64 + 16 + 1);
    EXPECT_NE(b.FindActor(ACTOR_BANNER), nullptr) << "the banner still fades when the band has gone";
    // The banner needs 86 updates (11 + 64 + 11) and got its first on frame 17; the band loop gave
    // it 81, so 5 remain.
    EXPECT_EQ(FramesUntilGone(b, 100), 5);
}

TEST(BoardActors, RisingLabelFadesInRisesAndFadesOut) {
    CPlayground b;
    // Hold 2.0 with dt 0.25: whole steps land exactly on 1, hold - 1 and hold;
    // the frame that reaches hold - 1 already stands there (phase change).
    b.SpawnLabel(ACTOR_RISINGLABEL, 810.0f, 768.0f, STR_CREDITS_HEAD_DESIGN, 1, 1.0f, 2.0f, 0xFF123456);
    const BoardActor& a = *b.m_Actors[0];
    // One step of 0.25 s is a quarter of the fade-in, so alpha is 0x3F; the colour is white, not
    // the colour passed in.
    b.UpdateActors(0.25f, 0.0f);
    EXPECT_EQ(a.sprite.colour, 0x3FFFFFFFu) << "white, fading in";
    for (int i = 0; i < 3; ++i) b.UpdateActors(0.25f, 0.0f);
    EXPECT_EQ(a.sprite.colour, 0xFFFFFFFFu);
    // After eight steps (time 2.0) it has risen 200 px and is back at alpha 63; the ninth update
    // removes it.
    for (int i = 0; i < 4; ++i) b.UpdateActors(0.25f, 0.0f);
    ASSERT_EQ(b.ActorCount(), 1);
    EXPECT_EQ(a.sprite.colour >> 24, 63u) << "a quarter second before its end";
    EXPECT_FLOAT_EQ(a.y, 768.0f - 200.0f);
    b.UpdateActors(0.25f, 0.0f);
    EXPECT_EQ(b.ActorCount(), 0);
}

TEST(BoardActors, KindsThatHoldPlayRaiseTheBusyCount) {
    CPlayground b;
    // Zeroed so the total below is exactly the sum of the holding kinds.
    b.m_BusyCount = 0;
    for (int32_t kind = 0; kind < ACTOR_KIND_COUNT; ++kind) {
        const int32_t before = b.m_BusyCount;
        ASSERT_GE(b.SpawnActor(kind, 10.0f, 10.0f, 200.0f, 300.0f, 0, 0, 0), 0);
        // ACTOR_SHOT and every kind from ACTOR_SWEEP up raise the count by one; the total of 10
        // follows from how many kinds that is.
        const bool holds = kind == ACTOR_SHOT || kind >= ACTOR_SWEEP;
        EXPECT_EQ(b.m_BusyCount - before, holds ? 1 : 0) << "kind " << kind;
    }
    EXPECT_EQ(b.m_BusyCount, 10);
    // One actor per kind, spawned from kind 0 in order, so the kind value is also its index.
    EXPECT_EQ(b.m_Actors[ACTOR_SHOT]->layers, 1);
    EXPECT_EQ(b.m_Actors[ACTOR_MOVESHOT]->layers, 1);
    EXPECT_EQ(b.m_Actors[ACTOR_SWAP]->layers, 4);
    EXPECT_EQ(b.m_Actors[ACTOR_COMET]->layers, 2);
    b.ClearActors();
    EXPECT_EQ(b.ActorCount(), 0);
    // A capacity of 0 shows that ClearActors frees the storage as well as the elements.
    EXPECT_EQ(b.m_Actors.capacity(), 0u);
}

TEST(BoardActors, SpawnSetUpPerKind) {
    CPlayground b;
    b.SpawnActor(ACTOR_COLLECT, 0.0f, 0.0f, 150.0f, 200.0f, 3, 0, 0);
    b.SpawnActor(ACTOR_STRIKE, 100.0f, 100.0f, 100.0f, 300.0f, 2, 6, 0);
    b.SpawnActor(ACTOR_COMET, 50.0f, 60.0f, 0.0f, 0.0f, 90, 0, 0);
    b.SpawnActor(ACTOR_COMBO, 225.0f, 175.0f, 4.0f, 3.0f, 5, 1, 0);
    b.SpawnActor(ACTOR_SWEEP, 175.0f, 125.0f, 3.0f, 2.0f, 2, 0, 0);
    const BoardActor& collect = *b.m_Actors[0];
    EXPECT_EQ(collect.param, 3);
    // The distance from (0,0) to (150,200) is 250 px; at 500 px/s that takes 0.5 s.
    EXPECT_FLOAT_EQ(collect.span, 0.5f) << "250 px at 500 px/s";
    EXPECT_EQ(collect.x, 0.0f);
    const BoardActor& strike = *b.m_Actors[1];
    // From (100,100) to (100,300) only y grows, so the heading is pi/2.
    EXPECT_NEAR(std::cos(strike.span), 0.0f, 1e-6f);
    EXPECT_NEAR(std::sin(strike.span), 1.0f, 1e-6f) << "heading straight down to its target";
    EXPECT_EQ(strike.param, 2);
    EXPECT_EQ(strike.param2, 6);
    EXPECT_NEAR(b.m_Actors[2]->span, kPi / 2.0f, 1e-6f);
    const BoardActor& combo = *b.m_Actors[3];
    EXPECT_EQ(combo.cellX, 4);
    EXPECT_EQ(combo.cellY, 3);
    EXPECT_EQ(combo.span, 1.0f);
    const BoardActor& sweep = *b.m_Actors[4];
    EXPECT_EQ(sweep.cellX, 2) << "a leftward sweep starts with the cell to the left";
    EXPECT_EQ(sweep.cellY, 2);
}

TEST(BoardActors, FindActorReturnsTheFirstOfAKind) {
    CPlayground b;
    EXPECT_EQ(b.FindActor(ACTOR_BANNER), nullptr);
    // Clearing an empty list leaves it empty.
    b.ClearActors();
    EXPECT_EQ(b.ActorCount(), 0);
    b.SpawnLabel(ACTOR_RISINGLABEL, 0.0f, 0.0f, STR_CREDITS_HEAD_DESIGN, 1, 1.0f, 7.68f, 0xFFFFFFFF);
    b.SpawnLabel(ACTOR_BANNER, 0.0f, 0.0f, STR_BANNER_LEVELOVER, 2, 1.0f, 2.0f, 0xFFFFFFFF);
    b.SpawnLabel(ACTOR_BANNER, 1.0f, 0.0f, STR_BANNER_RESHUFFLE, 2, 1.0f, 2.2f, 0xFFFFFFFF);
    ASSERT_NE(b.FindActor(ACTOR_BANNER), nullptr);
    // The rising label ahead of the banners is skipped, and of the two banners the first spawned
    // is returned.
    EXPECT_EQ(b.FindActor(ACTOR_BANNER)->param, 10);
    EXPECT_EQ(b.FindActor(ACTOR_BAND), nullptr);
}

TEST(BoardActors, UnknownKindsStandStill) {
    CPlayground b;
    // SpawnActor accepts kinds out of range on either side; such actors are kept but never
    // advanced or removed.
    b.SpawnActor(42, 1.0f, 2.0f, 3.0f, 4.0f, 0, 0, 0);
    b.SpawnActor(-3, 1.0f, 2.0f, 3.0f, 4.0f, 0, 0, 0);
    for (int i = 0; i < 10; ++i) b.UpdateActors(kDt, 0.0f);
    EXPECT_EQ(b.ActorCount(), 2);
    EXPECT_EQ(b.m_Actors[0]->time, 0.0f);
}
