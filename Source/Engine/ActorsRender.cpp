// The board actors' drawing, by kind: the text actors (the banner with its
// glow and glint, the band, the rising label), collected pieces, the drop
// item's flight, pointers, comets, meteors and the bomb-and-line actor.
// Shots, sweeps, swaps, the storm and the reshuffle sweep draw nothing of
// their own: their trails and particles show them.
#include <cmath>

#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/Maths.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/PlaygroundDraw.h"
#include "Engine/TexturedFont.h"

using namespace board_draw;

namespace {

// In phases 0 and 2 the banner's time runs 0 to 1 and back, so g fades the glow and text while s
// grows the text from half to full size. In phase 1, time counts down from hold to 0, so p, the
// glint's position, goes from -0.5 to 1.5; for example, hold 2 and time 1 give p 0.5. In phase 3
// everything is at full size with p -1.
void RenderBanner(const BoardActor& a) {
    float g = 1.0f, s = 1.0f, p = -1.0f;
    if (a.phase == 0 || a.phase == 2) {
        g = a.time;
        s = 0.5f + 0.5f * a.time;
    } else if (a.phase == 1) {
        p = a.hold > 0.0f ? 1.5f - 2.0f * a.time / a.hold : -1.0f;
    }
    DrawTransformed(g_ParticlesManager.m_Sprites, a.startX, a.startY, 1.5f * a.span * g, 0.0f, 21, 0,
                    D3DCOLOR_ARGB(Byte(g * 0.6f * 255.0f), 255, 255, 255));
    TexturedFont* font = g_TexturedFontsManager.GetFontByIndex(a.param2);
    if (!font) return;
    D3DXMATRIX m;
    const D3DXVECTOR2 at(a.startX, a.startY);
    // The text scales about the origin and is then moved to the banner's start point, so DrawGlint
    // below draws at (0, 0).
    D3DXMatrixAffineTransformation2D(&m, a.span * s, nullptr, 0.0f, &at);
    g_pSprite->SetTransform(&m);
    font->DrawGlint(static_cast<StringSlot>(a.param), 0, 0, p, 30.0f, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER,
                    (Byte(g * 255.0f) << 24) | (a.sprite.colour & 0xFFFFFFu));
    // The identity is restored so that later sprite draws are not scaled or moved by the banner's
    // transform.
    g_pSprite->SetTransform(&g_matIdentity);
}

}  // namespace

void CPlayground::RenderActor(const BoardActor& a, float time) {
    switch (a.kind) {
    case ACTOR_COLLECT:
        DrawSpriteFrame(m_Tiles, a.x, a.y, a.param + 2, 0, 0xFFFFFFFFu);
        break;
    case ACTOR_DROPITEM: {
        SpriteCollection& parts = g_ParticlesManager.m_Sprites;
        // Two additive glow layers turn in opposite directions with the application time, one at
        // twice the size. The item itself turns by the angle that UpdateDropItemActor advances.
        BeginAdditiveBlend(m_pDevice);
        DrawTransformed(parts, a.x, a.y, 2.0f, time / 5.0f, 4, 0, 0x99FFFFFFu);
        DrawTransformed(parts, a.x, a.y, 1.0f, -time * 0.25f, 4, 0, 0x99FFFFFFu);
        EndAdditiveBlend(m_pDevice);
        DrawTransformed(m_Tiles, a.x, a.y, 1.0f, a.angle, 10, 0, 0xFFFFFFFFu);
        break;
    }
    case ACTOR_BANNER:
        RenderBanner(a);
        break;
    case ACTOR_BAND: {
        SpriteCollection& ui = g_ControlsManager.GetSprites();
        const IntRect first = ModuleBounds(&ui, 9, 0);
        // The band's y is its centre: the tile is lifted by half of module 9's first frame height,
        // then repeated across the screen's width from the x that UpdateBand slides.
        CSprite band(9, a.x, a.y - static_cast<float>(first.height / 2), 0, 0xFFFFFFFFu);
        band.RenderTiled(ui, kScreenWidth, -1);
        break;
    }
    case ACTOR_RISINGLABEL: {
        TexturedFont* font = g_TexturedFontsManager.GetFontByIndex(a.param2);
        if (font)
            font->DrawText(static_cast<StringSlot>(a.param), static_cast<int32_t>(a.x), static_cast<int32_t>(a.y),
                           TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, a.sprite.colour);
        break;
    }
    case ACTOR_STRIKE:
    case ACTOR_CHARGE:
        // span holds the heading that SpawnActor took from start and target, which is also the
        // direction UpdatePointerActor moves along.
        DrawTransformed(m_Interface, a.x, a.y, 1.0f, a.span, 4, 2, 0xFFFFFFFFu);
        break;
    case ACTOR_COMBO:
        // The scale grows from 0.33 to 0.99 as time runs to 1, when the combo ends.
        DrawTransformed(m_Tiles, a.x, a.y, 0.33f + 0.66f * a.time, 0.0f, 18, a.param, 0xFFFFFFFFu);
        break;
    case ACTOR_COMET:
        // The comet climbs the screen (y falls by the sine of span), so its drawn rotation is span
        // mirrored.
        DrawTransformed(m_Interface, a.x, a.y, 1.0f, 2.0f * kPi - a.span, 4, 1, 0xFFFFFFFFu);
        break;
    case ACTOR_METEOR:
        // Full size until time 0.5, then it shrinks to half size at arrival: time 1 gives 1.5 - 1
        // = 0.5.
        DrawTransformed(m_Interface, a.x, a.y, std::fmin(1.0f, 1.5f - a.time), 0.0f, 4, 0, 0xFFFFFFFFu);
        break;
    default:
        break;
    }
}
