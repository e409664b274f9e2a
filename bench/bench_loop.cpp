// The real game loop run headless for a few thousand frames (splashes, logo,
// loading, then the main menu): frames per second and CPU time per frame.
//
//   build/release/bench/bench_loop [frames]
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchGame.h"
#include "Main/Screens.h"
#include "Main/Startup.h"
#include "Platform/App.h"
#include "Platform/Files.h"
#include "Platform/Instance.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {
double Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}
}  // namespace

int main(int argc, char** argv) {
    // Defaults to 3000 frames; an argument atoi cannot read gives 0, and then no frame runs and
    // nothing is reported.
    const int frames = argc > 1 ? atoi(argv[1]) : 3000;
    BenchGame game;
    if (!game.Start()) return 1;
    struct Span {
        int frames = 0;
        double wall = 0, cpu = 0;
    } intro, menu;
    for (int i = 0; i < frames; ++i) {
        // The screen is sampled before the step, so each frame counts toward the span it began in;
        // frames during the transition into the menu count as intro.
        const bool inMenu = g_Screen == SCREEN_MAINMENU && !g_TransitionActive;
        const double w0 = Now(CLOCK_MONOTONIC), c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        // The loop stops early when the step reports that the game has ended.
        if (!DXUTMainLoopStep()) break;
        Span& s = inMenu ? menu : intro;
        s.frames++;
        s.wall += Now(CLOCK_MONOTONIC) - w0;
        s.cpu += Now(CLOCK_PROCESS_CPUTIME_ID) - c0;
    }
    game.End();

    auto report = [](const char* name, const Span& s) {
        // A span with no frames is skipped, which also keeps the divisions from dividing by zero.
        if (!s.frames) return;
        printf("%-28s %6d frames  %8.1f fps  %7.3f ms CPU per frame\n", name, s.frames, s.frames / s.wall,
               1000.0 * s.cpu / s.frames);
    };
    report("intro (splash, logo, loading)", intro);
    report("main menu", menu);
    // The overall line sums both spans, so its frame rate is total frames over total stepping
    // time.
    Span all{intro.frames + menu.frames, intro.wall + menu.wall, intro.cpu + menu.cpu};
    report("all", all);
    return 0;
}
