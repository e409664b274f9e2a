// The mouse, keyboard and message callbacks that fill the stored mouse state
// (Engine/MouseState.h), the cursor and quit flags, and the in-game menu
// opener.
#pragma once

#include "Engine/MouseState.h"
#include "Engine/Shell.h"
#include "Platform/App.h"
#include "Platform/Types.h"

extern bool g_CustomCursor;   // the custom cursor is active
extern bool g_QuitRequested;  // a quit was requested already

void MouseProc(bool left, bool right, bool middle, bool side1, bool side2, int32_t wheelDelta, int32_t x, int32_t y);
// Advances the two button states; last in every frame move.
void UpdateMouseButtons();
// The smoothed movement; once per frame move.
void UpdateMouseMovement();
void KeyboardProc(UINT key, bool keyDown, bool altDown);
LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);
// ShowInGameMenu, the in-game menu opener: Engine/Shell.h.
