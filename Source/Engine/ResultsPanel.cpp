// The results panel shared by the board and the mini-game (ResultsPanel.h).
#include "Engine/ResultsPanel.h"

#include "Engine/ControlsManager.h"
#include "Engine/Framework.h"
#include "Engine/Maths.h"
#include "Engine/PlaygroundDraw.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"

namespace {
// The UI set's animations of the panel.
constexpr int32_t kAnimStrip = 0;
constexpr int32_t kAnimFrame = 7;
constexpr int32_t kAnimStar = 11;

// The strip, and the middle of the title plate that rises above its top edge.
constexpr int32_t kStripX = 292, kStripY = 120, kStripW = 440, kStripH = 540;
constexpr int32_t kTitleY = 118;
// The star slots, the outer two lower and tilted outward.
constexpr float kStarX[3] = {412.0f, 512.0f, 612.0f}, kStarY[3] = {230.0f, 210.0f, 230.0f};
// The frame's box; its rim lies outside it, far enough for the score lines
// to start 8 px left of the box and end 8 px right of it.
constexpr int32_t kFrameX = 330, kFrameY = 300, kFrameW = 370, kFrameH = 165;
constexpr int32_t kLineLeft = kFrameX - 8, kLineRight = kFrameX + kFrameW + 8;
// A lost level's reason in the orange font, fitted to the frame; the lines
// under it in the medium font, one above the other.
constexpr int32_t kReasonWidth = 360;
constexpr int32_t kReasonY = 390, kDetailY = 422, kDetailPitch = 20;

constexpr uint32_t kCentred = TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER;
}  // namespace

void DrawResultsPanel(IDirect3DDevice9* device, const ResultsPanel& panel) {
    using board_draw::Byte;
    using board_draw::DrawTransformed;
    if (!g_pSprite) return;
    const float appear = panel.shown ? 1.0f : panel.appear;
    DrawFullScreenQuad(device, panel.shown ? 0x7F000000u : Byte(255.0f * (0.5f * appear)) << 24);
    const D3DCOLOR colour = Byte(255.0f * appear) << 24 | 0xFFFFFFu;
    SpriteCollection& ui = g_ControlsManager.GetSprites();
    DrawVerticalStrip(&ui, kAnimStrip, kStripX, kStripY, kStripW, kStripH, colour);

    static CTextString line;
    if (g_pFontMed &&
        g_StringsManager.SetText(&line, u"%s %d", g_StringsManager.GetText(STR_LEVEL), panel.levelNumber) >= 0)
        g_pFontMed->DrawText(&line, 512, kTitleY, kCentred, colour);

    for (int32_t i = 0; i < 3; ++i) {
        const float turn = static_cast<float>(i - 1) * kPi / 10.0f;
        DrawTransformed(ui, kStarX[i], kStarY[i], 1.0f, turn, kAnimStar, 0, colour);
        if (i < panel.stars) DrawTransformed(ui, kStarX[i], kStarY[i], 1.0f, turn, kAnimStar, 1, colour);
    }
    DrawFrame(&ui, kAnimFrame, kFrameX, kFrameY, kFrameW, kFrameH, colour);

    TexturedFont* orange = g_pFontOrange;
    if (!orange) return;
    if (panel.won) {
        orange->DrawText(STR_RESULT_COMPLETE, 512, 325, kCentred, colour);
        orange->DrawText(STR_RESULT_LEVELSCORE, kLineLeft, 380, TEXT_VALIGN_CENTER, colour);
        orange->DrawText(STR_RESULT_TOTALSCORE, kLineLeft, 420, TEXT_VALIGN_CENTER, colour);
        orange->DrawText(STR_SLOT_RESULT_SCORE, kLineRight, 380, TEXT_ALIGN_RIGHT | TEXT_VALIGN_CENTER, colour);
        orange->DrawText(STR_SLOT_RESULT_TOTAL, kLineRight, 420, TEXT_ALIGN_RIGHT | TEXT_VALIGN_CENTER, colour);
        return;
    }
    orange->DrawText(STR_RESULT_FAILED, 512, 335, kCentred, colour);
    orange->DrawTextFit(panel.reason, 512, kReasonY, kReasonWidth, kCentred, colour);
    if (!g_pFontMed) return;
    for (int32_t i = 0; i < panel.detailCount && i < 2; ++i) {
        const ResultsDetail& d = panel.details[i];
        if (g_StringsManager.SetText(&line, u"(%s : %s)", g_StringsManager.GetText(d.label), d.value.c_str()) >= 0)
            g_pFontMed->DrawText(&line, 512, kDetailY + i * kDetailPitch, kCentred, colour);
    }
}
