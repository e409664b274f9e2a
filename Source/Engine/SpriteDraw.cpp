// Drawing sprites through the shared sprite batch: one frame, clipped to a
// rectangle, tiled over an area, or repeated along a segment. Every call
// draws under the batch's current transform; the batch must be begun.
#include <cmath>

#include "Engine/Framework.h"
#include "Engine/SpriteCollection.h"

namespace {

// A pixel place as an integer. Places beyond any screen are held at 2^24
// pixels out (NaN goes there too), so that the clipping below never
// converts an unrepresentable float and its sums stay inside 32 bits.
int32_t PixelPlace(double v) {
    // Out-of-range values are clamped to ±2^24 so that later sums like X + W stay inside int32.
    // The test is written so that NaN fails it and then falls to -2^24, because NaN is not >=
    // kFar. In range, the cast truncates toward zero: 12.9 gives 12 and -3.7 gives -3.
    constexpr double kFar = 16777216.0;
    if (v > -kFar && v < kFar) return static_cast<int32_t>(v);
    return v >= kFar ? static_cast<int32_t>(kFar) : -static_cast<int32_t>(kFar);
}

IDirect3DTexture9* ModuleTexture(const SpriteCollection& c, const FrameModule* fm) {
    // An image index outside the table, or an image without a texture, gives null. Callers then
    // skip that one module and draw the rest of the frame.
    if (fm->image >= c.m_Images.size()) return nullptr;
    return c.m_Images[fm->image]->texture;
}

void DrawFrame(const SpriteCollection& c, const AnimationFrame* f, float x, float y, uint32_t colour) {
    if (!g_pSprite) return;
    // Modules are drawn in the frame's listed order, each at the sprite position plus its offset,
    // at the unrounded float position.
    for (int32_t i = 0; i < f->moduleCount; ++i) {
        const FrameModule* fm = c.m_FrameModules[f->modules[i]];
        IDirect3DTexture9* tex = ModuleTexture(c, fm);
        if (!tex) continue;
        D3DXVECTOR3 pos(x + static_cast<float>(fm->OX), y + static_cast<float>(fm->OY), 0.0f);
        g_pSprite->Draw(tex, &fm->src, nullptr, &pos, colour);
    }
}

}  // namespace

void DrawSpriteFrame(const SpriteCollection& collection, float x, float y, int32_t animation, int32_t frame,
                     uint32_t colour) {
    // Drawing nothing is the whole answer to an animation or frame outside the tables.
    const AnimationFrame* f = collection.FindFrame(animation, frame);
    if (f) DrawFrame(collection, f, x, y, colour);
}

void CSprite::Render(const SpriteCollection& collection) { DrawSpriteFrame(collection, x, y, animation, frame, colour); }

void CSprite::RenderClipped(const SpriteCollection& collection, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    RECT clip;
    clip.left = PixelPlace(cx);
    clip.top = PixelPlace(cy);
    // The far edges are summed in double so that a large start plus width cannot overflow int32.
    // For example, 2,000,000,000 plus 500,000,000 gives 2.5e9, which is held at 2^24.
    clip.right = PixelPlace(static_cast<double>(cx) + cw);
    clip.bottom = PixelPlace(static_cast<double>(cy) + ch);
    RenderClipped(collection, clip);
}

void CSprite::RenderClipped(const SpriteCollection& collection, const RECT& clip) {
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const AnimationFrame* f = collection.FindFrame(animation, frame);
    if (!f || !g_pSprite) return;
    for (int32_t i = 0; i < f->moduleCount; ++i) {
        const FrameModule* fm = collection.m_FrameModules[f->modules[i]];
        IDirect3DTexture9* tex = ModuleTexture(collection, fm);
        if (!tex) continue;
        // Positions are truncated to whole pixels here, unlike Render, so that the source
        // rectangle can be cut by whole pixels.
        int32_t X = PixelPlace(x + static_cast<float>(fm->OX));
        int32_t Y = PixelPlace(y + static_cast<float>(fm->OY));
        int32_t W = fm->src.right - fm->src.left;
        int32_t H = fm->src.bottom - fm->src.top;
        // Modules wholly outside the clip are skipped. The others lose as many source pixels as
        // they overhang: X = 10 and W = 32 with clip.left = 20 loses 10 columns and is drawn from
        // X = 20.
        if (X > clip.right || Y > clip.bottom || Y + H < clip.top || X + W < clip.left) continue;
        RECT src = fm->src;
        if (X + W > clip.right) src.right -= X + W - clip.right;
        if (Y + H > clip.bottom) src.bottom -= Y + H - clip.bottom;
        if (X < clip.left) {
            src.left += clip.left - X;
            X = clip.left;
        }
        if (Y < clip.top) {
            src.top += clip.top - Y;
            Y = clip.top;
        }
        D3DXVECTOR3 pos(static_cast<float>(X), static_cast<float>(Y), 0.0f);
        g_pSprite->Draw(tex, &src, nullptr, &pos, colour);
    }
}

void CSprite::RenderTiled(const SpriteCollection& collection, int32_t w, int32_t h) {
    const AnimationFrame* f = collection.FindFrame(animation, frame);
    if (!f) return;
    // The step is the box around the placed modules. The clip below starts at that box's origin,
    // so the area begins at the frame's drawn top-left, not at (x, y).
    const int32_t W = f->moduleBounds.width, H = f->moduleBounds.height;
    // A frame without modules has no size to step by.
    if (W <= 0 || H <= 0) return;
    const int32_t bx = f->moduleBounds.x, by = f->moduleBounds.y;
    const int32_t A = w > 0 ? w : W;
    const int32_t B = h > 0 ? h : H;
    // These are the whole copies and the leftover per axis. For example, W = 32 and w = 100 give
    // nx = 3 and rx = 4: full copies at 0, 32 and 64, then a copy at 96 cut at the area's right
    // edge.
    const int32_t nx = A / W, ny = B / H;
    const int32_t rx = A - nx * W, ry = B - ny * H;
    const float ox = x, oy = y;
    RECT clip;
    clip.left = PixelPlace(ox + static_cast<float>(bx));
    clip.top = PixelPlace(oy + static_cast<float>(by));
    clip.right = PixelPlace(ox + static_cast<float>(static_cast<int64_t>(bx) + A));
    clip.bottom = PixelPlace(oy + static_cast<float>(static_cast<int64_t>(by) + B));

    // When the area is smaller than one frame on both axes, a single copy is drawn, cut to the
    // area.
    if (nx <= 0 && ny <= 0) {
        RenderClipped(collection, clip);
        return;
    }
    // x and y are moved for each copy because Render and RenderClipped read the members. They are
    // restored after the last copy.
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j) {
            x = ox + static_cast<float>(i * W);
            y = oy + static_cast<float>(j * H);
            Render(collection);
        }
    if (rx > 0)
        for (int32_t j = 0; j < ny; ++j) {
            x = ox + static_cast<float>(nx * W);
            y = oy + static_cast<float>(j * H);
            RenderClipped(collection, clip);
        }
    // The partial row runs i up to nx inclusive, so the corner where both leftovers meet is drawn
    // once.
    if (ry > 0)
        for (int32_t i = 0; i <= nx; ++i) {
            x = ox + static_cast<float>(i * W);
            y = oy + static_cast<float>(ny * H);
            RenderClipped(collection, clip);
        }
    x = ox;
    y = oy;
}

void CSprite::RenderAlongSegment(const SpriteCollection& collection, float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The negated test also rejects a NaN length, which fails every comparison.
    if (!(length > 0.0f) || !g_pSprite) return;
    D3DXMATRIX m;
    D3DXVECTOR2 translation(x1, y1);
    // π/2 minus atan2(dx, dy) turns the sprite's x axis onto the segment. (10, 0) gives 0; (0, 10)
    // gives π/2, onto +y.
    const float rotation = 1.57079632679489661923f - std::atan2(dx, dy);
    D3DXMatrixAffineTransformation2D(&m, 1.0f, nullptr, rotation, &translation);
    g_pSprite->SetTransform(&m);
    // The frame is tiled along the rotated x axis for the segment's length, at the frame's own
    // height. The sprite's x and y still offset it inside the rotated space.
    RenderTiled(collection, PixelPlace(length), -1);
    // The batch is left at identity afterwards, not at whatever transform it held before the call.
    g_pSprite->SetTransform(&g_matIdentity);
}
