// Gold stars, gems and padlocks (see Ornaments.h).
#include "Ornaments.h"

#include <algorithm>

#include "Gen.h"

namespace gen {

void GoldStar(Canvas& c, double cx, double cy, double r) {
    // The inner radius is 0.45 r. The gradient's focus sits up and left of the centre, so the star
    // looks lit from there. The outline grows with r but is never under 1 px.
    c.Star(cx, cy, r, r * 0.45, 5)
        .Shadow(0, 1, 1.5, 0x90000000)
        .Fill(Paint::Radial(cx - r * 0.25, cy - r * 0.35, r * 0.1, cx, cy, r * 1.05,
                            {{0, 0xFFFFFBD0}, {0.5, 0xFFFFD448}, {1, 0xFFE08A10}}))
        .Stroke(0xFF6A3A00, std::max(1.0, r * 0.12))
        .Highlight(0.45);
}

void Gem(Canvas& c, double cx, double cy, double r, Argb light, Argb deep) {
    // The gradient runs from a lightened centre through light to deep at the rim. The outline
    // stays 1.2 px in the dark rim colour whatever r is.
    c.Circle(cx, cy, r).Shadow(0, 1, 1.5, 0x80000000)
        .Fill(Paint::Radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r, {{0, Lighten(light, 0.6)}, {0.45, light}, {1, deep}}))
        .Stroke(kOrnRimDark, 1.2);
    // Painted after the body, so this small translucent disc up and to the left sits on top as the
    // glint.
    c.Circle(cx - r * 0.3, cy - r * 0.35, r * 0.28).Fill(0xC0FFFFFF);
}

void Padlock(Canvas& c, double cx, double cy, double s, Argb light, Argb deep, Argb outline) {
    // The shackle, then the body over its feet.
    cairo_t* cr = c.Cr();
    // The body is 1.6 s wide and 1.3 s tall. Its top edge lies a fifth of its height above cy, so
    // most of the lock hangs below cy.
    const double bw = 1.6 * s, bh = 1.3 * s, top = cy - bh * 0.2;
    cairo_new_path(cr);
    // Arcs from angle pi to 2 pi. With cairo's y running down, this is the upper half, traced left
    // to right. Then comes the right leg; the left leg is a separate subpath.
    cairo_arc(cr, cx, top, s * 0.55, kPi, 2 * kPi);
    cairo_line_to(cr, cx + s * 0.55, top + s * 0.3);
    cairo_move_to(cr, cx - s * 0.55, top + s * 0.3);
    cairo_line_to(cr, cx - s * 0.55, top);
    // The same path is stroked twice: first a wide outline stroke, then a narrower gradient stroke
    // inside it, which leaves a dark edge on both sides.
    c.Stroke(outline, s * 0.34).Stroke(Paint::Linear(cx - s, 0, cx + s, 0, {{0, Lighten(light, 0.3)}, {0.5, light}, {1, deep}}),
                                       s * 0.2);
    c.RoundRect(cx - bw / 2, top, bw, bh, s * 0.22)
        .Shadow(0, s * 0.08, s * 0.12, 0x90000000)
        .Fill(Paint::Vertical(top, top + bh, Lighten(light, 0.15), deep))
        .Stroke(outline, std::max(1.2, s * 0.08))
        .Highlight(0.4);
    // The keyhole.
    const double ky = top + bh * 0.42;
    // The keyhole is a disc plus a trapezoid that widens downward from its centre, both filled in
    // the outline colour.
    c.Circle(cx, ky, s * 0.16).Fill(outline);
    c.Polygon({{cx - s * 0.08, ky}, {cx + s * 0.08, ky}, {cx + s * 0.13, ky + s * 0.42}, {cx - s * 0.13, ky + s * 0.42}})
        .Fill(outline);
}

}  // namespace gen
