// The real game loop left running on the main menu, first idle with the
// pointer resting in a corner away from the hot spots, then with the pointer
// wandering over the screen (the hot spots lighting up as it passes), then
// on the chapter map with the pointer wandering, then idle on the board (level
// 1 after its intro) and in the mini-game (level 6 after its opening pan):
// resident memory at the start and the end of each stretch (and its highest
// in between), CPU time per frame and as a share of one core, and frames a
// second. Resident memory must stay flat.
//
//   build/release/bench/bench_memory [seconds per stretch] [--window | --paced] [--profile] [--whole]
//
// --profile also breaks each stretch's drawing down by kind of draw and blend
// (its clock readings cost some CPU of their own); --whole has the software
// back buffer draw every frame whole, not only where it changed.
//
// Headless by default (virtual clock at 60 frames a second, software
// renderer, as fast as the CPU goes); --window opens the real window on the
// display (one is needed, Xvfb will do), paced as the game is. --paced stays
// headless but sleeps out each sixtieth of a second as the window's pacing
// does: a frame after a sleep starts with its caches cold, which a window
// pays whatever it draws, so the window's own cost is the difference between
// the two.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Engine/Playground.h"
#include "BenchGame.h"
#include "DrawReport.h"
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

bool g_Profile = false;
bool g_Paced = false;

// Sleeps until the monotonic clock reads the given time.
void SleepUntil(double when) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(when);
    ts.tv_nsec = static_cast<long>((when - static_cast<double>(ts.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
bool g_Whole = false;  // every frame drawn whole

struct Stretch {
    DrawProfile profile;
    int frames = 0;
    double wall = 0.0, cpu = 0.0;
    double rssStart = 0.0, rssEnd = 0.0, rssHigh = 0.0;
};

// Runs the loop for the given seconds (of game time when headless, of real
// time with a window), the pointer circling the screen unless idle.
bool Run(double seconds, bool window, Stretch& out, bool idle = false) {
    const double frameStep = 1.0 / 60.0;
    out.rssStart = out.rssHigh = ResidentMiB();
    IDirect3DDevice9* device = DXUTGetD3D9Device();
    bench::UseWholeFrames(device, g_Whole);
    if (g_Profile && device) device->SetDrawProfile(&out.profile);
    const double w0 = Now(CLOCK_MONOTONIC), c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
    double elapsed = 0.0;
    while (elapsed < seconds) {
        const double a = out.frames * 0.02;
        if (!idle)
            AppInjectMouseMove(static_cast<int32_t>(512 + 400 * std::cos(a)), static_cast<int32_t>(384 + 300 * std::sin(1.3 * a)));
        if (!DXUTMainLoopStep()) return false;
        ++out.frames;
        if (g_Paced && !window) SleepUntil(w0 + out.frames * frameStep);
        elapsed = window ? Now(CLOCK_MONOTONIC) - w0 : out.frames * frameStep;
        if (out.frames % 600 == 0) out.rssHigh = std::max(out.rssHigh, ResidentMiB());
    }
    out.wall = Now(CLOCK_MONOTONIC) - w0;
    out.cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - c0;
    if (device) device->SetDrawProfile(nullptr);
    out.rssEnd = ResidentMiB();
    out.rssHigh = std::max(out.rssHigh, out.rssEnd);
    return true;
}

void Report(const char* name, const Stretch& s) {
    printf("%-10s %7d frames %7.1f s  resident %7.1f MiB at the start, %7.1f at the end (highest %7.1f)  "
           "%7.3f ms CPU per frame, %5.1f %% of a core, %5.1f frames/s\n",
           name, s.frames, s.wall, s.rssStart, s.rssEnd, s.rssHigh, s.frames ? 1000.0 * s.cpu / s.frames : 0.0,
           s.wall > 0 ? 100.0 * s.cpu / s.wall : 0.0, s.wall > 0 ? s.frames / s.wall : 0.0);
    if (g_Profile && s.frames) bench::Report(name, s.frames, s.cpu, s.profile);
}

// Level 1 opened from the map, its one-time popups already seen, left idle
// once its intro is over and the board takes moves.
bool Board(double seconds, bool window, Stretch& out) {
    for (int32_t& seen : g_UserProgress.HintShown) seen = 1;
    RequestScreen(SCREEN_LEVEL, 0, 0, 0);
    if (!StepUntil([] { return Settled(SCREEN_LEVEL) && g_Playground.m_State == 1 && g_Playground.m_BusyCount == 0; },
                   60 * 20)) {
        fprintf(stderr, "level 1 did not open for play\n");
        return false;
    }
    return Run(seconds, window, out, true);
}

// The sixth level (the first mini-game) opened as the map does, left idle
// once its opening pan has brought the camera to the launcher.
bool Minigame(double seconds, bool window, Stretch& out) {
    g_UserProgress.CurrentLevel = 5;
    RequestScreen(SCREEN_MINIGAME, 5, 0, 0);
    if (!StepUntil([] { return Settled(SCREEN_MINIGAME); }, 60 * 20) ||
        !StepUntil([] { return g_Box.panDelay < 0.0f && g_Box.cameraX == g_Box.cameraMinX && !g_Box.settling; },
                   60 * 20)) {
        fprintf(stderr, "the mini-game did not reach its launcher\n");
        return false;
    }
    return Run(seconds, window, out, true);
}
}  // namespace

int main(int argc, char** argv) {
    double seconds = 120.0;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--window") == 0) window = true;
        else if (strcmp(argv[i], "--profile") == 0) g_Profile = true;
        else if (strcmp(argv[i], "--paced") == 0) g_Paced = true;
        else if (strcmp(argv[i], "--whole") == 0) g_Whole = true;
        else seconds = atof(argv[i]);
    }
    if (seconds <= 0.0) seconds = 120.0;

    BenchGame game;
    if (!game.Start(!window)) return 1;
    const double startRss = ResidentMiB();
    int status = 0;
    Stretch menuIdle, menu, map, board, minigame;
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
        } else if (AppInjectMouseMove(16, 752), !Run(seconds, window, menuIdle, true) || !Run(seconds, window, menu)) {
            status = 1;
        } else {
            // The play spot's request: the chapter map.
            RequestScreen(SCREEN_INTERLEVEL, 0, 0, 0);
            if (!StepUntil([] { return Settled(SCREEN_INTERLEVEL); }, 60 * 10) || !Run(seconds, window, map) ||
                !Board(seconds, window, board) || !Minigame(seconds, window, minigame))
                status = 1;
        }
    }
    game.End();

    printf("%s, %.0f s per stretch; resident %.1f MiB once started\n",
           window ? "window" : g_Paced ? "headless, paced" : "headless", seconds, startRss);
    Report("menu, idle", menuIdle);
    Report("main menu", menu);
    Report("map", map);
    Report("board", board);
    Report("mini-game", minigame);
    return status;
}
