// The headless device the drawing tests draw on, set up as the game's frame
// render leaves it: the sprite batch made, the half-pixel orthographic
// projection of the 1024 x 768 screen, identity world and view, and normal
// alpha blending.
#pragma once

#include "Platform/D3D.h"

// The device, with g_pSprite made for it; nullptr when either fails.
IDirect3DDevice9* CreateDrawingDevice();
// Releases g_pSprite and the device (when there is one) and forgets both.
void DestroyDrawingDevice(IDirect3DDevice9*& device);
