// The shared drawing state of the framework: the single sprite batch every
// sprite and glyph goes through, the identity transform it is reset to after
// scaled or rotated drawing, and the switch between normal and additive
// blending. The shell makes the batch at each device reset.
#pragma once

#include "Platform/D3D.h"

extern ID3DXSprite* g_pSprite;
extern D3DXMATRIX g_matIdentity;
extern bool g_AdditiveBlend;

// Flushes the batch and switches to additive blending (source alpha, one);
// nothing when it is on already.
void BeginAdditiveBlend(IDirect3DDevice9* device);
// Flushes the batch and switches back to normal alpha blending; nothing when
// additive blending is off.
void EndAdditiveBlend(IDirect3DDevice9* device);
