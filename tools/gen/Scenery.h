// Painting helpers for the full-screen scenes (main menu, chapter
// backgrounds): rolling ridges, clouds, trees, cottages, stars, soft glows,
// flowers and grass. Everything paints in the canvas's user space through
// Cairo patterns, so a scene may translate its canvas first.
#pragma once

#include <vector>

#include "Canvas.h"
#include "Gen.h"
#include "Image.h"

namespace gen::scene {

// A hill or mountain line: a sum of three waves with fixed phases.
struct Ridge {
    double base = 0, amp = 0, wavelength = 300;
    double p1 = 0, p2 = 0, p3 = 0;
    double sharp = 0;  // 0 rolling hills, toward 1 jagged peaks

    static Ridge Make(Rng& rng, double base, double amp, double wavelength, double sharp = 0);
    double Y(double x) const;
    // Fills from the line down to `bottom` between x0 and x1.
    void Fill(Canvas& c, double x0, double x1, double bottom, const Paint& paint) const;
};

void SoftGlow(Canvas& c, double cx, double cy, double r, Argb centre);
void Cloud(Canvas& c, double x, double y, double s, Argb light, Argb shade);
void RoundTree(Canvas& c, double x, double groundY, double h, Argb leaf, Argb trunk);
void PineTree(Canvas& c, double x, double groundY, double h, Argb dark, Argb light, bool snow);
void Cottage(Canvas& c, double x, double groundY, double w, double h, Argb wall, Argb roof, bool lit);
void Stars(Canvas& c, Rng& rng, int n, double x0, double y0, double x1, double y1, Argb colour);
void Flowers(Canvas& c, Rng& rng, int n, double x0, double x1, double y0, double y1, const std::vector<Argb>& palette);
void Grass(Canvas& c, Rng& rng, int n, double x0, double x1, double y0, double y1, Argb dark, Argb light);
// Text centred on (cx, cy) in a serif face, with an outline.
void Title(Canvas& c, const char* text, double cx, double cy, double size, const Paint& fill, Argb outline,
           double outlineWidth);

// Cuts a scene painted on one canvas into images of at most 1024 x 1024:
// one for the left 1024 columns and one for the rest, the second starting
// `overlap` columns early so a seam never shows.
struct Tile {
    Image img;
    int x, y;  // position of the tile's top-left in the picture
};
std::vector<Tile> SplitWide(const Image& picture, int overlap);

}  // namespace gen::scene
