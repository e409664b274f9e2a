// An RGBA picture in memory: 0xAARRGGBB values with straight (not
// premultiplied) alpha, row-major, top row first. The common currency of the
// art pipeline: the canvas renders into one, the atlas packs them, the PNG
// writer encodes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen {

using Argb = uint32_t;  // 0xAARRGGBB, straight alpha

constexpr Argb MakeArgb(int a, int r, int g, int b) {
    return (static_cast<Argb>(a & 0xFF) << 24) | (static_cast<Argb>(r & 0xFF) << 16) |
           (static_cast<Argb>(g & 0xFF) << 8) | static_cast<Argb>(b & 0xFF);
}
constexpr int AlphaOf(Argb c) { return static_cast<int>(c >> 24); }
// c with its alpha multiplied by a (0..1).
Argb WithAlpha(Argb c, double a);
// Linear mix of two colours (t = 0 gives a, 1 gives b), alpha included.
Argb Mix(Argb a, Argb b, double t);
Argb Lighten(Argb c, double t);  // toward white
Argb Darken(Argb c, double t);   // toward black

struct Image {
    int w = 0, h = 0;
    std::vector<Argb> px;

    Image() = default;
    Image(int w_, int h_, Argb fill = 0) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, fill) {}
    Argb& At(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    Argb At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    bool Empty() const { return w <= 0 || h <= 0; }
    // A copy of the rectangle (clipped to the image).
    Image Crop(int x, int y, int cw, int ch) const;
    // Copies src over this image at (x, y), replacing pixels (no blending).
    void Blit(const Image& src, int x, int y);
};

// PNG encoding of an image: 8-bit RGBA, straight alpha, no time or text
// chunks, fixed compression, so the same pixels always give the same bytes.
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace gen
