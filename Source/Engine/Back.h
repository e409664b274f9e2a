// The scene object: what fills the screen behind the UI layers on the first
// screens and behind a board level. States: 1 splash images, 2 loading
// picture, 3 the maker's logo, 4 main menu, 5 level background. The splash
// and logo states move the game on by themselves.
//
// Files by concern:
//   Back.cpp       state changes, the splash list, the maker's logo, the
//                  loading picture, the zoom and pan, the device events
//   BackMenu.cpp   the main menu: the banner on its wave grid, the hot spots
//                  with their glows, sparkles and tooltips, the captions, the
//                  ambient particles and the greeting
//   BackLevel.cpp  a level's background: the chapter's picture and the
//                  ambient particles each chapter raises
#pragma once

#include "Engine/SpriteCollection.h"
#include "Engine/WaveGrid.h"
#include "Platform/D3D.h"
#include "Platform/Types.h"

constexpr int32_t BACK_STATE_SPLASH = 1;
constexpr int32_t BACK_STATE_LOADING = 2;
constexpr int32_t BACK_STATE_LOGO = 3;
constexpr int32_t BACK_STATE_MAINMENU = 4;
constexpr int32_t BACK_STATE_LEVEL = 5;
constexpr int32_t MAX_SPLASHES = 10;

// The main menu's hot spots (frame k of the set's animation 3 is spot k).
constexpr int32_t MENU_SPOT_HIGHSCORES = 0;
constexpr int32_t MENU_SPOT_PLAYERS = 1;
constexpr int32_t MENU_SPOT_OPTIONS = 2;
constexpr int32_t MENU_SPOT_PLAY = 3;
constexpr int32_t MENU_SPOT_QUIT = 4;
constexpr int32_t MENU_SPOTS = 5;

struct SplashEntry {
    WCHAR path[MAX_PATH] = {};
    float duration = 0.0f;
};

class CBack {
public:
    CBack();
    ~CBack();
    CBack(const CBack&) = delete;
    CBack& operator=(const CBack&) = delete;

    // Unloads, then enters the state (level matters for state 5 only).
    HRESULT SetState(int32_t state, int32_t level);
    void Update(float dt);
    void Render();
    void Unload();
    void SetZoom(float targetZoom, float panX, float panY);

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
    void OnLostDevice();
    void OnDestroyDevice();

    float m_Time;
    IDirect3DDevice9* m_pDevice;
    SpriteCollection m_Sprites;  // the main menu's or the chapter's set
    CWaveGrid m_WaveGrid;        // the main menu's swaying banner
    IDirect3DTexture9* m_pPicture;
    float m_TargetZoom, m_Zoom;
    float m_PanX, m_PanY;
    float m_OffsetX, m_OffsetY;
    int32_t m_BackgroundIndex;
    int32_t m_SpotFlags[5];
    float m_SpotGlows[5];
    int32_t m_State;
    int32_t m_Phase;       // the logo's and the loading picture's sub-state
    float m_Fade;          // the main menu's zoom-in, the loading picture's fade-in
    float m_PhaseTimer;    // the logo's timer
    int32_t m_SplashCount;
    int32_t m_SplashIndex;
    float m_SplashTimer;
    SplashEntry m_Splashes[MAX_SPLASHES];

    // The pressed spot that acts first (players, options, play, high scores,
    // quit), once its glow has reached -1; -1 when none.
    int32_t FindActingSpot() const;
    static const int32_t kSpotOrder[MENU_SPOTS];

private:
    HRESULT EnterMainMenu();
    HRESULT EnterLevel(int32_t level);
    void UpdateMainMenu(float dt);
    void UpdateLevel(float dt);
    void RenderMainMenu();
    void RenderLevel();
    bool ActOnSpot(int32_t spot);
    HRESULT EnterSplashes();
    HRESULT EnterLoading();
    HRESULT EnterLogo();
    void UpdateSplashes(float dt);
    void UpdateLogo(float dt);
    void DrawPicture(int32_t w, int32_t h, float x, float y, D3DCOLOR colour);
    HRESULT LoadPicture(const WCHAR* path);
};

extern CBack g_Back;
