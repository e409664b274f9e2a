// The slingshot mini-game's sprite set "Data/levels/minigame.bsx": every body
// type of the catalogue (MinigameCatalogue.h) painted over its shape with its
// crack frames, the projectiles, the launcher and its band; the scenery and
// the head-up display come from MinigameScenery.cpp. Only the look is decided
// here: every size, point and flag comes from the catalogue.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "MinigameArt.h"
#include "MinigameCatalogue.h"
#include "Scenery.h"

namespace gen::minigame {

namespace {

// Every body's picture is its box plus this margin on each side. Frames place the picture at −w/2
// − kMargin so the shape stays centred on the frame's origin.
constexpr int kMargin = 3;  // around every body's shape in its picture

struct MaterialLook {
    Argb light, base, dark, line;
};

// Four tones per material. The glass tones are partly transparent so glass bodies show what lies
// behind them, and a material outside the four falls back to greys.
MaterialLook LookOf(Material m) {
    switch (m) {
    case kStone: return {0xFFE0D8C8, 0xFFB4AA96, 0xFF7A7060, 0xFF4A4236};
    case kWood: return {0xFFF6CE8E, 0xFFD89A56, 0xFF9A5E2A, 0xFF5A3414};
    case kGlass: return {0xD8F0FCFF, 0x90A8E4F8, 0xB05AA8D0, 0xE0387AA8};
    case kMetal: return {0xFFF0F4F8, 0xFFA8B4C0, 0xFF5E6A78, 0xFF323A44};
    }
    return {0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFF404040};
}

// Argb keeps alpha in the top byte, then red, green and blue. Each is scaled to 0-1, so 0x80FF0000
// is red 1 at alpha about 0.5.
void SetRgba(cairo_t* cr, Argb c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

// Strokes a polyline with round joins and caps, and does nothing for fewer than two points. The
// width, caps, joins and colour stay set on the context afterwards.
void StrokeLine(Canvas& c, const std::vector<Point>& pts, double width, Argb colour) {
    if (pts.size() < 2) return;
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (const Point& p : pts) cairo_line_to(cr, p.x, p.y);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetRgba(cr, colour);
    cairo_stroke(cr);
}

// The outline of a body in a canvas of its box size plus the margin, inset
// by `in` pixels.
void BodyPath(Canvas& c, const ObjectType& t, double in = 0.5) {
    // The shape is centred at (m + w/2, m + h/2). A box's corner radius is min(4, shorter side/6)
    // less the inset, and at least 1: a 20 by 120 plank gets 3.33 − 0.5 = 2.83.
    const double m = kMargin, cx = m + t.w / 2.0, cy = m + t.h / 2.0;
    switch (t.shape) {
    case Shape::Circle: c.Circle(cx, cy, t.w / 2.0 - in); break;
    case Shape::Box: {
        const double r = std::min(4.0, std::min(t.w, t.h) / 6.0);
        c.RoundRect(m + in, m + in, t.w - 2 * in, t.h - 2 * in, std::max(1.0, r - in));
        break;
    }
    case Shape::Polygon: {
        // The corners pulled toward the centre by `in`.
        double gx = 0, gy = 0;
        for (const Corner& k : t.corners) gx += k.x, gy += k.y;
        gx /= t.corners.size(), gy /= t.corners.size();
        std::vector<Point> pts;
        for (const Corner& k : t.corners) {
            const double dx = k.x - gx, dy = k.y - gy, d = std::sqrt(dx * dx + dy * dy);
            const double f = d > 0 ? (d - 1.6 * in) / d : 1;
            pts.push_back({cx + gx + dx * f, cy + gy + dy * f});
        }
        c.Polygon(pts);
        break;
    }
    }
}

// Narrows the clip to the outline and clears the path. Callers wrap it in cairo_save and
// cairo_restore to widen the clip again.
void Clip(Canvas& c, const ObjectType& t) {
    BodyPath(c, t);
    cairo_clip(c.Cr());
    cairo_new_path(c.Cr());
}

// ---------------------------------------------------------------------------
// Materials.

// Wood: boards along the longer side with their grain, knots and nails.
void WoodGrain(Canvas& c, const ObjectType& t, Rng& rng) {
    const double m = kMargin;
    const bool upright = t.h > t.w;
    const double len = upright ? t.h : t.w, across = upright ? t.w : t.h;
    // u runs along the grain and v across it. at() turns them into canvas points, swapping the
    // axes for upright pieces.
    auto at = [&](double u, double v) { return upright ? Point{m + v, m + u} : Point{m + u, m + v}; };
    // Boards: one for a plank or beam, several for wider pieces.
    const int boards = std::max(1, static_cast<int>(std::lround(across / 17.0)));
    const double bw = across / boards;
    for (int b = 0; b < boards; ++b) {
        const double v0 = b * bw;
        const double tone = rng.Range(-0.08, 0.08);
        const Point p0 = at(0, v0), p1 = at(len, v0 + bw);
        c.Rect(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y))
            .Fill(tone > 0 ? WithAlpha(0xFFFFFFFF, tone) : WithAlpha(0xFF000000, -tone));
        // One grain line per 4 px of board, with at least 2, each a double sine wave sampled at 25
        // points; a 20 px board gets 5.
        const int lines = std::max(2, static_cast<int>(bw / 4));
        for (int i = 0; i < lines; ++i) {
            const double v = v0 + (i + 0.5) * bw / lines;
            const double ph = rng.Range(0, 6), amp = rng.Range(0.3, 1.0);
            std::vector<Point> pts;
            for (int s = 0; s <= 24; ++s) {
                const double u = len * s / 24.0;
                pts.push_back(at(u, v + amp * std::sin(u * 0.09 + ph) + 0.5 * std::sin(u * 0.31 + ph)));
            }
            StrokeLine(c, pts, 0.8, 0x40502808);
        }
        // rng.Unit is drawn only for pieces 60 px or longer, so shorter pieces take one value
        // fewer per board from rng.
        if (len >= 60 && rng.Unit() < 0.7) {  // a knot
            const Point k = at(rng.Range(0.2, 0.8) * len, v0 + bw * 0.5);
            c.Ellipse(k.x, k.y, upright ? 2.2 : 3.4, upright ? 3.4 : 2.2).Fill(0x70603010).Stroke(0x50402008, 0.8);
        }
        if (b > 0) {  // the seam between boards
            const Point s0 = at(0, v0), s1 = at(len, v0);
            StrokeLine(c, {s0, s1}, 1.4, 0xA0402008);
            StrokeLine(c, {{s0.x + (upright ? 1 : 0), s0.y + (upright ? 0 : 1)}, {s1.x + (upright ? 1 : 0), s1.y + (upright ? 0 : 1)}},
                       0.7, 0x40FFF0D0);
        }
    }
    // Nails near both ends of every board.
    if (len >= 40)
        for (int b = 0; b < boards; ++b)
            for (double u : {6.0, len - 6.0}) {
                // Nails go 6 px in from each end, at each board's middle, and only on pieces 40 px
                // or longer.
                const Point n = at(u, b * bw + bw / 2);
                c.Circle(n.x, n.y, 1.5).Fill(0xFF6A6660).Stroke(0xFF3A3632, 0.6);
            }
}

// Stone: dressed blocks with mortar joints, a bevel and speckles.
void StoneBlocks(Canvas& c, const ObjectType& t, Rng& rng, const MaterialLook& look) {
    const double m = kMargin;
    // w·h/40 speckles, e.g. 40 for a 40 by 40 block. Every third one (i divisible by 3) is light
    // and the rest are dark.
    for (int i = 0; i < t.w * t.h / 40; ++i)
        c.Circle(m + rng.Range(0, t.w), m + rng.Range(0, t.h), rng.Range(0.5, 1.4))
            .Fill(WithAlpha(i % 3 ? look.dark : look.light, 0.45));
    if (t.shape != Shape::Box) return;
    // Joints: a slab is one stone; wider and taller pieces are laid in courses.
    const int courses = std::max(1, t.h / 26), across = std::max(1, t.w / 50);
    for (int r = 1; r < courses; ++r) {
        const double y = m + t.h * r / static_cast<double>(courses);
        StrokeLine(c, {{m, y}, {m + t.w, y}}, 1.6, 0xB04A4236);
        StrokeLine(c, {{m, y + 1.2}, {m + t.w, y + 1.2}}, 0.7, 0x60FFFFFF);
    }
    // Odd courses shift their joints half a block and take one more, giving a running bond. With 2
    // blocks, even courses have a joint at w/2 and odd ones at w/4 and 3w/4. Joints within 4 px of
    // a side are skipped.
    for (int r = 0; r < courses; ++r)
        for (int k = 1; k < across + (r % 2); ++k) {
            const double x = m + t.w * (k - (r % 2) * 0.5) / across;
            if (x <= m + 4 || x >= m + t.w - 4) continue;
            const double y0 = m + t.h * r / static_cast<double>(courses), y1 = m + t.h * (r + 1) / static_cast<double>(courses);
            StrokeLine(c, {{x, y0}, {x, y1}}, 1.6, 0xB04A4236);
        }
}

// Glass: clear panes with bright glints.
void GlassGlints(Canvas& c, const ObjectType& t) {
    // Two translucent bands slant from the bottom toward the top right. They are placed by
    // fractions of the box, so they scale with the piece.
    const double m = kMargin, w = t.w, h = t.h;
    c.Polygon({{m + w * 0.12, m + h}, {m + w * 0.3, m + h}, {m + w * 0.62, m}, {m + w * 0.44, m}}).Fill(0x58FFFFFF);
    c.Polygon({{m + w * 0.36, m + h}, {m + w * 0.42, m + h}, {m + w * 0.74, m}, {m + w * 0.68, m}}).Fill(0x40FFFFFF);
}

// Metal: brushed steel with a raised inner plate and rivets.
void MetalPlate(Canvas& c, const ObjectType& t, Rng& rng) {
    const double m = kMargin;
    // (w + h)/2 brushed lines run along the longer side, each at a random offset and, by a coin
    // flip, lighter or darker.
    for (int i = 0; i < (t.w + t.h) / 2; ++i) {
        const bool across = t.w >= t.h;
        const double v = rng.Range(0, across ? t.h : t.w);
        const Point a = across ? Point{m, m + v} : Point{m + v, m};
        const Point b = across ? Point{m + t.w, m + v} : Point{m + v, m + t.h};
        StrokeLine(c, {a, b}, 0.5, rng.Unit() < 0.5 ? 0x30FFFFFF : 0x20000000);
    }
    if (t.shape != Shape::Box) return;
    // The plate is inset 3.5 px on pieces under 30 px thick and 6 px on others.
    const double in = std::min(t.w, t.h) < 30 ? 3.5 : 6;
    c.RoundRect(m + in, m + in, t.w - 2 * in, t.h - 2 * in, 2).Stroke(0x60FFFFFF, 1).Stroke(0x30000000, 0.5);
    // Rivets sit ri = min(4.5, shorter side/4.5) in from each corner with radius min(2.2, 0.6·ri).
    // Pieces 150 px or wider get a middle pair as well.
    const double ri = std::min(4.5, std::min(t.w, t.h) / 4.5);
    std::vector<Point> rivets;
    for (double x : {m + ri, m + t.w - ri})
        for (double y : {m + ri, m + t.h - ri}) rivets.push_back({x, y});
    if (t.w >= 150)
        for (double y : {m + ri, m + t.h - ri}) rivets.push_back({m + t.w / 2.0, y});
    for (const Point& p : rivets)
        c.Circle(p.x, p.y, std::min(2.2, ri * 0.6))
            .Fill(Paint::Radial(p.x - 0.6, p.y - 0.6, 0.2, p.x, p.y, 2.4, {{0, 0xFFFFFFFF}, {1, 0xFF4E5864}}));
}

// Cracks: the same lines at every stage, more of them as the block weakens
// (1, 3 and 6 of them), each a dark rift with a lit lip; the last stage also
// knocks a chip out of a corner.
void Cracks(Canvas& c, const ObjectType& t, int stage) {
    if (stage == 0) return;
    const double m = kMargin;
    const bool glass = t.material == kGlass, metal = t.material == kMetal;
    // Seeded by the body's animation, so every stage of one body produces the same six lines.
    Rng rng(0xC4AC0000u + static_cast<uint32_t>(t.animation));
    const int counts[] = {0, 1, 3, 6};
    cairo_save(c.Cr());
    // The clip keeps the cracks inside the outline. It is undone before the chip is cut, which
    // needs no clip.
    Clip(c, t);
    // Glass breaks from one impact point; the others from the edges.
    const double ix = m + t.w * rng.Range(0.3, 0.7), iy = m + t.h * rng.Range(0.3, 0.7);
    for (int k = 0; k < 6; ++k) {
        double x, y, a;
        if (glass) {
            x = ix, y = iy, a = k * 2 * kPi / 6 + rng.Range(-0.4, 0.4);
        } else {
            // side picks the edge the crack starts on (0 top, 1 right, 2 bottom, otherwise left),
            // at u along that edge. The crack heads toward the box centre within ±0.6 rad.
            const int side = rng.Int(0, 3);
            const double u = rng.Range(0.15, 0.85);
            x = m + (side == 1 ? t.w : side == 3 ? 0 : u * t.w);
            y = m + (side == 2 ? t.h : side == 0 ? 0 : u * t.h);
            a = std::atan2(m + t.h / 2.0 - y, m + t.w / 2.0 - x) + rng.Range(-0.6, 0.6);
        }
        // Each crack is 25-45% of the longer side plus 6, walked in five equal steps that each
        // turn by up to ±0.7 rad.
        const double len = std::max(t.w, t.h) * rng.Range(0.25, 0.45) + 6;
        std::vector<Point> line{{x, y}};
        for (int s = 0; s < 5; ++s) {
            a += rng.Range(-0.7, 0.7);
            x += std::cos(a) * len / 5;
            y += std::sin(a) * len / 5;
            line.push_back({x, y});
        }
        // All six lines are generated at every stage, which keeps the random draws in step, but
        // only the first 1, 3 or 6 are drawn. Each stage therefore keeps the earlier stage's
        // cracks and adds to them.
        if (k >= counts[stage]) continue;
        if (glass) {
            StrokeLine(c, line, 1.3, 0xF0FFFFFF);
            StrokeLine(c, line, 0.5, 0x80387AA8);
        } else {
            std::vector<Point> lip = line;
            for (Point& p : lip) p.y += 1.0;
            StrokeLine(c, lip, 1.0, metal ? 0x90FFFFFF : 0x50FFFFFF);
            StrokeLine(c, line, metal ? 1.2 : 1.8, metal ? 0xC0202830 : 0xD0281808);
        }
    }
    cairo_restore(c.Cr());
    if (stage == 3 && t.shape != Shape::Circle) {
        // A chip out of the top-right corner, cut clean through the picture.
        cairo_t* cr = c.Cr();
        // The CLEAR operator erases the polygon to transparent near the top-right corner. For a 40
        // by 40 block, s is 11.2 and (cx, cy) is (40.8, 5.2).
        const double s = std::min(t.w, t.h) * 0.28;
        const double cx = m + t.w - s * 0.2, cy = m + s * 0.2;
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        c.Polygon({{cx - s, cy - 2}, {cx - s * 0.3, cy + s * 0.5}, {cx + 2, cy + s * 0.9}, {cx + 4, cy - 4}});
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Paints a material block: a gradient fill, the material's texture clipped to the outline, a
// bevel, the outline, a highlight on glass and metal, then the cracks. Its seed depends only on
// the animation, so every stage shows the same texture and only the cracks differ.
Image PaintBlock(const ObjectType& t, int stage) {
    const MaterialLook look = LookOf(t.material);
    Canvas c(t.w + 2 * kMargin, t.h + 2 * kMargin);
    Rng rng(0x7E470000u + static_cast<uint32_t>(t.animation));
    const double m = kMargin;
    BodyPath(c, t);
    if (t.material == kGlass) {
        c.Fill(Paint::Linear(m, m, m + t.w, m + t.h, {{0, look.light}, {0.5, look.base}, {1, look.dark}}));
    } else if (t.shape == Shape::Circle) {
        const double r = t.w / 2.0;
        c.Fill(Paint::Radial(m + r * 0.7, m + r * 0.6, 1, m + r, m + r, r * 1.1, {{0, look.light}, {0.5, look.base}, {1, look.dark}}));
    } else {
        c.Fill(Paint::Linear(0, m, 0, m + t.h, {{0, look.light}, {0.3, look.base}, {1, Mix(look.base, look.dark, 0.6)}}));
    }
    cairo_save(c.Cr());
    Clip(c, t);
    switch (t.material) {
    case kWood:
        if (t.shape == Shape::Circle) {
            for (double r = 3; r < t.w / 2.0; r += 3.2) c.Circle(m + t.w / 2.0 + 2, m + t.h / 2.0 + 1, r).Stroke(0x38502808, 0.8);
        } else {
            WoodGrain(c, t, rng);
        }
        break;
    case kStone: StoneBlocks(c, t, rng, look); break;
    case kGlass: GlassGlints(c, t); break;
    case kMetal: MetalPlate(c, t, rng); break;
    }
    if (stage == 3) c.Rect(0, 0, c.Width(), c.Height()).Fill(0x18201000);  // grime of a block about to go
    cairo_restore(c.Cr());
    // The bevel: a lit edge above, a dark one below, then the outline.
    BodyPath(c, t, 1.6);
    c.Stroke(Paint::Linear(0, m, 0, m + t.h, {{0, WithAlpha(0xFFFFFFFF, t.material == kGlass ? 0.9 : 0.55)},
                                              {0.5, 0x00FFFFFF}, {1, 0x50000000}}),
             1.8);
    BodyPath(c, t);
    c.Stroke(look.line, 1.3);
    if (t.material == kGlass || t.material == kMetal) {
        BodyPath(c, t);
        c.Highlight(t.material == kGlass ? 0.45 : 0.25);
    }
    Cracks(c, t, stage);
    return c.ToImage();
}

// Static rock: weathered stone in layers with a grassy top.
Image PaintRock(const ObjectType& t, int stage) {
    Canvas c(t.w + 2 * kMargin, t.h + 2 * kMargin);
    const double m = kMargin;
    Rng rng(0x50CC0000u + static_cast<uint32_t>(t.animation));
    BodyPath(c, t);
    c.Fill(Paint::Linear(m, m, m + t.w * 0.4, m + t.h, {{0, 0xFFB2A48C}, {0.4, 0xFF948670}, {1, 0xFF5E5242}}));
    cairo_save(c.Cr());
    Clip(c, t);
    // Strata, faceted patches and speckles.
    for (double y = m + 9; y < m + t.h; y += rng.Range(9, 15)) {
        std::vector<Point> pts;
        for (double x = m - 2; x <= m + t.w + 2; x += 6) pts.push_back({x, y + 2 * std::sin(x * 0.13 + y)});
        StrokeLine(c, pts, 1.1, 0x40382E22);
        for (Point& p : pts) p.y += 1.2;
        StrokeLine(c, pts, 0.6, 0x30FFFFFF);
    }
    // w·h/300 + 2 pentagon facets, alternately light and dark, followed by w·h/50 speckles.
    for (int i = 0; i < t.w * t.h / 300 + 2; ++i) {
        const double x = m + rng.Range(0, t.w), y = m + rng.Range(0, t.h), r = rng.Range(3, 8);
        c.RegularPolygon(x, y, r, 5, rng.Range(0, 1)).Fill(i % 2 ? 0x18FFFFFF : 0x20000000);
    }
    for (int i = 0; i < t.w * t.h / 50; ++i)
        c.Circle(m + rng.Range(0, t.w), m + rng.Range(0, t.h), rng.Range(0.5, 1.2)).Fill(i % 2 ? 0x50FFFFFF : 0x50302418);
    cairo_restore(c.Cr());
    BodyPath(c, t);
    c.Stroke(0xFF3A3024, 1.4);
    // Grass on whatever faces up: the top of boxes, the slope of the wedge.
    std::vector<Point> top;
    // For a polygon, the top edge is a corner on the left side followed by one on the top side.
    // For a wedge with corners (−w/2, h/2), (w/2, −h/2) and (w/2, h/2), that is the slope from its
    // left corner to its peak. Grass is drawn only when exactly two corners are found.
    if (t.shape == Shape::Polygon) {
        for (const Corner& k : t.corners)
            if (k.x == -t.w / 2) top.push_back({m + t.w / 2.0 + k.x, m + t.h / 2.0 + k.y});
        for (const Corner& k : t.corners)
            if (k.y == -t.h / 2) top.push_back({m + t.w / 2.0 + k.x, m + t.h / 2.0 + k.y});
    } else if (t.w >= t.h || t.look != Look::Pillar) {
        top = {{m + 1, m + 1.5}, {m + t.w - 1, m + 1.5}};
    } else {
        top = {{m + 2, m + 1.5}, {m + t.w - 2, m + 1.5}};
    }
    if (top.size() == 2) {
        const double dx = top[1].x - top[0].x, dy = top[1].y - top[0].y;
        // (nx, ny) is (dy, −dx)/len. For a left-to-right top edge it is (0, −1), so the moss,
        // offset by −n·d, hangs 2.5-6.5 px down into the rock, and the blades, offset by +n·bh,
        // point up.
        const double len = std::sqrt(dx * dx + dy * dy), nx = dy / len, ny = -dx / len;
        std::vector<Point> moss;
        for (int s = 0; s <= 20; ++s) moss.push_back({top[0].x + dx * s / 20.0, top[0].y + dy * s / 20.0});
        for (int s = 20; s >= 0; --s) {
            const double d = 4.5 + 2 * std::sin(s * 1.7);
            moss.push_back({top[0].x + dx * s / 20.0 - nx * d, top[0].y + dy * s / 20.0 - ny * d});
        }
        // The moss is clipped to the rock. The blades drawn after it are not, so they stand above
        // the outline.
        cairo_save(c.Cr());
        Clip(c, t);
        c.Polygon(moss).Fill(Paint::Vertical(m, m + 8, 0xFF8CCF52, 0xFF4E8E2E));
        cairo_restore(c.Cr());
        for (int i = 0; i < static_cast<int>(len / 3); ++i) {
            const double f = rng.Unit(), bh = rng.Range(2, 4.5);
            const double x = top[0].x + dx * f, y = top[0].y + dy * f + 1;
            c.Polygon({{x - 1.2, y}, {x + rng.Range(-1.5, 1.5) + nx * bh, y + ny * bh}, {x + 1.2, y}})
                .Fill(i % 2 ? 0xFF6CB840 : 0xFF98DA5C);
        }
    }
    Cracks(c, t, stage);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Targets: round-eyed critters filling their boxes, each size its own colour
// and its own little crest, all of them glancing toward the launcher.

Image PaintCritter(const ObjectType& t) {
    // The critter's colours and crest follow its width: up to 30 green, up to 40 pink, up to 50
    // orange, and wider purple. A 36 px critter is pink with round ears. Every stage gets the same
    // picture.
    static const struct {
        Argb body, belly;
    } kinds[] = {{0xFF8CD844, 0xFFD8F4A8}, {0xFFF27AAE, 0xFFFFD2E4}, {0xFFF4A23A, 0xFFFFE0A8}, {0xFF9E7AEA, 0xFFDCCCFF}};
    const int size = t.w <= 30 ? 0 : t.w <= 40 ? 1 : t.w <= 50 ? 2 : 3;
    const Argb body = kinds[size].body, belly = kinds[size].belly, ink = Darken(body, 0.6);
    const double m = kMargin, w = t.w, h = t.h, s = std::min(w, h);
    Canvas c(t.w + 2 * kMargin, t.h + 2 * kMargin);
    const double cx = m + w / 2;
    // The crest on top, inside the box: leaf sprouts, ears, horns or antennae.
    const double top = m + s * 0.16;
    switch (size) {
    case 0:  // a sprout
        c.Ellipse(cx - 3, top - 1, 3.2, 1.8).Fill(0xFF4EA830);
        c.Ellipse(cx + 3, top - 1.5, 3.2, 1.8).Fill(0xFF5EBC38);
        c.Rect(cx - 0.6, top, 1.2, 4).Fill(0xFF3A8A22);
        break;
    case 1:  // round ears
        for (double ex : {m + w * 0.22, m + w * 0.78}) c.Circle(ex, top + 2, s * 0.13).Fill(body).Stroke(ink, 1.2);
        break;
    case 2:  // little horns
        for (int k = -1; k <= 1; k += 2) {
            const double hx = cx + k * w * 0.24;
            c.Polygon({{hx - 4, top + 5}, {hx + k * 3, m + 0.5}, {hx + 4, top + 5}}).Fill(0xFFFFF2D0).Stroke(0xFF8A6A3A, 1);
        }
        break;
    default:  // antennae with bobbles
        for (int k = -1; k <= 1; k += 2) {
            const double ax = cx + k * w * 0.16;
            StrokeLine(c, {{ax, top + 6}, {ax + k * 4, m + 3}}, 1.6, ink);
            c.Circle(ax + k * 4, m + 3, 2.6).Fill(0xFFFFE060).Stroke(ink, 0.8);
        }
        break;
    }
    // The body fills the box below the crest.
    const double by = top, bh = m + h - 0.5 - by;
    c.RoundRect(m + 0.5, by, w - 1, bh, s * 0.3)
        .Shadow(0, 1, 1.5, 0x60000000)
        .Fill(Paint::Radial(m + w * 0.4, by + bh * 0.3, 1, cx, by + bh * 0.5, s * 0.85,
                            {{0, Lighten(body, 0.35)}, {0.6, body}, {1, Darken(body, 0.25)}}))
        .Stroke(ink, 1.4)
        .Highlight(0.3);
    c.Ellipse(cx, by + bh * 0.78, w * 0.3, bh * 0.2).Fill(WithAlpha(belly, 0.8));
    // Eyes looking left, brows, cheeks and a grin with one tooth.
    const double er = s * 0.15, ey = by + bh * 0.38;
    for (double ex : {cx - w * 0.18, cx + w * 0.18}) {
        c.Circle(ex, ey, er).Fill(0xFFFFFFFF).Stroke(ink, 1);
        c.Circle(ex - er * 0.35, ey + er * 0.1, er * 0.55).Fill(0xFF1A1420);
        c.Circle(ex - er * 0.5, ey - er * 0.15, er * 0.2).Fill(0xFFFFFFFF);
        StrokeLine(c, {{ex - er, ey - er * 1.25}, {ex + er * 0.9, ey - er * 1.55}}, std::max(1.0, s * 0.045), ink);
    }
    for (double kx : {cx - w * 0.32, cx + w * 0.32}) c.Ellipse(kx, ey + er * 1.4, er * 0.6, er * 0.35).Fill(0x50FF4060);
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    // In cairo's downward y, angles 0.25 to π − 0.25 sweep the lower half of the circle, making a
    // grin. close_path adds its flat top, and fill_preserve keeps the path for the ink stroke.
    cairo_arc(cr, cx, by + bh * 0.6, w * 0.16, 0.25, kPi - 0.25);
    cairo_close_path(cr);
    SetRgba(cr, 0xFF3A1420);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    SetRgba(cr, ink);
    cairo_stroke(cr);
    c.Rect(cx - w * 0.05, by + bh * 0.6 + 0.3, w * 0.07, s * 0.07).Fill(0xFFFFFFFF);
    return c.ToImage();
}

// The explosive: a red crate with iron corners and a fire badge.
Image PaintCrate(const ObjectType& t) {
    const double m = kMargin, w = t.w, h = t.h;
    Canvas c(t.w + 2 * kMargin, t.h + 2 * kMargin);
    c.RoundRect(m + 0.5, m + 0.5, w - 1, h - 1, 3).Fill(Paint::Vertical(m, m + h, 0xFFE8503A, 0xFFA0221A));
    for (int k = 1; k < 3; ++k) {  // the boards
        const double y = m + h * k / 3.0;
        StrokeLine(c, {{m + 1, y}, {m + w - 1, y}}, 1.3, 0x90501008);
    }
    c.Polygon({{m + 3, m + h - 5}, {m + w - 5, m + 3}, {m + w - 3, m + 5}, {m + 5, m + h - 3}}).Fill(0x40500808);
    c.RoundRect(m + 0.5, m + 0.5, w - 1, h - 1, 3).Stroke(0xFF4A0C06, 1.6);
    // Iron plates 7 px square, 1 px in from each corner, each with a rivet.
    for (double x : {m + 1.0, m + w - 8.0})
        for (double y : {m + 1.0, m + h - 8.0}) {
            c.Rect(x, y, 7, 7).Fill(Paint::Vertical(y, y + 7, 0xFFB8BCC4, 0xFF5E646E)).Stroke(0xFF30343A, 0.8);
            c.Circle(x + 3.5, y + 3.5, 1).Fill(0xFF30343A);
        }
    const double cx = m + w / 2, cy = m + h / 2, r = w * 0.26;
    c.Circle(cx, cy, r).Shadow(0, 1, 1.5, 0x80000000).Fill(Paint::Vertical(cy - r, cy + r, 0xFFFFE680, 0xFFF0A020)).Stroke(0xFF5A2A06, 1.2);
    c.Drop(cx, cy + r * 0.15, r * 0.55).Fill(Paint::Vertical(cy - r * 0.6, cy + r * 0.7, 0xFFFF4A1A, 0xFFB01A08));
    c.Drop(cx, cy + r * 0.35, r * 0.28).Fill(0xFFFFF0A0);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Projectiles: five that read apart at a glance.

Image PaintProjectile(const ObjectType& t) {
    // r leaves half a pixel of the box free around the circle, which is centred inside the margin.
    const double m = kMargin, r = t.w / 2.0 - 0.5, cx = m + t.w / 2.0, cy = m + t.h / 2.0;
    Canvas c(t.w + 2 * kMargin, t.h + 2 * kMargin);
    // Lights a sphere from its upper left with a radial gradient, then outlines and highlights it.
    // Most looks below build on this.
    auto orb = [&](double x, double y, double rr, Argb light, Argb base, Argb deep) {
        c.Circle(x, y, rr)
            .Fill(Paint::Radial(x - rr * 0.35, y - rr * 0.4, rr * 0.05, x, y, rr * 1.05, {{0, light}, {0.45, base}, {1, deep}}))
            .Stroke(Darken(deep, 0.5), 1.2)
            .Highlight(0.5);
    };
    switch (t.look) {
    case Look::Shot: {  // a heavy granite ball
        orb(cx, cy, r, 0xFFF0ECE4, 0xFF9A948A, 0xFF4A4640);
        // A fixed seed, so the speckles look the same on every type with this look.
        Rng rng(0x5407u);
        cairo_save(c.Cr());
        // Clipped 1 px inside the rim so the speckles stay off the outline.
        c.Circle(cx, cy, r - 1);
        cairo_clip(c.Cr());
        for (int i = 0; i < 40; ++i)
            c.Circle(cx + rng.Range(-r, r), cy + rng.Range(-r, r), rng.Range(0.6, 1.6)).Fill(i % 3 ? 0x50302A24 : 0x60FFFFFF);
        cairo_restore(c.Cr());
        c.Circle(cx, cy, r).Highlight(0.35);
        break;
    }
    case Look::Splitter: {  // three blue orbs in a bubble
        c.Circle(cx, cy, r).Fill(Paint::Radial(cx, cy, 1, r, {{0, 0x6098D8FF}, {1, 0xA05AA8F0}})).Stroke(0xFF1E5AA0, 1.4);
        for (int k = 0; k < 3; ++k) {
            // Three orbs at −90°, 30° and 150°, each 0.45·r from the centre and 0.42·r in radius.
            const double a = -kPi / 2 + k * 2 * kPi / 3;
            orb(cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45, r * 0.42, 0xFFDDF2FF, 0xFF4A9CF0, 0xFF1A4AA0);
        }
        c.Circle(cx, cy, r).Highlight(0.4);
        break;
    }
    case Look::Splinter:  // one of the three
        orb(cx, cy, r, 0xFFDDF2FF, 0xFF4A9CF0, 0xFF1A4AA0);
        break;
    case Look::Speeder: {  // a golden ball with a lightning bolt
        orb(cx, cy, r, 0xFFFFF6C0, 0xFFFFC428, 0xFFD0700A);
        const double s = r * 0.9;
        c.Polygon({{cx + s * 0.15, cy - s * 0.85}, {cx - s * 0.45, cy + s * 0.12}, {cx - s * 0.02, cy + s * 0.1},
                   {cx - s * 0.2, cy + s * 0.85}, {cx + s * 0.45, cy - s * 0.15}, {cx + s * 0.02, cy - s * 0.12}})
            .Shadow(0, 1, 1, 0x80602000)
            .Fill(0xFFFFFFFF)
            .Stroke(0xFFB04A08, 1);
        break;
    }
    case Look::Bomb: {  // a black bomb, its fuse lit
        // The bomb's body is 3 px smaller and 2 px lower than the box circle, which leaves room
        // above for its cap, fuse and spark.
        const double br = r - 3;
        orb(cx, cy + 2, br, 0xFF8A8A9A, 0xFF2A2A34, 0xFF0A0A10);
        c.RoundRect(cx - 4, cy + 2 - br - 3, 8, 6, 1.5).Fill(Paint::Vertical(cy - br - 1, cy - br + 3, 0xFFE8C060, 0xFF8A6020)).Stroke(0xFF3A2808, 0.8);
        StrokeLine(c, {{cx, cy - br - 1}, {cx + 3, cy - br - 5}, {cx + 7, cy - br - 5}}, 1.8, 0xFF8A6A4A);
        c.Circle(cx + 7.5, cy - br - 5.5, 2.4).Glow(2.5, 0xE0FF8A20).Fill(0xFFFFF0A0);
        break;
    }
    case Look::Dot:  // bright, with a soft rim to show on a pale sky
        c.Circle(cx, cy, r).Fill(Paint::Radial(cx, cy, 0, r, {{0, 0xFFFFFFFF}, {0.55, 0xFFFFFFFF}, {0.75, 0xC0E8F0FF}, {1, 0x00607090}}));
        break;
    // Any other look yields a transparent picture of the box size.
    default: break;
    }
    return c.ToImage();
}

// Picks the painter by look. Any look not listed is painted as a material block, and only blocks
// and rocks use the crack stage.
Image PaintBody(const ObjectType& t, int stage) {
    switch (t.look) {
    case Look::Critter: return PaintCritter(t);
    case Look::Crate: return PaintCrate(t);
    case Look::Ledge:
    case Look::Pillar:
    case Look::Plinth: return PaintRock(t, stage);
    case Look::Shot:
    case Look::Splitter:
    case Look::Splinter:
    case Look::Speeder:
    case Look::Bomb:
    case Look::Dot: return PaintProjectile(t);
    default: break;
    }
    return PaintBlock(t, stage);
}

// ---------------------------------------------------------------------------
// The launcher: a forked branch planted in the ground, the band's ends bound
// to its prongs; and the band, a strip of rubber tiled along each side.

void PaintLauncher(SpriteSet& set) {
    const int W = 90, H = 180;
    const double ox = 45, oy = 158;  // the launcher's point (x, 0) in the picture; its foot is in the ground
    Canvas c(W, H);
    cairo_t* cr = c.Cr();
    // Draws a tapering branch in three passes over all segments: a dark outline w + 3 wide, the
    // wood w wide, then a lit stripe 0.3·w wide shifted 0.22·w left. Finishing each pass before
    // the next hides the outline at the joints. Width runs from w0 by i/(n − 1), so four points at
    // 15 to 12 give segments 15, 14 and 13.
    auto limb = [&](const std::vector<Point>& pts, double w0, double w1) {
        // A tapering branch along the points: an outline, the wood, a lit side.
        for (int pass = 0; pass < 3; ++pass) {
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                const double f = static_cast<double>(i) / (pts.size() - 1);
                const double w = w0 + (w1 - w0) * f;
                cairo_new_path(cr);
                const double shift = pass == 2 ? -w * 0.22 : 0;
                cairo_move_to(cr, ox + pts[i].x + shift, oy + pts[i].y);
                cairo_line_to(cr, ox + pts[i + 1].x + shift, oy + pts[i + 1].y);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_width(cr, pass == 0 ? w + 3 : pass == 1 ? w : w * 0.3);
                SetRgba(cr, pass == 0 ? 0xFF3A2010 : pass == 1 ? 0xFF9A6234 : 0x70F0C890);
                cairo_stroke(cr);
            }
        }
    };
    // A U-shaped fork: the projectile at rest (kRestY, at most 40 across)
    // sits in it between the prongs.
    const Point fork{0, -78};
    // The anchors become picture offsets from the launcher's point: x less kLauncherX, and y as it
    // stands, since that point is at y 0.
    const Point back{static_cast<double>(kBackAnchorX - kLauncherX), static_cast<double>(kBackAnchorY)};
    const Point front{static_cast<double>(kFrontAnchorX - kLauncherX), static_cast<double>(kFrontAnchorY)};
    limb({{-1, 20}, {0, -20}, {1, -50}, fork}, 15, 12);
    // Each prong ends 3 px below its anchor, under the binding drawn there.
    limb({fork, {-10, -86}, {back.x - 3, -100}, {back.x - 1, -122}, {back.x, back.y + 3}}, 9.5, 7);
    limb({fork, {10, -86}, {front.x + 3, -98}, {front.x + 1, -120}, {front.x, front.y + 3}}, 9.5, 7);
    // Bark rings and the leather binding at the fork and the band's ends.
    for (double y : {-8.0, -30.0, -52.0}) StrokeLine(c, {{ox - 6, oy + y}, {ox + 6, oy + y + 2}}, 1, 0x703A2010);
    c.RoundRect(ox - 9, oy + fork.y - 2, 18, 10, 3).Fill(Paint::Vertical(oy + fork.y - 2, oy + fork.y + 8, 0xFF8A5030, 0xFF4A2412)).Stroke(0xFF2A1408, 1);
    for (const Point& p : {back, front})
        c.RoundRect(ox + p.x - 5.5, oy + p.y - 1, 11, 8, 2.5).Fill(Paint::Vertical(oy + p.y - 1, oy + p.y + 7, 0xFF8A5030, 0xFF4A2412)).Stroke(0xFF2A1408, 1);
    const int launcher = set.AddPicture(c.ToImage());
    SpriteSet::FrameDef f;
    // Offset by (−45, −158), which puts the launcher's point at the frame's origin.
    f.parts.push_back({launcher, -static_cast<int>(ox), -static_cast<int>(oy)});
    f.bbox = Box{kRowX, kRowY, kRowW, kRowH};  // lays out the waiting row
    // Three points, in this order: the front anchor, the back anchor and the rest position.
    f.points = {{kFrontAnchorX, kFrontAnchorY, 0}, {kBackAnchorX, kBackAnchorY, 0}, {kLauncherX, kRestY, 0}};
    const int frame0 = set.AddFrame(f);
    Canvas b(8, 7);
    b.Rect(0, 0, 8, 7).Fill(0xFF3A0E08);
    b.Rect(0, 1, 8, 5).Fill(Paint::Vertical(1, 6, 0xFFC0402A, 0xFF6A1A10));
    b.Rect(0, 2, 8, 1).Fill(0x80FFB090);
    const int band = set.FramePicture(set.AddPicture(b.ToImage(), 0, true), 0, -3);
    // Frame 0 is the launcher and frame 1 the band, the two frames the Require below expects.
    set.SetAnimation(kAnimLauncher, "MG_LAUNCHER", {{frame0}, {band}});
}

}  // namespace

void WriteMinigameSprites(Context& ctx, const std::string& relPath) {
    CheckCatalogue();
    SpriteSet set(relPath);
    // Scenery, the launcher, the catalogue's bodies and the HUD are added in this order.
    PaintScenery(set);
    PaintLauncher(set);
    for (const ObjectType& t : Catalogue()) {
        std::vector<SpriteSet::Step> steps;
        // One frame per stage, with stage s being the frame's index, so a type's frames are its
        // crack stages in order.
        for (int s = 0; s < t.frames; ++s) {
            const Image img = PaintBody(t, s);
            const int pic = set.AddPicture(img);
            SpriteSet::FrameDef f;
            // The picture's margin around the shape keeps the shape centred.
            f.parts.push_back({pic, -t.w / 2 - kMargin, -t.h / 2 - kMargin});
            // The box is the body's own, centred on the origin, and the body's corners become the
            // frame's points.
            f.bbox = Box{-t.w / 2, -t.h / 2, t.w, t.h};
            for (const Corner& k : t.corners) f.points.push_back({k.x, k.y, 0});
            steps.push_back({set.AddFrame(f)});
        }
        // Each type takes its animation index, name and flags from the catalogue.
        set.SetAnimation(t.animation, t.id, steps, t.Flags());
    }
    PaintHud(set);
    // Each entry is an animation index, a frame count and a label, e.g. 2 for the launcher and
    // band built above.
    set.Require({{kAnimScenery, 8, "scenery"},
                 {kAnimLauncher, 2, "launcher and band"},
                 {kAnimExplosive, 1, "explosive"},
                 {kAnimDot, 1, "dot"},
                 {kAnimSplit, 1, "split piece"},
                 {5, 1, "splitter"},
                 {6, 1, "speeder"},
                 {7, 1, "bomb"},
                 {8, 1, "plain projectile"},
                 {kAnimHud, 7, "HUD"}});
    set.Write(ctx);
}

}  // namespace gen::minigame
