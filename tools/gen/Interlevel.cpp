// The interlevel screen's sprite set, Data/interlevel/interlevel.bsx:
//   0/0 the background (a twilight story map with a dotted road), 1024 x 768;
//   1/0-1/2 the back button, the left and the right arrow, drawn at (0, 0):
//       their modules sit where they show, their boxes are the click areas;
//   2/0-2/2 one, two and three stars of a level cell (at the cell's origin);
//   2/3 the star icon left of a chapter's star total;
//   3/0 the chapter card's ornate border (transparent middle), 240 x 300;
//   3/1, 3/2, 3/3, 3/5 the level cells: won, mini-game, locked, next; their
//       box is 100 x 100 and the art hangs 18 px below it, where the clicks go;
//   3/4 the lock over a locked chapter; 3/6 the next cell's pulsing glow;
//   3/7 the chapter sheen and 3/8 the plaques behind its name and stars;
//   4/0 the page dot (centred) and 4/1 the page indicator's sockets;
//   5/0-5/4 the chapter pictures (ChapterPictures.cpp): the village, the
//       cliffs, the autumn wood, the peaks and the palace.
// The art carries no text: the screen writes names, numbers and scores.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "Art.h"
#include "ChapterPictures.h"
#include "Ornaments.h"
#include "Scenery.h"
#include "UiPalette.h"

namespace gen {
namespace {

using namespace scene;

struct Rect {
    int x, y, w, h;
};

constexpr int kCardW = 240, kCardH = 300;
static_assert(kChapterPicW == kCardW && kChapterPicH == kCardH, "a chapter picture fills its card");
constexpr int kCell = 100;
constexpr int kCellDrop = 18;  // the cell art hangs this far below the cell's box
constexpr int kCellPad = 6;    // room for the cell's shadow around its art
constexpr Rect kBack = {24, 676, 150, 64};
constexpr Rect kLeftArrow = {30, 344, 72, 80};
constexpr Rect kRightArrow = {922, 344, 72, 80};
constexpr int kArrowPad = 5, kCardPad = 8;  // shadow room around the pictures
constexpr int kDotY = 571, kDotX0 = 466, kDotStep = 46;

void ClipRoundRect(Canvas& c, double x, double y, double w, double h, double r) {
    c.RoundRect(x, y, w, h, r);
    cairo_clip(c.Cr());
    cairo_new_path(c.Cr());
}

// The path of a rounded frame: an outer and an inner rounded rectangle (fill
// it with the even-odd rule).
void RingPath(Canvas& c, double x0, double y0, double w0, double h0, double r0, double x1, double y1, double w1,
              double h1, double r1) {
    cairo_new_path(c.Cr());
    c.AddRoundRect(x0, y0, w0, h0, r0).AddRoundRect(x1, y1, w1, h1, r1);
}

// Points at equal steps along a cubic curve (a dotted road on a map).
std::vector<Point> DotsAlong(Point a, Point b, Point c, Point d, double spacing) {
    std::vector<Point> dots;
    Point prev = a;
    double run = spacing;  // the first dot sits at the start
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, u = 1 - t;
        const Point p{u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                      u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
        run += std::hypot(p.x - prev.x, p.y - prev.y);
        prev = p;
        if (run >= spacing) {
            dots.push_back(p);
            run = 0;
        }
    }
    return dots;
}

void CurvePath(Canvas& c, Point a, Point b, Point cc, Point d) {
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, b.x, b.y, cc.x, cc.y, d.x, d.y);
}

// ---------------------------------------------------------------------------
// The background.

void HeaderBand(Canvas& c, Rng& rng) {
    // A violet cloth band with a golden hem and bunting hanging from it.
    const double hem = 80;
    c.Rect(0, 0, 1024, hem).Shadow(0, 6, 10, 0xA0000000).Fill(Paint::Vertical(0, hem, 0xFF1C1238, kViolet));
    for (int x = 6; x < 1024; x += 12) c.Rect(x, 0, 1, hem - 4).Fill(0x10FFFFFF);
    // Tiny embroidered stars over the cloth.
    for (int i = 0; i < 46; ++i) {
        const double x = rng.Range(8, 1016), y = rng.Range(10, hem - 16);
        if (std::fabs(x - 512) < 90) continue;
        c.Star(x, y, 3.2, 1.3, 4, rng.Range(0, 1)).Fill(WithAlpha(kGoldLight, rng.Range(0.25, 0.6)));
    }
    // The bunting: pennants of three colours on a cord.
    const Argb flags[3] = {0xFFD8506A, 0xFF2E9A8A, 0xFFE9A83A};
    int k = 0;
    for (double x = 0; x < 1024; x += 34, ++k) {
        if (std::fabs(x + 17 - 512) < 70) continue;
        const double sway = 3 * std::sin(x * 0.03);
        const Argb f = flags[k % 3];
        c.Polygon({{x + 3, hem + 2}, {x + 31, hem + 2}, {x + 17 + sway, hem + 28}})
            .Shadow(0, 2, 2, 0x70000000)
            .Fill(Paint::Vertical(hem, hem + 28, Lighten(f, 0.2), Darken(f, 0.2)))
            .Stroke(Darken(f, 0.5), 1);
        c.Polygon({{x + 6, hem + 3}, {x + 28, hem + 3}, {x + 17, hem + 9}}).Fill(0x30FFFFFF);
    }
    // The golden hem.
    c.Rect(0, hem - 4, 1024, 9).Shadow(0, 2, 3, 0x80000000).Fill(Paint::Vertical(hem - 4, hem + 5, kGoldLight, kGoldDeep));
    c.Rect(0, hem + 5, 1024, 1).Fill(0xFF5A3A08);
    for (double x = 10; x < 1024; x += 24) c.Diamond(x, hem + 0.5, 7, 7).Fill(0xFFFFF6D0).Stroke(0xFF8A5A10, 0.8);
    c.Rect(0, 8, 1024, 2).Fill(0x80E9B949);
    // A compass rose in the middle: this is a map of the realm.
    const double cx = 512, cy = 52;
    c.Circle(cx, cy, 50).Shadow(0, 4, 6, 0xA0000000)
        .Fill(Paint::Radial(cx - 12, cy - 16, 4, cx, cy, 50, {{0, 0xFF5A4496}, {1, kVioletDark}}))
        .Stroke(Paint::Vertical(cy - 50, cy + 50, kGoldLight, kGoldDeep), 6);
    c.Circle(cx, cy, 41).Stroke(0x90E9B949, 1.5);
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8;
        const double r0 = i % 2 ? 36 : 33, r1 = 41;
        c.Polygon({{cx + std::sin(a) * r0, cy - std::cos(a) * r0}, {cx + std::sin(a) * r1, cy - std::cos(a) * r1}});
        c.Stroke(0xB0E9B949, 1.5);
    }
    c.Star(cx, cy, 30, 7, 4, kPi / 4).Fill(Paint::Radial(cx, cy, 2, 30, {{0, 0xFFB8A8E8}, {1, 0xFF6A5AA8}}))
        .Stroke(0xFF241846, 1.2);
    c.Star(cx, cy, 38, 8, 4).Shadow(0, 2, 2, 0x80000000)
        .Fill(Paint::Radial(cx - 6, cy - 8, 2, cx, cy, 38, {{0, 0xFFFFF8D0}, {0.6, kGold}, {1, 0xFFC08A22}}))
        .Stroke(kRimDark, 1.2);
    Gem(c, cx, cy, 7, 0xFFFF6A8A, 0xFF8A1030);
    // Golden corner flourishes at both ends of the band.
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? 40 : 984, d = side == 0 ? 1 : -1;
        cairo_t* cr = c.Cr();
        cairo_new_path(cr);
        cairo_move_to(cr, x - d * 24, 40);
        cairo_curve_to(cr, x - d * 10, 14, x + d * 30, 14, x + d * 40, 34);
        cairo_curve_to(cr, x + d * 50, 54, x + d * 80, 54, x + d * 96, 38);
        c.Stroke(0xFF5A3A08, 6).Stroke(kGold, 3);
        Gem(c, x - d * 24, 40, 9, 0xFF7AD8F0, 0xFF1A5A9A);
        c.Circle(x + d * 96, 38, 4).Fill(kGoldLight);
    }
}

Image Background() {
    Canvas c(1024, 768);
    Rng rng(6001);
    // A twilight sky: deep blue above, a warm glow at the horizon.
    c.Rect(0, 0, 1024, 768).Fill(Paint::Linear(0, 60, 0, 440, {{0, 0xFF141A48}, {0.45, 0xFF3A2C74}, {0.78, 0xFF9A5A96}, {1, 0xFFF2A878}}));
    SoftGlow(c, 512, 440, 420, 0x70FFC890);
    Stars(c, rng, 160, 0, 90, 1024, 330, 0xFFFFFFFF);
    // The moon, by the keep at the end of the road, clear of the cards and
    // of the level grid.
    SoftGlow(c, 962, 178, 110, 0x80E0E4FF);
    c.Circle(962, 178, 28).Fill(Paint::Radial(954, 170, 3, 962, 178, 28, {{0, 0xFFFFFFF4}, {1, 0xFFE8E2C8}}));
    c.Circle(953, 170, 6).Fill(0x28A09A80);
    c.Circle(971, 188, 4).Fill(0x28A09A80);
    Cloud(c, 180, 210, 26, 0xC0E8B8D0, 0xC0A87AA8);
    Cloud(c, 700, 250, 20, 0xB0E8B8D0, 0xB0A87AA8);
    // Far peaks, then hills, fading into the evening.
    Ridge peaks = Ridge::Make(rng, 380, 80, 420, 0.7);
    peaks.Fill(c, -4, 1028, 768, Paint::Vertical(280, 460, 0xFF6A5A9E, 0xFF7E6AA0));
    {
        std::vector<Point> caps;
        for (double x = -4; x <= 1028; x += 4) caps.push_back({x, peaks.Y(x)});
        for (double x = 1028; x >= -4; x -= 4) caps.push_back({x, peaks.Y(x) + 14 + 6 * std::sin(x * 0.07)});
        c.Polygon(caps).Fill(0x90E8E0F8);
    }
    Ridge far = Ridge::Make(rng, 450, 34, 520);
    far.Fill(c, -4, 1028, 768, Paint::Vertical(400, 560, 0xFF5A6A8E, 0xFF3E4E70));
    // The keep on its hill at the far end of the road.
    {
        const double kx = 880, base = far.Y(880) + 6;
        const Argb wall = 0xFF4A3E78, lit = 0xFFFFD86A;
        c.Rect(kx - 40, base - 40, 80, 40).Fill(wall);
        for (double tx : {-40.0, 40.0, 0.0}) {
            const double tw = tx == 0 ? 24 : 16, top = base - (tx == 0 ? 92 : 66);
            c.Rect(kx + tx - tw / 2, top, tw, base - top).Fill(wall);
            c.Polygon({{kx + tx - tw * 0.7, top}, {kx + tx, top - tw * 1.4}, {kx + tx + tw * 0.7, top}}).Fill(0xFF3A2E66);
            c.RoundRect(kx + tx - 2.5, top + 10, 5, 9, 2.5).Fill(lit);
            SoftGlow(c, kx + tx, top + 14, 12, 0x60FFD86A);
        }
    }
    Ridge hills = Ridge::Make(rng, 540, 30, 460);
    hills.Fill(c, -4, 1028, 768, Paint::Vertical(500, 700, 0xFF3E6A60, 0xFF2A4A48));
    for (int i = 0; i < 16; ++i) {
        const double x = rng.Range(0, 1024);
        RoundTree(c, x, hills.Y(x) + 14, rng.Range(34, 56), 0xFF2E5A4A, 0xFF3A2E2A);
    }
    for (int i = 0; i < 10; ++i) {
        const double x = rng.Range(0, 1024);
        PineTree(c, x, far.Y(x) + 18, rng.Range(26, 40), 0xFF2E3E5A, 0xFF3E5070, false);
    }
    Ridge front = Ridge::Make(rng, 660, 22, 600);
    front.Fill(c, -4, 1028, 768, Paint::Vertical(620, 768, 0xFF2E5A44, 0xFF1A3428));

    // The winding road of the story, from the front up to the keep.
    const Point roadA[4] = {{250, 780}, {560, 700}, {120, 600}, {380, 540}};
    const Point roadB[4] = {{380, 540}, {620, 480}, {660, 520}, {870, far.Y(870) + 6}};
    for (const Point* r : {roadA, roadB}) {
        CurvePath(c, r[0], r[1], r[2], r[3]);
        c.Stroke(0x50F2D8A8, 22).Stroke(0x60F8E6C0, 12);
    }
    for (const Point* r : {roadA, roadB})
        for (const Point& p : DotsAlong(r[0], r[1], r[2], r[3], 22))
            c.Circle(p.x, p.y, 3.4).Shadow(0, 1, 1.5, 0x80000000).Fill(0xFFFFE29A).Stroke(0xFF8A5A20, 1);
    // Cottages with warm windows along the way, fireflies in the grass.
    Cottage(c, 90, hills.Y(110) + 12, 34, 24, 0xFFB89A8A, 0xFF8A3A4A, true);
    Cottage(c, 610, hills.Y(630) + 10, 30, 22, 0xFFB89A8A, 0xFF5A3A7A, true);
    Cottage(c, 960, hills.Y(980) + 12, 34, 24, 0xFFB89A8A, 0xFF3A5A7A, true);
    for (int i = 0; i < 60; ++i) {
        const double x = rng.Range(0, 1024), y = rng.Range(480, 760);
        SoftGlow(c, x, y, rng.Range(5, 10), 0x90FFE88A);
        c.Circle(x, y, 1.3).Fill(0xFFFFF6C0);
    }
    Grass(c, rng, 260, 0, 1024, 690, 768, 0xFF1E3E2A, 0xFF3E6A44);
    Flowers(c, rng, 70, 0, 1024, 700, 766, {0xFFE87AA0, 0xFFE8E0F0, 0xFFE8C04A, 0xFFA88AE0});
    RoundTree(c, -20, 780, 230, 0xFF24483A, 0xFF2A201E);
    RoundTree(c, 1044, 790, 240, 0xFF24483A, 0xFF2A201E);

    // The middle band, where the chapters and the levels sit, stays calm
    // and darker, with soft edges.
    c.Rect(0, 100, 1024, 580).Fill(Paint::Linear(0, 100, 0, 680, {{0, 0x00100A28}, {0.1, 0x80100A28}, {0.88, 0x80100A28}, {1, 0x00100A28}}));
    c.Rect(0, 0, 1024, 768).Fill(Paint::Radial(512, 400, 300, 512, 400, 720, {{0, 0x00000000}, {1, 0x90000010}}));

    HeaderBand(c, rng);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Buttons, page marks.

Image BackButton() {
    const int pad = 8, w = kBack.w, h = kBack.h;
    Canvas c(w + 2 * pad, h + 2 * pad);
    const double x = pad, y = pad;
    c.RoundRect(x, y, w, h, 20).Shadow(0, 4, 6, 0x90000000)
        .Fill(Paint::Vertical(y, y + h, 0xFFC08A52, 0xFF6A4222))
        .Stroke(Paint::Vertical(y, y + h, kGoldLight, kGoldDeep), 4);
    // Wood grain, then an inset panel for the arrow.
    Rng rng(6101);
    for (int i = 0; i < 7; ++i) {
        const double gy = y + 10 + i * 7.5 + rng.Range(-1.5, 1.5);
        CurvePath(c, {x + 12, gy}, {x + 50, gy + rng.Range(-3, 3)}, {x + 100, gy + rng.Range(-3, 3)}, {x + w - 12, gy});
        c.Stroke(0x284A2A10, 1.4);
    }
    c.RoundRect(x + 26, y + 9, w - 52, h - 18, 14).Fill(Paint::Vertical(y + 9, y + h - 9, 0xFF4A2E5E, 0xFF241846))
        .Stroke(0xA0E9B949, 1.5);
    c.RoundRect(x, y, w, h, 20).Highlight(0.35);
    for (double gx : {x + 13.0, x + w - 13.0}) Gem(c, gx, y + h / 2.0, 6.5, 0xFF7AD8F0, 0xFF1A5A9A);
    // The curved back arrow: a hook coming round to point left.
    const double cx = x + w / 2.0 + 6, cy = y + h / 2.0 + 1;
    cairo_t* cr = c.Cr();
    auto hook = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 20, cy - 9);
        cairo_line_to(cr, cx + 6, cy - 9);
        cairo_arc(cr, cx + 6, cy + 1, 10, -kPi / 2, kPi / 2);
        cairo_line_to(cr, cx - 6, cy + 11);
    };
    auto head = [&] { c.Polygon({{cx - 32, cy - 9}, {cx - 17, cy - 21}, {cx - 17, cy + 3}}); };
    hook();
    c.Stroke(0xFF3A1E04, 10);
    head();
    c.Stroke(0xFF3A1E04, 4).Fill(0xFF3A1E04);
    hook();
    c.Stroke(Paint::Vertical(cy - 12, cy + 14, 0xFFFFF8D8, 0xFFF0C050), 5.5);
    head();
    c.Fill(Paint::Vertical(cy - 21, cy + 3, 0xFFFFF8D8, 0xFFF0C050));
    return c.ToImage();
}

Image ArrowButton(bool right) {
    const int pad = kArrowPad, w = kLeftArrow.w, h = kLeftArrow.h;
    Canvas c(w + 2 * pad, h + 2 * pad);
    const double cx = pad + w / 2.0, cy = pad + h / 2.0, r = 31;
    // Little golden finials above and below the round gem.
    for (double d : {-1.0, 1.0})
        c.Diamond(cx, cy + d * (r + 3), 12, 14).Shadow(0, 2, 2, 0x80000000)
            .Fill(Paint::Vertical(cy + d * (r + 3) - 7, cy + d * (r + 3) + 7, kGoldLight, kGoldDeep)).Stroke(kRimDark, 1);
    c.Circle(cx, cy, r).Shadow(0, 4, 5, 0x90000000)
        .Fill(Paint::Radial(cx - 10, cy - 12, 3, cx, cy, r, {{0, 0xFF8A74D8}, {0.6, 0xFF4A3496}, {1, kVioletDark}}))
        .Stroke(Paint::Vertical(cy - r, cy + r, kGoldLight, kGoldDeep), 5);
    c.Circle(cx, cy, r - 6).Stroke(0x60FFE7A0, 1.2);
    const double d = right ? 1 : -1;
    std::vector<Point> chevron = {{cx + d * 15, cy},      {cx - d * 3, cy - 17}, {cx - d * 11, cy - 17},
                                  {cx + d * 4, cy - 0.0}, {cx - d * 11, cy + 17}, {cx - d * 3, cy + 17}};
    c.Polygon(chevron).Shadow(d * 1, 2, 2, 0xA0000000)
        .Fill(Paint::Vertical(cy - 17, cy + 17, 0xFFFFF8D8, 0xFFF0B040)).Stroke(0xFF3A1E04, 2);
    c.Circle(cx, cy, r).Highlight(0.4);
    return c.ToImage();
}

Image PageDot() {
    Canvas c(24, 24);
    c.Circle(12, 12, 7.5).Glow(3, 0xC0FFE07A)
        .Fill(Paint::Radial(10, 9, 1, 12, 12, 8, {{0, 0xFFFFFFF0}, {0.45, 0xFFFFD860}, {1, 0xFFE0801A}}))
        .Stroke(0xFF7A4A00, 1.2);
    c.Circle(9.5, 9, 2.2).Fill(0xE0FFFFFF);
    return c.ToImage();
}

// The indicator's picture and where its top-left goes on the screen.
Image PageSockets(int& left, int& top) {
    const int w = 150, h = 38;
    left = kDotX0 - 29;
    top = kDotY - 19;
    Canvas c(w, h);
    c.RoundRect(5, 5, 140, 28, 14).Shadow(0, 2, 3, 0x80000000).Fill(0xB0140C2C).Stroke(0xC0E9B949, 1.5);
    for (int i = 0; i < 3; ++i) {
        const double x = kDotX0 + kDotStep * i - left, y = kDotY - top;
        c.Circle(x, y, 9).Fill(Paint::Vertical(y - 9, y + 9, 0xFF06040E, 0xFF2A1E4A)).Stroke(0xFF5A4A8A, 1.2);
        c.Circle(x, y + 0.5, 8.2).Stroke(0x30FFFFFF, 0.8);
    }
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Stars.

Image SmallStar(double r) {
    const int s = static_cast<int>(std::ceil(r * 2 + 4));
    Canvas c(s, s);
    GoldStar(c, s / 2.0, s / 2.0 + 0.5, r);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Level cells: 100 x 100 tiles painted on a canvas with a margin for the shadow.

enum class CellKind { Won, MiniGame, Locked, Next };

void CellTile(Canvas& c, Argb rimTop, Argb rimBottom, Argb panelTop, Argb panelBottom, double gloss) {
    const double x = kCellPad, y = kCellPad, s = kCell;
    c.RoundRect(x, y, s, s, 18).Shadow(0, 4, 5, 0xA0000000)
        .Fill(Paint::Vertical(y, y + s, rimTop, rimBottom))
        .Stroke(kRimDark, 1.5);
    c.RoundRect(x + 6, y + 6, s - 12, s - 12, 13)
        .Fill(Paint::Vertical(y + 6, y + s - 6, panelTop, panelBottom))
        .Stroke(WithAlpha(0xFF000000, 0.55), 1.5);
    // A faint lit lip along the bottom of the panel's frame.
    c.RoundRect(x + 7, y + 7, s - 14, s - 14, 12).Stroke(0x18FFFFFF, 1);
    if (gloss > 0) c.RoundRect(x + 1, y + 1, s - 2, s * 0.5, 16).Highlight(gloss);
}

void CornerStuds(Canvas& c, Argb light, Argb deep) {
    const double a = kCellPad + 8, b = kCellPad + kCell - 8;
    for (double sx : {a, b})
        for (double sy : {a, b}) {
            c.Circle(sx, sy, 3).Fill(Paint::Radial(sx - 1, sy - 1, 0.3, sx, sy, 3, {{0, Lighten(light, 0.5)}, {1, deep}}));
        }
}

void TargetMotif(Canvas& c, double cx, double cy) {
    for (int k = 5; k >= 1; --k)
        c.Circle(cx, cy, k * 9.0).Fill(k % 2 ? 0x1CFFFFFF : 0x18FF5A4A);
}

// Little red and white targets at the corners of the mini-game cell's rim.
void TargetStuds(Canvas& c) {
    const double a = kCellPad + 8, b = kCellPad + kCell - 8;
    for (double sx : {a, b})
        for (double sy : {a, b}) {
            c.Circle(sx, sy, 4.5).Fill(0xFFF8F0E0).Stroke(0xFF5A2A10, 1);
            c.Circle(sx, sy, 3).Fill(0xFFD83A2A);
            c.Circle(sx, sy, 1.4).Fill(0xFFF8F0E0);
        }
}

Image LevelCell(CellKind kind) {
    Canvas c(kCell + 2 * kCellPad, kCell + 2 * kCellPad);
    const double x = kCellPad, y = kCellPad, cx = x + kCell / 2.0;
    Rng rng(6200 + static_cast<uint32_t>(kind));
    switch (kind) {
    case CellKind::Won:
        CellTile(c, kGoldLight, kGoldDeep, 0xFF4E3A8E, kVioletDark, 0.22);
        // A soft arch of light behind the stars.
        c.Ellipse(cx, y + 18, 36, 14).Fill(Paint::Radial(cx, y + 18, 2, 38, {{0, 0x30FFE7A0}, {1, 0x00FFE7A0}}));
        CornerStuds(c, kGoldLight, kGoldDeep);
        break;
    case CellKind::MiniGame:
        CellTile(c, 0xFFF2B478, 0xFF8A4A1E, 0xFF2A8A7A, 0xFF103E40, 0.22);
        cairo_save(c.Cr());
        ClipRoundRect(c, x + 7, y + 7, kCell - 14, kCell - 14, 12);
        TargetMotif(c, cx, y + 52);
        cairo_restore(c.Cr());
        TargetStuds(c);
        break;
    case CellKind::Locked: {
        CellTile(c, 0xFF8C8A98, 0xFF4A4856, 0xFF6E6C7C, 0xFF44424E, 0.12);
        cairo_save(c.Cr());
        ClipRoundRect(c, x + 7, y + 7, kCell - 14, kCell - 14, 12);
        for (int i = 0; i < 70; ++i)
            c.Circle(rng.Range(x, x + kCell), rng.Range(y, y + kCell), rng.Range(0.6, 2.2))
                .Fill(rng.Unit() < 0.5 ? 0x30FFFFFF : 0x30000000);
        CurvePath(c, {x + 12, y + 30}, {x + 26, y + 36}, {x + 20, y + 52}, {x + 34, y + 60});
        c.Stroke(0x60202028, 1.4);
        CurvePath(c, {x + kCell - 10, y + 70}, {x + kCell - 24, y + 74}, {x + kCell - 22, y + 86}, {x + kCell - 36, y + 94});
        c.Stroke(0x50202028, 1.2);
        cairo_restore(c.Cr());
        Padlock(c, cx, y + kCell / 2.0 - 2, 20, 0xFFB8B4C4, 0xFF5A5868, 0xFF22202A);
        break;
    }
    case CellKind::Next:
        c.RoundRect(x, y, kCell, kCell, 18).Glow(5, 0xA0FFD860, 1);
        CellTile(c, 0xFFFFF6C8, 0xFFD08A1A, 0xFFFFE08A, 0xFFE0901E, 0.35);
        c.Ellipse(cx, y + 46, 40, 34).Fill(Paint::Radial(cx, y + 46, 4, 42, {{0, 0x60FFFFFF}, {1, 0x00FFFFFF}}));
        for (auto [sx, sy, r] : {std::tuple{x + 15.0, y + 16.0, 5.0}, std::tuple{x + kCell - 15.0, y + 16.0, 5.0},
                                 std::tuple{x + 15.0, y + kCell - 16.0, 4.0}, std::tuple{x + kCell - 15.0, y + kCell - 16.0, 4.0}})
            c.Star(sx, sy, r, r * 0.3, 4).Fill(0xE0FFFFFF);
        break;
    }
    return c.ToImage();
}

Image NextGlow() {
    Canvas c(150, 150);
    c.Circle(75, 75, 75).Fill(Paint::Radial(75, 75, 20, 75, {{0, 0xFFFFE48A}, {0.45, 0x90FFC040}, {1, 0x00FF9A20}}));
    c.RoundRect(25, 25, 100, 100, 18).Glow(12, 0xA0FFD060, 4);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Chapter cards.

// The card's ornate border: a golden frame, rounded, with a transparent middle.
Image CardBase() {
    const int pad = kCardPad;
    Canvas c(kCardW + 2 * pad, kCardH + 2 * pad);
    const double x = pad, y = pad, w = kCardW, h = kCardH;
    cairo_t* cr = c.Cr();
    // A shadow outside the card only.
    c.RoundRect(x, y, w, h, 20).Shadow(0, 5, 8, 0xA0000000);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    c.RoundRect(x + 4, y + 4, w - 8, h - 8, 16);
    cairo_fill(cr);
    cairo_restore(cr);
    // A soft inner shadow over the picture's edge: the blurred frame ring,
    // kept to the window.
    cairo_save(cr);
    ClipRoundRect(c, x + 10, y + 10, w - 20, h - 20, 12);
    RingPath(c, x + 1, y + 1, w - 2, h - 2, 20, x + 11, y + 11, w - 22, h - 22, 12);
    c.EvenOdd(true).Shadow(0, 2, 7, 0xB0000000).EvenOdd(false);
    cairo_restore(cr);
    // The frame itself: the ring between two rounded rectangles.
    RingPath(c, x + 1, y + 1, w - 2, h - 2, 20, x + 11, y + 11, w - 22, h - 22, 12);
    c.EvenOdd(true);
    c.Fill(Paint::Linear(x, y, x + w, y + h, {{0, kGoldLight}, {0.3, kGold}, {0.55, 0xFFFFE08A}, {0.8, kGold}, {1, kGoldDeep}}));
    c.Stroke(kRimDark, 1.6);
    c.EvenOdd(false);
    // A bevel: a light line just inside the outer edge, a dark one at the inner.
    c.RoundRect(x + 4, y + 4, w - 8, h - 8, 17).Stroke(0x90FFF8D8, 1.2);
    c.RoundRect(x + 8, y + 8, w - 16, h - 16, 14).Stroke(0x807A4A10, 1.2);
    // Beading along the long sides and filigree at the corners.
    for (double by = y + 40; by <= y + h - 40; by += 22)
        for (double bx : {x + 6.0, x + w - 6.0}) c.Circle(bx, by, 1.8).Fill(0xC07A4A10);
    for (double bx = x + 44; bx <= x + w - 44; bx += 22)
        for (double by : {y + 6.0, y + h - 6.0}) c.Circle(bx, by, 1.8).Fill(0xC07A4A10);
    for (double sx : {0.0, 1.0})
        for (double sy : {0.0, 1.0}) {
            const double gx = sx ? x + w - 12 : x + 12, gy = sy ? y + h - 12 : y + 12;
            c.Circle(gx, gy, 11).Shadow(0, 1, 2, 0x90000000)
                .Fill(Paint::Radial(gx - 3, gy - 3, 1, gx, gy, 11, {{0, 0xFFFFF6D0}, {1, 0xFFC08A22}})).Stroke(kRimDark, 1.2);
            Gem(c, gx, gy, 6, 0xFFFF6A8A, 0xFF8A1030);
        }
    // A crest gem at the top and the bottom of the frame.
    for (double gy : {y + 6.0, y + h - 6.0}) {
        c.Diamond(x + w / 2, gy, 30, 16).Shadow(0, 1, 2, 0x90000000)
            .Fill(Paint::Vertical(gy - 8, gy + 8, kGoldLight, kGoldDeep)).Stroke(kRimDark, 1.2);
        c.Diamond(x + w / 2, gy, 14, 9).Fill(Paint::Vertical(gy - 5, gy + 5, 0xFFAEE8FF, 0xFF2A6ABA)).Stroke(0xFF0A2A4A, 0.8);
    }
    return c.ToImage();
}

// 3/8: the dark plaques behind the chapter's name and its star total.
Image CardPlaques() {
    Canvas c(kCardW, kCardH);
    cairo_save(c.Cr());
    ClipRoundRect(c, 8, 8, kCardW - 16, kCardH - 16, 14);
    // The name's ribbon across the middle, with notched ends.
    const double t = 128, b = 172, m = (t + b) / 2;
    c.Polygon({{0, t}, {kCardW, t}, {kCardW - 12, m}, {kCardW, b}, {0, b}, {12, m}})
        .Shadow(0, 3, 4, 0x70000000)
        .Fill(Paint::Vertical(t, b, 0xD02A1C52, 0xD0140C2C));
    c.Rect(0, t + 3, kCardW, 1.5).Fill(0xB0E9B949);
    c.Rect(0, b - 4.5, kCardW, 1.5).Fill(0xB0E9B949);
    // The band behind the star total, rising from the bottom.
    c.Rect(0, 246, kCardW, 54).Fill(Paint::Linear(0, 246, 0, 300, {{0, 0x00140C2C}, {0.2, 0xB8140C2C}, {1, 0xD8140C2C}}));
    c.Rect(40, 255, kCardW - 80, 1.2).Fill(Paint::Linear(40, 0, kCardW - 40, 0, {{0, 0x00E9B949}, {0.5, 0xA0E9B949}, {1, 0x00E9B949}}));
    cairo_restore(c.Cr());
    return c.ToImage();
}

// 3/7: a faint glossy sheen over the card's upper part.
Image CardSheen() {
    Canvas c(kCardW, kCardH);
    cairo_save(c.Cr());
    ClipRoundRect(c, 8, 8, kCardW - 16, kCardH - 16, 14);
    c.Rect(0, 0, kCardW, kCardH).Fill(Paint::Vertical(0, 120, 0x30FFFFFF, 0x00FFFFFF));
    c.Polygon({{20, 0}, {110, 0}, {0, 160}, {0, 60}}).Fill(Paint::Linear(0, 0, 80, 80, {{0, 0x18FFFFFF}, {1, 0x00FFFFFF}}));
    cairo_restore(c.Cr());
    return c.ToImage();
}

// 3/4: a dark veil inside the border and a big padlock.
Image CardLock() {
    Canvas c(kCardW, kCardH);
    Rng rng(6300);
    c.RoundRect(8, 8, kCardW - 16, kCardH - 16, 14)
        .Fill(Paint::Radial(kCardW / 2.0, 140, 20, kCardW / 2.0, 150, 190, {{0, 0xD8302650}, {1, 0xF00C0820}}));
    cairo_save(c.Cr());
    ClipRoundRect(c, 8, 8, kCardW - 16, kCardH - 16, 14);
    Stars(c, rng, 40, 10, 10, kCardW - 10, kCardH - 10, 0x60C8C0FF);
    // Two chains crossing behind the lock, link by link.
    for (int d = -1; d <= 1; d += 2) {
        const double ax = kCardW / 2.0 - d * 150, ay = -30, bx = kCardW / 2.0 + d * 150, by = 350;
        const double len = std::hypot(bx - ax, by - ay), angle = std::atan2(by - ay, bx - ax);
        cairo_t* cr = c.Cr();
        for (int i = 0; i * 15.0 <= len; ++i) {
            const double t = i * 15.0 / len;
            cairo_save(cr);
            cairo_translate(cr, ax + (bx - ax) * t, ay + (by - ay) * t);
            cairo_rotate(cr, angle);
            if (i % 2 == 0) {
                c.Ellipse(0, 0, 11, 6.5).Stroke(0xFF1A1628, 5).Stroke(Paint::Vertical(-6, 6, 0xFFA8A2C0, 0xFF4A4460), 2.6);
            } else {
                c.RoundRect(-11, -2, 22, 4, 2).Fill(Paint::Vertical(-2, 2, 0xFFB8B2D0, 0xFF4A4460)).Stroke(0xFF1A1628, 1.2);
            }
            cairo_restore(cr);
        }
    }
    cairo_restore(c.Cr());
    SoftGlow(c, kCardW / 2.0, 160, 80, 0x50FFD86A);
    Padlock(c, kCardW / 2.0, 160, 46, 0xFFF2C860, 0xFF8A5A12, 0xFF3A2004);
    return c.ToImage();
}

}  // namespace
}  // namespace gen

GEN_STAGE(60, "interlevel") {
    using namespace gen;
    SpriteSet set("Data/interlevel/interlevel.bsx", {.powerOfTwo = true, .name = "interlevel"});
    auto steps = [](const std::vector<int>& frames) {
        std::vector<SpriteSet::Step> s;
        for (int f : frames) s.push_back({f, 10});
        return s;
    };
    // A picture placed at (ox, oy) with an explicit box.
    auto boxed = [&set](const Image& img, int ox, int oy, Box bbox) {
        SpriteSet::FrameDef f;
        f.parts.push_back({set.AddPicture(img), ox, oy});
        f.bbox = bbox;
        return set.AddFrame(std::move(f));
    };

    set.SetAnimation(0, "IL_BACKGROUND", steps({set.FramePicture(set.AddOwnImage(Background()), 0, 0)}));

    // Buttons at their screen places; their boxes are the click areas.
    const int back = boxed(BackButton(), kBack.x - 8, kBack.y - 8, {kBack.x, kBack.y, kBack.w, kBack.h});
    const int left = boxed(ArrowButton(false), kLeftArrow.x - kArrowPad, kLeftArrow.y - kArrowPad,
                           {kLeftArrow.x, kLeftArrow.y, kLeftArrow.w, kLeftArrow.h});
    const int right = boxed(ArrowButton(true), kRightArrow.x - kArrowPad, kRightArrow.y - kArrowPad,
                            {kRightArrow.x, kRightArrow.y, kRightArrow.w, kRightArrow.h});
    set.SetAnimation(1, "IL_BUTTONS", steps({back, left, right}));

    // A cell's stars: a row centred at (50, 34), the middle one a little higher.
    const Image star = SmallStar(10);
    const int starPic = set.AddPicture(star);
    const int sh = star.w / 2;
    std::vector<int> starFrames;
    const std::vector<std::vector<Point>> rows = {
        {{50, 34}}, {{39, 34}, {61, 34}}, {{27, 36}, {50, 32}, {73, 36}}};
    for (const auto& row : rows) {
        SpriteSet::FrameDef f;
        for (const Point& p : row) f.parts.push_back({starPic, static_cast<int>(p.x) - sh, static_cast<int>(p.y) - sh});
        starFrames.push_back(set.AddFrame(std::move(f)));
    }
    // The chapter's star icon: its box is 64 wide so that, centred under the
    // card's middle, the star ends just left of the total written from there.
    const Image icon = SmallStar(12);  // 28 x 28 with its outline and shadow room
    starFrames.push_back(boxed(icon, 4 - (icon.w - 26) / 2, -27 - (icon.h - 26) / 2, {0, -28, 64, 28}));
    set.SetAnimation(2, "IL_STARS", steps(starFrames));

    // Cards and cells.
    const Box card{0, 0, kCardW, kCardH};
    const Box cell{0, 0, kCell, kCell};
    const int base = boxed(CardBase(), -kCardPad, -kCardPad, card);
    auto cellFrame = [&](CellKind k) { return boxed(LevelCell(k), -kCellPad, kCellDrop - kCellPad, cell); };
    const int won = cellFrame(CellKind::Won);
    const int mini = cellFrame(CellKind::MiniGame);
    const int locked = cellFrame(CellKind::Locked);
    const int lock = boxed(CardLock(), 0, 0, card);
    const int next = cellFrame(CellKind::Next);
    const Image glow = NextGlow();
    const int glowFrame = set.FramePicture(set.AddPicture(glow), 50 - glow.w / 2, 68 - glow.h / 2);
    const int sheen = boxed(CardSheen(), 0, 0, card);
    const int plaques = boxed(CardPlaques(), 0, 0, card);
    set.SetAnimation(3, "IL_ITEMS", steps({base, won, mini, locked, lock, next, glowFrame, sheen, plaques}));

    int sx = 0, sy = 0;
    const Image sockets = PageSockets(sx, sy);
    set.SetAnimation(4, "IL_PAGES", steps({set.FrameCentered(set.AddPicture(PageDot())), set.FramePicture(set.AddPicture(sockets), sx, sy)}));

    std::vector<int> pictures;
    for (int i = 0; i < kChapterPictures; ++i) pictures.push_back(boxed(ChapterPicture(i), 0, 0, card));
    set.SetAnimation(5, "IL_CHAPTERS", steps(pictures));

    set.Require({{0, 1, "background"},
                 {1, 3, "back button and arrows"},
                 {2, 4, "cell stars and the chapter star icon"},
                 {3, 9, "chapter card and level cells"},
                 {4, 2, "page dot and indicator"},
                 {5, 5, "chapter pictures"}});
    set.Write(ctx);
}
