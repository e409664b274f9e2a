// The board's shine wave over and over, headless on the software renderer:
// level 1 opened from the map as a player does, left idle, and the wave
// started afresh each time the last one is over. Prints the CPU time per
// frame of the wave's frames and of as many idle frames (the board without
// the wave, for the difference), the pixels the frames worked out, and with
// --profile the wave's drawing by kind of draw and blend.
//
//   build/release/bench/bench_shine_wave [waves] [--profile] [--whole]
//
// For instruction counts, the wave's frames alone:
//   valgrind --tool=callgrind --toggle-collect=WaveFrame bench/bench_shine_wave 3
#include <time.h>

#include <cstdio>

#include "BenchGame.h"
#include "DrawReport.h"
#include "Engine/Playground.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/App.h"

namespace {

double Cpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

bool Settled(int32_t screen) { return g_Screen == screen && !g_TransitionActive; }

uint64_t Redrawn(IDirect3DDevice9* device) { return device ? device->m_Impl->counts.redrawnPixels : 0; }

// A frame of the wave and one of the board idle, apart, so that a profiler
// can take either alone (valgrind --tool=callgrind --toggle-collect=WaveFrame).
extern "C" __attribute__((noinline)) bool WaveFrame() { return DXUTMainLoopStep(); }
extern "C" __attribute__((noinline)) bool IdleFrame() { return DXUTMainLoopStep(); }

}  // namespace

int main(int argc, char** argv) {
    const int waves = bench::FramesArgument(argc, argv, 10);
    const bool profile = bench::Asked(argc, argv, "--profile");
    BenchGame game;
    if (!game.Start()) return 1;
    int status = 1;
    if (BenchGame::ReachMenuWithNewPlayer("Bench")) {
        for (int32_t& seen : g_UserProgress.HintShown) seen = 1;
        RequestScreen(SCREEN_INTERLEVEL, 0, 0, 0);
        const bool map = BenchGame::RunUntil([] { return Settled(SCREEN_INTERLEVEL); }, 60 * 10);
        if (map) RequestScreen(SCREEN_LEVEL, 0, 0, 0);
        CPlayground& b = g_Playground;
        if (!map || !BenchGame::RunUntil([&] {
                return Settled(SCREEN_LEVEL) && b.m_State == 1 && b.m_BusyCount == 0;
            }, 60 * 20)) {
            fprintf(stderr, "level 1 did not open for play\n");
        } else {
            IDirect3DDevice9* device = DXUTGetD3D9Device();
            bench::UseWholeFrames(device, bench::Asked(argc, argv, "--whole"));
            // Clear of the first wave and its after-effects.
            b.StopShineWave();
            for (int i = 0; i < 30; ++i) DXUTMainLoopStep();
            DrawProfile waveProfile;
            int waveFrames = 0;
            double waveCpu = 0, idleCpu = 0;
            uint64_t waveRedrawn = 0, idleRedrawn = 0;
            status = 0;
            for (int w = 0; w < waves && status == 0; ++w) {
                b.StopShineWave();
                b.StartShineWave();
                if (profile && device) device->SetDrawProfile(&waveProfile);
                const double c0 = Cpu();
                const uint64_t r0 = Redrawn(device);
                int frames = 0;
                while (!b.IsShineWaveOver() && frames < 60 * 10) {
                    if (!WaveFrame()) status = 1;
                    ++frames;
                }
                waveCpu += Cpu() - c0;
                waveRedrawn += Redrawn(device) - r0;
                waveFrames += frames;
                if (device) device->SetDrawProfile(nullptr);
                // As many frames of the board idle.
                const double c1 = Cpu();
                const uint64_t r1 = Redrawn(device);
                for (int i = 0; i < frames; ++i)
                    if (!IdleFrame()) status = 1;
                idleCpu += Cpu() - c1;
                idleRedrawn += Redrawn(device) - r1;
            }
            if (waveFrames > 0) {
                printf("%d waves, %d frames of wave: %.3f ms CPU a frame, %.3f Mpixel worked out; idle %.3f ms, %.3f "
                       "Mpixel\n",
                       waves, waveFrames, 1000.0 * waveCpu / waveFrames, waveRedrawn / 1e6 / waveFrames,
                       1000.0 * idleCpu / waveFrames, idleRedrawn / 1e6 / waveFrames);
                if (profile) bench::Report("the wave's frames", waveFrames, waveCpu, waveProfile);
            }
        }
    }
    game.End();
    return status;
}
