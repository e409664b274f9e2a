// Where a frame's time goes on the software renderer: the real game headless
// on its main menu (a new player made first; also with the window inactive)
// and on the chapter map, then the particle benchmark's scene. For each, the CPU time per frame and the
// drawing broken down by kind of draw and blend: draws, pixels covered and
// time per frame, and how many draws cover the whole screen.
//
//   build/release/bench/bench_frame [frames per scene] [--sdl] [--whole]
//
// --sdl draws through SDL's software renderer alone, --whole every frame
// whole, for a before and after.
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "Engine/Back.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "BenchGame.h"
#include "DrawReport.h"
#include "Main/Screens.h"
#include "Main/Startup.h"
#include "ParticleScene.h"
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

void Click(int32_t x, int32_t y) {
    AppInjectMouseMove(x, y);
    AppInjectMouseButton(0, true, x, y);
    DXUTMainLoopStep();
    AppInjectMouseButton(0, false, x, y);
    DXUTMainLoopStep();
    DXUTMainLoopStep();  // a button reports in the frame after the release
}


// Measures frames of the running game on the current screen.
void MeasureGame(const char* name, int frames) {
    IDirect3DDevice9* device = DXUTGetD3D9Device();
    DrawProfile profile;
    double cpu = 0;
    for (int i = 0; i < frames; ++i) {
        if (device) device->SetDrawProfile(&profile);
        const double c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        DXUTMainLoopStep();
        cpu += Now(CLOCK_PROCESS_CPUTIME_ID) - c0;
    }
    if (device) device->SetDrawProfile(nullptr);
    bench::Report(name, frames, cpu, profile);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = bench::FramesArgument(argc, argv, 600);
    const bool sdl = bench::SdlDrawingAsked(argc, argv);
    if (sdl) std::printf("(drawn through SDL's software renderer alone)\n");
    const bool whole = bench::Asked(argc, argv, "--whole");
    if (whole) std::printf("(every frame drawn whole)\n");
    BenchGame game;
    if (!game.Start()) return 1;
    bench::UseSdlDrawing(DXUTGetD3D9Device(), sdl);
    bench::UseWholeFrames(DXUTGetD3D9Device(), whole);
    if (!BenchGame::ReachMenuWithNewPlayer("Bench")) return 1;
    MeasureGame("main menu", frames);
    // Focus elsewhere: the loop sleeps 100 ms before each frame (not slept
    // here: the headless clock is virtual), so a window costs ten of these a
    // second.
    AppInjectFocus(false);
    for (int i = 0; i < 5; ++i) DXUTMainLoopStep();
    MeasureGame("main menu, window inactive", frames / 4);
    AppInjectFocus(true);
    for (int i = 0; i < 30; ++i) DXUTMainLoopStep();

    const IntRect play = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_PLAY);
    Click(play.x + play.width / 2, play.y + play.height / 2);
    if (!BenchGame::RunUntil(
            [] {
                return !g_TransitionActive && g_Screen == SCREEN_INTERLEVEL &&
                       g_Interlevel.m_View == INTERLEVEL_VIEW_CHAPTERS && g_Interlevel.m_Step == INTERLEVEL_STEP_ACTIVE;
            },
            60 * 5)) {
        fprintf(stderr, "the chapter map was not reached\n");
        return 1;
    }
    for (int i = 0; i < 30; ++i) DXUTMainLoopStep();  // the highlights settle
    MeasureGame("chapter map", frames);
    game.End();

    ParticleScene scene;
    if (!scene.Open()) return 1;
    auto wall = [] { return Now(CLOCK_MONOTONIC); };
    bench::UseSdlDrawing(scene.Device(), sdl);
    bench::UseWholeFrames(scene.Device(), whole);
    for (int f = 0; f < 30; ++f) scene.Frame(f, wall, nullptr);  // warm-up
    DrawProfile profile;
    scene.Device()->SetDrawProfile(&profile);
    double cpu = 0;
    for (int f = 30; f < 30 + frames; ++f) {
        const double c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        scene.Frame(f, wall, nullptr);
        cpu += Now(CLOCK_PROCESS_CPUTIME_ID) - c0;
    }
    scene.Device()->SetDrawProfile(nullptr);
    bench::Report("particle scene (2000 particles, 30 trails)", frames, cpu, profile);
    scene.Close();
    return 0;
}
