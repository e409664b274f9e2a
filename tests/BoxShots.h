// Launch lists played in the headless mini-game as a player plays them: the
// mouse pressed on the projectile waiting on the launcher, pulled back over a
// few frames and let go, a click in flight for the splitter and the speeder,
// every event through the shell's mouse callback, each press and release
// reported in a frame of its own, and frames of exactly 1/60 s in the shell's
// order (ticks, mouse movement, the update, the button states). Shared by
// the replay test and the launch search (tools/search), so that both play
// the same way. No test framework here.
#pragma once

#include <cstdint>

#include "Engine/Box.h"
#include "MinigameSolutions.h"

namespace test {

struct BoxPlayOutcome {
    int32_t shots = 0;        // projectiles launched
    bool decided = false;     // the level reached its bonus count or results
    int32_t result = 0;       // g_Box.result: 1 won, -1 lost, 0 not decided
    int32_t score = 0;        // g_Box.score when the play stopped
    int32_t finalScore = 0;   // the score the level ends with (a won level's bonus counted)
    int32_t targetsLeft = 0;
    int32_t stars = 0;        // g_Box.stars (at the results only)
    int32_t frames = 0;       // frames played
};

// Plays the shots in the level g_Box has just loaded, from its first frame.
// Each shot waits until the projectile can be grabbed with the camera at
// rest and the previous shot's world at rest (or 20 s after it); a shot that
// finds the level decided is not launched. After the last shot the play runs
// until the level is decided (at most 40 s), and with toResults on through
// the bonus count until the results have counted the score and given the
// stars. The mouse's state is reset first, so that every run is the same.
BoxPlayOutcome PlayBoxShots(const BoxShot* shots, int32_t count, bool toResults);

// The mouse point on the screen that pulls the projectile by the shot's
// angle and length from the launcher under the current camera.
void BoxShotPoint(const BoxShot& shot, int32_t* x, int32_t* y);

}  // namespace test
