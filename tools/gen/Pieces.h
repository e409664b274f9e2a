// The board's colour pieces, drawn so that each kind differs in shape as well
// as in colour (a colour-blind player tells them apart by outline alone):
// 0 red round gem, 1 orange rounded square, 2 yellow star, 3 green triangle,
// 4 blue drop, 5 purple diamond, 6 cyan hexagon, 7 pink heart.
#pragma once

#include "Canvas.h"

namespace gen {

constexpr int kPieceKinds = 8;

// The base colour of a piece kind (for goal icons, particles, UI).
Argb PieceColour(int kind);
// Draws piece kind into the canvas, centred at (cx, cy), fitting a square of
// side size (shadow included).
void DrawPiece(Canvas& c, int kind, double cx, double cy, double size);
// A size x size picture of one piece on a transparent ground.
Image PiecePicture(int kind, int size);

}  // namespace gen
