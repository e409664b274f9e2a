// The PNG writer (libpng into memory) and the small colour and image helpers.
#include <png.h>

#include <algorithm>
#include <cmath>

#include "Gen.h"
#include "Image.h"

namespace gen {

namespace {

// Extracts one 8-bit channel: shift 24 gives alpha, 16 red, 8 green, 0 blue.
int Channel(Argb c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Rounds to the nearest integer, so Lerp(0, 255, 0.5) is lround(127.5) = 128.
int Lerp(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

// Write callback for libpng: appends each chunk to the vector that EncodePng registers as the io
// pointer.
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

// Scales the existing alpha rather than replacing it: alpha 128 with a = 0.5 becomes 64. The RGB
// bits are kept unchanged.
Argb WithAlpha(Argb c, double a) {
    a = std::clamp(a, 0.0, 1.0);
    return (c & 0xFFFFFFu) | (static_cast<Argb>(std::lround(AlphaOf(c) * a)) << 24);
}

// All four channels are interpolated, alpha included, with t clamped to [0, 1].
Argb Mix(Argb a, Argb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return MakeArgb(Lerp(Channel(a, 24), Channel(b, 24), t), Lerp(Channel(a, 16), Channel(b, 16), t),
                    Lerp(Channel(a, 8), Channel(b, 8), t), Lerp(Channel(a, 0), Channel(b, 0), t));
}

// The colour is forced opaque for the mix, and its own alpha is put back afterwards, so only RGB
// moves toward white or black. For example, Lighten(0xFF000000, 0.5) gives 0xFF808080.
Argb Lighten(Argb c, double t) { return (Mix(c | 0xFF000000u, 0xFFFFFFFFu, t) & 0xFFFFFFu) | (c & 0xFF000000u); }
Argb Darken(Argb c, double t) { return (Mix(c | 0xFF000000u, 0xFF000000u, t) & 0xFFFFFFu) | (c & 0xFF000000u); }

// Only source pixels inside the bounds are copied; any part of the crop rectangle outside the
// image keeps whatever Image(cw, ch) starts with.
Image Image::Crop(int x, int y, int cw, int ch) const {
    Image out(cw, ch);
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
            int sx = x + i, sy = y + j;
            if (sx >= 0 && sy >= 0 && sx < w && sy < h) out.At(i, j) = At(sx, sy);
        }
    return out;
}

// Overwrites destination pixels without blending, clipping any part of src that falls outside this
// image.
void Image::Blit(const Image& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            int dx = x + i, dy = y + j;
            if (dx >= 0 && dy >= 0 && dx < w && dy < h) At(dx, dy) = src.At(i, j);
        }
}

// Emits 8-bit RGBA with maximum compression, trying every filter per row. Each ARGB pixel is
// reordered into R, G, B, A bytes.
std::vector<uint8_t> EncodePng(const Image& image) {
    if (image.Empty()) Fail("EncodePng: empty image");
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) Fail("EncodePng: libpng init failed");
    std::vector<uint8_t> row(static_cast<size_t>(image.w) * 4);
    // libpng reports errors by longjmp back to this point, which then turns them into Fail.
    if (setjmp(png_jmpbuf(png))) Fail("EncodePng: libpng error");
    png_set_write_fn(png, &out, WriteToVector, nullptr);
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.w), static_cast<png_uint_32>(image.h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.h; ++y) {
        for (int x = 0; x < image.w; ++x) {
            Argb c = image.At(x, y);
            // Fully transparent pixels are written as transparent black, so
            // invisible colour never changes the bytes.
            if ((c >> 24) == 0) c = 0;
            row[x * 4 + 0] = static_cast<uint8_t>(c >> 16);
            row[x * 4 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 4 + 2] = static_cast<uint8_t>(c);
            row[x * 4 + 3] = static_cast<uint8_t>(c >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace gen
