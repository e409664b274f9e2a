// Launch lists played in the headless mini-game through the mouse (BoxShots.h).
#include "BoxShots.h"

#include <cmath>

#include "Engine/Common.h"
#include "Main/Input.h"

namespace test {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kDragFrames = 12;     // the pull, from the press to the release point
constexpr int32_t kShotWait = 20 * 60;  // a world that will not rest: the next shot after 20 s
constexpr int32_t kDecideWait = 40 * 60;
constexpr int32_t kResultsWait = 30 * 60;

struct Player {
    BoxPlayOutcome out;

    void Frame() {
        g_Ticker.Update(kFrame);
        UpdateMouseMovement();
        g_Box.Update(kFrame);
        UpdateMouseButtons();
        ++out.frames;
    }
    static void Mouse(int32_t x, int32_t y, bool down) { MouseProc(down, false, false, false, false, 0, x, y); }
    // A button change is reported in the frame after the callback and acted
    // on in the one after that.
    void Press(int32_t x, int32_t y, bool down) {
        Mouse(x, y, down);
        Frame();
        Frame();
    }
    bool Decided() const { return g_Box.gameState != BOX_GAME_PLAYING; }
};

void LauncherPoint(int32_t* x, int32_t* y) {
    *x = static_cast<int32_t>(std::lround((g_Box.launcherX - g_Box.cameraX) * g_Box.zoom + 512.0f));
    *y = static_cast<int32_t>(std::lround(g_Box.launcherY * g_Box.zoom - g_Box.cameraYOffset));
}

// The projectile on the launcher can be grabbed, the camera has arrived
// where it was going, and what the last shot set moving has come to rest.
bool ReadyToShoot(int32_t sinceLaunch) {
    if (g_Box.settling || g_Box.panDelay > 0.0f) return false;
    if (g_Box.cameraX != g_Box.cameraTargetX || g_Box.zoom != g_Box.zoomTarget) return false;
    int32_t x, y;
    LauncherPoint(&x, &y);
    if (!g_Box.IsOnProjectile(x, y)) return false;
    return g_Box.IsWorldAtRest() || sinceLaunch >= kShotWait;
}

}  // namespace

void BoxShotPoint(const BoxShot& shot, int32_t* x, int32_t* y) {
    const double a = shot.angle * (3.14159265358979323846 / 1800.0);
    const double wx = g_Box.launcherX - shot.pull * std::cos(a);
    const double wy = g_Box.launcherY + shot.pull * std::sin(a);
    *x = static_cast<int32_t>(std::lround((wx - g_Box.cameraX) * g_Box.zoom + 512.0));
    *y = static_cast<int32_t>(std::lround(wy * g_Box.zoom - g_Box.cameraYOffset));
}

BoxPlayOutcome PlayBoxShots(const BoxShot* shots, int32_t count, bool toResults) {
    Player p;
    // The same start for every run: no button, no movement, the ticks and
    // the step accumulator at zero.
    Player::Mouse(0, 0, false);
    UpdateMouseMovement();
    g_MouseLeft = 0;
    g_MouseVelocity[0] = g_MouseVelocity[1] = 0.0f;
    g_Ticker.Reset();
    g_Box.stepAccumulator = 0.0f;

    int32_t sinceLaunch = kShotWait;
    for (int32_t i = 0; i < count && !p.Decided(); ++i) {
        while (!p.Decided() && !ReadyToShoot(sinceLaunch) && sinceLaunch < 2 * kShotWait) {
            p.Frame();
            ++sinceLaunch;
        }
        if (p.Decided() || !ReadyToShoot(sinceLaunch)) break;
        int32_t lx, ly, tx, ty;
        LauncherPoint(&lx, &ly);
        BoxShotPoint(shots[i], &tx, &ty);
        const int32_t before = g_Box.nextProjectile;
        p.Press(lx, ly, true);
        for (int32_t f = 1; f <= kDragFrames; ++f) {
            p.Mouse(lx + (tx - lx) * f / kDragFrames, ly + (ty - ly) * f / kDragFrames, true);
            p.Frame();
        }
        p.Press(tx, ty, false);
        sinceLaunch = 1;
        if (g_Box.nextProjectile == before) break;  // not launched: the list does not fit this level
        ++p.out.shots;
        if (shots[i].ability >= 0) {
            for (int32_t f = 1; f < shots[i].ability; ++f, ++sinceLaunch) p.Frame();
            p.Press(tx, ty, true);
            p.Press(tx, ty, false);
            sinceLaunch += 4;
        }
    }
    for (int32_t f = 0; f < kDecideWait && !p.Decided(); ++f) p.Frame();
    if (toResults && p.Decided()) {
        for (int32_t f = 0; f < kResultsWait && !(g_Box.gameState == BOX_GAME_RESULTS && g_Box.subState == 2); ++f)
            p.Frame();
    }
    p.out.decided = p.Decided();
    p.out.result = p.out.decided ? g_Box.result : 0;  // a loaded level keeps the last one's until decided
    p.out.score = g_Box.score;
    p.out.targetsLeft = g_Box.CountTargets();
    p.out.stars = g_Box.stars;
    p.out.finalScore = g_Box.score;
    if (p.out.decided && g_Box.result == BOX_RESULT_WON && g_Box.gameState == BOX_GAME_BONUS)
        p.out.finalScore += 1000 * (g_Box.queueCount - g_Box.bonusIndex);
    return p.out;
}

}  // namespace test
