// The board's shared painting: power-up symbols, the stopwatch and chains.
#include <algorithm>
#include <cmath>

#include "BoardArt.h"
#include "Ornaments.h"

namespace gen::board {

// Moves the origin to (cx, cy), rotates by angle and moves back, so later drawing turns about (cx,
// cy). It saves Cairo's state first, so each Turn must be paired with a Restore, which pops that
// state and the rotation with it.
void Turn(Canvas& c, double cx, double cy, double angle) {
    cairo_save(c.Cr());
    cairo_translate(c.Cr(), cx, cy);
    cairo_rotate(c.Cr(), angle);
    cairo_translate(c.Cr(), -cx, -cy);
}

// Pops the state that the matching Turn pushed, undoing its rotation along with any clip or source
// set in between.
void Restore(Canvas& c) { cairo_restore(c.Cr()); }

namespace {

// Draws img centred at (cx, cy), turned by angle.
void DrawTurned(Canvas& c, const Image& img, double cx, double cy, double angle) {
    Turn(c, cx, cy, angle);
    // Offsetting by half the image's size puts the image's centre at (cx, cy), so the turn happens
    // about its middle rather than its corner.
    c.DrawImage(img, cx - img.w / 2.0, cy - img.h / 2.0);
    Restore(c);
}

// A glow disc of radius 1.6 r fading to alpha 00, then a four-pointed star of radius r, then a
// smaller star turned by kPi/4 between its points, which gives eight points in all.
void Spark(Canvas& c, double cx, double cy, double r) {
    c.Circle(cx, cy, r * 1.6).Fill(Paint::Radial(cx, cy, 0, r * 1.6, {{0, 0xC0FFF2A0}, {1, 0x00FF9A20}}));
    c.Star(cx, cy, r, r * 0.3, 4).Fill(Paint::Radial(cx, cy, 0, r, {{0, 0xFFFFFFFF}, {1, 0xFFFFC040}}));
    c.Star(cx, cy, r * 0.6, r * 0.2, 4, kPi / 4).Fill(0xE0FFFFFF);
}

// Two arrows, each a band over about half the circle. For k = 0 the band runs from angle 0.35 to
// kPi - 0.25, and for k = 1 it runs over the same span shifted by kPi. The gaps left at each end
// make room for the heads, and each arrow takes its own colours from top[k] and bottom[k].
void SwapArrows(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.Cr();
    const double r = s * 0.3, w = s * 0.12;
    const Argb top[2] = {0xFF9BE06A, 0xFF6BB8FF}, bottom[2] = {0xFF2E9A36, 0xFF2A5FC8};
    for (int k = 0; k < 2; ++k) {
        const double a0 = k * kPi + 0.35, a1 = k * kPi + kPi - 0.25;
        // The arc's band, then the head at its end pointing on round the circle.
        cairo_new_path(cr);
        // The outer edge runs forward and the inner edge runs back, so the closed path is a band w
        // thick between radii r - w/2 and r + w/2.
        cairo_arc(cr, cx, cy, r + w / 2, a0, a1);
        cairo_arc_negative(cr, cx, cy, r - w / 2, a1, a0);
        cairo_close_path(cr);
        const Paint band = Paint::Vertical(cy - r - w, cy + r + w, top[k], bottom[k]);
        // The shadow is painted before the fill, so the band covers its own shadow and only the
        // offset part shows.
        c.Shadow(0, s * 0.03, s * 0.03, 0x80000000).Fill(band).Stroke(0xFF102A1A, std::max(1.0, s * 0.025));
        // (ex, ey) is the band's centre line at angle a1. The tangent (-sin, cos) follows the
        // direction a positive cairo_arc runs, and the normal (cos, sin) points outward. The
        // head's base spans hw either side and its tip sits hl ahead; with s = 100, w = 12, that
        // gives a half-width of 15 and a length of 19.2.
        const double ex = cx + std::cos(a1) * r, ey = cy + std::sin(a1) * r;
        const double tx = -std::sin(a1), ty = std::cos(a1);  // the direction of travel
        const double nx = std::cos(a1), ny = std::sin(a1);
        const double hw = w * 1.25, hl = w * 1.6;
        c.Polygon({{ex + nx * hw, ey + ny * hw}, {ex + tx * hl, ey + ty * hl}, {ex - nx * hw, ey - ny * hw}})
            .Fill(band)
            .Stroke(0xFF102A1A, std::max(1.0, s * 0.025));
    }
}

// The mallet is drawn upright on its own n by n canvas, with n = ceil(s), so its rectangles stay
// axis-aligned. It is then stamped turned by -kPi/4 so it leans.
void Mallet(Canvas& c, double cx, double cy, double s) {
    const int n = static_cast<int>(std::ceil(s));
    Canvas m(n, n);
    const double x = n / 2.0, hw = s * 0.07;
    // The handle, wood, then the head, steel with brass bands.
    m.RoundRect(x - hw, s * 0.3, hw * 2, s * 0.62, hw)
        .Fill(Paint::Linear(x - hw, 0, x + hw, 0, {{0, 0xFFE0A868}, {0.5, 0xFFB8743A}, {1, 0xFF7A4A20}}))
        .Stroke(0xFF3A2010, std::max(1.0, s * 0.025));
    const double hx = s * 0.2, hy = s * 0.1, hwid = s * 0.6, hh = s * 0.26;
    m.RoundRect(x - hwid / 2, hy, hwid, hh, s * 0.05)
        .Fill(Paint::Vertical(hy, hy + hh, 0xFFE8ECF4, 0xFF6A7288))
        .Stroke(0xFF1E2230, std::max(1.0, s * 0.03))
        .Highlight(0.5);
    // Two bands 0.05 s wide, one 0.06 s in from each end of the head. They are inset 1 pixel top
    // and bottom so they sit inside the head's outline.
    for (double bx : {x - hwid / 2 + s * 0.06, x + hwid / 2 - s * 0.11})
        m.Rect(bx, hy + 1, s * 0.05, hh - 2).Fill(Paint::Vertical(hy, hy + hh, kGoldLight, kGoldDeep));
    (void)hx;
    // Only the circle's shadow is painted; the circle itself is never filled, so it reads as the
    // shadow under the mallet.
    c.Circle(cx, cy + s * 0.05, s * 0.32).Shadow(0, s * 0.04, s * 0.06, 0x50000000);
    // Drops the circle path; DrawImage puts back whatever path it finds, so this keeps the circle
    // from remaining the current path.
    cairo_new_path(c.Cr());
    DrawTurned(c, m.ToImage(), cx, cy, -kPi / 4);
}

// Like Mallet, the wand is drawn upright on its own canvas and turned by kPi/5 about the centre.
// The star is then placed on the main canvas at the matching turned point.
void Wand(Canvas& c, double cx, double cy, double s) {
    const int n = static_cast<int>(std::ceil(s));
    Canvas m(n, n);
    const double x = n / 2.0, hw = s * 0.055;
    m.RoundRect(x - hw, s * 0.38, hw * 2, s * 0.56, hw).Fill(0xFF1A1426).Stroke(0xFF000000, 1);
    // White tips at both ends of the black stick, 0.12 s long.
    m.RoundRect(x - hw, s * 0.38, hw * 2, s * 0.12, hw).Fill(0xFFF4F0FF);
    m.RoundRect(x - hw, s * 0.82, hw * 2, s * 0.12, hw).Fill(0xFFF4F0FF);
    const Image stick = m.ToImage();
    DrawTurned(c, stick, cx, cy, kPi / 5);
    // The star at the wand's tip, upper right.
    const double sx = cx + std::sin(kPi / 5) * s * 0.2, sy = cy - std::cos(kPi / 5) * s * 0.2;
    c.Star(sx, sy, s * 0.27, s * 0.12, 5)
        .Glow(s * 0.08, 0xA0FFE27A)
        .Fill(Paint::Radial(sx - s * 0.06, sy - s * 0.08, s * 0.02, sx, sy, s * 0.28,
                            {{0, 0xFFFFFBD0}, {0.5, 0xFFFFD448}, {1, 0xFFE08A10}}))
        .Stroke(0xFF6A3A00, std::max(1.0, s * 0.03))
        .Highlight(0.5);
    // Three sparks of falling size around the wand, all placed and sized in proportion to s.
    Spark(c, cx - s * 0.3, cy - s * 0.22, s * 0.08);
    Spark(c, cx + s * 0.33, cy + s * 0.12, s * 0.07);
    Spark(c, cx - s * 0.08, cy - s * 0.4, s * 0.05);
}

}  // namespace

// The fuse is stroked first so the body covers its base, and the cap is drawn last over the joint.
void Bomb(Canvas& c, double cx, double cy, double s) {
    const double r = s * 0.33, bx = cx - s * 0.04, by = cy + s * 0.07;
    // The fuse, curling up from the cap, and its spark.
    cairo_t* cr = c.Cr();
    const double fx = bx + r * 0.62, fy = by - r * 0.72;
    cairo_new_path(cr);
    cairo_move_to(cr, fx, fy);
    cairo_curve_to(cr, fx + s * 0.06, fy - s * 0.12, fx + s * 0.16, fy - s * 0.06, fx + s * 0.2, fy - s * 0.17);
    c.Stroke(0xFF3A2A14, s * 0.06).Stroke(0xFFC8A064, s * 0.03);
    c.Circle(bx, by, r)
        .Shadow(0, s * 0.04, s * 0.05, 0x80000000)
        .Fill(Paint::Radial(bx - r * 0.35, by - r * 0.4, r * 0.05, bx, by, r * 1.1,
                            {{0, 0xFF8A8AA8}, {0.35, 0xFF34344A}, {1, 0xFF0A0A14}}))
        .Stroke(0xFF000000, std::max(1.0, s * 0.025))
        .Highlight(0.45);
    // The cap the fuse leaves from.
    Turn(c, fx, fy, kPi / 4);
    // The cap is centred on the fuse's start (fx, fy), 0.16 s wide, and turned by kPi/4 about that
    // point.
    c.RoundRect(fx - s * 0.08, fy - s * 0.05, s * 0.16, s * 0.11, s * 0.02)
        .Fill(Paint::Vertical(fy - s * 0.05, fy + s * 0.06, 0xFFB8BCD0, 0xFF4A4E60))
        .Stroke(0xFF101018, std::max(1.0, s * 0.02));
    Restore(c);
    // The spark sits on the curve's end point (fx + 0.2 s, fy - 0.17 s).
    Spark(c, fx + s * 0.2, fy - s * 0.17, s * 0.1);
}

// 0 draws the arrows, 1 the mallet and 2 the wand; 3 and every other value, negatives included,
// fall to the bomb.
void PowerUpSymbol(Canvas& c, int p, double cx, double cy, double size) {
    switch (p) {
    case 0: SwapArrows(c, cx, cy, size); break;
    case 1: Mallet(c, cx, cy, size); break;
    case 2: Wand(c, cx, cy, size); break;
    default: Bomb(c, cx, cy, size); break;
    }
}

// All parts scale with r, the case's radius. The crown spans from 1.22 r to 0.92 r above the
// centre, overlapping the case rim so no gap shows.
void Stopwatch(Canvas& c, double cx, double cy, double r) {
    // The crown and the side button, then the case and the dial.
    c.RoundRect(cx - r * 0.16, cy - r * 1.22, r * 0.32, r * 0.3, r * 0.06)
        .Fill(Paint::Vertical(cy - r * 1.22, cy - r * 0.92, kGoldLight, kGoldDeep))
        .Stroke(kRimDark, std::max(1.0, r * 0.05));
    // The side button is drawn above the centre like the crown, then turned by kPi/4 about the
    // centre, which places it at 45 degrees to the upper right.
    Turn(c, cx, cy, kPi / 4);
    c.RoundRect(cx - r * 0.12, cy - r * 1.13, r * 0.24, r * 0.22, r * 0.05)
        .Fill(Paint::Vertical(cy - r * 1.13, cy - r * 0.9, kGoldLight, kGoldDeep))
        .Stroke(kRimDark, std::max(1.0, r * 0.05));
    Restore(c);
    c.Circle(cx, cy, r)
        .Shadow(0, r * 0.08, r * 0.12, 0x90000000)
        .Fill(Paint::Linear(cx - r, cy - r, cx + r, cy + r,
                            {{0, kGoldLight}, {0.35, kGold}, {0.7, 0xFFFFE08A}, {1, kGoldDeep}}))
        .Stroke(kRimDark, std::max(1.0, r * 0.06));
    // The dial's radius of 0.82 r leaves a gold ring 0.18 r wide.
    const double d = r * 0.82;
    c.Circle(cx, cy, d)
        .Fill(Paint::Radial(cx - d * 0.3, cy - d * 0.4, d * 0.1, cx, cy, d * 1.1,
                            {{0, 0xFF3E3474}, {0.6, kVioletDark}, {1, kVioletDeep}}))
        .Stroke(0xFF7A4A10, std::max(1.0, r * 0.04));
    // Twelve ticks 30 degrees apart, measured clockwise from the top. Every third one (i = 0, 3,
    // 6, 9) starts further in, at 0.78 d instead of 0.86 d, and is thicker and more opaque,
    // marking the quarters.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6, r0 = d * (i % 3 == 0 ? 0.78 : 0.86), r1 = d * 0.95;
        // A two-point Polygon closes into a line there and back, so stroking it draws one tick,
        // round-ended from the canvas's line cap.
        c.Polygon({{cx + std::sin(a) * r0, cy - std::cos(a) * r0}, {cx + std::sin(a) * r1, cy - std::cos(a) * r1}});
        c.Stroke(WithAlpha(kGoldLight, i % 3 == 0 ? 0.95 : 0.6), std::max(1.0, r * (i % 3 == 0 ? 0.07 : 0.045)));
    }
    // A soft reflection across the glass.
    c.Ellipse(cx - d * 0.2, cy - d * 0.45, d * 0.55, d * 0.25)
        .Fill(Paint::Vertical(cy - d * 0.7, cy - d * 0.2, 0x40FFFFFF, 0x00FFFFFF));
}

// Lays links along the line from (x0, y0) to (x1, y1), alternating rings and bars; ringFirst picks
// whether link 0 is a ring.
void Chain(Canvas& c, double x0, double y0, double x1, double y1, double link, bool ringFirst, Argb light,
           Argb deep) {
    const double len = std::hypot(x1 - x0, y1 - y0), angle = std::atan2(y1 - y0, x1 - x0);
    // n is at least 1, and i runs from 0 to n inclusive, so there are n + 1 links with one at each
    // end. A length of 100 with link 30 gives n = 3 and links at 0, 33.3, 66.7 and 100.
    const int n = std::max(1, static_cast<int>(len / link));
    const double step = len / n, lw = link * 0.62, lh = link * 0.36;
    for (int i = 0; i <= n; ++i) {
        const double t = i * step / len, px = x0 + (x1 - x0) * t, py = y0 + (y1 - y0) * t;
        // Each link gets its own Turn about its centre so its long axis follows the chain. The
        // Restore at the loop's end must match it every pass.
        Turn(c, px, py, angle);
        const Paint metal = Paint::Vertical(py - lh, py + lh, Lighten(light, 0.25), deep);
        if ((i % 2 == 0) == ringFirst) {
            // A dark wide stroke, then a narrower metal stroke on the same ellipse, outlines the
            // ring. The small faint ellipse above it adds a sheen.
            c.Ellipse(px, py, lw, lh).Stroke(0xFF14121C, link * 0.3).Stroke(metal, link * 0.17);
            c.Ellipse(px, py - lh * 0.2, lw * 0.7, lh * 0.4).Stroke(0x50FFFFFF, link * 0.05);
        } else {
            c.RoundRect(px - lw, py - link * 0.11, lw * 2, link * 0.22, link * 0.11)
                .Fill(metal)
                .Stroke(0xFF14121C, std::max(1.0, link * 0.08));
        }
        Restore(c);
    }
}

}  // namespace gen::board
