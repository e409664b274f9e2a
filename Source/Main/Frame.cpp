// The frame cycle: the frame move (time clamp, pause, ticks, mouse, the
// current screen, the UI, the transition, the button states) and the frame
// render (the current screen, the UI, the fade, the cursor, the pause
// overlay), with the loading screen's stages and the credits screen.
#include <cmath>

#include "Engine/Back.h"
#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ErrorLog.h"
#include "Engine/Framework.h"
#include "Engine/Interlevel.h"
#include "Engine/Maths.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Main/Device.h"
#include "Main/Input.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/App.h"
#include "Platform/CrtRand.h"

// 0 waits for the backdrop's phase to reach 1, 1 runs the timer, 2 asks for the main menu, and 3
// is idle.
int32_t g_LoadingStage = 0;
// Runs from 0 to 6 during stage 1. It schedules the loading steps and sets the width of the
// loading fill.
float g_LoadingTimer = 0.0f;
// Counts the seconds of the credits and wraps to 0 at 17.
float g_CreditsTimer = 0.0f;
// Decides where a click leaves the credits: true goes to the interlevel screen, false to the main
// menu.
bool g_CreditsEnding = false;

namespace {
constexpr const char* kSource = "Source\\Main";

// Reports with this line's number, not the caller's.
void Critical(HRESULT hr) { ReportError(REPORT_CRITICAL, kSource, __LINE__, u"CRITICAL - FAILED(hr) HR=%x", hr); }

// True only on the frame the value crosses the threshold going up. Passed(2.3, 2.6, 2.5) is true,
// but Passed(2.5, 2.8, 2.5) is false, so each scheduled step runs exactly once.
bool Passed(float oldValue, float newValue, float threshold) { return oldValue < threshold && newValue >= threshold; }

// The heavy loading, spread over frames of their own by the timer.
void LoadFontsParticlesAndInterfaces() {
    WCHAR path[MAX_PATH];
    HRESULT hr;
    // The fonts get the strings manager before any font is added.
    g_TexturedFontsManager.SetManagersPtr(&g_StringsManager);
    static const WCHAR* const kFonts[4] = {u"fontsmall", u"fontmed", u"fontorange", u"fontcomic"};
    for (const WCHAR* name : kFonts) {
        StringCchPrintfW(path, MAX_PATH, u"%s\\fonts\\%s.bsx", g_DataFolder, name);
        // A font that fails is reported, and loading goes on. GetFont may then return null, and
        // the render code checks each font before drawing with it.
        if (FAILED(hr = g_TexturedFontsManager.AddFontXML(path, nullptr))) Critical(hr);
    }
    g_pFontSmall = g_TexturedFontsManager.GetFont("FONTID_SMALL");
    g_pFontMed = g_TexturedFontsManager.GetFont("FONTID_MED");
    g_pFontOrange = g_TexturedFontsManager.GetFont("FONTID_ORANGE");
    g_pFontComic = g_TexturedFontsManager.GetFont("FONTID_COMIC");
    StringCchPrintfW(path, MAX_PATH, u"%s\\particles.bsx", g_DataFolder);
    if (FAILED(hr = g_ParticlesManager.LoadSprites(path))) Critical(hr);
    // The controls manager is initialised after the fonts, because it is handed the fonts manager
    // before the interfaces file is loaded.
    g_ControlsManager.Init(&g_StringsManager, &g_TexturedFontsManager);
    StringCchPrintfW(path, MAX_PATH, u"%s\\interfaces\\interfaces.xml", g_DataFolder);
    if (FAILED(hr = g_ControlsManager.LoadInterfacesXML(path))) Critical(hr);
    LoadHighScoreTable();
}

void LoadSounds() {
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\Sounds\\sounds.xml", g_DataFolder);
    // A failed sound file is only a warning. The group volumes are applied either way.
    if (FAILED(g_pSoundManager->LoadSoundsXML(path)))
        ReportError(REPORT_WARNING, kSource, __LINE__, u"Failed INITSOUND->LoadSoundsXML()\n");
    g_pSoundManager->SetGroupVolume("sounds", g_SoundsVolume, false);
    g_pSoundManager->SetGroupVolume("music", g_MusicVolume, false);
}

void ApplyCursorOption() {
    g_CustomCursor = g_CustomCursorOption;
    g_CustomCursorApplied = true;  // from here on the settings store the active flag
    if (g_CustomCursor) RemoveSystemCursor();
    else SetArrowCursor();
}

// Called each frame while the loading screen is shown, after the backdrop has updated.
void UpdateLoadingStages(float dt) {
    switch (g_LoadingStage) {
    case 0:
        if (g_Back.m_Phase >= 1) {
            g_LoadingTimer = 0.0f;
            g_LoadingStage = 1;
        }
        break;
    case 1: {
        const float old = g_LoadingTimer;
        // The timer runs at 5 units per second, so stage 1 lasts 1.2 seconds, and the steps at
        // 2.5, 3.5 and 4.5 fall at 0.5, 0.7 and 0.9 seconds. With dt capped at 0.04, the timer
        // moves at most 0.2 per frame, so each step gets a frame to itself.
        g_LoadingTimer += 5.0f * dt;
        if (Passed(old, g_LoadingTimer, 2.5f)) LoadFontsParticlesAndInterfaces();
        if (Passed(old, g_LoadingTimer, 3.5f)) LoadSounds();
        if (Passed(old, g_LoadingTimer, 4.5f)) ApplyCursorOption();
        // Clamped to exactly 6, so the loading fill ends at its full width.
        if (g_LoadingTimer >= 6.0f) {
            g_LoadingTimer = 6.0f;
            g_LoadingStage = 2;
        }
        break;
    }
    case 2:
        // Auto-pause is switched on only once loading is done. Stage 3 makes sure the menu is
        // requested only once.
        g_AutoPause = true;
        RequestScreen(SCREEN_MAINMENU, 0, 0, 0);
        g_LoadingStage = 3;
        break;
    default:
        break;
    }
}

// A credits line rises into view on the frame the credits timer crosses its time.
struct CreditsLine {
    float time;
    StringSlot entry;
    int32_t font;
};
constexpr CreditsLine kCredits[] = {
    {0.5f, STR_CREDITS_HEAD_DESIGN, FONT_INDEX_MED}, {1.0f, STR_CREDITS_DESIGN_1, FONT_INDEX_ORANGE},
    {1.5f, STR_CREDITS_DESIGN_2, FONT_INDEX_ORANGE}, {2.5f, STR_CREDITS_HEAD_CODE, FONT_INDEX_MED},
    {3.0f, STR_CREDITS_CODE_1, FONT_INDEX_ORANGE},   {3.5f, STR_CREDITS_CODE_2, FONT_INDEX_ORANGE},
    {4.5f, STR_CREDITS_HEAD_ART, FONT_INDEX_MED},    {5.0f, STR_CREDITS_ART_1, FONT_INDEX_ORANGE},
    {5.5f, STR_CREDITS_ART_2, FONT_INDEX_ORANGE},    {6.0f, STR_CREDITS_ART_3, FONT_INDEX_ORANGE},
    {6.5f, STR_CREDITS_ART_4, FONT_INDEX_ORANGE},    {7.5f, STR_CREDITS_HEAD_THANKS, FONT_INDEX_MED},
    {8.0f, STR_CREDITS_STUDIO, FONT_INDEX_ORANGE},
};

// CrtRand's value divided by 32767, used below as a random fraction.
float Unit() { return static_cast<float>(CrtRand()) / 32767.0f; }

void AddCreditsRay(float x, float y, float scale, float rotation) {
    D3DXVECTOR2 pos(x, y);
    const float lifetime = 1.6f + 0.8f * Unit();
    const float angular = -0.2f + 0.4f * Unit();
    // For Unit between 0 and 1, each ray lives 1.6 to 2.4 and turns at -0.2 to 0.2.
    g_ParticlesManager.AddSprite(14, false, 1, &pos, nullptr, nullptr, lifetime, scale, 0.6f, rotation, angular, 0.4f,
                                 0.6f, 0x88FFFFFF, 0x40);
}

void UpdateCredits(float dt, double time) {
    const float old = g_CreditsTimer;
    g_CreditsTimer += dt;
    // After the wrap to 0, the next pass crosses every line's time again, so the credits repeat.
    // The wrapping frame itself crosses nothing, since the new value is 0.
    if (g_CreditsTimer >= 17.0f) g_CreditsTimer = 0.0f;
    if (g_Ticker.Flag(800)) {
        float y = 10.0f + 20.0f * Unit();
        float scale = 1.6f + 0.8f * Unit();
        // The upper rays point within 0.75 of kPi / 2.
        float rotation = kPi / 2.0f - 0.75f + 1.5f * Unit();
        AddCreditsRay(355.0f, y, scale, rotation);
    }
    if (g_Ticker.Flag(400)) {
        for (int i = 0; i < 2; ++i) {
            float y = 655.0f + 10.0f * Unit();
            float scale = 2.6f + 0.8f * Unit();
            // Two lower rays per batch, turned kPi apart, each with a random spread of 1.
            float rotation = (i == 0 ? kPi - 0.5f : -0.5f) + Unit();
            AddCreditsRay(295.0f, y, scale, rotation);
        }
    }
    for (const CreditsLine& line : kCredits)
        if (Passed(old, g_CreditsTimer, line.time))
            g_Playground.SpawnLabel(ACTOR_RISINGLABEL, 810.0f, kScreenHeight, line.entry, line.font, 1.0f, 7.68f, 0xFFFFFFFF);
    g_ParticlesManager.Update(dt);
    g_Playground.UpdateActors(dt, static_cast<float>(time));
    // A left-button state of 1 leaves the credits.
    if (g_MouseLeft == 1) {
        if (g_CreditsEnding) RequestScreen(SCREEN_INTERLEVEL, 1, 0, 0);
        else RequestScreen(SCREEN_MAINMENU, 0, 0, 0);
    }
}

// The loading picture brightens from the left as the timer runs to 6.
void RenderLoadingFill() {
    // Nothing is drawn in stage 0, or while the picture or the sprite batch is missing.
    if (g_LoadingStage <= 0 || !g_Back.m_pPicture || !g_pSprite) return;
    RECT r;
    r.left = 15;
    r.top = 0;
    // The width grows from 0 to 985 pixels. At a timer of 3, floor(985 x 0.5) = 492, so r.right is
    // 507.
    r.right = 15 + static_cast<int32_t>(std::floor(985.0f * g_LoadingTimer / 6.0f));
    r.bottom = kScreenHeight;
    D3DXVECTOR3 pos(15.0f, 0.0f, 0.0f);
    g_pSprite->Draw(g_Back.m_pPicture, &r, nullptr, &pos, 0xFFFFFFFF);
}
}  // namespace

void OnFrameMove(IDirect3DDevice9* device, double time, float elapsed) {
    if (!device) return;
    float dt = elapsed;
    // NaN fails dt <= 0.04 and a negative value fails dt >= 0, so both become 0.04, as does any
    // step longer than 40 ms. This keeps every update to at most one 25-frames-per-second step.
    if (!(dt <= 0.04f) || dt < 0.0f) dt = 0.04f;  // too long, negative or not a number
    // The clamp runs first, but while time is paused nothing advances at all, including the UI,
    // the transition and the button states.
    if (DXUTIsTimePaused()) return;

    g_Ticker.Update(dt);
    g_pSoundManager->Update(dt);
    UpdateMouseMovement();

    switch (g_Screen) {
    case SCREEN_SPLASH:
    case SCREEN_LOGO:
    case SCREEN_MAINMENU:
        g_Back.Update(dt);
        break;
    case SCREEN_LOADING:
        g_Back.Update(dt);
        UpdateLoadingStages(dt);
        break;
    case SCREEN_CREDITS:
        UpdateCredits(dt, time);
        break;
    case SCREEN_LEVEL:
        // A level or mini-game that is being left stops updating, so nothing is played out under
        // the fade.
        if (!g_LeavingLevel) g_Playground.Update(dt, static_cast<float>(time));
        break;
    case SCREEN_INTERLEVEL:
        g_Interlevel.Update(dt, static_cast<float>(time), g_ControlsManager.m_InputBlocked);
        break;
    case SCREEN_MINIGAME:
        if (!g_LeavingLevel) g_Box.Update(dt);
        break;
    default:
        break;
    }
    // The UI, the screen transition and the button states run for every screen, after that
    // screen's own update.
    g_ControlsManager.Update(dt, static_cast<float>(time));
    UpdateScreenTransition(dt);
    UpdateMouseButtons();
}

void OnFrameRender(IDirect3DDevice9* device, double time, float) {
    if (!device) {
        WriteErrorLogA("OnFrameRender->pd3dDevice==NULL. QUIT FN! \n");
        return;
    }
    // Only the mini-game and the splash screen clear to a colour. Every other screen clears to
    // transparent black.
    D3DCOLOR clear = 0;
    if (g_Screen == SCREEN_MINIGAME) clear = 0xFF3793FF;
    else if (g_Screen == SCREEN_SPLASH) clear = 0xFF003565;
    HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, __LINE__, u"FAILED(hr) HRESULT=%x", hr);
    // If BeginScene fails, the frame is skipped after the Clear has already run.
    if (FAILED(device->BeginScene())) return;

    device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    device->SetTransform(D3DTS_VIEW, &g_matIdentity);
    device->SetTransform(D3DTS_PROJECTION, &g_matProjection);
    device->SetMaterial(&g_Material);
    device->SetRenderState(D3DRS_SHADEMODE, 1);  // flat
    if (g_pSprite) g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    if (g_pSprite) g_pSprite->Flush();
    // Standard alpha blending is restored at the start of every frame, and g_AdditiveBlend is kept
    // in step with it.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_AdditiveBlend = false;

    switch (g_Screen) {
    case SCREEN_SPLASH:
    case SCREEN_LOGO:
    case SCREEN_MAINMENU:
        g_Back.Render();
        break;
    case SCREEN_LOADING:
        g_Back.Render();
        RenderLoadingFill();
        break;
    case SCREEN_CREDITS:
        // The credits are drawn in layers: backdrop frame 5, the rays, frame 4 at y 500, then the
        // rising labels.
        DrawSpriteFrame(g_Back.m_Sprites, 0.0f, 0.0f, 5, 0, 0xFFFFFFFF);
        g_ParticlesManager.RenderSprites(0x40, true);
        DrawSpriteFrame(g_Back.m_Sprites, 0.0f, 500.0f, 4, 0, 0xFFFFFFFF);
        g_Playground.RenderActors(static_cast<float>(time), 0xFF);
        if (g_pFontMed)
            g_pFontMed->DrawText(STR_CLICK_CONTINUE, kScreenCentreX, 758, TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM,
                                 g_Ticker.Phase(1000) >= 0.5f ? 0xFFEB201D : 0xFFFFFFFF);
        break;
    case SCREEN_LEVEL:
        g_Playground.Render();
        break;
    case SCREEN_INTERLEVEL:
        g_Interlevel.Render();
        break;
    case SCREEN_MINIGAME: {
        // The mini-game draws with its own world transform. The batch is flushed before and after,
        // so queued sprites are not drawn under the wrong transform.
        if (g_pSprite) g_pSprite->Flush();
        D3DXMATRIX world;
        g_Box.GetWorldTransform(&world);
        device->SetTransform(D3DTS_WORLD, &world);
        g_Box.Render(static_cast<float>(time));
        if (g_pSprite) g_pSprite->Flush();
        device->SetTransform(D3DTS_WORLD, &g_matIdentity);
        g_Box.RenderHUD();
        if (g_pSprite) g_pSprite->Flush();
        break;
    }
    default:
        break;
    }

    // The UI and the transition are drawn over every screen, with the identity world transform.
    device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    g_ControlsManager.Render();
    RenderScreenTransition(device);
    if (g_pSprite) g_pSprite->SetTransform(&g_matIdentity);
    device->SetTransform(D3DTS_WORLD, &g_matIdentity);

    // The custom cursor is not drawn on the splash or logo screens, or while the mouse is outside
    // the window.
    if (g_CustomCursor && !g_MouseOutside && g_Screen != SCREEN_SPLASH && g_Screen != SCREEN_LOGO) {
        DrawSpriteFrame(g_ControlsManager.GetSprites(), static_cast<float>(g_MouseX), static_cast<float>(g_MouseY), 1,
                        0, 0xFFFFFFFF);
    }

    // The darkened overlay and "paused" text appear only once loading has switched auto-pause on.
    if (g_AutoPause && DXUTIsTimePaused()) {
        DrawFullScreenQuad(device, 0x99000000);
        if (g_pFontOrange)
            g_pFontOrange->DrawText(STR_PAUSED, kScreenCentreX, kScreenCentreY, TEXT_ALIGN_CENTER | TEXT_VALIGN_BOTTOM,
                                    0xFFFFFFFF);
    }

    // The sprite batch is ended and both texture stages are unbound before EndScene.
    if (g_pSprite) g_pSprite->End();
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    if (FAILED(hr = device->EndScene())) ReportError(REPORT_CRITICAL, kSource, __LINE__, u"FAILED(hr) HRESULT=%x", hr);
}
