// Data/levels/tiles1.bsx: the board's tiles set.
//   0/0-19  the golden frame around the open board, drawn in the cells next to
//           it at their corner: frame = which sides touch an open tile (bit 0
//           up, 1 right, 2 down, 3 left), 16-19 the rounded outer corners
//           toward a diagonal open tile (up-right, down-right, down-left,
//           up-left). Each is cut from one distance field of the open cells,
//           so neighbouring frames always join.
//   1/0-5   tiles at their corner: 0/1 the checkerboard, 2-4 the special
//           tiles of one, two and three layers, 5 the pulse drawn additively
//   2-9/0   the eight colour pieces, 10/0 the drop item (a treasure chest),
//           11/0 the permanent stone, 14/0 the glint (a diagonal stripe whose
//           module has 50 px of clear image on either side, sampled by
//           texture coordinates): all in the one 512 x 512 pieces image
//   12/0-3  chains: behind and in front of a piece locked once, then twice
//   13/0    ice over a frozen piece
//   15/0    the bomb's fiery halo; 15/1 the radiant ring of the selection
//           glow and of the shooting piece (clear in the middle: it is drawn
//           over the piece)
//   16/0-2  the blockers at their corner: crate, cobble block, crystal rock
//   17/0-1  the wildcard: a turning ring of the eight colours, a still pearl
//   18/0-7  the combination's large glowing piece, by kind
//   19      the tutorial of the second level: a framed little board where a
//           hand swaps two pieces into a line that clears and refills; drawn
//           at (0, 0), the panel sits at its place on the screen and each
//           frame's box is the caption band where the game writes its text.
#include <algorithm>
#include <array>
#include <cmath>

#include "Art.h"
#include "BoardArt.h"
#include "Ornaments.h"

namespace gen {
namespace {

using namespace board;

constexpr int kCell = 50;

std::vector<SpriteSet::Step> Steps(const std::vector<int>& frames) {
    std::vector<SpriteSet::Step> s;
    for (int f : frames) s.push_back({f, 10});
    return s;
}

// ---------------------------------------------------------------------------
// The frame around the board: a gold tube with a dark edge on both sides and
// a soft shadow beyond, shaded from the distance to the nearest open tile.

struct Square {
    double x0, y0, x1, y1;
};

constexpr double kFrameLine = 1.3;    // the dark line where the frame meets the tiles
constexpr double kFrameTube = 9.5;    // the outer edge of the gold
constexpr double kFrameEdge = 11.2;   // the outer edge of the dark outline
constexpr double kFrameShadow = 18.0; // where the shadow has faded out

struct Premul {
    double a = 0, r = 0, g = 0, b = 0;
    void Add(Argb c, double alpha) {
        const double ca = alpha * AlphaOf(c) / 255.0;
        a += ca;
        r += ca * ((c >> 16) & 0xFF);
        g += ca * ((c >> 8) & 0xFF);
        b += ca * (c & 0xFF);
    }
    Argb Resolve(double samples) const {
        if (a <= 0) return 0;
        const double al = a / samples;
        auto ch = [&](double v) { return std::clamp(static_cast<int>(std::lround(v / a)), 0, 255); };
        return MakeArgb(std::clamp(static_cast<int>(std::lround(al * 255)), 0, 255), ch(r), ch(g), ch(b));
    }
};

// The colour of the frame at distance d from the board, n pointing away from it.
void FrameSample(double d, double nx, double ny, Premul& out) {
    if (d <= 0) return;
    if (d < kFrameLine) {
        out.Add(0xFF2A1604, 1);
    } else if (d < kFrameTube) {
        const double t = (d - kFrameLine) / (kFrameTube - kFrameLine);
        const double slope = 1.3 * std::cos(kPi * t);
        double sx = -slope * nx, sy = -slope * ny, sz = 1;
        const double sl = std::sqrt(sx * sx + sy * sy + sz * sz);
        sx /= sl, sy /= sl, sz /= sl;
        const double lx = -0.45, ly = -0.62, lz = 0.64;
        const double diff = std::clamp(sx * lx + sy * ly + sz * lz, 0.0, 1.0);
        Argb c = Mix(kGoldDeep, kGoldLight, std::pow(diff, 1.3));
        c = Mix(c, 0xFFFFFFFF, 0.75 * std::pow(diff, 16));
        out.Add(c, 1);
    } else if (d < kFrameEdge) {
        out.Add(0xFF3A2006, 1);
    } else if (d < kFrameShadow) {
        const double u = 1 - (d - kFrameEdge) / (kFrameShadow - kFrameEdge);
        out.Add(0xFF000000, 0.42 * u * u);
    }
}

Image FrameCell(int sides, int corners) {
    std::vector<Square> open;
    const double c = kCell;
    if (sides & 1) open.push_back({0, -c, c, 0});
    if (sides & 2) open.push_back({c, 0, 2 * c, c});
    if (sides & 4) open.push_back({0, c, c, 2 * c});
    if (sides & 8) open.push_back({-c, 0, 0, c});
    if (corners & 1) open.push_back({c, -c, 2 * c, 0});
    if (corners & 2) open.push_back({c, c, 2 * c, 2 * c});
    if (corners & 4) open.push_back({-c, c, 0, 2 * c});
    if (corners & 8) open.push_back({-c, -c, 0, 0});
    Image img(kCell, kCell);
    constexpr int kSub = 4;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            Premul acc;
            for (int j = 0; j < kSub; ++j)
                for (int i = 0; i < kSub; ++i) {
                    const double px = x + (i + 0.5) / kSub, py = y + (j + 0.5) / kSub;
                    double best = 1e9, bx = 0, by = 0;
                    for (const Square& s : open) {
                        const double qx = std::clamp(px, s.x0, s.x1), qy = std::clamp(py, s.y0, s.y1);
                        const double d = std::hypot(px - qx, py - qy);
                        if (d < best) best = d, bx = qx, by = qy;
                    }
                    if (best > 1e8 || best <= 0) continue;
                    FrameSample(best, (px - bx) / best, (py - by) / best, acc);
                }
            img.At(x, y) = acc.Resolve(kSub * kSub);
        }
    return img;
}

// ---------------------------------------------------------------------------
// Tiles.

constexpr Argb kTileDark = MakeArgb(0xD8, 44, 32, 90);
constexpr Argb kTileLight = MakeArgb(0xD8, 62, 48, 118);

void TileGround(Canvas& c, Argb base) {
    c.Rect(0, 0, kCell, kCell).Fill(Paint::Radial(25, 21, 2, 25, 25, 40, {{0, Lighten(base, 0.1)}, {1, base}}));
    c.Rect(0, 0, kCell, 1).Fill(0x28FFFFFF);
    c.Rect(0, 1, 1, kCell - 1).Fill(0x1CFFFFFF);
    c.Rect(0, kCell - 1, kCell, 1).Fill(0x38000000);
    c.Rect(kCell - 1, 0, 1, kCell - 1).Fill(0x28000000);
}

Image Tile(Argb base) {
    Canvas c(kCell, kCell);
    TileGround(c, base);
    return c.ToImage();
}

// A special tile: a glowing glass inlay, honey for one layer, amber for two,
// ruby for three, with as many rims as layers and studs on the thicker ones.
Image SpecialTile(int layers) {
    static const Argb kGlass[3][2] = {{0xFFFFE9A0, 0xFFE0A030}, {0xFFFFC070, 0xFFD86418}, {0xFFFF8A8A, 0xFFB81E3A}};
    const Argb light = kGlass[layers - 1][0], deep = kGlass[layers - 1][1];
    Canvas c(kCell, kCell);
    TileGround(c, kTileDark);
    for (int k = 0; k < layers; ++k) {
        const double in = 2 + 3.5 * k, w = kCell - 2 * in;
        c.RoundRect(in, in, w, w, std::max(3.0, 8 - 2.0 * k))
            .Fill(Paint::Radial(25, 18, 2, 25, 25, 34,
                                {{0, Lighten(light, 0.3 - 0.1 * k)}, {0.6, Mix(light, deep, 0.3 + 0.2 * k)}, {1, deep}}))
            .Stroke(Darken(deep, 0.45), 1.1);
    }
    c.RoundRect(2, 2, kCell - 4, kCell - 4, 8).Highlight(0.35);
    if (layers >= 2) {
        for (double sx : {5.5, kCell - 5.5})
            for (double sy : {5.5, kCell - 5.5})
                Gem(c, sx, sy, layers == 3 ? 2.8 : 2.2, layers == 3 ? 0xFFFFE7A0 : 0xFFFFF2D0, kGoldDeep);
    }
    return c.ToImage();
}

// The pulse of special tiles still to clear: a warm rim of light.
Image TilePulse() {
    Canvas c(kCell, kCell);
    c.RoundRect(1, 1, kCell - 2, kCell - 2, 8)
        .Fill(Paint::Radial(25, 25, 8, 25, 25, 34, {{0, 0x00FFE8A0}, {0.6, 0x60FFE8A0}, {1, 0xE0FFF4D0}}));
    c.RoundRect(3, 3, kCell - 6, kCell - 6, 7).Stroke(0xA0FFFFFF, 1.5);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Pieces of their own.

// The drop item: a small treasure chest bound in gold.
Image DropItem() {
    Canvas c(kCell, kCell);
    const Paint wood = Paint::Vertical(10, 44, 0xFFC07A3A, 0xFF6A3A16);
    c.Ellipse(25, 44, 18, 3.5).Fill(0x50000000);
    c.RoundRect(7, 22, 36, 21, 3).Shadow(0, 2, 2, 0x70000000).Fill(wood).Stroke(0xFF2E1808, 1.6);
    // The domed lid.
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 7, 24);
    cairo_line_to(cr, 7, 17);
    cairo_curve_to(cr, 7, 8, 43, 8, 43, 17);
    cairo_line_to(cr, 43, 24);
    cairo_close_path(cr);
    c.Fill(Paint::Vertical(9, 24, 0xFFE09A52, 0xFF8A4E20)).Stroke(0xFF2E1808, 1.6).Highlight(0.35);
    for (double y : {27.0, 33.0, 38.5}) c.Rect(9, y, 32, 0.9).Fill(0x403A1A08);
    // Gold bands and the lock plate with its gem.
    const Paint gold = Paint::Vertical(9, 43, kGoldLight, kGoldDeep);
    for (double x : {11.0, 35.0}) c.Rect(x, 10.5, 4, 32).Fill(gold).Stroke(kRimDark, 0.8);
    c.Rect(7.5, 22, 35, 3.2).Fill(gold).Stroke(kRimDark, 0.8);
    c.RoundRect(20, 20, 10, 12, 2.5).Fill(gold).Stroke(kRimDark, 1);
    Gem(c, 25, 25.5, 3, 0xFF7AD8F0, 0xFF1A5A9A);
    c.Star(39, 11, 5, 1.5, 4).Fill(0xF0FFFFFF);
    return c.ToImage();
}

// The permanent piece: a rounded standing stone with a glowing carved rune.
Image Standstone() {
    Canvas c(kCell, kCell);
    Rng rng(0x53544F4E);
    std::vector<Point> outline;
    for (int i = 0; i < 14; ++i) {
        const double a = 2 * kPi * i / 14, r = 20.5 - rng.Range(0, 2.2);
        outline.push_back({25 + std::cos(a) * r * 1.02, 26 + std::sin(a) * r * 0.95});
    }
    c.Polygon(outline)
        .Shadow(0, 2.5, 3, 0x80000000)
        .Fill(Paint::Radial(19, 17, 2, 25, 26, 26, {{0, 0xFFC8C4BC}, {0.55, 0xFF8A8680}, {1, 0xFF4A4844}}))
        .Stroke(0xFF1E1C1A, 1.6)
        .Highlight(0.3);
    for (int i = 0; i < 26; ++i)
        c.Circle(rng.Range(10, 40), rng.Range(11, 41), rng.Range(0.5, 1.3)).Fill(rng.Unit() < 0.5 ? 0x30FFFFFF : 0x30000000);
    // Moss on the lower side.
    for (int i = 0; i < 6; ++i) c.Circle(14 + i * 4.2, 40 - std::abs(i - 2.5) * 1.5, 2.6).Fill(0xB04E7A2E);
    // The rune: a four-pointed star in a ring, cut in and glowing teal.
    c.Circle(25, 25, 8.5).Stroke(0x80000000, 3).Stroke(0xFF7AF0E0, 1.3);
    c.Star(25, 25, 7, 2, 4).Glow(2.5, 0xB040E0D0).Fill(0xFFB8FFF4);
    return c.ToImage();
}

// The glint: a soft diagonal stripe in the middle 50 px of a 150 px strip.
Image Glint() {
    Image img(3 * kCell, kCell);
    for (int y = 0; y < kCell; ++y)
        for (int x = kCell; x < 2 * kCell; ++x) {
            const double d = (x + 0.5 - 75) + (y + 0.5 - 25) * 0.6;
            const double a = 235 * std::exp(-d * d / (2 * 5.0 * 5.0)) + 110 * std::exp(-(d - 12) * (d - 12) / (2 * 2.2 * 2.2));
            const int ai = std::clamp(static_cast<int>(a), 0, 255);
            img.At(x, y) = ai ? MakeArgb(ai, 255, 255, 255) : 0;
        }
    return img;
}

// ---------------------------------------------------------------------------
// Locks and ice.

constexpr int kLockSize = 60;

// Chains that pass behind a piece (back) or over it (front); a piece locked
// twice is wrapped both ways and closed with a gold padlock.
Image Lock(int level, bool front) {
    Canvas c(kLockSize, kLockSize);
    const double m = kLockSize / 2.0, a = 7, b = kLockSize - 7;
    const Argb iron = 0xFFB8B4C4, ironDeep = 0xFF4A4856;
    if (!front) {
        Chain(c, a, b, b, a, 8, false, Darken(iron, 0.15), Darken(ironDeep, 0.3));
        if (level == 2) Chain(c, 3, m, kLockSize - 3, m, 8, true, Darken(iron, 0.15), Darken(ironDeep, 0.3));
    } else {
        Chain(c, a, a, b, b, 8, true, iron, ironDeep);
        if (level == 2) Chain(c, m, 3, m, kLockSize - 3, 8, false, iron, ironDeep);
        if (level == 2)
            Padlock(c, m, m + 3, 10.5, 0xFFF2C860, 0xFF8A5A12, 0xFF3A2004);
        else
            Padlock(c, m, m + 3, 9, 0xFFC8C4D4, 0xFF5A5868, 0xFF22202A);
    }
    return c.ToImage();
}

Image Ice() {
    const int s = 58;
    Canvas c(s, s);
    Rng rng(0x49434545);
    c.RoundRect(3, 3, s - 6, s - 6, 9)
        .Fill(Paint::Linear(3, 3, s - 3, s - 3, {{0, 0xA8E8FCFF}, {0.5, 0x70A8E4FF}, {1, 0x9070B8F0}}))
        .Stroke(0xD0FFFFFF, 2);
    c.RoundRect(6, 6, s - 12, s - 12, 7).Stroke(0x60FFFFFF, 1);
    // A broad sheen and a thin one, then frost in the corners and a crack.
    c.Polygon({{8, 30}, {30, 8}, {40, 8}, {8, 40}}).Fill(0x48FFFFFF);
    c.Polygon({{14, 46}, {46, 14}, {49, 17}, {17, 49}}).Fill(0x30FFFFFF);
    for (int i = 0; i < 40; ++i) {
        const double cx = rng.Unit() < 0.5 ? rng.Range(5, 16) : rng.Range(s - 16, s - 5);
        const double cy = rng.Unit() < 0.5 ? rng.Range(5, 16) : rng.Range(s - 16, s - 5);
        c.Circle(cx, cy, rng.Range(0.4, 1.2)).Fill(0xB0FFFFFF);
    }
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, s - 12, 9);
    cairo_line_to(cr, s - 20, 19);
    cairo_line_to(cr, s - 17, 24);
    cairo_line_to(cr, s - 26, 33);
    cairo_move_to(cr, s - 20, 19);
    cairo_line_to(cr, s - 28, 20);
    c.Stroke(0x90FFFFFF, 1.1);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Halos, the wildcard and the combination.

Image BombHalo() {
    const int s = 74;
    const double m = s / 2.0;
    Canvas c(s, s);
    c.Circle(m, m, m).Fill(Paint::Radial(m, m, 14, m, {{0, 0x00FF8A20}, {0.45, 0x90FF8A20}, {1, 0x00FF3000}}));
    c.Star(m, m, 34, 24, 14)
        .Fill(Paint::Radial(m, m, 14, 34, {{0, 0xFFFFF4B0}, {0.55, 0xF0FFB030}, {0.85, 0xC0FF5A10}, {1, 0x20FF3000}}));
    c.Star(m, m, 28, 22, 14, kPi / 14).Fill(Paint::Radial(m, m, 16, 28, {{0, 0xFFFFFFE0}, {1, 0x60FFD040}}));
    return c.ToImage();
}

Image RadiantRing() {
    const int s = 78;
    const double m = s / 2.0;
    Canvas c(s, s);
    c.Circle(m, m, m).Fill(Paint::Radial(m, m, 15, m, {{0, 0x00FFF0C0}, {0.25, 0xB0FFF0C0}, {0.5, 0x50FFE090}, {1, 0x00FFD060}}));
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4, r0 = 19, r1 = i % 2 ? 32 : 38, w = i % 2 ? 2.2 : 3.2;
        const double ca = std::cos(a), sa = std::sin(a);
        c.Polygon({{m + ca * r0 - sa * w, m + sa * r0 + ca * w},
                   {m + ca * r1, m + sa * r1},
                   {m + ca * r0 + sa * w, m + sa * r0 - ca * w}})
            .Fill(Paint::Radial(m, m, r0, r1, {{0, 0xF0FFFFFF}, {1, 0x00FFE8A0}}));
    }
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 8 + i * kPi / 2;
        c.Star(m + std::cos(a) * 27, m + std::sin(a) * 27, 4.5, 1.2, 4).Fill(0xF0FFFFFF);
    }
    return c.ToImage();
}

constexpr int kWildSize = 56;

Image WildcardRing() {
    const double m = kWildSize / 2.0, r0 = 16.5, r1 = 24.5;
    Canvas c(kWildSize, kWildSize);
    cairo_t* cr = c.Cr();
    for (int k = 0; k < kPieceKinds; ++k) {
        const double a0 = k * kPi / 4 - kPi / 2, a1 = a0 + kPi / 4;
        cairo_new_path(cr);
        cairo_arc(cr, m, m, r1, a0, a1);
        cairo_arc_negative(cr, m, m, r0, a1, a0);
        cairo_close_path(cr);
        const Argb col = PieceColour(k);
        c.Fill(Paint::Radial(m, m, r0, r1, {{0, Darken(col, 0.2)}, {0.45, Lighten(col, 0.25)}, {1, Darken(col, 0.3)}}))
            .Stroke(0x90000000, 0.8);
    }
    c.Circle(m, m, r1).Stroke(0xFF1E1430, 1.4);
    c.Circle(m, m, r0).Stroke(0xFF1E1430, 1.2);
    for (int k = 0; k < kPieceKinds; ++k) {
        const double a = k * kPi / 4 - kPi / 2 + kPi / 8;
        c.Circle(m + std::cos(a) * 20.5, m + std::sin(a) * 20.5, 1.3).Fill(0xE0FFFFFF);
    }
    return c.ToImage();
}

Image WildcardPearl() {
    const double m = kWildSize / 2.0;
    Canvas c(kWildSize, kWildSize);
    c.Circle(m, m, 15.5)
        .Glow(3, 0xB0FFFFFF)
        .Fill(Paint::Radial(m - 5, m - 6, 1, m, m, 17,
                            {{0, 0xFFFFFFFF}, {0.5, 0xFFF0E8FF}, {0.8, 0xFFC8B8F0}, {1, 0xFF8A74C8}}))
        .Stroke(0xFF4A3A7A, 1.2)
        .Highlight(0.6);
    c.Circle(m + 4, m + 5, 7).Fill(Paint::Radial(m + 4, m + 5, 0, 7, {{0, 0x50FF8AE0}, {1, 0x0080E0FF}}));
    c.Star(m, m, 11, 2.2, 4).Fill(0xE0FFFFFF);
    c.Star(m, m, 6, 1.5, 4, kPi / 4).Fill(0xC0FFFFFF);
    return c.ToImage();
}

Image ComboPiece(int kind) {
    const int s = 160;
    const double m = s / 2.0;
    Canvas c(s, s);
    const Argb col = PieceColour(kind);
    c.Circle(m, m, m).Fill(Paint::Radial(m, m, 20, m, {{0, WithAlpha(Lighten(col, 0.5), 0.9)}, {0.6, WithAlpha(col, 0.45)}, {1, WithAlpha(col, 0)}}));
    DrawPiece(c, kind, m, m, 118);
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3 + 0.3;
        c.Star(m + std::cos(a) * 66, m + std::sin(a) * 66, 7, 1.6, 4).Fill(0xE0FFFFFF);
    }
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Blockers, drawn at the cell's corner.

Image Crate() {
    Canvas c(kCell, kCell);
    c.RoundRect(2, 2, 46, 46, 4).Shadow(0, 2, 2, 0x80000000).Fill(Paint::Vertical(2, 48, 0xFFD09A5A, 0xFF8A5428)).Stroke(0xFF3A2010, 1.6);
    for (double y : {16.0, 25.0, 34.0}) c.Rect(8, y, 34, 1).Fill(0x603A2010);
    Rng rng(0x43524154);
    for (int i = 0; i < 10; ++i) {
        const double y = rng.Range(9, 41);
        c.Rect(rng.Range(9, 30), y, rng.Range(4, 10), 0.7).Fill(0x305A3010);
    }
    // The frame boards and the brace.
    const Paint board = Paint::Vertical(2, 48, 0xFFE8B474, 0xFF9A6230);
    c.Rect(3, 3, 44, 6).Fill(board).Stroke(0xFF3A2010, 1);
    c.Rect(3, 41, 44, 6).Fill(board).Stroke(0xFF3A2010, 1);
    c.Polygon({{8, 38}, {38, 9}, {43, 13}, {13, 42}}).Fill(board).Stroke(0xFF3A2010, 1);
    for (double x : {6.0, 44.0})
        for (double y : {6.0, 44.0}) c.Circle(x, y, 1.6).Fill(0xFF5A5A66).Stroke(0xFF1A1A20, 0.6);
    c.RoundRect(2, 2, 46, 46, 4).Highlight(0.2);
    return c.ToImage();
}

Image CobbleBlock() {
    Canvas c(kCell, kCell);
    Rng rng(0x434F4242);
    c.RoundRect(2, 2, 46, 46, 6).Shadow(0, 2, 2, 0x80000000).Fill(Paint::Vertical(2, 48, 0xFF6A665E, 0xFF3A3834)).Stroke(0xFF1A1816, 1.6);
    const double stones[][4] = {{13, 12, 9, 7}, {33, 11, 11, 7}, {11, 27, 8, 8}, {27, 26, 9, 8},
                                {41, 27, 6, 8}, {16, 40, 11, 6}, {36, 40, 10, 6}};
    for (const auto& st : stones) {
        std::vector<Point> p;
        const int n = 7;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * kPi * i / n + rng.Range(-0.2, 0.2), r = 1 - rng.Range(0, 0.18);
            p.push_back({st[0] + std::cos(a) * st[2] * r, st[1] + std::sin(a) * st[3] * r});
        }
        c.Polygon(p)
            .Fill(Paint::Radial(st[0] - st[2] * 0.4, st[1] - st[3] * 0.4, 0.5, st[0], st[1], st[2] * 1.3,
                                {{0, 0xFFD4D0C6}, {0.6, 0xFFA09C92}, {1, 0xFF6E6A62}}))
            .Stroke(0xFF2A2824, 1);
    }
    for (int i = 0; i < 8; ++i) c.Circle(6 + i * 5.3, 46 - (i % 3), 2.2).Fill(0xB05A8A34);
    c.RoundRect(2, 2, 46, 46, 6).Highlight(0.18);
    return c.ToImage();
}

Image CrystalRock() {
    Canvas c(kCell, kCell);
    c.Polygon({{3, 47}, {4, 30}, {12, 22}, {24, 26}, {36, 20}, {46, 29}, {47, 47}})
        .Shadow(0, 2, 2, 0x80000000)
        .Fill(Paint::Vertical(20, 47, 0xFF5A5068, 0xFF2A2434))
        .Stroke(0xFF141018, 1.5);
    struct Prism {
        double x, base, h, w, lean;
    };
    const Prism prisms[] = {{14, 36, 26, 9, -0.25}, {27, 34, 32, 11, 0.05}, {38, 37, 22, 8, 0.3}};
    for (const Prism& p : prisms) {
        const double tx = p.x + p.lean * p.h, ty = p.base - p.h;
        c.Polygon({{p.x - p.w / 2, p.base}, {p.x - p.w / 2 + p.lean * (p.h - 5), ty + 5}, {tx, ty},
                   {p.x + p.w / 2 + p.lean * (p.h - 5), ty + 5}, {p.x + p.w / 2, p.base}})
            .Glow(2, 0x80C070FF)
            .Fill(Paint::Linear(p.x - p.w / 2, 0, p.x + p.w / 2, 0, {{0, 0xFFE8C8FF}, {0.45, 0xFFA860E8}, {1, 0xFF5A2098}}))
            .Stroke(0xFF2A0A4A, 1.1);
        c.Polygon({{p.x - 0.5, p.base - 2}, {tx - 0.5, ty + 2}, {tx + 0.8, ty + 3}, {p.x + 1, p.base - 2}}).Fill(0x50FFFFFF);
    }
    c.Star(29, 6, 4, 1, 4).Fill(0xF0FFFFFF);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// The tutorial: a little board of 4 x 2 cells in a framed panel.

constexpr int kTutCell = 42, kTutCols = 4, kTutRows = 2;
constexpr int kTutBoardTop = 22;  // the little board's top in the panel
// The caption band at the panel's foot, in the panel: three rows of the small
// font (two of the lesson and "Click to continue"), as wide as the lesson's
// longer line and some air; it starts below the lowest point of the hand.
constexpr int kTutBandX = 18, kTutBandY = 142, kTutBandH = 54;
constexpr int kTutW = 380, kTutH = kTutBandY + kTutBandH + 16;
constexpr int kTutX = 512 - kTutW / 2, kTutY = 744 - kTutH;  // its foot 24 px above the screen's
constexpr int kTutBoardX = kTutX + (kTutW - kTutCols * kTutCell) / 2, kTutBoardY = kTutY + kTutBoardTop;
constexpr int kTutPiece = 38;

Image TutorialPanel() {
    Canvas c(kTutW, kTutH);
    c.RoundRect(2, 2, kTutW - 4, kTutH - 4, 16).Shadow(0, 4, 6, 0xA0000000).Fill(kRimDark);
    c.RoundRect(4, 4, kTutW - 8, kTutH - 8, 14).Fill(Paint::Vertical(4, kTutH - 4, kGoldLight, kGoldDeep));
    c.RoundRect(10, 10, kTutW - 20, kTutH - 20, 10).Fill(Paint::Linear(10, 0, kTutW - 10, 0, {{0, kVioletDark}, {0.5, kViolet}, {1, kVioletDark}}))
        .Stroke(kRimDark, 1.5);
    const double bx = kTutBoardX - kTutX, by = kTutBoardY - kTutY;
    c.RoundRect(bx - 5, by - 5, kTutCols * kTutCell + 10, kTutRows * kTutCell + 10, 6).Fill(0xFF2A1604).Stroke(kGold, 2);
    for (int r = 0; r < kTutRows; ++r)
        for (int col = 0; col < kTutCols; ++col) {
            const Argb base = (r + col) % 2 ? kTileLight : kTileDark;
            c.Rect(bx + col * kTutCell, by + r * kTutCell, kTutCell, kTutCell).Fill(base | 0xFF000000);
        }
    // The caption band.
    c.RoundRect(kTutBandX, kTutBandY, kTutW - 2 * kTutBandX, kTutBandH, 8).Fill(0xC0140C2C).Stroke(0x90E9B949, 1.2);
    return c.ToImage();
}

Image HandPointer() {
    Canvas c(36, 48);
    c.RoundRect(10, 2, 10, 26, 5).Shadow(2, 2, 2, 0x80000000).Fill(0xFFFFFFFF).Stroke(0xFF3A2A18, 1.4);
    c.RoundRect(4, 20, 27, 25, 9).Shadow(2, 2, 2, 0x80000000).Fill(Paint::Vertical(20, 45, 0xFFFFFFFF, 0xFFE6DCCF))
        .Stroke(0xFF3A2A18, 1.4);
    c.RoundRect(11, 16, 8, 12, 4).Fill(0xFFFFFFFF);
    for (int k = 0; k < 3; ++k) c.Rect(15 + 5 * k, 26, 1, 7).Fill(0x803A2A18);
    return c.ToImage();
}

Image SmallGlow(int s, Argb col) {
    Canvas c(s, s);
    const double m = s / 2.0;
    c.Circle(m, m, m).Fill(Paint::Radial(m, m, 0, m, {{0, col}, {0.55, WithAlpha(col, 0.5)}, {1, WithAlpha(col, 0)}}));
    return c.ToImage();
}

Image SmallSparkle(int s) {
    Canvas c(s, s);
    const double m = s / 2.0;
    c.Star(m, m, m - 1, m * 0.22, 4).Glow(1.5, 0xC0FFF0A0).Fill(0xFFFFFFFF);
    return c.ToImage();
}

struct TutorialArt {
    int panel, hand, glow, sparkle, press;
    std::array<int, kPieceKinds> piece;
    std::array<int, 3> shrink;  // the red piece at 3/4, 1/2 and 1/4
};

class TutorialBuilder {
public:
    TutorialBuilder(SpriteSet& set, const TutorialArt& art) : m_Set(set), m_Art(art) {}

    SpriteSet::FrameDef Begin() const {
        SpriteSet::FrameDef f;
        f.parts.push_back({m_Art.panel, kTutX, kTutY});
        // The box is the caption band, where the game writes the text.
        f.bbox = Box{kTutX + kTutBandX, kTutY + kTutBandY, kTutW - 2 * kTutBandX, kTutBandH};
        return f;
    }
    static double CellX(double col) { return kTutBoardX + col * kTutCell + kTutCell / 2.0; }
    static double CellY(double row) { return kTutBoardY + row * kTutCell + kTutCell / 2.0; }
    void Centred(SpriteSet::FrameDef& f, int picture, double cx, double cy) const {
        f.parts.push_back({picture, static_cast<int>(std::lround(cx - m_Set.PictureWidth(picture) / 2.0)),
                           static_cast<int>(std::lround(cy - m_Set.PictureHeight(picture) / 2.0))});
    }
    void Piece(SpriteSet::FrameDef& f, int kind, double col, double row) const {
        Centred(f, m_Art.piece[kind], CellX(col), CellY(row));
    }
    // The hand with its fingertip at (x, y).
    void Hand(SpriteSet::FrameDef& f, double x, double y) const {
        f.parts.push_back({m_Art.hand, static_cast<int>(std::lround(x - 15)), static_cast<int>(std::lround(y - 2))});
    }

private:
    SpriteSet& m_Set;
    const TutorialArt& m_Art;
};

// The lesson plays on the second level, which deals the first five kinds of
// piece (red, orange, yellow, green, blue): it shows only those.
constexpr int kLessonKinds = 5;
constexpr int kLessonTop[kTutCols] = {0, 0, 4, 3}, kLessonBottom[kTutCols] = {2, 4, 0, 2};
constexpr int kLessonAfter[kTutCols] = {0, 0, 0, 3}, kLessonAfterBottom[kTutCols] = {2, 4, 4, 2};
constexpr int kLessonFresh[3] = {2, 3, 1};  // yellow, green, orange: no new line
template <size_t N>
constexpr bool LessonKinds(const int (&kinds)[N]) {
    for (int k : kinds)
        if (k < 0 || k >= kLessonKinds) return false;
    return true;
}
static_assert(LessonKinds(kLessonTop) && LessonKinds(kLessonBottom) && LessonKinds(kLessonAfter) &&
                  LessonKinds(kLessonAfterBottom) && LessonKinds(kLessonFresh),
              "the lesson shows the second level's pieces only");

// The little board: the top row red, red, blue, green over yellow, blue,
// red, yellow. The hand swaps the blue above with the red below it: three
// reds line up, vanish, and new pieces fall into the gap.
std::vector<SpriteSet::Step> TutorialSteps(SpriteSet& set, const TutorialArt& art) {
    TutorialBuilder b(set, art);
    std::vector<SpriteSet::Step> steps;
    const auto& top = kLessonTop;
    const auto& bottom = kLessonBottom;
    auto board = [&](SpriteSet::FrameDef& f, bool skipSwapped) {
        for (int col = 0; col < kTutCols; ++col) {
            if (skipSwapped && col == 2) continue;
            b.Piece(f, top[col], col, 0);
            b.Piece(f, bottom[col], col, 1);
        }
    };
    const double rx = TutorialBuilder::CellX(2), ry = TutorialBuilder::CellY(1);
    auto add = [&](SpriteSet::FrameDef f, int duration) { steps.push_back({set.AddFrame(std::move(f)), duration}); };

    // The hand comes in from the upper right and presses the red piece; it
    // reaches no lower than there, clear of the caption band.
    for (double t : {0.0, 0.5}) {
        SpriteSet::FrameDef f = b.Begin();
        board(f, false);
        b.Hand(f, rx + 4 + 70 * (1 - t), ry + 6 - 30 * (1 - t));
        add(std::move(f), t == 0 ? 60 : 20);
    }
    {
        SpriteSet::FrameDef f = b.Begin();
        board(f, false);
        b.Centred(f, art.press, rx, ry);
        b.Hand(f, rx + 4, ry + 6);
        add(std::move(f), 35);
    }
    // The swap, in four steps; the hand pulls the red piece up.
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 4.0;
        SpriteSet::FrameDef f = b.Begin();
        board(f, true);
        b.Piece(f, 4, 2, t);      // the blue goes down
        b.Piece(f, 0, 2, 1 - t);  // the red comes up
        b.Hand(f, rx + 4, ry + 6 - t * kTutCell);
        add(std::move(f), 8);
    }
    // The three reds shine, then shrink away in sparkles.
    const auto& after = kLessonAfter;
    const auto& afterBottom = kLessonAfterBottom;
    {
        SpriteSet::FrameDef f = b.Begin();
        for (int col = 0; col < 3; ++col) b.Centred(f, art.glow, TutorialBuilder::CellX(col), TutorialBuilder::CellY(0));
        for (int col = 0; col < kTutCols; ++col) {
            b.Piece(f, after[col], col, 0);
            b.Piece(f, afterBottom[col], col, 1);
        }
        b.Hand(f, rx + 4 + 16, ry + 6 - kTutCell + 22);
        add(std::move(f), 35);
    }
    for (int k = 0; k < 4; ++k) {
        SpriteSet::FrameDef f = b.Begin();
        b.Piece(f, 3, 3, 0);
        for (int col = 0; col < kTutCols; ++col) b.Piece(f, afterBottom[col], col, 1);
        for (int col = 0; col < 3; ++col) {
            const double cx = TutorialBuilder::CellX(col), cy = TutorialBuilder::CellY(0);
            if (k < 3) b.Centred(f, art.shrink[k], cx, cy);
            b.Centred(f, art.sparkle, cx - 10 - 4 * k, cy - 8 - 3 * k);
            b.Centred(f, art.sparkle, cx + 11 + 4 * k, cy + 6 + 2 * k);
        }
        add(std::move(f), k < 3 ? 7 : 10);
    }
    // New pieces drop in.
    const auto& fresh = kLessonFresh;
    for (int k = 1; k <= 3; ++k) {
        SpriteSet::FrameDef f = b.Begin();
        b.Piece(f, 3, 3, 0);
        for (int col = 0; col < kTutCols; ++col) b.Piece(f, afterBottom[col], col, 1);
        for (int col = 0; col < 3; ++col) b.Piece(f, fresh[col], col, -0.5 * (1 - k / 3.0));
        add(std::move(f), k < 3 ? 6 : 90);
    }
    return steps;
}

}  // namespace

namespace board {
Image SpecialTilePicture(int layers) { return SpecialTile(layers); }
Image IcePicture() { return Ice(); }
Image CratePicture() { return Crate(); }
}  // namespace board

}  // namespace gen

GEN_STAGE(60, "board tiles") {
    using namespace gen;
    SpriteSet set("Data/levels/tiles1.bsx", {.powerOfTwo = true, .name = "tiles"});
    const int pieces = set.AddSheet({.fixedSize = 512, .name = "pieces"});
    auto centred = [&](const Image& img, int sheet = 0) { return set.FrameCentered(set.AddPicture(img, sheet)); };
    auto corner = [&](const Image& img) { return set.FramePicture(set.AddPicture(img), 0, 0); };

    // 0: the board's frame.
    std::vector<int> frames = {set.FrameBox({0, 0, kCell, kCell})};
    for (int mask = 1; mask < 16; ++mask) frames.push_back(corner(FrameCell(mask, 0)));
    for (int bit = 0; bit < 4; ++bit) frames.push_back(corner(FrameCell(0, 1 << bit)));
    set.SetAnimation(0, "TILES_BORDERS", Steps(frames));

    set.SetAnimation(1, "TILES_TILES",
                     Steps({corner(Tile(kTileDark)), corner(Tile(kTileLight)), corner(SpecialTile(1)),
                            corner(SpecialTile(2)), corner(SpecialTile(3)), corner(TilePulse())}));

    static const char* kPieceIds[kPieceKinds] = {"TILES_PIECE_RED",  "TILES_PIECE_ORANGE", "TILES_PIECE_YELLOW",
                                                 "TILES_PIECE_GREEN", "TILES_PIECE_BLUE",   "TILES_PIECE_PURPLE",
                                                 "TILES_PIECE_CYAN",  "TILES_PIECE_PINK"};
    for (int k = 0; k < kPieceKinds; ++k)
        set.SetAnimation(2 + k, kPieceIds[k], Steps({centred(PiecePicture(k, kCell), pieces)}));
    set.SetAnimation(10, "TILES_DROPITEM", Steps({centred(DropItem(), pieces)}));
    set.SetAnimation(11, "TILES_STANDSTONE", Steps({centred(Standstone(), pieces)}));
    set.SetAnimation(12, "TILES_LOCKS",
                     Steps({centred(Lock(1, false)), centred(Lock(1, true)), centred(Lock(2, false)),
                            centred(Lock(2, true))}));
    set.SetAnimation(13, "TILES_ICE", Steps({centred(Ice())}));
    set.SetAnimation(14, "TILES_GLINT",
                     Steps({set.FrameCentered(set.AddWindowedPicture(Glint(), {kCell, 0, kCell, kCell}, pieces))}));
    set.SetAnimation(15, "TILES_HALOS", Steps({centred(BombHalo()), centred(RadiantRing())}));
    set.SetAnimation(16, "TILES_BLOCKERS", Steps({corner(Crate()), corner(CobbleBlock()), corner(CrystalRock())}));
    set.SetAnimation(17, "TILES_WILDCARD", Steps({centred(WildcardRing()), centred(WildcardPearl())}));
    std::vector<int> combo;
    for (int k = 0; k < kPieceKinds; ++k) combo.push_back(centred(ComboPiece(k)));
    set.SetAnimation(18, "TILES_COMBINATION", Steps(combo));

    TutorialArt art{};
    art.panel = set.AddPicture(TutorialPanel());
    art.hand = set.AddPicture(HandPointer());
    art.glow = set.AddPicture(SmallGlow(50, 0xE0FFE27A));
    art.sparkle = set.AddPicture(SmallSparkle(14));
    art.press = set.AddPicture(SmallGlow(40, 0xC0FFFFFF));
    for (int k = 0; k < kPieceKinds; ++k) art.piece[static_cast<size_t>(k)] = set.AddPicture(PiecePicture(k, kTutPiece));
    for (int k = 0; k < 3; ++k)
        art.shrink[static_cast<size_t>(k)] = set.AddPicture(PiecePicture(0, kTutPiece * (3 - k) / 4));
    set.SetAnimation(19, "TILES_TUTORIAL", TutorialSteps(set, art), 1 /* loops */);

    set.Require({{0, 20, "borders and corners"},
                 {1, 6, "tiles, special tiles and the pulse"},
                 {2, 1, "piece 0"}, {3, 1, "piece 1"}, {4, 1, "piece 2"}, {5, 1, "piece 3"},
                 {6, 1, "piece 4"}, {7, 1, "piece 5"}, {8, 1, "piece 6"}, {9, 1, "piece 7"},
                 {10, 1, "drop item"},
                 {11, 1, "permanent piece"},
                 {12, 4, "locks"},
                 {13, 1, "ice"},
                 {14, 1, "glint"},
                 {15, 2, "halo and glow"},
                 {16, 3, "blockers"},
                 {17, 2, "wildcard layers"},
                 {18, 8, "combination"},
                 {19, 2, "tutorial"}});
    set.Write(ctx);
}
