// Data/particles.bsx: the particle sprite set. Every frame is centred on its
// origin (the particles scale and turn about it), and most are white or pale
// so that the game's colours tint them. The first image is 1024x1024; its
// top eighth is the ribbon band of 32 cells of 32 px that the trails address
// by texture coordinates (cells 0 and 1 drawn, the rest left clear).
#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Gen.h"
#include "SpriteSet.h"

namespace gen {

namespace {

// The page is a fixed 1024 square. The band is its top 128 rows, and each ribbon cell is 32 px
// wide, so 32 cells span the page's width.
constexpr int kPage = 1024;
constexpr int kBand = kPage / 8;
constexpr int kCell = kPage / 32;

// ---------------------------------------------------------------------------
// Painting helpers.

std::vector<Point> Rotated(const std::vector<Point>& pts, double cx, double cy, double angle) {
    // Turns each point about the origin by angle in radians, then moves it to (cx, cy). Because y
    // runs down, a positive angle turns clockwise on screen.
    std::vector<Point> out;
    const double c = std::cos(angle), s = std::sin(angle);
    for (const Point& p : pts) out.push_back({cx + p.x * c - p.y * s, cy + p.x * s + p.y * c});
    return out;
}

// An irregular polygon around the origin: n corners, radii jittered.
std::vector<Point> Jagged(Rng& rng, int n, double rx, double ry, double jitter) {
    std::vector<Point> pts;
    // Each corner sits at its even share of the circle, shifted by at most a fifth of a step. The
    // corners therefore stay in angular order and the outline never crosses itself. Radii are
    // scaled into (1 - jitter, 1].
    const double start = rng.Range(0, 2 * kPi);
    for (int i = 0; i < n; ++i) {
        const double a = start + 2 * kPi * (i + rng.Range(-0.2, 0.2)) / n;
        const double r = 1.0 - jitter * rng.Unit();
        pts.push_back({std::cos(a) * rx * r, std::sin(a) * ry * r});
    }
    return pts;
}

// A long splinter: a thin irregular quad or triangle along x.
std::vector<Point> Splinter(Rng& rng, double length, double width) {
    const double l = length / 2, w = width / 2;
    // The corners, in order, are the left tip, the upper side, the right tip and the lower side.
    // The lower corner reaches only half to all of the half-width, so the two sides differ.
    std::vector<Point> pts = {{-l, rng.Range(-w * 0.3, w * 0.3)},
                              {rng.Range(-l * 0.3, l * 0.2), -w},
                              {l, rng.Range(-w * 0.4, w * 0.4)},
                              {rng.Range(-l * 0.2, l * 0.3), w * rng.Range(0.5, 1.0)}};
    return pts;
}

Image SoftGlow(int size, Argb core, double hardness = 0.15) {
    Canvas c(size, size);
    // Alpha falls from the core colour at the centre to none at the rim. hardness places the
    // second stop, so a smaller value gives a tighter bright spot.
    const double r = size / 2.0;
    c.Circle(r, r, r).Fill(Paint::Radial(r, r, 0, r, {{0, core},
                                                       {hardness, WithAlpha(core, 0.85)},
                                                       {0.45, WithAlpha(core, 0.35)},
                                                       {0.75, WithAlpha(core, 0.1)},
                                                       {1, WithAlpha(core, 0)}}));
    return c.ToImage();
}

// Thin tapered rays from the centre (a twinkle).
void Rays(Canvas& c, int count, double length, double width, double rot, Argb colour) {
    const double cx = c.Width() / 2.0, cy = c.Height() / 2.0;
    for (int i = 0; i < count; ++i) {
        // The rays are evenly spaced from rot. Each is a triangle whose base, width wide, crosses
        // the centre at right angles to the ray and whose tip lies length out. Its fill fades from
        // the centre outward.
        const double a = rot + 2 * kPi * i / count;
        const double dx = std::cos(a), dy = std::sin(a);
        // This is the ray's direction turned a quarter turn and scaled to half the width, giving
        // the base corners.
        const double nx = -dy * width / 2, ny = dx * width / 2;
        c.Polygon({{cx + nx, cy + ny}, {cx + dx * length, cy + dy * length}, {cx - nx, cy - ny}})
            .Fill(Paint::Linear(cx, cy, cx + dx * length, cy + dy * length,
                                {{0, colour}, {0.6, WithAlpha(colour, 0.4)}, {1, WithAlpha(colour, 0)}}));
    }
}

Image Sparkle(int size, int rays, double rot, double coreFrac, Argb colour = 0xFFFFFFFF) {
    Canvas c(size, size);
    const double r = size / 2.0;
    c.Circle(r, r, r * 0.9).Fill(Paint::Radial(r, r, 0, r * 0.9, {{0, WithAlpha(colour, 0.55)},
                                                                   {0.3, WithAlpha(colour, 0.18)},
                                                                   {1, WithAlpha(colour, 0)}}));
    // The main rays almost reach the edge. With 8 or more, a second set of half as many shorter
    // rays is offset by pi/rays. For example, 8 rays at 45° get 4 short ones at 22.5°, 112.5°,
    // 202.5° and 292.5°, one in every second gap.
    Rays(c, rays, r * 0.98, size * 0.09, rot, colour);
    if (rays >= 8) Rays(c, rays / 2, r * 0.6, size * 0.07, rot + kPi / rays, colour);
    // The core is painted last so its white centre covers the rays' bases.
    c.Circle(r, r, r * coreFrac).Fill(Paint::Radial(r, r, 0, r * coreFrac, {{0, 0xFFFFFFFF},
                                                                            {0.6, WithAlpha(colour, 0.9)},
                                                                            {1, WithAlpha(colour, 0)}}));
    return c.ToImage();
}

Image Ring(int size, double radiusFrac, double widthFrac, Argb colour = 0xFFFFFFFF) {
    Canvas c(size, size);
    const double r = size / 2.0, rr = r * radiusFrac, w = r * widthFrac;
    // The band spans rr ± w, clamped to 0..r so it stays inside the picture. For example, Ring(80,
    // 0.78, 0.2) gives r 40, rr 31.2 and w 8, so the band runs from 23.2 to 39.2 px with its peak
    // in the middle.
    const double inner = std::max(0.0, rr - w), outer = std::min(r, rr + w);
    c.Circle(r, r, outer).Fill(Paint::Radial(r, r, inner, outer, {{0, WithAlpha(colour, 0)},
                                                                  {0.45, WithAlpha(colour, 0.8)},
                                                                  {0.5, colour},
                                                                  {0.6, WithAlpha(colour, 0.7)},
                                                                  {1, WithAlpha(colour, 0)}}));
    return c.ToImage();
}

Image Puff(Rng& rng, int size, Argb light, Argb shade) {
    Canvas c(size, size);
    const double r = size / 2.0;
    // Seven overlapping soft circles, each offset up to 0.35 r from the centre with a radius of
    // 0.35 r to 0.6 r. Even the farthest reaches only 0.95 r, so nothing is cut at the edge. Each
    // is lit from its upper left.
    for (int i = 0; i < 7; ++i) {
        const double a = rng.Range(0, 2 * kPi), d = rng.Range(0, r * 0.35);
        const double cx = r + std::cos(a) * d, cy = r + std::sin(a) * d, cr = rng.Range(r * 0.35, r * 0.6);
        c.Circle(cx, cy, cr).Fill(Paint::Radial(cx - cr * 0.3, cy - cr * 0.3, 0, cx, cy, cr,
                                                {{0, WithAlpha(light, 0.55)},
                                                 {0.6, WithAlpha(Mix(light, shade, 0.5), 0.35)},
                                                 {1, WithAlpha(shade, 0)}}));
    }
    return c.ToImage();
}

enum class Material { Ice, Wood, Stone, Metal, Glass, Crystal };

// A broken piece of a material, turned by angle, centred in a size x size picture.
Image Piece(Rng& rng, Material m, int size, bool splinter, double angle) {
    Canvas c(size, size);
    // Leaves a 2 px margin inside the picture. Jagged pieces get 5 to 7 corners and are flattened
    // to 0.6–0.95 of r on one axis.
    const double r = size / 2.0 - 2;
    std::vector<Point> shape = splinter ? Splinter(rng, r * 2, r * rng.Range(0.5, 0.8))
                                        : Jagged(rng, rng.Int(5, 7), r, r * rng.Range(0.6, 0.95), 0.35);
    shape = Rotated(shape, size / 2.0, size / 2.0, angle);
    // The bounding box of the turned shape, so the gradients below run corner to corner across the
    // piece whatever its angle.
    double x0 = size, y0 = size, x1 = 0, y1 = 0;
    for (const Point& p : shape) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Sets the path once; each material's chain below fills or strokes this shape.
    c.Polygon(shape);
    switch (m) {
        case Material::Ice:
            c.Glow(2, 0x5090D8FF)
                .Fill(Paint::Linear(x0, y0, x1, y1, {{0, 0xE8F4FCFF}, {0.5, 0xB078C8F0}, {1, 0xD0A8E0FF}}))
                .Stroke(0xF0FFFFFF, 1.0)
                .Highlight(0.7);
            break;
        case Material::Glass:
            c.Fill(Paint::Linear(x0, y0, x1, y1, {{0, 0xC0F0FFF4}, {0.45, 0x5090D0C0}, {1, 0xA0E0FFF0}}))
                .Stroke(0xFFFFFFFF, 1.2)
                .Highlight(0.9);
            break;
        case Material::Crystal:
            c.Fill(Paint::Linear(x0, y0, x1, y1, {{0, 0xFFFFFFFF}, {0.5, 0xE0D8D8E8}, {1, 0xF0FFFFFF}}))
                .Stroke(0xFFFFFFFF, 1.0)
                .Highlight(0.8);
            break;
        case Material::Wood: {
            c.Shadow(0, 1, 1.5, 0x60000000).Fill(Paint::Vertical(y0, y1, 0xFFC48A4A, 0xFF7A4A22));
            cairo_t* cr = c.Cr();
            cairo_save(cr);
            // Clips to the piece (clip_preserve keeps the path, then new_path drops it), so the
            // grain drawn past the edges only shows inside. After the restore, the shape is added
            // again for the outline because the path was cleared.
            cairo_clip_preserve(cr);
            cairo_new_path(cr);
            cairo_set_source_rgba(cr, 0.35, 0.2, 0.08, 0.55);
            cairo_set_line_width(cr, 0.8);
            const double ca = std::cos(angle), sa = std::sin(angle);
            // Nine grain lines run parallel to the piece's turned axis, 0.22 r apart with up to 1
            // px of jitter. Each spans 2.4 r, wider than the piece, so both ends are clipped. The
            // control points are pushed 2 px to opposite sides for a slight S.
            for (int k = -4; k <= 4; ++k) {
                const double off = k * r * 0.22 + rng.Range(-1, 1);
                const double cx = size / 2.0 - sa * off, cy = size / 2.0 + ca * off;
                cairo_move_to(cr, cx - ca * r * 1.2, cy - sa * r * 1.2);
                cairo_curve_to(cr, cx - ca * r * 0.3 - sa * 2, cy - sa * r * 0.3 + ca * 2, cx + ca * r * 0.3 + sa * 2,
                               cy + sa * r * 0.3 - ca * 2, cx + ca * r * 1.2, cy + sa * r * 1.2);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            c.Polygon(shape).Stroke(0xFF4A2A10, 1.0);
            break;
        }
        case Material::Stone: {
            c.Shadow(0, 1, 1.5, 0x60000000)
                .Fill(Paint::Radial(x0 + (x1 - x0) * 0.35, y0 + (y1 - y0) * 0.3, 0, size / 2.0, size / 2.0, r * 1.1,
                                    {{0, 0xFFB8B0A4}, {0.7, 0xFF7C756C}, {1, 0xFF5A544E}}));
            cairo_t* cr = c.Cr();
            cairo_save(cr);
            cairo_clip_preserve(cr);
            cairo_new_path(cr);
            // Scatters size/2 dots over the whole picture (12 for a 24 px piece), about half dark
            // and half light. The clip keeps only those on the stone.
            for (int k = 0; k < size / 2; ++k) {
                const double px = rng.Range(0, size), py = rng.Range(0, size);
                const bool dark = rng.Unit() < 0.5;
                cairo_set_source_rgba(cr, dark ? 0.25 : 0.85, dark ? 0.23 : 0.82, dark ? 0.2 : 0.78, 0.35);
                cairo_arc(cr, px, py, rng.Range(0.4, 1.1), 0, 2 * kPi);
                cairo_fill(cr);
            }
            cairo_restore(cr);
            c.Polygon(shape).Stroke(0xFF3E3A36, 1.0);
            break;
        }
        case Material::Metal:
            c.Shadow(0, 1, 1.5, 0x60000000)
                .Fill(Paint::Linear(x0, y0, x1, y1,
                                    {{0, 0xFFE8ECF0}, {0.35, 0xFF8C949C}, {0.55, 0xFFD0D6DC}, {1, 0xFF5C646C}}))
                .Stroke(0xFFF4F8FF, 0.8)
                .Highlight(0.5);
            break;
    }
    return c.ToImage();
}

// A chunk of an explosion's debris: hot rock with a glowing rim, turned by angle.
Image Debris(const std::vector<Point>& shape, int size, double angle) {
    Canvas c(size, size);
    // The same chunk is turned by angle in every frame. The light spot lies 0.15 size from the
    // centre in a direction that also turns with angle, so the lit side tumbles with the chunk.
    const std::vector<Point> pts = Rotated(shape, size / 2.0, size / 2.0, angle);
    const double lx = size / 2.0 - std::cos(angle + 0.8) * size * 0.15;
    const double ly = size / 2.0 - std::sin(angle + 0.8) * size * 0.15;
    c.Polygon(pts)
        .Glow(3, 0xC0FF8A20, 0.5)
        .Fill(Paint::Radial(lx, ly, 0, size / 2.0, size / 2.0, size * 0.42,
                            {{0, 0xFFFFD890}, {0.35, 0xFFB06030}, {0.8, 0xFF4A3028}, {1, 0xFF2A1C18}}))
        .Stroke(0xFFFFB050, 0.8);
    return c.ToImage();
}

// A ray of light along +x from the origin (the middle of the left edge): it
// widens along its length, fades in over its first few pixels and out toward
// its end, and across its width from the middle to nothing well inside the
// picture's edges, so a scaled ray never shows a straight cut.
Image Ray(int length, int height, double peak) {
    Image img(length, height);
    const double mid = height / 2.0;
    for (int x = 0; x < length; ++x) {
        // t runs from 0 to 1 along the ray at pixel centres. along fades in over the first 6 % and
        // out as (1 - t)^1.6. For example, at t = 0.03 it is 0.5 × 0.952 ≈ 0.48.
        const double t = (x + 0.5) / length;
        const double along = std::min(1.0, t / 0.06) * std::pow(1.0 - t, 1.6);
        // The half-width grows from 1 px at the origin to mid − 2 at the far end (5 px for a
        // height of 14), so the ray stays clear of the top and bottom rows.
        const double half = 1.0 + (mid - 2.0) * t;
        for (int y = 0; y < height; ++y) {
            const double d = std::fabs(y + 0.5 - mid) / half;
            if (d >= 1.0) continue;
            // (1 − d²)² falls smoothly to zero at the ray's side. For example, peak 1, along 0.5
            // and d 0 give lround(127.5) = 128.
            const double across = (1.0 - d * d) * (1.0 - d * d);
            const int a = static_cast<int>(std::lround(255.0 * peak * along * across));
            if (a > 0) img.At(x, y) = MakeArgb(a, 255, 255, 255);
        }
    }
    return img;
}

Image Arrow(int w, int h, double angle) {
    // Adds a 4 px margin on every side for the glow and the stroke. The shaft is 0.35 H half-thick
    // from −L to 0.1 L, and the head widens to the full H there before narrowing to the tip at L.
    Canvas c(w + 8, h + 8);
    const double cx = (w + 8) / 2.0, cy = (h + 8) / 2.0;
    // Pointing +x before turning.
    const double L = w / 2.0, H = h / 2.0;
    std::vector<Point> arrow = {{-L, -H * 0.35}, {L * 0.1, -H * 0.35}, {L * 0.1, -H}, {L, 0},
                                {L * 0.1, H},    {L * 0.1, H * 0.35},  {-L, H * 0.35}};
    arrow = Rotated(arrow, cx, cy, angle);
    c.Polygon(arrow)
        .Glow(3, 0xA0FFF0A0, 1)
        .Fill(Paint::Linear(cx - L, cy - H, cx + L, cy + H, {{0, 0xFFFFF6C0}, {1, 0xFFFFB020}}))
        .Stroke(0xFF8A4A00, 1.5)
        .Highlight(0.5);
    return c.ToImage();
}

Image StarGlow(int size) {
    Canvas c(size, size);
    const double r = size / 2.0;
    c.Circle(r, r, r).Fill(Paint::Radial(r, r, 0, r, {{0, 0x90FFFFFF}, {0.25, 0x50FFFFFF}, {1, 0x00FFFFFF}}));
    // Over a faint disc: a star with outer radius 0.62 r and inner radius 0.26 r, then ten thin
    // rays reaching almost to the edge.
    c.Star(r, r, r * 0.62, r * 0.26, 5).Glow(r * 0.12, 0xC0FFFFFF).Fill(
        Paint::Radial(r, r, 0, r * 0.62, {{0, 0xFFFFFFFF}, {0.5, 0xE0FFFFFF}, {1, 0x60FFFFFF}}));
    Rays(c, 10, r * 0.98, size * 0.03, 0, 0xC0FFFFFF);
    return c.ToImage();
}

Image BlastMarker(int size) {
    Canvas c(size, size);
    const double r = size / 2.0;
    // Even-odd filling with a second circle cuts the disc to a ring from 0.62 r to 0.8 r. It is
    // switched back off before the spikes, so they fill by the normal rule. The four spikes run at
    // right angles from 0.35 r, 5 px wide at the base, out to 0.98 r.
    c.Circle(r, r, r * 0.8).EvenOdd().AddCircle(r, r, r * 0.62).Glow(3, 0xC0FF6020).Fill(0xFFFFC060);
    c.EvenOdd(false);
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        const double dx = std::cos(a), dy = std::sin(a);
        c.Polygon({{r + dx * r * 0.35 - dy * 2.5, r + dy * r * 0.35 + dx * 2.5},
                   {r + dx * r * 0.98, r + dy * r * 0.98},
                   {r + dx * r * 0.35 + dy * 2.5, r + dy * r * 0.35 - dx * 2.5}})
            .Fill(0xFFFFE0A0);
    }
    c.Circle(r, r, r * 0.18).Fill(Paint::Radial(r, r, 0, r * 0.18, {{0, 0xFFFFFFFF}, {1, 0x00FFC060}}));
    return c.ToImage();
}

Image Doomed(int size, double phase) {
    Canvas c(size, size);
    const double r = size / 2.0;
    // pulse runs from 0.5 to 1.0 and scales the two inner stops, so the bright band moves in and
    // out. These stops never pass the fixed 0.92 stop. The phases 0, 2.1 and 4.2 are about a third
    // of a turn apart, so three frames make one cycle.
    const double pulse = 0.75 + 0.25 * std::sin(phase);
    c.Circle(r, r, r).Fill(Paint::Radial(r, r, 0, r, {{0, 0x00FF4020},
                                                      {0.55 * pulse, WithAlpha(0xFFFF5020, 0.25)},
                                                      {0.8 * pulse, WithAlpha(0xFFFF8040, 0.85)},
                                                      {0.92, WithAlpha(0xFFFF3010, 0.3)},
                                                      {1, 0x00FF2000}}));
    return c.ToImage();
}

Image BannerGlow(int w, int h) {
    Canvas c(w, h);
    c.Ellipse(w / 2.0, h / 2.0, w / 2.0, h / 2.0);
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, w / 2.0, h / 2.0);
    // The radial gradient is built on a unit circle in a space scaled by half the width and half
    // the height. It becomes an ellipse filling the picture, with alpha falling from 0.9 at the
    // centre to 0 at the rim. save and restore undo the scaling.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 0.97, 0.85, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.8, 0);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    return c.ToImage();
}

Image DropImg(int size, double stretch) {
    // The height is size × stretch, truncated. For the drips below, sizes 12 to 17 with stretch
    // 1.2 to 1.7 give heights from 14 to 28 px.
    Canvas c(size, static_cast<int>(size * stretch));
    const double w = size, h = size * stretch;
    c.Drop(w / 2, h * 0.58, w * 0.34)
        .Fill(Paint::Linear(0, 0, w, h, {{0, 0xF0E8F8FF}, {1, 0xC090C8F0}}))
        .Stroke(0xFFFFFFFF, 1)
        .Highlight(0.7);
    return c.ToImage();
}

Image Streak(int w, int h, double softness) {
    Canvas c(w, h);
    // The fill fades to nothing at both ends and is brightest at the middle. softness places the
    // shoulder stops either side of 0.5, so it must stay under 0.5 to keep the stops in order. The
    // thin rect after it adds a sharp 1.5 px core line.
    c.Ellipse(w / 2.0, h / 2.0, w / 2.0, h / 2.0)
        .Fill(Paint::Linear(0, 0, w, 0, {{0, 0x00FFFFFF}, {0.5 - softness, 0xB0FFFFFF}, {0.5, 0xFFFFFFFF},
                                         {0.5 + softness, 0xB0FFFFFF}, {1, 0x00FFFFFF}}));
    c.Rect(0, h / 2.0 - 0.75, w, 1.5).Fill(Paint::Linear(0, 0, w, 0, {{0, 0x00FFFFFF}, {0.5, 0xFFFFFFFF},
                                                                       {1, 0x00FFFFFF}}));
    return c.ToImage();
}

Image Leaf(Rng& rng, int size, Argb light, Argb dark, double angle) {
    Canvas c(size, size);
    const double L = size * 0.45, W = size * rng.Range(0.18, 0.26);
    std::vector<Point> pts;
    // Seventeen points trace the upper edge from t = −1 to 1, and the lower edge comes back
    // through t values strictly between, since both tips are already listed. The factor (1 − 0.25
    // t) makes the leaf 1.25 W wide toward −x and 0.75 W toward +x.
    for (int i = 0; i <= 16; ++i) {  // upper edge then lower edge of a pointed oval
        const double t = -1 + 2.0 * i / 16;
        pts.push_back({t * L, -W * std::sqrt(std::max(0.0, 1 - t * t)) * (1 - 0.25 * t)});
    }
    for (int i = 15; i > 0; --i) {
        const double t = -1 + 2.0 * i / 16;
        pts.push_back({t * L, W * std::sqrt(std::max(0.0, 1 - t * t)) * (1 - 0.25 * t)});
    }
    const double cx = size / 2.0, cy = size / 2.0;
    c.Polygon(Rotated(pts, cx, cy, angle))
        .Shadow(0, 1, 1.5, 0x50000000)
        .Fill(Paint::Linear(cx - L, cy - L, cx + L, cy + L, {{0, light}, {1, dark}}))
        .Highlight(0.35);
    // The vein runs from −1.1 L to 0.9 L along the leaf's axis, turned by the same angle, and is
    // stroked straight over the fill.
    const std::vector<Point> vein = Rotated({{-L * 1.1, 0}, {L * 0.9, 0}}, cx, cy, angle);
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, vein[0].x, vein[0].y);
    cairo_line_to(cr, vein[1].x, vein[1].y);
    cairo_set_source_rgba(cr, 0.15, 0.3, 0.05, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    return c.ToImage();
}

// The ribbon band: 32 cells across, each a vertical strip (u across the
// ribbon, v along it). Cell 0 is a soft white glow, cell 1 a warm sheen.
Image RibbonBand() {
    Image band(kPage, kBand);
    // Fills one 32 px cell in every band row with the same profile. Colour therefore changes only
    // across the ribbon (u), never along it. The profile gets |u|, so it is symmetric about the
    // middle.
    auto strip = [&](int cell, auto profile) {
        for (int y = 0; y < kBand; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Pixel centres map to −1..1, so x = 0 gives −0.96875 and x = 31 gives 0.96875.
                const double u = (x + 0.5) / kCell * 2 - 1;  // -1 .. 1 across
                int a, r, g, b;
                profile(std::fabs(u), a, r, g, b);
                band.At(cell * kCell + x, y) = MakeArgb(a, r, g, b);
            }
    };
    strip(0, [](double d, int& a, int& r, int& g, int& b) {
        // A Gaussian core plus a linear halo, joined as core + halo × (1 − core) so the sum stays
        // within 1. For example, at d = 0.5: core 0.030, halo 0.225, total 0.248, alpha 63. At d =
        // 0 the alpha is 255.
        const double core = std::exp(-d * d * 14), halo = std::max(0.0, 1 - d) * 0.45;
        a = static_cast<int>(std::lround(255 * std::min(1.0, core + halo * (1 - core))));
        r = g = b = 255;
    });
    strip(1, [](double d, int& a, int& r, int& g, int& b) {
        const double core = std::exp(-d * d * 30), halo = std::pow(std::max(0.0, 1 - d), 1.5) * 0.6;
        a = static_cast<int>(std::lround(255 * std::min(1.0, core + halo * (1 - core))));
        r = 255;
        // Where the core is 1 the colour is white. Toward the edges it tends to r 255, g 200, b
        // 110, a warm tint.
        g = static_cast<int>(std::lround(200 + 55 * core));
        b = static_cast<int>(std::lround(110 + 145 * core));
    });
    return band;
}

}  // namespace

GEN_STAGE(50, "particles") {
    // Fixes every page at 1024 square and keeps the top 128 rows of the first one free for the
    // band set just below.
    SpriteSet set("Data/particles.bsx", {.maxSize = kPage, .fixedSize = kPage, .reserveTop = kBand,
                                         .name = "particles"});
    set.SetBand(0, RibbonBand());
    // The random draws happen in the order of the calls below. Inserting, removing or reordering
    // any randomised picture changes every one drawn after it.
    Rng rng(0x50415254);  // fixed seed
    // centred adds a picture and frames it about its centre. still turns a list of frame indices
    // into an animation, each step showing one frame for duration, and passes flags through.
    auto centred = [&](const Image& img) { return set.FrameCentered(set.AddPicture(img)); };
    auto still = [&](int index, const char* id, std::vector<int> frames, int duration = 10, uint32_t flags = 0) {
        std::vector<SpriteSet::Step> steps;
        for (int f : frames) steps.push_back({f, duration});
        set.SetAnimation(index, id, steps, flags);
    };

    // 1 sparks: 0 a white twinkle, 1 the puff's spark (a wide soft star).
    still(1, "PART_SPARKS", {centred(Sparkle(24, 4, 0, 0.3)), centred(Sparkle(40, 8, kPi / 8, 0.22))});
    // 2 coloured sparks (tinted by the caller): round, four rays, six rays, diamond.
    {
        std::vector<int> f;
        f.push_back(centred(SoftGlow(16, 0xFFFFFFFF, 0.3)));
        f.push_back(centred(Sparkle(22, 4, kPi / 4, 0.3)));
        f.push_back(centred(Sparkle(22, 6, 0, 0.28)));
        Canvas c(18, 18);
        // A small diamond with a glow and a radial fill that fades to half alpha at radius 8. It
        // is the fourth coloured-spark frame.
        c.Diamond(9, 9, 10, 16).Glow(2, 0xA0FFFFFF).Fill(Paint::Radial(9, 9, 0, 8, {{0, 0xFFFFFFFF}, {1, 0x80FFFFFF}}));
        f.push_back(centred(c.ToImage()));
        still(2, "PART_COLOURSPARKS", f);
    }
    // 3 the reshuffle sparkle: a twinkle turning as it plays.
    {
        std::vector<int> f;
        for (int i = 0; i < 4; ++i) f.push_back(centred(Sparkle(32, 4, i * kPi / 8, 0.25 + 0.03 * (i % 2))));
        // Four frames, each turned a further pi/8, with a slightly larger core on odd frames. Each
        // frame lasts 6 and flags is 1, the same as the looping doomed and debris animations.
        still(3, "PART_SHUFFLESPARKLE", f, 6, 1);
    }
    // 4 flash, 7 shock ring, 10 soft glow, 11 ring.
    still(4, "PART_FLASH", {centred(SoftGlow(96, 0xFFFFFFF4, 0.08))});
    // 5 puffs 0-4 (smoke), 5 an arrow pointing +x.
    {
        std::vector<int> f;
        // Five random smoke puffs fill frames 0 to 4. The arrow follows as frame 5.
        for (int i = 0; i < 5; ++i) f.push_back(centred(Puff(rng, 48, 0xFFFFFFFF, 0xFFB0B4BC)));
        f.push_back(centred(Arrow(36, 22, 0)));
        still(5, "PART_PUFFS", f);
    }
    // 6 shards: two large crystal shards and a small splinter.
    still(6, "PART_SHARDS", {centred(Piece(rng, Material::Crystal, 26, true, 0.4)),
                             centred(Piece(rng, Material::Crystal, 26, false, 0)),
                             centred(Piece(rng, Material::Crystal, 16, true, -0.6))});
    still(7, "PART_SHOCK", {centred(Ring(80, 0.78, 0.2))});
    // 8 lock shards: metal.
    {
        std::vector<int> f;
        // Metal pieces alternate splinter and jagged, each turned 0.9 rad further.
        for (int i = 0; i < 4; ++i) f.push_back(centred(Piece(rng, Material::Metal, 22, i % 2 == 0, i * 0.9)));
        still(8, "PART_LOCKSHARDS", f);
    }
    // 9 the rising flare: a warm glow with long rays.
    {
        Canvas c(64, 64);
        c.DrawImage(SoftGlow(64, 0xFFFFFFFF, 0.1), 0, 0, 1.0, 0.8);
        // Four long rays reach 31 px of the 32 px half-size. Four shorter, fainter ones sit
        // between them at 45°.
        Rays(c, 4, 31, 4, 0, 0xE0FFFFFF);
        Rays(c, 4, 18, 3, kPi / 4, 0xA0FFFFFF);
        still(9, "PART_FLARE", {centred(c.ToImage())});
    }
    still(10, "PART_GLOW", {centred(SoftGlow(64, 0xFFFFFFFF, 0.05))});
    still(11, "PART_RING", {centred(Ring(64, 0.72, 0.16))});
    // 14 light rays along +x from the origin: 0 short, 1 long.
    {
        // These frames are not centred. Their origin is the middle of the left edge (offsets 7 and
        // 12 are half the heights), so each ray grows out along +x from where it is placed.
        const int shortRay = set.AddPicture(Ray(96, 14, 1.0)), longRay = set.AddPicture(Ray(256, 24, 0.7));
        still(14, "PART_RAYS", {set.FramePicture(shortRay, 0, -7), set.FramePicture(longRay, 0, -12)});
    }
    // 15 ice shards.
    {
        std::vector<int> f;
        for (int i = 0; i < 4; ++i) f.push_back(centred(Piece(rng, Material::Ice, 24, i % 2 == 1, i * 1.1)));
        still(15, "PART_ICESHARDS", f);
    }
    still(16, "PART_BLASTMARKER", {centred(BlastMarker(56))});
    // 17 blocker debris: stone.
    {
        std::vector<int> f;
        for (int i = 0; i < 3; ++i) f.push_back(centred(Piece(rng, Material::Stone, 24, false, i * 0.7)));
        still(17, "PART_BLOCKERDEBRIS", f);
    }
    // 18 the doomed effect: a red pulse, looping.
    still(18, "PART_DOOMED", {centred(Doomed(56, 0)), centred(Doomed(56, 2.1)), centred(Doomed(56, 4.2))}, 8, 1);
    still(19, "PART_STARGLOW", {centred(StarGlow(72))});
    still(20, "PART_HINTARROW", {centred(Arrow(34, 26, kPi / 2))});
    still(21, "PART_BANNERGLOW", {centred(BannerGlow(256, 56))});
    // 23 drips: frames 0-5, drops of growing length.
    {
        std::vector<int> f;
        // Six drops, each 1 px wider and 0.1 more stretched than the last.
        for (int i = 0; i < 6; ++i) f.push_back(centred(DropImg(12 + i, 1.2 + 0.1 * i)));
        still(23, "PART_DRIPS", f);
    }
    // A long thin streak with a hard core and a shorter one with softer shoulders.
    still(25, "PART_STREAKS", {centred(Streak(64, 10, 0.2)), centred(Streak(40, 8, 0.35))});
    // 27 special-tile shards: ice, wood, stone, metal, glass and crystal, two each.
    {
        const Material kinds[] = {Material::Ice,   Material::Wood,  Material::Stone,
                                  Material::Metal, Material::Glass, Material::Crystal};
        std::vector<int> f;
        // i / 2 picks the material and i % 2 alternates jagged and splinter, so frames 2k and 2k +
        // 1 are both material k.
        for (int i = 0; i < 12; ++i) f.push_back(centred(Piece(rng, kinds[i / 2], 24, i % 2 == 1, i * 0.5)));
        still(27, "PART_TILESHARDS", f);
    }
    // 28 explosion debris: one hot chunk tumbling through ten frames, looping.
    {
        // One chunk shape is reused for all ten frames, each turned a further tenth of a turn. The
        // tenth frame leads back into the first, so the loop has no jump.
        const std::vector<Point> chunk = Jagged(rng, 6, 11, 8, 0.3);
        std::vector<int> f;
        for (int i = 0; i < 10; ++i) f.push_back(centred(Debris(chunk, 32, i * 2 * kPi / 10)));
        still(28, "PART_DEBRIS", f, 5, 1);
    }
    // 31 leaves.
    still(31, "PART_LEAVES", {centred(Leaf(rng, 28, 0xFF9ADC50, 0xFF3C8A20, 0.3)),
                              centred(Leaf(rng, 24, 0xFFD8D040, 0xFF7A9A20, -0.8)),
                              centred(Leaf(rng, 26, 0xFFE0A040, 0xFFA04A18, 1.6))});
    // 32 mini-game chips by the game's materials: stone 0-3, wood 4-7,
    // glass 8-11, metal 12-15.
    {
        const Material kinds[] = {Material::Stone, Material::Wood, Material::Glass, Material::Metal};
        std::vector<int> f;
        // i / 4 picks the material, so each material gets four frames. Even frames are splinters.
        for (int i = 0; i < 16; ++i) f.push_back(centred(Piece(rng, kinds[i / 4], 20, i % 2 == 0, i * 0.8)));
        still(32, "PART_CHIPS", f);
    }
    // 0, 12, 13, 22, 24, 26, 29 and 30 are placeholders; 32 is the last.
    set.Require({{1, 2, "sparks"},       {2, 4, "coloured sparks"}, {3, 1, "reshuffle sparkle"},
                 {4, 1, "flash"},        {5, 6, "puffs and arrow"}, {6, 3, "shards"},
                 {7, 1, "shock ring"},   {8, 4, "lock shards"},     {9, 1, "rising flare"},
                 {10, 1, "soft glow"},   {11, 1, "ring"},           {14, 2, "light rays"},
                 {15, 4, "ice shards"},  {16, 1, "blast marker"},   {17, 3, "blocker debris"},
                 {18, 3, "doomed"},      {19, 1, "star glow"},      {20, 1, "hint arrow"},
                 {21, 1, "banner glow"}, {23, 6, "drips"},          {25, 2, "streaks"},
                 {27, 12, "tile shards"}, {28, 10, "explosion debris"}, {31, 3, "leaves"},
                 {32, 16, "mini-game chips"}});
    // The Require list just above repeats each index with the frame count built here, for example
    // 12 tile shards and 16 chips. A change to a frame list needs a matching count there.
    set.Write(ctx);
}

}  // namespace gen
