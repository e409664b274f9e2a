// Drawing on the software back buffer (the headless device, and a window
// whose renderer is SDL's software one), bit for bit as SDL's software
// renderer draws there, without its per-pixel divisions, tests and calls:
// textured triangles with their row spans and texel steps worked out exactly
// instead of testing and dividing at every pixel of the bounding box;
// axis-aligned sprite quads copied, blended or scaled in tight loops, opaque
// ones as plain copies. What SDL would draw is what is drawn: the same quads
// are taken for rectangles, the same integer vertices, edge rule, texel
// choice and stepping, modulation and blend arithmetic (SDL's blitters
// differ in their rounding, and which one it takes is followed too), and
// smoothly scaled quads by SDL's own bilinear arithmetic. What the layer does
// not draw itself (flipped quads) goes to SDL.
#include <SDL.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Platform/D3DInternal.h"
#include "Platform/D3DSpans.h"

namespace {

using d3d::BlendSpanByShift;
using d3d::ColourSpan;
using d3d::CopySpan;
using d3d::Div255;
using d3d::GatherSpan;
using d3d::LaneSteps;
using d3d::ScaleSpan;
using d3d::ShadeSpan;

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

uint32_t Pack(SDL_Color c) {
    return (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
           (static_cast<uint32_t>(c.g) << 8) | c.b;
}

constexpr int kChunk = 256;  // pixels gathered at a time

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

// One textured triangle, smooth when asked (see FillSmooth); the number of
// pixels drawn.
int64_t RasterTriangle(SDL_Surface* dst, const IDirect3DTexture9& tex, int mode, const SDL_Vertex* v0,
                       const SDL_Vertex* v1, const SDL_Vertex* v2, bool smooth) {
    Triangle t;
    if (!TakeTriangle(v0, v1, v2, &tex, &t)) return 0;
    Setup s;
    if (!Prepare(t, dst->clip_rect, static_cast<int>(tex.m_Width), static_cast<int>(tex.m_Height), s)) return 0;
    const bool uniform = SameColour(t.c[0], t.c[1]) && SameColour(t.c[1], t.c[2]);
    bool modColour = false, modAlpha = false;
    for (const SDL_Color& c : t.c) {
        modColour = modColour || c.r != 255 || c.g != 255 || c.b != 255;
        modAlpha = modAlpha || c.a != 255;
    }
    const bool plainCopy = mode == SDL_BLENDMODE_NONE && uniform && !modColour && !modAlpha;
    if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return 0;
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

// True when every texel of the rectangle is opaque (a lazily built table of
// transparent-texel counts, dropped at every upload).
bool RectOpaque(IDirect3DTexture9& tex, int x0, int y0, int x1, int y1) {
    const int w = static_cast<int>(tex.m_Width), h = static_cast<int>(tex.m_Height);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    if (x1 <= x0 || y1 <= y0) return false;
    std::vector<uint32_t>& table = tex.m_ClearCounts;
    if (table.empty()) {
        const uint32_t* px = tex.m_Pixels.data();
        d3d::BuildCountTable(w, h, table,
                             [&](int x, int y) { return (px[static_cast<size_t>(y) * w + x] >> 24) != 0xFF; });
    }
    return d3d::CountIn(table, w, x0, y0, x1, y1) == 0;
}

// The texture's wholly transparent 16 x 16 blocks (see m_ClearBlocks).
constexpr int kBlockShift = 4;

struct ClearBlocks {
    const uint8_t* blocks = nullptr;
    int across = 0;
    // True when every texel of columns x0..x1 and rows y0..y1 (inclusive,
    // inside the texture) lies in a transparent block.
    bool Clear(int x0, int y0, int x1, int y1) const {
        if (!blocks) return false;
        for (int by = y0 >> kBlockShift; by <= y1 >> kBlockShift; ++by)
            for (int bx = x0 >> kBlockShift; bx <= x1 >> kBlockShift; ++bx)
                if (!blocks[static_cast<size_t>(by) * across + bx]) return false;
        return true;
    }
};

ClearBlocks ClearBlocksOf(IDirect3DTexture9& tex) {
    const int w = static_cast<int>(tex.m_Width), h = static_cast<int>(tex.m_Height);
    const int across = (w + (1 << kBlockShift) - 1) >> kBlockShift, down = (h + (1 << kBlockShift) - 1) >> kBlockShift;
    std::vector<uint8_t>& blocks = tex.m_ClearBlocks;
    if (blocks.empty()) {
        blocks.assign(static_cast<size_t>(across) * down, 1u);
        for (int y = 0; y < h; ++y) {
            const uint32_t* px = &tex.m_Pixels[static_cast<size_t>(y) * w];
            uint8_t* row = &blocks[static_cast<size_t>(y >> kBlockShift) * across];
            for (int x = 0; x < w; ++x)
                if (px[x] >> 24) row[x >> kBlockShift] = 0;
        }
    }
    return ClearBlocks{blocks.data(), across};
}

// The texture's runs of texels not wholly transparent, row by row (see
// m_RowRuns), made for its current pixels. Gaps shorter than kRunGap are
// bridged: the spans pass over such gaps about as fast as they skip them.
constexpr int kRunGap = 16;

struct SolidRuns {
    const uint32_t* rowRuns = nullptr;
    const int32_t* runs = nullptr;
};

SolidRuns SolidRunsOf(IDirect3DTexture9& tex) {
    if (tex.m_RunsVersion != tex.m_Version) {
        const int w = static_cast<int>(tex.m_Width), h = static_cast<int>(tex.m_Height);
        std::vector<uint32_t>& rowRuns = tex.m_RowRuns;
        std::vector<int32_t>& runs = tex.m_Runs;
        rowRuns.assign(static_cast<size_t>(h) + 1, 0u);
        runs.clear();
        for (int y = 0; y < h; ++y) {
            const uint32_t* px = &tex.m_Pixels[static_cast<size_t>(y) * w];
            const size_t rowFirst = runs.size();
            for (int x = 0; x < w;) {
                while (x < w && (px[x] >> 24) == 0) ++x;
                if (x == w) break;
                const int first = x;
                while (x < w && (px[x] >> 24) != 0) ++x;
                if (runs.size() > rowFirst && first - runs.back() < kRunGap) {
                    runs.back() = x;
                } else {
                    runs.push_back(first);
                    runs.push_back(x);
                }
            }
            rowRuns[static_cast<size_t>(y) + 1] = static_cast<uint32_t>(runs.size() / 2);
        }
        tex.m_RunsVersion = tex.m_Version;
    }
    return SolidRuns{tex.m_RowRuns.data(), tex.m_Runs.data()};
}

// An axis-aligned sprite quad as SDL's software renderer takes it: the
// texture rectangle it reads, where it lands, its one colour.
struct Quad {
    SDL_Rect src;
    SDL_FRect dst;
    SDL_Color colour;
};

// What SDL's software renderer makes of the triangle pair (prev, cur): true
// when it draws it as one rectangle (same test, same float comparisons).
bool RectangleQuad(const SDL_Vertex* v, const int* prev, const int* cur, int texW, int texH, Quad* quad) {
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        if (prev[j] == cur[0] || prev[j] == cur[1] || prev[j] == cur[2]) ++shared;
    if (shared != 2) return false;
    const int k0 = cur[0], k1 = cur[1], k2 = cur[2];
    float x0 = v[k0].position.x, y0 = v[k0].position.y, x1 = v[k1].position.x, y1 = v[k1].position.y;
    float x2 = v[k2].position.x, y2 = v[k2].position.y;
    int A, B, C, C2;
    if (x0 <= x1 && y0 <= y1) A = (x0 <= x2 && y0 <= y2) ? k0 : k2;
    else A = (x1 <= x2 && y1 <= y2) ? k1 : k2;
    if (x0 >= x1 && y0 >= y1) B = (x0 >= x2 && y0 >= y2) ? k0 : k2;
    else B = (x1 >= x2 && y1 >= y2) ? k1 : k2;
    C = (k0 != A && k0 != B) ? k0 : (k1 != A && k1 != B) ? k1 : k2;
    C2 = (prev[0] != A && prev[0] != B) ? prev[0] : (prev[1] != A && prev[1] != B) ? prev[1] : prev[2];
    x0 = v[A].position.x;
    y0 = v[A].position.y;
    x1 = v[B].position.x;
    y1 = v[B].position.y;
    for (int corner : {C, C2}) {
        x2 = v[corner].position.x;
        y2 = v[corner].position.y;
        if (!((x0 == x2 && y1 == y2) || (y0 == y2 && x1 == x2))) return false;
    }
    uint32_t colours[4];
    const int corners[4] = {A, B, C, C2};
    for (int n = 0; n < 4; ++n) std::memcpy(&colours[n], &v[corners[n]].color, 4);
    if (colours[0] != colours[1] || colours[0] != colours[2] || colours[0] != colours[3]) return false;
    quad->src = SDL_Rect{0, 0, 0, 0};
    if (texW > 0) {
        quad->src.x = static_cast<int>(v[A].tex_coord.x * texW);
        quad->src.y = static_cast<int>(v[A].tex_coord.y * texH);
        quad->src.w = static_cast<int>(v[B].tex_coord.x * texW - quad->src.x);
        quad->src.h = static_cast<int>(v[B].tex_coord.y * texH - quad->src.y);
    }
    quad->dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    quad->colour = v[k0].color;
    return true;
}

enum class Formula { Copy, ByShift, Exact };

// The part of dst inside the back buffer's clip, false when none is.
bool ClipToBuffer(const SDL_Surface* out, const SDL_Rect& dst, int* x0, int* y0, int* x1, int* y1) {
    const SDL_Rect& clip = out->clip_rect;
    *x0 = std::max(dst.x, clip.x);
    *y0 = std::max(dst.y, clip.y);
    *x1 = std::min(dst.x + dst.w, clip.x + clip.w);
    *y1 = std::min(dst.y + dst.h, clip.y + clip.h);
    return *x1 > *x0 && *y1 > *y0;
}

// n texels onto n pixels by the formula SDL's blitter would take.
inline void PutSpan(Formula f, int mode, uint32_t* o, const uint32_t* texels, uint32_t mod, int n) {
    if (f == Formula::Copy) CopySpan(o, texels, n);
    else if (f == Formula::ByShift) BlendSpanByShift(o, texels, n);
    else ShadeSpan(mode, o, texels, nullptr, mod, n);
}

// A rectangle of the texture onto dst (x, y, w, h: where SDL puts the whole
// of it), scaled by SDL's nearest stepping (one to one when the sizes agree),
// cut to the back buffer. solid, when given, holds the texture's runs of
// texels not wholly transparent: one to one under a blend, only they are
// blended (the others leave the pixels as they are).
void BlitRect(SDL_Surface* out, const uint32_t* pixels, size_t texWidth, const SDL_Rect& src, const SDL_Rect& dst,
              int mode, Formula f, SDL_Color c, const SolidRuns* solid = nullptr) {
    int x0, y0, x1, y1;
    if (!ClipToBuffer(out, dst, &x0, &y0, &x1, &y1)) return;
    const bool scaled = src.w != dst.w || src.h != dst.h;
    if (solid && !scaled && f != Formula::Copy && mode != SDL_BLENDMODE_NONE) {
        const uint32_t mod = Pack(c);
        const int pitch = out->pitch / 4;
        // The texture's columns [c0, c1) land on [x0, x1).
        const int c0 = src.x + (x0 - dst.x), c1 = c0 + (x1 - x0);
        for (int y = y0; y < y1; ++y) {
            const int ty = src.y + (y - dst.y);
            const uint32_t* row = pixels + static_cast<size_t>(ty) * texWidth;
            uint32_t* o = static_cast<uint32_t*>(out->pixels) + static_cast<size_t>(y) * pitch + x0;
            const int32_t* run = solid->runs + 2 * size_t{solid->rowRuns[ty]};
            const int32_t* last = solid->runs + 2 * size_t{solid->rowRuns[ty + 1]};
            for (; run != last && run[0] < c1; run += 2) {
                const int from = std::max(run[0], c0), to = std::min(run[1], c1);
                if (to > from) PutSpan(f, mode, o + (from - c0), row + from, mod, to - from);
            }
        }
        return;
    }
    const uint32_t incx = static_cast<uint32_t>((src.w << 16) / dst.w);
    const uint32_t incy = static_cast<uint32_t>((src.h << 16) / dst.h);
    const int pitch = out->pitch / 4;
    const uint32_t posx0 = incx / 2 + static_cast<uint32_t>(x0 - dst.x) * incx;
    const uint32_t mod = Pack(c);
    uint32_t gathered[kChunk];
    for (int y = y0; y < y1; ++y) {
        const uint32_t posy = incy / 2 + static_cast<uint32_t>(y - dst.y) * incy;
        const uint32_t* row = pixels + static_cast<size_t>(src.y + static_cast<int>(posy >> 16)) * texWidth + src.x;
        uint32_t* o = static_cast<uint32_t*>(out->pixels) + static_cast<size_t>(y) * pitch + x0;
        uint32_t posx = posx0;
        for (int x = x0; x < x1;) {
            const int n = std::min(kChunk, x1 - x);
            const uint32_t* texels = row + (posx >> 16);
            if (scaled) {
                ScaleSpan(gathered, row, posx, incx, n);
                posx += static_cast<uint32_t>(n) * incx;
                texels = gathered;
            } else {
                posx += static_cast<uint32_t>(n) << 16;
            }
            PutSpan(f, mode, o, texels, mod, n);
            o += n;
            x += n;
        }
    }
}

// SDL's smooth stretch (the bilinear scaler of its software blitter, in its
// SSE form) of a w x h rectangle onto a dstW x dstH one, in 7-bit fixed point:
// the source position of each target pixel's centre, whole texels and
// sevenths of a 128th, with the pixels before the first texel centre and past
// the last one padded with the edge texels. Each target pixel depends on its
// own position only, so any part of the target can be worked out alone.
struct LinearAxis {
    // For target pixel j: the texel, its neighbour (the same at the edges)
    // and the weight of the neighbour (0..128).
    struct Tap {
        int first, second, weight;
    };
    int step = 0, start = 0, count = 0;
    void Set(int srcCount, int dstCount) {
        count = srcCount;
        step = static_cast<int>((static_cast<uint32_t>(srcCount) << 16) / static_cast<uint32_t>(dstCount));
        // The first centre at half a step (rounded as the scaler does), taken
        // back to the texel's origin.
        start = ((step + 1) >> 1) - 0x8000;
    }
    Tap At(int j) const {
        const int64_t fp = start + static_cast<int64_t>(j) * step;
        if (fp < 0) return Tap{0, std::min(1, count - 1), 0};
        const int index = static_cast<int>(fp >> 16);
        if (index > count - 2) return Tap{count - 1, count - 1, 0};  // (the last pair, wholly its second)
        return Tap{index, index + 1, static_cast<int>((fp >> 9) & 127)};
    }
};

// One target row of the smooth stretch, pixels [from, to) of it: the two
// source rows blended by the row's weight into 16-bit lanes over the texels
// the pixels reach, then each pixel as its two texels blended by its weight,
// all in one shift at the end, as the scaler rounds.
void StretchRowLinear(const uint32_t* row0, const uint32_t* row1, int rowWeight, const LinearAxis::Tap* taps, int n,
                      std::vector<uint64_t>& lanes, uint32_t* out) {
    const int lo = taps[0].first, hi = taps[n - 1].second;
    lanes.resize(static_cast<size_t>(hi - lo + 2));
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(128 - rowWeight));
    const __m128i take = _mm_set1_epi16(static_cast<int16_t>(rowWeight));
    uint64_t* v = lanes.data() - lo;
    int k = lo;
    for (; k + 2 <= hi + 1; k += 2) {
        const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + k)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + k)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + k),
                         _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)));
    }
    if (k <= hi) {
        const __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row0[k])), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row1[k])), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + k),
                         _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)));
    }
    // A pixel's four channels in 32-bit lanes: its two texels' lanes weighed.
    auto weigh = [&](const LinearAxis::Tap& t) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + t.first));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + t.second));
        const __m128i w = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(t.weight) << 16) |
                                                          static_cast<uint32_t>(128 - t.weight)));
        return _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), w), 14);
    };
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128i both = _mm_packs_epi32(weigh(taps[i]), weigh(taps[i + 1]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(both, both));
    }
    if (i < n) {
        const __m128i one = _mm_packs_epi32(weigh(taps[i]), weigh(taps[i]));
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
    }
}

// The smooth stretch of a rectangle of the texture onto dst (as a whole),
// worked out for the pixels [x0, x1) x [y0, y1) of the target only: put(y,
// x, texels, n) takes each run of n stretched texels from pixel (x, y) on.
// With clear blocks given, runs of kSkip pixels reading only transparent
// texels are left out (they change nothing under a blend).
template <typename Put>
void StretchLinear(const uint32_t* pixels, size_t texWidth, const SDL_Rect& src, const SDL_Rect& dst, int x0, int y0,
                   int x1, int y1, const ClearBlocks& clear, Put put) {
    static thread_local std::vector<uint64_t> lanes;
    LinearAxis across, down;
    across.Set(src.w, dst.w);
    down.Set(src.h, dst.h);
    LinearAxis::Tap taps[kChunk];
    uint32_t stretched[kChunk];
    const uint32_t* base = pixels + static_cast<size_t>(src.y) * texWidth + src.x;
    constexpr int kSkip = 32;
    const bool skipClear = clear.blocks != nullptr;
    // Down the target in strips of kChunk columns, their taps worked out once.
    for (int x = x0; x < x1;) {
        const int n = std::min(kChunk, x1 - x);
        for (int i = 0; i < n; ++i) taps[i] = across.At(x + i - dst.x);
        for (int y = y0; y < y1; ++y) {
            const LinearAxis::Tap r = down.At(y - dst.y);
            const uint32_t* row0 = base + static_cast<size_t>(r.first) * texWidth;
            const uint32_t* row1 = base + static_cast<size_t>(r.second) * texWidth;
            for (int i = 0; i < n;) {
                int end = n;
                if (skipClear) {
                    // The next run that reads something, up to the next one that does not.
                    auto clearRun = [&](int at) {
                        const int last = std::min(at + kSkip, n) - 1;
                        return clear.Clear(src.x + taps[at].first, src.y + r.first, src.x + taps[last].second,
                                           src.y + r.second);
                    };
                    while (i < n && clearRun(i)) i += kSkip;
                    if (i >= n) break;
                    end = i + kSkip;
                    while (end < n && !clearRun(end)) end += kSkip;
                    end = std::min(end, n);
                }
                StretchRowLinear(row0, row1, r.weight, taps + i, end - i, lanes, stretched);
                put(y, x + i, stretched, end - i);
                i = end;
            }
        }
        x += n;
    }
}

// A rectangle of the texture smoothly scaled onto dst as SDL's software
// renderer draws it: stretched (as a whole, then cut to the back buffer) and
// blended on one to one, which is what SDL does through its intermediate
// surface. Only the pixels that show are worked out; under a blend, what
// reads only transparent texels is skipped.
void BlitRectLinear(SDL_Surface* out, const uint32_t* pixels, size_t texWidth, const SDL_Rect& src, const SDL_Rect& dst,
                    int mode, Formula f, SDL_Color c, const ClearBlocks& clear) {
    int x0, y0, x1, y1;
    if (!ClipToBuffer(out, dst, &x0, &y0, &x1, &y1)) return;
    const int pitch = out->pitch / 4;
    const uint32_t mod = Pack(c);
    auto* o = static_cast<uint32_t*>(out->pixels);
    StretchLinear(pixels, texWidth, src, dst, x0, y0, x1, y1, f != Formula::Copy ? clear : ClearBlocks{},
                  [&](int y, int x, const uint32_t* texels, int n) {
                      PutSpan(f, mode, o + static_cast<size_t>(y) * pitch + x, texels, mod, n);
                  });
}

// An untextured rectangle quad as SDL's software renderer fills it: whole
// pixels (at least one each way), normal blending of the premultiplied
// colour, dst = dst (255 - a) / 255 + colour. The pixels it covered.
template <typename BeforeDrawing>
double FillQuad(SDL_Surface* out, const Quad& q, BeforeDrawing beforeDrawing) {
    if (q.dst.w == 0.0f || q.dst.h == 0.0f) return 0;
    SDL_Rect r{static_cast<int>(q.dst.x), static_cast<int>(q.dst.y), std::max(static_cast<int>(q.dst.w), 1),
               std::max(static_cast<int>(q.dst.h), 1)};
    const SDL_Rect& clip = out->clip_rect;
    const int x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
    const int x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return 0;
    beforeDrawing(nullptr);
    const uint32_t a = q.colour.a;
    const uint32_t colour = (a << 24) | ((q.colour.r * a / 255u) << 16) | ((q.colour.g * a / 255u) << 8) |
                            (q.colour.b * a / 255u);
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(255 - a));
    const int pitch = out->pitch / 4;
    for (int y = y0; y < y1; ++y) {
        uint32_t* o = static_cast<uint32_t*>(out->pixels) + static_cast<size_t>(y) * pitch;
        int x = x0;
        for (; x + 2 <= x1; x += 2) {
            const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(o + x)), zero);
            const __m128i v = _mm_add_epi16(Div255(_mm_mullo_epi16(d, keep)), c);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(v, zero));
        }
        if (x < x1) {
            const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(o[x])), zero);
            const __m128i v = _mm_add_epi16(Div255(_mm_mullo_epi16(d, keep)), c);
            o[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, zero)));
        }
    }
    return static_cast<double>(x1 - x0) * (y1 - y0);
}

// The texels a quad reads: a texture's, or a block of the layer's own (the
// compositor's), pitch texels to a row. texture is null for a block.
struct Source {
    const uint32_t* pixels;
    size_t pitch;
    int w, h;
    IDirect3DTexture9* texture;
};

Source SourceOf(IDirect3DTexture9& t) {
    return Source{t.m_Pixels.data(), t.m_Width, static_cast<int>(t.m_Width), static_cast<int>(t.m_Height), &t};
}

// Smoothly scaled quads kept from one frame to the next: a quad drawn again
// from the same texture contents onto the same target with the same blend
// (a layer of a zoomed world while the camera stands still) is put down
// from its stretched texels instead of being stretched again. Drawn first
// onto a waiting clear, what it makes of the clear's colour is kept, and put
// down as a copy (the clear is then made only around it). A quad is kept the
// second time it is met, so that what moves costs about what the stretch
// alone does; only quads of at least kMinKept pixels in the back buffer are
// kept, and no more than kBudget bytes of them. Room is made by dropping
// what was not drawn since the quad was last drawn (what a frame no longer
// draws); when that is not enough the quad is stretched as it comes, so that
// a frame drawing more than fits keeps what it can and never drops what it
// draws again.
class KeptStretches {
public:
    static constexpr int64_t kMinKept = 16384;
    static constexpr size_t kBudget = size_t{16} << 20;
    static constexpr size_t kMaxEntries = 32;

    struct Key {
        uint64_t version;  // the texture's pixels
        SDL_Rect src, dst;
        SDL_Rect region;  // the part of dst inside the back buffer: what is kept
        int mode;
        Formula f;
        uint32_t mod;
        bool overClear;  // drawn onto a waiting clear of this colour
        uint32_t clear;
        bool operator==(const Key& o) const {
            auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
                return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
            };
            return version == o.version && same(src, o.src) && same(dst, o.dst) && same(region, o.region) &&
                   mode == o.mode && f == o.f && mod == o.mod && overClear == o.overClear && clear == o.clear;
        }
    };
    struct Entry {
        Key key;
        uint64_t used = 0, before = 0;  // when last met, and the time before that
        bool built = false;
        // region.w x region.h pixels: the stretched texels, or over a clear
        // the quad's pixels on it.
        std::vector<uint32_t> pixels;
        // Per row of the region, the columns [first, last) that change the
        // back buffer (those holding texels not wholly transparent, under a blend).
        std::vector<std::pair<int, int>> rows;
    };

    // The entry for key, met once more; null when it is met the first time
    // (it is remembered, not built).
    Entry* Meet(const Key& key) {
        ++m_Clock;
        for (Entry& e : m_Entries)
            if (e.key == key) {
                e.before = e.used;
                e.used = m_Clock;
                return &e;
            }
        if (m_Entries.size() >= kMaxEntries) {
            auto oldest = std::min_element(m_Entries.begin(), m_Entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.used < b.used; });
            Release(*oldest);
            *oldest = std::move(m_Entries.back());
            m_Entries.pop_back();
        }
        m_Entries.push_back(Entry{key, m_Clock, 0, false, {}, {}});
        return nullptr;
    }
    // True when e may be built: room made for its region's pixels.
    bool MakeRoom(const Entry& e) {
        const size_t bytes = static_cast<size_t>(e.key.region.w) * e.key.region.h * 4;
        while (m_Held + bytes > kBudget) {
            Entry* oldest = nullptr;
            for (Entry& o : m_Entries)
                if (o.built && o.used < e.before && (!oldest || o.used < oldest->used)) oldest = &o;
            if (!oldest) return false;
            Release(*oldest);
        }
        return true;
    }
    void Built(Entry& e) {
        e.built = true;
        m_Held += e.pixels.size() * 4;
    }

private:
    void Release(Entry& e) {
        if (!e.built) return;
        m_Held -= e.pixels.size() * 4;
        std::vector<uint32_t>().swap(e.pixels);
        std::vector<std::pair<int, int>>().swap(e.rows);
        e.built = false;
    }
    std::vector<Entry> m_Entries;
    uint64_t m_Clock = 0;
    size_t m_Held = 0;  // bytes of built entries' pixels
};

KeptStretches& Kept() {
    static KeptStretches kept;
    return kept;
}

// Stretches the entry's region (see KeptStretches) from the texture.
void BuildKept(KeptStretches::Entry& e, const uint32_t* pixels, size_t texWidth, const ClearBlocks& clear) {
    const KeptStretches::Key& k = e.key;
    const SDL_Rect& r = k.region;
    const size_t w = static_cast<size_t>(r.w);
    e.pixels.assign(w * r.h, k.overClear ? k.clear : 0u);
    StretchLinear(pixels, texWidth, k.src, k.dst, r.x, r.y, r.x + r.w, r.y + r.h,
                  k.f != Formula::Copy ? clear : ClearBlocks{}, [&](int y, int x, const uint32_t* texels, int n) {
                      uint32_t* o = e.pixels.data() + static_cast<size_t>(y - r.y) * w + (x - r.x);
                      if (k.overClear) PutSpan(k.f, k.mode, o, texels, k.mod, n);
                      else CopySpan(o, texels, n);
                  });
    e.rows.assign(static_cast<size_t>(r.h), std::pair<int, int>(0, r.w));
    if (!k.overClear && k.f != Formula::Copy) {
        // Wholly transparent texels leave the pixels under a blend as they are.
        for (int y = 0; y < r.h; ++y) {
            const uint32_t* row = e.pixels.data() + static_cast<size_t>(y) * w;
            int first = 0, last = r.w;
            while (first < last && (row[first] >> 24) == 0) ++first;
            while (last > first && (row[last - 1] >> 24) == 0) --last;
            e.rows[static_cast<size_t>(y)] = {first, last};
        }
    }
}

// Draws the quad from its kept stretch when it has one (see KeptStretches);
// false leaves it to be stretched. beforeDrawing as DrawQuad's.
template <typename BeforeDrawing>
bool DrawKept(SDL_Surface* out, const Source& tex, const SDL_Rect& src, const SDL_Rect& dst, int mode, Formula f,
              SDL_Color c, const ClearBlocks& clear, const uint32_t* underClear, BeforeDrawing beforeDrawing) {
    if (!tex.texture) return false;
    const int rx0 = std::max(dst.x, 0), ry0 = std::max(dst.y, 0);
    const int rx1 = std::min(dst.x + dst.w, out->w), ry1 = std::min(dst.y + dst.h, out->h);
    if (rx1 <= rx0 || ry1 <= ry0 || static_cast<int64_t>(rx1 - rx0) * (ry1 - ry0) < KeptStretches::kMinKept)
        return false;
    int x0, y0, x1, y1;
    if (!ClipToBuffer(out, dst, &x0, &y0, &x1, &y1)) return false;
    const bool overClear = underClear && f != Formula::Copy;
    const KeptStretches::Key key{tex.texture->m_Version, src, dst, SDL_Rect{rx0, ry0, rx1 - rx0, ry1 - ry0}, mode, f,
                                 Pack(c), overClear, overClear ? *underClear : 0u};
    KeptStretches& kept = Kept();
    KeptStretches::Entry* e = kept.Meet(key);
    if (!e) return false;
    if (!e->built) {
        if (!kept.MakeRoom(*e)) return false;
        BuildKept(*e, tex.pixels, tex.pitch, clear);
        kept.Built(*e);
    }
    const SDL_Rect shown{x0, y0, x1 - x0, y1 - y0};
    const bool whole = overClear || f == Formula::Copy;
    beforeDrawing(whole ? &shown : nullptr);
    const int pitch = out->pitch / 4;
    const size_t w = static_cast<size_t>(rx1 - rx0);
    for (int y = y0; y < y1; ++y) {
        uint32_t* o = static_cast<uint32_t*>(out->pixels) + static_cast<size_t>(y) * pitch;
        const uint32_t* row = e->pixels.data() + static_cast<size_t>(y - ry0) * w - rx0;
        if (whole) {
            std::memcpy(o + x0, row + x0, static_cast<size_t>(x1 - x0) * 4);
            continue;
        }
        const std::pair<int, int>& span = e->rows[static_cast<size_t>(y - ry0)];
        const int from = std::max(x0, rx0 + span.first), to = std::min(x1, rx0 + span.second);
        if (to > from) PutSpan(f, mode, o + from, row + from, key.mod, to - from);
    }
    return true;
}

// Draws a quad as SDL's software renderer copies it, when the layer can:
// false leaves it to SDL. *kind says how it was drawn, *pixels the pixels it
// covers. Just before it draws it calls beforeDrawing(&rect) with the
// rectangle it overwrites (an opaque copy), or beforeDrawing(nullptr).
// underClear is the colour of a clear waiting for the drawing, or null.
template <typename BeforeDrawing>
bool DrawQuad(SDL_Surface* out, const Source& tex, const Quad& q, int mode, bool linear, DrawProfile::Kind* kind,
              double* pixels, const uint32_t* underClear, BeforeDrawing beforeDrawing) {
    *kind = DrawProfile::Rect;
    *pixels = 0;
    if (q.src.w <= 0 || q.src.h <= 0) return q.src.w == 0 || q.src.h == 0;  // flipped: SDL's; empty: nothing
    // The source rectangle within the texture, the target as SDL cuts it.
    SDL_Rect src = q.src;
    const int texW = tex.w, texH = tex.h;
    const int sx1 = std::min(src.x + src.w, texW), sy1 = std::min(src.y + src.h, texH);
    src.x = std::max(src.x, 0);
    src.y = std::max(src.y, 0);
    src.w = sx1 - src.x;
    src.h = sy1 - src.y;
    if (src.w <= 0 || src.h <= 0) return true;
    const float vw = static_cast<float>(out->w), vh = static_cast<float>(out->h);
    if (!(q.dst.w > 0 && q.dst.h > 0) || q.dst.x >= vw || q.dst.y >= vh || q.dst.x + q.dst.w <= 0 ||
        q.dst.y + q.dst.h <= 0)
        return true;
    const SDL_Rect dst{static_cast<int>(q.dst.x), static_cast<int>(q.dst.y), static_cast<int>(q.dst.w),
                       static_cast<int>(q.dst.h)};
    const bool unscaled = src.w == dst.w && src.h == dst.h;
    if (!unscaled) *kind = DrawProfile::RectScaled;
    if (dst.w <= 0 || dst.h <= 0) return true;
    {
        int cx0, cy0, cx1, cy1;  // what shows of it
        if (ClipToBuffer(out, dst, &cx0, &cy0, &cx1, &cy1)) *pixels = static_cast<double>(cx1 - cx0) * (cy1 - cy0);
    }
    const bool white = q.colour.r == 255 && q.colour.g == 255 && q.colour.b == 255 && q.colour.a == 255;
    if ((mode == SDL_BLENDMODE_NONE && !white) ||
        (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD))
        return false;
    const bool crossing = dst.x < 0 || dst.y < 0 || dst.x + dst.w > out->w || dst.y + dst.h > out->h;
    Formula f = Formula::Exact;
    if (!unscaled && linear) {
        // SDL's scaler refuses sides past 65535; a rectangle reaching past
        // the back buffer is stretched whole into a surface of its own first,
        // which SDL cannot make past 2 GB. Either way SDL draws nothing.
        constexpr int kMaxSide = 65535;
        if (src.w > kMaxSide || src.h > kMaxSide || dst.w > kMaxSide || dst.h > kMaxSide) return true;
        if (crossing && static_cast<int64_t>(dst.w) * 4 * dst.h > INT32_MAX) return true;
        // Stretched, then blended one to one (through SDL's intermediate
        // surface, or straight when there is no blend): the blend of an
        // unscaled copy.
        if (mode == SDL_BLENDMODE_NONE) f = Formula::Copy;
        else if (mode == SDL_BLENDMODE_BLEND && white) f = Formula::ByShift;
        // Opaque texels stretch to opaque pixels, which blend on as themselves
        // (a background scaled to the screen: the clear under it is dropped).
        if (mode == SDL_BLENDMODE_BLEND && white && tex.texture &&
            RectOpaque(*tex.texture, src.x, src.y, src.x + src.w, src.y + src.h)) {
            f = Formula::Copy;
            *kind = DrawProfile::RectCopy;
        }
        const ClearBlocks clear = tex.texture && f != Formula::Copy ? ClearBlocksOf(*tex.texture) : ClearBlocks{};
        if (DrawKept(out, tex, src, dst, mode, f, q.colour, clear, underClear, beforeDrawing)) return true;
        beforeDrawing(f == Formula::Copy ? &dst : nullptr);
        BlitRectLinear(out, tex.pixels, tex.pitch, src, dst, mode, f, q.colour, clear);
        return true;
    }
    if (mode == SDL_BLENDMODE_NONE) {
        f = Formula::Copy;
    } else if (mode == SDL_BLENDMODE_BLEND && white) {
        // One to one: SDL's per-pixel alpha blitter. Scaled inside the back
        // buffer: blended as it is scaled, by the generic blitter; reaching
        // past its edge: scaled apart first, then blended one to one.
        f = (unscaled || crossing) ? Formula::ByShift : Formula::Exact;
        // An opaque rectangle blended at full strength is a copy.
        if (unscaled && tex.texture && RectOpaque(*tex.texture, src.x, src.y, src.x + src.w, src.y + src.h)) {
            f = Formula::Copy;
            *kind = DrawProfile::RectCopy;
        }
    }
    beforeDrawing(f == Formula::Copy ? &dst : nullptr);
    if (unscaled && tex.texture && f != Formula::Copy) {
        const SolidRuns solid = SolidRunsOf(*tex.texture);
        BlitRect(out, tex.pixels, tex.pitch, src, dst, mode, f, q.colour, &solid);
    } else {
        BlitRect(out, tex.pixels, tex.pitch, src, dst, mode, f, q.colour);
    }
    return true;
}

}  // namespace

namespace d3d {

bool SoftwareQuad(const SDL_Vertex* vertices, const int* prev, const int* cur, int texW, int texH, int mode,
                  bool* toSdl) {
    Quad q;
    *toSdl = false;
    if (!RectangleQuad(vertices, prev, cur, texW, texH, &q)) return false;
    // What DrawQuad refuses, or may refuse (it draws nothing of some of these).
    const bool white = q.colour.r == 255 && q.colour.g == 255 && q.colour.b == 255 && q.colour.a == 255;
    *toSdl = texW > 0 && (q.src.w < 0 || q.src.h < 0 || (mode == SDL_BLENDMODE_NONE && !white) ||
                          (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD));
    return true;
}

bool BlockOneToOne(const SDL_Vertex* vertices, const int* indices, int w, int h, int texW, int texH, int* x, int* y) {
    Quad q;
    if (!RectangleQuad(vertices, indices, indices + 3, texW, texH, &q)) return false;
    const bool white = q.colour.r == 255 && q.colour.g == 255 && q.colour.b == 255 && q.colour.a == 255;
    const int x0 = static_cast<int>(q.dst.x), y0 = static_cast<int>(q.dst.y);
    if (!white || q.src.x != 0 || q.src.y != 0 || q.src.w != w || q.src.h != h) return false;
    if (q.dst.x != static_cast<float>(x0) || q.dst.y != static_cast<float>(y0) || q.dst.w != static_cast<float>(w) ||
        q.dst.h != static_cast<float>(h))
        return false;
    *x = x0;
    *y = y0;
    return true;
}

bool DrawBlockSoftware(IDirect3DDevice9::Impl& d, const uint32_t* pixels, int w, int h, int texW, int texH,
                       const SDL_Vertex* vertices, const int* indices, int mode) {
    Quad q;
    if (!RectangleQuad(vertices, indices, indices + 3, texW, texH, &q)) return false;
    DrawProfile::Kind kind;
    double covered;
    return DrawQuad(d.surface, Source{pixels, static_cast<size_t>(w), w, h, nullptr}, q, mode, false, &kind, &covered,
                    nullptr, [&](const SDL_Rect*) { ResolveClear(d); });
}

HRESULT DrawSoftware(IDirect3DDevice9* device, IDirect3DTexture9* texture, const SDL_Vertex* vertices, int count,
                     const int* indices, int indexCount, int mode, Filter filter) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    const bool linear = filter != Filter::Nearest;
    // SDL's copy of the texture, made when SDL first has to draw from it.
    SDL_Texture* native = nullptr;
    SDL_Surface* dst = d.surface;
    const int texW = texture ? static_cast<int>(texture->m_Width) : 0;
    const int texH = texture ? static_cast<int>(texture->m_Height) : 0;
    SDL_RenderFlush(d.renderer);

    // The rectangles SDL draws gather here, each with indices of its own, so
    // that SDL pairs them exactly as they were paired here.
    std::vector<SDL_Vertex>& pv = d.passVertices;
    std::vector<int>& pi = d.passIndices;
    pv.clear();
    pi.clear();
    int passMode = mode;
    DrawProfile::Kind passKind = DrawProfile::Rect;
    double passPixels = 0;
    HRESULT result = S_OK;
    auto flush = [&]() {
        if (pi.empty()) return;
        ResolveClear(d);
        const double start = d.profile ? ProfileClock() : 0;
        if (texture && !native) {
            native = NativeTexture(texture);
            if (!native) {
                result = E_FAIL;
                pv.clear();
                pi.clear();
                return;
            }
            SDL_SetTextureScaleMode(native, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        if (native) SDL_SetTextureBlendMode(native, static_cast<SDL_BlendMode>(passMode));
        else SDL_SetRenderDrawBlendMode(d.renderer, static_cast<SDL_BlendMode>(passMode));
        if (SDL_RenderGeometry(d.renderer, native, pv.data(), static_cast<int>(pv.size()), pi.data(),
                               static_cast<int>(pi.size())) != 0)
            result = E_FAIL;
        Profile(d, passKind, passMode, start, passPixels, pi.size() / 6);
        pv.clear();
        pi.clear();
        passPixels = 0;
    };
    auto pass = [&](const int* corners, int n, int pieceMode, DrawProfile::Kind kind, double pixels) {
        if (pieceMode != passMode || kind != passKind) {
            flush();
            passMode = pieceMode;
            passKind = kind;
        }
        passPixels += pixels;
        AppendCorners(vertices, corners, n, static_cast<int>(pv.size()), pv, pi);
    };
    auto triangle = [&](const int* k) {
        ResolveClear(d);
        if (!texture) {
            const double start = d.profile ? ProfileClock() : 0;
            const int64_t drawn = FillTriangle(dst, mode, &vertices[k[0]], &vertices[k[1]], &vertices[k[2]]);
            Profile(d, DrawProfile::Untextured, mode, start, static_cast<double>(drawn));
            return;
        }
        const double start = d.profile ? ProfileClock() : 0;
        const int64_t drawn = RasterTriangle(dst, *texture, mode, &vertices[k[0]], &vertices[k[1]], &vertices[k[2]],
                                             filter == Filter::Smooth);
        Profile(d, DrawProfile::Triangles, mode, start, static_cast<double>(drawn));
    };

    WalkTrianglePairs(
        indices, indexCount,
        [&](const int* prev, const int* cur) {
            Quad q;
            if (!RectangleQuad(vertices, prev, cur, texW, texH, &q)) return false;
            DrawProfile::Kind kind;
            double pixels = 0;
            flush();
            const double start = d.profile ? ProfileClock() : 0;
            // A waiting clear is made only where an opaque copy, or a kept
            // smooth stretch drawn onto it, leaves the back buffer uncovered
            // (none at all under a full-screen one).
            auto beforeDrawing = [&](const SDL_Rect* overwritten) { ResolveClear(d, overwritten); };
            if (!texture) {
                // SDL fills an untextured rectangle with normal blending, whatever the blend.
                pixels = FillQuad(dst, q, beforeDrawing);
                Profile(d, DrawProfile::Untextured, SDL_BLENDMODE_BLEND, start, pixels);
            } else if (DrawQuad(dst, SourceOf(*texture), q, mode, linear, &kind, &pixels,
                                d.clearPending ? &d.clearColour : nullptr, beforeDrawing)) {
                Profile(d, kind, kind == DrawProfile::RectCopy ? SDL_BLENDMODE_NONE : mode, start, pixels);
            } else {
                const int pair[6] = {prev[0], prev[1], prev[2], cur[0], cur[1], cur[2]};
                pass(pair, 6, mode, kind, pixels);
            }
            return true;
        },
        [&](const int* corners) {
            flush();
            triangle(corners);
        });
    flush();
    if (native) SDL_SetTextureBlendMode(native, static_cast<SDL_BlendMode>(mode));
    else SDL_SetRenderDrawBlendMode(d.renderer, static_cast<SDL_BlendMode>(mode));
    return result;
}

}  // namespace d3d
