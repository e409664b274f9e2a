// Small drawing helpers shared by the board's drawing files
// (PlaygroundRender.cpp, PlaygroundHud.cpp, ActorsRender.cpp) and the results
// panel (ResultsPanel.cpp).
#pragma once

#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"

namespace board_draw {

// A colour channel from 0..255 as a float: truncated, clamped.
uint32_t Byte(float v);
// White with alpha 0..1.
D3DCOLOR White(float alpha);
// A frame scaled and turned about (x, y) through the sprite batch's
// transform, which is set back to the identity afterwards.
void DrawTransformed(const SpriteCollection& sc, float x, float y, float scale, float rotation, int32_t animation,
                     int32_t frame, D3DCOLOR colour);

}  // namespace board_draw
