// Benchmark: the software back buffer's texel fetches alone, with the
// texels in cache. Triangles' spans over a 256x24 texture drawn three times
// its size and turned (as the menu's light rays are), spans of 5 to 120
// pixels; and rows scaled by nearest texels, 7 to 200 pixels. Prints the
// best time per pixel of several runs, for the wide loops and the baseline
// ones. Pin it to one core (taskset) and compare builds in turn.
//
//   build/rel/bench/bench_spans [repeats]
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Platform/D3DSpans.h"

namespace {

double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The best of seven runs of work, in nanoseconds per pixel.
double Best(const std::function<int64_t()>& work) {
    double best = 1e30;
    for (int run = 0; run < 7; ++run) {
        const double t0 = CpuNow();
        const int64_t pixels = work();
        best = std::min(best, (CpuNow() - t0) * 1e9 / static_cast<double>(pixels));
    }
    return best;
}

struct Span {
    int32_t uq, ur, vq, vr;
    int n;
};

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    constexpr int tw = 256, th = 24;
    constexpr int64_t area = 1 << 20;
    std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint32_t>(i * 2654435761u);
    // One pixel's step through the texture, a third of a texel turned by 30
    // degrees, as a quotient and remainder of the area.
    const double turn = 0.52, scale = 1.0 / 3.0;
    const int64_t du = std::llround(std::cos(turn) * scale * area), dv = std::llround(std::sin(turn) * scale * area);
    d3d::LaneSteps us, vs;
    if (!us.Set(du / area, du % area, area) || !vs.Set(dv / area, dv % area, area)) return 1;
    std::vector<Span> spans;
    const int lengths[] = {5, 13, 27, 40, 64, 100, 120};
    std::srand(1);
    for (int k = 0; k < 2000; ++k) {
        const int n = lengths[k % 7];
        // Starts that keep every pixel's texel inside the texture.
        const double umax = tw - 2 - n * std::cos(turn) * scale, vmax = th - 2 - n * std::sin(turn) * scale;
        const int64_t u0 = static_cast<int64_t>(std::rand() / double(RAND_MAX) * umax * area);
        const int64_t v0 = static_cast<int64_t>(std::rand() / double(RAND_MAX) * vmax * area);
        spans.push_back({static_cast<int32_t>(u0 / area), static_cast<int32_t>(u0 % area),
                         static_cast<int32_t>(v0 / area), static_cast<int32_t>(v0 % area), n});
    }
    std::vector<uint32_t> out(1024 + 8);
    uint32_t sum = 0;  // keeps the fetches from being optimised away
    for (bool wide : {true, false}) {
        d3d::SetWideSpans(wide);
        if (wide && !d3d::WideSpans()) {
            std::printf("(no AVX2: the wide loops are not measured)\n");
            continue;
        }
        const double triangles = Best([&] {
            int64_t pixels = 0;
            for (int r = 0; r < repeats; ++r)
                for (const Span& s : spans) {
                    d3d::GatherSpan(out.data(), texels.data(), tw, us, s.uq, s.ur, vs, s.vq, s.vr, s.n);
                    sum += out[s.n - 1];
                    pixels += s.n;
                }
            return pixels;
        });
        const double rows = Best([&] {
            int64_t pixels = 0;
            for (int r = 0; r < repeats * 10; ++r)
                for (uint32_t inc : {0x8000u, 0xAAAAu, 0x18000u, 0x28000u})
                    for (int n : {7, 30, 64, 200}) {
                        d3d::ScaleSpan(out.data(), texels.data(), static_cast<uint32_t>(r & 255) << 10, inc, n);
                        sum += out[n - 1];
                        pixels += n;
                    }
            return pixels;
        });
        std::printf("%-8s triangles' texels %.3f ns a pixel, scaled rows %.3f ns a pixel\n",
                    wide ? "wide" : "baseline", triangles, rows);
    }
    std::printf("(checksum %u)\n", sum);
    return 0;
}
