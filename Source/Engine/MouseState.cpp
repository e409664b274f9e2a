// The stored mouse state (MouseState.h).
#include "Engine/MouseState.h"

// Every value starts at zero or false: idle buttons and the pointer at pixel (0, 0).
int32_t g_MouseX = 0, g_MouseY = 0;
float g_MouseXf = 0.0f, g_MouseYf = 0.0f;
bool g_MouseLeftDown = false, g_MouseRightDown = false;
int32_t g_MouseLeft = 0, g_MouseRight = 0;
float g_MouseVelocity[2] = {0.0f, 0.0f};
bool g_MouseOutside = false;
