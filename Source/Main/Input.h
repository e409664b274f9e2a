// The stored mouse state that every screen polls once per frame, the mouse,
// keyboard and message callbacks that fill it, and the in-game menu opener.
#pragma once

#include "Platform/App.h"
#include "Platform/Types.h"

// Button states: 0 idle, 1 pressed this frame, 2 held, 3 released this frame.
extern int32_t g_MouseX, g_MouseY;       // screen pixels
extern float g_MouseXf, g_MouseYf;       // the same, as floats
extern bool g_MouseLeftDown, g_MouseRightDown;  // as last reported
extern int32_t g_MouseLeft, g_MouseRight;        // the per-frame states
extern float g_MouseVelocity[2];         // smoothed movement per frame
extern bool g_CustomCursor;              // the custom cursor is active
extern bool g_MouseOutside;              // the pointer has left the window
extern bool g_QuitRequested;             // a quit was requested already

void MouseProc(bool left, bool right, bool middle, bool side1, bool side2, int32_t wheelDelta, int32_t x, int32_t y);
// Advances the two button states; last in every frame move.
void UpdateMouseButtons();
// The smoothed movement; once per frame move.
void UpdateMouseMovement();
void KeyboardProc(UINT key, bool keyDown, bool altDown);
LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);
// Opens the in-game menu during play, unless the UI blocks input.
void ShowInGameMenu();
