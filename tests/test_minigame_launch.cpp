// Aiming and launching in the mini-game with a scripted mouse: the grab box
// on the launcher, the pull clamped and its launch speed for every
// projectile, the preview, a release too close to the press, the split and
// the speed-up in flight, the waiting row closing up while the next
// projectile hops onto the launcher, and one launch followed to rest giving
// the same world on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Box.h"
#include "Main/Input.h"
#include "MinigamePlay.h"

namespace {

using test::BoxDrag;
using test::BoxFrame;
using test::BoxRun;
using test::MouseAt;

// One sixtieth of a second, the step of every scripted frame; the determinism test mixes it with
// stalls of 0.04 s.
constexpr float kFrame = 1.0f / 60.0f;

// Each test calls Open before pressing anything, and lx, ly are taken again wherever the camera
// may have moved since.
struct MinigameLaunch : ::testing::Test {
    test::BoxPlayFixture fixture;
    int32_t lx = 0, ly = 0;  // the launcher's screen point once the camera is there

    // A level with this queue and one target at the far end, played until
    // the opening pan has brought the camera to the launcher.
    void Open(const std::vector<int>& queue) {
        // The level holds only the queue's projectiles and this target at x 1600, so before a
        // launch the objects list has just the target in it.
        BoxLevelDesc level = test::FixtureLevel(queue);
        level.objects.push_back(test::Standing(test::TypeOfKind(BOX_KIND_TARGET), 1600));
        ASSERT_EQ(fixture.Load(level), S_OK);
        // Three seconds lets the opening pan finish; the asserts below pin zoom 1 and the camera
        // at its minimum x, which the screen points of every test rely on.
        BoxRun(3.0f);
        ASSERT_EQ(g_Box.zoom, 1.0f);
        ASSERT_EQ(g_Box.cameraX, g_Box.cameraMinX);
        test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
        // The round trip back to the launcher's integer x shows that a press at lx, ly lands on
        // the launcher itself.
        ASSERT_EQ(g_Box.ScreenToWorld(lx, ly).x, g_Box.launcherXInt);
    }
    b2Vec2 Velocity(const b2Body* b) const { return b->GetLinearVelocity(); }
};

TEST_F(MinigameLaunch, TheGrabBoxIsTheProjectileOnTheLauncherWhileItCanBeTaken) {
    Open({4, 4});
    // Queue number 4 becomes type 8 on launch, so this is the frame of the waiting projectile's
    // picture.
    const IntRect r = g_Box.levelSprites.GetFrameRect(8, 0);
    const int32_t hw = r.width / 2, hh = r.height / 2;
    struct Case {
        const char* what;
        int32_t dx, dy;
        bool on;
    } cases[] = {
        {"the centre", 0, 0, true},
        {"just inside the left edge", -(hw - 1), 0, true},
        {"on the left edge", -hw, 0, false},
        {"on the right edge", hw, 0, false},
        {"just inside the bottom", 0, hh - 1, true},
        {"on the top edge", 0, -hh, false},
    };
    // The box is half-open: hw - 1 from the centre is inside and hw is outside on either side, and
    // the same holds for hh vertically.
    for (const Case& c : cases) EXPECT_EQ(g_Box.IsOnProjectile(lx + c.dx, ly + c.dy), c.on) << c.what;

    // Each blocking condition is set alone and undone before the next, so each message is tied to
    // one cause; nextProjectile equal to queueCount means the queue is used up.
    g_Box.loadTimer = 0.25f;
    EXPECT_FALSE(g_Box.IsOnProjectile(lx, ly)) << "still hopping onto the launcher";
    g_Box.loadTimer = 0.0f;
    g_Box.abilityArmed = 1;
    EXPECT_FALSE(g_Box.IsOnProjectile(lx, ly)) << "a click now is for the flying projectile";
    g_Box.abilityArmed = 0;
    g_Box.nextProjectile = g_Box.queueCount;
    EXPECT_FALSE(g_Box.IsOnProjectile(lx, ly)) << "nothing left to launch";
}

// The pull is the opposite of the drag and is clamped to a length of 125. Tracing (-120, 160): its
// length is 200, so it scales by 0.625 to (75, -100). A drag to the right leaves the pull's x at 5
// instead of -40, while y is still negated.
TEST_F(MinigameLaunch, ReleasesLaunchAtATenthOfThePullOrPutTheProjectileBack) {
    struct Case {
        const char* what;
        int32_t dx, dy;  // where the mouse is released, from the press on the launcher
        bool launched;
        float qx, qy;  // the pull in world pixels
    } cases[] = {
        {"10 pixels on both axes: too close", -10, 10, false, 0, 0},
        {"11 pixels to the left", -11, 0, true, 11, 0},
        {"to the right of the launcher: pull x 5", 40, -30, true, 5, 30},
        {"a pull of 100 upward", -60, 80, true, 60, -80},
        {"200 straight back: 125", -200, 0, true, 125, 0},
        {"200 at an angle: 125 the same way", -120, 160, true, 75, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open({4, 4});
        const size_t before = g_Box.objects.size();
        BoxDrag(lx, ly, lx + c.dx, ly + c.dy);
        // The preview is cleared on release, whether or not the release launched.
        EXPECT_TRUE(g_Box.previewDots.empty());
        if (!c.launched) {
            EXPECT_EQ(g_Box.objects.size(), before);
            EXPECT_EQ(g_Box.nextProjectile, 0);
            // A release that is too close puts the projectile back on the launcher, and the
            // waiting row's first entry goes with it.
            EXPECT_EQ(g_Box.projectileX, g_Box.launcherX);
            EXPECT_EQ(g_Box.projectileY, g_Box.launcherY);
            EXPECT_EQ(g_Box.queuePositions[0].x, g_Box.launcherX);
            EXPECT_EQ(g_Box.queuePositions[0].y, g_Box.launcherY);
            EXPECT_EQ(g_Box.flyingBody, nullptr);
            continue;
        }
        ASSERT_EQ(g_Box.objects.size(), before + 1);
        b2Body* body = g_Box.objects.back();
        EXPECT_EQ(g_Box.flyingBody, body);
        EXPECT_EQ(BoxObjectOf(body)->kind, BOX_KIND_PROJECTILE);
        EXPECT_EQ(BoxObjectOf(body)->type, 8);
        EXPECT_EQ(g_Box.nextProjectile, 1);
        // These are the values a launch sets: camera mode 4, one second of loading, a turn of ten
        // seconds and no ability armed.
        EXPECT_EQ(g_Box.cameraMode, 4);
        EXPECT_EQ(g_Box.loadTimer, 1.0f);
        EXPECT_EQ(g_Box.turnTimer, 10.0f);
        EXPECT_EQ(g_Box.abilityArmed, 0);
        // Launched from where it was pulled to, at 0.12 m/s per pixel of pull.
        EXPECT_NEAR(100.0f * body->GetPosition().x, g_Box.launcherX - c.qx, 0.01f);
        EXPECT_NEAR(100.0f * body->GetPosition().y, g_Box.launcherY - c.qy, 0.01f);
        EXPECT_NEAR(Velocity(body).x, 0.12f * c.qx, 1e-3f);
        EXPECT_NEAR(Velocity(body).y, 0.12f * c.qy, 1e-3f);
        g_Box.Unload();
    }
}

TEST_F(MinigameLaunch, EveryProjectileLeavesAtTheSameSpeedAndTheSplitterAndSpeederArmTheirClick) {
    // Queue numbers 1 to 4 become types 5 to 8. A drag of 200 straight back clamps to 125, so each
    // leaves at 15 m/s; only numbers 1 and 2 arm a click in flight.
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE("projectile number " + std::to_string(number));
        Open({number});
        BoxDrag(lx, ly, lx - 200, ly);
        ASSERT_NE(g_Box.flyingBody, nullptr);
        EXPECT_EQ(BoxObjectOf(g_Box.flyingBody)->type, number + 4);
        EXPECT_NEAR(Velocity(g_Box.flyingBody).x, 15.0f, 1e-3f);
        EXPECT_NEAR(Velocity(g_Box.flyingBody).y, 0.0f, 1e-3f);
        EXPECT_EQ(g_Box.abilityArmed, number <= 2 ? 1 : 0);
        g_Box.Unload();
    }
}

TEST_F(MinigameLaunch, AimingDrawsTheProjectileBackWithItsPreviewAndDismissesTheHint) {
    Open({4});
    EXPECT_EQ(g_Box.hintDismissed, 0);
    // The press and then ten steps of (-6, 8) take the mouse to (-60, 80) from the launcher. The
    // last frame has no movement, so the state is read after the final position has settled.
    MouseAt(lx, ly, true);
    BoxFrame(kFrame);
    for (int i = 1; i <= 10; ++i) {
        MouseAt(lx - 6 * i, ly + 8 * i, true);
        BoxFrame(kFrame);
    }
    BoxFrame(kFrame);
    EXPECT_TRUE(g_Box.grabbed);
    EXPECT_EQ(g_Box.hintDismissed, 1);
    EXPECT_FLOAT_EQ(g_Box.projectileX, g_Box.launcherX - 60.0f);
    EXPECT_FLOAT_EQ(g_Box.projectileY, g_Box.launcherY + 80.0f);
    EXPECT_EQ(g_Box.queuePositions[0].x, g_Box.projectileX);
    EXPECT_EQ(g_Box.queuePositions[0].y, g_Box.projectileY);
    // The dots are where the launched body would be every 0.1 s or so.
    ASSERT_EQ(g_Box.previewDots.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // Dot i lies 0.1·i s ahead. At 0.12 m/s per pixel of pull, the pull (-60, 80) gives (7.2,
        // -9.6) m/s, which is 72 and -96 pixels per 0.1 s, plus a drop of 4.9·i² pixels.
        EXPECT_NEAR(g_Box.previewDots[i].x, g_Box.projectileX + i * 1.2f * 60.0f, 1e-3f) << i;
        EXPECT_NEAR(g_Box.previewDots[i].y, g_Box.projectileY + i * 1.2f * -80.0f + 4.9f * i * i, 1e-3f) << i;
    }
    EXPECT_TRUE(g_Box.objects.size() == 1) << "nothing launched while held";
}

TEST_F(MinigameLaunch, TheSplitterBecomesThreePiecesTwoTurnedAside) {
    Open({1});
    BoxDrag(lx, ly, lx - 100, ly + 100);
    // Two tenths of a second of flight, so the split happens in the air.
    BoxRun(0.2f);
    ASSERT_EQ(g_Box.abilityArmed, 1);
    const size_t before = g_Box.objects.size();

    MouseAt(900, 300, true);  // anywhere
    BoxFrame(kFrame);
    // The speed is read after the frame that takes the click; the pieces appear by the next frame.
    const float speed = Velocity(g_Box.flyingBody).Length();
    BoxFrame(kFrame);
    ASSERT_EQ(g_Box.objects.size(), before + 2);
    // The parent was the last object, and the two new pieces are appended after it.
    b2Body* pieces[3] = {g_Box.objects[before - 1], g_Box.objects[before], g_Box.objects[before + 1]};
    EXPECT_EQ(g_Box.flyingBody, pieces[0]);
    EXPECT_EQ(g_Box.abilityArmed, 0);
    for (b2Body* p : pieces) {
        EXPECT_EQ(BoxObjectOf(p)->type, 4);
        EXPECT_EQ(BoxObjectOf(p)->kind, BOX_KIND_PROJECTILE);
        EXPECT_EQ(p->GetPosition(), pieces[0]->GetPosition());
    }
    // The first goes on at the parent's speed, the others 3.5 m/s to either
    // side of it, at right angles to the flight.
    const b2Vec2 v = Velocity(pieces[0]);
    EXPECT_NEAR(v.Length(), speed, 0.2f);
    // The sideways parts are measured against the first piece's velocity; they are 3.5 m/s, at
    // right angles to the flight, and cancel each other.
    const b2Vec2 aside = Velocity(pieces[2]) - v;
    EXPECT_NEAR(aside.Length(), 3.5f, 1e-3f);
    EXPECT_NEAR(b2Dot(aside, v), 0.0f, 1e-3f);
    const b2Vec2 other = Velocity(pieces[1]) - v;
    EXPECT_NEAR((aside + other).Length(), 0.0f, 1e-3f);

    MouseAt(900, 300, false);
    const size_t dots = g_Box.trailDots.size();
    BoxRun(0.3f);
    EXPECT_GT(g_Box.trailDots.size(), dots);
    // Trail dots must grow in threes while all three pieces fly.
    EXPECT_EQ((g_Box.trailDots.size() - dots) % 3, 0u) << "a dot behind each of the three pieces";
}

TEST_F(MinigameLaunch, TheSpeederGoesOnTheSameWayAt25MetresASecond) {
    Open({2});
    BoxDrag(lx, ly, lx - 100, ly + 60);
    BoxRun(0.1f);
    MouseAt(900, 300, true);
    BoxFrame(kFrame);
    // The direction is taken just before the speed-up frame, so the cross product checks that it
    // kept its heading. The positive dot product rules out a reversal, which a cross product alone
    // would accept.
    b2Vec2 before = Velocity(g_Box.flyingBody);
    before.Normalize();
    BoxFrame(kFrame);
    const b2Vec2 after = Velocity(g_Box.flyingBody);
    EXPECT_NEAR(after.Length(), 25.0f, 1e-3f);
    EXPECT_NEAR(b2Cross(before, after) / after.Length(), 0.0f, 0.03f) << "the same direction";
    EXPECT_GT(b2Dot(before, after), 0.0f);
    EXPECT_EQ(g_Box.abilityArmed, 0);
}

TEST_F(MinigameLaunch, ASpeederWithNoSpeedHasNoDirectionAndStaysAsItIs) {
    Open({2});
    BoxDrag(lx, ly, lx - 100, ly + 60);
    ASSERT_EQ(g_Box.abilityArmed, 1);
    // With gravity off and the body stopped, the speed-up has a zero vector to turn into a
    // direction.
    g_Box.world->SetGravity(b2Vec2(0.0f, 0.0f));
    g_Box.flyingBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    MouseAt(900, 300, true);
    BoxFrame(kFrame);
    BoxFrame(kFrame);
    EXPECT_EQ(g_Box.abilityArmed, 0);
    const b2Vec2 v = Velocity(g_Box.flyingBody);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    BoxRun(0.2f);
    // After 0.2 s the position is still finite, so nothing produced NaN from the zero speed.
    EXPECT_TRUE(g_Box.flyingBody->GetPosition().IsValid());
}

TEST_F(MinigameLaunch, TheRowClosesUpWhileTheNextProjectileHopsOntoTheLauncher) {
    Open({4, 4, 4});
    const IntRect row = g_Box.levelSprites.GetFrameRect(BOX_ANIM_LAUNCHER, 0);
    const D3DXVECTOR2 rest1 = g_Box.queueRestPositions[1];
    const float rest2 = g_Box.queueRestPositions[2].x;
    BoxDrag(lx, ly, lx - 200, ly);
    ASSERT_EQ(g_Box.nextProjectile, 1);
    // The last entry's place: the row spread over the two projectiles left.
    const float closed = static_cast<float>(2 * row.width / 4 + row.x + g_Box.launcherXInt);
    EXPECT_EQ(g_Box.queueRestPositions[2].x, closed);
    EXPECT_EQ(g_Box.queueRestPositions[1].x, rest1.x) << "the hopping entry keeps its place";
    // Right after the launch the last entry is still at its old rest place and has not moved yet.
    EXPECT_EQ(g_Box.queuePositions[2].x, rest2) << "the row slides there, it does not jump";

    // Half-way: the hop is at its top, 100 pixels above the straight path.
    while (g_Box.loadTimer > 0.5f) BoxFrame(kFrame);
    // loadTimer runs down from 1, so u goes from 0 to 1. The hop follows the straight path from
    // its rest place to the launcher plus an arc of 100·sin(u·π), whose top is at u = 0.5.
    const float u = 1.0f - g_Box.loadTimer;
    const D3DXVECTOR2 hop = g_Box.queuePositions[1];
    EXPECT_NEAR(hop.x, rest1.x + u * std::fabs(rest1.x - g_Box.launcherX), 1e-3f);
    EXPECT_NEAR(hop.y, rest1.y - u * std::fabs(rest1.y - g_Box.launcherY) - 100.0f * std::sin(u * kPi), 1e-3f);
    // The row slides at 25 pixels per unit of u and stops at its closed place.
    EXPECT_NEAR(g_Box.queuePositions[2].x, std::min(closed, rest2 + 25.0f * u), 0.5f);
    // The camera may have followed the flight, so the launcher's screen point is taken again.
    test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
    EXPECT_FALSE(g_Box.IsOnProjectile(lx, ly));

    BoxRun(1.0f);
    test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
    EXPECT_EQ(g_Box.loadTimer, 0.0f);
    EXPECT_EQ(g_Box.queuePositions[1].x, g_Box.launcherX);
    EXPECT_EQ(g_Box.queuePositions[1].y, g_Box.launcherY);
    EXPECT_EQ(g_Box.queuePositions[2].x, closed) << "closed up, not past its place";
    EXPECT_TRUE(g_Box.IsOnProjectile(lx, ly));
}

// Positions, angles and speeds of every body, the score and the objects'
// states, folded into one number.
uint64_t WorldHash() {
    // This is 64-bit FNV-1a over raw bytes, so values must match bit for bit: even 0.0 and -0.0
    // give different hashes.
    uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    };
    for (b2Body* b : g_Box.objects) {
        const b2Transform t = b->GetTransform();
        const b2Vec2 v = b->GetLinearVelocity();
        const float w = b->GetAngularVelocity();
        add(&t, sizeof t);
        add(&v, sizeof v);
        add(&w, sizeof w);
        add(&BoxObjectOf(b)->state, sizeof(int32_t));
        add(&BoxObjectOf(b)->hitPoints, sizeof(float));
    }
    add(&g_Box.score, sizeof g_Box.score);
    // The object count is folded in too, so worlds that differ only by a removed body still give
    // different hashes.
    const uint64_t count = g_Box.objects.size();
    add(&count, sizeof count);
    return h;
}

TEST_F(MinigameLaunch, ALaunchFollowedToRestGivesTheSameWorldEveryRun) {
    // A small tower of wood with a target on top, hit by a straight shot;
    // the frame times hold a stall of 0.04 s every 7th frame.
    const int32_t target = test::TypeOfKind(BOX_KIND_TARGET);
    const int32_t block = test::TypeOfKind(BOX_KIND_BLOCK, 1);
    // Each block stands on the one below, the second raised by one block height and the target by
    // two.
    const int32_t height = test::TypeRect(block).height;
    uint64_t hashes[2] = {};
    size_t counts[2] = {};
    for (int run = 0; run < 2; ++run) {
        BoxLevelDesc level = test::FixtureLevel({4, 4});
        level.objects.push_back(test::Standing(block, 700));
        level.objects.push_back(test::Standing(block, 700, -height));
        level.objects.push_back(test::Standing(target, 700, -2 * height));
        level.objects.push_back(test::Standing(target, 1600));
        ASSERT_EQ(fixture.Load(level), S_OK);
        // 180 frames with a stall of 0.04 s on every seventh frame let the pan finish before the
        // shot; the uneven steps must still repeat exactly.
        for (int i = 0; i < 180; ++i) BoxFrame(i % 7 == 6 ? 0.04f : kFrame);
        test::WorldToScreen(g_Box, g_Box.launcherX, g_Box.launcherY, &lx, &ly);
        BoxDrag(lx, ly, lx - 200, ly + 40);
        int frames = 0;
        // The level has four objects and the launch adds a fifth, so fewer than 5 means something
        // was removed. The cap of 1200 frames ends a run that never comes to rest.
        for (; frames < 1200 && !(g_Box.IsWorldAtRest() && g_Box.objects.size() < 5); ++frames)
            BoxFrame(frames % 7 == 6 ? 0.04f : kFrame);
        hashes[run] = WorldHash();
        counts[run] = g_Box.objects.size();
        EXPECT_LT(frames, 1200) << "the world comes to rest";
        g_Box.Unload();
    }
    // Two runs in one process must agree in both the object count and the world hash.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
