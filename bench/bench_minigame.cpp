// Benchmark: the heaviest generated mini-game level (the most bodies, among
// them explosives) played headless with every explosive set off at once, so
// that the blasts' particles fly among the structures. Runs the same three
// seconds twice: once through the frame update, once through the physics step
// (with the state processing after it) alone, and prints the CPU time of each
// (mean and worst over the frames). Build in Release for meaningful numbers.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Main/UserFiles.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 180;  // three seconds from the blasts

double CpuNow() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

int Explosives() {
    int n = 0;
    for (b2Body* b : g_Box.objects) n += BoxObjectOf(b)->kind == BOX_KIND_EXPLOSIVE;
    return n;
}

struct Times {
    double total = 0, worst = 0;
    int count = 0;
    void Add(double t) {
        total += t;
        worst = std::max(worst, t);
        ++count;
    }
};

// Loads the level, lets the start delay run out, sets off every explosive and
// times kFrames frames of either the whole update or the step alone. The
// largest number of bodies seen goes to *bodies.
bool Run(int level, bool wholeUpdate, Times* times, size_t* bodies) {
    g_Box.Unload();
    if (FAILED(g_Box.LoadLevel(level))) return false;
    for (int i = 0; i < 40; ++i) g_Box.Update(kFrame);
    for (b2Body* b : g_Box.objects)
        if (BoxObjectOf(b)->kind == BOX_KIND_EXPLOSIVE) BoxObjectOf(b)->state = BOX_STATE_EXPLODE;
    for (int f = 0; f < kFrames; ++f) {
        const double t0 = CpuNow();
        if (wholeUpdate) g_Box.Update(kFrame);
        else g_Box.StepWorld(kFrame);
        times->Add(CpuNow() - t0);
        if (!wholeUpdate) {
            g_Box.UpdateCameraRange();
            g_Box.ApplyObjectRules();
        }
        *bodies = std::max(*bodies, g_Box.objects.size());
    }
    return g_Box.gameState == BOX_GAME_PLAYING;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    StringCchCopyW(g_DataFolder, MAX_PATH, GamePath(std::string(VELMORA_GAME_DIR) + "/Data").c_str());
    g_UserProgress.HintShown[26] = 1;  // no first-time popup

    // The level with the most bodies among those with explosives.
    int best = -1;
    size_t most = 0;
    for (int n = 1; n <= 20; ++n) {
        g_Box.Unload();
        if (FAILED(g_Box.LoadLevel(6 * n - 1))) continue;
        if (Explosives() > 0 && g_Box.objects.size() > most) {
            most = g_Box.objects.size();
            best = n;
        }
    }
    if (best < 0) {
        std::fprintf(stderr, "no generated mini-game level with an explosive\n");
        return 1;
    }

    Times update, step;
    size_t bodies = 0;
    for (int r = 0; r < runs; ++r)
        if (!Run(6 * best - 1, true, &update, &bodies) || !Run(6 * best - 1, false, &step, &bodies)) {
            std::fprintf(stderr, "the level did not load, or the blasts decided it\n");
            return 1;
        }
    g_Box.Unload();
    std::printf("level test%d.spl, %zu bodies at the start, up to %zu with the blasts; %d runs of %d frames\n", best,
                most, bodies, runs, kFrames);
    std::printf("physics step with its state processing: mean %.3f ms, worst %.3f ms\n", step.total / step.count * 1e3,
                step.worst * 1e3);
    std::printf("frame update: mean %.3f ms, worst %.3f ms\n", update.total / update.count * 1e3, update.worst * 1e3);
    return 0;
}
