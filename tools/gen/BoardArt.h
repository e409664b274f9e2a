// Painting shared by the board's two sprite sets (BoardArt.cpp writes the
// tiles set, BoardHud.cpp the in-game interface): the power-up symbols, the
// stopwatch, chains, and a violet deeper than the UI's palette.
#pragma once

#include "Canvas.h"
#include "Gen.h"
#include "UiPalette.h"

namespace gen::board {

constexpr Argb kVioletDeep = 0xFF140C2C;

// The symbol of power-up p (0 the power swap's two turning arrows, 1 the
// pluck's mallet, 2 the surprise's magic wand, 3 the bomb), centred at
// (cx, cy) within a square of side size.
void PowerUpSymbol(Canvas& c, int p, double cx, double cy, double size);
// A lit bomb (also the symbol of power-up 3).
void Bomb(Canvas& c, double cx, double cy, double size);
// A golden stopwatch of face radius r with a dark dial (text can sit on it).
void Stopwatch(Canvas& c, double cx, double cy, double r);
// An iron chain from (x0, y0) to (x1, y1), links of length `link`; rings
// and flat links alternate, starting with a ring when `ringFirst`.
void Chain(Canvas& c, double x0, double y0, double x1, double y1, double link, bool ringFirst, Argb light,
           Argb deep);
// Pictures of the tiles set the display's goal icons show small: a special
// tile of 1-3 layers (50 x 50), the ice over a piece (58 x 58), the crate
// blocker (50 x 50).
Image SpecialTilePicture(int layers);
Image IcePicture();
Image CratePicture();
// Turns the canvas about (cx, cy) by angle radians until Restore. Shadow and
// Glow work in device space: paint turned parts on their own canvas and
// DrawImage them while turned.
void Turn(Canvas& c, double cx, double cy, double angle);
void Restore(Canvas& c);

}  // namespace gen::board
