// The shared drawing state of the framework: the single sprite batch every
// sprite and glyph goes through, the identity transform it is reset to after
// scaled or rotated drawing, the screen's projection, the switch between
// normal and additive blending, and the shared full-screen quad. The shell
// makes the batch and the projection at each device reset.
#pragma once

#include "Platform/D3D.h"

extern ID3DXSprite* g_pSprite;
extern D3DXMATRIX g_matIdentity;
extern bool g_AdditiveBlend;
extern D3DTLVERTEX g_QuadVertices[4];

// The projection the game draws with: screen pixels, origin at the top left
// and y down, shifted by half a pixel so that texels land on pixels.
D3DXMATRIX* ScreenProjection(D3DXMATRIX* out);

// Flushes the batch and switches to additive blending (source alpha, one);
// nothing when it is on already.
void BeginAdditiveBlend(IDirect3DDevice9* device);
// Flushes the batch and switches back to normal alpha blending; nothing when
// additive blending is off.
void EndAdditiveBlend(IDirect3DDevice9* device);

// Fills the shared quad's four vertices (positions, texture coordinates).
void InitQuadVertices();
// Draws the shared quad untextured in one colour, world transform at the
// identity (the fades and the overlays).
void DrawFullScreenQuad(IDirect3DDevice9* device, D3DCOLOR colour);
