// The shading spans of the software back buffer (see D3DSpans.h): four
// pixels at a time in two 128-bit halves of 16-bit lanes, or eight in
// 256-bit ones where the processor has AVX2 (those functions are compiled
// for it alone and taken only when it is there).
#include "Platform/D3DSpans.h"

#include <SDL.h>
#include <immintrin.h>

#include <algorithm>
#include <cstdlib>

namespace d3d {

namespace {

bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool g_Wide = HasAvx2();

constexpr int kAlphaBits = static_cast<int>(0xFF000000u);

inline __m128i Load4(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The first k (1 to 3) of four pixels; the others zero, and left as they are.
inline __m128i LoadPart(const uint32_t* p, int k) {
    const __m128i lo =
        k >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : _mm_cvtsi32_si128(static_cast<int>(p[0]));
    return k == 3 ? _mm_unpacklo_epi64(lo, _mm_cvtsi32_si128(static_cast<int>(p[2]))) : lo;
}
inline void StorePart(uint32_t* p, __m128i v, int k) {
    if (k >= 2) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    else p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
    if (k == 3) p[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}

inline __m128i AlphaOfEach(__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); }

// Texels whose alphas all lie at or below clearAlpha (lifted into the alpha
// bytes: lift) blend to nothing and leave the pixels as they are.
inline bool AllFaint4(__m128i s4, __m128i lift) {
    const __m128i alpha = _mm_and_si128(_mm_subs_epu8(s4, lift), _mm_set1_epi32(kAlphaBits));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}
inline bool AllOpaque4(__m128i s4) {
    const __m128i mask = _mm_set1_epi32(kAlphaBits);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s4, mask), mask)) == 0xFFFF;
}

// The generic blitter's formula for two pixels in 16-bit lanes: the texel
// modulated (dividing by 255: modulating by 255 changes nothing, so white
// skips it), then premultiplied by its alpha. Additive leaves the alpha lane
// zero (the pixel's own alpha is kept, the colour added with saturation
// after packing); normal blending takes the pixel's share too.
template <int Mode, bool Modulate>
inline __m128i ShadeLanes(__m128i s, __m128i m, __m128i d) {
    if (Modulate) s = Div255(_mm_mullo_epi16(s, m));
    if (Mode == SDL_BLENDMODE_NONE) return s;
    const __m128i a = AlphaOfEach(s);
    if (Mode == SDL_BLENDMODE_ADD)
        return Div255(_mm_mullo_epi16(s, _mm_and_si128(a, _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1))));
    // Normal: the alpha lane weighed by 255 keeps the texel's alpha.
    const __m128i p = Div255(_mm_mullo_epi16(s, _mm_max_epi16(a, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0))));
    return _mm_add_epi16(p, Div255(_mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), a), d)));
}

// SDL's per-pixel alpha blitter for two pixels in 16-bit lanes, before its
// transparent and opaque texels are put right: s a / 256 + d (255 - a) / 256,
// the alpha lane weighed by 255.
inline __m128i ByShiftLanes(__m128i s, __m128i d) {
    const __m128i a = AlphaOfEach(s);
    return _mm_add_epi16(
        _mm_srli_epi16(_mm_mullo_epi16(s, _mm_max_epi16(a, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0))), 8),
        _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), a)), 8));
}

// The kernels over four pixels (texels, colours, pixels: 0xAARRGGBB each)
// and, compiled for AVX2, over eight. What the walks may take for granted:
// kKeepsClear, that texels blending to nothing leave the pixels as they are;
// kCopiesOpaque, that opaque texels are put down as they are; kAdds, that
// the kernel adds to the pixels what Addend gives (the alpha bytes zero), so
// that texels adding nothing leave the pixels unread.
template <int Mode, bool Modulate>
struct Shade {
    static constexpr bool kKeepsClear = Mode != SDL_BLENDMODE_NONE;
    static constexpr bool kCopiesOpaque = Mode == SDL_BLENDMODE_BLEND && !Modulate;
    static constexpr bool kAdds = Mode == SDL_BLENDMODE_ADD;
    [[gnu::always_inline]] static __m128i Packed(__m128i s4, __m128i m4, __m128i d4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = ShadeLanes<Mode, Modulate>(_mm_unpacklo_epi8(s4, zero), _mm_unpacklo_epi8(m4, zero),
                                                      _mm_unpacklo_epi8(d4, zero));
        const __m128i hi = ShadeLanes<Mode, Modulate>(_mm_unpackhi_epi8(s4, zero), _mm_unpackhi_epi8(m4, zero),
                                                      _mm_unpackhi_epi8(d4, zero));
        return _mm_packus_epi16(lo, hi);
    }
    [[gnu::always_inline]] static __m128i Addend(__m128i s4, __m128i m4) {
        return Packed(s4, m4, _mm_setzero_si128());
    }
    [[gnu::always_inline]] static __m128i Four(__m128i s4, __m128i m4, __m128i d4) {
        return kAdds ? _mm_adds_epu8(Addend(s4, m4), d4) : Packed(s4, m4, d4);
    }
    [[gnu::target("avx2"), gnu::always_inline]] static inline __m256i PackedEight(__m256i s8, __m256i m8, __m256i d8);
    [[gnu::target("avx2"), gnu::always_inline]] static inline __m256i AddendEight(__m256i s8, __m256i m8) {
        return PackedEight(s8, m8, _mm256_setzero_si256());
    }
    [[gnu::target("avx2"), gnu::always_inline]] static inline __m256i Eight(__m256i s8, __m256i m8, __m256i d8) {
        return kAdds ? _mm256_adds_epu8(AddendEight(s8, m8), d8) : PackedEight(s8, m8, d8);
    }
};

struct ByShift {
    static constexpr bool kKeepsClear = true, kCopiesOpaque = true, kAdds = false;
    [[gnu::always_inline]] static __m128i Four(__m128i s4, __m128i, __m128i d4) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i mixed = _mm_packus_epi16(ByShiftLanes(_mm_unpacklo_epi8(s4, zero), _mm_unpacklo_epi8(d4, zero)),
                                               ByShiftLanes(_mm_unpackhi_epi8(s4, zero), _mm_unpackhi_epi8(d4, zero)));
        const __m128i mask = _mm_set1_epi32(kAlphaBits);
        const __m128i alpha = _mm_and_si128(s4, mask);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, mask), clear = _mm_cmpeq_epi32(alpha, zero);
        const __m128i r = _mm_or_si128(_mm_and_si128(opaque, s4), _mm_andnot_si128(opaque, mixed));
        return _mm_or_si128(_mm_and_si128(clear, d4), _mm_andnot_si128(clear, r));
    }
    [[gnu::target("avx2"), gnu::always_inline]] static inline __m256i Eight(__m256i s8, __m256i m8, __m256i d8);
};

// A span in runs of four texels, each left, copied or shaded by K (under
// additive blending left too where the texels add nothing); the last few
// through a block of four of which only they are kept. PerPixel: a colour a
// pixel (mods), else mod for all.
template <class K, bool PerPixel>
void Walk4(uint32_t* out, const uint32_t* tex, const uint32_t* mods, uint32_t mod, int n, uint32_t clearAlpha) {
    const __m128i uniform = _mm_set1_epi32(static_cast<int>(mod));
    const __m128i lift = _mm_set1_epi32(static_cast<int>(clearAlpha << 24));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s4 = Load4(tex + i);
        if (K::kKeepsClear && AllFaint4(s4, lift)) continue;
        if (K::kCopiesOpaque && AllOpaque4(s4)) {
            Store4(out + i, s4);
            continue;
        }
        const __m128i m4 = PerPixel ? Load4(mods + i) : uniform;
        if constexpr (K::kAdds) {
            const __m128i add = K::Addend(s4, m4);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(add, _mm_setzero_si128())) != 0xFFFF)
                Store4(out + i, _mm_adds_epu8(add, Load4(out + i)));
        } else {
            Store4(out + i, K::Four(s4, m4, Load4(out + i)));
        }
    }
    if (i < n) {
        const int k = n - i;
        const __m128i s4 = LoadPart(tex + i, k);  // (the lanes past the span zero: clear)
        if (K::kKeepsClear && AllFaint4(s4, lift)) return;
        const __m128i o = LoadPart(out + i, k);
        StorePart(out + i, K::Four(s4, PerPixel ? LoadPart(mods + i, k) : uniform, o), k);
    }
}

// ---- The same for AVX2: eight pixels, in-lane unpacking and packing (the
// pixels come back in their order).

[[gnu::target("avx2")]] inline __m256i Load8(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2")]] inline void Store8(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
[[gnu::target("avx2")]] inline __m256i Div255Wide(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<int16_t>(0x8081))), 7);
}
[[gnu::target("avx2")]] inline __m256i AlphaOfEachWide(__m256i x) {
    const __m256i pick = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                          7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(x, pick);
}
[[gnu::target("avx2")]] inline __m256i AlphaLaneFullWide() {
    return _mm256_set1_epi64x(static_cast<int64_t>(uint64_t{255} << 48));
}

template <int Mode, bool Modulate>
[[gnu::target("avx2")]] inline __m256i ShadeLanesWide(__m256i s, __m256i m, __m256i d) {
    if (Modulate) s = Div255Wide(_mm256_mullo_epi16(s, m));
    if (Mode == SDL_BLENDMODE_NONE) return s;
    const __m256i a = AlphaOfEachWide(s);
    if (Mode == SDL_BLENDMODE_ADD)
        return Div255Wide(_mm256_mullo_epi16(s, _mm256_and_si256(a, _mm256_set1_epi64x(0x0000FFFFFFFFFFFF))));
    const __m256i p = Div255Wide(_mm256_mullo_epi16(s, _mm256_max_epi16(a, AlphaLaneFullWide())));
    return _mm256_add_epi16(p, Div255Wide(_mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), a), d)));
}

template <int Mode, bool Modulate>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Shade<Mode, Modulate>::PackedEight(__m256i s8, __m256i m8,
                                                                                              __m256i d8) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = ShadeLanesWide<Mode, Modulate>(_mm256_unpacklo_epi8(s8, zero), _mm256_unpacklo_epi8(m8, zero),
                                                      _mm256_unpacklo_epi8(d8, zero));
    const __m256i hi = ShadeLanesWide<Mode, Modulate>(_mm256_unpackhi_epi8(s8, zero), _mm256_unpackhi_epi8(m8, zero),
                                                      _mm256_unpackhi_epi8(d8, zero));
    return _mm256_packus_epi16(lo, hi);
}

[[gnu::target("avx2")]] inline __m256i ByShiftLanesWide(__m256i s, __m256i d) {
    const __m256i a = AlphaOfEachWide(s);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, _mm256_max_epi16(a, AlphaLaneFullWide())), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)), 8));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i ByShift::Eight(__m256i s8, __m256i, __m256i d8) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mixed =
        _mm256_packus_epi16(ByShiftLanesWide(_mm256_unpacklo_epi8(s8, zero), _mm256_unpacklo_epi8(d8, zero)),
                            ByShiftLanesWide(_mm256_unpackhi_epi8(s8, zero), _mm256_unpackhi_epi8(d8, zero)));
    const __m256i mask = _mm256_set1_epi32(kAlphaBits);
    const __m256i alpha = _mm256_and_si256(s8, mask);
    const __m256i r = _mm256_blendv_epi8(mixed, s8, _mm256_cmpeq_epi32(alpha, mask));
    return _mm256_blendv_epi8(r, d8, _mm256_cmpeq_epi32(alpha, zero));
}

// Lanes j < k set.
[[gnu::target("avx2")]] inline __m256i FirstLanes(int k) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <class K, bool PerPixel>
[[gnu::target("avx2")]] void Walk8(uint32_t* out, const uint32_t* tex, const uint32_t* mods, uint32_t mod, int n,
                                   uint32_t clearAlpha) {
    const __m256i uniform = _mm256_set1_epi32(static_cast<int>(mod));
    const __m256i mask = _mm256_set1_epi32(kAlphaBits);
    // Alphas at most clearAlpha, and only they, come down to zero less lift.
    const __m256i lift = _mm256_set1_epi32(static_cast<int>(clearAlpha << 24));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s8 = Load8(tex + i);
        if (K::kKeepsClear && _mm256_testz_si256(_mm256_subs_epu8(s8, lift), mask)) continue;
        if (K::kCopiesOpaque && _mm256_testc_si256(s8, mask)) {
            Store8(out + i, s8);
            continue;
        }
        const __m256i m8 = PerPixel ? Load8(mods + i) : uniform;
        if constexpr (K::kAdds) {
            const __m256i add = K::AddendEight(s8, m8);
            if (!_mm256_testz_si256(add, add)) Store8(out + i, _mm256_adds_epu8(add, Load8(out + i)));
        } else {
            Store8(out + i, K::Eight(s8, m8, Load8(out + i)));
        }
    }
    if (i < n) {
        // The last few by masked loads and stores (those past the span are
        // neither read nor written; their lanes are zero: clear).
        const __m256i part = FirstLanes(n - i);
        const __m256i s8 = _mm256_maskload_epi32(reinterpret_cast<const int*>(tex + i), part);
        if (K::kKeepsClear && _mm256_testz_si256(_mm256_subs_epu8(s8, lift), mask)) return;
        const __m256i m8 = PerPixel ? _mm256_maskload_epi32(reinterpret_cast<const int*>(mods + i), part) : uniform;
        const __m256i d8 = _mm256_maskload_epi32(reinterpret_cast<const int*>(out + i), part);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), part, K::Eight(s8, m8, d8));
    }
}

template <class K, bool PerPixel = false>
void Walk(uint32_t* out, const uint32_t* tex, const uint32_t* mods, uint32_t mod, int n, uint32_t clearAlpha) {
    if (g_Wide) Walk8<K, PerPixel>(out, tex, mods, mod, n, clearAlpha);
    else Walk4<K, PerPixel>(out, tex, mods, mod, n, clearAlpha);
}

// The highest texel alpha that modulation by alpha a takes to zero: the
// texel's alpha becomes floor(t a / 255), zero for t a < 255 (every alpha
// for a = 0). Under either blend a texel of alpha zero leaves the pixel as
// it is (normal: d 255 / 255 + 0; additive: + 0).
constexpr uint32_t ClearAlpha(uint32_t a) { return a == 0 ? 255 : 254 / a; }
static_assert(ClearAlpha(255) == 0 && ClearAlpha(128) == 1 && ClearAlpha(127) == 2 && ClearAlpha(1) == 254);

template <int Mode>
void ShadeSpanIn(uint32_t* out, const uint32_t* tex, const uint32_t* mods, uint32_t mod, int n) {
    // A transparent texel changes nothing under either blend, whatever the
    // colour (one a pixel: texels of alpha zero; one for the span: those it
    // fades to zero); an opaque one under normal blending by white is itself.
    if (!mods) {
        // A colour fading every texel out, or one of black added, changes nothing.
        if (Mode != SDL_BLENDMODE_NONE && (mod >> 24) == 0) return;
        if (Mode == SDL_BLENDMODE_ADD && (mod & 0xFFFFFF) == 0) return;
        if (mod == 0xFFFFFFFFu) {
            if (Mode == SDL_BLENDMODE_NONE) CopySpan(out, tex, n);
            else Walk<Shade<Mode, false>>(out, tex, nullptr, mod, n, 0);
        } else {
            Walk<Shade<Mode, true>>(out, tex, nullptr, mod, n, ClearAlpha(mod >> 24));
        }
    } else {
        Walk<Shade<Mode, true>, true>(out, tex, mods, mod, n, 0);
    }
}

// ---- Values stepped in lanes (see LaneSteps): four lanes standing at
// pixels i..i + 3 step on by four, eight lanes by eight.

// (The steps are held in registers: read through a pointer they would be
// read again after every store to the span.)
struct Lanes4 {
    __m128i q, r, stepQ, stepR, area, limit;
    Lanes4(const LaneSteps& steps, int32_t q0, int32_t r0)
        : stepQ(_mm_set1_epi32(steps.q[4])),
          stepR(_mm_set1_epi32(steps.r[4])),
          area(_mm_set1_epi32(steps.area)),
          limit(_mm_set1_epi32(steps.area - 1)) {
        q = _mm_add_epi32(_mm_set1_epi32(q0), Load4(reinterpret_cast<const uint32_t*>(steps.q)));
        r = _mm_add_epi32(_mm_set1_epi32(r0), Load4(reinterpret_cast<const uint32_t*>(steps.r)));
        Carry();
    }
    void Carry() {
        const __m128i over = _mm_cmpgt_epi32(r, limit);
        q = _mm_sub_epi32(q, over);
        r = _mm_sub_epi32(r, _mm_and_si128(over, area));
    }
    void Next() {
        q = _mm_add_epi32(q, stepQ);
        r = _mm_add_epi32(r, stepR);
        Carry();
    }
};

// A texel's index u + v tw by one 16-bit multiply-add.
inline __m128i TexelIndex4(const Lanes4& u, const Lanes4& v, __m128i rowWidth) {
    return _mm_madd_epi16(_mm_or_si128(u.q, _mm_slli_epi32(v.q, 16)), rowWidth);
}

// The texels at two indices (32-bit lanes) held in one 64-bit word.
inline void FetchPair(uint32_t* out, const uint32_t* texels, uint64_t pair) {
    out[0] = texels[static_cast<int32_t>(pair)];
    out[1] = texels[static_cast<int32_t>(pair >> 32)];
}

// The texels at four indices, by scalar loads: the indices moved out two at a
// time cost less than going through memory.
inline void Fetch4(uint32_t* out, const uint32_t* texels, __m128i at) {
    FetchPair(out, texels, static_cast<uint64_t>(_mm_cvtsi128_si64(at)));
    FetchPair(out + 2, texels, static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(at, at))));
}

void GatherSpan4(uint32_t* out, const uint32_t* texels, int tw, const LaneSteps& us, int32_t uq, int32_t ur,
                 const LaneSteps& vs, int32_t vq, int32_t vr, int n) {
    Lanes4 u(us, uq, ur), v(vs, vq, vr);
    const __m128i rowWidth = _mm_set1_epi32(1 | (tw << 16));
    int i = 0;
    for (; i + 4 <= n; i += 4, u.Next(), v.Next()) Fetch4(out + i, texels, TexelIndex4(u, v, rowWidth));
    if (i < n) {
        // Past the span the lanes may stand outside the texture: not read.
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), TexelIndex4(u, v, rowWidth));
        for (int j = 0; i + j < n; ++j) out[i + j] = texels[at[j]];
    }
}

void ColourSpan4(uint32_t* out, const LaneSteps& steps, int32_t q0, int32_t r0, int shift, int n) {
    Lanes4 c(steps, q0, r0);
    const __m128i by = _mm_cvtsi32_si128(shift);
    for (int i = 0; i < n; i += 4, c.Next()) Store4(out + i, _mm_or_si128(Load4(out + i), _mm_sll_epi32(c.q, by)));
}

// (The steps are held in registers: read through a pointer they would be
// read again after every store to the span.)
struct Lanes8 {
    __m256i q, r, stepQ, stepR, area, limit;
    [[gnu::target("avx2")]] Lanes8(const LaneSteps& steps, int32_t q0, int32_t r0)
        : stepQ(_mm256_set1_epi32(steps.q8)),
          stepR(_mm256_set1_epi32(steps.r8)),
          area(_mm256_set1_epi32(steps.area)),
          limit(_mm256_set1_epi32(steps.area - 1)) {
        q = _mm256_add_epi32(_mm256_set1_epi32(q0), Load8(reinterpret_cast<const uint32_t*>(steps.q)));
        r = _mm256_add_epi32(_mm256_set1_epi32(r0), Load8(reinterpret_cast<const uint32_t*>(steps.r)));
        Carry();
    }
    [[gnu::target("avx2")]] void Carry() {
        const __m256i over = _mm256_cmpgt_epi32(r, limit);
        q = _mm256_sub_epi32(q, over);
        r = _mm256_sub_epi32(r, _mm256_and_si256(over, area));
    }
    [[gnu::target("avx2")]] void Next() {
        q = _mm256_add_epi32(q, stepQ);
        r = _mm256_add_epi32(r, stepR);
        Carry();
    }
};

[[gnu::target("avx2")]] inline __m256i TexelIndex8(const Lanes8& u, const Lanes8& v, __m256i rowWidth) {
    return _mm256_madd_epi16(_mm256_or_si256(u.q, _mm256_slli_epi32(v.q, 16)), rowWidth);
}

// The texels at eight indices by scalar loads, and at the
// first k of them (those past k are not read). The processor's own gather
// instruction measured slower than these, most of all in frames that start
// with cold caches.
[[gnu::target("avx2")]] inline void Fetch8(uint32_t* out, const uint32_t* texels, __m256i at) {
    const __m128i lo = _mm256_castsi256_si128(at), hi = _mm256_extracti128_si256(at, 1);
    FetchPair(out, texels, static_cast<uint64_t>(_mm_cvtsi128_si64(lo)));
    FetchPair(out + 2, texels, static_cast<uint64_t>(_mm_extract_epi64(lo, 1)));
    FetchPair(out + 4, texels, static_cast<uint64_t>(_mm_cvtsi128_si64(hi)));
    FetchPair(out + 6, texels, static_cast<uint64_t>(_mm_extract_epi64(hi, 1)));
}
[[gnu::target("avx2")]] inline void FetchFirst(uint32_t* out, const uint32_t* texels, __m256i at, int k) {
    alignas(32) int32_t index[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), at);
    for (int j = 0; j < k; ++j) out[j] = texels[index[j]];
}

[[gnu::target("avx2")]] void GatherSpan8(uint32_t* out, const uint32_t* texels, int tw, const LaneSteps& us, int32_t uq,
                                         int32_t ur, const LaneSteps& vs, int32_t vq, int32_t vr, int n) {
    Lanes8 u(us, uq, ur), v(vs, vq, vr);
    const __m256i rowWidth = _mm256_set1_epi32(1 | (tw << 16));
    int i = 0;
    for (; i + 8 <= n; i += 8, u.Next(), v.Next()) Fetch8(out + i, texels, TexelIndex8(u, v, rowWidth));
    // Past the span the lanes may stand outside the texture.
    if (i < n) FetchFirst(out + i, texels, TexelIndex8(u, v, rowWidth), n - i);
}

[[gnu::target("avx2")]] void ColourSpan8(uint32_t* out, const LaneSteps& steps, int32_t q0, int32_t r0, int shift,
                                         int n) {
    Lanes8 c(steps, q0, r0);
    const __m128i by = _mm_cvtsi32_si128(shift);
    for (int i = 0; i < n; i += 8, c.Next())
        Store8(out + i, _mm256_or_si256(Load8(out + i), _mm256_sll_epi32(c.q, by)));
}

[[gnu::target("avx2")]] void ScaleSpan8(uint32_t* out, const uint32_t* row, uint32_t pos, uint32_t inc, int n) {
    __m256i at = _mm256_add_epi32(
        _mm256_set1_epi32(static_cast<int>(pos)),
        _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(inc)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i step = _mm256_set1_epi32(static_cast<int>(inc * 8));
    int i = 0;
    for (; i + 8 <= n; i += 8, at = _mm256_add_epi32(at, step)) Fetch8(out + i, row, _mm256_srli_epi32(at, 16));
    if (i < n) FetchFirst(out + i, row, _mm256_srli_epi32(at, 16), n - i);
}

}  // namespace

bool LaneSteps::Set(int64_t dq, int64_t dr, int64_t a) {
    constexpr int64_t kLaneMax = int64_t{1} << 30;
    if (a >= kLaneMax || std::abs(dq) >= kLaneMax / 16) return false;
    area = static_cast<int32_t>(a);
    int64_t cq = 0, cr = 0;
    for (int j = 0; j < 8; ++j) {
        q[j] = static_cast<int32_t>(cq);
        r[j] = static_cast<int32_t>(cr);
        cq += dq;
        cr += dr;
        if (cr >= a) {
            ++cq;
            cr -= a;
        }
    }
    q8 = static_cast<int32_t>(cq);
    r8 = static_cast<int32_t>(cr);
    return true;
}

void GatherSpan(uint32_t* out, const uint32_t* texels, int tw, const LaneSteps& u, int32_t uq, int32_t ur,
                const LaneSteps& v, int32_t vq, int32_t vr, int n) {
    if (g_Wide) GatherSpan8(out, texels, tw, u, uq, ur, v, vq, vr, n);
    else GatherSpan4(out, texels, tw, u, uq, ur, v, vq, vr, n);
}

void ColourSpan(uint32_t* out, uint32_t fixed, const LaneSteps* steps, const int32_t* q, const int32_t* r,
                const int* shift, int count, int n) {
    std::fill(out, out + ((n + 7) & ~7), fixed);
    for (int c = 0; c < count; ++c) {
        if (g_Wide) ColourSpan8(out, steps[c], q[c], r[c], shift[c], n);
        else ColourSpan4(out, steps[c], q[c], r[c], shift[c], n);
    }
}

void ScaleSpan(uint32_t* out, const uint32_t* row, uint32_t pos, uint32_t inc, int n) {
    if (g_Wide) {
        ScaleSpan8(out, row, pos, inc, n);
        return;
    }
    for (int i = 0; i < n; ++i, pos += inc) out[i] = row[pos >> 16];
}

void SetWideSpans(bool on) { g_Wide = on && HasAvx2(); }
bool WideSpans() { return g_Wide; }

void ShadeSpan(int mode, uint32_t* out, const uint32_t* tex, const uint32_t* mods, uint32_t mod, int n) {
    if (mode == SDL_BLENDMODE_ADD) ShadeSpanIn<SDL_BLENDMODE_ADD>(out, tex, mods, mod, n);
    else if (mode == SDL_BLENDMODE_BLEND) ShadeSpanIn<SDL_BLENDMODE_BLEND>(out, tex, mods, mod, n);
    else ShadeSpanIn<SDL_BLENDMODE_NONE>(out, tex, mods, mod, n);
}

void BlendSpanByShift(uint32_t* out, const uint32_t* tex, int n) { Walk<ByShift>(out, tex, nullptr, 0, n, 0); }

}  // namespace d3d
