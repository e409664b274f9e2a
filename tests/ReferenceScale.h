// A plain, slow bilinear scaling in doubles to hold a scaler's output
// against: each destination pixel's centre mapped into the source, the four
// source pixels around it mixed by distance, the edge pixels taken alone past
// the outermost centres.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The w x h scaling of a W x H picture of 0xAARRGGBB pixels (pitch in pixels).
inline std::vector<uint32_t> ReferenceScale(const uint32_t* picture, size_t pitch, int W, int H, int w, int h) {
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    auto place = [](int i, int from, int to, int* a, int* b, double* f) {
        const double s = std::clamp((i + 0.5) * from / to - 0.5, 0.0, static_cast<double>(from - 1));
        *a = static_cast<int>(std::floor(s));
        *b = std::min(*a + 1, from - 1);
        *f = s - *a;
    };
    for (int y = 0; y < h; ++y) {
        int y0, y1;
        double fy;
        place(y, H, h, &y0, &y1, &fy);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            double fx;
            place(x, W, w, &x0, &x1, &fx);
            const uint32_t c[4] = {picture[y0 * pitch + x0], picture[y0 * pitch + x1], picture[y1 * pitch + x0],
                                   picture[y1 * pitch + x1]};
            uint32_t v = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                auto ch = [&](int k) { return static_cast<double>(c[k] >> shift & 0xFF); };
                const double top = ch(0) + (ch(1) - ch(0)) * fx, bottom = ch(2) + (ch(3) - ch(2)) * fx;
                v |= static_cast<uint32_t>(std::lround(top + (bottom - top) * fy)) << shift;
            }
            out[static_cast<size_t>(y) * w + x] = v;
        }
    }
    return out;
}

// The largest difference of any one channel between two pixels; mask picks
// the channels compared.
inline int ChannelDifference(uint32_t a, uint32_t b, uint32_t mask = 0xFFFFFFFFu) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        if (mask >> shift & 0xFF) most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) -
                                                                 static_cast<int>(b >> shift & 0xFF)));
    return most;
}
