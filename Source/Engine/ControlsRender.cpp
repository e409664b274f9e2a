// Drawing of the UI: the shown layers from the bottom (veil, zoom with the
// fade, controls), then the tooltip and the popup box with its blinking hint,
// icon and bobbing arrow; and the two shared box painters DrawFrame and
// DrawVerticalStrip.
#include <cmath>

#include "Engine/ControlsManager.h"
#include "Engine/Maths.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Engine/Framework.h"

namespace {

constexpr int32_t kAnimTooltip = 6;
constexpr int32_t kAnimVeil = 9;
constexpr int32_t kAnimPopup = 13;

// Scales alpha to 0..255 and puts it in the top byte, with red, green and blue at full; 0.5 gives
// 127 (truncated through int32_t), so the colour is 0x7FFFFFFF.
D3DCOLOR White(float alpha) {
    return (static_cast<uint32_t>(static_cast<int32_t>(alpha * 255.0f)) << 24) | 0xFFFFFFu;
}

// Every draw in this file checks this first, so a null collection or a missing animation or frame
// is skipped instead of drawn.
bool ValidFrame(SpriteCollection* c, int32_t animation, int32_t frame) {
    return c && animation >= 0 && animation < c->GetAnimCount() && frame >= 0 &&
           frame < c->GetAnimFrameCount(animation);
}

// One sprite value walks the pieces of a box.
struct Painter {
    // The collection the pieces come from; the sprite keeps the animation and colour fixed, while
    // At and Tiled change only its frame and position.
    SpriteCollection* c;
    CSprite s;
    Painter(SpriteCollection* collection, int32_t animation, D3DCOLOR colour) : c(collection) {
        s.animation = animation;
        s.colour = colour;
    }
    // Draws one untiled piece at (x, y); a frame the collection lacks draws nothing.
    void At(int32_t frame, int32_t x, int32_t y) {
        if (!ValidFrame(c, s.animation, frame)) return;
        s.frame = frame;
        s.x = static_cast<float>(x);
        s.y = static_cast<float>(y);
        s.Render(*c);
    }
    // Repeats the piece over w by h from (x, y); a zero w or h tiles along one axis only, as the
    // edges of DrawFrame do.
    void Tiled(int32_t frame, int32_t x, int32_t y, int32_t w, int32_t h) {
        if (!ValidFrame(c, s.animation, frame)) return;
        IntRect b = ModuleBounds(c, s.animation, frame);
        if (b.width <= 0 || b.height <= 0) return;  // a piece without pixels tiles nothing
        s.frame = frame;
        s.x = static_cast<float>(x);
        s.y = static_cast<float>(y);
        s.RenderTiled(*c, w, h);
    }
};

}  // namespace

// An empty rectangle when there is no collection or the frame is not found, which makes Tiled draw
// nothing.
IntRect ModuleBounds(const SpriteCollection* collection, int32_t animation, int32_t frame) {
    const AnimationFrame* f = collection ? collection->FindFrame(animation, frame) : nullptr;
    return f ? f->moduleBounds : IntRect();
}

// Nine pieces: corners 0, 2, 6, 8 at (x, y), (x+w, y), (x, y+h), (x+w, y+h); edges 1 and 7 tiled w
// wide, 3 and 5 tiled h tall; 4 fills the middle. With w = 100 the top-right corner sits at x+100.
// The middle is drawn before the right column and bottom row so those cover it, and a zero w or h
// leaves only the corners.
void DrawFrame(SpriteCollection* collection, int32_t animation, int32_t x, int32_t y, int32_t w, int32_t h,
               D3DCOLOR colour) {
    Painter p(collection, animation, colour);
    p.At(0, x, y);
    if (w > 0) p.Tiled(1, x, y, w, 0);
    if (h > 0) p.Tiled(3, x, y, 0, h);
    if (w > 0 && h > 0) p.Tiled(4, x, y, w, h);
    p.At(2, x + w, y);
    if (h > 0) p.Tiled(5, x + w, y, 0, h);
    p.At(6, x, y + h);
    if (w > 0) p.Tiled(7, x, y + h, w, 0);
    p.At(8, x + w, y + h);
}

// Frame 0 is the top cap, 3 the bottom cap, 4 the body tiled at the top cap's width, and 1 the two
// side lines between the caps. With h = 200, a bottom cap 20 high and a top cap 30 high, side is
// 150. A missing frame 3 counts as height 0. The caps go last so they cover the ends of the body
// and the sides.
void DrawVerticalStrip(SpriteCollection* collection, int32_t animation, int32_t x, int32_t y, int32_t w, int32_t h,
                       D3DCOLOR colour) {
    if (!ValidFrame(collection, animation, 0)) return;
    IntRect f0 = collection->GetFrameRect(animation, 0);
    int32_t h3 = ValidFrame(collection, animation, 3) ? collection->GetFrameRect(animation, 3).height : 0;
    Painter p(collection, animation, colour);
    if (h > 0) p.Tiled(4, x, y, f0.width, h);
    int32_t side = h - h3 - f0.height;
    if (side > 0) {
        p.Tiled(1, x + f0.x, y + f0.y + f0.height, 0, side);
        p.Tiled(1, x + f0.x + f0.width, y + f0.y + f0.height, 0, side);
    }
    p.At(0, x, y);
    p.At(3, x, y + h);
}

// Layers are drawn in the order of m_Shown, so a later layer lies over an earlier one; with no
// sprite batch or device nothing is drawn.
void CControlsManager::Render() {
    if (!g_pSprite || !m_pDevice) return;
    D3DXMATRIX m;
    for (CLayer* layer : m_Shown) {
        if (layer->isDarkening) {
            // The flush draws the queued sprites under the old transform before the veil changes
            // it.
            g_pSprite->Flush();
            m_pDevice->SetTransform(D3DTS_WORLD, &g_matIdentity);
            // The veil frame is stretched ten times in x and y; its alpha follows the layer's.
            D3DXMatrixScaling(&m, 10.0f, 10.0f, 1.0f);
            g_pSprite->SetTransform(&m);
            if (ValidFrame(&m_Sprites, kAnimVeil, 0)) DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, kAnimVeil, 0, White(layer->alpha));
            g_pSprite->SetTransform(&g_matIdentity);
        }
        // An animated layer grows from 0.9 to 1.0 along the eased alpha: alpha 0.5 eases to 0.5,
        // so k = 0.95. Scaling comes before the translation, so the layer shrinks toward its own
        // (X, Y).
        float s = layer->isAnimated ? EvalHermiteCurve(layer->alpha) : 1.0f;
        float k = 0.9f + 0.1f * s;
        // Queued sprites are flushed so that they are not drawn with this layer's transform.
        g_pSprite->Flush();
        D3DXMATRIX scale, move;
        D3DXMatrixScaling(&scale, k, k, 1.0f);
        D3DXMatrixTranslation(&move, static_cast<float>(layer->X), static_cast<float>(layer->Y), 0.0f);
        D3DXMatrixMultiply(&m, &scale, &move);
        m_pDevice->SetTransform(D3DTS_WORLD, &m);
        for (CCtrlBase* c : layer->controls) c->Render();
    }
    // The tooltip and the popup are drawn in screen coordinates, unscaled.
    g_pSprite->Flush();
    m_pDevice->SetTransform(D3DTS_WORLD, &g_matIdentity);

    // Without a font the boxes, icon and arrow are still drawn, only the text is skipped.
    TexturedFont* font = m_pFonts && m_pFonts->GetFontCount() > 0 ? m_pFonts->GetFontByIndex(0) : nullptr;

    if (m_TooltipString != STR_NONE && m_TooltipAlpha > 0.0f) {
        D3DCOLOR c = White(m_TooltipAlpha);
        const IntRect& r = m_TooltipRect;
        DrawFrame(&m_Sprites, kAnimTooltip, r.x, r.y, r.width, r.height, c);
        if (font)
            font->DrawTextBox(m_TooltipString, r.x, r.y, r.width, r.height,
                              TEXT_JUSTIFY | TEXT_WRAP | TEXT_ALIGN_LEFT | TEXT_VALIGN_TOP, c);
    }

    if (m_PopupString != -1 && m_PopupAlpha > 0.0f) {
        D3DCOLOR c = White(m_PopupAlpha);
        const IntRect& r = m_PopupRect;
        DrawFrame(&m_Sprites, kAnimPopup, r.x, r.y, r.width, r.height, c);
        if (font) {
            // The text column starts 50 pixels in from the box's left edge.
            font->DrawTextBox(m_PopupString, r.x + 50, r.y, r.width - 50, r.height,
                              TEXT_JUSTIFY | TEXT_WRAP | TEXT_ALIGN_LEFT | TEXT_VALIGN_TOP, c);
            if (m_PopupModal) {
                // The hint blinks between the popup's full alpha and half of it, switching as the
                // phase of the 1000 ms cycle crosses 0.5.
                float a = g_Ticker.Phase(1000) >= 0.5f ? m_PopupAlpha : m_PopupAlpha * 0.5f;
                uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(a * 255.0f));
                // Centred over the text column and bottom-aligned 5 pixels below the box.
                font->DrawText(STR_POPUP_HINT, r.x + 50 + (r.width - 50) / 2, r.y + r.height + 5,
                               TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM, (alpha << 24) | 0xECF7FBu);
            }
        }
        // The icon, frame 10, sits 20 pixels left of the box at its vertical middle.
        if (ValidFrame(&m_Sprites, kAnimPopup, 10))
            DrawSpriteFrame(m_Sprites, static_cast<float>(r.x - 20), static_cast<float>(r.y + r.height / 2),
                            kAnimPopup, 10, c);
        // Entries 0 and 1 are the arrow's start, 2 and 3 its end; it is drawn only when both start
        // coordinates are nonzero.
        if (m_PopupArrow[0] != 0.0f && m_PopupArrow[1] != 0.0f && ValidFrame(&m_Sprites, kAnimPopup, 9)) {
            D3DXVECTOR2 a(m_PopupArrow[0], m_PopupArrow[1]);
            D3DXVECTOR2 d(m_PopupArrow[2] - a.x, m_PopupArrow[3] - a.y);
            // f runs between 0 and 1, so the arrow moves from the start toward the end and back.
            float f = std::fabs(std::sin(4.0f * m_Time));
            D3DXVECTOR2 at = a + d * f;
            // The angle is measured from the y axis: d = (0, 1) gives -pi/2, and d = (1, 0) gives
            // -pi.
            float angle = -std::atan2(d.x, d.y) - kPi / 2.0f;
            // It rotates about the sprite's origin, then moves it to the bobbing point, which is
            // why the frame is drawn at (0, 0).
            D3DXMatrixAffineTransformation2D(&m, 1.0f, nullptr, angle, &at);
            g_pSprite->SetTransform(&m);
            DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, kAnimPopup, 9, c);
            // Reset so that later sprites are not rotated.
            g_pSprite->SetTransform(&g_matIdentity);
        }
    }
}
