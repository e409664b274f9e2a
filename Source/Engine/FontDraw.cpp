// Drawing text through the shared sprite batch: one sprite draw per glyph,
// laid out by TexturedFont's layout code. The glint is a second additive pass
// over the same glyphs.
#include <cmath>

#include "Engine/Framework.h"
#include "Engine/TexturedFont.h"

namespace {

// Handed to DrawGlyph through LayoutLine's or LayoutBox's untyped context pointer.
struct DrawContext {
    IDirect3DTexture9* texture;
    uint32_t colour;
};

// Draws each placed glyph's source rectangle at its position; nothing is drawn without a texture
// or a batch.
void DrawGlyph(void* context, const GlyphPlacement& g) {
    const DrawContext* dc = static_cast<const DrawContext*>(context);
    if (!dc->texture || !g_pSprite) return;
    D3DXVECTOR3 pos(static_cast<float>(g.x), static_cast<float>(g.y), 0.0f);
    g_pSprite->Draw(dc->texture, &g.src, nullptr, &pos, dc->colour);
}

struct GlintContext {
    IDirect3DTexture9* texture;
    float centre, radius;
};

void DrawGlintGlyph(void* context, const GlyphPlacement& g) {
    const GlintContext* gc = static_cast<const GlintContext*>(context);
    if (!gc->texture || !g_pSprite) return;
    // Fades linearly with the glyph's left x from the glint's centre: centre 100, radius 40, glyph
    // at 120 gives k = 0.5 and alpha 127. The negated test also rejects a NaN.
    float k = 1.0f - std::fabs(gc->centre - static_cast<float>(g.x)) / gc->radius;
    if (!(k > 0.0f)) return;
    uint32_t alpha = static_cast<uint32_t>(k * 255.0f);
    D3DXVECTOR3 pos(static_cast<float>(g.x), static_cast<float>(g.y), 0.0f);
    g_pSprite->Draw(gc->texture, &g.src, nullptr, &pos, (alpha << 24) | 0xFFFFFFu);
}

}  // namespace

// Returns whatever LayoutLine returns for the line.
int32_t TexturedFont::DrawText(const CTextString* text, int32_t x, int32_t y, uint32_t flags, uint32_t colour) {
    DrawContext dc{m_Texture, colour};
    return LayoutLine(text, x, y, flags, DrawGlyph, &dc);
}

int32_t TexturedFont::DrawText(StringSlot index, int32_t x, int32_t y, uint32_t flags, uint32_t colour) {
    return DrawText(Entry(index), x, y, flags, colour);
}

int32_t TexturedFont::DrawTextFit(const CTextString* text, int32_t x, int32_t y, int32_t maxWidth, uint32_t flags,
                                  uint32_t colour) {
    IntSize size = Measure(text);
    // A line wider than maxWidth is shrunk: 300 pixels into 200 gives s ≈ 0.667. The translation
    // is in the matrix, so the text is drawn at (0, 0), and maxWidth is returned.
    if (size.width <= maxWidth) return DrawText(text, x, y, flags, colour);
    if (!g_pSprite) return maxWidth;
    float s = static_cast<float>(maxWidth) / static_cast<float>(size.width);
    D3DXMATRIX m;
    D3DXVECTOR2 translation(static_cast<float>(x), static_cast<float>(y));
    D3DXMatrixAffineTransformation2D(&m, s, nullptr, 0.0f, &translation);
    g_pSprite->SetTransform(&m);
    DrawText(text, 0, 0, flags, colour);
    // Reset so that later sprites are not scaled.
    g_pSprite->SetTransform(&g_matIdentity);
    return maxWidth;
}

int32_t TexturedFont::DrawTextFit(StringSlot index, int32_t x, int32_t y, int32_t maxWidth, uint32_t flags,
                                  uint32_t colour) {
    return DrawTextFit(Entry(index), x, y, maxWidth, flags, colour);
}

void TexturedFont::DrawGlint(const CTextString* text, int32_t x, int32_t y, float position, float radius,
                             uint32_t flags, uint32_t colour) {
    if (!Drawable(text)) return;
    const int32_t t = TotalWidth(text);
    // The line's left edge for its alignment: 200 wide and centred on x = 400 starts at 300.
    int32_t start = x;
    if (flags & TEXT_ALIGN_RIGHT) start = x - t;
    else if (flags & TEXT_ALIGN_CENTER) start = x - t / 2;
    DrawText(text, x, y, flags, colour);

    // position 0 is the left edge and 1 the right: 300 + 200 × 0.25 = 350.
    const float c = static_cast<float>(start) + static_cast<float>(t) * position;
    // No second pass when the glint lies a radius or more beyond either end.
    if (!(static_cast<float>(start) - radius < c && c < static_cast<float>(start + t) + radius)) return;
    // The glint is added over the normal pass just drawn.
    BeginAdditiveBlend(s_Device);
    GlintContext gc{m_Texture, c, radius};
    LayoutLine(text, x, y, flags, DrawGlintGlyph, &gc);
    EndAdditiveBlend(s_Device);
}

void TexturedFont::DrawGlint(StringSlot index, int32_t x, int32_t y, float position, float radius, uint32_t flags,
                             uint32_t colour) {
    DrawGlint(Entry(index), x, y, position, radius, flags, colour);
}

void TexturedFont::DrawTextBox(StringSlot index, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flags,
                               uint32_t colour) {
    DrawContext dc{m_Texture, colour};
    // The two box forms differ only in the yOffset and flag given to LayoutBox: 0 and false here,
    // the caller's offset and true below.
    LayoutBox(Entry(index), x, y, w, h, 0, false, flags, DrawGlyph, &dc);
}

void TexturedFont::DrawTextBox(StringSlot index, int32_t x, int32_t y, int32_t w, int32_t h, int32_t yOffset,
                               uint32_t flags, uint32_t colour) {
    DrawContext dc{m_Texture, colour};
    LayoutBox(Entry(index), x, y, w, h, yOffset, true, flags, DrawGlyph, &dc);
}
