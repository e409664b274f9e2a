// Drawing on the software back buffer, bit for bit as SDL's software renderer
// draws there (the device's entry points are declared in D3DInternal.h). The
// bodies, by concern:
//   D3DRaster.cpp           rectangle quads: copied, blended or scaled by
//                           nearest texels, untextured fills; a draw sorted
//                           into rectangles, triangles and what goes to SDL
//   D3DRasterTriangles.cpp  the triangle rasteriser: textured triangles (by
//                           nearest texels or smooth) and untextured ones
//   D3DRasterStretch.cpp    smoothly scaled rectangles: SDL's bilinear
//                           stretch, and the stretches kept between frames
// This header holds what the three share.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "Platform/D3DInternal.h"
#include "Platform/D3DSpans.h"

namespace d3d::raster {

constexpr int kChunk = 256;  // pixels gathered at a time

// A vertex colour as the spans take it, 0xAARRGGBB.
inline uint32_t Pack(SDL_Color c) {
    return (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
           (static_cast<uint32_t>(c.g) << 8) | c.b;
}

// A vertex colour that leaves texels as they are: white, opaque.
inline bool IsWhite(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// The SDL blend modes the layer draws under: none, normal and additive.
inline bool LayerBlends(int mode) {
    return mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD;
}

// How a rectangle's texels are put down, as the blitter SDL would take does
// it: copied, blended by the per-pixel alpha blitter's shifts, or by the
// generic blitter's exact arithmetic.
enum class Formula { Copy, ByShift, Exact };

// n texels onto n pixels by the formula SDL's blitter would take.
inline void PutSpan(Formula f, int mode, uint32_t* o, const uint32_t* texels, uint32_t mod, int n) {
    if (f == Formula::Copy) CopySpan(o, texels, n);
    else if (f == Formula::ByShift) BlendSpanByShift(o, texels, n);
    else ShadeSpan(mode, o, texels, nullptr, mod, n);
}

// The part of dst inside the back buffer's clip, false when none is.
inline bool ClipToBuffer(const SDL_Surface* out, const SDL_Rect& dst, int* x0, int* y0, int* x1, int* y1) {
    const SDL_Rect& clip = out->clip_rect;
    *x0 = std::max(dst.x, clip.x);
    *y0 = std::max(dst.y, clip.y);
    *x1 = std::min(dst.x + dst.w, clip.x + clip.w);
    *y1 = std::min(dst.y + dst.h, clip.y + clip.h);
    return *x1 > *x0 && *y1 > *y0;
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

// The texels a quad reads: a texture's, or a block of the layer's own (the
// compositor's), pitch texels to a row. texture is null for a block.
struct Source {
    const uint32_t* pixels;
    size_t pitch;
    int w, h;
    IDirect3DTexture9* texture;
};

// What a quad's drawing calls just before it writes pixels: with the
// rectangle it overwrites whole (an opaque copy), or with null. It refers to
// the caller's function, which must outlive the call it is passed to.
class BeforeDrawing {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, BeforeDrawing>>>
    BeforeDrawing(F&& f)  // NOLINT: made from the caller's lambda where it is passed
        : m_Function(const_cast<void*>(static_cast<const void*>(&f))),
          m_Call([](void* function, const SDL_Rect* overwritten) {
              (*static_cast<std::remove_reference_t<F>*>(function))(overwritten);
          }) {}
    void operator()(const SDL_Rect* overwritten) const { m_Call(m_Function, overwritten); }

private:
    void* m_Function;
    void (*m_Call)(void*, const SDL_Rect*);
};

// --- D3DRasterTriangles.cpp ---

// One textured triangle, smooth when asked; the number of pixels drawn.
int64_t RasterTriangle(SDL_Surface* dst, const IDirect3DTexture9& tex, int mode, const SDL_Vertex* v0,
                       const SDL_Vertex* v1, const SDL_Vertex* v2, bool smooth);
// One untextured triangle, its colour one or stepped across it; the number
// of pixels drawn.
int64_t FillTriangle(SDL_Surface* dst, int mode, const SDL_Vertex* v0, const SDL_Vertex* v1, const SDL_Vertex* v2);

// --- D3DRasterStretch.cpp ---

// A rectangle of the texture smoothly scaled onto dst, blended on by f; with
// clear blocks given, what reads only transparent texels is skipped.
void BlitRectLinear(SDL_Surface* out, const uint32_t* pixels, size_t texWidth, const SDL_Rect& src, const SDL_Rect& dst,
                    int mode, Formula f, SDL_Color c, const ClearBlocks& clear);
// Draws a smoothly scaled quad from its kept stretch when it has one; false
// leaves it to be stretched. underClear is the colour of a waiting clear, or
// null.
bool DrawKept(SDL_Surface* out, const Source& tex, const SDL_Rect& src, const SDL_Rect& dst, int mode, Formula f,
              SDL_Color c, const ClearBlocks& clear, const uint32_t* underClear, const BeforeDrawing& beforeDrawing);

}  // namespace d3d::raster
