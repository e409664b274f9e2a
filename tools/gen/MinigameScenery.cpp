// The mini-game's scenery and head-up display (MinigameArt.h).
//
// The game draws the scenery in world pixels around the ground line y = 0:
// the sky ten times its size from world y -600 (the ground row of every
// level is screen row 600), the hill rows standing on world y 168 (the
// screen's bottom at zoom 1) so that their feet hide behind the ground edge,
// the ground edge from y 168 up to the line, its fill tiled below. Hills and
// ground repeat every 1024 pixels, so each picture wraps at its sides.
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "BoardArt.h"
#include "MinigameArt.h"
#include "MinigameCatalogue.h"
#include "Ornaments.h"
#include "Scenery.h"

namespace gen::minigame {

namespace {

using board::kVioletDeep;

constexpr int kTileW = 1024;
constexpr int kFeet = 768 - kGroundOffset;  // world y where the hills and the ground fill are drawn
constexpr int kBelow = 20;                  // the hills reach this far under the ground line, behind its edge
constexpr int kSeam = 6;                    // columns drawn again either side of a tile's right edge (see Tiled)

// The sky is drawn at half strength over the screen's clear colour; the
// picture holds what makes the sum come out as the colour wanted.
constexpr Argb kClear = 0xFF3793FF;
Argb SkyTexel(Argb wanted) {
    auto ch = [&](int shift) {
        const int v = 2 * static_cast<int>((wanted >> shift) & 0xFF) - static_cast<int>((kClear >> shift) & 0xFF);
        return std::clamp(v, 0, 255);
    };
    return MakeArgb(255, ch(16), ch(8), ch(0));
}

// A ridge that repeats every 1024 pixels: whole waves only. sharp bends the
// waves into peaks.
double PeriodicRidge(double x, double base, double amp, uint32_t seed, int lowest, double sharp = 0) {
    Rng rng(seed);
    double y = 0, total = 0;
    for (int k = lowest; k < lowest + 4; ++k) {
        const double a = 1.0 / (k - lowest + 1);
        double s = std::sin(2 * kPi * k * x / kTileW + rng.Range(0, 2 * kPi));
        s = (1 - sharp) * s + sharp * (1 - 2 * std::fabs(s));
        y += a * s;
        total += a;
    }
    return base - amp * y / total;
}

struct Row {
    int h;             // picture height; its bottom is kBelow under the ground line
    double above, amp;  // the ridge's mean height over the ground line and its swing
    uint32_t seed;
    int lowest;         // the slowest wave across 1024 pixels
    double sharp;
    Argb top, bottom;   // the fill from the highest point of the ridge to the ground line
    double Ground() const { return h - kBelow; }
    double Base() const { return Ground() - above; }
};

double RidgeAt(const Row& r, double x) { return PeriodicRidge(x, r.Base(), r.amp, r.seed, r.lowest, r.sharp); }

std::vector<Point> RidgePath(const Row& r) {
    std::vector<Point> pts{{-2, static_cast<double>(r.h)}};
    for (int x = -2; x <= kTileW + 2; x += 2) pts.push_back({static_cast<double>(x), RidgeAt(r, x)});
    pts.push_back({kTileW + 2.0, static_cast<double>(r.h)});
    return pts;
}

Paint RowFill(const Row& r) { return Paint::Vertical(r.Base() - r.amp, r.Ground(), r.top, r.bottom); }

// A haze over a row's feet: clear `height` pixels above the ground line,
// thickening to `colour` at the line and the same below it.
void Haze(Canvas& c, const Row& r, double height, Argb colour) {
    c.Rect(0, r.Ground() - height, kTileW, height + kBelow)
        .Fill(Paint::Vertical(r.Ground() - height, r.Ground(), colour & 0x00FFFFFFu, colour));
}

// Calls paint(x) at x and again one tile to either side where the thing,
// `half` pixels wide each way, crosses the picture's edge.
template <typename F>
void Wrapped(double x, double half, F paint) {
    paint(x);
    if (x - half < 0) paint(x + kTileW);
    if (x + half > kTileW) paint(x - kTileW);
}

// The far mountains: blue with the haze, snow on the peaks.
Image FarMountains() {
    const Row r{470, 300, 120, 0x5A11u, 1, 0.55, 0xFF8098C0, 0xFFB8C8DE};
    Canvas c(kTileW, r.h);
    const std::vector<Point> ridge = RidgePath(r);
    c.Polygon(ridge).Fill(RowFill(r));
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    c.Polygon(ridge);
    cairo_clip(cr);
    // Snow above the snow line, its lower edge ragged.
    std::vector<Point> snow;
    const double line = r.Base() - r.amp * 0.1;
    for (int x = -2; x <= kTileW + 2; x += 2) snow.push_back({static_cast<double>(x), RidgeAt(r, x)});
    for (int x = kTileW + 2; x >= -2; x -= 2) {
        const double y = RidgeAt(r, x);
        const double edge = line + 6 * std::sin(x * 0.11) + 4 * std::sin(x * 0.037);
        snow.push_back({static_cast<double>(x), std::max(y, edge)});
    }
    c.Polygon(snow).Fill(Paint::Vertical(r.Base() - r.amp, line + 10, 0xFFF8FBFF, 0xFFDCE6F4));
    cairo_restore(cr);
    // Haze toward the feet.
    Haze(c, r, 110, 0xA0D8E6F2);
    return c.ToImage();
}

// The distant hills: blue-green, with dark pines along their crests.
Image DistantHills() {
    const Row r{256, 165, 40, 0x5A12u, 2, 0.1, 0xFF8EB8A0, 0xFFA8CCB4};
    Canvas c(kTileW, r.h);
    c.Polygon(RidgePath(r)).Fill(RowFill(r));
    Rng rng(0x9117u);
    for (int i = 0; i < 46; ++i) {
        const double x = rng.Range(0, kTileW), h = rng.Range(16, 30);
        Wrapped(x, 10, [&](double px) {
            scene::PineTree(c, px, RidgeAt(r, px) + h * 0.35, h, 0xFF5E8E76, 0xFF7AA68C, false);
        });
    }
    Haze(c, r, 70, 0x90C8DCD0);
    return c.ToImage();
}

// The middle hills: rolling green with round trees and a hamlet.
Image MiddleHills() {
    const Row r{256, 110, 32, 0x5A13u, 2, 0, 0xFF8CCB62, 0xFF74B450};
    Canvas c(kTileW, r.h);
    c.Polygon(RidgePath(r)).Fill(RowFill(r));
    // Lighter fields striped across the slopes.
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    c.Polygon(RidgePath(r));
    cairo_clip(cr);
    for (int k = 0; k < 6; ++k) {
        const double x = 60 + k * 170;
        c.Ellipse(x, RidgeAt(r, x) + 40, 90, 14).Fill(0x18FFFFFF);
    }
    cairo_restore(cr);
    const Argb roofs[] = {0xFFD8584A, 0xFFB8508A, 0xFFE88A3E};
    const double houses[] = {300, 328, 356, 760};
    for (int i = 0; i < 4; ++i) {
        const double x = houses[i], w = 22 + (i % 2) * 4;
        scene::Cottage(c, x, RidgeAt(r, x + w / 2) + 8, w, 16 + (i % 2) * 2, 0xFFFFF2DC, roofs[i % 3], false);
    }
    Rng rng(0x7233u);
    for (int i = 0; i < 22; ++i) {
        const double x = rng.Range(0, kTileW), h = rng.Range(24, 40);
        if (x > 280 && x < 400) continue;  // the hamlet
        Wrapped(x, h * 0.4, [&](double px) { scene::RoundTree(c, px, RidgeAt(r, px) + 10, h, 0xFF5CA83E, 0xFF6E4A2C); });
    }
    return c.ToImage();
}

// The near hills, fixed to the field: bright meadow with big trees, bushes
// and a fence, low enough to leave the structures in front clear.
Image NearHills() {
    const Row r{256, 58, 18, 0x5A14u, 1, 0, 0xFF7CCB4E, 0xFF5CAE3C};
    Canvas c(kTileW, r.h);
    c.Polygon(RidgePath(r)).Fill(RowFill(r));
    Rng rng(0x4EA5u);
    // Bushes along the crest.
    for (int i = 0; i < 26; ++i) {
        const double x = rng.Range(0, kTileW), s = rng.Range(9, 16);
        Wrapped(x, s * 1.6, [&](double px) {
            const double y = RidgeAt(r, px) + s * 0.5;
            for (int k = -1; k <= 1; ++k)
                c.Circle(px + k * s * 0.8, y - (k == 0 ? s * 0.35 : 0), s * (k == 0 ? 1.0 : 0.75))
                    .Fill(Paint::Radial(px + k * s * 0.8 - s * 0.3, y - s * 0.6, 1, px, y, s * 1.3,
                                        {{0, 0xFF8CD660}, {1, 0xFF3E8A2C}}));
        });
    }
    // A few tall trees, far apart.
    for (double x : {120.0, 470.0, 880.0}) {
        const double h = 110 + std::fmod(x, 30);
        Wrapped(x, h * 0.35, [&](double px) { scene::RoundTree(c, px, RidgeAt(r, px) + 24, h, 0xFF4FA238, 0xFF6A4426); });
    }
    // A wooden fence running along the slope.
    for (int x = 540; x <= 760; x += 22) {
        const double y = RidgeAt(r, x) + 26;
        c.RoundRect(x - 2.5, y - 26, 5, 30, 1.5).Fill(0xFFB08456).Stroke(0xFF6A4A2A, 1);
    }
    for (double dy : {-20.0, -10.0}) {
        std::vector<Point> rail;
        for (int x = 536; x <= 764; x += 4) rail.push_back({static_cast<double>(x), RidgeAt(r, x) + 26 + dy});
        cairo_t* cr = c.Cr();
        cairo_new_path(cr);
        cairo_move_to(cr, rail[0].x, rail[0].y);
        for (const Point& p : rail) cairo_line_to(cr, p.x, p.y);
        cairo_set_line_width(cr, 3.5);
        cairo_set_source_rgb(cr, 0.42, 0.29, 0.16);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgb(cr, 0.72, 0.55, 0.36);
        cairo_stroke(cr);
    }
    scene::Flowers(c, rng, 70, 0, kTileW, r.Ground() - 30, r.Ground() - 2,
                   {0xFFFFFFFF, 0xFFFFD84A, 0xFFF48AB0, 0xFFB89AF0});
    return c.ToImage();
}

// Pebbles in the soil between rows y0 and y1, wrapped across.
void Soil(Canvas& c, Rng& rng, double y0, double y1, int n) {
    for (int i = 0; i < n; ++i) {
        const double x = rng.Range(0, kTileW), y = rng.Range(y0, y1);
        const double rx = rng.Range(2, 7), ry = rx * rng.Range(0.5, 0.8);
        const double tone = rng.Unit();
        const Argb stone = tone < 0.5 ? 0xFF9A8468 : (tone < 0.8 ? 0xFF7E6A52 : 0xFFB8A488);
        auto pebble = [&](double px, double py) {
            c.Ellipse(px, py + 1, rx, ry).Fill(0x50241408);
            c.Ellipse(px, py, rx, ry).Fill(Paint::Radial(px - rx * 0.3, py - ry * 0.4, 0.5, px, py, rx, {{0, Lighten(stone, 0.3)}, {1, stone}}));
        };
        Wrapped(x, rx, [&](double px) { pebble(px, std::clamp(y, y0 + ry + 1, y1 - ry - 1)); });
    }
    for (int i = 0; i < n; ++i) {  // small dark flecks
        const double x = rng.Range(0, kTileW), y = rng.Range(y0, y1);
        c.Circle(x, std::clamp(y, y0 + 2, y1 - 2), rng.Range(0.8, 1.8)).Fill(0x60301A0A);
    }
}

constexpr Argb kSoilDeep = 0xFF5A3A22;

// The ground edge: a turf lip over the line, then the soil to world y 168
// and two rows further, plain, over the top of the fill.
Image GroundEdge(int lip) {
    const int h = kFeet + lip + 2;
    const double line = lip;  // the ground line's row in the picture
    Canvas c(kTileW, h);
    c.Rect(0, line + 4, kTileW, h - line - 4)
        .Fill(Paint::Linear(0, line, 0, h, {{0, 0xFF8A5C34}, {0.35, 0xFF6E4628}, {1, kSoilDeep}}));
    // Darker strata.
    for (int k = 0; k < 3; ++k) {
        std::vector<Point> band;
        const double y = line + 40 + k * 38;
        for (int x = 0; x <= kTileW; x += 8) band.push_back({static_cast<double>(x), y + 4 * std::sin(2 * kPi * (k + 2) * x / kTileW + k)});
        for (int x = kTileW; x >= 0; x -= 8) band.push_back({static_cast<double>(x), y + 10 + 3 * std::sin(2 * kPi * (k + 3) * x / kTileW)});
        c.Polygon(band).Fill(0x18000000);
    }
    Rng rng(0x601Du);
    Soil(c, rng, line + 16, h - 8, 110);
    // Roots hanging from the turf.
    cairo_t* cr = c.Cr();
    for (int i = 0; i < 24; ++i) {
        const double x = rng.Range(10, kTileW - 10), len = rng.Range(10, 26);
        cairo_new_path(cr);
        cairo_move_to(cr, x, line + 6);
        cairo_curve_to(cr, x + rng.Range(-6, 6), line + 6 + len * 0.4, x + rng.Range(-8, 8), line + 6 + len * 0.7,
                       x + rng.Range(-10, 10), line + 6 + len);
        cairo_set_line_width(cr, 1.2);
        cairo_set_source_rgba(cr, 0.25, 0.15, 0.07, 0.7);
        cairo_stroke(cr);
    }
    // The turf: a band of grass over the line with a lighter top and blades.
    std::vector<Point> turf{{0, line - 2}};
    for (int x = 0; x <= kTileW; x += 4) turf.push_back({static_cast<double>(x), line + 9 + 2.5 * std::sin(2 * kPi * 16 * x / kTileW)});
    turf.push_back({kTileW, line - 2});
    c.Polygon(turf).Shadow(0, 2, 2, 0x60301808).Fill(Paint::Vertical(line - 2, line + 12, 0xFF8ED45A, 0xFF4E9A2E));
    c.Rect(0, line - 2, kTileW, 2.5).Fill(0x50E8FFC0);
    for (int i = 0; i < 620; ++i) {
        const double x = rng.Range(0, kTileW), bh = rng.Range(3, lip - 1);
        const double lean = rng.Range(-3, 3);
        const Argb col = rng.Unit() < 0.5 ? 0xFF5EAE36 : 0xFF86CC52;
        Wrapped(x, 4, [&](double px) {
            c.Polygon({{px - 1.6, line + 2}, {px + lean, line + 1 - bh}, {px + 1.6, line + 2}}).Fill(col);
        });
    }
    return c.ToImage();
}

// The deep soil, tiled down below the edge every 64 rows; six rows more, as
// plain as its first ones, overlap the next copy (the same cut to whole
// pixels as across).
constexpr int kFillH = 64;
Image GroundFill() {
    Canvas c(kTileW, kFillH + 6);
    c.Rect(0, 0, kTileW, kFillH + 6).Fill(kSoilDeep);
    Rng rng(0xF111u);
    Soil(c, rng, 4, kFillH - 4, 60);
    return c.ToImage();
}

// The sky: deep blue high up, a pale haze at the horizon. Its rows span
// world y -2300 (above the widest view of the longest field) to +200. It is
// tiled ten times its size every 3200 pixels from x -160, so one copy spans
// every field (they end at W + 300 <= 2900): no seam ever shows in it.
constexpr int kSkyW = 320, kSkyLeft = -16, kSkyTop = -170, kSkyH = 250;  // tenths of world pixels, y from -600
Image Sky() {
    Canvas c(kSkyW, kSkyH);
    auto row = [](double worldY) { return (worldY + 600) / 10.0 - kSkyTop; };
    c.Rect(0, 0, kSkyW, kSkyH)
        .Fill(Paint::Linear(0, 0, 0, kSkyH,
                            {{row(-2300) / kSkyH, SkyTexel(0xFF2A62C8)},
                             {row(-1200) / kSkyH, SkyTexel(0xFF3F86E2)},
                             {row(-600) / kSkyH, SkyTexel(0xFF5CA6F0)},
                             {row(-250) / kSkyH, SkyTexel(0xFF80BCF6)},
                             {row(0) / kSkyH, SkyTexel(0xFF9AC8F8)},
                             {1.0, SkyTexel(0xFF9AC8F8)}}));
    return c.ToImage();
}

void PaintClouds(SpriteSet& set, std::vector<int>& frames) {
    // Five clouds of three sizes over a strip shorter than the shortest
    // field's wrap (2000 pixels), so the two copies of a row never meet.
    const struct {
        double s;
        int x, y;
    } clouds[] = {{46, 40, 150}, {30, 430, 60}, {58, 820, 120}, {34, 1250, 200}, {44, 1560, 70}};
    SpriteSet::FrameDef f;
    for (const auto& k : clouds) {
        const int w = static_cast<int>(k.s * 3.2), h = static_cast<int>(k.s * 1.7);
        Canvas c(w, h);
        scene::Cloud(c, w * 0.45, h * 0.58, k.s, 0xFFFFFFFF, 0xFFD4E2F0);
        f.parts.push_back({set.AddPicture(c.ToImage()), k.x, k.y});
    }
    f.bbox = Box{0, 0, 1900, 320};
    frames[7] = set.AddFrame(f);
}

// A frame of a picture 1024 wide repeated every 1024 pixels with its top-left
// at (0, oy). The game places the copies at scaled positions whose start and
// width it cuts to whole pixels one by one, so a copy may end a column short
// of the next; a strip across the seam (the picture's last columns and its
// first, which wrap) is drawn after each copy and closes the gap.
int Tiled(SpriteSet& set, const Image& img, int oy, int bboxH) {
    Image seam(2 * kSeam, img.h);
    seam.Blit(img.Crop(kTileW - kSeam, 0, kSeam, img.h), 0, 0);
    seam.Blit(img.Crop(0, 0, kSeam, img.h), kSeam, 0);
    SpriteSet::FrameDef f;
    f.parts.push_back({set.AddOwnImage(img), 0, oy});
    f.parts.push_back({set.AddPicture(seam, 0, true), kTileW - kSeam, oy});
    f.bbox = Box{0, oy, kTileW, bboxH};
    return set.AddFrame(f);
}

}  // namespace

void PaintScenery(SpriteSet& set) {
    std::vector<int> frames(8);
    frames[0] = Tiled(set, GroundFill(), 0, kFillH);  // the game steps down by the box's height
    const int lip = 14;
    const Image edge = GroundEdge(lip);
    frames[1] = Tiled(set, edge, -(kFeet + lip), edge.h);
    const Image hills[] = {NearHills(), MiddleHills(), DistantHills(), FarMountains()};
    for (int i = 0; i < 4; ++i) frames[2 + i] = Tiled(set, hills[i], kBelow - kFeet - hills[i].h, hills[i].h);
    {
        SpriteSet::FrameDef f;
        f.parts.push_back({set.AddPicture(Sky(), 0, true), kSkyLeft, kSkyTop});
        f.bbox = Box{kSkyLeft, kSkyTop, kSkyW, kSkyH};  // its width is the step between copies
        frames[6] = set.AddFrame(f);
    }
    PaintClouds(set, frames);
    std::vector<SpriteSet::Step> steps;
    for (int f : frames) steps.push_back({f});
    set.SetAnimation(kAnimScenery, "MG_SCENERY", steps);
}

// ---------------------------------------------------------------------------
// The head-up display, in the interface's violet and gold. The game draws the
// level and score texts centred on x 509 (rows 700 to 765), the bar's caption
// centred at (742, 722) and the ticks at row 748 over the bar.

namespace {

// The panel stands on the screen's bottom edge, whole: its bottom rim is the
// screen's last two rows, thinner than its top and sides, since the score's
// digits stand on row 764 (their baseline is row 765). The medallion under the
// four texts runs down into that rim.
constexpr Box kPanel = {424, 672, 448, 96};  // down to the screen's last row
constexpr Box kMedal = {436, 682, 146, 86};  // under the four texts, rows 688 to 764
constexpr int kPanelRim = 5, kPanelFoot = 2;
constexpr Box kPause = {12, 12, 52, 52};  // the pause button's click area
// The bar's rim and trough run on past the fill's end, so that the last
// threshold's star (at 97 %) sits in the trough and not on the rim.
constexpr int kBarSocket = 14;

// The plate with a gold rim, rim px wide but foot px at the bottom.
void Plate(Canvas& c, double x, double y, double w, double h, double r, double rim, double foot) {
    c.RoundRect(x, y, w, h, r).Shadow(0, -1, 5, 0x90000000).Fill(kRimDark);
    c.RoundRect(x + 1.5, y + 1.5, w - 3, h - 2.5, r - 1.5).Fill(Paint::Vertical(y, y + 20, kGoldLight, kGoldDeep));
    c.RoundRect(x + rim, y + rim, w - 2 * rim, h - rim - foot, r - 4)
        .Fill(Paint::Vertical(y, y + h, kViolet, kVioletDeep))
        .Stroke(kRimDark, 1.2);
}

Image Panel() {
    const int pad = 8;
    Canvas c(kPanel.w + 2 * pad, kPanel.h + pad);  // ends with the screen's last row
    const double x = pad, y = pad;
    Plate(c, x, y, kPanel.w, kPanel.h, 14, kPanelRim, kPanelFoot);
    // Faint stars in the cloth.
    Rng rng(0x4D47u);
    for (int i = 0; i < 26; ++i)
        c.Star(x + rng.Range(12, kPanel.w - 12), y + rng.Range(10, kPanel.h - 14), 2.6, 1, 4, rng.Range(0, 1))
            .Fill(WithAlpha(kGoldLight, rng.Range(0.15, 0.35)));
    // The medallion under the texts, open at its foot where it meets the rim.
    const double mx = x + kMedal.x - kPanel.x, my = y + kMedal.y - kPanel.y;
    const double bodyBottom = y + kPanel.h - kPanelFoot;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, c.Width(), bodyBottom);
    cairo_clip(cr);
    c.RoundRect(mx, my, kMedal.w, kMedal.h + 12, 12)
        .Fill(Paint::Vertical(my, my + kMedal.h, 0xFF120A28, 0xFF2A1C52))
        .Stroke(kRimDark, 2);
    c.RoundRect(mx + 1, my + 1, kMedal.w - 2, kMedal.h + 10, 11).Stroke(WithAlpha(kGold, 0.6), 1.2);
    cairo_restore(cr);
    cairo_new_path(cr);
    c.Rect(mx + 20, my + 50, kMedal.w - 40, 1.2)
        .Fill(Paint::Linear(mx + 20, 0, mx + kMedal.w - 20, 0, {{0, 0x00E9B949}, {0.5, 0xC0E9B949}, {1, 0x00E9B949}}));
    // The trough behind the score bar, with room for the last star past its end.
    const double bx = x + kBarX - kPanel.x, by = y + kBarY - kPanel.y, bw = kBarW + kBarSocket;
    c.RoundRect(bx - 5, by - 5, bw + 10, kBarH + 10, 10)
        .Fill(Paint::Vertical(by - 5, by + kBarH + 5, 0xFF06040E, 0xFF221640))
        .Stroke(0xFF0A0614, 1.5);
    for (double gx : {bx - 14.0, bx + bw + 14.0}) Gem(c, gx, by + kBarH / 2.0, 4.2, 0xFF7AD8F0, 0xFF1A5A9A);
    // Gems at the plate's top corners.
    for (double gx : {x + 16.0, x + kPanel.w - 16.0}) Gem(c, gx, y + 16, 3.8, 0xFFFF8AA8, 0xFF8A1030);
    return c.ToImage();
}

Image PauseButton() {
    const int pad = 6;
    Canvas c(kPause.w + 2 * pad, kPause.h + 2 * pad);
    const double cx = pad + kPause.w / 2.0, cy = pad + kPause.h / 2.0, r = kPause.w / 2.0;
    c.Circle(cx, cy, r).Shadow(0, 2, 4, 0xA0000000).Fill(kRimDark);
    c.Circle(cx, cy, r - 1.5).Fill(Paint::Vertical(cy - r, cy + r, kGoldLight, kGoldDeep));
    c.Circle(cx, cy, r - 5).Fill(Paint::Radial(cx - 6, cy - 8, 2, cx, cy, r, {{0, 0xFF5A46A0}, {0.6, kViolet}, {1, kVioletDeep}}))
        .Stroke(kRimDark, 1.2)
        .Highlight(0.35);
    for (double bx : {cx - 7.5, cx + 2.5})
        c.RoundRect(bx, cy - 10, 5.5, 20, 2).Shadow(0, 1, 1.5, 0x90000000).Fill(Paint::Vertical(cy - 10, cy + 10, kGoldLight, kGold))
            .Stroke(kRimDark, 0.8);
    return c.ToImage();
}

// The bar's golden rim with glass over its upper half, drawn over the fill.
Image BarFrame() {
    const int pad = 4, w = kBarW + kBarSocket;
    Canvas c(w + 2 * pad, kBarH + 2 * pad);
    const double x = pad, y = pad;
    c.RoundRect(x, y, w, kBarH / 2.0, kBarH / 2.0).Fill(Paint::Vertical(y, y + kBarH / 2.0, 0x70FFFFFF, 0x08FFFFFF));
    for (int k = 1; k < 10; ++k) c.Rect(x + kBarW * k / 10.0 - 0.5, y + kBarH - 5, 1, 4).Fill(0x50FFFFFF);
    c.RoundRect(x - 1, y - 1, w + 2, kBarH + 2, kBarH / 2.0 + 1).Stroke(kRimDark, 3.5);
    c.RoundRect(x - 1, y - 1, w + 2, kBarH + 2, kBarH / 2.0 + 1)
        .Stroke(Paint::Vertical(y - 2, y + kBarH + 2, kGoldLight, kGoldDeep), 2);
    return c.ToImage();
}

Image BarFill() {
    Canvas c(kBarW, kBarH);
    c.RoundRect(0, 0, kBarW, kBarH, kBarH / 2.0)
        .Fill(Paint::Linear(0, 0, kBarW, 0, {{0, 0xFF3A9AE8}, {0.45, 0xFF4ED8C8}, {0.75, 0xFFA8E850}, {1, 0xFFFFD23A}}))
        .InnerShade(0.35);
    // Diagonal sheen stripes.
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    c.RoundRect(0, 0, kBarW, kBarH, kBarH / 2.0);
    cairo_clip(cr);
    for (int x = -kBarH; x < kBarW; x += 14) c.Polygon({{x + 0.0, kBarH}, {x + 6.0, kBarH}, {x + 6.0 + kBarH, 0}, {x + 0.0 + kBarH, 0}}).Fill(0x1CFFFFFF);
    cairo_restore(cr);
    return c.ToImage();
}

Image Tick(Argb light, Argb deep) {
    Canvas c(24, 24);
    c.Star(12, 12.5, 10, 4.4, 5).Shadow(0, 1, 1.5, 0xA0000000)
        .Fill(Paint::Radial(10, 9, 1, 12, 12, 11, {{0, Lighten(light, 0.5)}, {0.55, light}, {1, deep}}))
        .Stroke(Darken(deep, 0.5), 1.1)
        .Highlight(0.4);
    return c.ToImage();
}

}  // namespace

void PaintHud(SpriteSet& set) {
    std::vector<int> frames;
    frames.push_back(set.FramePicture(set.AddPicture(Panel()), kPanel.x - 8, kPanel.y - 8));
    {
        SpriteSet::FrameDef f;
        f.parts.push_back({set.AddPicture(PauseButton()), kPause.x - 6, kPause.y - 6});
        f.bbox = kPause;  // the click area
        frames.push_back(set.AddFrame(f));
    }
    {
        SpriteSet::FrameDef f;
        f.parts.push_back({set.AddPicture(BarFrame()), kBarX - 4, kBarY - 4});
        f.bbox = Box{kBarX, kBarY, kBarW, kBarH};
        frames.push_back(set.AddFrame(f));
    }
    frames.push_back(set.FramePicture(set.AddPicture(BarFill()), kBarX, kBarY));
    // The thresholds: bronze, silver and gold stars centred on their point.
    frames.push_back(set.FrameCentered(set.AddPicture(Tick(0xFFE09A5A, 0xFF8A4A1E))));
    frames.push_back(set.FrameCentered(set.AddPicture(Tick(0xFFE8ECF4, 0xFF8A94A8))));
    frames.push_back(set.FrameCentered(set.AddPicture(Tick(kGoldLight, kGoldDeep))));
    std::vector<SpriteSet::Step> steps;
    for (int f : frames) steps.push_back({f});
    set.SetAnimation(kAnimHud, "MG_HUD", steps);
}

}  // namespace gen::minigame
