// The real game loop left running on the main menu and then on the chapter
// map, the pointer wandering over the screen: resident memory at the start
// and the end of each stretch (and its highest in between), and CPU time per
// frame. Resident memory must stay flat.
//
//   build/release/bench/bench_memory [seconds per stretch] [--window]
//
// Headless by default (virtual clock at 60 frames a second, software
// renderer, as fast as the CPU goes); --window opens the real window on the
// display (one is needed, Xvfb will do), paced as the game is.
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "BenchGame.h"
#include "Main/Screens.h"
#include "Main/Startup.h"
#include "Main/UserFiles.h"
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

// Resident memory of this process in MiB.
double ResidentMiB() {
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (!f) return 0.0;
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool Settled(int32_t screen) { return g_Screen == screen && !g_TransitionActive; }

// Steps until pred holds; false when the loop ended or maxFrames went by.
template <typename Pred>
bool StepUntil(Pred pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (!DXUTMainLoopStep()) return false;
        if (pred()) return true;
    }
    return false;
}

struct Stretch {
    int frames = 0;
    double wall = 0.0, cpu = 0.0;
    double rssStart = 0.0, rssEnd = 0.0, rssHigh = 0.0;
};

// Runs the loop for the given seconds (of game time when headless, of real
// time with a window), the pointer circling the screen.
bool Run(double seconds, bool window, Stretch& out) {
    const double frameStep = 1.0 / 60.0;
    out.rssStart = out.rssHigh = ResidentMiB();
    const double w0 = Now(CLOCK_MONOTONIC), c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
    double elapsed = 0.0;
    while (elapsed < seconds) {
        const double a = out.frames * 0.02;
        AppInjectMouseMove(static_cast<int32_t>(512 + 400 * std::cos(a)), static_cast<int32_t>(384 + 300 * std::sin(1.3 * a)));
        if (!DXUTMainLoopStep()) return false;
        ++out.frames;
        elapsed = window ? Now(CLOCK_MONOTONIC) - w0 : out.frames * frameStep;
        if (out.frames % 600 == 0) out.rssHigh = std::max(out.rssHigh, ResidentMiB());
    }
    out.wall = Now(CLOCK_MONOTONIC) - w0;
    out.cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - c0;
    out.rssEnd = ResidentMiB();
    out.rssHigh = std::max(out.rssHigh, out.rssEnd);
    return true;
}

void Report(const char* name, const Stretch& s) {
    printf("%-10s %7d frames %7.1f s  resident %7.1f MiB at the start, %7.1f at the end (highest %7.1f)  "
           "%7.3f ms CPU per frame\n",
           name, s.frames, s.wall, s.rssStart, s.rssEnd, s.rssHigh, s.frames ? 1000.0 * s.cpu / s.frames : 0.0);
}
}  // namespace

int main(int argc, char** argv) {
    double seconds = 120.0;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--window") == 0) window = true;
        else seconds = atof(argv[i]);
    }
    if (seconds <= 0.0) seconds = 120.0;

    BenchGame game;
    if (!game.Start(!window)) return 1;
    const double startRss = ResidentMiB();
    int status = 0;
    Stretch menu, map;
    // Through the intro to the menu, where a first player is typed in.
    if (!StepUntil([] { return Settled(SCREEN_MAINMENU) && g_ControlsManager.FindShownLayer("LAYER_ID_ADDUSER"); },
                   60 * 60)) {
        fprintf(stderr, "no main menu\n");
        status = 1;
    } else {
        StepUntil([] { return g_ControlsManager.FindShownLayer("LAYER_ID_ADDUSER")->alpha >= 1.0f; }, 120);
        AppInjectText("Bench");
        AppInjectKey(VK_RETURN, true, false);
        AppInjectKey(VK_RETURN, false, false);
        StepUntil([] { return g_ControlsManager.GetShownCount() == 0; }, 600);
        if (g_Users.empty()) {
            fprintf(stderr, "no player was made\n");
            status = 1;
        } else if (!Run(seconds, window, menu)) {
            status = 1;
        } else {
            // The play spot's request: the chapter map.
            RequestScreen(SCREEN_INTERLEVEL, 0, 0, 0);
            if (!StepUntil([] { return Settled(SCREEN_INTERLEVEL); }, 60 * 10) || !Run(seconds, window, map))
                status = 1;
        }
    }
    game.End();

    printf("%s, %.0f s per stretch; resident %.1f MiB once started\n",
           window ? "window" : "headless", seconds, startRss);
    Report("main menu", menu);
    Report("map", map);
    return status;
}
