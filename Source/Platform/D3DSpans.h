// Spans of texels shaded onto the software back buffer with the arithmetic
// of SDL's software renderer (D3DRaster.cpp and the compositor draw through
// these): n texels (0xAARRGGBB) onto n pixels, modulated by a colour and
// blended. The loops come in a baseline form (SSE2) and, where the processor
// has AVX2, a form twice as wide; both give the same pixels.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace d3d {

// Whether the wide loops are taken where the processor has them (the
// default); off, every span takes the baseline loops (tests draw both ways).
void SetWideSpans(bool on);
bool WideSpans();

// floor(x / 255) in 16-bit lanes, for every product of two bytes, as
// (x * 0x8081) >> 23.
inline __m128i Div255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<int16_t>(0x8081))), 7);
}

// The texels shaded by SDL's generic blitter formula for the SDL blend
// mode (none, normal or additive): each texel modulated by its colour
// (mods, one a pixel, or the one colour mod when mods is null), then
// premultiplied and blended on (normal: dst (255 - a) / 255 + src; additive:
// dst + src, saturated, the pixel's alpha kept).
void ShadeSpan(int mode, uint32_t* out, const uint32_t* tex, const uint32_t* mods, uint32_t mod, int n);
// SDL's per-pixel alpha blitter (normal blending, no modulation, one to one),
// which shifts by 8 where the others divide by 255, and leaves transparent
// texels out and opaque ones as they are.
void BlendSpanByShift(uint32_t* out, const uint32_t* tex, int n);
// floor(value / area) stepped along a span, value growing by a fixed step a
// pixel, laid out for lanes of eight pixels: the quotient and remainder of
// j steps (j = 0..7) and of eight steps. For areas under 2^30 and eight steps'
// quotient under 2^30 in size (Fits), which every on-screen triangle meets.
struct LaneSteps {
    int32_t area = 1;
    int32_t q[8] = {}, r[8] = {};
    int32_t q8 = 0, r8 = 0;
    // From one step's quotient dq and remainder dr (0 <= dr < area); false
    // when they do not fit the lanes.
    bool Set(int64_t dq, int64_t dr, int64_t a);
};

// The texels of a span's n pixels, texels[v * tw + u], the texel column u and
// row v stepped (u, v: their quotient and remainder at the first pixel).
// Every pixel's texel lies inside the texture, tw < 32768; out has room for
// n rounded up to eight.
void GatherSpan(uint32_t* out, const uint32_t* texels, int tw, const LaneSteps& u, int32_t uq, int32_t ur,
                const LaneSteps& v, int32_t vq, int32_t vr, int n);
// The colours of a span's n pixels: fixed with each of count channels (a
// byte each, stepped from its quotient q[c] and remainder r[c] at the first
// pixel) put in at shift[c]. out has room for n rounded up to eight.
void ColourSpan(uint32_t* out, uint32_t fixed, const LaneSteps* steps, const int32_t* q, const int32_t* r,
                const int* shift, int count, int n);
// A row scaled by nearest texels in 16.16 fixed point: out[i] = row[(pos +
// i inc) >> 16] (wrapping as 32-bit unsigned arithmetic does).
void ScaleSpan(uint32_t* out, const uint32_t* row, uint32_t pos, uint32_t inc, int n);

// n pixels set to one colour, 16 bytes at a time.
inline void FillSpan(uint32_t* out, uint32_t colour, size_t n) {
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    size_t i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), c);
    for (; i < n; ++i) out[i] = colour;
}

// n pixels copied, 16 bytes at a time (a library copy of a sprite's short
// rows costs more to start than to run).
inline void CopySpan(uint32_t* out, const uint32_t* in, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    for (; i < n; ++i) out[i] = in[i];
}

}  // namespace d3d
