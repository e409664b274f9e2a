// The colour pieces: one silhouette per kind, glossy shading, dark outline.
#include "Pieces.h"

#include "Gen.h"

namespace gen {

namespace {

// Indexed by piece kind, in 0xAARRGGBB order (alpha in the top byte, as Png.cpp reads it); every
// entry here is fully opaque.
constexpr Argb kColours[kPieceKinds] = {
    0xFFE8283Cu,  // red
    0xFFFF8A1Cu,  // orange
    0xFFFFD82Au,  // yellow
    0xFF3CC83Cu,  // green
    0xFF2F7BF0u,  // blue
    0xFFA243E0u,  // purple
    0xFF2CD6D6u,  // cyan
    0xFFFF6FB8u,  // pink
};

// Builds only the outline path for one kind; the caller fills and strokes it. The default branch
// draws the heart for kind 7 and for any other value, so range checking is left to PieceColour.
// Kind 6 is a hexagon turned by pi/6 (30 degrees).
void Shape(Canvas& c, int kind, double cx, double cy, double r) {
    switch (kind) {
    case 0: c.Circle(cx, cy, r * 0.92); break;
    case 1: c.RoundRect(cx - r * 0.82, cy - r * 0.82, r * 1.64, r * 1.64, r * 0.3); break;
    case 2: c.Star(cx, cy + r * 0.06, r * 1.02, r * 0.5, 5); break;
    case 3: c.RegularPolygon(cx, cy + r * 0.18, r * 1.05, 3); break;
    case 4: c.Drop(cx, cy + r * 0.26, r * 0.74); break;
    case 5: c.Diamond(cx, cy, r * 1.62, r * 1.94); break;
    case 6: c.RegularPolygon(cx, cy, r * 0.95, 6, 3.14159265358979 / 6); break;
    default: c.Heart(cx, cy + r * 0.02, r * 1.9); break;
    }
}

}  // namespace

Argb PieceColour(int kind) {
    if (kind < 0 || kind >= kPieceKinds) Fail("no piece kind " + std::to_string(kind));
    return kColours[kind];
}

// PieceColour runs first, so a bad kind fails before anything is drawn. With size 100, r is 42 and
// the shape sits 2 units above cy. Shadow, gradient fill, inner shade, outline and highlight then
// apply in this order to the path Shape built.
void DrawPiece(Canvas& c, int kind, double cx, double cy, double size) {
    const Argb base = PieceColour(kind);
    const double r = size * 0.42;
    Shape(c, kind, cx, cy - size * 0.02, r);
    c.Shadow(0, size * 0.05, size * 0.06, 0x70000000u);
    c.Fill(Paint::Radial(cx - r * 0.3, cy - r * 0.45, r * 0.1, cx, cy, r * 1.25,
                         {{0.0, Lighten(base, 0.55)}, {0.45, base}, {1.0, Darken(base, 0.35)}}));
    c.InnerShade(0.25);
    c.Stroke(Darken(base, 0.55), size * 0.045);
    c.Highlight(0.6);
}

Image PiecePicture(int kind, int size) {
    Canvas c(size, size);
    DrawPiece(c, kind, size / 2.0, size / 2.0, size);
    return c.ToImage();
}

}  // namespace gen
