// The triangle rasteriser of the software back buffer: textured triangles
// (by nearest texels, or smoothly by SDL's bilinear arithmetic) and
// untextured ones, drawn bit for bit as SDL's software rasteriser draws them,
// with their row spans and texel steps worked out exactly instead of testing
// and dividing at every pixel of the bounding box: the same integer vertices,
// edge rule, texel choice and stepping, modulation and blend arithmetic.
#include <SDL.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/D3DRaster.h"

namespace d3d::raster {

namespace {

struct IPoint {
    int x, y;
};

// (b - a) x (c - a), as SDL's rasteriser takes it.
int64_t Cross(IPoint a, IPoint b, int64_t cx, int64_t cy) {
    return static_cast<int64_t>(b.x - a.x) * (cy - a.y) - static_cast<int64_t>(b.y - a.y) * (cx - a.x);
}

bool TopLeft(IPoint a, IPoint b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    constexpr int64_t kExactInDouble = int64_t{1} << 52;
    if (n > -kExactInDouble && n < kExactInDouble && d < kExactInDouble) {
        // A double quotient, cut to an integer and put right where that or
        // its rounding went past the floor: far cheaper than a 64-bit
        // division, and as exact.
        int64_t q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
        int64_t r = n - q * d;
        for (; r < 0; r += d) --q;
        for (; r >= d; r -= d) ++q;
        return q;
    }
    int64_t q = n / d;
    if ((n % d) != 0 && n < 0) --q;
    return q;
}

// floor(value / area) carried along a row: value grows by a fixed step per
// pixel. The step's quotient is worked out once (SetStep), each row's start
// with one division (Seek).
struct Stepper {
    int64_t q, r, dq, dr, area;
    void SetStep(int64_t step, int64_t a) {
        area = a;
        dq = FloorDiv(step, a);
        dr = step - dq * a;
    }
    void Seek(int64_t value) {
        q = FloorDiv(value, area);
        r = value - q * area;
    }
    void Start(int64_t value, int64_t step, int64_t a) {
        SetStep(step, a);
        Seek(value);
    }
    void Next() {
        q += dq;
        r += dr;
        const int64_t over = r >= area;  // without a branch: it is taken at random
        q += over;
        r -= area & -over;
    }
};

// A triangle with a corner beyond this (in pixels) is not drawn: only a broken
// transform puts one there. SDL's 32-bit edge arithmetic already overflows
// from about 16000 pixels on; below that the two agree.
constexpr float kMaxCoord = 1048576.0f;

struct Triangle {
    IPoint d[3];  // doubled pixel coordinates, as SDL's fixed point
    IPoint s[3];  // texel coordinates
    SDL_Color c[3];
};

bool SameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

struct Setup {
    int x0, y0, w, h;           // clipped bounding box
    int64_t area;               // |cross|, > 0
    int64_t row[3], sx[3], sy[3];  // edge values at the box's first pixel centre, steps in x and y
    int64_t need[3];            // an edge value must reach this (0, or 1 off the top-left rule)
    int64_t nx0, nxx, nxy;      // texel x numerator at the first pixel, steps in x and y
    int64_t ny0, nyx, nyy;      // texel y numerator
};

// The integer set-up of a triangle, as SDL's software rasteriser makes it;
// false when nothing of it is drawn.
bool Prepare(Triangle& t, const SDL_Rect& clip, int texW, int texH, Setup& s) {
    const IPoint *d0 = &t.d[0], *d1 = &t.d[1], *d2 = &t.d[2];
    int64_t area = Cross(*d0, *d1, d2->x, d2->y);
    if (area == 0) return false;
    // Bounding box in pixels (the far edge's pixel excluded, as SDL does).
    const int minX = std::min({d0->x, d1->x, d2->x}), maxX = std::max({d0->x, d1->x, d2->x});
    const int minY = std::min({d0->y, d1->y, d2->y}), maxY = std::max({d0->y, d1->y, d2->y});
    int bx = minX >> 1, by = minY >> 1;
    int bw = (maxX - minX) >> 1, bh = (maxY - minY) >> 1;
    if (bw <= 0 || bh <= 0) return false;
    const int x1 = std::min(bx + bw, clip.x + clip.w), y1 = std::min(by + bh, clip.y + clip.h);
    bx = std::max(bx, clip.x);
    by = std::max(by, clip.y);
    if (x1 <= bx || y1 <= by) return false;
    s.x0 = bx;
    s.y0 = by;
    s.w = x1 - bx;
    s.h = y1 - by;

    // The texel interpolation reaches its maxima inclusively: pull them in by one.
    {
        const int sMaxX = std::max({t.s[0].x, t.s[1].x, t.s[2].x}), sMinX = std::min({t.s[0].x, t.s[1].x, t.s[2].x});
        const int sMaxY = std::max({t.s[0].y, t.s[1].y, t.s[2].y}), sMinY = std::min({t.s[0].y, t.s[1].y, t.s[2].y});
        for (IPoint& p : t.s) {
            if (sMaxX > sMinX && p.x == sMaxX) --p.x;
            if (sMaxY > sMinY && p.y == sMaxY) --p.y;
            // All corners on the texture's far edge would read past it: the
            // last texel instead.
            p.x = std::min(p.x, texW - 1);
            p.y = std::min(p.y, texH - 1);
        }
    }

    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    area = clockwise ? area : -area;
    s.area = area;
    const int64_t px = 2 * static_cast<int64_t>(bx) + 1, py = 2 * static_cast<int64_t>(by) + 1;
    const IPoint* e[3][2] = {{d1, d2}, {d2, d0}, {d0, d1}};
    for (int k = 0; k < 3; ++k) {
        const IPoint a = *e[k][0], b = *e[k][1];
        s.row[k] = sign * Cross(a, b, px, py);
        s.sx[k] = sign * 2 * static_cast<int64_t>(a.y - b.y);
        s.sy[k] = sign * 2 * static_cast<int64_t>(b.x - a.x);
        s.need[k] = TopLeft(a, b, clockwise) ? 0 : 1;
    }
    // Texel numerators: w0 (s0 - s2) + w1 (s1 - s2) + s2 area. SDL keeps the
    // last term in 32 bits, which overflows for a triangle of a few million
    // square pixels far into a texture (it then reads outside the texture);
    // here it is exact.
    const int64_t ax = static_cast<int64_t>(t.s[2].x) * area, ay = static_cast<int64_t>(t.s[2].y) * area;
    const int64_t a0x = t.s[0].x - t.s[2].x, a1x = t.s[1].x - t.s[2].x;
    const int64_t a0y = t.s[0].y - t.s[2].y, a1y = t.s[1].y - t.s[2].y;
    s.nx0 = s.row[0] * a0x + s.row[1] * a1x + ax;
    s.nxx = s.sx[0] * a0x + s.sx[1] * a1x;
    s.nxy = s.sy[0] * a0x + s.sy[1] * a1x;
    s.ny0 = s.row[0] * a0y + s.row[1] * a1y + ay;
    s.nyx = s.sx[0] * a0y + s.sx[1] * a1y;
    s.nyy = s.sy[0] * a0y + s.sy[1] * a1y;
    return true;
}

// The pixels of each row that lie inside, row after row: every edge bounds
// x from one side (or, running along x, takes or drops whole rows), and its
// bound is carried down the rows as a quotient and remainder, without a
// division per row.
class RowSpans {
public:
    explicit RowSpans(const Setup& s) : m_W(s.w) {
        for (int k = 0; k < 3; ++k) {
            const int64_t step = s.sx[k];
            m_Side[k] = step > 0 ? 1 : step < 0 ? -1 : 0;
            // Inside where e + x step >= need: x >= ceil((need - e) / step)
            // for a rising edge, x <= floor((e - need) / -step) otherwise.
            if (m_Side[k] != 0) m_Bound[k].Start(s.row[k] - s.need[k], s.sy[k], step > 0 ? step : -step);
            m_Gap[k] = s.need[k] - s.row[k];
            m_GapStep[k] = -s.sy[k];
        }
    }
    // This row's span [*from, *to), false when it is empty; then one row on.
    bool Next(int* from, int* to) {
        int64_t lo = 0, hi = m_W;
        bool empty = false;
        for (int k = 0; k < 3; ++k) {
            if (m_Side[k] > 0) {
                lo = std::max(lo, -m_Bound[k].q);
                m_Bound[k].Next();
            } else if (m_Side[k] < 0) {
                hi = std::min(hi, m_Bound[k].q + 1);
                m_Bound[k].Next();
            } else {
                empty = empty || m_Gap[k] > 0;
                m_Gap[k] += m_GapStep[k];
            }
        }
        if (empty || hi <= lo) return false;
        *from = static_cast<int>(lo);
        *to = static_cast<int>(hi);
        return true;
    }

private:
    int64_t m_W;
    int m_Side[3];
    Stepper m_Bound[3];
    int64_t m_Gap[3], m_GapStep[3];
};

// A triangle's corners as SDL's software renderer takes them (whole pixels
// doubled, texels of tex when there is one); false when a corner lies too far.
bool TakeTriangle(const SDL_Vertex* v0, const SDL_Vertex* v1, const SDL_Vertex* v2, const IDirect3DTexture9* tex,
                  Triangle* t) {
    const SDL_Vertex* v[3] = {v0, v1, v2};
    for (int k = 0; k < 3; ++k) {
        const float x = v[k]->position.x, y = v[k]->position.y;
        if (!(x > -kMaxCoord && x < kMaxCoord && y > -kMaxCoord && y < kMaxCoord)) return false;
        t->d[k] = {static_cast<int>(x) * 2, static_cast<int>(y) * 2};
        t->s[k] = {0, 0};
        if (tex)
            t->s[k] = {static_cast<int>(v[k]->tex_coord.x * static_cast<float>(tex->m_Width)),
                       static_cast<int>(v[k]->tex_coord.y * static_cast<float>(tex->m_Height))};
        t->c[k] = v[k]->color;
    }
    return true;
}

// The colours along a row: the channels that differ between the corners
// stepped from the edge values ef at the row's first pixel (numerators
// w0 c0 + w1 c1 + w2 c2, w2 = area - w0 - w1), the others fixed. Their steps
// are the triangle's (Set); each row seeks its start (Start).
struct ColourSteps {
    Stepper ch[4];
    LaneSteps lanes[4];
    int64_t weight[4][3];  // c0 - c2, c1 - c2, c2 of each stepped channel
    int shift[4];
    int count = 0;
    bool inLanes = true;
    uint32_t fixed = 0;

    void Set(const Setup& s, const Triangle& t) {
        static constexpr int kShift[4] = {16, 8, 0, 24};  // r, g, b, a in 0xAARRGGBB
        count = 0;
        fixed = 0;
        inLanes = true;
        for (int k = 0; k < 4; ++k) {
            const auto channel = [k](const SDL_Color& c) -> int64_t {
                return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a;
            };
            const int64_t k0 = channel(t.c[0]), k1 = channel(t.c[1]), k2 = channel(t.c[2]);
            if (k0 == k2 && k1 == k2) {
                fixed |= static_cast<uint32_t>(k2) << kShift[k];
                continue;
            }
            Stepper& c = ch[count];
            c.SetStep(s.sx[0] * (k0 - k2) + s.sx[1] * (k1 - k2), s.area);
            inLanes = inLanes && lanes[count].Set(c.dq, c.dr, c.area);
            weight[count][0] = k0 - k2;
            weight[count][1] = k1 - k2;
            weight[count][2] = k2;
            shift[count++] = kShift[k];
        }
    }
    void Start(const Setup& s, const int64_t* ef) {
        for (int j = 0; j < count; ++j) ch[j].Seek(ef[0] * weight[j][0] + ef[1] * weight[j][1] + s.area * weight[j][2]);
    }
    // The next n pixels' colours (0xAARRGGBB); out has room for n rounded
    // up to eight.
    void Take(uint32_t* out, int n) {
        if (inLanes) {
            int32_t q[4], r[4];
            for (int j = 0; j < count; ++j) {
                q[j] = static_cast<int32_t>(ch[j].q);
                r[j] = static_cast<int32_t>(ch[j].r);
            }
            ColourSpan(out, fixed, lanes, q, r, shift, count, n);
            return;
        }
        for (int i = 0; i < n; ++i) out[i] = fixed;
        for (int j = 0; j < count; ++j) {
            Stepper& c = ch[j];
            const int sh = shift[j];
            for (int i = 0; i < n; ++i, c.Next()) out[i] |= static_cast<uint32_t>(c.q) << sh;
        }
    }
};

// The edge values at pixel x of row y of the box.
void EdgesAt(const Setup& s, int64_t y, int64_t x, int64_t* ef) {
    for (int k = 0; k < 3; ++k) ef[k] = s.row[k] + y * s.sy[k] + x * s.sx[k];
}

// The triangle's rows within its box, each row's span in pieces of at most
// kChunk pixels: chunk(y, from, to, x, n, out) for the n pixels from x on of
// the span [from, to) of row y (box coordinates), out pointing at the first.
// The number of pixels drawn.
template <typename Chunk>
int64_t WalkRows(const Setup& s, SDL_Surface* dst, Chunk chunk) {
    const int pitch = dst->pitch / 4;
    uint32_t* rowPtr = static_cast<uint32_t*>(dst->pixels) + static_cast<size_t>(s.y0) * pitch + s.x0;
    int64_t drawn = 0;
    RowSpans spans(s);
    for (int y = 0; y < s.h; ++y, rowPtr += pitch) {
        int from, to;
        if (!spans.Next(&from, &to)) continue;
        drawn += to - from;
        for (int x = from; x < to;) {
            const int n = std::min(kChunk, to - x);
            chunk(y, from, to, x, n, rowPtr + x);
            x += n;
        }
    }
    return drawn;
}

// Asks the caches for the texels a triangle's row a few rows further down
// will read. A triangle reads its texture a row at a time, each row a short
// run a texture row apart from the last, which the processor's own
// prefetching does not follow; drawn about one to one and upright (the
// menu's banner) it reads a new texel at nearly every pixel, and a texture
// left since the last frame is no longer in the caches. Only where the texels
// lie is worked out here, roughly, in floating point: what is drawn does not
// depend on it.
class TexelPrefetch {
public:
    static constexpr int kAhead = 4;               // rows
    static constexpr double kMinTexelsEach = 0.5;  // texels a pixel

    TexelPrefetch(const Setup& s, const IDirect3DTexture9& tex)
        : m_Texels(tex.m_Pixels.data()), m_W(tex.m_Width), m_H(tex.m_Height) {
        const double area = static_cast<double>(s.area);
        m_Du = static_cast<double>(s.nxx) / area;
        m_Dv = static_cast<double>(s.nyx) / area;
        const double duRow = static_cast<double>(s.nxy) / area, dvRow = static_cast<double>(s.nyy) / area;
        m_AheadU = kAhead * duRow;
        m_AheadV = kAhead * dvRow;
        // Asked only where it pays: a texture drawn magnified reads each
        // cache line over several rows, and so does one turned by more than
        // a texel in a cache line's 16 along (the rows below run across the
        // same lines a texel on), where asking costs more than the misses it
        // saves.
        m_On = m_W > 0 && m_H > 0 && std::fabs(m_Du * dvRow - duRow * m_Dv) >= kMinTexelsEach &&
               16 * std::fabs(m_Dv) <= std::fabs(m_Du);
    }
    // False when asking does not pay; then Row is not to be called.
    bool On() const { return m_On; }
    // The row starting at texel (u, v) and n pixels long, kAhead rows on:
    // the cache lines of the texture rows it runs along.
    // (Inlined from the start: the compiler takes a function doing nothing
    // but prefetches for one without effects, and drops its calls.)
    [[gnu::always_inline]] void Row(int64_t u, int64_t v, int n) const {
        const double u0 = static_cast<double>(u) + m_AheadU, v0 = static_cast<double>(v) + m_AheadV;
        const double du = n * m_Du, dv = n * m_Dv;
        const int64_t top = Clamp(std::min(v0, v0 + dv), m_H), bottom = Clamp(std::max(v0, v0 + dv), m_H);
        const double across = top < bottom ? 1.0 / dv : 0.0;
        for (int64_t row = top; row <= bottom; ++row) {
            // The part of the run inside this texture row.
            double t0 = 0.0, t1 = 1.0;
            if (top < bottom) {
                t0 = (static_cast<double>(row) - v0) * across;
                t1 = t0 + across;
                if (t1 < t0) std::swap(t0, t1);
                t0 = std::max(t0, 0.0);
                t1 = std::min(t1, 1.0);
            }
            const double a = u0 + t0 * du, b = u0 + t1 * du;
            const int64_t lo = Clamp(std::min(a, b), m_W), hi = Clamp(std::max(a, b), m_W);
            const char* at = reinterpret_cast<const char*>(m_Texels + row * m_W + lo);
            const char* last = reinterpret_cast<const char*>(m_Texels + row * m_W + hi);
            for (; at < last; at += 64) _mm_prefetch(at, _MM_HINT_T0);
            _mm_prefetch(last, _MM_HINT_T0);
        }
    }

private:
    static int64_t Clamp(double at, int64_t size) {
        return std::clamp(static_cast<int64_t>(std::clamp(at, 0.0, static_cast<double>(size))), int64_t{0}, size - 1);
    }
    const uint32_t* m_Texels;
    int64_t m_W, m_H;
    double m_Du, m_Dv, m_AheadU, m_AheadV;
    bool m_On;
};

// What a textured triangle puts down of the texels it gathers: copied (no
// blend, no colour), or shaded by its one colour or by the colours stepped
// across it, as SDL's triangle blitter does.
class TriangleShade {
public:
    TriangleShade(const Setup& s, const Triangle& t, int mode, bool plainCopy, bool uniform)
        : m_Mode(mode), m_PlainCopy(plainCopy), m_Uniform(uniform), m_Mod(Pack(t.c[0])) {
        if (!uniform) m_Colours.Set(s, t);
    }
    // The n gathered texels onto out, pixel x of row y of the box on.
    void Put(const Setup& s, int y, int x, uint32_t* out, const uint32_t* gathered, int n) {
        if (m_PlainCopy) {
            CopySpan(out, gathered, n);
            return;
        }
        if (!m_Uniform) {
            int64_t ef[3];
            EdgesAt(s, y, x, ef);
            m_Colours.Start(s, ef);
            m_Colours.Take(m_Stepped, n);
        }
        ShadeSpan(m_Mode, out, gathered, m_Uniform ? nullptr : m_Stepped, m_Mod, n);
    }

private:
    int m_Mode;
    bool m_PlainCopy, m_Uniform;
    uint32_t m_Mod;
    ColourSteps m_Colours;
    uint32_t m_Stepped[kChunk + 8];
};

// A triangle's texel positions along its rows: the numerators at its box's
// first pixel and their steps in x and y, stepped a row's piece at a time.
struct TexelSteps {
    int64_t u0, ux, uy, v0, vx, vy;
};

struct TexelWalk {
    TexelWalk(const TexelSteps& t, int64_t area) : steps(t) {
        u.SetStep(t.ux, area);
        v.SetStep(t.vx, area);
    }
    // To pixel x of row y of the box.
    void Seek(int y, int x) {
        u.Seek(steps.u0 + y * steps.uy + x * steps.ux);
        v.Seek(steps.v0 + y * steps.vy + x * steps.vx);
    }
    TexelSteps steps;
    Stepper u, v;
};

// The triangle's rows: texels (and, shaded, colours) stepped along each
// row's span, gathered, then shaded as spans. The texels are gathered in
// lanes where the triangle is small enough for its remainders to fit (every
// on-screen triangle is), their coordinates lying inside the texture.
int64_t Fill(const Setup& s, const IDirect3DTexture9& tex, SDL_Surface* dst, TriangleShade& shade) {
    const uint32_t* texels = tex.m_Pixels.data();
    const int64_t tw = tex.m_Width;
    uint32_t gathered[kChunk + 8];
    TexelWalk walkTexels(TexelSteps{s.nx0, s.nxx, s.nxy, s.ny0, s.nyx, s.nyy}, s.area);
    Stepper &u = walkTexels.u, &v = walkTexels.v;
    LaneSteps uLanes, vLanes;
    const bool lanes = tw < 32768 && uLanes.Set(u.dq, u.dr, u.area) && vLanes.Set(v.dq, v.dr, v.area);
    const TexelPrefetch prefetch(s, tex);
    const int askRows = s.h - TexelPrefetch::kAhead;  // rows that ask for rows further on
    // (The rows walked in two ways, asking and not, so that the triangles
    // that do not ask pay nothing for it.)
    auto walk = [&](auto ask) {
        return WalkRows(s, dst, [&](int y, int from, int to, int x, int n, uint32_t* out) {
            walkTexels.Seek(y, x);
            if constexpr (decltype(ask)::value)
                if (y < askRows && x == from) prefetch.Row(u.q, v.q, to - from);
            if (lanes)
                GatherSpan(gathered, texels, static_cast<int>(tw), uLanes, static_cast<int32_t>(u.q),
                           static_cast<int32_t>(u.r), vLanes, static_cast<int32_t>(v.q), static_cast<int32_t>(v.r), n);
            else
                for (int i = 0; i < n; ++i, u.Next(), v.Next()) gathered[i] = texels[v.q * tw + u.q];
            shade.Put(s, y, x, out, gathered, n);
        });
    };
    return prefetch.On() ? walk(std::true_type{}) : walk(std::false_type{});
}

// Smooth sampling of a turned sprite's triangle: the texel position of each
// pixel centre interpolated from the corners' texture coordinates as given
// (in 1/65536 texels, not cut to whole texels), then SDL's smooth stretch's
// arithmetic at that position (the two rows weighed in 128ths, then the two
// columns, one shift at the end), with its taps held inside the texels the
// triangle maps (the sprite's rectangle: nothing of an atlas neighbour bleeds
// in, and the edge texels pad beyond the outermost centres as the stretch
// pads). Which pixels are drawn is SDL's, as for the nearest texels, and each
// pixel depends on its own position only.
constexpr int kSubTexel = 16;  // bits of a texel position's fraction

struct SmoothSetup {
    TexelSteps at;           // the texel positions
    int uLo, uHi, vLo, vHi;  // the texels mapped: columns [uLo, uHi), rows [vLo, vHi)
};

// False when the triangle is too large for the numerators (no sprite on a
// screen is): it is then drawn by nearest texels.
bool PrepareSmooth(const Setup& s, const SDL_Vertex* const v[3], const IDirect3DTexture9& tex, SmoothSetup& m) {
    constexpr int64_t kMaxArea = int64_t{1} << 30;
    if (s.area >= kMaxArea) return false;
    const double scale = static_cast<double>(int64_t{1} << kSubTexel);
    int64_t su[3], sv[3];
    for (int k = 0; k < 3; ++k) {
        su[k] = static_cast<int64_t>(std::floor(static_cast<double>(v[k]->tex_coord.x) * tex.m_Width * scale + 0.5));
        sv[k] = static_cast<int64_t>(std::floor(static_cast<double>(v[k]->tex_coord.y) * tex.m_Height * scale + 0.5));
    }
    auto bounds = [](const int64_t* c, int64_t size, int* lo, int* hi) {
        const int64_t one = int64_t{1} << kSubTexel;
        const int64_t a = std::min({c[0], c[1], c[2]}), b = std::max({c[0], c[1], c[2]});
        *lo = static_cast<int>(std::clamp<int64_t>(a >> kSubTexel, 0, size - 1));
        *hi = static_cast<int>(std::clamp<int64_t>((b + one - 1) >> kSubTexel, *lo + 1, size));
    };
    bounds(su, tex.m_Width, &m.uLo, &m.uHi);
    bounds(sv, tex.m_Height, &m.vLo, &m.vHi);
    auto numerators = [&](const int64_t* c, int64_t* at, int64_t* dx, int64_t* dy) {
        const int64_t a0 = c[0] - c[2], a1 = c[1] - c[2];
        *at = s.row[0] * a0 + s.row[1] * a1 + c[2] * s.area;
        *dx = s.sx[0] * a0 + s.sx[1] * a1;
        *dy = s.sy[0] * a0 + s.sy[1] * a1;
    };
    numerators(su, &m.at.u0, &m.at.ux, &m.at.uy);
    numerators(sv, &m.at.v0, &m.at.vx, &m.at.vy);
    return true;
}

struct SmoothTap {
    int first, second, weight;  // a texel, its neighbour, the neighbour's weight (0..128)
};

// The taps of one axis at texel position q, inside [lo, hi).
inline SmoothTap TapAt(int64_t q, int lo, int hi) {
    const int64_t fp = q - (int64_t{1} << (kSubTexel - 1)) - (static_cast<int64_t>(lo) << kSubTexel);
    if (fp < 0) return SmoothTap{lo, std::min(lo + 1, hi - 1), 0};
    const int64_t index = fp >> kSubTexel;
    if (index > hi - lo - 2) return SmoothTap{hi - 1, hi - 1, 0};
    const int first = lo + static_cast<int>(index);
    return SmoothTap{first, first + 1, static_cast<int>((fp >> (kSubTexel - 7)) & 127)};
}

// The four texels weighed as the smooth stretch weighs them.
inline uint32_t Bilinear(const uint32_t* texels, int64_t tw, SmoothTap across, SmoothTap down) {
    const __m128i zero = _mm_setzero_si128();
    const uint32_t* row0 = texels + down.first * tw;
    const uint32_t* row1 = texels + down.second * tw;
    auto pair = [&](const uint32_t* row) {
        return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(row[across.first])),
                                                    _mm_cvtsi32_si128(static_cast<int>(row[across.second]))),
                                 zero);
    };
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(128 - down.weight));
    const __m128i take = _mm_set1_epi16(static_cast<int16_t>(down.weight));
    // Both columns down the rows: the first column's channels, then the second's.
    const __m128i columns = _mm_add_epi16(_mm_mullo_epi16(pair(row0), keep), _mm_mullo_epi16(pair(row1), take));
    const __m128i w = _mm_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(across.weight) << 16) | static_cast<uint32_t>(128 - across.weight)));
    const __m128i sum = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(columns, _mm_srli_si128(columns, 8)), w), 14);
    const __m128i packed = _mm_packs_epi32(sum, sum);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
}

int64_t FillSmooth(const Setup& s, const SmoothSetup& m, const IDirect3DTexture9& tex, SDL_Surface* dst,
                   TriangleShade& shade) {
    const uint32_t* texels = tex.m_Pixels.data();
    const int64_t tw = tex.m_Width;
    uint32_t gathered[kChunk + 8];
    TexelWalk walkTexels(m.at, s.area);
    Stepper &u = walkTexels.u, &v = walkTexels.v;
    return WalkRows(s, dst, [&](int y, int, int, int x, int n, uint32_t* out) {
        walkTexels.Seek(y, x);
        for (int i = 0; i < n; ++i, u.Next(), v.Next())
            gathered[i] = Bilinear(texels, tw, TapAt(u.q, m.uLo, m.uHi), TapAt(v.q, m.vLo, m.vHi));
        shade.Put(s, y, x, out, gathered, n);
    });
}

}  // namespace

// One textured triangle, smooth when asked (see FillSmooth); the number of
// pixels drawn.
int64_t RasterTriangle(SDL_Surface* dst, const IDirect3DTexture9& tex, int mode, const SDL_Vertex* v0,
                       const SDL_Vertex* v1, const SDL_Vertex* v2, bool smooth) {
    Triangle t;
    if (!TakeTriangle(v0, v1, v2, &tex, &t)) return 0;
    Setup s;
    if (!Prepare(t, dst->clip_rect, static_cast<int>(tex.m_Width), static_cast<int>(tex.m_Height), s)) return 0;
    const bool uniform = SameColour(t.c[0], t.c[1]) && SameColour(t.c[1], t.c[2]);
    const bool plainCopy = mode == SDL_BLENDMODE_NONE && uniform && IsWhite(t.c[0]);
    if (!LayerBlends(mode)) return 0;
    // Blended by a colour that fades every texel out, or added in black, it
    // changes nothing (a faded-out sprite).
    const SDL_Color& c = t.c[0];
    if (uniform && mode != SDL_BLENDMODE_NONE &&
        (c.a == 0 || (mode == SDL_BLENDMODE_ADD && c.r == 0 && c.g == 0 && c.b == 0)))
        return 0;
    TriangleShade shade(s, t, mode, plainCopy, uniform);
    if (smooth) {
        const SDL_Vertex* const corners[3] = {v0, v1, v2};
        SmoothSetup m;
        if (PrepareSmooth(s, corners, tex, m)) return FillSmooth(s, m, tex, dst, shade);
    }
    return Fill(s, tex, dst, shade);
}

// One untextured triangle as SDL's software renderer fills it: its colour
// (one, or stepped across it exactly) drawn into a cleared block the size of
// its box and that block blended on: with blending off the colour itself,
// normal blending by the per-pixel alpha blitter's rounding, additive by the
// generic one's. The number of pixels drawn.
int64_t FillTriangle(SDL_Surface* dst, int mode, const SDL_Vertex* v0, const SDL_Vertex* v1, const SDL_Vertex* v2) {
    Triangle t;
    if (!TakeTriangle(v0, v1, v2, nullptr, &t)) return 0;
    Setup s;
    if (!Prepare(t, dst->clip_rect, 1, 1, s)) return 0;
    const bool uniform = SameColour(t.c[0], t.c[1]) && SameColour(t.c[1], t.c[2]);
    uint32_t colours[kChunk + 8];
    const uint32_t one = Pack(t.c[0]);
    ColourSteps cs;
    if (!uniform) cs.Set(s, t);
    return WalkRows(s, dst, [&](int y, int, int, int x, int n, uint32_t* out) {
        if (uniform) {
            std::fill(colours, colours + n, one);
        } else {
            int64_t ef[3];
            EdgesAt(s, y, x, ef);
            cs.Start(s, ef);
            cs.Take(colours, n);
        }
        if (mode == SDL_BLENDMODE_BLEND) BlendSpanByShift(out, colours, n);
        else if (mode == SDL_BLENDMODE_ADD) ShadeSpan(SDL_BLENDMODE_ADD, out, colours, nullptr, 0xFFFFFFFFu, n);
        else std::memcpy(out, colours, static_cast<size_t>(n) * 4);
    });
}

}  // namespace d3d::raster
