// The two-texture draw (pre-transformed vertices with two texture coordinate
// pairs, stage 1 modulating stage 0): Direct3D blends the two samples in the
// pixel pipeline, SDL_Renderer cannot, so the triangles are rasterised here on
// the CPU (pixel = sample(stage 0, uv1) x sample(stage 1, uv2) x diffuse) into
// a streaming texture, which is then drawn over their bounding box with the
// current blend. Both samples use sampler 0's filter and addressing (the only
// sampler the game sets up: linear, mirrored; the board's glint coordinates
// reach just below 0). Under additive blending overlapping triangles add up
// exactly as on the GPU; under normal blending the last triangle wins where
// they overlap.
#include <SDL.h>

#include <xmmintrin.h>
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "Platform/D3DInternal.h"
#include "Platform/D3DSpans.h"

namespace {

// A colour as four floats 0..1 in the lanes b, g, r, a (its bytes' order in
// memory): every step below works on the four lanes at once, in the order
// the scalar formula takes, so which lane holds which channel only matters
// for alpha, the last in either order.
using Rgba = __m128;

constexpr float kByteToUnit = 1.0f / 255.0f;

inline Rgba UnitsOf(__m128i lanes) { return _mm_mul_ps(_mm_cvtepi32_ps(lanes), _mm_set1_ps(kByteToUnit)); }

Rgba Unpack(uint32_t c) {
    const __m128i zero = _mm_setzero_si128();
    return UnitsOf(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), zero), zero));
}

// Two neighbouring texels at once.
inline void UnpackPair(const uint32_t* p, Rgba* first, Rgba* second) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i both = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    *first = UnitsOf(_mm_unpacklo_epi16(both, zero));
    *second = UnitsOf(_mm_unpackhi_epi16(both, zero));
}

// floor() for the finite values of at most a million that reach it here,
// without the library call the baseline instruction set needs.
inline int FloorToInt(float v) {
    const int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

// std::llround (halves away from zero), without the library call for the
// values below 2^52 (all but broken ones): the fraction a double leaves after
// its whole part is exact there.
inline int64_t RoundToInt64(double v) {
    if (!(std::fabs(v) < 4503599627370496.0)) return static_cast<int64_t>(std::llround(v));
    const int64_t whole = static_cast<int64_t>(v);
    const double rest = v - static_cast<double>(whole);
    return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

int Address(int i, int n, DWORD mode) {
    switch (mode) {
        case D3DTADDRESS_CLAMP: return std::clamp(i, 0, n - 1);
        case D3DTADDRESS_MIRROR: {
            const int period = 2 * n;
            int m = i % period;
            if (m < 0) m += period;
            return m < n ? m : period - 1 - m;
        }
        default: {
            int m = i % n;
            return m < 0 ? m + n : m;
        }
    }
}

struct Sampler {
    const IDirect3DTexture9* texture;
    DWORD addressU, addressV;
    bool linear;
    float width = static_cast<float>(texture->m_Width), height = static_cast<float>(texture->m_Height);
    // Held here, not read through the texture at every sample (stores to
    // the block's pixels might overwrite them, for all the compiler knows).
    const uint32_t* texels = texture->m_Pixels.data();
    int tw = static_cast<int>(texture->m_Width), th = static_cast<int>(texture->m_Height);

    Rgba Texel(int x, int y) const {
        const int w = static_cast<int>(texture->m_Width), h = static_cast<int>(texture->m_Height);
        x = Address(x, w, addressU);
        y = Address(y, h, addressV);
        return Unpack(texture->m_Pixels[static_cast<size_t>(y) * w + x]);
    }

    // The four texels from (x, y) on, addressed: the texture's edges.
    __attribute__((noinline)) void Corners(int x, int y, Rgba* a, Rgba* b, Rgba* c, Rgba* d) const {
        const int w = static_cast<int>(texture->m_Width), h = static_cast<int>(texture->m_Height);
        const int x0 = Address(x, w, addressU), x1 = Address(x + 1, w, addressU);
        const size_t row0 = static_cast<size_t>(Address(y, h, addressV)) * w;
        const size_t row1 = static_cast<size_t>(Address(y + 1, h, addressV)) * w;
        *a = Unpack(texture->m_Pixels[row0 + x0]);
        *b = Unpack(texture->m_Pixels[row0 + x1]);
        *c = Unpack(texture->m_Pixels[row1 + x0]);
        *d = Unpack(texture->m_Pixels[row1 + x1]);
    }

    __attribute__((always_inline)) Rgba Sample(float u, float v) const {
        const float w = width, h = height;
        if (!(std::fabs(u) <= 1e6f && std::fabs(v) <= 1e6f)) return _mm_setzero_ps();  // NaN and infinity too
        if (!linear) return Texel(FloorToInt(u * w), FloorToInt(v * h));
        // Texel centres sit at (i + 0.5) / size.
        const float tx = u * w - 0.5f, ty = v * h - 0.5f;
        const float fx0 = static_cast<float>(FloorToInt(tx)), fy0 = static_cast<float>(FloorToInt(ty));
        const float fx = tx - fx0, fy = ty - fy0;
        const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
        Rgba a, b, c, d;
        const int tw = static_cast<int>(texture->m_Width), th = static_cast<int>(texture->m_Height);
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < tw && y0 + 1 < th) {
            const uint32_t* p = &texture->m_Pixels[static_cast<size_t>(y0) * tw + x0];
            UnpackPair(p, &a, &b);
            UnpackPair(p + tw, &c, &d);
        } else {
            Corners(x0, y0, &a, &b, &c, &d);
        }
        // (a (1 - fx) + b fx) (1 - fy) + (c (1 - fx) + d fx) fy
        const __m128 gx = _mm_set1_ps(1 - fx), kx = _mm_set1_ps(fx);
        const __m128 gy = _mm_set1_ps(1 - fy), ky = _mm_set1_ps(fy);
        const __m128 top = _mm_add_ps(_mm_mul_ps(a, gx), _mm_mul_ps(b, kx));
        const __m128 bottom = _mm_add_ps(_mm_mul_ps(c, gx), _mm_mul_ps(d, kx));
        return _mm_add_ps(_mm_mul_ps(top, gy), _mm_mul_ps(bottom, ky));
    }

    // The same bilinear sample in fixed point, at texel position (tx, ty)
    // in 16.16 (texel centres at whole values): the weights rounded to
    // 1/1024, each row's pair weighed in 32-bit lanes, the two rows (cut to
    // 16 bits) weighed again. Lanes b, g, r, a of 0..1, within about a
    // quarter of a byte of the float sample.
    __attribute__((always_inline)) Rgba SampleFixed(int64_t tx, int64_t ty) const {
        const int64_t rx = tx + 32, ry = ty + 32;
        const int x0 = static_cast<int>(rx >> 16), y0 = static_cast<int>(ry >> 16);
        const int fx = static_cast<int>(rx >> 6) & 1023, fy = static_cast<int>(ry >> 6) & 1023;
        __m128i top, bottom;  // the texel pairs, bytes: a then b, c then d
        if (static_cast<unsigned>(x0) < static_cast<unsigned>(tw - 1) &&
            static_cast<unsigned>(y0) < static_cast<unsigned>(th - 1)) {
            const uint32_t* p = texels + static_cast<size_t>(y0) * tw + x0;
            top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + tw));
        } else {
            const int ax0 = Address(x0, tw, addressU), ax1 = Address(x0 + 1, tw, addressU);
            const size_t row0 = static_cast<size_t>(Address(y0, th, addressV)) * tw;
            const size_t row1 = static_cast<size_t>(Address(y0 + 1, th, addressV)) * tw;
            top = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(texels[row0 + ax0])),
                                     _mm_cvtsi32_si128(static_cast<int>(texels[row0 + ax1])));
            bottom = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(texels[row1 + ax0])),
                                        _mm_cvtsi32_si128(static_cast<int>(texels[row1 + ax1])));
        }
        return WeighFixed(top, bottom, WeightsFixed(fx), WeightsFixed(fy));
    }

    // The fixed-point weights (1 - f, f) of a fraction f in 1/1024, in each
    // 32-bit lane as two 16-bit halves.
    static __m128i WeightsFixed(int f) { return _mm_set1_epi32((f << 16) | (1024 - f)); }

    // The sample from its texel pairs (bytes: a then b, c then d) and the
    // weights across (wx) and down (wy).
    __attribute__((always_inline)) static Rgba WeighFixed(__m128i top, __m128i bottom, __m128i wx, __m128i wy) {
        const __m128i zero = _mm_setzero_si128();
        // Channel by channel the pair side by side (first, second) in 16 bits.
        auto sideBySide = [&](__m128i pair) {
            const __m128i wide = _mm_unpacklo_epi8(pair, zero);
            return _mm_unpacklo_epi16(wide, _mm_srli_si128(wide, 8));
        };
        // Each row up to 255 x 1024, an eighth of it kept to fit 16 bits;
        // then the rows: the value 131072 times over.
        const __m128i rowTop = _mm_srli_epi32(_mm_madd_epi16(sideBySide(top), wx), 3);
        const __m128i rowBottom = _mm_srli_epi32(_mm_madd_epi16(sideBySide(bottom), wx), 3);
        const __m128i rows = _mm_packs_epi32(rowTop, rowBottom);
        const __m128i value = _mm_madd_epi16(_mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8)), wy);
        return _mm_mul_ps(_mm_cvtepi32_ps(value), _mm_set1_ps(1.0f / (255.0f * 131072.0f)));
    }
};

// Four lanes b, g, r, a of 0..1 as bytes, packed 0xAARRGGBB: 0 at or below
// 0 (and for NaN), 255 from 1 on, else v 255 + 0.5 cut to an integer.
uint32_t PackBytes(__m128 v) {
    const __m128i cut = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    const __m128i positive = _mm_castps_si128(_mm_cmpgt_ps(v, _mm_setzero_ps()));
    const __m128i whole = _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(1.0f)));
    __m128i bytes = _mm_and_si128(cut, positive);
    bytes = _mm_or_si128(_mm_andnot_si128(whole, bytes), _mm_and_si128(whole, _mm_set1_epi32(255)));
    bytes = _mm_packs_epi32(bytes, bytes);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes)));
}

// A pixel centre exactly on an edge belongs to the triangle when the edge is
// a top or a left one (triangles wound clockwise on the y-down screen), so
// two triangles sharing an edge never both cover a pixel.
bool IsTopLeft(double dx, double dy) { return dy < 0 || (dy == 0 && dx > 0); }

bool g_FixedGlints = true;
bool g_PassOverClear = true;
bool g_ReuseComposed = true;

using Footprints = IDirect3DDevice9::Impl::Footprints;

// The texture's footprints (see Impl::footprints), made in a slot other than
// keep's when neither holds its current pixels.
const Footprints& FootprintsOf(IDirect3DDevice9::Impl& d, const IDirect3DTexture9* texture, const Footprints* keep) {
    for (const Footprints& f : d.footprints)
        if (f.version == texture->m_Version) return f;
    Footprints& f = &d.footprints[0] == keep ? d.footprints[1] : d.footprints[0];
    const int w = static_cast<int>(texture->m_Width), h = static_cast<int>(texture->m_Height);
    const uint32_t* px = texture->m_Pixels.data();
    f.w = w;
    f.h = h;
    f.shows.assign(static_cast<size_t>(w) * h, 1);
    for (int y = 0; y + 1 < h; ++y) {
        const uint32_t* top = px + static_cast<size_t>(y) * w;
        const uint32_t* bottom = top + w;
        uint8_t* out = &f.shows[static_cast<size_t>(y) * w];
        for (int x = 0; x + 1 < w; ++x) out[x] = ((top[x] | top[x + 1] | bottom[x] | bottom[x + 1]) >> 24) != 0;
    }
    d3d::BuildCountTable(w, h, f.counts, [&](int x, int y) { return f.shows[static_cast<size_t>(y) * w + x] != 0; });
    f.version = texture->m_Version;
    return f;
}

// True when every sample a triangle can take of a texture (texel positions
// u size - 0.5 within its corners', give or take a texel for rounding) is
// clear: footprints inside the texture, none of them showing.
bool ClearUnder(const Footprints& f, const D3DTLVERTEX2* const* v, bool second) {
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (int k = 0; k < 3; ++k) {
        const double t[2] = {static_cast<double>(second ? v[k]->u2 : v[k]->u1) * f.w - 0.5,
                             static_cast<double>(second ? v[k]->v2 : v[k]->v1) * f.h - 0.5};
        for (int c = 0; c < 2; ++c) {
            lo[c] = std::min(lo[c], t[c]);
            hi[c] = std::max(hi[c], t[c]);
        }
    }
    // NaN fails these as well.
    if (!(lo[0] >= 1.0 && lo[1] >= 1.0 && hi[0] < f.w - 3.0 && hi[1] < f.h - 3.0)) return false;
    const int x0 = static_cast<int>(std::floor(lo[0])) - 1, x1 = static_cast<int>(std::floor(hi[0])) + 2;
    const int y0 = static_cast<int>(std::floor(lo[1])) - 1, y1 = static_cast<int>(std::floor(hi[1])) + 2;
    return d3d::CountIn(f.counts, f.w, x0, y0, x1, y1) == 0;
}

using ComposedTriangles = IDirect3DDevice9::Impl::ComposedTriangles;
using ComposedRun = IDirect3DDevice9::Impl::ComposedRun;

// Composed pixels (4 MiB) and triangles kept at most (every run holds a
// pixel); past either the store starts afresh.
constexpr size_t kComposedPixels = size_t{1} << 20;
constexpr size_t kComposedTriangles = size_t{1} << 14;

// What an additive triangle's pixels depend on, its corners taken from the
// whole pixel (ox, oy): moved by whole pixels, a triangle the screen does
// not cut composes the same pixels moved (its edges and planes are worked
// out from differences of its corners, exact in doubles).
void ComposedKey(const IDirect3DDevice9::Impl& d, const D3DTLVERTEX2* t, int ox, int oy, DWORD states,
                 uint64_t* key) {
    std::memset(key, 0, sizeof(IDirect3DDevice9::Impl::ComposedTriangle::key));
    size_t n = 0;
    for (int s = 0; s < 2; ++s) {
        key[n++] = reinterpret_cast<uintptr_t>(d.texture[s]);
        key[n++] = d.texture[s]->m_Version;
    }
    key[n++] = (static_cast<uint64_t>(d.samplerState[0][D3DSAMP_ADDRESSU]) << 40) ^
               (static_cast<uint64_t>(d.samplerState[0][D3DSAMP_ADDRESSV]) << 8) ^ states;
    for (int k = 0; k < 3; ++k) {
        const double x = static_cast<double>(t[k].x) - ox, y = static_cast<double>(t[k].y) - oy;
        std::memcpy(&key[n++], &x, 8);
        std::memcpy(&key[n++], &y, 8);
    }
    for (int k = 0; k < 3; ++k) {
        const float uv[4] = {t[k].u1, t[k].v1, t[k].u2, t[k].v2};
        std::memcpy(&key[n], uv, 16);
        n += 2;
    }
    key[n++] = (static_cast<uint64_t>(t[0].color) << 32) | t[1].color;
    key[n++] = t[2].color;
}

uint64_t HashKey(const uint64_t* key, size_t words) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < words; ++i) {
        h = (h ^ key[i]) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

// Copies a composed triangle's runs to the block (its pixel (x, y) at
// block[(y - by0) bw + x - bx0]) from its corner (ox, oy), when every pixel
// they cover is still black there (composed onto black they are what
// composing there gives); false, nothing copied, otherwise.
bool CopyComposed(const ComposedTriangles& c, const IDirect3DDevice9::Impl::ComposedTriangle& e, uint32_t* block,
                  int bx0, int by0, int bw, int ox, int oy) {
    const ComposedRun* runs = c.runs.data() + e.firstRun;
    const __m128i black = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (uint32_t r = 0; r < e.runCount; ++r) {
        const uint32_t* at = block + static_cast<size_t>(oy + runs[r].dy - by0) * bw + (ox + runs[r].dx - bx0);
        int i = 0;
        __m128i differs = _mm_setzero_si128();
        for (; i + 4 <= runs[r].n; i += 4)
            differs = _mm_or_si128(differs, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)), black));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(differs, _mm_setzero_si128())) != 0xFFFF) return false;
        for (; i < runs[r].n; ++i)
            if (at[i] != 0xFF000000u) return false;
    }
    const uint32_t* from = c.pixels.data() + e.firstPixel;
    for (uint32_t r = 0; r < e.runCount; ++r) {
        uint32_t* at = block + static_cast<size_t>(oy + runs[r].dy - by0) * bw + (ox + runs[r].dx - bx0);
        std::memcpy(at, from, static_cast<size_t>(runs[r].n) * 4);
        from += runs[r].n;
    }
    return true;
}

// 1 in the 32.32 fixed point of the texel steps.
constexpr double kFixedOne = 4294967296.0;

// The texels of the screen one draw composes: pixels [bx0, bx1] x [by0, by1],
// bw x bh of them.
struct ComposeBlock {
    int bx0, by0, bx1, by1, bw, bh;
};

// What every triangle of one draw is composed with.
struct ComposeContext {
    const Sampler& s1;  // stage 0
    const Sampler& s2;  // stage 1
    bool additive;
    bool passOver;                   // samples known to be clear are passed over (added only)
    const Footprints* const* shows;  // the two textures' footprints when passOver
    ComposeBlock block;
};

// A triangle ready to compose: wound clockwise, its pixels within the block,
// its edge values and their steps, its attribute planes and texel steps.
struct ComposeTriangle {
    const D3DTLVERTEX2* v[3];
    int px0, px1, py0, py1;
    // Edge e runs between the two vertices other than e; its value at a pixel
    // centre, over the area, is vertex e's weight. Values step linearly, so
    // each is its value at (px0, py0) plus steps in x and y.
    double e0[3], ex[3], ey[3];
    bool topLeft[3];
    // Attributes as planes over the weights: the two coordinate pairs, and
    // the colour (lanes b, g, r, a).
    __m128 uv[3];
    Rgba col[3];
    double invArea;
    bool oneColour;
    double scale[4];      // the textures' sizes in u1, v1, u2, v2
    double corner[3][4];  // the corners' u1, v1, u2, v2
    // The coordinates' steps along a row in texels (u1 and u2 across their
    // textures' widths, v1 and v2 down their heights), and the same in 32.32
    // fixed point, for the rows sampled so.
    double stepTexels[4];
    int64_t stepFixed[4];
};

// Sets up the triangle within the block; false when it covers no pixel
// centre there (or has no area).
bool SetUpTriangle(const ComposeContext& c, const D3DTLVERTEX2* triangle, ComposeTriangle* t) {
    const D3DTLVERTEX2** v = t->v;
    v[0] = &triangle[0];
    v[1] = &triangle[1];
    v[2] = &triangle[2];
    double area = (static_cast<double>(v[1]->x) - v[0]->x) * (static_cast<double>(v[2]->y) - v[0]->y) -
                  (static_cast<double>(v[1]->y) - v[0]->y) * (static_cast<double>(v[2]->x) - v[0]->x);
    if (area == 0) return false;
    if (area < 0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    double tminX = std::min({v[0]->x, v[1]->x, v[2]->x}), tmaxX = std::max({v[0]->x, v[1]->x, v[2]->x});
    double tminY = std::min({v[0]->y, v[1]->y, v[2]->y}), tmaxY = std::max({v[0]->y, v[1]->y, v[2]->y});
    t->px0 = std::max(c.block.bx0, static_cast<int>(std::ceil(tminX)));
    t->px1 = std::min(c.block.bx1, static_cast<int>(std::floor(tmaxX)));
    t->py0 = std::max(c.block.by0, static_cast<int>(std::ceil(tminY)));
    t->py1 = std::min(c.block.by1, static_cast<int>(std::floor(tmaxY)));
    if (t->px1 < t->px0 || t->py1 < t->py0) return false;

    for (int e = 0; e < 3; ++e) {
        const D3DTLVERTEX2& a = *v[(e + 1) % 3];
        const D3DTLVERTEX2& b = *v[(e + 2) % 3];
        const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
        t->e0[e] = dx * (t->py0 - static_cast<double>(a.y)) - dy * (t->px0 - static_cast<double>(a.x));
        t->ex[e] = -dy;
        t->ey[e] = dx;
        t->topLeft[e] = IsTopLeft(dx, dy);
    }
    for (int k = 0; k < 3; ++k) {
        t->uv[k] = _mm_setr_ps(v[k]->u1, v[k]->v1, v[k]->u2, v[k]->v2);
        t->col[k] = Unpack(v[k]->color);
        const double corner[4] = {v[k]->u1, v[k]->v1, v[k]->u2, v[k]->v2};
        std::copy(std::begin(corner), std::end(corner), t->corner[k]);
    }
    t->invArea = 1.0 / area;
    t->oneColour = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
    const double scale[4] = {c.s1.width, c.s1.height, c.s2.width, c.s2.height};
    std::copy(std::begin(scale), std::end(scale), t->scale);
    for (int k = 0; k < 4; ++k)
        t->stepTexels[k] = (t->ex[0] * t->corner[0][k] + t->ex[1] * t->corner[1][k] + t->ex[2] * t->corner[2][k]) *
                           t->invArea * t->scale[k];
    for (int k = 0; k < 4; ++k) t->stepFixed[k] = RoundToInt64(t->stepTexels[k] * kFixedOne);
    return true;
}

// The pixels of one row inside a triangle: [from, to), with the edge values
// at the triangle's first column (w) and at the run's first pixel (start).
struct RowRun {
    int py, from, to;
    double w[3];
    double start[3];
};

// Finds the run of row py; false when the row has no pixel inside. Edge e's
// weight at the row's pixel n is w + n ex: it only grows or only shrinks
// along the row, so the pixels inside are one run, [lo, hi] from each edge's
// crossing (worked out by a division, then put right by the test itself).
bool FindRowRun(const ComposeTriangle& t, int py, RowRun* run) {
    const int row = py - t.py0;
    double* w = run->w;
    for (int e = 0; e < 3; ++e) w[e] = t.e0[e] + t.ey[e] * row;
    auto holds = [&](int e, int n) {
        const double x = w[e] + n * t.ex[e];
        return x > 0 || (x == 0 && t.topLeft[e]);
    };
    int lo = 0, hi = t.px1 - t.px0;
    for (int e = 0; e < 3 && lo <= hi; ++e) {
        if (t.ex[e] == 0) {
            if (!holds(e, 0)) hi = -1;
            continue;
        }
        const double cross = std::clamp(-w[e] / t.ex[e], -1.0, static_cast<double>(hi) + 1.0);
        if (t.ex[e] > 0) {
            int n = std::max(lo, static_cast<int>(std::ceil(cross)));
            while (n > lo && holds(e, n - 1)) --n;
            while (n <= hi && !holds(e, n)) ++n;
            lo = n;
        } else {
            int n = std::min(hi, static_cast<int>(std::floor(cross)));
            while (n < hi && holds(e, n + 1)) ++n;
            while (n >= lo && !holds(e, n)) --n;
            hi = n;
        }
    }
    if (lo > hi) return false;
    run->py = py;
    run->from = t.px0 + lo;
    run->to = t.px0 + hi + 1;
    for (int e = 0; e < 3; ++e) run->start[e] = w[e] + lo * t.ex[e];
    return true;
}

// The pixel's b, g, r, a from its two samples and the diffuse colour.
__attribute__((always_inline)) inline void PutComposed(bool additive, uint32_t* o, Rgba t1, Rgba t2, Rgba diffuse) {
    const __m128 shade = _mm_mul_ps(_mm_mul_ps(t1, t2), diffuse);
    if (additive) {
        // old + (b, g, r) a, opaque
        const __m128 al = _mm_shuffle_ps(shade, shade, _MM_SHUFFLE(3, 3, 3, 3));
        *o = 0xFF000000u | PackBytes(_mm_add_ps(Unpack(*o), _mm_mul_ps(shade, al)));
    } else {
        *o = PackBytes(shade);
    }
}

// The three vertex weights at the row's pixel n (from the triangle's first
// column), each in all four lanes.
__attribute__((always_inline)) inline void WeightsAt(const ComposeTriangle& t, const RowRun& r, int n, __m128* k) {
    for (int e = 0; e < 3; ++e) k[e] = _mm_set1_ps(static_cast<float>((r.w[e] + n * t.ex[e]) * t.invArea));
}

// An attribute's value at weights k, from its values at the corners.
__attribute__((always_inline)) inline __m128 OnPlane(const __m128* k, const __m128* at) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(k[0], at[0]), _mm_mul_ps(k[1], at[1])), _mm_mul_ps(k[2], at[2]));
}

// The diffuse colour at the row's pixel px: the one colour, or its plane.
__attribute__((always_inline)) inline Rgba DiffuseAt(const ComposeTriangle& t, const RowRun& r, Rgba single, int px) {
    if (t.oneColour) return single;
    __m128 k[3];
    WeightsAt(t, r, px - t.px0, k);
    return OnPlane(k, t.col);
}

// The run's texel positions at its first pixel (texel centres at whole
// values), in first; true when the run is sampled in fixed point: where the
// whole run lies within the float sampler's range (every real glint).
bool SampledFixed(const ComposeContext& c, const ComposeTriangle& t, const RowRun& r, double* first) {
    bool fixed = c.s1.linear;
    for (int k = 0; k < 4; ++k) {
        const double at =
            (r.start[0] * t.corner[0][k] + r.start[1] * t.corner[1][k] + r.start[2] * t.corner[2][k]) * t.invArea;
        first[k] = at * t.scale[k] - 0.5;
        const double last = first[k] + t.stepTexels[k] * (r.to - 1 - r.from);
        const double limit = 1e6 * t.scale[k];
        fixed = fixed && g_FixedGlints && std::fabs(first[k]) < limit && std::fabs(last) < limit;
    }
    return fixed;
}

// Whether the sample at (tx, ty) (16.16, as SampleFixed takes it) is known
// to be clear.
inline bool SampleClear(const Footprints* f, int64_t tx, int64_t ty) {
    const int x0 = static_cast<int>((tx + 32) >> 16), y0 = static_cast<int>((ty + 32) >> 16);
    return static_cast<unsigned>(x0) < static_cast<unsigned>(f->w) &&
           static_cast<unsigned>(y0) < static_cast<unsigned>(f->h) && !f->shows[static_cast<size_t>(y0) * f->w + x0];
}

// A run sampled in fixed point: the texel positions at its first pixel and
// their steps per pixel (32.32), and the first pixel's texels (x0, y0 as
// SampleFixed reads them) in each texture.
struct FixedRun {
    int64_t at[4];
    const int64_t* step;
    // Texel for pixel along one row of each texture (every glint quad): the
    // texel positions step by exactly one across and none down, their
    // fractions the same at every pixel.
    bool oneToOne;
    int64_t rx[2], ry[2];
    int fx0, fy0, fx1, fy1;
};

FixedRun FixedRunFrom(const ComposeTriangle& t, const double* first) {
    FixedRun f;
    for (int k = 0; k < 4; ++k) f.at[k] = RoundToInt64(first[k] * kFixedOne);
    f.step = t.stepFixed;
    constexpr int64_t kTexel = int64_t{1} << 32;
    f.oneToOne = f.step[0] == kTexel && f.step[2] == kTexel && f.step[1] == 0 && f.step[3] == 0;
    f.rx[0] = (f.at[0] >> 16) + 32;
    f.rx[1] = (f.at[2] >> 16) + 32;
    f.ry[0] = (f.at[1] >> 16) + 32;
    f.ry[1] = (f.at[3] >> 16) + 32;
    f.fx0 = static_cast<int>(f.rx[0] >> 16);
    f.fy0 = static_cast<int>(f.ry[0] >> 16);
    f.fx1 = static_cast<int>(f.rx[1] >> 16);
    f.fy1 = static_cast<int>(f.ry[1] >> 16);
    return f;
}

// Narrows [begin, end) of the run past its ends where either sample is
// clear (the pixels between are drawn, clear or not).
void PassOverClearEnds(const ComposeContext& c, const RowRun& r, const FixedRun& f, int* begin, int* end) {
    const Footprints* const* shows = c.shows;
    const int from = r.from, to = r.to;
    auto shown = [&](int px) {
        const int64_t n = px - from;
        return !SampleClear(shows[0], (f.at[0] + n * f.step[0]) >> 16, (f.at[1] + n * f.step[1]) >> 16) &&
               !SampleClear(shows[1], (f.at[2] + n * f.step[2]) >> 16, (f.at[3] + n * f.step[3]) >> 16);
    };
    // Texel for pixel inside both textures, the footprints lie side by side.
    const int n = to - from;
    const int fx0 = f.fx0, fy0 = f.fy0, fx1 = f.fx1, fy1 = f.fy1;
    if (f.oneToOne && fx0 >= 0 && fx1 >= 0 && fx0 + n <= shows[0]->w && fx1 + n <= shows[1]->w && fy0 >= 0 &&
        fy1 >= 0 && fy0 < shows[0]->h && fy1 < shows[1]->h) {
        const uint8_t* row0 = &shows[0]->shows[static_cast<size_t>(fy0) * shows[0]->w + fx0] - from;
        const uint8_t* row1 = &shows[1]->shows[static_cast<size_t>(fy1) * shows[1]->w + fx1] - from;
        // Sixteen at a time where they fit, then one by one.
        auto both = [&](int at16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + at16));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + at16));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(a, b), _mm_setzero_si128())) ^ 0xFFFF;
        };
        while (*end - *begin >= 16 && both(*begin) == 0) *begin += 16;
        while (*begin < *end && !(row0[*begin] & row1[*begin])) ++*begin;
        while (*end - *begin >= 16 && both(*end - 16) == 0) *end -= 16;
        while (*end > *begin && !(row0[*end - 1] & row1[*end - 1])) --*end;
    } else {
        while (*begin < *end && !shown(*begin)) ++*begin;
        while (*end > *begin && !shown(*end - 1)) --*end;
    }
}

// Pixels [begin, end) texel for pixel with every texel read inside both
// textures: the same sums as SampleFixed's, its weights and bounds worked
// out once for the run. false when the run is not such a one.
bool ComposeTexelForPixel(const ComposeContext& c, const ComposeTriangle& t, const RowRun& r, const FixedRun& f,
                          int begin, int end, uint32_t* out) {
    const Sampler& s1 = c.s1;
    const Sampler& s2 = c.s2;
    const int from = r.from, fx0 = f.fx0, fy0 = f.fy0, fx1 = f.fx1, fy1 = f.fy1;
    if (!(f.oneToOne && fx0 + (begin - from) >= 0 && fx1 + (begin - from) >= 0 && fx0 + (end - from) < s1.tw &&
          fx1 + (end - from) < s2.tw && fy0 >= 0 && fy1 >= 0 && fy0 + 1 < s1.th && fy1 + 1 < s2.th))
        return false;
    const __m128i wx0 = Sampler::WeightsFixed(static_cast<int>(f.rx[0] >> 6) & 1023);
    const __m128i wy0 = Sampler::WeightsFixed(static_cast<int>(f.ry[0] >> 6) & 1023);
    const __m128i wx1 = Sampler::WeightsFixed(static_cast<int>(f.rx[1] >> 6) & 1023);
    const __m128i wy1 = Sampler::WeightsFixed(static_cast<int>(f.ry[1] >> 6) & 1023);
    const uint32_t* p0 = s1.texels + static_cast<size_t>(fy0) * s1.tw + fx0 + (begin - from);
    const uint32_t* p1 = s2.texels + static_cast<size_t>(fy1) * s2.tw + fx1 + (begin - from);
    const size_t below0 = static_cast<size_t>(s1.tw), below1 = static_cast<size_t>(s2.tw);
    auto pair = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    const Rgba single = Unpack(t.v[0]->color);
    for (int px = begin; px < end; ++px, ++out, ++p0, ++p1)
        PutComposed(c.additive, out, Sampler::WeighFixed(pair(p0), pair(p0 + below0), wx0, wy0),
                    Sampler::WeighFixed(pair(p1), pair(p1 + below1), wx1, wy1), DiffuseAt(t, r, single, px));
    return true;
}

// Pixels [begin, end) sampled in fixed point, the texel positions stepped
// from pixel to pixel.
void ComposeSteppedFixed(const ComposeContext& c, const ComposeTriangle& t, const RowRun& r, FixedRun f, int begin,
                         int end, uint32_t* out) {
    const Rgba single = Unpack(t.v[0]->color);
    for (int px = begin; px < end; ++px, ++out) {
        PutComposed(c.additive, out, c.s1.SampleFixed(f.at[0] >> 16, f.at[1] >> 16),
                    c.s2.SampleFixed(f.at[2] >> 16, f.at[3] >> 16), DiffuseAt(t, r, single, px));
        for (int k = 0; k < 4; ++k) f.at[k] += f.step[k];
    }
}

// Pixels of the run sampled in floats, each at its own coordinates.
void ComposeFloat(const ComposeContext& c, const ComposeTriangle& t, const RowRun& r, uint32_t* out) {
    for (int px = r.from; px < r.to; ++px, ++out) {
        __m128 k[3];
        WeightsAt(t, r, px - t.px0, k);
        float coords[4];
        _mm_storeu_ps(coords, OnPlane(k, t.uv));
        PutComposed(c.additive, out, c.s1.Sample(coords[0], coords[1]), c.s2.Sample(coords[2], coords[3]),
                    OnPlane(k, t.col));
    }
}

// Composes one row's run into target (see ComposeTriangleInto).
void ComposeRun(const ComposeContext& c, const ComposeTriangle& t, const RowRun& r, uint32_t* target, int tx0, int ty0,
                int stride, std::vector<ComposedRun>* runs) {
    uint32_t* out = &target[static_cast<size_t>(r.py - ty0) * stride + (r.from - tx0)];
    double first[4];
    if (!SampledFixed(c, t, r, first)) {
        if (runs) runs->push_back(ComposedRun{r.from - tx0, r.py - ty0, r.to - r.from});
        ComposeFloat(c, t, r, out);
        return;
    }
    FixedRun f = FixedRunFrom(t, first);
    int begin = r.from, end = r.to;
    if (c.passOver) {
        PassOverClearEnds(c, r, f, &begin, &end);
        if (begin == end) return;
        for (int k = 0; k < 4; ++k) f.at[k] += (begin - r.from) * f.step[k];
        out += begin - r.from;
    }
    if (runs) runs->push_back(ComposedRun{begin - tx0, r.py - ty0, end - begin});
    if (ComposeTexelForPixel(c, t, r, f, begin, end, out)) return;
    ComposeSteppedFixed(c, t, r, f, begin, end, out);
}

// Composes a triangle into target, whose pixel (x, y) is target[(y - ty0)
// stride + x - tx0]; runs, when given, takes the runs of pixels written
// (from the target's corner).
void ComposeTriangleInto(const ComposeContext& c, const D3DTLVERTEX2* triangle, uint32_t* target, int tx0, int ty0,
                         int stride, std::vector<ComposedRun>* runs) {
    ComposeTriangle t;
    if (!SetUpTriangle(c, triangle, &t)) return;
    for (int py = t.py0; py <= t.py1; ++py) {
        RowRun r;
        if (FindRowRun(t, py, &r)) ComposeRun(c, t, r, target, tx0, ty0, stride, runs);
    }
}

// Added, a triangle the screen does not cut composes onto black what it
// composed there before, moved: it is composed alone once, kept, and copied
// wherever it comes again over pixels still black. True when it was copied
// into the block; false leaves it to be composed there.
bool ComposeThroughStore(IDirect3DDevice9::Impl& d, const ComposeContext& c, const D3DTLVERTEX2* t, DWORD states,
                         std::vector<uint32_t>& buf) {
    ComposedTriangles& composed = d.composed;
    const ComposeBlock& b = c.block;
    const double lx = std::min({t[0].x, t[1].x, t[2].x}), hx = std::max({t[0].x, t[1].x, t[2].x});
    const double ly = std::min({t[0].y, t[1].y, t[2].y}), hy = std::max({t[0].y, t[1].y, t[2].y});
    if (!(lx >= 0 && ly >= 0 && hx <= d.width - 1 && hy <= d.height - 1)) return false;
    const int ox = static_cast<int>(std::floor(lx)), oy = static_cast<int>(std::floor(ly));
    IDirect3DDevice9::Impl::ComposedTriangle e;
    ComposedKey(d, t, ox, oy, states, e.key);
    const uint64_t hash = HashKey(e.key, std::size(e.key));
    const auto found = composed.index.find(hash);
    if (found != composed.index.end()) {
        const auto& known = composed.entries[found->second];
        return std::memcmp(known.key, e.key, sizeof e.key) == 0 &&
               CopyComposed(composed, known, buf.data(), b.bx0, b.by0, b.bw, ox, oy);
    }
    const int sw = static_cast<int>(std::floor(hx)) - ox + 1, sh = static_cast<int>(std::floor(hy)) - oy + 1;
    std::vector<uint32_t>& scratch = composed.scratch;
    scratch.resize(static_cast<size_t>(sw) * sh);
    d3d::FillSpan(scratch.data(), 0xFF000000u, scratch.size());
    composed.scratchRuns.clear();
    ComposeTriangleInto(c, t, scratch.data(), ox, oy, sw, &composed.scratchRuns);
    size_t pixels = 0;
    for (const ComposedRun& r : composed.scratchRuns) pixels += static_cast<size_t>(r.n);
    if (pixels > kComposedPixels) return false;
    if (composed.pixels.size() + pixels > kComposedPixels || composed.entries.size() >= kComposedTriangles) {
        composed.entries.clear();
        composed.index.clear();
        composed.runs.clear();
        composed.pixels.clear();
    }
    e.firstRun = static_cast<uint32_t>(composed.runs.size());
    e.runCount = static_cast<uint32_t>(composed.scratchRuns.size());
    e.firstPixel = static_cast<uint32_t>(composed.pixels.size());
    for (const ComposedRun& r : composed.scratchRuns) {
        composed.runs.push_back(ComposedRun{r.dx, r.dy, r.n});
        const uint32_t* row = &scratch[static_cast<size_t>(r.dy) * sw + r.dx];
        composed.pixels.insert(composed.pixels.end(), row, row + r.n);
    }
    composed.index.emplace(hash, static_cast<uint32_t>(composed.entries.size()));
    composed.entries.push_back(e);
    return CopyComposed(composed, composed.entries.back(), buf.data(), b.bx0, b.by0, b.bw, ox, oy);
}

// True when every corner lies at a finite place on the screen.
bool CornersFinite(const D3DTLVERTEX2* const* triangles, size_t count) {
    for (size_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(triangles[t][k].x) || !std::isfinite(triangles[t][k].y)) return false;
    return true;
}

// The triangles to compose, in kept. Added, a pixel whose sample of either
// texture is clear adds nothing: with passOver, triangles over clear texels
// of either are left out (the glints of the shine wave before and after
// their stripe passes), and shows takes the footprints by which the rest
// pass over such pixels.
void KeepShownTriangles(IDirect3DDevice9::Impl& d, const D3DTLVERTEX2* const* triangles, size_t count, bool passOver,
                        const Footprints** shows, std::vector<const D3DTLVERTEX2*>& kept) {
    kept.clear();
    if (!passOver) {
        kept.assign(triangles, triangles + count);
        return;
    }
    shows[0] = &FootprintsOf(d, d.texture[0], nullptr);
    shows[1] = &FootprintsOf(d, d.texture[1], shows[0]);
    for (size_t t = 0; t < count; ++t) {
        const D3DTLVERTEX2* v[3] = {&triangles[t][0], &triangles[t][1], &triangles[t][2]};
        if (!ClearUnder(*shows[1], v, true) && !ClearUnder(*shows[0], v, false)) kept.push_back(triangles[t]);
    }
}

// The pixels (D3D centres at integers) the triangles may touch, on screen;
// false when none.
bool BlockOf(const IDirect3DDevice9::Impl& d, const std::vector<const D3DTLVERTEX2*>& kept, ComposeBlock* b) {
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (const D3DTLVERTEX2* triangle : kept)
        for (int k = 0; k < 3; ++k) {
            const D3DTLVERTEX2& v = triangle[k];
            minX = std::min(minX, static_cast<double>(v.x));
            minY = std::min(minY, static_cast<double>(v.y));
            maxX = std::max(maxX, static_cast<double>(v.x));
            maxY = std::max(maxY, static_cast<double>(v.y));
        }
    b->bx0 = std::max(0, static_cast<int>(std::ceil(std::max(minX, -1.0))));
    b->by0 = std::max(0, static_cast<int>(std::ceil(std::max(minY, -1.0))));
    b->bx1 = std::min(d.width - 1, static_cast<int>(std::floor(std::min(maxX, 1e6))));
    b->by1 = std::min(d.height - 1, static_cast<int>(std::floor(std::min(maxY, 1e6))));
    if (b->bx1 < b->bx0 || b->by1 < b->by0) return false;
    b->bw = b->bx1 - b->bx0 + 1;
    b->bh = b->by1 - b->by0 + 1;
    return true;
}

}  // namespace

namespace d3d {

void SetFixedPointGlints(bool on) { g_FixedGlints = on; }
void SetPassOverClearSamples(bool on) { g_PassOverClear = on; }
void SetReuseComposedTriangles(bool on) { g_ReuseComposed = on; }

namespace {

// Draws the composed block texel for pixel with the current blend: by the
// layer on the software back buffer, else through a streaming texture (made
// when first needed) of the screen's size. start is when the draw began.
HRESULT DrawComposedBlock(IDirect3DDevice9* device, const ComposeBlock& b, int mode,
                          const D3DTLVERTEX2* const* triangles, size_t count, double start) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    std::vector<uint32_t>& buf = d.composePixels;
    const int bw = b.bw, bh = b.bh;
    const int composeW = d.composeTexture ? d.composeW : d.width, composeH = d.composeTexture ? d.composeH : d.height;
    const float x0 = static_cast<float>(b.bx0), y0 = static_cast<float>(b.by0);
    const float x1 = static_cast<float>(b.bx1 + 1), y1 = static_cast<float>(b.by1 + 1);
    const float u1 = static_cast<float>(bw) / composeW, v1 = static_cast<float>(bh) / composeH;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Vertex quad[4] = {{{x0, y0}, white, {0, 0}}, {{x1, y0}, white, {u1, 0}},
                          {{x0, y1}, white, {0, v1}}, {{x1, y1}, white, {u1, v1}}};
    static const int kQuad[6] = {0, 1, 3, 0, 3, 2};  // sharing the TL-BR diagonal
    const size_t before = d.records.size();
    HRESULT hr = S_OK;
    if (DeferOrMark(d)) {
        DeferBlock(d, buf.data(), bw, bh, composeW, composeH, quad, kQuad, mode);
        RecordGeometry(d, d.texture[0], quad, 4, 6, DrawRecord::Triangles, triangles[0][0].color);
    } else if (d.surface && d.cpuRaster &&
               DrawBlockSoftware(d, buf.data(), bw, bh, composeW, composeH, quad, kQuad, mode)) {
        RecordGeometry(d, d.texture[0], quad, 4, 6, DrawRecord::Triangles, triangles[0][0].color);
    } else {
        if (!ComposeTexture(d)) return E_OUTOFMEMORY;
        const SDL_Rect area{0, 0, bw, bh};
        if (SDL_UpdateTexture(d.composeTexture, &area, buf.data(), bw * 4) != 0) return E_FAIL;
        hr = DrawGeometryNative(device, d.composeTexture, d.texture[0], quad, 4, kQuad, 6, DrawRecord::Triangles,
                                triangles[0][0].color);
    }
    if (d.recording && d.records.size() > before) d.records.back().vertexCount = static_cast<uint32_t>(count * 3);
    Profile(d, DrawProfile::Compose, mode, start, static_cast<double>(bw) * bh);
    return hr;
}

}  // namespace

HRESULT DrawTwoTextureTriangles(IDirect3DDevice9* device, const D3DTLVERTEX2* const* triangles, size_t count) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    if (!d.texture[0] || !d.texture[1]) return D3DERR_INVALIDCALL;
    const double start = d.profile ? ProfileClock() : 0;
    int mode = SDL_BLENDMODE_BLEND;
    CurrentBlendMode(d, &mode);
    const bool additive = mode == SDL_BLENDMODE_ADD;
    if (!CornersFinite(triangles, count)) return D3DERR_INVALIDCALL;

    const bool passOver = additive && g_PassOverClear;
    const Footprints* shows[2] = {nullptr, nullptr};
    std::vector<const D3DTLVERTEX2*>& kept = d.composeKept;
    KeepShownTriangles(d, triangles, count, passOver, shows, kept);
    if (kept.empty()) return S_OK;
    ComposeBlock block;
    if (!BlockOf(d, kept, &block)) return S_OK;

    std::vector<uint32_t>& buf = d.composePixels;
    buf.resize(static_cast<size_t>(block.bw) * block.bh);
    FillSpan(buf.data(), additive ? 0xFF000000u : 0u, buf.size());
    const Sampler s1{d.texture[0], d.samplerState[0][D3DSAMP_ADDRESSU], d.samplerState[0][D3DSAMP_ADDRESSV],
                     d.samplerState[0][D3DSAMP_MAGFILTER] == D3DTEXF_LINEAR};
    const Sampler s2{d.texture[1], s1.addressU, s1.addressV, s1.linear};
    const ComposeContext c{s1, s2, additive, passOver, shows, block};

    const bool reuse = additive && g_ReuseComposed;
    const DWORD states = (s1.linear ? 1u : 0u) | (g_FixedGlints ? 2u : 0u) | (passOver ? 4u : 0u);
    for (const D3DTLVERTEX2* triangle : kept)
        if (!reuse || !ComposeThroughStore(d, c, triangle, states, buf))
            ComposeTriangleInto(c, triangle, buf.data(), block.bx0, block.by0, block.bw, nullptr);
    return DrawComposedBlock(device, block, mode, triangles, count, start);
}

SDL_Texture* ComposeTexture(IDirect3DDevice9::Impl& d) {
    if (!d.composeTexture) {
        d.composeTexture =
            SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, d.width, d.height);
        if (!d.composeTexture) return nullptr;
        d.composeW = d.width;
        d.composeH = d.height;
    }
    return d.composeTexture;
}

}  // namespace d3d
