// The scene object's main menu: the banner on its wave grid, the five hot
// spots with their glows, sparkles and tooltips, the button captions, the
// ambient particles and the greeting.
#include <algorithm>
#include <cmath>

#include "Engine/Back.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ErrorLog.h"
#include "Engine/Framework.h"
#include "Engine/Maths.h"
#include "Engine/MouseState.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Progress.h"
#include "Engine/Shell.h"
#include "Engine/SoundManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/CrtRand.h"
#include "Platform/Text.h"

namespace {
// The menu uses the same source tag as Back.cpp and BackLevel.cpp.
constexpr const char* kSource = "Source\\Engine\\Back";

// The banner's sway: weight of vertex (column i, row j), 4 columns, 5 rows.
constexpr float kBannerWeights[5][4] = {
    {0.0f, 0.0f, 2.2f, 2.2f}, {0.0f, -1.2f, 1.2f, 1.2f}, {1.7f, -1.2f, -1.2f, -1.2f},
    {0.1f, 0.1f, 0.5f, -2.2f}, {0.0f, 0.0f, -0.9f, 0.0f}};

// These helpers repeat BackLevel.cpp's. The anonymous namespace gives each file its own copy, so
// the two do not clash at link time.
float Rand01() { return static_cast<float>(CrtRand()) / 32767.0f; }
float Between(float lo, float hi) { return lo + Rand01() * (hi - lo); }

// Channel clamps a colour value to 0..255. NaN or anything at or below zero gives 0, because !(v >
// 0) is true for both.
uint32_t Channel(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

void SpawnMenuParticles(float time) {
    if (g_Ticker.Flag(100)) {
        const int32_t frame = CrtRand() & 1;
        // The source point drifts between y 384 and 484 as sin(time/2)·cos(1.5·time) swings. At
        // time 0 it is 434. The particles fly left at 400 per second.
        const D3DXVECTOR2 pos(430.0f, 434.0f + 50.0f * std::sin(time / 2.0f) * std::cos(1.5f * time));
        const D3DXVECTOR2 vel(-400.0f, 0.0f);
        const float life = Between(1.0f, 2.0f), scale = Between(0.6f, 1.4f), scaleSpeed = Between(0.6f, 1.2f);
        const float rot = Between(-1.0f, 1.0f), spin = Between(-0.4f, 0.4f);
        g_ParticlesManager.AddSprite(25, false, frame, &pos, nullptr, &vel, life, scale, scaleSpeed, rot, spin, 0.4f,
                                     0.6f, 0x88FFFFFFu, 2);
    }
    if (g_Ticker.Flag(400)) {
        for (int n = 0; n < 2; ++n) {
            const D3DXVECTOR2 pos(275.0f, Between(150.0f, 170.0f));
            const float life = Between(1.6f, 2.4f), scale = Between(2.6f, 3.4f);
            // The two rays leave x 275 in opposite directions, one near angle 0 and one near kPi.
            // They use layer 4, which RenderMainMenu draws under the banner.
            const float rot = (n ? kPi : 0.0f) + Between(-0.5f, 0.5f), spin = Between(-0.2f, 0.2f);
            g_ParticlesManager.AddSprite(14, false, 1, &pos, nullptr, nullptr, life, scale, 0.6f, rot, spin, 0.4f,
                                         0.6f, 0x88FFFFFFu, 4);
        }
    }
}

void Sparkle(const IntRect& box) {
    // The spot is inset 10 px from each edge. For a box 100 wide at x 300, x falls between 310 and
    // 390.
    const float x = static_cast<float>(box.x) + 10.0f + Rand01() * static_cast<float>(box.width - 20);
    const float y = static_cast<float>(box.y) + 10.0f + Rand01() * static_cast<float>(box.height - 20);
    const D3DXVECTOR2 pos(x, y);
    g_ParticlesManager.AddSprite(1, false, 0, &pos, nullptr, nullptr, 1.0f, 0.6f + 0.2f * Rand01(), 0.2f, 0.0f, 0.0f,
                                 0.4f, 0.4f, 0x66FFFFFFu, 0x40);
}
}  // namespace

// The hot spots act in this order when several are pressed at once.
const int32_t CBack::kSpotOrder[5] = {MENU_SPOT_PLAYERS, MENU_SPOT_OPTIONS, MENU_SPOT_PLAY, MENU_SPOT_HIGHSCORES,
                                      MENU_SPOT_QUIT};

// If the menu set fails, hr is returned, and SetState then leaves m_State at the 0 that Unload
// set. If only the wave grid fails, the menu is still entered, but without banner weights.
HRESULT CBack::EnterMainMenu() {
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\interfaces\\main_menu.bsx", g_DataFolder);
    HRESULT hr = m_Sprites.loadSpriteXML(path);
    if (FAILED(hr)) {
        ReportError(REPORT_CRITICAL, kSource, 1160, u"FAILED(hr) HRESULT=%x", hr);
        return hr;
    }
    // The banner's grid is anchored at the top-left of frame 1 of animation 1 and has 4×5
    // vertices, matching kBannerWeights.
    const IntRect origin = m_Sprites.GetFrameRect(1, 1);
    if (SUCCEEDED(m_WaveGrid.Init(origin.x, origin.y, 1, 1, 0, m_Sprites, 4, 5))) {
        for (int32_t j = 0; j < 5; ++j)
            for (int32_t i = 0; i < 4; ++i) m_WaveGrid.SetWeight(i, j, kBannerWeights[j][i]);
    }
    UpdateUserStrings();
    m_Phase = 0;
    m_PhaseTimer = 0.0f;
    // m_Fade starts at 1, which begins RenderMainMenu's zoom-in.
    m_Fade = 1.0f;
    return S_OK;
}

int32_t CBack::FindActingSpot() const {
    // A spot acts only when it is pressed and its glow has fallen to -1. When several are ready,
    // kSpotOrder decides which acts first.
    for (int32_t k : kSpotOrder)
        if (m_SpotFlags[k] && m_SpotGlows[k] <= -1.0f) return k;
    return -1;
}

// Opens what the spot stands for; false when play was chosen and the update
// must end.
bool CBack::ActOnSpot(int32_t spot) {
    // This returns false only for play, so UpdateMainMenu stops before it registers another click
    // or updates the particles.
    int32_t shown = -1;
    switch (spot) {
    case MENU_SPOT_PLAYERS:
        shown = g_ControlsManager.ShowLayer("LAYER_ID_USERS", 0.0f, kScreenCentreX, kScreenCentreY);
        if (shown >= 0) {
            CLayer* layer = g_ControlsManager.GetShown(shown);
            const int32_t count = static_cast<int32_t>(g_Users.size());
            layer->SetControlParam("CTRL_LISTBOX_USERS", CTRL_PARAM_STRING, STR_SLOT_PLAYERLIST, 0);
            layer->SetControlParam("CTRL_LISTBOX_USERS", CTRL_PARAM_SELECTION, g_CurrentUser, count);
            // The delete-player button is disabled when one player or none is left.
            layer->SetControlParam("CTRL_BUT_DELPLAYERWND", CTRL_PARAM_DISABLED, count <= 1 ? 1 : 0, 0);
        }
        return true;
    case MENU_SPOT_OPTIONS:
        // The controls show the options in effect, as the in-game options do
        // (the cursor box follows the active flag, which its checkbox sets).
        if (g_ControlsManager.ShowLayer("LAYER_ID_OPTIONSMM", 0.0f, kScreenCentreX, kScreenCentreY) >= 0)
            SetOptionsControls("LAYER_ID_OPTIONSMM");
        return true;
    case MENU_SPOT_PLAY:
        RequestScreen(SCREEN_INTERLEVEL, 0, 0, 0);
        g_ControlsManager.HideTooltip(false);
        return false;
    case MENU_SPOT_HIGHSCORES: {
        const int32_t row = UpdateHighScores();
        shown = g_ControlsManager.ShowLayer("LAYER_ID_HIGHSCORES", 0.0f, kScreenCentreX, 364);
        if (shown >= 0)
            g_ControlsManager.GetShown(shown)->SetControlParam("CTRL_SCORESLIST_HIGHSCORES", CTRL_PARAM_SELECTION, row,
                                                               10);
        return true;
    }
    case MENU_SPOT_QUIT:
        shown = g_ControlsManager.ShowLayer("LAYER_ID_EXITGAME", 0.0f, kScreenCentreX, kScreenCentreY);
        if (shown >= 0) SetQuitQuestion(g_ControlsManager.GetShown(shown));
        return true;
    default:
        return true;
    }
}

void CBack::UpdateMainMenu(float dt) {
    // m_Fade falls at 2 per second, so the zoom-in lasts half a second.
    m_Fade -= 2.0f * dt;
    if (m_Fade < 0.0f) m_Fade = 0.0f;
    SpawnMenuParticles(m_Time);

    const float step = 10.0f * dt;
    // Spots are capped at 5 so the 5-element flag and glow arrays are never overrun, even if
    // animation 3 has more frames.
    const int32_t spots = std::min<int32_t>(m_Sprites.GetAnimFrameCount(3), MENU_SPOTS);
    int32_t hovered = -1;
    // While any layer is shown, hovering, glows and sparkles freeze and no spot counts as hovered.
    if (g_ControlsManager.GetShownCount() == 0) {
        for (int32_t k = 0; k < spots; ++k) {
            const IntRect box = m_Sprites.GetFrameRect(3, k);
            // Glow rises to 1 while hovered and not pressed, and decays to 0 when not hovered. A
            // pressed spot drives it down to -1. With dt 0.05 the step is 0.5, so a press takes
            // four updates to fall from 1 to -1.
            float& glow = m_SpotGlows[k];
            if (IsMouseInRect(box)) {
                hovered = k;
                if (!m_SpotFlags[k]) glow = std::min(1.0f, glow + step);
            } else if (glow > 0.0f) {
                glow = std::max(0.0f, glow - step);
            }
            if (g_Ticker.Flag(100) && glow >= 1.0f) Sparkle(box);
            if (m_SpotFlags[k]) glow = std::max(-1.0f, glow - step);
            else if (glow < 0.0f) glow = std::min(0.0f, glow + step);
        }
    }

    // StringAfter offsets from STR_TIP_MM_HIGHSCORES by the spot index, so the tooltip strings
    // follow spot order.
    if (hovered >= 0) g_ControlsManager.ShowTooltip(StringAfter(STR_TIP_MM_HIGHSCORES, hovered), false);
    else g_ControlsManager.HideTooltip(false);

    bool goOn = true;
    // No spot acts while a transition runs or input is blocked. Its flag stays set, so it acts
    // once these clear.
    if (!g_TransitionActive && !g_ControlsManager.m_InputBlocked) {
        const int32_t spot = FindActingSpot();
        if (spot >= 0) goOn = ActOnSpot(spot);
    }
    if (!goOn) return;

    // The click sounds at once; the spot acts once its pressed look is reached.
    if (hovered >= 0 && g_MouseLeft == 1) {
        PlaySound(SND_CLICK);
        m_SpotFlags[hovered] = 1;
    }
    g_ParticlesManager.Update(dt);
}

void CBack::RenderMainMenu() {
    // The first half second zooms in from 1.3 about the screen centre.
    if (m_Fade > 0.0f) {
        // With m_Fade at 1, sin(kPi) = 0 and k = 1.3. At 0.5, k ≈ 1.088. At 0, k = 1. This
        // replaces Render's zoom transform, so m_Zoom and the pan have no effect on the main menu.
        const float k = 1.0f + 0.3f * (1.0f - std::sin(kPi / 2.0f * (m_Fade + 1.0f)));
        D3DXMATRIX scale, move, world;
        D3DXMatrixScaling(&scale, k, k, 1.0f);
        // Shifting by -(k - 1) times half the screen keeps the screen centre fixed while scaling.
        D3DXMatrixTranslation(&move, (k - 1.0f) * kScreenWidth * -0.5f, (k - 1.0f) * kScreenHeight * -0.5f, 0.0f);
        D3DXMatrixMultiply(&world, &scale, &move);
        m_pDevice->SetTransform(D3DTS_WORLD, &world);
    } else {
        m_pDevice->SetTransform(D3DTS_WORLD, &g_matIdentity);
    }
    const uint32_t white = 0xFFFFFFFFu;
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 0, 0, white);
    g_ParticlesManager.RenderSprites(4, true);
    // The flush draws the background and layer-4 particles before the wave grid renders the banner
    // through the device, so the banner lies over them.
    g_pSprite->Flush();
    m_WaveGrid.Render(m_pDevice, m_Time, D3DXVECTOR2(3.0f, 3.0f));
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 1, 0, white);
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 2, 0, white);

    const int32_t spots = m_Sprites.GetAnimFrameCount(3);
    for (int32_t k = 0; k < spots; ++k) {
        uint32_t colour = white;
        if (k < MENU_SPOTS && m_SpotFlags[k]) {
            // A pressed spot is darkened. At glow 0 its channels are 204; at -1 they are 153.
            const uint32_t c = Channel(255.0f * (0.8f + 0.2f * m_SpotGlows[k]));
            colour = D3DCOLOR_ARGB(255, c, c, c);
        }
        DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 3, k, colour);
    }
    BeginAdditiveBlend(m_pDevice);
    // The additive pass brightens only unpressed spots with positive glow, with alpha 255 × glow.
    for (int32_t k = 0; k < std::min<int32_t>(spots, MENU_SPOTS); ++k)
        if (m_SpotGlows[k] > 0.0f && !m_SpotFlags[k])
            DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 3, k, D3DCOLOR_ARGB(Channel(255.0f * m_SpotGlows[k]), 255, 255, 255));
    EndAdditiveBlend(m_pDevice);

    for (int32_t k = 1; k <= 4; ++k) DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 2, k, white);
    for (int32_t k = 0; k < 4; ++k) {
        // The first three captions use the medium font and the fourth uses the orange one. A
        // missing font skips its caption.
        TexturedFont* font = k < 3 ? g_pFontMed : g_pFontOrange;
        if (!font) continue;
        const IntRect box = m_Sprites.GetFrameRect(2, k + 1);
        // Each caption is centred in the rect of frames 1 to 4 of animation 2 and fitted to the
        // rect's width.
        font->DrawTextFit(StringAfter(STR_MM_HIGHSCORES, k), box.x + box.width / 2, box.y + box.height / 2, box.width,
                          TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER, white);
    }
    DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 4, 0, white);
    // The greeting appears only while a player is current and input is not blocked.
    if (g_CurrentUser >= 0 && !g_ControlsManager.m_InputBlocked && g_pFontMed)
        g_pFontMed->DrawText(STR_SLOT_GREETING, kScreenCentreX, 740, TEXT_ALIGN_CENTER | TEXT_VALIGN_TOP, white);
    // Sparkles on layer 0x40 are drawn last, on top of everything else on the menu.
    g_ParticlesManager.RenderSprites(0x40, true);
}
