// Benchmark: the particle manager with 2000 live particles, each frame
// updated and drawn additively on the headless device with the generated
// particle set, plus the 30 ribbon trails (bench/ParticleScene.h). Prints the
// time per frame (update, and update + draw). Build in Release for
// meaningful numbers.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "ParticleScene.h"

namespace {

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    ParticleScene scene;
    if (!scene.Open()) return 1;
    ParticleScene::Times times;
    size_t live = 0;
    for (int f = 0; f < frames + 30; ++f) {
        const bool measured = f >= 30;  // warm-up frames first
        scene.Frame(f, Now, measured ? &times : nullptr);
        if (measured) live += scene.Live();
    }
    std::printf("%d frames, %.0f live particles on average: update %.3f ms, update + draw %.3f ms per frame\n", frames,
                static_cast<double>(live) / frames, times.update / frames * 1e3, times.total / frames * 1e3);
    scene.Close();
    return 0;
}
