// The screen switcher and the fade through black between screens.
#include "Main/Screens.h"

#include "Engine/Back.h"
#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ErrorLog.h"
#include "Engine/Framework.h"
#include "Engine/Interlevel.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Main/UserFiles.h"
#include "Main/Device.h"

int32_t g_Screen = 0;
bool g_TransitionActive = false;
int32_t g_TransitionPhase = 0;
float g_TransitionProgress = 0.0f;
int32_t g_RequestedScreen = 0, g_RequestedP1 = 0, g_RequestedP2 = 0;
bool g_LeavingLevel = false;

namespace {
constexpr const char* kSource = "Source\\Main";

void Critical(HRESULT hr) { ReportError(REPORT_CRITICAL, kSource, __LINE__, u"CRITICAL - FAILED(hr) HR=%x", hr); }

void StartMenuMusic() {
    // A music fading toward silence counts as not playing: it starts again.
    if (!g_pSoundManager->IsPlaying(SND_MUSIC_MENU)) g_pSoundManager->Play(SND_MUSIC_MENU, AUDIO_PLAY_LOOPING);
}

void LeaveScreen(int32_t screen) {
    // The popup boxes are the levels' own hints: none outlives its level.
    if (screen == SCREEN_LEVEL || screen == SCREEN_MINIGAME) g_ControlsManager.HidePopup(true);
    switch (screen) {
    case SCREEN_LOGO:
    case SCREEN_MAINMENU:
        g_Back.Unload();
        break;
    case SCREEN_CREDITS:
        g_Playground.ClearActors();
        g_Back.Unload();
        break;
    case SCREEN_LEVEL:
        g_Playground.UnloadLevel();
        break;
    case SCREEN_INTERLEVEL:
        g_Interlevel.Unload();
        break;
    case SCREEN_MINIGAME:
        g_Box.Unload();
        break;
    default:
        break;
    }
}

// The interlevel's views when the screen is entered again from a level or the
// credits: opened directly, no intro, the view's alpha at 0.
void OpenInterlevelView(int32_t view, int32_t chapter) {
    g_Interlevel.m_View = view;
    g_Interlevel.m_Step = 0;
    g_Interlevel.m_IntroAlpha = 0.0f;
    if (view == 2) {
        g_Interlevel.m_ChosenChapter = chapter;
        g_Interlevel.m_LevelAlpha = 0.0f;
    } else {
        g_Interlevel.m_ChapterAlpha = 0.0f;
    }
}

void EnterScreen(int32_t screen, int32_t oldScreen, int32_t p1, int32_t p2) {
    WCHAR path[MAX_PATH];
    WCHAR path2[MAX_PATH];
    HRESULT hr = S_OK;
    switch (screen) {
    case SCREEN_SPLASH:
        // The splash state may enter the logo screen from inside this call
        // (no splash to show); nothing here may undo what that set.
        if (FAILED(hr = g_Back.SetState(BACK_STATE_SPLASH, 0))) Critical(hr);
        g_LoadingStage = 0;
        break;
    case SCREEN_LOGO:
        if (FAILED(hr = g_Back.SetState(BACK_STATE_LOGO, 0))) Critical(hr);
        g_LoadingStage = 0;
        break;
    case SCREEN_LOADING:
        if (FAILED(hr = g_Back.SetState(BACK_STATE_LOADING, 0))) Critical(hr);
        break;
    case SCREEN_MAINMENU:
        UpdateUserStrings();
        if (FAILED(hr = g_Back.SetState(BACK_STATE_MAINMENU, 0))) Critical(hr);
        if (g_CurrentUser < 0) g_ControlsManager.ShowLayer("LAYER_ID_ADDUSER", 0.0f, kScreenCentreX, kScreenCentreY);
        StartMenuMusic();
        break;
    case SCREEN_CREDITS:
        g_CreditsEnding = p1 != 0;
        if (g_CreditsEnding) g_Interlevel.m_Ending = 0;
        g_ControlsManager.CloseAllLayers(true);
        if (FAILED(hr = g_Back.SetState(BACK_STATE_MAINMENU, 0))) Critical(hr);
        g_CreditsTimer = 0.0f;
        StartMenuMusic();
        break;
    case SCREEN_LEVEL:
        g_pSoundManager->StopGroup("music", true, true);
        g_ControlsManager.CloseAllLayers(true);
        g_Playground.UnloadLevel();
        StringCchPrintfW(path, MAX_PATH, u"%s\\levels\\tiles1.bsx", g_DataFolder);
        StringCchPrintfW(path2, MAX_PATH, u"%s\\interfaces\\igminterface.bsx", g_DataFolder);
        if (FAILED(hr = g_Playground.LoadSprites(path, path2))) Critical(hr);
        if (FAILED(hr = g_Playground.LoadLevel(p1))) Critical(hr);
        if (FAILED(hr = g_Back.SetState(BACK_STATE_LEVEL, p1))) Critical(hr);
        break;
    case SCREEN_INTERLEVEL:
        g_ControlsManager.CloseAllLayers(true);
        SaveProgress();
        StringCchPrintfW(path, MAX_PATH, u"%s\\interlevel\\interlevel.bsx", g_DataFolder);
        if (FAILED(hr = g_Interlevel.Load(path))) Critical(hr);
        if (p1 != 0 && (g_DeviceCaps & DEVCAPS_SNAPSHOT)) {
            if (oldScreen == SCREEN_LEVEL || oldScreen == SCREEN_MINIGAME) {
                const int32_t level = g_UserProgress.CurrentLevel;
                OpenInterlevelView((level + 1) % 24 == 0 ? 0 : 2, level / 24);
                g_Interlevel.m_Ending = p2;
            } else {
                OpenInterlevelView(0, 0);
            }
        }
        StartMenuMusic();
        break;
    case SCREEN_MINIGAME:
        g_ControlsManager.CloseAllLayers(true);
        g_Box.Unload();
        if (FAILED(hr = g_Box.LoadLevel(p1))) Critical(hr);
        break;
    default:
        break;
    }
}
}  // namespace

void SetScreen(int32_t screen, int32_t p1, int32_t p2) {
    g_ParticlesManager.Clear();
    g_LeavingLevel = false;
    if (screen != g_Screen) LeaveScreen(g_Screen);
    const int32_t oldScreen = g_Screen;
    g_Screen = screen;
    g_ControlsManager.HideTooltip(true);
    EnterScreen(screen, oldScreen, p1, p2);
}

bool FadingToBlack() { return g_TransitionActive && g_TransitionPhase == 0; }

void RequestScreen(int32_t screen, int32_t p1, int32_t p2, int32_t) {
    // The same request again while its fade to black runs (a double click on
    // a button that stays up during the fade) leaves that fade as it is:
    // starting it over would throw the darkening screen back to full light.
    if (FadingToBlack() && g_RequestedScreen == screen && g_RequestedP1 == p1 && g_RequestedP2 == p2) return;
    g_RequestedScreen = screen;
    g_RequestedP1 = p1;
    g_RequestedP2 = p2;
    g_TransitionPhase = 0;
    g_TransitionProgress = 0.0f;
    g_TransitionActive = true;
}

void UpdateScreenTransition(float dt) {
    if (!g_TransitionActive) return;
    g_TransitionProgress += 3.0f * dt;
    if (g_TransitionProgress < 1.0f) return;
    g_TransitionProgress = 0.0f;
    if (g_TransitionPhase == 0) {
        g_TransitionPhase = 1;
        SetScreen(g_RequestedScreen, g_RequestedP1, g_RequestedP2);
    } else {
        g_TransitionActive = false;
    }
}

void RenderScreenTransition(IDirect3DDevice9* device) {
    if (!g_TransitionActive) return;
    float a = g_TransitionPhase == 0 ? 255.0f * g_TransitionProgress : 255.0f * (1.0f - g_TransitionProgress);
    uint32_t alpha = a > 0.0f ? static_cast<uint32_t>(a) : 0;
    if (alpha > 255) alpha = 255;
    DrawFullScreenQuad(device, D3DCOLOR_ARGB(alpha, 0, 0, 0));
}
