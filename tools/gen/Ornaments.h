// Small ornaments shared by the interfaces' art (the map, the board and its
// head-up display): gold stars, round gems and padlocks, in the UI's palette
// of deep violet with a golden rim.
#pragma once

#include "Canvas.h"

namespace gen {

constexpr Argb kOrnRimDark = 0xFF4A2A08;  // the dark outline of golden parts

// A five-pointed gold star of outer radius r with its shadow and gloss.
void GoldStar(Canvas& c, double cx, double cy, double r);
// A small round gem with a glint.
void Gem(Canvas& c, double cx, double cy, double r, Argb light, Argb deep);
// A padlock of size s (the body is 1.6 s wide), centred near (cx, cy).
void Padlock(Canvas& c, double cx, double cy, double s, Argb light, Argb deep, Argb outline);

}  // namespace gen
