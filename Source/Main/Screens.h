// The frame cycle and the screen switcher: the frame-move and frame-render
// callbacks, the eight screens, SetScreen and the fade through black of
// RequestScreen, the loading screen's timed stages and the credits screen.
#pragma once

#include "Engine/Shell.h"
#include "Platform/D3D.h"
#include "Platform/Types.h"

// The screens, g_Screen, g_TransitionActive, SetScreen and RequestScreen are
// declared in Engine/Shell.h.

// The rest of the screen transition's state.
extern int32_t g_TransitionPhase;     // 0 fading to black, 1 fading back
extern float g_TransitionProgress;    // 0 to 1 within the phase
extern int32_t g_RequestedScreen, g_RequestedP1, g_RequestedP2;

// A requested screen's fade to black is running: the screen shown is being
// left, and the request may still be the one that ends it.
bool FadingToBlack();

// The level on the screen was left through the in-game menu: until the
// screen changes at the darkest point of the fade, the level stands still,
// as it stood under the menu, and takes no more moves.
extern bool g_LeavingLevel;

extern int32_t g_LoadingStage;  // 0 to 3
extern float g_LoadingTimer;    // 0 to 6
extern float g_CreditsTimer;    // 0 to 17
extern bool g_CreditsEnding;

void OnFrameMove(IDirect3DDevice9* device, double time, float elapsed);
void OnFrameRender(IDirect3DDevice9* device, double time, float elapsed);

void UpdateScreenTransition(float dt);
void RenderScreenTransition(IDirect3DDevice9* device);
