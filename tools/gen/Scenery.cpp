// Painting helpers for the full-screen scenes.
#include "Scenery.h"

#include <algorithm>
#include <cmath>

namespace gen::scene {

// The three phases are drawn from rng, so equal shape parameters still give a different skyline
// for each random state.
Ridge Ridge::Make(Rng& rng, double base, double amp, double wavelength, double sharp) {
    Ridge r;
    r.base = base;
    r.amp = amp;
    r.wavelength = wavelength;
    r.p1 = rng.Range(0, 2 * kPi);
    r.p2 = rng.Range(0, 2 * kPi);
    r.p3 = rng.Range(0, 2 * kPi);
    r.sharp = sharp;
    return r;
}

double Ridge::Y(double x) const {
    const double k = 2 * kPi / wavelength;
    // The weights 0.55, 0.3 and 0.15 sum to 1, so w stays within [-1, 1].
    double w = 0.55 * std::sin(x * k + p1) + 0.3 * std::sin(x * k * 2.3 + p2) + 0.15 * std::sin(x * k * 5.1 + p3);
    if (sharp > 0) {
        // Folding the wave makes peaks pointed.
        double folded = 1.0 - 2.0 * std::fabs(std::sin(x * k * 0.8 + p2));
        // The folded wave also lies in [-1, 1], so the blend keeps w in that range. The result
        // therefore spans base - amp to base + amp, with larger w meaning higher on screen
        // (smaller y).
        w = w * (1 - sharp) + folded * sharp;
    }
    return base - amp * w;
}

// The outline is sampled every 4 units from x0, then the exact x1 is added so the right edge is
// not cut short. Both ends are closed down to bottom.
void Ridge::Fill(Canvas& c, double x0, double x1, double bottom, const Paint& paint) const {
    std::vector<Point> pts;
    pts.push_back({x0, bottom});
    for (double x = x0; x < x1; x += 4) pts.push_back({x, Y(x)});
    pts.push_back({x1, Y(x1)});
    pts.push_back({x1, bottom});
    c.Polygon(pts).Fill(paint);
}

void SoftGlow(Canvas& c, double cx, double cy, double r, Argb centre) {
    // Full colour at the centre, 45% of its alpha at 0.4 of the radius, fully transparent at the
    // rim.
    c.Circle(cx, cy, r).Fill(Paint::Radial(cx, cy, 0, r, {{0, centre}, {0.4, WithAlpha(centre, 0.45)}, {1, WithAlpha(centre, 0)}}));
}

void Cloud(Canvas& c, double x, double y, double s, Argb light, Argb shade) {
    // Each row is an x offset, a y offset and a radius, all in units of s.
    const double puffs[][3] = {{-0.9, 0.15, 0.45}, {-0.4, -0.2, 0.6}, {0.2, -0.35, 0.7}, {0.75, -0.05, 0.5},
                               {1.1, 0.2, 0.35}, {0.1, 0.2, 0.55}};
    // A soft base, then the puffs from back to front.
    c.Ellipse(x + 0.1 * s, y + 0.25 * s, 1.35 * s, 0.32 * s).Fill(shade);
    for (const auto& p : puffs) {
        const double px = x + p[0] * s, py = y + p[1] * s, pr = p[2] * s;
        c.Circle(px, py, pr).Fill(Paint::Radial(px - pr * 0.3, py - pr * 0.4, pr * 0.1, px, py, pr,
                                                {{0, light}, {0.7, Mix(light, shade, 0.35)}, {1, shade}}));
    }
}

// The canopy centre is set so that the top blob's upper edge is exactly h above the ground: cy -
// 0.15r - 0.85r = groundY - h.
void RoundTree(Canvas& c, double x, double groundY, double h, Argb leaf, Argb trunk) {
    const double r = h * 0.3;
    c.Ellipse(x, groundY, r * 0.9, r * 0.18).Fill(0x30000000);
    c.Polygon({{x - h * 0.05, groundY}, {x - h * 0.03, groundY - h * 0.5}, {x + h * 0.03, groundY - h * 0.5},
               {x + h * 0.05, groundY}})
        .Fill(trunk);
    const double cy = groundY - h + r;
    const double blobs[][3] = {{-0.55, 0.35, 0.65}, {0.55, 0.3, 0.65}, {0, -0.15, 0.85}, {0, 0.45, 0.6}};
    for (const auto& b : blobs) {
        const double bx = x + b[0] * r, by = cy + b[1] * r, br = b[2] * r;
        c.Circle(bx, by, br).Fill(Paint::Radial(bx - br * 0.35, by - br * 0.45, br * 0.1, bx, by, br * 1.05,
                                                {{0, Lighten(leaf, 0.35)}, {0.6, leaf}, {1, Darken(leaf, 0.3)}}));
    }
}

void PineTree(Canvas& c, double x, double groundY, double h, Argb dark, Argb light, bool snow) {
    c.Rect(x - h * 0.03, groundY - h * 0.15, h * 0.06, h * 0.15).Fill(0xFF5A3A22);
    for (int k = 0; k < 3; ++k) {
        // Tier k starts 0.25h lower than the previous one. Its base lies 0.46h, 0.28h or 0.1h
        // above the ground, and its half-width is 0.18h, 0.26h or 0.34h. Later, wider tiers paint
        // over the earlier ones.
        const double top = groundY - h + k * h * 0.25, bot = groundY - h * 0.1 - (2 - k) * h * 0.18;
        const double half = h * (0.18 + 0.08 * k);
        c.Polygon({{x, top}, {x + half, bot}, {x - half, bot}})
            .Fill(Paint::Linear(x - half, top, x + half, bot, {{0, light}, {0.55, dark}, {1, Darken(dark, 0.25)}}));
        if (snow)
            c.Polygon({{x, top}, {x + half * 0.45, top + (bot - top) * 0.45}, {x + half * 0.15, top + (bot - top) * 0.38},
                       {x - half * 0.1, top + (bot - top) * 0.5}, {x - half * 0.45, top + (bot - top) * 0.42}})
                .Fill(0xF0F4F8FF);
    }
}

// x is the left wall edge here, whereas the tree functions take x as the centre.
void Cottage(Canvas& c, double x, double groundY, double w, double h, Argb wall, Argb roof, bool lit) {
    const double top = groundY - h;
    c.Ellipse(x + w * 0.5, groundY, w * 0.65, h * 0.12).Fill(0x30000000);
    c.Rect(x, top, w, h).Fill(Paint::Linear(x, top, x + w, groundY, {{0, Lighten(wall, 0.15)}, {1, Darken(wall, 0.15)}}));
    // Chimney, roof, door and windows.
    c.Rect(x + w * 0.68, top - h * 0.75, w * 0.12, h * 0.5).Fill(Darken(roof, 0.2));
    c.Polygon({{x - w * 0.12, top + 2}, {x + w * 0.5, top - h * 0.7}, {x + w * 1.12, top + 2}})
        .Fill(Paint::Vertical(top - h * 0.7, top, Lighten(roof, 0.15), Darken(roof, 0.15)))
        .Stroke(Darken(roof, 0.4), 1.5);
    c.RoundRect(x + w * 0.4, groundY - h * 0.55, w * 0.2, h * 0.55, w * 0.08).Fill(0xFF6B4226);
    const Argb glass = lit ? 0xFFFFD97A : 0xFF9CC8E8;
    for (double wx : {0.12, 0.7}) {
        c.Rect(x + w * wx, top + h * 0.25, w * 0.18, h * 0.25).Fill(glass).Stroke(0xFFFFFFFF, 1.5);
        // The glow is centred on the window: horizontal offset wx + 0.09 is half its width, and
        // 0.37h is about its vertical middle.
        if (lit) SoftGlow(c, x + w * (wx + 0.09), top + h * 0.37, w * 0.3, 0x50FFD070);
    }
}

void Stars(Canvas& c, Rng& rng, int n, double x0, double y0, double x1, double y1, Argb colour) {
    for (int i = 0; i < n; ++i) {
        // The draw order x, y, s, a is fixed; reordering it changes every star for the same seed.
        const double x = rng.Range(x0, x1), y = rng.Range(y0, y1);
        const double s = rng.Unit();
        const double a = 0.35 + 0.65 * rng.Unit();
        // Roughly 7% of draws become glowing four-point stars. The rest are dots of radius 0.6 to
        // 1.7, with alpha between 0.35 and 1.
        if (s > 0.93) {
            SoftGlow(c, x, y, 9, WithAlpha(colour, 0.5 * a));
            c.Star(x, y, 5, 1.4, 4).Fill(WithAlpha(colour, a));
        } else {
            c.Circle(x, y, 0.6 + 1.1 * s).Fill(WithAlpha(colour, a));
        }
    }
}

void Flowers(Canvas& c, Rng& rng, int n, double x0, double x1, double y0, double y1, const std::vector<Argb>& palette) {
    for (int i = 0; i < n; ++i) {
        const double x = rng.Range(x0, x1), y = rng.Range(y0, y1);
        // The radius grows from 2 at y0 to 5 at y1. max(1.0, ...) avoids dividing by zero when y0
        // equals y1.
        const double r = 2.0 + 3.0 * (y - y0) / std::max(1.0, y1 - y0);
        // palette must not be empty, since its size is the modulus.
        const Argb col = palette[rng.Next() % palette.size()];
        for (int p = 0; p < 5; ++p) {
            const double a = p * 2 * kPi / 5;
            c.Circle(x + std::cos(a) * r * 0.8, y + std::sin(a) * r * 0.8, r * 0.6).Fill(col);
        }
        c.Circle(x, y, r * 0.4).Fill(0xFFFFE066);
    }
}

void Grass(Canvas& c, Rng& rng, int n, double x0, double x1, double y0, double y1, Argb dark, Argb light) {
    for (int i = 0; i < n; ++i) {
        const double x = rng.Range(x0, x1), y = rng.Range(y0, y1);
        // Blade height runs from 6 at y0 to 18 at y1, and the tip leans up to half that height
        // either way.
        const double h = 6 + 12 * (y - y0) / std::max(1.0, y1 - y0);
        const double lean = rng.Range(-0.5, 0.5) * h;
        c.Polygon({{x - 2, y}, {x + lean, y - h}, {x + 2, y}}).Fill(rng.Unit() < 0.5 ? dark : light);
    }
}

void Title(Canvas& c, const char* text, double cx, double cy, double size, const Paint& fill, Argb outline,
           double outlineWidth) {
    cairo_t* cr = c.Cr();
    // save and restore keep the font settings from leaking out of the call. In cairo the path is
    // not part of the saved state, so the text path survives the restore.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Subtracting the bearings centres the text's ink box, not its baseline, on (cx, cy).
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, text);
    cairo_restore(cr);
    c.Stroke(outline, outlineWidth).Fill(fill);
    // Clears the text path so later drawing does not inherit it.
    cairo_new_path(cr);
}

std::vector<Tile> SplitWide(const Image& picture, int overlap) {
    std::vector<Tile> tiles;
    // Pictures within 1024 on both sides come back whole as a single tile at (0, 0).
    if (picture.w <= 1024 && picture.h <= 1024) {
        tiles.push_back({picture, 0, 0});
        return tiles;
    }
    if (picture.h > 1024) Fail("SplitWide: picture taller than 1024");
    tiles.push_back({picture.Crop(0, 0, 1024, picture.h), 0, 0});
    // Wider pictures become two tiles that share overlap columns. For example, w = 1800 with
    // overlap 64 gives a second tile that starts at x = 960 and is 840 wide.
    const int x = 1024 - overlap;
    tiles.push_back({picture.Crop(x, 0, picture.w - x, picture.h), x, 0});
    return tiles;
}

}  // namespace gen::scene
