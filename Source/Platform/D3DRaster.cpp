// Drawing on the software back buffer (the headless device, and a window
// whose renderer is SDL's software one), bit for bit as SDL's software
// renderer draws there, without its per-pixel divisions, tests and calls:
// the draw's entry points, which take the same triangle pairs for rectangles
// as SDL does and pass the rest to the triangle rasteriser
// (D3DRasterTriangles.cpp); and the axis-aligned sprite quads themselves,
// copied, blended or scaled by nearest texels in tight loops, opaque ones as
// plain copies, untextured ones filled (smooth scaling is in
// D3DRasterStretch.cpp). SDL's blitters differ in their rounding, and which
// one it takes is followed too. What the layer does not draw itself (flipped
// quads) goes to SDL.
#include <SDL.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/D3DRaster.h"

namespace d3d::raster {

namespace {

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

// The texture's table of clear blocks (see m_ClearBlocks), made when first
// asked for after an upload.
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

// Which textured rectangle quads SDL draws, not the layer: flipped ones, and
// those under a blend or a colour the layer does not draw (no blending with
// a colour other than white). DrawQuad leaves them to SDL, and the frame
// takes their whole box into its damage (SoftwareQuad).
bool LeftToSdl(const Quad& q, int mode) {
    return q.src.w < 0 || q.src.h < 0 || !LayerBlends(mode) || (mode == SDL_BLENDMODE_NONE && !IsWhite(q.colour));
}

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

// An untextured rectangle quad as SDL's software renderer fills it: whole
// pixels (at least one each way), normal blending of the premultiplied
// colour, dst = dst (255 - a) / 255 + colour. The pixels it covered.
double FillQuad(SDL_Surface* out, const Quad& q, const BeforeDrawing& beforeDrawing) {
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

Source SourceOf(IDirect3DTexture9& t) {
    return Source{t.m_Pixels.data(), t.m_Width, static_cast<int>(t.m_Width), static_cast<int>(t.m_Height), &t};
}

// Draws a quad as SDL's software renderer copies it, when the layer can:
// false leaves it to SDL. *kind says how it was drawn, *pixels the pixels it
// covers. Just before it draws it calls beforeDrawing(&rect) with the
// rectangle it overwrites (an opaque copy), or beforeDrawing(nullptr).
// underClear is the colour of a clear waiting for the drawing, or null.
bool DrawQuad(SDL_Surface* out, const Source& tex, const Quad& q, int mode, bool linear, DrawProfile::Kind* kind,
              double* pixels, const uint32_t* underClear, const BeforeDrawing& beforeDrawing) {
    *kind = DrawProfile::Rect;
    *pixels = 0;
    if (LeftToSdl(q, mode)) return false;
    if (q.src.w == 0 || q.src.h == 0) return true;  // empty: nothing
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
    const bool white = IsWhite(q.colour);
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

}  // namespace d3d::raster

namespace d3d {

using namespace raster;

bool SoftwareQuad(const SDL_Vertex* vertices, const int* prev, const int* cur, int texW, int texH, int mode,
                  bool* toSdl) {
    Quad q;
    *toSdl = false;
    if (!RectangleQuad(vertices, prev, cur, texW, texH, &q)) return false;
    *toSdl = texW > 0 && LeftToSdl(q, mode);
    return true;
}

bool BlockOneToOne(const SDL_Vertex* vertices, const int* indices, int w, int h, int texW, int texH, int* x, int* y) {
    Quad q;
    if (!RectangleQuad(vertices, indices, indices + 3, texW, texH, &q)) return false;
    const int x0 = static_cast<int>(q.dst.x), y0 = static_cast<int>(q.dst.y);
    if (!IsWhite(q.colour) || q.src.x != 0 || q.src.y != 0 || q.src.w != w || q.src.h != h) return false;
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
