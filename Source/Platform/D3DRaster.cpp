// Drawing on the software back buffer (the headless device, and a window
// whose renderer is SDL's software one): textured triangles are rasterised
// here, bit for bit as SDL's software renderer rasterises them, but with the
// row spans and the texel steps worked out exactly instead of testing and
// dividing at every pixel of the bounding box; axis-aligned sprite quads go
// on to SDL's blitters, opaque ones as plain copies. What SDL would draw is
// what is drawn: the same quads are taken for rectangles, the same integer
// vertices, edge rule, texel choice, modulation and blend arithmetic.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/D3DInternal.h"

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
    int64_t q = n / d;
    if ((n % d) != 0 && n < 0) --q;
    return q;
}

int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// floor(value / area) carried along a row: value grows by a fixed step per pixel.
struct Stepper {
    int64_t q, r, dq, dr, area;
    void Start(int64_t value, int64_t step, int64_t a) {
        area = a;
        q = FloorDiv(value, a);
        r = value - q * a;
        dq = FloorDiv(step, a);
        dr = step - dq * a;
    }
    void Next() {
        q += dq;
        r += dr;
        if (r >= area) {
            r -= area;
            ++q;
        }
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

// Per-pixel work of the general path (modulation and blend), on unpacked
// channels; the same integer steps as SDL's generic blitter.
template <int Mode>
inline uint32_t Shade(uint32_t texel, uint32_t dst, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma, bool modColour,
                      bool modAlpha) {
    uint32_t sA = texel >> 24, sR = (texel >> 16) & 0xFF, sG = (texel >> 8) & 0xFF, sB = texel & 0xFF;
    if (modColour) {
        sR = sR * mr / 255u;
        sG = sG * mg / 255u;
        sB = sB * mb / 255u;
    }
    if (modAlpha) sA = sA * ma / 255u;
    if (Mode == SDL_BLENDMODE_NONE) return (sA << 24) | (sR << 16) | (sG << 8) | sB;
    if (sA < 255) {
        sR = sR * sA / 255u;
        sG = sG * sA / 255u;
        sB = sB * sA / 255u;
    }
    uint32_t dA = dst >> 24, dR = (dst >> 16) & 0xFF, dG = (dst >> 8) & 0xFF, dB = dst & 0xFF;
    if (Mode == SDL_BLENDMODE_BLEND) {
        const uint32_t k = 255 - sA;
        dR = sR + k * dR / 255u;
        dG = sG + k * dG / 255u;
        dB = sB + k * dB / 255u;
        dA = sA + k * dA / 255u;
    } else {
        dR = std::min(255u, sR + dR);
        dG = std::min(255u, sG + dG);
        dB = std::min(255u, sB + dB);
    }
    return (dA << 24) | (dR << 16) | (dG << 8) | dB;
}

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

// The pixels of row values (e0, e1, e2) that lie inside: [*from, *to).
bool Span(const Setup& s, const int64_t* e, int* from, int* to) {
    int64_t lo = 0, hi = s.w;
    for (int k = 0; k < 3; ++k) {
        const int64_t step = s.sx[k], gap = s.need[k] - e[k];  // need value + x step >= need
        if (step > 0) {
            lo = std::max(lo, CeilDiv(gap, step));
        } else if (step < 0) {
            hi = std::min(hi, FloorDiv(-gap, -step) + 1);
        } else if (gap > 0) {
            return false;
        }
    }
    if (hi <= lo) return false;
    *from = static_cast<int>(lo);
    *to = static_cast<int>(hi);
    return true;
}

template <int Mode, bool Uniform>
int64_t Fill(const Setup& s, const Triangle& t, const IDirect3DTexture9& tex, SDL_Surface* dst, bool plainCopy,
          bool modColour, bool modAlpha) {
    const uint32_t* texels = tex.m_Pixels.data();
    const int64_t tw = tex.m_Width;
    const int pitch = dst->pitch / 4;
    uint32_t* rowPtr = static_cast<uint32_t*>(dst->pixels) + static_cast<size_t>(s.y0) * pitch + s.x0;
    const SDL_Color c0 = t.c[0], c1 = t.c[1], c2 = t.c[2];
    // Colour numerators w0 c0 + w1 c1 + w2 c2, with w2 = area - w0 - w1.
    auto colourRow = [&](const int64_t* e, int ch, int64_t* v, int64_t* step) {
        const int64_t k0 = ch == 0 ? c0.r : ch == 1 ? c0.g : ch == 2 ? c0.b : c0.a;
        const int64_t k1 = ch == 0 ? c1.r : ch == 1 ? c1.g : ch == 2 ? c1.b : c1.a;
        const int64_t k2 = ch == 0 ? c2.r : ch == 1 ? c2.g : ch == 2 ? c2.b : c2.a;
        *v = e[0] * (k0 - k2) + e[1] * (k1 - k2) + s.area * k2;
        *step = s.sx[0] * (k0 - k2) + s.sx[1] * (k1 - k2);
    };
    int64_t drawn = 0;
    for (int y = 0; y < s.h; ++y, rowPtr += pitch) {
        const int64_t e[3] = {s.row[0] + y * s.sy[0], s.row[1] + y * s.sy[1], s.row[2] + y * s.sy[2]};
        int from, to;
        if (!Span(s, e, &from, &to)) continue;
        drawn += to - from;
        Stepper u, v;
        u.Start(s.nx0 + y * s.nxy + from * s.nxx, s.nxx, s.area);
        v.Start(s.ny0 + y * s.nyy + from * s.nyx, s.nyx, s.area);
        uint32_t* out = rowPtr + from;
        if (plainCopy) {
            for (int x = from; x < to; ++x, ++out, u.Next(), v.Next()) *out = texels[v.q * tw + u.q];
            continue;
        }
        if (Uniform) {
            for (int x = from; x < to; ++x, ++out, u.Next(), v.Next())
                *out = Shade<Mode>(texels[v.q * tw + u.q], *out, c0.r, c0.g, c0.b, c0.a, modColour, modAlpha);
            continue;
        }
        const int64_t ef[3] = {e[0] + from * s.sx[0], e[1] + from * s.sx[1], e[2] + from * s.sx[2]};
        Stepper ch[4];
        for (int k = 0; k < 4; ++k) {
            int64_t value, step;
            colourRow(ef, k, &value, &step);
            ch[k].Start(value, step, s.area);
        }
        for (int x = from; x < to; ++x, ++out, u.Next(), v.Next()) {
            *out = Shade<Mode>(texels[v.q * tw + u.q], *out, static_cast<uint32_t>(ch[0].q),
                               static_cast<uint32_t>(ch[1].q), static_cast<uint32_t>(ch[2].q),
                               static_cast<uint32_t>(ch[3].q), modColour, modAlpha);
            for (Stepper& c : ch) c.Next();
        }
    }
    return drawn;
}

// One textured triangle; the number of pixels drawn.
int64_t RasterTriangle(SDL_Surface* dst, const IDirect3DTexture9& tex, int mode, const SDL_Vertex* v0,
                    const SDL_Vertex* v1, const SDL_Vertex* v2) {
    Triangle t;
    const SDL_Vertex* v[3] = {v0, v1, v2};
    for (int k = 0; k < 3; ++k) {
        const float x = v[k]->position.x, y = v[k]->position.y;
        if (!(x > -kMaxCoord && x < kMaxCoord && y > -kMaxCoord && y < kMaxCoord)) return 0;
        t.d[k] = {static_cast<int>(x) * 2, static_cast<int>(y) * 2};
        t.s[k] = {static_cast<int>(v[k]->tex_coord.x * static_cast<float>(tex.m_Width)),
                  static_cast<int>(v[k]->tex_coord.y * static_cast<float>(tex.m_Height))};
        t.c[k] = v[k]->color;
    }
    Setup s;
    if (!Prepare(t, dst->clip_rect, static_cast<int>(tex.m_Width), static_cast<int>(tex.m_Height), s)) return 0;
    const bool uniform = SameColour(t.c[0], t.c[1]) && SameColour(t.c[1], t.c[2]);
    bool modColour = false, modAlpha = false;
    for (const SDL_Color& c : t.c) {
        modColour = modColour || c.r != 255 || c.g != 255 || c.b != 255;
        modAlpha = modAlpha || c.a != 255;
    }
    const bool plainCopy = mode == SDL_BLENDMODE_NONE && uniform && !modColour && !modAlpha;
    switch (mode) {
        case SDL_BLENDMODE_NONE:
            if (uniform) return Fill<SDL_BLENDMODE_NONE, true>(s, t, tex, dst, plainCopy, modColour, modAlpha);
            return Fill<SDL_BLENDMODE_NONE, false>(s, t, tex, dst, plainCopy, modColour, modAlpha);
        case SDL_BLENDMODE_BLEND:
            if (uniform) return Fill<SDL_BLENDMODE_BLEND, true>(s, t, tex, dst, false, modColour, modAlpha);
            return Fill<SDL_BLENDMODE_BLEND, false>(s, t, tex, dst, false, modColour, modAlpha);
        case SDL_BLENDMODE_ADD:
            if (uniform) return Fill<SDL_BLENDMODE_ADD, true>(s, t, tex, dst, false, modColour, modAlpha);
            return Fill<SDL_BLENDMODE_ADD, false>(s, t, tex, dst, false, modColour, modAlpha);
    }
    return 0;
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
    const size_t stride = static_cast<size_t>(w) + 1;
    if (table.empty()) {
        table.assign(stride * (static_cast<size_t>(h) + 1), 0u);
        for (int y = 0; y < h; ++y) {
            uint32_t run = 0;
            const uint32_t* px = &tex.m_Pixels[static_cast<size_t>(y) * w];
            uint32_t* above = &table[static_cast<size_t>(y) * stride];
            uint32_t* row = above + stride;
            for (int x = 0; x < w; ++x) {
                run += (px[x] >> 24) != 0xFF;
                row[x + 1] = above[x + 1] + run;
            }
        }
    }
    auto at = [&](int x, int y) { return table[static_cast<size_t>(y) * stride + x]; };
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) == 0;
}

// What SDL's software renderer makes of the triangle pair (prev, cur): true
// when it draws it as one rectangle (same test, same float comparisons);
// srcRect receives the source rectangle it reads (x, y, w, h), whether it
// copies it unscaled and the size it covers.
bool RectangleQuad(const SDL_Vertex* v, const int* prev, const int* cur, int texW, int texH, int* srcRect) {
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
    const int sx = static_cast<int>(v[A].tex_coord.x * texW), sy = static_cast<int>(v[A].tex_coord.y * texH);
    const int sw = static_cast<int>(v[B].tex_coord.x * texW - sx), sh = static_cast<int>(v[B].tex_coord.y * texH - sy);
    // Drawn unscaled (a copy of the source rectangle) only when the
    // destination, cut to whole pixels, has the source's size.
    const float dw = x1 - x0, dh = y1 - y0;
    srcRect[0] = sx;
    srcRect[1] = sy;
    srcRect[2] = sw;
    srcRect[3] = sh;
    srcRect[4] = static_cast<int>(dw) == sw && static_cast<int>(dh) == sh;
    srcRect[5] = static_cast<int>(dw);
    srcRect[6] = static_cast<int>(dh);
    return true;
}

}  // namespace

namespace d3d {

HRESULT DrawSoftware(IDirect3DDevice9* device, IDirect3DTexture9* texture, const SDL_Vertex* vertices, int count,
                     const int* indices, int indexCount, int mode) {
    IDirect3DDevice9::Impl& d = *device->m_Impl;
    auto* native = static_cast<SDL_Texture*>(texture->m_Native);
    SDL_Surface* dst = d.surface;
    const int texW = static_cast<int>(texture->m_Width), texH = static_cast<int>(texture->m_Height);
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
        const double start = d.profile ? ProfileClock() : 0;
        SDL_SetTextureBlendMode(native, static_cast<SDL_BlendMode>(passMode));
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
        int local[6];
        int unique = 0;
        const int base = static_cast<int>(pv.size());
        for (int i = 0; i < n; ++i) {
            int found = -1;
            for (int j = 0; j < i; ++j)
                if (corners[j] == corners[i]) found = local[j];
            if (found < 0) {
                found = unique++;
                pv.push_back(vertices[corners[i]]);
            }
            local[i] = found;
            pi.push_back(base + found);
        }
    };
    auto triangle = [&](const int* k) {
        const double start = d.profile ? ProfileClock() : 0;
        const int64_t drawn = RasterTriangle(dst, *texture, mode, &vertices[k[0]], &vertices[k[1]], &vertices[k[2]]);
        Profile(d, DrawProfile::Triangles, mode, start, static_cast<double>(drawn));
    };

    int prev[3] = {-1, -1, -1};
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int* cur = &indices[i];
        if (prev[0] == -1) {
            std::copy(cur, cur + 3, prev);
            continue;
        }
        int src[7];
        if (RectangleQuad(vertices, prev, cur, texW, texH, src)) {
            const int pair[6] = {prev[0], prev[1], prev[2], cur[0], cur[1], cur[2]};
            uint32_t colour;
            std::memcpy(&colour, &vertices[cur[0]].color, 4);
            // An opaque rectangle blended at full strength is a copy.
            const bool copy = mode == SDL_BLENDMODE_BLEND && colour == 0xFFFFFFFFu && src[4] && src[0] >= 0 &&
                              src[1] >= 0 && src[2] > 0 && src[3] > 0 && src[0] + src[2] <= texW &&
                              src[1] + src[3] <= texH && RectOpaque(*texture, src[0], src[1], src[0] + src[2], src[1] + src[3]);
            const DrawProfile::Kind kind = copy ? DrawProfile::RectCopy : src[4] ? DrawProfile::Rect
                                                                                : DrawProfile::RectScaled;
            pass(pair, 6, copy ? SDL_BLENDMODE_NONE : mode, kind, std::fabs(static_cast<double>(src[5]) * src[6]));
            prev[0] = -1;
            continue;
        }
        flush();
        triangle(prev);
        std::copy(cur, cur + 3, prev);
    }
    if (prev[0] != -1) {
        flush();
        triangle(prev);
    }
    flush();
    SDL_SetTextureBlendMode(native, static_cast<SDL_BlendMode>(mode));
    return result;
}

}  // namespace d3d
