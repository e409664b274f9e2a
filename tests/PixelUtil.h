// Reading a screen-sized frame read back from the headless device (0xAARRGGBB
// values, top row first), for tests that look for what a frame must show.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Types.h"

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(const std::vector<uint32_t>& px, int x, int y) {
    const uint32_t c = px[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
    return {static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)};
}
