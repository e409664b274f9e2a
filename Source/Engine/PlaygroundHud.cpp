// The board's head-up display: the menu button, the goal row, the power
// meter and the power-up buttons, the score bar with its star marks, the
// level, score, limit and target texts, the tutorial animation; and the
// running power-up's symbol shrinking onto its cell.
#include <cmath>

#include "Engine/BoardHudGeometry.h"
#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/Maths.h"
#include "Engine/Playground.h"
#include "Engine/PlaygroundDraw.h"
#include "Engine/TexturedFont.h"

using namespace board_draw;

namespace {

// Where the clock is drawn (the interface set centres it).
constexpr float kClockBoxX = 46.0f, kClockBoxY = 31.0f;  // left of the clock's text, its crown on the top row

D3DCOLOR Grey(float alpha, float level) {
    const uint32_t g = Byte(255.0f * level);
    return D3DCOLOR_ARGB(Byte(255.0f * alpha), g, g, g);
}

D3DCOLOR Red(float alpha) { return D3DCOLOR_ARGB(Byte(255.0f * alpha), 255, 40, 30); }

void Text(TexturedFont* font, StringSlot entry, float x, float y, uint32_t flags, D3DCOLOR colour) {
    if (font) font->DrawText(entry, static_cast<int32_t>(x), static_cast<int32_t>(y), flags, colour);
}

D3DCOLOR Gold(float alpha) { return D3DCOLOR_ARGB(Byte(255.0f * alpha), 255, 222, 140); }

// The tutorial's caption in its box: the lesson's lines, wrapped to the box,
// and "Click to continue" on the row under them, all centred; the block sits
// in the middle of the box.
void DrawTutorialCaption(TexturedFont& font, const IntRect& box, float alpha) {
    const int32_t lesson = font.MeasureWrapped(STR_TUT_SWAPLESSON, box.width).height;  // whole rows
    const int32_t top = box.y + (box.height - (lesson + font.m_RowHeight)) / 2;
    font.DrawTextBox(STR_TUT_SWAPLESSON, box.x, top, box.width, lesson, TEXT_WRAP | TEXT_ALIGN_CENTER, White(alpha));
    font.DrawText(STR_CLICK_CONTINUE, box.x + box.width / 2, top + lesson + font.m_RowHeight,
                  TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM, Gold(alpha));
}

}  // namespace

void CPlayground::RenderGoals(float alpha) {
    if (m_State == BOARD_STATE_RESULTS || !m_Interface.m_Loaded) return;
    const D3DCOLOR white = White(alpha);

    // The menu button, brighter while the cursor rests on it.
    DrawSpriteFrame(m_Interface, 0.0f, 0.0f, 0, 1, Grey(alpha, alpha * (0.8f + 0.2f * g_MenuButtonHover)));
    const float over = g_ControlsManager.GetShownCount() > 0 ? 0.5f * alpha : alpha * g_MenuButtonHover;
    DrawSpriteFrame(m_Interface, 0.0f, 0.0f, 0, 1, White(over));

    // The goal row.
    if (m_LevelType == LEVEL_MOVES) {
        BeginAdditiveBlend(m_pDevice);
        const D3DCOLOR pulse = White(alpha * std::fabs(std::sin(2.0f * m_Time)));
        for (const LevelGoal* g : m_Goals)
            if (g->done == 0)
                DrawSpriteFrame(m_Interface, static_cast<float>(g->x), static_cast<float>(g->y), 1, 10, pulse);
        EndAdditiveBlend(m_pDevice);
        for (const LevelGoal* g : m_Goals) {
            if (g->done >= 2) continue;
            const float x = static_cast<float>(g->x), y = static_cast<float>(g->y);
            DrawSpriteFrame(m_Interface, x, y, 1, 0, white);
            if (g->type == GOAL_SPECIAL_TILES) DrawSpriteFrame(m_Interface, x, y, 1, 1, white);
            else if (g->type >= GOAL_COLOUR_FIRST && g->type <= GOAL_COLOUR_LAST)
                DrawSpriteFrame(m_Interface, x, y, 1, m_ColourOffset + g->type + 1, white);
            // Hits on layered tiles, ice and blockers show what they count too.
            else if (g->type >= GOAL_HITS3 && g->type <= GOAL_BLOCKERS)
                DrawSpriteFrame(m_Interface, x, y, 1, 11 + g->type - GOAL_HITS3, white);
            Text(g_pFontSmall, g->textSlot, x + 57.0f, y + static_cast<float>(g->h) / 2.0f, TEXT_VALIGN_CENTER, white);
        }
    }

    // The power meter and the power-up buttons.
    DrawSpriteFrame(m_Interface, 0.0f, 0.0f, 0, 0, white);
    DrawSpriteFrame(m_Interface, 0.0f, 0.0f, 0, 2, white);
    {
        const IntRect fill = ModuleBounds(&m_Interface, 0, 3);
        const float shown = std::fmin(std::fmax(m_PowerMeterShown, 0.0f), 1.0f);
        CSprite s(0, 0.0f, 0.0f, 3, white);
        s.RenderClipped(m_Interface, fill.x, fill.y, static_cast<int32_t>(static_cast<float>(fill.width) * shown),
                        fill.height);
    }
    bool ready[4];
    for (int32_t i = 0; i < 4; ++i)
        ready[i] = i < g_PowerUpsUnlocked && m_PowerMeterShown >= static_cast<float>(i + 1) * 0.25f &&
                   m_PowerMeter >= static_cast<float>(i + 1) * 100.0f;
    BeginAdditiveBlend(m_pDevice);
    const D3DCOLOR glow = White(alpha * std::fabs(std::sin(m_Time)));
    for (int32_t i = 0; i < 4; ++i)
        if (ready[i] && i != m_SelectedPowerUp) DrawSpriteFrame(m_Interface, 0.0f, 0.0f, 0, 14 - i, glow);
    EndAdditiveBlend(m_pDevice);
    for (int32_t i = 0; i < 4; ++i) {
        // A chosen power-up leaves its socket while it waits for its cell.
        if (!(ready[i] && i == m_SelectedPowerUp)) DrawSpriteFrame(m_Interface, 0.0f, 0.0f, 0, 10 - i, white);
        if (i >= g_PowerUpsUnlocked)
            DrawSpriteFrame(m_Tiles, static_cast<float>(board_hud::kButtonX),
                            static_cast<float>(board_hud::kButtonY[i]), 12, 1, white);
    }
    DrawSpriteFrame(m_Interface, 0.0f, 0.0f, 0, 4, white);
    Text(g_pFontSmall, STR_SLOT_HUD_POWER, 743.0f, 9.0f, TEXT_ALIGN_CENTER, white);

    // The score bar and its star marks.
    {
        const IntRect bar = m_Interface.GetFrameRect(2, 1);
        const float shown = std::fmin(std::fmax(m_ScoreBar, 0.0f), 1.0f);
        if (shown > 0.0f) {
            D3DXMATRIX scale, move, m;
            D3DXMatrixScaling(&scale, shown, 1.0f, 1.0f);
            D3DXMatrixTranslation(&move, static_cast<float>(bar.x), static_cast<float>(bar.y), 0.0f);
            D3DXMatrixMultiply(&m, &scale, &move);
            g_pSprite->SetTransform(&m);
            DrawSpriteFrame(m_Interface, 0.0f, 0.0f, 2, 0, white);
            g_pSprite->SetTransform(&g_matIdentity);
        }
        const float midY = static_cast<float>(bar.y) + static_cast<float>(bar.height) / 2.0f;
        auto mark = [&](int32_t i, int32_t frame) {
            const float t = m_Thresholds[i];
            const D3DCOLOR c = 100.0f * m_ScoreBar < t ? Grey(alpha, 0.8f) : white;
            DrawSpriteFrame(m_Interface, static_cast<float>(bar.x) + t / 100.0f * static_cast<float>(bar.width), midY, 2,
                            frame, c);
        };
        for (int32_t i = 0; i < 3; ++i)
            if (m_Thresholds[i] > 0.0f && m_Thresholds[i] < 100.0f) mark(i, 3 + i);
        if (m_Thresholds[2] > 0.0f && m_Thresholds[2] < 100.0f) mark(2, 5);
    }

    // The level and the score in the medallion.
    Text(g_pFontSmall, STR_SLOT_HUD_LEVEL, 512.0f, 20.0f, TEXT_ALIGN_CENTER, white);
    Text(g_pFontMed, STR_SLOT_HUD_LEVELNUM, 512.0f, 40.0f, TEXT_ALIGN_CENTER, white);
    Text(g_pFontSmall, STR_SCORE, 512.0f, 62.0f, TEXT_ALIGN_CENTER, white);
    Text(g_pFontMed, STR_SLOT_SCORE, 512.0f, 83.0f, TEXT_ALIGN_CENTER, white);

    // The moves or the clock, pulsing red near the end.
    const float pulse = std::fabs(std::sin((1.0f - m_ClockPulse) * 3.0f * kPi / 2.0f + kPi / 2.0f));
    if (m_LevelType == LEVEL_MOVES) {
        DrawSpriteFrame(m_Interface, static_cast<float>(board_hud::kMovesBoxX),
                        static_cast<float>(board_hud::kMovesBoxY), 0, 5, white);
        // The caption is centred on its row's point, which lifts it clear of the number.
        Text(g_pFontSmall, STR_HUD_MOVES, 133.0f, 9.0f, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, white);
        Text(g_pFontMed, STR_SLOT_HUD_LIMIT, 133.0f, 20.0f, TEXT_ALIGN_CENTER, white);
        if (m_Limit <= 5.0f && m_ClockPulse > 0.0f)
            Text(g_pFontMed, STR_SLOT_HUD_LIMIT, 133.0f, 20.0f, TEXT_ALIGN_CENTER, Red(alpha * pulse));
    } else {
        DrawSpriteFrame(m_Interface, kClockBoxX, kClockBoxY, 0, 6, white);
        Text(g_pFontSmall, STR_HUD_TIME, 118.0f, 9.0f, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, white);
        Text(g_pFontMed, STR_SLOT_HUD_LIMIT, 118.0f, 20.0f, TEXT_ALIGN_CENTER, white);
        if (m_Limit < 10.0f && m_ClockPulse > 0.0f)
            Text(g_pFontMed, STR_SLOT_HUD_LIMIT, 118.0f, 20.0f, TEXT_ALIGN_CENTER, Red(alpha * pulse));
    }
    Text(g_pFontSmall, STR_HUD_TARGET, 280.0f, 9.0f, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, white);
    Text(g_pFontMed, STR_SLOT_HUD_TARGET, 280.0f, 20.0f, TEXT_ALIGN_CENTER, white);

    // The tutorial animation with its caption in the box its frame names.
    if (m_TutorialState >= 0) {
        const D3DCOLOR shade = White(m_TutorialAlpha);
        m_TutorialSprite.colour = shade;
        m_TutorialSprite.Render(m_Tiles);
        const IntRect box = m_Tiles.GetFrameRect(m_TutorialSprite.animation, m_TutorialSprite.frame);
        if (box.width > 0 && g_pFontSmall) DrawTutorialCaption(*g_pFontSmall, box, m_TutorialAlpha);
    }
}

void CPlayground::RenderPowerUp() {
    if (m_RunningPowerUp < 1 || m_RunningPowerUp > 3) return;
    const float t = m_PowerUpTime;
    D3DXVECTOR2 at(static_cast<float>(m_PowerUpX * m_CellW + m_OriginX), static_cast<float>(m_PowerUpY * m_CellH + m_OriginY));
    D3DXVec2TransformCoord(&at, &at, &m_BoardMatrix);
    DrawTransformed(m_Interface, at.x, at.y, 1.0f + 2.0f * (1.0f - t), 0.6f - t, 3, m_RunningPowerUp,
                    White(std::fmin(3.0f * t, 1.0f)));
}
