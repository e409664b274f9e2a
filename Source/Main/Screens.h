// The frame cycle and the screen switcher: the frame-move and frame-render
// callbacks, the eight screens, SetScreen and the fade through black of
// RequestScreen, the loading screen's timed stages and the credits screen.
#pragma once

#include "Platform/D3D.h"
#include "Platform/Types.h"

constexpr int32_t SCREEN_SPLASH = 1;
constexpr int32_t SCREEN_LOGO = 2;
constexpr int32_t SCREEN_LOADING = 3;
constexpr int32_t SCREEN_MAINMENU = 4;
constexpr int32_t SCREEN_CREDITS = 5;
constexpr int32_t SCREEN_LEVEL = 6;
constexpr int32_t SCREEN_INTERLEVEL = 7;
constexpr int32_t SCREEN_MINIGAME = 8;


extern int32_t g_Screen;  // 0 before the first screen

// The screen transition (one at a time; a request overwrites a running one).
extern bool g_TransitionActive;
extern int32_t g_TransitionPhase;     // 0 fading to black, 1 fading back
extern float g_TransitionProgress;    // 0 to 1 within the phase
extern int32_t g_RequestedScreen, g_RequestedP1, g_RequestedP2;

extern int32_t g_LoadingStage;  // 0 to 3
extern float g_LoadingTimer;    // 0 to 6
extern float g_CreditsTimer;    // 0 to 17
extern bool g_CreditsEnding;

void OnFrameMove(IDirect3DDevice9* device, double time, float elapsed);
void OnFrameRender(IDirect3DDevice9* device, double time, float elapsed);

// Leaves the current screen and enters the new one at once.
void SetScreen(int32_t screen, int32_t p1, int32_t p2);
// Starts a fade; the screen is entered at its darkest point. Type 0 is the
// fade through black, the only transition.
void RequestScreen(int32_t screen, int32_t p1, int32_t p2, int32_t type);
void UpdateScreenTransition(float dt);
void RenderScreenTransition(IDirect3DDevice9* device);
