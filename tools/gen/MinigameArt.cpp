// The slingshot mini-game's sprite set "Data/levels/minigame.bsx": the
// pictures painted over the catalogue's shapes (MinigameCatalogue.h). The
// scenery (ground, hills, sky, clouds), the launcher and its band, the HUD,
// and every body type with its crack frames. Only the look is decided here:
// every size, point and flag comes from the catalogue.
#include <cmath>

#include "Art.h"
#include "MinigameCatalogue.h"
#include "Scenery.h"

namespace gen::minigame {

namespace {

using scene::kPi;

struct MaterialLook {
    Argb light, base, dark, line;
};

MaterialLook LookOf(Material m) {
    switch (m) {
    case kStone: return {0xFFD8D2C4, 0xFFA9A190, 0xFF6F6859, 0xFF4E483D};
    case kWood: return {0xFFF0C27A, 0xFFC98B45, 0xFF8A5526, 0xFF5E3614};
    case kGlass: return {0xE0E8FBFF, 0xB89ADCF2, 0xC84E9CC8, 0xE0306A90};
    case kMetal: return {0xFFE6EBF0, 0xFF9AA6B2, 0xFF5D6874, 0xFF3A424C};
    }
    return {0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFF404040};
}

// The outline of a body in a canvas of its box size plus a margin m.
void BodyPath(Canvas& c, const ObjectType& t, double m) {
    const double cx = m + t.w / 2, cy = m + t.h / 2;
    switch (t.shape) {
    case Shape::Circle: c.Circle(cx, cy, t.w / 2.0 - 0.5); break;
    case Shape::Box: c.RoundRect(m + 0.5, m + 0.5, t.w - 1.0, t.h - 1.0, std::min(4.0, std::min(t.w, t.h) / 5.0)); break;
    case Shape::Polygon: {
        std::vector<Point> pts;
        for (const Corner& k : t.corners) pts.push_back({cx + k.x, cy + k.y});
        c.Polygon(pts);
        break;
    }
    }
}

// Cracks: the first `stage` of three jagged lines from the edge inward,
// the same lines at every stage so that cracks only grow.
void Cracks(Canvas& c, const ObjectType& t, double m, int stage, Argb colour) {
    Rng rng(0xC4AC0000u + static_cast<uint32_t>(t.animation));
    cairo_t* cr = c.Cr();
    for (int k = 0; k < 3; ++k) {
        const double sx = m + rng.Range(0.2, 0.8) * t.w, sy = m + (k % 2 ? t.h * 0.15 : t.h * 0.85);
        const double len = std::min(t.w, t.h) * rng.Range(0.5, 0.8) + 6;
        double x = sx, y = sy, a = rng.Range(0, 2 * kPi);
        std::vector<Point> line{{x, y}};
        for (int s = 0; s < 5; ++s) {
            a += rng.Range(-0.9, 0.9);
            x += std::cos(a) * len / 5;
            y += (k % 2 ? 1 : -1) * std::fabs(std::sin(a)) * len / 5;
            line.push_back({x, y});
        }
        if (k >= stage) continue;
        cairo_save(cr);
        BodyPath(c, t, m);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, line[0].x, line[0].y);
        for (const Point& p : line) cairo_line_to(cr, p.x, p.y);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                              (colour & 0xFF) / 255.0, (colour >> 24) / 255.0);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Wood grain, stone speckles, glass glints and metal rivets over a body.
void Texture(Canvas& c, const ObjectType& t, double m, const MaterialLook& look) {
    Rng rng(0x7E470000u + static_cast<uint32_t>(t.animation));
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    BodyPath(c, t, m);
    cairo_clip(cr);
    cairo_new_path(cr);
    switch (t.material) {
    case kWood: {
        const bool across = t.h > t.w;
        const int lines = std::max(2, (across ? t.w : t.h) / 7);
        for (int i = 0; i < lines; ++i) {
            const double f = (i + 0.5) / lines;
            std::vector<Point> pts;
            for (int s = 0; s <= 8; ++s) {
                const double u = s / 8.0, wob = std::sin(u * 7 + i * 1.7) * 1.2;
                pts.push_back(across ? Point{m + f * t.w + wob, m + u * t.h} : Point{m + u * t.w, m + f * t.h + wob});
            }
            cairo_move_to(cr, pts[0].x, pts[0].y);
            for (const Point& p : pts) cairo_line_to(cr, p.x, p.y);
        }
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgba(cr, 0.37, 0.21, 0.08, 0.35);
        cairo_stroke(cr);
        break;
    }
    case kStone:
        for (int i = 0; i < t.w * t.h / 90; ++i)
            c.Circle(m + rng.Range(0, t.w), m + rng.Range(0, t.h), rng.Range(0.8, 2.2))
                .Fill(WithAlpha(i % 2 ? look.dark : look.light, 0.55));
        break;
    case kGlass:
        c.Polygon({{m + t.w * 0.15, m + t.h}, {m + t.w * 0.35, m + t.h}, {m + t.w * 0.75, m}, {m + t.w * 0.55, m}})
            .Fill(0x50FFFFFF);
        break;
    case kMetal:
        if (t.shape == Shape::Box)
            for (double x : {m + 5.0, m + t.w - 5.0})
                for (double y : {m + 5.0, m + t.h - 5.0}) c.Circle(x, y, 2).Fill(look.dark).Highlight(0.7);
        break;
    }
    cairo_restore(cr);
}

Image PaintBlock(const ObjectType& t, int stage) {
    const int m = 2;
    const MaterialLook look = LookOf(t.material);
    Canvas c(t.w + 2 * m, t.h + 2 * m);
    BodyPath(c, t, m);
    c.Fill(Paint::Linear(0, m, 0, m + t.h, {{0, look.light}, {0.35, look.base}, {1, look.dark}}));
    Texture(c, t, m, look);
    BodyPath(c, t, m);
    c.Stroke(look.line, 1.5);
    if (t.material == kGlass) {
        BodyPath(c, t, m);
        c.Highlight(0.5);
    }
    Cracks(c, t, m, stage, t.material == kGlass ? 0xE0FFFFFF : WithAlpha(look.line, 0.9));
    return c.ToImage();
}

Image PaintRock(const ObjectType& t) {
    const int m = 2;
    Canvas c(t.w + 2 * m, t.h + 2 * m);
    BodyPath(c, t, m);
    c.Fill(Paint::Linear(0, m, 0, m + t.h, {{0, 0xFFB4A58E}, {0.12, 0xFF8E7F68}, {1, 0xFF5A4E3E}}));
    Texture(c, t, m, LookOf(kStone));
    if (t.shape == Shape::Box && t.look != Look::Pillar) {
        // Moss on the top edge.
        c.Rect(m, m, t.w, 6).Fill(Paint::Vertical(m, m + 6, 0xFF6FB048, 0x006FB048));
    }
    BodyPath(c, t, m);
    c.Stroke(0xFF3E3428, 1.5);
    return c.ToImage();
}

Image PaintCritter(const ObjectType& t) {
    const int m = 2;
    static const Argb bodies[] = {0xFF8EDB5A, 0xFF5FC7E8, 0xFFF29A4A, 0xFFC98BEA};
    const Argb body = bodies[(t.animation) % 4];
    Canvas c(t.w + 2 * m, t.h + 2 * m);
    const double w = t.w, h = t.h;
    c.RoundRect(m + 0.5, m + 0.5, w - 1, h - 1, std::min(w, h) * 0.3)
        .Fill(Paint::Radial(m + w * 0.4, m + h * 0.3, 1, std::max(w, h) * 0.8, {{0, Lighten(body, 0.4)}, {1, Darken(body, 0.2)}}))
        .Stroke(Darken(body, 0.55), 1.5)
        .Highlight(0.35);
    // Two eyes, a grin and little ears.
    const double er = std::min(w, h) * 0.14;
    for (double ex : {m + w * 0.32, m + w * 0.68}) {
        c.Circle(ex, m + h * 0.4, er).Fill(0xFFFFFFFF).Stroke(Darken(body, 0.6), 1);
        c.Circle(ex + er * 0.25, m + h * 0.42, er * 0.5).Fill(0xFF202020);
    }
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_arc(cr, m + w / 2, m + h * 0.58, w * 0.2, 0.2, kPi - 0.2);
    cairo_set_line_width(cr, 1.8);
    cairo_set_source_rgba(cr, 0.15, 0.1, 0.1, 0.9);
    cairo_stroke(cr);
    return c.ToImage();
}

Image PaintCrate(const ObjectType& t) {
    const int m = 2;
    Canvas c(t.w + 2 * m, t.h + 2 * m);
    c.RoundRect(m + 0.5, m + 0.5, t.w - 1, t.h - 1, 3).Fill(Paint::Vertical(m, m + t.h, 0xFFE0463A, 0xFF9A1E18)).Stroke(0xFF5A0E0A, 1.5);
    c.Rect(m + 3, m + t.h * 0.4, t.w - 6, t.h * 0.2).Fill(0xFFF6D24A);
    // A flame in a circle: it bursts.
    const double cx = m + t.w / 2, cy = m + t.h / 2;
    c.Circle(cx, cy, t.w * 0.22).Fill(0xFF3A1410);
    c.Drop(cx, cy + 1, t.w * 0.13).Fill(Paint::Vertical(cy - t.w * 0.15, cy + t.w * 0.15, 0xFFFFF080, 0xFFFF7A1A));
    return c.ToImage();
}

Image PaintProjectile(const ObjectType& t) {
    const int m = 3;
    const double r = t.w / 2.0 - 0.5, cx = m + t.w / 2.0, cy = m + t.h / 2.0;
    Canvas c(t.w + 2 * m, t.h + 2 * m);
    switch (t.look) {
    case Look::Shot:
        c.Circle(cx, cy, r).Fill(Paint::Radial(cx - r * 0.35, cy - r * 0.4, 1, r * 1.4, {{0, 0xFFE8E2D6}, {1, 0xFF6E665A}}))
            .Stroke(0xFF3E3830, 1.5).Highlight(0.4);
        break;
    case Look::Splitter:
    case Look::Splinter:
        c.Circle(cx, cy, r).Fill(Paint::Radial(cx - r * 0.35, cy - r * 0.4, 1, r * 1.4, {{0, 0xFFB8E6FF}, {1, 0xFF2A6EC0}}))
            .Stroke(0xFF14386A, 1.5).Highlight(0.5);
        if (t.look == Look::Splitter)
            for (int k = 0; k < 3; ++k)
                c.Circle(cx + std::cos(k * 2 * kPi / 3) * r * 0.45, cy + std::sin(k * 2 * kPi / 3) * r * 0.45, r * 0.2)
                    .Fill(0xFFE8F6FF);
        break;
    case Look::Speeder:
        c.Circle(cx, cy, r).Fill(Paint::Radial(cx - r * 0.35, cy - r * 0.4, 1, r * 1.4, {{0, 0xFFFFE08A}, {1, 0xFFE0661A}}))
            .Stroke(0xFF7A2A08, 1.5).Highlight(0.5);
        c.Polygon({{cx - r * 0.5, cy - r * 0.5}, {cx + r * 0.55, cy}, {cx - r * 0.5, cy + r * 0.5}, {cx - r * 0.2, cy}})
            .Fill(0xFFFFFFFF);
        break;
    case Look::Bomb:
        c.Circle(cx, cy + 1, r - 1).Fill(Paint::Radial(cx - r * 0.35, cy - r * 0.3, 1, r * 1.3, {{0, 0xFF6A6A78}, {1, 0xFF16161C}}))
            .Stroke(0xFF000000, 1.2).Highlight(0.35);
        c.Rect(cx - 3, cy - r + 1, 6, 4).Fill(0xFF8A8A90);
        c.Circle(cx + 3, cy - r, 2.5).Fill(0xFFFFD040).Glow(2, 0xC0FF8020);
        break;
    case Look::Dot:
        c.Circle(cx, cy, r).Fill(Paint::Radial(cx, cy, 0, r, {{0, 0xFFFFFFFF}, {0.6, 0xF0FFFFFF}, {1, 0x00FFFFFF}}));
        break;
    default: break;
    }
    return c.ToImage();
}

Image PaintBody(const ObjectType& t, int stage) {
    switch (t.look) {
    case Look::Critter: return PaintCritter(t);
    case Look::Crate: return PaintCrate(t);
    case Look::Ledge:
    case Look::Pillar:
    case Look::Plinth: return PaintRock(t);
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

// A ridge that repeats every 1024 pixels: whole waves only.
double PeriodicRidge(double x, double base, double amp, uint32_t seed, int lowest) {
    Rng rng(seed);
    double y = 0, total = 0;
    for (int k = lowest; k < lowest + 4; ++k) {
        const double a = 1.0 / (k - lowest + 1);
        y += a * std::sin(2 * kPi * k * x / 1024 + rng.Range(0, 2 * kPi));
        total += a;
    }
    return base - amp * y / total;
}

Image PaintHills(int h, double base, double amp, uint32_t seed, int lowest, Argb top, Argb bottom, bool trees) {
    Canvas c(1024, h);
    std::vector<Point> pts{{0, static_cast<double>(h)}};
    for (int x = 0; x <= 1024; x += 4) pts.push_back({static_cast<double>(x), PeriodicRidge(x, base, amp, seed, lowest)});
    pts.push_back({1024, static_cast<double>(h)});
    c.Polygon(pts).Fill(Paint::Vertical(base - amp, h, top, bottom));
    if (trees) {
        Rng rng(seed ^ 0x5EEDu);
        for (int i = 0; i < 14; ++i) {
            const double x = 20 + i * 72 + rng.Range(-10, 10);
            const double gy = PeriodicRidge(x, base, amp, seed, lowest) + 6;
            scene::RoundTree(c, x, gy, rng.Range(50, 80), Darken(top, 0.15), 0xFF6A4A2A);
        }
    }
    return c.ToImage();
}

// The soil under the ground line (the edge, with its grass lip) and below it
// (the fill, tiled downward); both repeat every 1024 pixels across.
Image PaintSoil(int h, bool lip, uint32_t seed) {
    Canvas c(1024, h);
    c.Rect(0, 0, 1024, h).Fill(Paint::Vertical(0, h, lip ? 0xFF8A5A32 : 0xFF6A4424, 0xFF6A4424));
    Rng rng(seed);
    for (int i = 0; i < 90 * h / 64; ++i) {
        const double x = rng.Range(0, 1024), y = rng.Range(lip ? 14 : 0, h);
        c.Ellipse(x, y, rng.Range(2, 5), rng.Range(1.5, 3)).Fill(WithAlpha(i % 3 ? 0xFF4E3018 : 0xFFA07850, 0.7));
    }
    if (lip) {
        std::vector<Point> pts{{0, 0}};
        for (int x = 0; x <= 1024; x += 8) pts.push_back({static_cast<double>(x), 12 + 3 * std::sin(2 * kPi * 6 * x / 1024.0)});
        pts.push_back({1024, 0});
        c.Polygon(pts).Fill(Paint::Vertical(0, 16, 0xFF7CCB48, 0xFF4C9A2A));
        scene::Grass(c, rng, 160, 0, 1024, 2, 9, 0xFF3E8A22, 0xFF9ADC5A);
    }
    return c.ToImage();
}

void PaintScenery(SpriteSet& set) {
    std::vector<int> frames(8);
    // 0 ground fill (tiled down from world y 168), 1 the edge reaching up to
    // the ground line: its picture's top row is 8 pixels above the line.
    const int soilDepth = 768 - kGroundOffset;
    frames[0] = set.FramePicture(set.AddOwnImage(PaintSoil(64, false, 11)), 0, 0);
    frames[1] = set.FramePicture(set.AddOwnImage(PaintSoil(soilDepth + 8, true, 12)), 0, -(soilDepth + 8));
    // 2 near hills fixed to the world, 3-5 farther rows with parallax; all
    // stand on world y 168 and hide their feet behind the ground edge.
    const struct {
        int h;
        double base, amp;
        uint32_t seed;
        int lowest;
        Argb top, bottom;
        bool trees;
    } hills[] = {{340, 150, 40, 21, 3, 0xFF5DAA3C, 0xFF3D7A26, true},
                 {400, 190, 60, 22, 2, 0xFF7DBE62, 0xFF5A9A48, false},
                 {480, 230, 80, 23, 2, 0xFF9CCB96, 0xFF7EAE7C, false},
                 {600, 260, 140, 24, 1, 0xFFB4CCE0, 0xFF9CB8CC, false}};
    for (int i = 0; i < 4; ++i) {
        const auto& hl = hills[i];
        frames[2 + i] = set.FramePicture(
            set.AddOwnImage(PaintHills(hl.h, hl.base, hl.amp, hl.seed, hl.lowest, hl.top, hl.bottom, hl.trees)), 0,
            soilDepth - hl.h);
    }
    // 6 sky: a narrow gradient drawn ten times larger, centred on the ground line.
    {
        Canvas c(64, 160);
        c.Rect(0, 0, 64, 160).Fill(Paint::Linear(0, 0, 0, 160, {{0, 0xFF2F7FE0}, {0.45, 0xFF8CC8FF}, {0.6, 0xFFE8F4FF}, {1, 0xFFFFFFFF}}));
        frames[6] = set.FramePicture(set.AddPicture(c.ToImage(), 0, true), 0, -80);
    }
    // 7 clouds: a row of puffs within the narrowest field's wrap.
    {
        std::vector<int> clouds;
        for (int k = 0; k < 3; ++k) {
            Canvas c(260, 120);
            scene::Cloud(c, 125, 70, 40 + k * 8, 0xFFFFFFFF, 0xFFD8E6F2);
            clouds.push_back(set.AddPicture(c.ToImage()));
        }
        SpriteSet::FrameDef f;
        const int xs[] = {60, 520, 980, 1400};
        const int ys[] = {120, 40, 180, 90};
        for (int i = 0; i < 4; ++i) f.parts.push_back({clouds[i % 3], xs[i], ys[i]});
        f.bbox = Box{0, 0, 1800, 320};
        frames[7] = set.AddFrame(f);
    }
    std::vector<SpriteSet::Step> steps;
    for (int f : frames) steps.push_back({f});
    set.SetAnimation(kAnimScenery, "MG_SCENERY", steps);
}

void PaintLauncher(SpriteSet& set) {
    Canvas c(80, 150);
    const double ox = 40, oy = 146;  // the launcher's foot in the picture
    const Argb wood = 0xFF9A6232, dark = 0xFF5A3416;
    auto limb = [&](double x0, double y0, double x1, double y1, double w) {
        cairo_t* cr = c.Cr();
        cairo_new_path(cr);
        cairo_move_to(cr, ox + x0, oy + y0);
        cairo_line_to(cr, ox + x1, oy + y1);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, w + 3);
        cairo_set_source_rgb(cr, 0.35, 0.2, 0.09);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, w);
        cairo_set_source_rgb(cr, ((wood >> 16) & 0xFF) / 255.0, ((wood >> 8) & 0xFF) / 255.0, (wood & 0xFF) / 255.0);
        cairo_stroke(cr);
    };
    limb(0, 0, 0, -70, 12);
    limb(0, -68, kBackAnchorX - kLauncherX, kBackAnchorY, 9);
    limb(0, -68, kFrontAnchorX - kLauncherX, kFrontAnchorY, 9);
    c.Rect(ox - 8, oy - 60, 16, 10).Fill(dark);  // the binding
    const int launcher = set.AddPicture(c.ToImage());
    SpriteSet::FrameDef f;
    f.parts.push_back({launcher, -40, -146});
    f.bbox = Box{kRowX, kRowY, kRowW, kRowH};  // lays out the waiting row
    f.points = {{kFrontAnchorX, kFrontAnchorY, 0}, {kBackAnchorX, kBackAnchorY, 0}, {kLauncherX, kRestY, 0}};
    const int frame0 = set.AddFrame(f);
    Canvas b(8, 7);
    b.Rect(0, 0, 8, 7).Fill(Paint::Vertical(0, 7, 0xFF8A4A2A, 0xFF4A2210));
    const int band = set.FramePicture(set.AddPicture(b.ToImage(), 0, true), 0, -3);
    set.SetAnimation(kAnimLauncher, "MG_LAUNCHER", {{frame0}, {band}});
}

void PaintHud(SpriteSet& set) {
    std::vector<int> frames;
    {  // 0 the panel under the level, number and score texts and the bar
        Canvas c(560, 88);
        c.RoundRect(2, 2, 556, 100, 18).Fill(Paint::Vertical(2, 88, 0xE0F6E2B0, 0xE0C8A060)).Stroke(0xFF7A5428, 3);
        c.RoundRect(159, 10, 100, 72, 10).Fill(0x40FFFFFF);  // behind the texts centred on x 509
        frames.push_back(set.FramePicture(set.AddPicture(c.ToImage()), 300, kHudPanelTop));
    }
    {  // 1 the pause button (its box is the click area)
        Canvas c(56, 56);
        c.Circle(28, 28, 25).Shadow(0, 2, 3, 0x60000000).Fill(Paint::Vertical(3, 53, 0xFFFFE89A, 0xFFE0A030)).Stroke(0xFF7A4A10, 2.5).Highlight(0.5);
        c.RoundRect(18, 16, 7, 24, 2).Fill(0xFF6A3A10);
        c.RoundRect(31, 16, 7, 24, 2).Fill(0xFF6A3A10);
        frames.push_back(set.FramePicture(set.AddPicture(c.ToImage()), 10, 10));
    }
    {  // 2 the bar's frame, 3 its fill (clipped by the score)
        Canvas c(kBarW + 8, kBarH + 8);
        c.RoundRect(1.5, 1.5, kBarW + 5, kBarH + 5, 7).Stroke(0xFF6A4418, 3);
        frames.push_back(set.FramePicture(set.AddPicture(c.ToImage()), kBarX - 4, kBarY - 4));
        Canvas f(kBarW, kBarH);
        f.RoundRect(0, 0, kBarW, kBarH, 5).Fill(Paint::Linear(0, 0, kBarW, 0, {{0, 0xFF5AC8F0}, {0.5, 0xFF7AE05A}, {1, 0xFFFFD23A}})).Highlight(0.5);
        frames.push_back(set.FramePicture(set.AddPicture(f.ToImage()), kBarX, kBarY));
    }
    // 4-6 the threshold ticks, centred on their point of the bar.
    for (Argb tone : {0xFFCD8A4Au, 0xFFD8DCE4u, 0xFFFFD23Au}) {
        Canvas c(20, 26);
        c.Star(10, 13, 9, 4, 5).Fill(tone).Stroke(Darken(tone, 0.5), 1.2);
        frames.push_back(set.FrameCentered(set.AddPicture(c.ToImage())));
    }
    std::vector<SpriteSet::Step> steps;
    for (int f : frames) steps.push_back({f});
    set.SetAnimation(kAnimHud, "MG_HUD", steps);
}

}  // namespace

void WriteMinigameSprites(Context& ctx, const std::string& relPath) {
    CheckCatalogue();
    SpriteSet set(relPath);
    PaintScenery(set);
    PaintLauncher(set);
    for (const ObjectType& t : Catalogue()) {
        std::vector<SpriteSet::Step> steps;
        for (int s = 0; s < t.frames; ++s) {
            const Image img = PaintBody(t, s);
            const int pic = set.AddPicture(img);
            SpriteSet::FrameDef f;
            // The picture's margin around the shape keeps the shape centred.
            f.parts.push_back({pic, -t.w / 2 - (img.w - t.w) / 2, -t.h / 2 - (img.h - t.h) / 2});
            f.bbox = Box{-t.w / 2, -t.h / 2, t.w, t.h};
            for (const Corner& k : t.corners) f.points.push_back({k.x, k.y, 0});
            steps.push_back({set.AddFrame(f)});
        }
        set.SetAnimation(t.animation, t.id, steps, t.Flags());
    }
    PaintHud(set);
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
