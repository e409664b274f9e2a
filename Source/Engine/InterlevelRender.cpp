// Drawing of the interlevel screen: the intro zoom, the chapter carousel,
// the level grid, the ending overlay and the floating texts.
#include <cmath>

#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/Interlevel.h"
#include "Engine/Maths.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Progress.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"

namespace {
// Turns a 0-255 float into a colour byte by clamping and truncating. The negated test sends
// negatives and NaN to 0.
uint32_t Byte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

// White at the given opacity: alpha 0.5 gives 127.5, which truncates to a byte of 127.
uint32_t White(float alpha) { return D3DCOLOR_ARGB(Byte(255.0f * alpha), 255, 255, 255); }
}  // namespace

void CInterlevel::Render() {
    // Nothing is drawn without a device, the shared sprite batch or a loaded set.
    if (!m_pDevice || !g_pSprite || !m_Sprites.m_Loaded) return;
    // Flushed so that sprites queued earlier are drawn before the world transform below changes.
    g_pSprite->Flush();
    if (m_View == INTERLEVEL_VIEW_INTRO) {
        // Opens at 1.3 times its size about the screen centre and eases to 1.
        const float z = 1.0f + 0.3f * (1.0f - std::cos(m_IntroAlpha * kPi / 2.0f));
        D3DXMATRIX scale, move, world;
        D3DXMatrixScaling(&scale, z, z, 1.0f);
        // Moving by -centre * (z - 1) after scaling keeps the screen centre fixed: a point at
        // centre c goes to c * z - c * (z - 1) = c.
        D3DXMatrixTranslation(&move, -kScreenCentreX * (z - 1.0f), -kScreenCentreY * (z - 1.0f), 0.0f);
        // D3DX multiplies row vectors, so scale followed by move applies the scale first.
        D3DXMatrixMultiply(&world, &scale, &move);
        m_pDevice->SetTransform(D3DTS_WORLD, &world);
    } else {
        m_pDevice->SetTransform(D3DTS_WORLD, &g_matIdentity);
    }
    // In the intro view only this background is drawn under the zoom, since neither view renderer
    // runs then.
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 0, 0, 0xFFFFFFFFu);

    if (m_View == INTERLEVEL_VIEW_LEVELS) RenderLevelView();
    else if (m_View == INTERLEVEL_VIEW_CHAPTERS) RenderChapterView();
    // The ending overlay is drawn over whichever view is current.
    if (m_Ending) RenderEnding();

    // Transforms are reset and the batch flushed, so the floating texts are drawn unscaled.
    g_pSprite->SetTransform(&g_matIdentity);
    g_pSprite->Flush();
    m_pDevice->SetTransform(D3DTS_WORLD, &g_matIdentity);
    g_ParticlesManager.RenderTexts(0xFF, false);
}

void CInterlevel::RenderLevelView() {
    const float a = m_LevelAlpha;
    const uint32_t white = White(a);
    const IntSize cell = FrameSize(3, 1);
    const int32_t chapter = m_ChosenChapter;
    // Without a valid chosen chapter nothing of the grid is drawn, not even the back button.
    if (chapter < 0 || chapter >= INTERLEVEL_CHAPTERS) return;
    const int32_t completed = g_UserProgress.LevelsCompleted;

    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 6; ++c) {
            const IntRect at = LevelCellRect(r, c);
            const float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
            const int32_t level = INTERLEVEL_LEVELS_PER_CHAPTER * chapter + 6 * r + c;
            // Levels past LevelsCompleted show only the locked cell, with no number, score or
            // stars.
            if (level > completed) {
                DrawSpriteFrame(m_Sprites, x, y, 3, 3, white);
                continue;
            }
            // The sixth column always takes the mini-game cell, so a next level in that column
            // gets no glow. Elsewhere, the level equal to LevelsCompleted is the next to play and
            // pulses.
            if (c == 5) {
                DrawSpriteFrame(m_Sprites, x, y, 3, 2, white);
            } else if (level == completed) {
                BeginAdditiveBlend(m_pDevice);
                // The glow's opacity follows |sin(2t)| and peaks every pi/2 s, about 1.57 s. It is
                // added under the cell frame drawn next.
                DrawSpriteFrame(m_Sprites, x, y, 3, 6, White(a * std::fabs(std::sin(2.0f * m_Time))));
                EndAdditiveBlend(m_pDevice);
                DrawSpriteFrame(m_Sprites, x, y, 3, 5, white);
            } else {
                DrawSpriteFrame(m_Sprites, x, y, 3, 1, white);
            }
            // Texts are centred 2 pixels right of the cell's middle.
            const int32_t cx = static_cast<int32_t>(x + static_cast<float>(cell.width) / 2.0f + 2.0f);
            const float h = static_cast<float>(cell.height);
            g_StringsManager.FormatString(STR_SLOT_CELL_LEVEL, u"%d", level + 1);
            if (g_pFontOrange)
                g_pFontOrange->DrawText(STR_SLOT_CELL_LEVEL, cx, static_cast<int32_t>(y + 0.75f * h),
                                        TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM, white);
            // Score and best score appear only for finished levels, those below LevelsCompleted.
            if (level < completed && g_pFontSmall) {
                g_pFontSmall->DrawText(STR_SCORE, cx, static_cast<int32_t>(y + 0.83f * h + 2.0f),
                                       TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, white);
                g_StringsManager.FormatString(STR_SLOT_CELL_BEST, u"%d", g_UserProgress.BestScore[level]);
                g_pFontSmall->DrawText(STR_SLOT_CELL_BEST, cx, static_cast<int32_t>(y + 0.98f * h + 2.0f),
                                       TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, white);
            }
            // Same bits as StarsOf in Interlevel.cpp: a result of 6 gives 3 stars and frame (2,2).
            const int32_t stars = (g_UserProgress.LevelResult[level] >> 1) & 3;
            if (stars > 0) DrawSpriteFrame(m_Sprites, x, y, 2, stars - 1, white);
        }
    }
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 0, white);

    // In the second pass each open cell and the back button are redrawn additively with alpha
    // highlight * view alpha, at most 0.3. Locked cells get no overlay even though their
    // highlights are tracked.
    BeginAdditiveBlend(m_pDevice);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 6; ++c) {
            const int32_t level = INTERLEVEL_LEVELS_PER_CHAPTER * chapter + 6 * r + c;
            if (level > completed) continue;
            const IntRect at = LevelCellRect(r, c);
            DrawSpriteFrame(m_Sprites, static_cast<float>(at.x), static_cast<float>(at.y), 3, c == 5 ? 2 : 1,
                            White(m_LevelHighlight[6 * r + c] * a));
        }
    }
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 0, White(m_ButtonHighlight[0] * a));
    EndAdditiveBlend(m_pDevice);
}

// The cards are drawn closer together (w + 30) than they are clicked (w + 50).
int32_t CInterlevel::ChapterDrawX(int32_t chapter) const {
    const float w = static_cast<float>(FrameSize(3, 0).width);
    // Chapter m_PagePos + 1 is centred here as in ChapterClickRect, so only the cards off centre
    // differ: one step left, a card is drawn 20 pixels to the right of its click area.
    const float x = (static_cast<float>(chapter) - m_PagePos - 1.0f) * (w + 30.0f) + kScreenCentreX - w / 2.0f;
    return static_cast<int32_t>(x);
}

void CInterlevel::RenderChapterView() {
    const float a = m_ChapterAlpha;
    const IntSize base = FrameSize(3, 0);
    const float w = static_cast<float>(base.width), h = static_cast<float>(base.height);
    // Chapters fade out as they scroll past the visible three, over one step
    // of the drawn spacing: a card resting in the place just outside them
    // (the fourth card, behind the right arrow) is wholly faded out.
    const float fadeSpan = w + 30.0f;
    // The star icon's width is used to centre the icon under each card.
    const int32_t iconWidth = FrameSize(2, 3).width;

    for (int32_t i = 0; i < INTERLEVEL_CHAPTERS; ++i) {
        const float fi = static_cast<float>(i);
        const int32_t x = ChapterDrawX(i);
        const int32_t y = static_cast<int32_t>(kScreenCentreY - h / 2.0f);
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        float f = 1.0f;
        // A card left of the visible range fades as its x drops below 162, and one right of it as
        // x passes 662. One fadeSpan beyond the edge gives 0, for example at fx = 662 + fadeSpan.
        if (fi < m_PagePos) f = std::fmax(0.0f, 1.0f - (162.0f - fx) / fadeSpan);
        else if (fi > m_PagePos + 2.0f) f = std::fmax(0.0f, 1.0f - (fx - 662.0f) / fadeSpan);
        // Cards inside the range keep 1. The clamp also keeps f at 1 for a card past the range but
        // not yet past its edge.
        f = std::fmin(f, 1.0f);
        const uint32_t white = White(a * f);
        // Locked chapters show only the base and the lock, with no picture, name or stars.
        if (!ChapterUnlocked(i)) {
            DrawSpriteFrame(m_Sprites, fx, fy, 3, 0, white);
            DrawSpriteFrame(m_Sprites, fx, fy, 3, 4, white);
            continue;
        }
        // The picture goes from grey to white with its highlight. At 0 it gets 0.7 * 255 truncated
        // to 178, and at the 0.3 maximum it gets 255.
        const uint32_t lit = Byte((m_ChapterHighlight[i] + 0.7f) * 255.0f);
        DrawSpriteFrame(m_Sprites, fx, fy, 5, i, D3DCOLOR_ARGB(Byte(255.0f * a * f), lit, lit, lit));
        DrawSpriteFrame(m_Sprites, fx, fy, 3, 8, white);
        if (g_pFontMed)
            g_pFontMed->DrawTextBox(StringAfter(STR_CHAPTER_1, i), x, y, base.width, base.height,
                                    TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, white);
        DrawSpriteFrame(m_Sprites, fx, fy, 3, 7, white);
        DrawSpriteFrame(m_Sprites, static_cast<float>(x + base.width / 2 - iconWidth / 2),
                        static_cast<float>(y + base.height - 15), 2, 3, white);
        // The total written by Load is left-aligned from the card's middle, on the icon's row.
        if (g_pFontMed)
            g_pFontMed->DrawText(StringAfter(STR_SLOT_CHAPTER_STARS_1, i), x + base.width / 2, y + base.height - 15,
                                 TEXT_ALIGN_LEFT | TEXT_VALIGN_BOTTOM, white);
        DrawSpriteFrame(m_Sprites, fx, fy, 3, 0, white);
    }

    const uint32_t white = White(a);
    // The arrows are hidden at the page limits, where ClickChapterView no longer changes the page.
    if (m_Page > 0) DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 1, white);
    if (m_Page < 2) DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 2, white);
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 0, white);
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 4, 1, white);
    // The page dot moves 46 pixels per page from x 466.
    DrawSpriteFrame(m_Sprites, static_cast<float>(466 + 46 * m_Page), 571.0f, 4, 0, white);

    BeginAdditiveBlend(m_pDevice);
    // Hover overlays appear only once the scroll has settled, the condition that also gates their
    // highlights. They take the drawn x and the click rectangle's y, which uses the same formula
    // as the drawn y.
    if (Settled()) {
        for (int32_t i = m_Page; i < m_Page + 3 && i < INTERLEVEL_CHAPTERS; ++i) {
            DrawSpriteFrame(m_Sprites, static_cast<float>(ChapterDrawX(i)), static_cast<float>(ChapterClickRect(i).y), 3,
                            0, White(a * m_ChapterHighlight[i]));
        }
    }
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 0, White(a * m_ButtonHighlight[0]));
    if (m_Page > 0) DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 1, White(a * m_ButtonHighlight[1]));
    if (m_Page < 2) DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 2, White(a * m_ButtonHighlight[2]));
    EndAdditiveBlend(m_pDevice);
}

void CInterlevel::RenderEnding() {
    SpriteCollection& ui = g_ControlsManager.GetSprites();
    D3DXMATRIX veil;
    g_pSprite->Flush();
    // The veil is frame (9,0) of the controls' set, scaled 10.1 times from the origin. The flushes
    // before and after keep the scale to the veil alone.
    D3DXMatrixScaling(&veil, 10.1f, 10.1f, 1.0f);
    g_pSprite->SetTransform(&veil);
    DrawSpriteFrame(ui, 0.0f, 0.0f, 9, 0, 0xFFFFFFFFu);
    g_pSprite->Flush();
    g_pSprite->SetTransform(&g_matIdentity);

    // Draws the fireworks launched by Update, which passes the same 0x40 to AddFirework.
    g_ParticlesManager.RenderSprites(0x40, true);
    DrawVerticalStrip(&ui, 0, 292, 234, 365, 300, 0xFFFFFFFFu);
    if (g_pFontOrange)
        g_pFontOrange->DrawTextFit(STR_ENDING_TITLE, 512, 239, 220, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER,
                                   0xFFFFFFFFu);
    if (g_pFontMed) {
        // The text is measured at the box width of 365 so that the box can be centred vertically
        // on its wrapped height.
        const IntSize text = g_pFontMed->MeasureWrapped(STR_ENDING_TEXT, 365);
        g_pFontMed->DrawTextBox(STR_ENDING_TEXT, 329,
                                static_cast<int32_t>(kScreenCentreY - static_cast<float>(text.height) / 2.0f), 365, 300,
                                TEXT_WRAP | TEXT_ALIGN_CENTER, 0xFFFFFFFFu);
    }
    if (g_pFontSmall)
        g_pFontSmall->DrawText(STR_CLICK_CONTINUE, 512, 499, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, 0xFFFFFFFFu);
}
