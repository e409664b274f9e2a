// The busiest board scene in the running game, headless on the software
// renderer: level 1 opened as a player does (a new player, the map's first
// cell), then kept under fire: a meteor storm whenever none is running, a
// big blast somewhere every 0.4 s, a row or column sweep every 0.7 s, with
// the falls, refills, cascades, particles and trails they bring; the level is
// kept from ending. Prints the CPU time per frame of the frame update and of
// the drawing, with the live particles and actors on average, and the
// drawing by kind of draw and blend.
//
//   build/release/bench/bench_board_scene [frames] [--whole]
#include <time.h>

#include <cstdio>
#include <functional>
#include <string>

#include "BenchGame.h"
#include "DrawReport.h"
#include "Engine/ControlsManager.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/App.h"
#include "Platform/CrtRand.h"

namespace {

double Cpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The frame's two halves: the update timed around the game's own callback,
// the drawing as the rest of the loop's step (the render callback and the
// present, where the software back buffer draws what the frame changed).
bool g_Measuring = false;
double g_MoveSeconds = 0, g_StepSeconds = 0;

void TimedMove(IDirect3DDevice9* device, double time, float elapsed) {
    const double c0 = Cpu();
    OnFrameMove(device, time, elapsed);
    if (g_Measuring) g_MoveSeconds += Cpu() - c0;
}


// A random board cell holding a piece.
bool RandomPieceCell(int32_t& x, int32_t& y) {
    CPlayground& b = g_Playground;
    for (int i = 0; i < 200; ++i) {
        x = 1 + CrtRand() % (b.m_Cols - 2);
        y = 1 + CrtRand() % (b.m_Rows - 2);
        if (b.PieceAt(x, y)) return true;
    }
    return false;
}

// One frame's fire: a storm whenever none runs, a blast, a sweep.
void Fire(int frame) {
    CPlayground& b = g_Playground;
    if (!b.FindActor(ACTOR_STORM) && !b.FindActor(ACTOR_METEOR) && !b.FindActor(ACTOR_COMET))
        b.SpawnActor(ACTOR_STORM, 1024.0f, 0.0f, 665.0f, 768.0f, 15, 0, 0);
    int32_t x = 0, y = 0;
    if (frame % 24 == 0 && RandomPieceCell(x, y)) b.ExplodeBomb(x, y, 3, true, true);
    if (frame % 42 == 0 && RandomPieceCell(x, y)) {
        const float px = static_cast<float>(x * b.m_CellW + b.m_OriginX), py = static_cast<float>(y * b.m_CellH + b.m_OriginY);
        const int32_t dir = frame % 84 == 0 ? 0 : 3;
        b.SpawnActor(ACTOR_SWEEP, px, py, static_cast<float>(x), static_cast<float>(y), dir, 0, 0);
        b.SpawnActor(ACTOR_SWEEP, px, py, static_cast<float>(x), static_cast<float>(y), dir + 2 - (dir == 3 ? 4 : 0), 0, 0);
    }
    // Endless play: the moves never run out and nothing is decided.
    b.m_Limit = 30.0f;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = bench::FramesArgument(argc, argv, 1200);
    BenchGame game;
    if (!game.Start()) return 1;
    bench::UseWholeFrames(DXUTGetD3D9Device(), bench::Asked(argc, argv, "--whole"));
    DXUTSetCallbackFrameMove(TimedMove);
    if (!BenchGame::ReachMenuWithNewPlayer("Bench")) return 1;
    // The first level, with its one-time popups already seen.
    for (int32_t& seen : g_UserProgress.HintShown) seen = 1;
    RequestScreen(SCREEN_LEVEL, 0, 0, 0);
    if (!BenchGame::RunUntil([] { return g_Screen == SCREEN_LEVEL && !g_TransitionActive && g_Playground.m_State == BOARD_STATE_PLAYING &&
                              g_Playground.m_BusyCount == 0; },
                  60 * 10)) {
        fprintf(stderr, "level 1 did not open for play\n");
        return 1;
    }
    CrtSRand(7);
    for (int f = 0; f < 120; ++f) {  // the storm and the blasts get going
        Fire(f);
        DXUTMainLoopStep();
    }
    g_Measuring = true;
    DrawProfile profile;
    if (IDirect3DDevice9* device = DXUTGetD3D9Device()) device->SetDrawProfile(&profile);
    double particles = 0, actors = 0;
    for (int f = 120; f < 120 + frames; ++f) {
        Fire(f);
        const double c0 = Cpu();
        if (!DXUTMainLoopStep()) break;
        g_StepSeconds += Cpu() - c0;
        particles += static_cast<double>(g_ParticlesManager.m_SpriteParticles.size());
        actors += g_Playground.ActorCount();
    }
    g_Measuring = false;
    if (IDirect3DDevice9* device = DXUTGetD3D9Device()) device->SetDrawProfile(nullptr);
    std::printf("board under fire: %d frames, %.0f live particles and %.1f actors on average\n", frames,
                particles / frames, actors / frames);
    std::printf("  update %.3f ms, draw %.3f ms, together %.3f ms CPU per frame\n", 1000.0 * g_MoveSeconds / frames,
                1000.0 * (g_StepSeconds - g_MoveSeconds) / frames, 1000.0 * g_StepSeconds / frames);
    std::printf("  %-18s %-12s %8s %12s %9s\n", "draw", "blend", "draws", "Mpixels", "ms");
    for (int k = 0; k < DrawProfile::KindCount; ++k)
        for (int bl = 0; bl < DrawProfile::BlendCount; ++bl) {
            const DrawProfile::Entry& e = profile.entries[k][bl];
            if (!e.draws) continue;
            std::printf("  %-18s %-12s %8.1f %12.3f %9.3f\n", DrawProfile::KindName(k), DrawProfile::BlendName(bl),
                        static_cast<double>(e.draws) / frames, e.pixels / frames / 1e6, 1000.0 * e.seconds / frames);
        }
    game.End();
    return 0;
}
