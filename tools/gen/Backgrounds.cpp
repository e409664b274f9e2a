// The five chapter backgrounds, Data/backgrounds/back1.bsx to back5.bsx: a
// meadow village, seaside cliffs, an autumn forest, snowy mountains and a
// starlit palace. Each is painted over (-16, -16)-(1040, 784), since a level
// shows it zoomed in a little and shakes it, and is cut into images of at
// most 1024 x 1024. The places where the game's ambient particles rise (a
// waterfall, glittering water, sun or moon rays, falling petals) are painted
// to match them.
#include <cmath>
#include <string>

#include "Art.h"
#include "Scenery.h"

namespace gen {
namespace {

using namespace scene;

// The canvas is 1056 x 800. Every painter translates by kMargin, so its drawing coordinates run
// from -16 to 1040 across and from -16 to 784 down.
constexpr int kMargin = 16;
constexpr int kW = 1024 + 2 * kMargin, kH = 768 + 2 * kMargin;

// Covers the whole canvas with a gradient whose stops are spread between the top edge and y1.
void Sky(Canvas& c, std::vector<std::pair<double, Argb>> stops, double y1) {
    c.Rect(-kMargin, -kMargin, kW, kH).Fill(Paint::Linear(0, -kMargin, 0, y1, std::move(stops)));
}

// Light falling from above: a few soft translucent beams.
void Beams(Canvas& c, double x0, double x1, double angle, Argb colour) {
    // Four beams are centred at (i + 0.5) / 4 of the span from x0 to x1; 780 to 1010 gives 808.75,
    // 866.25, 923.75 and 981.25. Their half-widths alternate between 26 and 40. Each beam is a
    // trapezoid that starts above the top edge, runs 900 px along angle (with y pointing down, π/2
    // is straight down and 3π/4 is down and to the left), and widens 2.2 times. Its colour fades
    // to transparent at 70 % of that length.
    const double dx = std::cos(angle), dy = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        const double x = x0 + (x1 - x0) * (i + 0.5) / 4.0, w = 26 + 14 * (i % 2);
        const double len = 900;
        c.Polygon({{x - w, -20}, {x + w, -20}, {x + w * 2.2 + dx * len, -20 + dy * len}, {x - w * 2.2 + dx * len, -20 + dy * len}})
            .Fill(Paint::Linear(x, -20, x + dx * len * 0.7, -20 + dy * len * 0.7, {{0, colour}, {1, WithAlpha(colour, 0)}}));
    }
}

// The sheet of water has bands of colour across it. Below it come 40 white streaks and 14 foam
// circles around its foot. The generator is seeded from x0, so each waterfall gets its own
// streaks, which are the same in every run.
void Waterfall(Canvas& c, double x0, double x1, double top, double bottom) {
    c.Rect(x0, top, x1 - x0, bottom - top)
        .Fill(Paint::Linear(x0, 0, x1, 0, {{0, 0xFF6FB8E0}, {0.3, 0xFFBFE8FA}, {0.55, 0xFF8ED0F0}, {0.8, 0xFFD8F4FF}, {1, 0xFF6FB8E0}}));
    Rng rng(77 + static_cast<uint32_t>(x0));
    for (int i = 0; i < 40; ++i) {
        const double x = rng.Range(x0 + 3, x1 - 3), y = rng.Range(top, bottom - 30);
        c.RoundRect(x, y, 2.5, rng.Range(18, 50), 1.2).Fill(0xA0FFFFFF);
    }
    for (int i = 0; i < 14; ++i) {
        const double x = rng.Range(x0 - 20, x1 + 20);
        c.Circle(x, bottom + rng.Range(-8, 6), rng.Range(8, 18)).Fill(0xC8F4FCFF);
    }
}

// Layers are painted back to front. Every random placement comes from the one generator seeded
// 1001, drawn in a fixed sequence, so adding, removing or reordering any rng call moves everything
// drawn after it.
Image Meadow() {
    Canvas c(kW, kH);
    cairo_translate(c.Cr(), kMargin, kMargin);
    Rng rng(1001);
    Sky(c, {{0, 0xFF5FB4EA}, {0.6, 0xFFA8DAF6}, {1, 0xFFE9F7FF}}, 430);
    SoftGlow(c, 905, 60, 230, 0xC0FFF6C8);
    c.Circle(905, 60, 48).Fill(Paint::Radial(895, 50, 4, 905, 60, 48, {{0, 0xFFFFFFF0}, {1, 0xFFFFE58A}}));
    Beams(c, 780, 1010, 3 * kPi / 4, 0x38FFFBE0);
    Cloud(c, 560, 110, 46, 0xFFFFFFFF, 0xFFD6E8F6);
    Cloud(c, 300, 70, 34, 0xFFFFFFFF, 0xFFD6E8F6);
    Cloud(c, 760, 200, 28, 0xFFFFFFFF, 0xFFD6E8F6);
    Ridge::Make(rng, 390, 50, 520).Fill(c, -20, 1044, 790, Paint::Vertical(320, 480, 0xFF9BC6C9, 0xFFB9DCCB));
    // The middle hills are kept so that the village, the windmill and the trees can stand on their
    // outline through Y.
    Ridge hills = Ridge::Make(rng, 470, 38, 460);
    hills.Fill(c, -20, 1044, 790, Paint::Vertical(420, 620, 0xFF8CCB5E, 0xFF5FA842));
    // The village on the middle hills, with a windmill.
    for (int i = 0; i < 5; ++i) {
        // Five cottages are spaced 95 px apart from 330, each shifted by up to 15 px, and each
        // gets its own roof colour by index.
        const double x = 330 + i * 95 + rng.Range(-15, 15);
        const Argb roofs[] = {0xFFD0533C, 0xFFE0823A, 0xFFB54A5E, 0xFFCC5A3A, 0xFF8A5AB0};
        // The base height is sampled 20 px to the right of x on the hill outline, then lowered by
        // 10 px.
        Cottage(c, x, hills.Y(x + 20) + 10, 44, 30, 0xFFF6EBD2, roofs[i], false);
    }
    // The windmill has a tapered tower 90 px tall with a cap. Four sails are set a quarter turn
    // apart from 0.4 rad; each is a thin triangle 70 px long, 0.12 rad to either side of its
    // angle. The hub is at my - 96.
    const double mx = 820, my = hills.Y(mx) + 8;
    c.Polygon({{mx - 22, my}, {mx - 12, my - 90}, {mx + 12, my - 90}, {mx + 22, my}}).Fill(Paint::Vertical(my - 90, my, 0xFFF2E6CF, 0xFFCDB894));
    c.Polygon({{mx - 16, my - 88}, {mx, my - 112}, {mx + 16, my - 88}}).Fill(0xFFB5473A);
    for (int k = 0; k < 4; ++k) {
        const double a = k * kPi / 2 + 0.4;
        c.Polygon({{mx, my - 96}, {mx + std::cos(a - 0.12) * 70, my - 96 + std::sin(a - 0.12) * 70},
                   {mx + std::cos(a + 0.12) * 70, my - 96 + std::sin(a + 0.12) * 70}})
            .Fill(0xFFF8F0E0)
            .Stroke(0xFF8A6A4A, 1.5);
    }
    c.Circle(mx, my - 96, 5).Fill(0xFF6A4A2A);
    // The trees are painted after the village, so they overlap it.
    for (int i = 0; i < 9; ++i) {
        const double x = rng.Range(250, 1000);
        RoundTree(c, x, hills.Y(x) + 14, rng.Range(40, 60), 0xFF4E9A3A, 0xFF6B4A2E);
    }
    // The cliff and its waterfall on the left.
    c.Polygon({{-20, -20}, {240, -20}, {262, 120}, {248, 300}, {270, 470}, {300, 560}, {-20, 600}})
        .Fill(Paint::Linear(-20, 0, 300, 0, {{0, 0xFF7C7A8A}, {0.7, 0xFF9A98A6}, {1, 0xFF6E6C7C}}));
    // Pale translucent ellipses give texture to the cliff face.
    for (int i = 0; i < 16; ++i)
        c.Ellipse(rng.Range(0, 240), rng.Range(0, 560), rng.Range(16, 40), rng.Range(8, 18)).Fill(0x30FFFFFF);
    c.Polygon({{-20, -20}, {250, -20}, {240, 30}, {190, 50}, {120, 38}, {40, 52}, {-20, 40}}).Fill(0xFF5FA842);
    // The pool ellipse sits at y 500, just under the waterfall's foot at 470, where its foam
    // circles fall.
    Waterfall(c, 140, 212, 36, 470);
    c.Ellipse(176, 500, 130, 34).Fill(Paint::Vertical(470, 530, 0xFF7CC4EA, 0xFF4E9CCC));
    // The meadow in front.
    Ridge front = Ridge::Make(rng, 640, 26, 700);
    // The front meadow, with its grass and flowers in the 640–784 band, is painted over everything
    // behind it.
    front.Fill(c, -20, 1044, 790, Paint::Vertical(600, 784, 0xFF7CC54E, 0xFF3E8A2E));
    Grass(c, rng, 420, -16, 1040, 640, 784, 0xFF3A7E28, 0xFF8AD45A);
    Flowers(c, rng, 160, -16, 1040, 650, 780, {0xFFFF7FA8, 0xFFFFFFFF, 0xFFFFD34A, 0xFFB08AF0, 0xFFFF9A5A});
    // Two large trees at the edges frame the scene and are painted last.
    RoundTree(c, 40, 720, 230, 0xFF3F8E34, 0xFF5E3E24);
    RoundTree(c, 990, 730, 250, 0xFF4A9A38, 0xFF5E3E24);
    return c.ToImage();
}

Image Seaside() {
    Canvas c(kW, kH);
    cairo_translate(c.Cr(), kMargin, kMargin);
    Rng rng(2002);
    // The sun sits low at (255, 232), just above the sea's horizon at y 300.
    Sky(c, {{0, 0xFF6AA6E0}, {0.55, 0xFFF7C6A0}, {1, 0xFFFFE2B4}}, 300);
    SoftGlow(c, 255, 232, 240, 0xB0FFE6B0);
    c.Circle(255, 232, 40).Fill(Paint::Radial(250, 226, 4, 255, 232, 40, {{0, 0xFFFFFBE8}, {1, 0xFFFFD27A}}));
    Cloud(c, 620, 90, 40, 0xFFFFF4EA, 0xFFF0C6B4);
    Cloud(c, 880, 150, 30, 0xFFFFF4EA, 0xFFF0C6B4);
    Cloud(c, 420, 60, 24, 0xFFFFF4EA, 0xFFF0C6B4);
    // The sea with a glittering path under the sun and waves further out.
    c.Rect(-20, 300, 1064, 500).Fill(Paint::Vertical(300, 784, 0xFF4E9CCF, 0xFF1F5E99));
    // The glitter path is a trapezoid centred under the sun, 215–295 wide at the horizon and
    // 90–420 at the bottom edge, and its gradient fades to transparent at both sides.
    c.Polygon({{215, 300}, {295, 300}, {420, 784}, {90, 784}}).Fill(Paint::Linear(90, 0, 420, 0, {{0, 0x00FFE6B0}, {0.5, 0x60FFE6B0}, {1, 0x00FFE6B0}}));
    for (int i = 0; i < 90; ++i) {
        // A glint's spread and length grow with depth: at y 300 the half-spread is 40 and the
        // length 8, and at y 560 they are about 125.8 and 28.8, so the glints follow the path as
        // it widens.
        const double y = rng.Range(302, 560), half = 40 + (y - 300) * 0.33;
        const double x = rng.Range(255 - half, 255 + half), w = 8 + (y - 300) * 0.08;
        c.RoundRect(x, y, w, 2.2, 1).Fill(0xC0FFF4D0);
    }
    for (int i = 0; i < 260; ++i) {
        const double y = rng.Range(305, 780), x = rng.Range(-16, 1040);
        // Wave marks grow with depth as well: at y 780 one is 6 + 480 × 0.06 = 34.8 px long and
        // about 3.5 px tall. About half are light and half dark.
        const double w = 6 + (y - 300) * 0.06;
        c.RoundRect(x, y, w, 1.6 + (y - 300) * 0.004, 1).Fill(rng.Unit() < 0.5 ? 0x70FFFFFF : 0x40103A6A);
    }
    // Sailboats on the horizon.
    for (double bx : {520.0, 690.0}) {
        // Each boat has a hull between y 318 and 326, a white mainsail and a smaller sail set to
        // its left.
        c.Polygon({{bx - 16, 318}, {bx + 16, 318}, {bx + 10, 326}, {bx - 10, 326}}).Fill(0xFF6A4A3A);
        c.Polygon({{bx, 280}, {bx, 316}, {bx + 16, 316}}).Fill(0xFFFFFFFF);
        c.Polygon({{bx - 2, 286}, {bx - 2, 316}, {bx - 14, 316}}).Fill(0xFFF0E2D0);
    }
    // Gulls.
    for (int i = 0; i < 6; ++i) {
        const double gx = rng.Range(380, 900), gy = rng.Range(120, 240), s = rng.Range(5, 9);
        cairo_t* cr = c.Cr();
        // Each gull is built directly on the Cairo context as two curves meeting at (gx, gy). The
        // path is started fresh first, so Stroke draws only this gull.
        cairo_new_path(cr);
        cairo_move_to(cr, gx - s, gy);
        cairo_curve_to(cr, gx - s * 0.6, gy - s * 0.6, gx - s * 0.2, gy - s * 0.5, gx, gy);
        cairo_curve_to(cr, gx + s * 0.2, gy - s * 0.5, gx + s * 0.6, gy - s * 0.6, gx + s, gy);
        c.Stroke(0xFF3A4050, 1.6);
    }
    // The right headland with its lighthouse.
    c.Polygon({{1044, 200}, {930, 210}, {880, 280}, {860, 340}, {820, 420}, {790, 520}, {770, 560}, {1044, 560}})
        .Fill(Paint::Linear(780, 0, 1044, 0, {{0, 0xFFB88A62}, {0.5, 0xFFD6A878}, {1, 0xFFA07050}}));
    c.Polygon({{1044, 196}, {928, 206}, {900, 226}, {1044, 230}}).Fill(0xFF6DB04A);
    const double lx = 980;
    c.Polygon({{lx - 18, 206}, {lx - 11, 80}, {lx + 11, 80}, {lx + 18, 206}}).Fill(0xFFFFFFFF);
    for (int k = 0; k < 3; ++k) {
        const double y0 = 100 + k * 36;
        // Three red bands, each 16 px tall, sit at y 100, 136 and 172. They widen with k to follow
        // the tower's taper from a half-width of 11 at y 80 to 18 at y 206, and stand half a pixel
        // or so out from the wall.
        c.Polygon({{lx - 12.5 - k * 1.5, y0}, {lx + 12.5 + k * 1.5, y0}, {lx + 13.5 + k * 1.7, y0 + 16}, {lx - 13.5 - k * 1.7, y0 + 16}})
            .Fill(0xFFD2443A);
    }
    // The lantern room runs from y 62 to 80, on top of the tower, and the glow is centred on it.
    c.Rect(lx - 14, 62, 28, 18).Fill(0xFFFFE27A).Stroke(0xFF3A3A4A, 2);
    c.Polygon({{lx - 17, 62}, {lx, 44}, {lx + 17, 62}}).Fill(0xFFB0383A);
    SoftGlow(c, lx, 70, 70, 0x90FFF0A0);
    // The near beach with rocks, shells and grass.
    Ridge beach = Ridge::Make(rng, 680, 22, 600);
    beach.Fill(c, -20, 1044, 790, Paint::Vertical(640, 784, 0xFFF6DDA8, 0xFFE0B878));
    for (int i = 0; i < 60; ++i) {
        // Foam ellipses are laid 2 px below the beach's outline, where it meets the sea.
        const double x = rng.Range(-16, 1040), y = beach.Y(x) + 2;
        c.Ellipse(x, y, rng.Range(10, 20), 3).Fill(0xB0FFFFFF);
    }
    // A rocky cliff on the left has a grass cap and grass of its own. Rocks and five-pointed
    // shells are scattered over the sand between y 700 and 770.
    c.Polygon({{-20, 480}, {60, 470}, {140, 520}, {190, 600}, {230, 700}, {240, 790}, {-20, 790}})
        .Fill(Paint::Linear(-20, 0, 240, 0, {{0, 0xFF8A6248}, {1, 0xFFC0906A}}));
    c.Polygon({{-20, 476}, {64, 466}, {120, 490}, {-20, 500}}).Fill(0xFF6DB04A);
    Grass(c, rng, 60, -16, 110, 462, 490, 0xFF4E8A34, 0xFF8ACB5A);
    for (int i = 0; i < 12; ++i) {
        const double x = rng.Range(260, 1000), y = rng.Range(700, 770);
        c.Ellipse(x, y, rng.Range(14, 30), rng.Range(8, 14)).Fill(Paint::Vertical(y - 14, y + 10, 0xFFA8A0A8, 0xFF6A6272));
    }
    for (int i = 0; i < 10; ++i) {
        const double x = rng.Range(260, 1000), y = rng.Range(700, 770);
        c.Star(x, y, 7, 3, 5, rng.Range(0, 1)).Fill(rng.Unit() < 0.5 ? 0xFFFF8A6A : 0xFFFFB0C8);
    }
    return c.ToImage();
}

Image Autumn() {
    Canvas c(kW, kH);
    cairo_translate(c.Cr(), kMargin, kMargin);
    Rng rng(3003);
    Sky(c, {{0, 0xFFF2C27A}, {0.6, 0xFFF8DFAA}, {1, 0xFFF3E6C4}}, 480);
    Beams(c, 480, 720, 3 * kPi / 4, 0x40FFF3C8);
    Ridge far = Ridge::Make(rng, 360, 40, 400);
    far.Fill(c, -20, 1044, 790, Paint::Vertical(300, 500, 0xFFD9A77A, 0xFFC88A62));
    // The five leaf colours are shared by the trees, the pond's floating leaves and the leaves on
    // the ground.
    const Argb leaves[] = {0xFFE06A2A, 0xFFF0A030, 0xFFC8402E, 0xFFE8C040, 0xFFB8582A};
    for (int i = 0; i < 18; ++i) {
        const double x = rng.Range(-16, 1040);
        // The far trees mix their leaf colour with the far hill's colour, so they recede.
        RoundTree(c, x, far.Y(x) + 40, rng.Range(90, 140), Mix(leaves[i % 5], 0xFFD9A77A, 0.45), 0xFF8A6248);
    }
    Ridge mid = Ridge::Make(rng, 520, 30, 520);
    mid.Fill(c, -20, 1044, 790, Paint::Vertical(470, 700, 0xFFC4963A, 0xFF9A6E2A));
    for (int i = 0; i < 14; ++i) {
        const double x = 120 + i * 66 + rng.Range(-20, 20);
        // leaves[(i * 3) % 5] runs through the colours 0, 3, 1, 4, 2, so neighbouring trees
        // differ.
        RoundTree(c, x, mid.Y(x) + 24, rng.Range(150, 210), leaves[(i * 3) % 5], 0xFF5E3A22);
    }
    // The rocks and little fall on the left.
    c.Polygon({{-20, -20}, {130, -20}, {140, 80}, {120, 300}, {150, 420}, {-20, 440}})
        .Fill(Paint::Linear(-20, 0, 150, 0, {{0, 0xFF6E5E58}, {1, 0xFF8E7C70}}));
    for (int i = 0; i < 10; ++i)
        c.Ellipse(rng.Range(-10, 110), rng.Range(0, 420), rng.Range(12, 30), rng.Range(6, 14)).Fill(0x28FFFFFF);
    // Nine orange bushes line the top of the rock. Their heights follow a sine wave 8 px deep.
    for (int i = 0; i < 9; ++i) {
        const double bx = -10 + i * 16, by = 76 + 8 * std::sin(i * 1.7);
        c.Circle(bx, by, 18).Fill(Paint::Radial(bx - 5, by - 6, 2, bx, by, 18, {{0, 0xFFF0A040}, {1, 0xFFB8502A}}));
    }
    Waterfall(c, 42, 98, 86, 300);
    // The pond on the right, with fallen leaves floating.
    c.Ellipse(915, 520, 150, 56).Fill(Paint::Vertical(470, 580, 0xFF8EC4C8, 0xFF4E8E9A)).Stroke(0xFF6E5030, 4);
    for (int i = 0; i < 12; ++i)
        c.Ellipse(rng.Range(800, 1020), rng.Range(490, 560), 5, 2.5).Fill(leaves[rng.Next() % 5]);
    // The forest floor and a path.
    Ridge floor = Ridge::Make(rng, 640, 20, 640);
    floor.Fill(c, -20, 1044, 790, Paint::Vertical(600, 784, 0xFFB8742E, 0xFF7A4A22));
    // The light path narrows from the bottom edge up to y 630 and lies between the ground colour
    // and the leaves scattered over it.
    c.Polygon({{430, 790}, {470, 640}, {540, 630}, {640, 790}}).Fill(Paint::Vertical(630, 790, 0xFFE2C08A, 0xFFC89A5A));
    for (int i = 0; i < 300; ++i) {
        const double x = rng.Range(-16, 1040), y = rng.Range(630, 784);
        c.Ellipse(x, y, rng.Range(3, 7), rng.Range(1.5, 3.5)).Fill(leaves[rng.Next() % 5]);
    }
    // Each of the six mushrooms has a stem, a red cap and two white spots.
    for (int i = 0; i < 6; ++i) {
        const double x = rng.Range(40, 1000), y = rng.Range(690, 760);
        c.Rect(x - 3, y - 12, 6, 12).Fill(0xFFF6ECD8);
        c.Ellipse(x, y - 12, 12, 7).Fill(0xFFD8362E);
        c.Circle(x - 4, y - 14, 1.8).Fill(0xFFFFFFFF);
        c.Circle(x + 4, y - 13, 1.5).Fill(0xFFFFFFFF);
    }
    RoundTree(c, 10, 760, 300, 0xFFD0542A, 0xFF4E2E1A);
    RoundTree(c, 1010, 770, 280, 0xFFE8A030, 0xFF4E2E1A);
    return c.ToImage();
}

Image Snowy() {
    Canvas c(kW, kH);
    cairo_translate(c.Cr(), kMargin, kMargin);
    Rng rng(4004);
    Sky(c, {{0, 0xFF6C9AD8}, {0.6, 0xFFB4CCEC}, {1, 0xFFE6EEF8}}, 420);
    Beams(c, 540, 760, kPi / 2, 0x30FFFFFF);
    // The peaks are the tallest ridge, with the highest outline and the widest swing.
    Ridge peaks = Ridge::Make(rng, 250, 120, 560, 0.75);
    peaks.Fill(c, -20, 1044, 790, Paint::Vertical(120, 460, 0xFF8C9EC4, 0xFF6A7EA8));
    // Snow caps: the upper part of the same outline, in white.
    {
        // The snow cap follows the peak outline from left to right every 4 px, then returns 40 px
        // lower with a sine wobble of ±16 px, so the white band is 24 to 56 px deep. Where a peak
        // rises above y 0, the lower edge is measured from y 0.
        std::vector<Point> pts;
        for (double x = -20; x <= 1044; x += 4) pts.push_back({x, peaks.Y(x)});
        for (double x = 1044; x >= -20; x -= 4) pts.push_back({x, std::max(peaks.Y(x), 0.0) + 40 + 16 * std::sin(x * 0.05)});
        c.Polygon(pts).Fill(Paint::Vertical(120, 320, 0xFFFFFFFF, 0xFFDCE6F4));
    }
    Ridge near = Ridge::Make(rng, 430, 50, 420, 0.4);
    near.Fill(c, -20, 1044, 790, Paint::Vertical(360, 560, 0xFFF2F6FC, 0xFFC8D6EA));
    for (int i = 0; i < 30; ++i) {
        const double x = rng.Range(-16, 1040);
        // Thirty pines stand 30 to 60 px below the near ridge's outline, so their bases are hidden
        // in the snow.
        PineTree(c, x, near.Y(x) + 30 + rng.Range(0, 30), rng.Range(50, 80), 0xFF2E5A4E, 0xFF4E8070, true);
    }
    // The frozen lake and a cabin with warm windows.
    c.Ellipse(560, 600, 330, 60).Fill(Paint::Vertical(540, 660, 0xFFD6ECF8, 0xFF9CC4E0));
    for (int i = 0; i < 8; ++i) c.Rect(rng.Range(300, 780), rng.Range(575, 625), rng.Range(40, 90), 2).Fill(0x80FFFFFF);
    Cottage(c, 820, 560, 90, 56, 0xFF8A5A3A, 0xFFF4F8FF, true);
    c.Rect(884, 468, 10, 10).Fill(0xFF6A4A3A);
    SoftGlow(c, 890, 450, 20, 0x60FFFFFF);
    // The front snowbank and the three large pines cover the bottom edge.
    Ridge front = Ridge::Make(rng, 680, 24, 560);
    front.Fill(c, -20, 1044, 790, Paint::Vertical(640, 784, 0xFFFFFFFF, 0xFFD0DEF0));
    PineTree(c, 40, 770, 320, 0xFF24504A, 0xFF3E7466, true);
    PineTree(c, 990, 780, 300, 0xFF24504A, 0xFF3E7466, true);
    PineTree(c, 140, 760, 160, 0xFF2A5A50, 0xFF467C6E, true);
    // Snowflakes.
    for (int i = 0; i < 260; ++i)
        c.Circle(rng.Range(-16, 1040), rng.Range(-16, 784), rng.Range(1, 3.2)).Fill(WithAlpha(0xFFFFFFFF, rng.Range(0.5, 0.95)));
    return c.ToImage();
}

Image Palace() {
    Canvas c(kW, kH);
    cairo_translate(c.Cr(), kMargin, kMargin);
    Rng rng(5005);
    Sky(c, {{0, 0xFF101A44}, {0.55, 0xFF3A2C6E}, {1, 0xFF8A5A9A}}, 560);
    // Stars fill only the upper sky, down to y 420. The moon gets two faint spots.
    Stars(c, rng, 260, -16, -16, 1040, 420, 0xFFFFFFFF);
    SoftGlow(c, 760, 70, 200, 0x90D8E0FF);
    c.Circle(760, 70, 44).Fill(Paint::Radial(750, 62, 4, 760, 70, 44, {{0, 0xFFFFFFF4}, {1, 0xFFE8E4C8}}));
    c.Circle(744, 60, 8).Fill(0x30A09A80);
    c.Circle(772, 86, 6).Fill(0x30A09A80);
    Beams(c, 650, 870, 3 * kPi / 4, 0x22D8E0FF);
    Ridge hills = Ridge::Make(rng, 520, 30, 500);
    hills.Fill(c, -20, 1044, 790, Paint::Vertical(460, 700, 0xFF3A3470, 0xFF241E4A));
    // The palace: a great dome between towers, windows lit.
    const Argb wall = 0xFFE8DCF4, shade = 0xFFB8A6D8;
    // Each tower's body runs from top to base with a wall-to-shade gradient. Its cone roof is 1.6
    // w tall and 1.4 w wide, with a glow at the tip. Lit windows sit every 34 px from top + 16
    // while y stays under base - 20; top 300 and base 550 give seven, at 316 to 520.
    auto tower = [&](double x, double w, double top, double base) {
        c.Rect(x - w / 2, top, w, base - top).Fill(Paint::Linear(x - w / 2, 0, x + w / 2, 0, {{0, wall}, {1, shade}}));
        c.Polygon({{x - w * 0.7, top}, {x, top - w * 1.6}, {x + w * 0.7, top}}).Fill(Paint::Vertical(top - w * 1.6, top, 0xFF7A8AF0, 0xFF4A4AB0));
        SoftGlow(c, x, top - w * 1.6, 10, 0xA0FFE08A);
        for (double y = top + 16; y < base - 20; y += 34) c.RoundRect(x - 4, y, 8, 14, 4).Fill(0xFFFFD46A);
    };
    // The dome is drawn first, so the wall block, which starts at y 380, hides its lower half.
    // Battlements run every 20 px along y 370, and a golden spire tops the dome.
    c.Ellipse(512, 380, 120, 110).Fill(Paint::Radial(480, 320, 10, 512, 380, 130, {{0, 0xFF9AA8FF}, {1, 0xFF4A44B8}}));
    c.Rect(300, 380, 424, 170).Fill(Paint::Linear(300, 0, 724, 0, {{0, wall}, {1, shade}}));
    for (double bx = 300; bx < 720; bx += 20) c.Rect(bx, 370, 10, 10).Fill(wall);
    c.Polygon({{505, 272}, {512, 236}, {519, 272}}).Fill(0xFFFFD46A);
    SoftGlow(c, 512, 240, 26, 0xC0FFE08A);
    // The tall towers stand at the wall's two ends. The shorter pair stand between them.
    tower(300, 40, 300, 550);
    tower(724, 40, 300, 550);
    tower(380, 30, 350, 550);
    tower(644, 30, 350, 550);
    // Seven lit windows sit 60 px apart from 332 to 692. The dark arched door between 488 and 536
    // is centred on the dome at 512.
    for (int i = 0; i < 7; ++i) {
        const double x = 332 + i * 60;
        c.RoundRect(x, 470, 18, 34, 9).Fill(0xFFFFD46A);
        SoftGlow(c, x + 9, 487, 24, 0x40FFD46A);
    }
    c.RoundRect(488, 470, 48, 80, 24).Fill(0xFF3A2A5A);
    // Reflecting pool and garden terraces.
    c.Rect(300, 556, 424, 70).Fill(Paint::Vertical(556, 626, 0xFF5A5AA8, 0xFF2A2A6A));
    c.Ellipse(512, 590, 80, 8).Fill(0x50FFFFFF);
    Ridge front = Ridge::Make(rng, 660, 18, 600);
    front.Fill(c, -20, 1044, 790, Paint::Vertical(630, 784, 0xFF2C3E5A, 0xFF18223A));
    // Blossom trees on both sides, their petals about to fall.
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? 150 : 900;
        cairo_t* cr = c.Cr();
        cairo_new_path(cr);
        cairo_move_to(cr, x - 20, 790);
        cairo_curve_to(cr, x - 10, 600, x + (side ? 40 : -40), 400, x + (side ? -30 : 30), 210);
        cairo_line_to(cr, x + (side ? -10 : 10), 210);
        cairo_curve_to(cr, x + (side ? 60 : -60), 400, x + 20, 600, x + 24, 790);
        cairo_close_path(cr);
        c.Fill(0xFF3A2430);
        for (int i = 0; i < 26; ++i) {
            const double bx = x + rng.Range(-150, 150), by = rng.Range(110, 300), br = rng.Range(30, 60);
            c.Circle(bx, by, br).Fill(Paint::Radial(bx - br * 0.3, by - br * 0.3, 2, bx, by, br,
                                                    {{0, 0xFFFFD8EC}, {0.6, 0xFFF09AC8}, {1, 0xFFC064A0}}));
        }
        for (int i = 0; i < 40; ++i) c.Circle(x + rng.Range(-160, 160), rng.Range(100, 320), 2).Fill(0xFFFFFFFF);
    }
    // Eight lamps are set 135 px apart from x 40 to 985, on y 700 and 720 by turns. Each has a
    // post, a glow and a glass.
    for (int i = 0; i < 8; ++i) {
        const double x = 40 + i * 135, y = 700 + (i % 2) * 20;
        c.Rect(x - 1, y - 40, 2, 40).Fill(0xFF1A1A2A);
        SoftGlow(c, x, y - 48, 30, 0x80FFB060);
        c.RoundRect(x - 8, y - 58, 16, 20, 6).Fill(0xFFFF9A4A);
    }
    return c.ToImage();
}

void WriteBackground(Context& ctx, int n, const Image& picture) {
    SpriteSet set("Data/backgrounds/back" + std::to_string(n) + ".bsx");
    SpriteSet::FrameDef f;
    // The picture is cut into pieces and each piece keeps its offset less the margin, so the
    // frame's coordinates match the level's, where the screen starts at 0 and the painting reaches
    // to -16.
    for (const Tile& t : SplitWide(picture, 32)) f.parts.push_back({set.AddOwnImage(t.img), t.x - kMargin, t.y - kMargin});
    // The bounding box covers the whole painted area, margin included, 1056 x 800 from (-16, -16).
    f.bbox = Box{-kMargin, -kMargin, kW, kH};
    int frame = set.AddFrame(std::move(f));
    // The single frame is animation 0 and is required, so Write checks that the set holds it.
    set.SetAnimation(0, "BACKGROUND", {{frame, 10}});
    set.Require({{0, 1, "chapter background"}});
    set.Write(ctx);
}

}  // namespace
}  // namespace gen

GEN_STAGE(60, "backgrounds") {
    // Backgrounds 1 to 5 are written in chapter order.
    gen::WriteBackground(ctx, 1, gen::Meadow());
    gen::WriteBackground(ctx, 2, gen::Seaside());
    gen::WriteBackground(ctx, 3, gen::Autumn());
    gen::WriteBackground(ctx, 4, gen::Snowy());
    gen::WriteBackground(ctx, 5, gen::Palace());
}
