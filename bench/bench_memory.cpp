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
//                                    [--only idle,menu,map,board,minigame] [--seconds] [--xserver PID]
//
// With --window each stretch also gives the X server's share of a core over
// the same seconds, the game's drawing being half of what a window costs:
// the server is found by the display it serves (an Xvfb, Xorg or X process
// whose arguments name $DISPLAY, or Xorg with none for :0), or given by
// --xserver; without either it is left out.
//
// --profile also breaks each stretch's drawing down by kind of draw and blend
// (its clock readings cost some CPU of their own); --whole has the software
// back buffer draw every frame whole, not only where it changed. Every
// stretch is also summed up second by second (the median second's share of a
// core, the highest, and how many seconds cost more than twice the median),
// so that a few expensive seconds do not hide in the mean; --seconds prints
// each second (the game's CPU, the X server's when --xserver gives its
// process, frames, presents and how many sent the whole window, pixels sent
// to the window and pixels the frames worked out, frames drawn directly).
// --only measures just the stretches named (the others are passed through).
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
#include <vector>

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

// One second of a stretch: CPU of the game (all its threads) and, when its
// process is given, of the X server, as shares of a core; frames drawn; what
// the presents sent and the frames worked out.
struct Second {
    double cpu = 0.0, xCpu = -1.0;
    int frames = 0;
    PresentCounts counts;
};

struct Stretch {
    DrawProfile profile;
    int frames = 0;
    double wall = 0.0, cpu = 0.0;
    double xCpu = -1.0;  // the X server's CPU seconds over the stretch, when known
    double rssStart = 0.0, rssEnd = 0.0, rssHigh = 0.0;
    std::vector<Second> seconds;
    bool skipped = false;  // left out by --only
};

int g_XServer = 0;         // the X server's process, whose CPU is read each second
bool g_PerSecond = false;  // every second printed, not only the summary

// CPU seconds used so far by a process (user and system), from /proc; -1
// when it cannot be read.
double ProcessCpu(int pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1.0;
    char line[1024];
    const bool got = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    // The fields after the command's name (which may hold spaces) in
    // parentheses; utime and stime are the 14th and 15th.
    const char* p = got ? strrchr(line, ')') : nullptr;
    unsigned long utime = 0, stime = 0;
    if (!p || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1.0;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The X server serving $DISPLAY, 0 when none is found: a process named
// Xvfb, Xorg or X whose arguments hold the display (":41"), or an Xorg given
// no display when it is :0.
int FindXServer() {
    const char* display = getenv("DISPLAY");
    const char* colon = display ? strrchr(display, ':') : nullptr;
    char* end = nullptr;
    const long number = colon ? strtol(colon + 1, &end, 10) : -1;
    if (!colon || end == colon + 1 || number < 0) return 0;
    // An argument ":N" naming that display.
    auto names = [&](const std::string& arg) {
        if (arg.size() < 2 || arg[0] != ':' || arg.find_first_not_of("0123456789", 1) != std::string::npos)
            return false;
        return strtol(arg.c_str() + 1, nullptr, 10) == number;
    };
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        FILE* f = fopen((entry.path() / "cmdline").c_str(), "rb");
        if (!f) continue;
        char text[4096];
        const size_t got = fread(text, 1, sizeof text, f);
        fclose(f);
        std::vector<std::string> args;
        for (size_t at = 0; at < got;) {
            const size_t length = strnlen(text + at, got - at);
            args.emplace_back(text + at, length);
            at += length + 1;
        }
        if (args.empty()) continue;
        const std::string program = std::filesystem::path(args[0]).filename().string();
        if (program != "Xvfb" && program != "Xorg" && program != "X") continue;
        bool named = false, anyDisplay = false;
        for (size_t i = 1; i < args.size(); ++i) {
            if (!args[i].empty() && args[i][0] == ':') anyDisplay = true;
            if (names(args[i])) named = true;
        }
        if (named || (!anyDisplay && number == 0 && program != "Xvfb")) return atoi(name.c_str());
    }
    return 0;
}

PresentCounts Counts(IDirect3DDevice9* device) { return device ? device->m_Impl->counts : PresentCounts{}; }

PresentCounts operator-(const PresentCounts& a, const PresentCounts& b) {
    PresentCounts c;
    c.presents = a.presents - b.presents;
    c.wholePresents = a.wholePresents - b.wholePresents;
    c.pixelsSent = a.pixelsSent - b.pixelsSent;
    c.directFrames = a.directFrames - b.directFrames;
    c.redrawnPixels = a.redrawnPixels - b.redrawnPixels;
    return c;
}

// Takes a second's record: what changed since the last.
class SecondClock {
public:
    SecondClock(IDirect3DDevice9* device, double wall, double cpu) : m_Device(device) { Mark(wall, cpu, 0); }
    // span: the second's length (of real time in a window; headless, the
    // second of game time, whose CPU is that of a core running it in time).
    Second Take(double wall, double cpu, int frames, double span) {
        Second s;
        const double x = g_XServer ? ProcessCpu(g_XServer) : -1.0;
        s.cpu = span > 0 ? (cpu - m_Cpu) / span : 0.0;
        if (x >= 0 && m_X >= 0 && wall > m_Wall) s.xCpu = (x - m_X) / (wall - m_Wall);
        s.frames = frames - m_Frames;
        s.counts = Counts(m_Device) - m_Counts;
        Mark(wall, cpu, frames);
        m_X = x;
        return s;
    }

private:
    void Mark(double wall, double cpu, int frames) {
        m_Wall = wall;
        m_Cpu = cpu;
        m_Frames = frames;
        m_Counts = Counts(m_Device);
        if (m_X < 0 && g_XServer) m_X = ProcessCpu(g_XServer);
    }
    IDirect3DDevice9* m_Device;
    double m_Wall = 0, m_Cpu = 0, m_X = -1.0;
    int m_Frames = 0;
    PresentCounts m_Counts;
};

// Runs the loop for the given seconds (of game time when headless, of real
// time with a window), the pointer circling the screen unless idle.
bool Run(double seconds, bool window, Stretch& out, bool idle = false) {
    const double frameStep = 1.0 / 60.0;
    if (out.skipped) return true;
    out.rssStart = out.rssHigh = ResidentMiB();
    IDirect3DDevice9* device = DXUTGetD3D9Device();
    bench::UseWholeFrames(device, g_Whole);
    if (g_Profile && device) device->SetDrawProfile(&out.profile);
    const double x0 = g_XServer ? ProcessCpu(g_XServer) : -1.0;
    const double w0 = Now(CLOCK_MONOTONIC), c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
    SecondClock clock(device, w0, c0);
    double elapsed = 0.0, nextSecond = 1.0, lastSecond = w0;
    while (elapsed < seconds) {
        const double a = out.frames * 0.02;
        if (!idle)
            AppInjectMouseMove(static_cast<int32_t>(512 + 400 * std::cos(a)), static_cast<int32_t>(384 + 300 * std::sin(1.3 * a)));
        if (!DXUTMainLoopStep()) return false;
        ++out.frames;
        if (g_Paced && !window) SleepUntil(w0 + out.frames * frameStep);
        elapsed = window ? Now(CLOCK_MONOTONIC) - w0 : out.frames * frameStep;
        if (elapsed >= nextSecond) {
            const double wall = Now(CLOCK_MONOTONIC);
            out.seconds.push_back(
                clock.Take(wall, Now(CLOCK_PROCESS_CPUTIME_ID), out.frames, window ? wall - lastSecond : 1.0));
            lastSecond = wall;
            nextSecond += 1.0;
        }
        if (out.frames % 600 == 0) out.rssHigh = std::max(out.rssHigh, ResidentMiB());
    }
    out.wall = Now(CLOCK_MONOTONIC) - w0;
    out.cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - c0;
    const double x1 = g_XServer ? ProcessCpu(g_XServer) : -1.0;
    if (x0 >= 0 && x1 >= 0) out.xCpu = x1 - x0;
    if (device) device->SetDrawProfile(nullptr);
    out.rssEnd = ResidentMiB();
    out.rssHigh = std::max(out.rssHigh, out.rssEnd);
    return true;
}

void Report(const char* name, const Stretch& s) {
    if (s.skipped) return;
    printf("%-10s %7d frames %7.1f s  resident %7.1f MiB at the start, %7.1f at the end (highest %7.1f)  "
           "%7.3f ms CPU per frame, %5.1f %% of a core, %5.1f frames/s\n",
           name, s.frames, s.wall, s.rssStart, s.rssEnd, s.rssHigh, s.frames ? 1000.0 * s.cpu / s.frames : 0.0,
           s.wall > 0 ? 100.0 * s.cpu / s.wall : 0.0, s.wall > 0 ? s.frames / s.wall : 0.0);
    if (s.xCpu >= 0 && s.wall > 0)
        printf("%-10s X server (process %d) over the same seconds: %5.1f %% of a core\n", "", g_XServer,
               100.0 * s.xCpu / s.wall);
    if (!s.seconds.empty()) {
        std::vector<double> cpu;
        for (const Second& second : s.seconds) cpu.push_back(second.cpu);
        std::sort(cpu.begin(), cpu.end());
        const size_t n = cpu.size();
        const double median = n % 2 ? cpu[n / 2] : 0.5 * (cpu[n / 2 - 1] + cpu[n / 2]);
        const size_t over = static_cast<size_t>(cpu.end() - std::upper_bound(cpu.begin(), cpu.end(), 2.0 * median));
        printf(
            "%-10s by the second (%zu s): median %5.1f %%, highest %5.1f %%, %zu s (%.0f %%) over twice the "
            "median\n",
            "", n, 100.0 * median, 100.0 * cpu.back(), over, 100.0 * static_cast<double>(over) / n);
    }
    if (g_PerSecond) {
        printf("  %4s %7s %7s %6s %8s %7s %10s %10s\n", "s", "game %", "X %", "frames", "presents", "whole", "Mpx sent",
               "Mpx drawn");
        for (size_t i = 0; i < s.seconds.size(); ++i) {
            const Second& c = s.seconds[i];
            char x[16] = "-";
            if (c.xCpu >= 0) snprintf(x, sizeof x, "%.1f", 100.0 * c.xCpu);
            printf("  %4zu %7.1f %7s %6d %8llu %7llu %10.3f %10.3f  direct %llu\n", i + 1, 100.0 * c.cpu, x, c.frames,
                   static_cast<unsigned long long>(c.counts.presents),
                   static_cast<unsigned long long>(c.counts.wholePresents), c.counts.pixelsSent / 1e6,
                   c.counts.redrawnPixels / 1e6, static_cast<unsigned long long>(c.counts.directFrames));
        }
    }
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
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--window") == 0) window = true;
        else if (strcmp(argv[i], "--profile") == 0) g_Profile = true;
        else if (strcmp(argv[i], "--paced") == 0) g_Paced = true;
        else if (strcmp(argv[i], "--whole") == 0) g_Whole = true;
        else if (strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        else if (strcmp(argv[i], "--seconds") == 0) g_PerSecond = true;
        else if (strcmp(argv[i], "--xserver") == 0 && i + 1 < argc) g_XServer = atoi(argv[++i]);
        else seconds = atof(argv[i]);
    }
    if (seconds <= 0.0) seconds = 120.0;
    if (window && !g_XServer) g_XServer = FindXServer();

    BenchGame game;
    if (!game.Start(!window)) return 1;
    const double startRss = ResidentMiB();
    int status = 0;
    Stretch menuIdle, menu, map, board, minigame;
    if (only) {
        // The stretches asked for by name, comma-separated; the others are
        // passed through without being measured.
        const std::string list = std::string(",") + only + ",";
        auto wanted = [&](const char* name) { return list.find(std::string(",") + name + ",") != std::string::npos; };
        menuIdle.skipped = !wanted("idle");
        menu.skipped = !wanted("menu");
        map.skipped = !wanted("map");
        board.skipped = !wanted("board");
        minigame.skipped = !wanted("minigame");
    }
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
