// The stored mouse state that every screen polls once per frame. The shell's
// input callbacks fill it; the engine only reads it.
#pragma once

#include "Platform/Types.h"

// Button states: 0 idle, 1 pressed this frame, 2 held, 3 released this frame.
extern int32_t g_MouseX, g_MouseY;              // screen pixels
extern float g_MouseXf, g_MouseYf;              // the same, as floats
extern bool g_MouseLeftDown, g_MouseRightDown;  // as last reported
extern int32_t g_MouseLeft, g_MouseRight;       // the per-frame states
extern float g_MouseVelocity[2];                // smoothed movement per frame
extern bool g_MouseOutside;                     // the pointer has left the window
