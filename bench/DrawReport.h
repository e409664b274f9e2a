// What the benchmarks that draw share: the per-frame report of a device's
// draw profile, and the switch that has a device draw through SDL's software
// renderer alone (as it did before the back buffer drew for itself), so that
// both can be measured in one sitting; and the switch that has it draw every
// frame whole rather than only where it changed from the last:
//
//   bench_frame 600 --sdl     bench_draw 300 --sdl     bench_memory 10 --whole
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/D3D.h"
#include "Platform/D3DInternal.h"

namespace bench {

// True when the command line holds the flag.
inline bool Asked(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

// True when the command line holds --sdl.
inline bool SdlDrawingAsked(int argc, char** argv) { return Asked(argc, argv, "--sdl"); }

// The first argument that is a number, or fallback.
inline int FramesArgument(int argc, char** argv, int fallback) {
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] >= '0' && argv[i][0] <= '9') return std::atoi(argv[i]);
    return fallback;
}

// Has the device draw everything through SDL (sdl true) or through its own
// rasteriser where it can (the default).
inline void UseSdlDrawing(IDirect3DDevice9* device, bool sdl) {
    if (device) device->m_Impl->cpuRaster = !sdl;
}

// Has the software back buffer draw every frame whole (whole true) or only
// where it changed from the last (the default).
inline void UseWholeFrames(IDirect3DDevice9* device, bool whole) {
    if (device) device->m_Impl->deferFrames = !whole;
}

// CPU per frame, and per kind of draw and blend the draws, full-screen draws,
// pixels and time per frame.
inline void Report(const char* name, int frames, double cpu, const DrawProfile& p) {
    std::printf("%s: %.3f ms CPU per frame over %d frames\n", name, 1000.0 * cpu / frames, frames);
    std::printf("  %-18s %-12s %8s %10s %12s %9s\n", "draw", "blend", "draws", "full-scr.", "Mpixels", "ms");
    double drawn = 0;
    for (int k = 0; k < DrawProfile::KindCount; ++k)
        for (int b = 0; b < DrawProfile::BlendCount; ++b) {
            const DrawProfile::Entry& e = p.entries[k][b];
            if (!e.draws) continue;
            drawn += e.seconds;
            std::printf("  %-18s %-12s %8.1f %10.2f %12.3f %9.3f\n", DrawProfile::KindName(k),
                        DrawProfile::BlendName(b), static_cast<double>(e.draws) / frames,
                        static_cast<double>(e.fullScreen) / frames, e.pixels / frames / 1e6,
                        1000.0 * e.seconds / frames);
        }
    std::printf("  (per frame; the draws together %.3f ms)\n", 1000.0 * drawn / frames);
}

}  // namespace bench
