// The chapter map's pictures: each chapter's level background retold as a
// small storybook vignette on a 240 x 300 card (the meadow village with its
// waterfall and windmill, the seaside cliffs with the lighthouse at sunset,
// the autumn wood with its little fall and pond, the snowy mountains over a
// frozen lake, the starlit palace among blossom trees).
//
// The card covers its middle (y 128-172) with the name's ribbon and its
// bottom (from y 246) with the star total's band, so each scene keeps its
// sky and landmarks above the ribbon and its village, shore or pond between
// the two. The game shows an unlit card at 70 % brightness: the colours are
// painted a little light to allow for it.
#include "ChapterPictures.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "Art.h"
#include "Scenery.h"

namespace gen {
namespace {

using namespace scene;

// Every scene below draws on a canvas of this size, and all its hard-coded coordinates (a ribbon
// band at y 128-172, a bottom band from y 246, edges at 240 and 300) assume these values.
constexpr int kW = kChapterPicW, kH = kChapterPicH;
// The picture's rounded window, just inside the card border's inner edge.
constexpr double kInset = 6, kRadius = 16;

// Must be paired with EndPicture. The cairo_save here is what EndPicture's cairo_restore undoes,
// so any save and restore a scene makes in between has to stay balanced.
void BeginPicture(Canvas& c) {
    cairo_save(c.Cr());
    c.RoundRect(kInset, kInset, kW - 2 * kInset, kH - 2 * kInset, kRadius);
    // Everything painted from here until EndPicture is clipped to the rounded window. That is why
    // scenes can run shapes past the card edges (to -4 or 304) without them spilling into the
    // border.
    cairo_clip(c.Cr());
    cairo_new_path(c.Cr());
}
// The restore comes before ToImage, so the saved state and its clip are dropped before the pixels
// are read out.
Image EndPicture(Canvas& c) {
    cairo_restore(c.Cr());
    return c.ToImage();
}

// Replaces the current path with one open cubic curve from a to d, with b and cc as control
// points. It is meant for Stroke; a Fill would close it with a straight line back to a.
void CurvePath(Canvas& c, Point a, Point b, Point cc, Point d) {
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, b.x, b.y, cc.x, cc.y, d.x, d.y);
}

// Two mirrored curves meet at (x, y), and each wing's control points rise about 0.6 s above it.
// For s = 5, the wings span x - 5 to x + 5 and bend up to about 3 px.
void Gull(Canvas& c, double x, double y, double s, Argb colour) {
    CurvePath(c, {x - s, y}, {x - s * 0.6, y - s * 0.6}, {x - s * 0.2, y - s * 0.5}, {x, y});
    c.Stroke(colour, 1.3);
    CurvePath(c, {x, y}, {x + s * 0.2, y - s * 0.5}, {x + s * 0.6, y - s * 0.6}, {x + s, y});
    c.Stroke(colour, 1.3);
}

// Soft light falling from the top edge, leaning by dx over the card.
void Beams(Canvas& c, double x0, double x1, double dx, int n, Argb colour) {
    // Beam centres sit at the middles of n equal slices of [x0, x1]; for 170, 230 and n = 3 they
    // are 180, 200 and 220. Half-widths at the top alternate 6 and 10 px.
    for (int i = 0; i < n; ++i) {
        const double x = x0 + (x1 - x0) * (i + 0.5) / n, w = 6 + 4 * (i % 2);
        // The top edge at -4 hides the beam's start above the card. By the bottom at y 300, each
        // beam is 2.4 times as wide and shifted by dx. The gradient fades to transparent along the
        // beam's lean, reaching y 210.
        c.Polygon({{x - w, -4}, {x + w, -4}, {x + w * 2.4 + dx, 300}, {x - w * 2.4 + dx, 300}})
            .Fill(Paint::Linear(x, 0, x + dx * 0.7, 210, {{0, colour}, {1, WithAlpha(colour, 0)}}));
    }
}

// A falling ribbon of water with its streaks and the spray at its foot.
void Fall(Canvas& c, Rng& rng, double x0, double x1, double top, double bottom) {
    // The water body is striped across its width; the gradient runs along x only, so every row
    // looks the same before the streaks go on.
    c.Rect(x0, top, x1 - x0, bottom - top)
        .Fill(Paint::Linear(x0, 0, x1, 0, {{0, 0xFF7CC4EA}, {0.3, 0xFFCCEEFC}, {0.55, 0xFF9CD8F4}, {0.8, 0xFFE2F8FF}, {1, 0xFF7CC4EA}}));
    // Streak tops are drawn no lower than bottom - 16, so most streaks stay inside the ribbon of
    // water.
    for (int i = 0; i < 16; ++i)
        c.RoundRect(rng.Range(x0 + 2, x1 - 3), rng.Range(top, bottom - 16), 1.4, rng.Range(8, 22), 0.7).Fill(0xA8FFFFFF);
    // Spray circles spread 6 px past each side of the fall and straddle its foot, from 3 px above
    // to 2 px below.
    for (int i = 0; i < 7; ++i)
        c.Circle(rng.Range(x0 - 6, x1 + 6), bottom + rng.Range(-3, 2), rng.Range(3.5, 7)).Fill(0xD8F4FCFF);
}

void Clover(Canvas& c, double x, double y, double s, int leaves) {
    // The stem hangs about 1.9 s below the leaf centre, and its middle control points make it
    // waver.
    CurvePath(c, {x, y}, {x + s * 0.2, y + s * 0.8}, {x - s * 0.1, y + s * 1.3}, {x + s * 0.1, y + s * 1.9});
    c.Stroke(0xFF2E7A2E, 1.1);
    for (int k = 0; k < leaves; ++k) {
        // Leaves are spaced evenly around the centre. The first starts just off straight up (-π/2,
        // since y grows downward) and is turned by 0.3 rad. With three leaves the angles are 120°
        // apart.
        const double a = -kPi / 2 + k * 2 * kPi / leaves + 0.3;
        const double lx = x + std::cos(a) * s * 0.55, ly = y + std::sin(a) * s * 0.55;
        // Each leaf's radius (0.56 s) is larger than its distance from the centre (0.55 s), so
        // neighbouring leaves overlap and cover the middle. The gradient's light point is offset
        // up and left.
        c.Circle(lx, ly, s * 0.56).Fill(Paint::Radial(lx - s * 0.2, ly - s * 0.2, 0.5, lx, ly, s * 0.6,
                                                      {{0, 0xFF9AE67A}, {0.6, 0xFF4EB044}, {1, 0xFF2E8432}}));
    }
    // Drawn last so the small centre disc sits over the leaves' meeting point.
    c.Circle(x, y, s * 0.18).Fill(0xFFC8F4A8);
}

void Windmill(Canvas& c, double mx, double base, double h, double sail) {
    // The body tapers from 28 px wide at the base to 16 px at the top. The roof peak sits 15 px
    // above top.
    const double top = base - h;
    c.Polygon({{mx - 14, base}, {mx - 8, top}, {mx + 8, top}, {mx + 14, base}})
        .Fill(Paint::Linear(mx - 14, 0, mx + 14, 0, {{0, 0xFFFFF6E2}, {1, 0xFFD8C4A0}}));
    c.Polygon({{mx - 11, top + 1}, {mx, top - 15}, {mx + 11, top + 1}}).Fill(0xFFD0533C).Stroke(0xFF8A2E22, 1);
    c.RoundRect(mx - 3.5, base - 12, 7, 12, 3).Fill(0xFF8A5A3A);
    c.RoundRect(mx - 2.5, top + 18, 5, 7, 2).Fill(0xFF9CC8E8);
    // The sail hub is 4 px above the body's top, so the sails turn in front of the roof.
    const double hy = top - 4;
    for (int k = 0; k < 4; ++k) {
        // Four sails at 90° steps, turned 0.4 rad off the axes. Each is a thin triangle from the
        // hub out to radius sail, spanning from a - 0.15 to a + 0.1 rad.
        const double a = k * kPi / 2 + 0.4;
        c.Polygon({{mx, hy}, {mx + std::cos(a - 0.15) * sail, hy + std::sin(a - 0.15) * sail},
                   {mx + std::cos(a + 0.1) * sail, hy + std::sin(a + 0.1) * sail}})
            .Fill(0xFFFFF8EC)
            .Stroke(0xFF8A6A4A, 1.1);
    }
    // The hub disc is painted after the sails to cover their meeting points.
    c.Circle(mx, hy, 3.2).Fill(0xFF6A4A2A);
}

// ---------------------------------------------------------------------------

Image CloverVale() {
    // Each scene paints back to front: sky, far land, landmarks, near ground, then foreground
    // pieces. Each shape simply covers what came before.
    Canvas c(kW, kH);
    BeginPicture(c);
    // Every random placement below draws from this one generator in program order. Adding,
    // removing or reordering a draw shifts the values that every later call receives.
    Rng rng(6411);
    c.Rect(0, 0, kW, kH).Fill(Paint::Linear(0, 0, 0, 190, {{0, 0xFF4CAEF2}, {0.6, 0xFF96D4FA}, {1, 0xFFDCF4FF}}));
    SoftGlow(c, 202, 36, 80, 0xC8FFF6C8);
    c.Circle(202, 36, 19).Fill(Paint::Radial(197, 31, 2, 202, 36, 19, {{0, 0xFFFFFFE8}, {1, 0xFFFFD450}}));
    Beams(c, 170, 230, -120, 3, 0x40FFFBE0);
    Cloud(c, 112, 34, 14, 0xFFFFFFFF, 0xFFD6E8F6);
    Cloud(c, 104, 98, 8, 0xFFFFFFFF, 0xFFD6E8F6);
    // Blue far hills, then the village's green hills.
    Ridge::Make(rng, 150, 14, 200).Fill(c, 0, kW, kH, Paint::Vertical(120, 200, 0xFFA6D2D2, 0xFFC2E4D2));
    Ridge hills = Ridge::Make(rng, 194, 8, 190);
    hills.Fill(c, 0, kW, kH, Paint::Vertical(170, 250, 0xFFA2DC6C, 0xFF6CBA4A));
    // The windmill's base is set 6 px below the value hills.Y gives at x 184, so it sits into the
    // hill rather than on its edge.
    Windmill(c, 184, hills.Y(184) + 6, 94, 36);
    const Argb roofs[] = {0xFFE0604A, 0xFFB54A8E, 0xFFE88A3E, 0xFF8A6AC8};
    for (int i = 0; i < 4; ++i) {
        // Odd-numbered cottages are 3 px wider, 2 px taller and sit 6 px lower. The x values come
        // out as 80, 106, 124 and 150, which staggers the row.
        const double x = 80 + i * 22 + (i % 2) * 4, w = 19 + (i % 2) * 3;
        Cottage(c, x, hills.Y(x + w / 2) + 5 + (i % 2) * 6, w, 14 + (i % 2) * 2, 0xFFFFF4DE, roofs[i], false);
    }
    for (double tx : {74.0, 122.0, 160.0, 214.0}) RoundTree(c, tx, hills.Y(tx) + 12, 26, 0xFF5AAE44, 0xFF7A5434);
    // The grey cliff on the left with the waterfall and its pool.
    c.Polygon({{-4, -4}, {62, -4}, {68, 50}, {62, 120}, {70, 180}, {82, 214}, {-4, 228}})
        .Fill(Paint::Linear(-4, 0, 82, 0, {{0, 0xFF76748A}, {0.7, 0xFF9896AA}, {1, 0xFF66647A}}))
        .Stroke(0xFF54526A, 1.5);
    // These are faint white ellipses scattered over the cliff face.
    for (int i = 0; i < 7; ++i)
        c.Ellipse(rng.Range(2, 56), rng.Range(20, 200), rng.Range(6, 12), rng.Range(3, 6)).Fill(0x30FFFFFF);
    // The grass cap on the cliff top is painted before the water, so the fall appears to start
    // just below it.
    c.Polygon({{-4, -4}, {66, -4}, {64, 14}, {50, 20}, {30, 16}, {10, 22}, {-4, 18}}).Fill(0xFF6CB84C);
    // A darker strip 1.5 px wider than the fall on each side. It shows at the edges of the fall
    // drawn next.
    c.Rect(26.5, 16, 21, 182).Fill(0xFF4E92C8);
    Fall(c, rng, 28, 46, 16, 198);
    // The pool is centred under the fall, whose foot is at y 198, and the fall's spray circles
    // overlap the pool's top edge.
    c.Ellipse(44, 206, 40, 10).Fill(Paint::Vertical(196, 216, 0xFF8CD0F0, 0xFF5AAAD8));
    c.Ellipse(44, 203, 26, 3).Fill(0x60FFFFFF);
    // The meadow in front: grass, flowers and clover.
    Ridge front = Ridge::Make(rng, 234, 5, 220);
    front.Fill(c, 0, kW, kH, Paint::Vertical(222, 300, 0xFF8CD45C, 0xFF4E9A36));
    Grass(c, rng, 110, 0, kW, 236, 300, 0xFF3E8A2C, 0xFF9ADC68);
    Flowers(c, rng, 34, 8, kW - 8, 240, 296, {0xFFFF8AB0, 0xFFFFFFFF, 0xFFFFD84A, 0xFFB896F4, 0xFFFFA060});
    // The tuples give each clover's centre, size and leaf count; one of them has four leaves.
    for (auto [x, y, s, n] : {std::tuple{70.0, 236.0, 5.0, 3}, std::tuple{100.0, 244.0, 4.2, 3}, std::tuple{136.0, 238.0, 5.4, 4},
                              std::tuple{168.0, 246.0, 4.4, 3}, std::tuple{26.0, 250.0, 5.0, 3}})
        Clover(c, x, y, s, n);
    // A large tree centred near the right edge. The clip cuts off the part past the card.
    RoundTree(c, 236, 272, 100, 0xFF4E9E3C, 0xFF5E3E24);
    return EndPicture(c);
}

// The horizon is at y 112, where the sky gradient ends and the sea begins.
Image SaltwindCliffs() {
    Canvas c(kW, kH);
    BeginPicture(c);
    Rng rng(6412);
    // A sunset sky over the sea, the sun low on the left.
    c.Rect(0, 0, kW, kH).Fill(Paint::Linear(0, 0, 0, 112, {{0, 0xFF78B2EA}, {0.55, 0xFFFBD0AE}, {1, 0xFFFFE8C0}}));
    SoftGlow(c, 68, 92, 72, 0xB8FFE8B4);
    c.Circle(68, 92, 17).Fill(Paint::Radial(64, 88, 2, 68, 92, 17, {{0, 0xFFFFFCEC}, {1, 0xFFFFD47E}}));
    Cloud(c, 124, 32, 13, 0xFFFFF6EE, 0xFFF4CCBA);
    Cloud(c, 36, 44, 8, 0xFFFFF6EE, 0xFFF4CCBA);
    for (auto [x, y, s] : {std::tuple{96.0, 62.0, 5.0}, std::tuple{118.0, 78.0, 4.0}, std::tuple{150.0, 58.0, 4.5}})
        Gull(c, x, y, s, 0xFF4A4E60);
    // The sea with the sun's glittering path and waves further out.
    c.Rect(0, 112, kW, kH - 112).Fill(Paint::Vertical(112, 300, 0xFF5EAEDC, 0xFF2E74AE));
    // The glitter path is a trapezoid. It is 24 px wide at the horizon under the sun (x 68) and
    // widens to 110 px at the bottom. Its gradient is transparent at both sides and densest in the
    // middle.
    c.Polygon({{56, 112}, {80, 112}, {124, 300}, {14, 300}})
        .Fill(Paint::Linear(14, 0, 124, 0, {{0, 0x00FFE8B4}, {0.5, 0x70FFE8B4}, {1, 0x00FFE8B4}}));
    // Glints spread and lengthen with distance below the horizon. At y 250 the half-spread is 12 +
    // 138 × 0.28 ≈ 50.6 px and a glint is about 10.9 px long.
    for (int i = 0; i < 44; ++i) {
        const double y = rng.Range(114, 250), half = 12 + (y - 112) * 0.28;
        c.RoundRect(rng.Range(68 - half, 68 + half), y, 4 + (y - 112) * 0.05, 1.6, 0.8).Fill(0xC8FFF4D0);
    }
    // The rng.Unit draw picks between a light and a dark dash; in this call the light one is
    // chosen when the draw is below 0.55.
    for (int i = 0; i < 80; ++i) {
        const double y = rng.Range(116, 296), x = rng.Range(0, kW);
        c.RoundRect(x, y, 4 + (y - 112) * 0.05, 1.4, 0.7).Fill(rng.Unit() < 0.55 ? 0x80FFFFFF : 0x40103A6A);
    }
    // Two sailboats on the horizon.
    for (double bx : {108.0, 130.0}) {
        // The hull is a trapezoid sitting on the horizon, with a larger sail on the right and a
        // smaller, offset one on the left.
        c.Polygon({{bx - 6, 117}, {bx + 6, 117}, {bx + 4, 120}, {bx - 4, 120}}).Fill(0xFF7A5440);
        c.Polygon({{bx, 102}, {bx, 116}, {bx + 6, 116}}).Fill(0xFFFFFFFF);
        c.Polygon({{bx - 1, 105}, {bx - 1, 116}, {bx - 5, 116}}).Fill(0xFFF4E6D4);
    }
    // The tall headland on the right, banded rock, the lighthouse on top
    // casting its beam over the water.
    const std::vector<Point> headland = {{244, 68}, {200, 72}, {184, 92}, {176, 130}, {164, 176}, {152, 214}, {144, 240}, {244, 240}};
    // The same point list is used twice: once to fill the rock, then again as a clip, so the rock
    // bands cannot stray outside it.
    c.Polygon(headland).Fill(Paint::Linear(144, 0, 244, 0, {{0, 0xFFCC9C6E}, {0.45, 0xFFE6BA8A}, {1, 0xFFAE7E54}}));
    // The save and restore nest inside BeginPicture's save. After the restore, the clip returns to
    // the picture window alone.
    cairo_save(c.Cr());
    c.Polygon(headland);
    cairo_clip(c.Cr());
    for (int k = 0; k < 6; ++k) {
        const double y = 96 + k * 26;
        // Six curves 26 px apart, from y 96 downward, run past both sides of the headland and are
        // trimmed by the clip.
        CurvePath(c, {140, y + 6}, {180, y - 2}, {210, y + 8}, {244, y});
        c.Stroke(0x40704628, 2.2);
    }
    cairo_restore(c.Cr());
    c.Polygon({{244, 62}, {198, 66}, {188, 80}, {244, 80}}).Fill(Paint::Vertical(62, 80, 0xFF8ACC5A, 0xFF5EA842));
    // lx is the lighthouse's centre line and lb is its base; the grass cap drawn just before it
    // ends at y 80.
    const double lx = 214, lb = 70;
    // The light's beam is painted before the tower, so the tower covers the beam's narrow end. The
    // beam fades to nothing toward the left.
    c.Polygon({{lx - 22, 36}, {lx - 110, 8}, {lx - 116, 52}}).Fill(Paint::Linear(lx - 20, 0, lx - 116, 0, {{0, 0x60FFF4B0}, {1, 0x00FFF4B0}}));
    c.Polygon({{lx - 9, lb}, {lx - 6, 36}, {lx + 6, 36}, {lx + 9, lb}}).Fill(0xFFFFFFFF);
    for (int k = 0; k < 3; ++k) {
        const double y0 = 42 + k * 10;
        // Each band is 10 px below the last and slightly wider, following the tower's taper from
        // 12 px at y 36 to 18 px at y 70.
        c.Polygon({{lx - 6.5 - k * 0.8, y0}, {lx + 6.5 + k * 0.8, y0}, {lx + 7 + k * 0.9, y0 + 5}, {lx - 7 - k * 0.9, y0 + 5}})
            .Fill(0xFFE04A3A);
    }
    // The glow goes down before the lantern room so the room's outline stays crisp over it.
    SoftGlow(c, lx, 30, 30, 0xA0FFF0A0);
    c.Rect(lx - 7, 24, 14, 12).Fill(0xFFFFE880).Stroke(0xFF3A3A4A, 1.3);
    c.Polygon({{lx - 9, 24}, {lx, 13}, {lx + 9, 24}}).Fill(0xFFC0383A);
    // Foam at the foot of the headland, which ends at y 240.
    for (int i = 0; i < 8; ++i) c.Ellipse(rng.Range(140, 170), rng.Range(228, 240), rng.Range(5, 9), 2).Fill(0xD0FFFFFF);
    // The beach below the headland, foam along the water's edge.
    Ridge beach = Ridge::Make(rng, 236, 4, 180);
    beach.Fill(c, 0, kW, kH, Paint::Vertical(236, 300, 0xFFFFEABC, 0xFFEAC486));
    // Foam dashes start at x 60 and are spaced 12 px apart. Each is placed from the beach's height
    // at its centre, 1 px below it.
    for (double x = 60; x < kW; x += 12) c.Ellipse(x + 6, beach.Y(x + 6) + 1, 8, 1.8).Fill(0xD8FFFFFF);
    // The lower cliff on the left, grass on its brow.
    const std::vector<Point> cliff = {{-4, 178}, {30, 172}, {54, 192}, {68, 226}, {76, 262}, {80, 304}, {-4, 304}};
    // The lower cliff is drawn after the beach, so it covers the beach's left end.
    c.Polygon(cliff).Fill(Paint::Linear(-4, 0, 80, 0, {{0, 0xFF9A7056}, {1, 0xFFCC9C74}}));
    c.Polygon({{-4, 172}, {34, 166}, {52, 184}, {30, 180}, {-4, 186}}).Fill(Paint::Vertical(166, 186, 0xFF8ACC5A, 0xFF5EA842));
    Grass(c, rng, 26, 0, 46, 168, 182, 0xFF4E8A34, 0xFF9AD468);
    // Beach details: two stars, a shell and two rocks, all kept below the bottom band's top edge
    // at y 246 or just under it.
    c.Star(110, 246, 7, 3, 5, 0.3).Fill(0xFFFF8A5A).Stroke(0xFFC0502A, 1);
    c.Star(196, 250, 5, 2.2, 5, 0.1).Fill(0xFFFFB0C8);
    c.Ellipse(150, 252, 5, 3.4).Fill(0xFFF8F0F0).Stroke(0xFFD0A8A0, 1);
    for (auto [x, y, r] : {std::tuple{92.0, 256.0, 8.0}, std::tuple{214.0, 246.0, 10.0}})
        c.Ellipse(x, y, r, r * 0.55).Fill(Paint::Vertical(y - r * 0.55, y + r * 0.55, 0xFFB8B0B8, 0xFF7A7282));
    return EndPicture(c);
}

Image EmberleafWood() {
    Canvas c(kW, kH);
    BeginPicture(c);
    Rng rng(6413);
    const Argb leaves[] = {0xFFEE7A34, 0xFFF6AE3C, 0xFFD8503A, 0xFFF0CC48, 0xFFC8683A};
    // The sky gradient ends at y 200; the far ridge covers the area below that.
    c.Rect(0, 0, kW, kH).Fill(Paint::Linear(0, 0, 0, 200, {{0, 0xFFF8CC84}, {0.6, 0xFFFCE4B4}, {1, 0xFFFAEED4}}));
    Beams(c, 110, 190, -110, 3, 0x50FFF6D4);
    // The misty far wood, then the great trees of the glade.
    Ridge far = Ridge::Make(rng, 124, 10, 160);
    far.Fill(c, 0, kW, kH, Paint::Vertical(100, 200, 0xFFE8BC94, 0xFFDCA67C));
    for (int i = 0; i < 8; ++i) {
        // Trees are 32 px apart, starting at x 8, each jittered by up to 6 px.
        const double x = 8 + i * 32 + rng.Range(-6, 6);
        // Far trees use the leaf colours passed through Mix with the far ridge's top colour at
        // 0.45, so they sit toward the background tone.
        RoundTree(c, x, far.Y(x) + 16, rng.Range(42, 56), Mix(leaves[i % 5], 0xFFE8BC94, 0.45), 0xFFA07A5A);
    }
    Ridge mid = Ridge::Make(rng, 200, 6, 200);
    mid.Fill(c, 0, kW, kH, Paint::Vertical(176, 260, 0xFFD8A84C, 0xFFB4863A));
    for (int i = 0; i < 6; ++i) {
        // The glade's trees are 34 px apart from x 44. The index (i * 3) % 5 walks the palette as
        // 0, 3, 1, 4, 2, 0, so neighbouring trees differ in colour.
        const double x = 44 + i * 34 + rng.Range(-6, 6);
        RoundTree(c, x, mid.Y(x) + 10, rng.Range(118, 140), leaves[(i * 3) % 5], 0xFF6E4428);
    }
    // The rock on the left with its little fall, a bush of red leaves on top.
    c.Polygon({{-4, -4}, {40, -4}, {46, 36}, {40, 120}, {50, 176}, {42, 206}, {-4, 212}})
        .Fill(Paint::Linear(-4, 0, 50, 0, {{0, 0xFF7E6E68}, {1, 0xFFA08E82}}));
    // These are faint white ellipses scattered over the rock face.
    for (int i = 0; i < 5; ++i)
        c.Ellipse(rng.Range(2, 34), rng.Range(40, 200), rng.Range(5, 10), rng.Range(3, 5)).Fill(0x28FFFFFF);
    for (int i = 0; i < 6; ++i) {
        // Six overlapping discs 10 px apart along the rock top, starting just off the left edge. A
        // sine bumps them up and down by up to 4 px.
        const double bx = -4 + i * 10, by = 30 + 4 * std::sin(i * 1.7);
        c.Circle(bx, by, 11).Fill(Paint::Radial(bx - 3, by - 4, 1, bx, by, 11, {{0, 0xFFF6B048}, {1, 0xFFC85A2E}}));
    }
    // The little fall spills from just below the bush to near the rock's foot.
    Fall(c, rng, 14, 30, 36, 200);
    // The pond on the right with leaves afloat.
    c.Ellipse(196, 218, 46, 13).Fill(Paint::Vertical(205, 231, 0xFF9CD0D4, 0xFF5A9CA8)).Stroke(0xFF8A6440, 2);
    c.Ellipse(186, 214, 22, 2.2).Fill(0x60FFFFFF);
    // Each floating leaf takes its colour from rng.Next() % 5, an index into the five leaf
    // colours.
    for (int i = 0; i < 8; ++i) c.Ellipse(rng.Range(162, 230), rng.Range(212, 226), 2.6, 1.4).Fill(leaves[rng.Next() % 5]);
    // The forest floor, a path into the glade, leaves and toadstools.
    Ridge floor = Ridge::Make(rng, 234, 4, 200);
    floor.Fill(c, 0, kW, kH, Paint::Vertical(226, 300, 0xFFCC8A40, 0xFF925E2E));
    // The path is narrow at the glade (x 112-132) and widens to the bottom edge.
    c.Polygon({{98, 300}, {112, 232}, {132, 230}, {158, 300}}).Fill(Paint::Vertical(230, 300, 0xFFF0D09A, 0xFFD4A868));
    for (int i = 0; i < 110; ++i) {
        const double x = rng.Range(0, kW), y = rng.Range(232, 300);
        c.Ellipse(x, y, rng.Range(1.6, 3.4), rng.Range(0.9, 1.8)).Fill(leaves[rng.Next() % 5]);
    }
    // Each toadstool is a stem, then a cap centred on the stem's top, then two small white spots
    // on the cap.
    for (auto [x, y] : {std::pair{72.0, 246.0}, std::pair{88.0, 252.0}, std::pair{170.0, 248.0}}) {
        c.Rect(x - 1.5, y - 6, 3, 6).Fill(0xFFF6ECD8);
        c.Ellipse(x, y - 6, 6, 3.6).Fill(0xFFE0403A);
        c.Circle(x - 2, y - 7, 0.9).Fill(0xFFFFFFFF);
        c.Circle(x + 2, y - 6.5, 0.8).Fill(0xFFFFFFFF);
    }
    // The two corner trees are centred on the left and right edges, so only their inner halves
    // show.
    RoundTree(c, 0, 300, 100, 0xFFDE5E30, 0xFF5A3420);
    RoundTree(c, 240, 298, 112, 0xFFF2AA3A, 0xFF5A3420);
    // Leaves drifting down through the light.
    cairo_t* cr = c.Cr();
    // Up to 16 leaves are drawn; those that land in the ribbon band are skipped.
    for (int i = 0; i < 16; ++i) {
        const double x = rng.Range(50, 232), y = rng.Range(12, 240);
        // Leaves are kept out of y 124-176, which is the ribbon's band plus 4 px either side.
        // Skipped leaves use only the two position draws.
        if (y > 124 && y < 176) continue;
        // Translating and rotating lets each leaf be drawn as an ellipse at the origin with its
        // own tilt. The restore resets the transform for the next leaf.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.Range(0, kPi));
        c.Ellipse(0, 0, 3.2, 1.6).Fill(leaves[rng.Next() % 5]);
        cairo_restore(cr);
    }
    return EndPicture(c);
}

Image FrostveilPeaks() {
    Canvas c(kW, kH);
    BeginPicture(c);
    Rng rng(6404);
    // A clear winter sky with pale light falling between the peaks.
    c.Rect(0, 0, kW, kH).Fill(Paint::Linear(0, 0, 0, 200, {{0, 0xFF4A82D4}, {0.6, 0xFF90B8EC}, {1, 0xFFD8E6F8}}));
    // A single beam: equal ends with n = 1 put its centre at x 150, and dx = 0 makes it fall
    // straight down.
    Beams(c, 150, 150, 0, 1, 0x30FFFFFF);
    // Jagged peaks with snow caps.
    Ridge peaks = Ridge::Make(rng, 112, 46, 200, 0.8);
    peaks.Fill(c, 0, kW, kH, Paint::Linear(0, 80, 240, 220, {{0, 0xFF6E84C0}, {1, 0xFF46568E}}));
    {
        // The snow caps are one closed polygon. Its top edge follows the peaks every 3 px from
        // left to right, and its bottom edge comes back 22 px lower with a sine wobble of up to 7
        // px. That makes a band hugging the ridge line.
        std::vector<Point> pts;
        for (double x = 0; x <= kW; x += 3) pts.push_back({x, peaks.Y(x)});
        for (double x = kW; x >= 0; x -= 3) pts.push_back({x, peaks.Y(x) + 22 + 7 * std::sin(x * 0.12)});
        c.Polygon(pts).Fill(Paint::Vertical(60, 160, 0xFFFFFFFF, 0xFFDCE8F8));
    }
    Ridge near = Ridge::Make(rng, 196, 10, 180, 0.4);
    near.Fill(c, 0, kW, kH, Paint::Vertical(170, 260, 0xFFF4F8FF, 0xFFC8D8EE));
    for (int i = 0; i < 9; ++i) {
        // Each pine sits 14-24 px below the near ridge's height at its x, so the trees vary in
        // depth.
        const double x = rng.Range(0, 240);
        PineTree(c, x, near.Y(x) + 14 + rng.Range(0, 10), rng.Range(24, 38), 0xFF2E5A5A, 0xFF4E807A, true);
    }
    // The frozen lake and the cabin with warm windows on its shore.
    c.Ellipse(104, 228, 82, 13).Fill(Paint::Vertical(215, 241, 0xFFDCEEFA, 0xFFA4CAE4));
    // Short flat streaks across the ice, kept within the lake's vertical span.
    for (int i = 0; i < 5; ++i) c.Rect(rng.Range(40, 150), rng.Range(222, 234), rng.Range(12, 26), 1).Fill(0x90FFFFFF);
    Cottage(c, 172, 226, 44, 28, 0xFF8A5A3A, 0xFFF4F8FF, true);
    SoftGlow(c, 204, 186, 10, 0x60FFFFFF);
    Ridge front = Ridge::Make(rng, 254, 6, 200);
    front.Fill(c, 0, kW, kH, Paint::Vertical(242, 300, 0xFFFFFFFF, 0xFFD8E4F4));
    PineTree(c, 26, 292, 112, 0xFF24504A, 0xFF3E7466, true);
    PineTree(c, 226, 296, 86, 0xFF24504A, 0xFF3E7466, true);
    // Snowflakes are scattered over the whole card, each with a random opacity between 0.5 and
    // 0.95.
    for (int i = 0; i < 60; ++i)
        c.Circle(rng.Range(6, 234), rng.Range(6, 294), rng.Range(0.8, 2.2)).Fill(WithAlpha(0xFFFFFFFF, rng.Range(0.5, 0.95)));
    return EndPicture(c);
}

Image StarfallKeep() {
    Canvas c(kW, kH);
    BeginPicture(c);
    Rng rng(6405);
    c.Rect(0, 0, kW, kH).Fill(Paint::Linear(0, 0, 0, 250, {{0, 0xFF1E2866}, {0.55, 0xFF4C3C90}, {1, 0xFFA274B4}}));
    Stars(c, rng, 60, 8, 8, 232, 190, 0xFFFFFFFF);
    // The full moon and stars falling over the palace.
    SoftGlow(c, 172, 38, 54, 0xA0E0E4FF);
    c.Circle(172, 38, 15).Fill(Paint::Radial(168, 34, 2, 172, 38, 15, {{0, 0xFFFFFFF4}, {1, 0xFFEEE8CC}}));
    // Two faint discs on the moon's face.
    c.Circle(167, 34, 3).Fill(0x30A09A80);
    c.Circle(177, 43, 2.4).Fill(0x30A09A80);
    for (auto [sx, sy, len] : {std::tuple{58.0, 16.0, 40.0}, std::tuple{112.0, 12.0, 26.0}}) {
        // Each shooting star's trail is a thin triangle. It is 2.6 px tall at (sx, sy) and narrows
        // to the head at (sx + len, sy + 0.6 len); for the first star that is (98, 40). The
        // gradient is transparent at the head and most opaque at the tail.
        c.Polygon({{sx, sy - 1.3}, {sx + len, sy + len * 0.6}, {sx, sy + 1.3}})
            .Fill(Paint::Linear(sx + len, sy + len * 0.6, sx, sy, {{0, 0x00FFF0C0}, {1, 0xE0FFF0C0}}));
        // Glow is called before Fill on the same path, so the halo sits behind the star body.
        c.Star(sx + len, sy + len * 0.6, 4.5, 1.6, 4).Glow(3, 0xC0FFE8A0).Fill(0xFFFFFFF0);
    }
    Ridge hills = Ridge::Make(rng, 196, 8, 200);
    hills.Fill(c, 0, kW, kH, Paint::Vertical(180, 260, 0xFF4A4288, 0xFF2E2860));
    // The palace: a blue dome with a golden spire between white towers.
    const Argb wall = 0xFFEEE4F8, shade = 0xFFB8A8DC;
    // Draws one tower centred on x: a shaded body, a cone roof 1.5 w tall with a glow at its tip,
    // and windows every 22 px. Windows start at top + 10 and stop while they still fit 12 px above
    // base. For top 92 and base 228, that gives six windows, from y 102 to y 212.
    auto tower = [&](double x, double w, double top, double base) {
        c.Rect(x - w / 2, top, w, base - top).Fill(Paint::Linear(x - w / 2, 0, x + w / 2, 0, {{0, wall}, {1, shade}}));
        c.Polygon({{x - w * 0.7, top}, {x, top - w * 1.5}, {x + w * 0.7, top}})
            .Fill(Paint::Vertical(top - w * 1.5, top, 0xFF8A9AF6, 0xFF4E4EBA));
        SoftGlow(c, x, top - w * 1.5, 6, 0xA0FFE08A);
        for (double y = top + 10; y < base - 12; y += 22) {
            c.RoundRect(x - 2.5, y, 5, 9, 2.5).Fill(0xFFFFD46A);
            SoftGlow(c, x, y + 4, 8, 0x50FFD46A);
        }
    };
    // The dome is painted before the wall, which covers its lower half. Its top is at y 72, and
    // the spire continues from y 74 up to y 50.
    c.Ellipse(120, 120, 46, 48).Fill(Paint::Radial(106, 96, 4, 120, 120, 52, {{0, 0xFFAEB8FF}, {1, 0xFF5450C4}}));
    c.Polygon({{117, 74}, {120, 50}, {123, 74}}).Fill(0xFFFFD46A);
    SoftGlow(c, 120, 54, 14, 0xC0FFE08A);
    c.Rect(60, 118, 120, 110).Fill(Paint::Linear(60, 0, 180, 0, {{0, wall}, {1, shade}}));
    // Merlons are placed every 10 px while bx < 178, giving 12 of them from x 60 to x 170.
    for (double bx = 60; bx < 178; bx += 10) c.Rect(bx, 112, 5, 6).Fill(wall);
    // The towers are drawn after the wall so they overlap it. The two outer towers straddle the
    // wall's ends at x 60 and 180.
    tower(58, 24, 92, 228);
    tower(182, 24, 92, 228);
    tower(88, 16, 118, 228);
    tower(152, 16, 118, 228);
    for (double wx : {100.0, 132.0}) {
        c.RoundRect(wx, 186, 8, 16, 4).Fill(0xFFFFD46A);
        SoftGlow(c, wx + 4, 194, 12, 0x40FFD46A);
    }
    // The door is drawn last among the palace parts so it sits over the wall.
    c.RoundRect(110, 196, 20, 32, 10).Fill(0xFF3A2A5A).Stroke(0xFFB8A0D8, 1.2);
    // The reflecting pool, the garden and its lanterns.
    c.Rect(66, 229, 108, 17).Fill(Paint::Vertical(229, 246, 0xFF6A6ABA, 0xFF34347A));
    c.Ellipse(120, 237, 26, 2.5).Fill(0x50FFFFFF);
    Ridge front = Ridge::Make(rng, 248, 4, 200);
    front.Fill(c, 0, kW, kH, Paint::Vertical(236, 300, 0xFF34466A, 0xFF1E2A46));
    for (double x : {40.0, 86.0, 154.0, 200.0}) {
        c.Rect(x - 0.6, 236, 1.2, 16).Fill(0xFF1A1A2A);
        SoftGlow(c, x, 232, 12, 0x80FFB060);
        c.RoundRect(x - 3.5, 226, 7, 9, 3).Fill(0xFFFFA050);
    }
    // Blossom boughs reaching in from both sides.
    for (int side = 0; side < 2; ++side) {
        // side 0 draws the left bough and side 1 the right one. d flips every x offset, so the
        // same code mirrors the shapes.
        const double x = side == 0 ? 10 : 230, d = side == 0 ? 1 : -1;
        // The branch rises from the bottom edge to about y 70, leaning inward.
        CurvePath(c, {x - d * 12, 300}, {x - d * 4, 230}, {x + d * 10, 160}, {x + d * 4, 70});
        c.Stroke(0xFF3A2430, 7);
        for (int i = 0; i < 11; ++i) {
            // Blossoms gather between y 40 and y 104 around the branch top, offset mostly toward
            // the card's centre.
            const double bx = x + d * rng.Range(-14, 26), by = rng.Range(40, 104), br = rng.Range(9, 15);
            c.Circle(bx, by, br).Fill(Paint::Radial(bx - br * 0.3, by - br * 0.3, 1, bx, by, br,
                                                    {{0, 0xFFFFDCEE}, {0.6, 0xFFF4A2CC}, {1, 0xFFC86CA8}}));
        }
        // Small white specks are scattered among the blossoms.
        for (int i = 0; i < 12; ++i) c.Circle(x + d * rng.Range(-14, 34), rng.Range(36, 110), 1).Fill(0xFFFFFFFF);
    }
    return EndPicture(c);
}

}  // namespace

Image ChapterPicture(int chapter) {
    // Chapters 0 to 4 each map to one scene. Any other value goes to Fail with a message that
    // names the chapter.
    switch (chapter) {
    case 0: return CloverVale();
    case 1: return SaltwindCliffs();
    case 2: return EmberleafWood();
    case 3: return FrostveilPeaks();
    case 4: return StarfallKeep();
    default: Fail("interlevel: no picture for chapter " + std::to_string(chapter));
    }
}

}  // namespace gen
