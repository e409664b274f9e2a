// The main menu's sprite set, Data/interfaces/main_menu.bsx:
//   0/0 the background (a castle valley at golden hour), 1024 x 768;
//   1/0 the banner's rod, drawn over the swaying banner;
//   1/1 not drawn: its box places the banner (the wave grid) and its first
//       module is the banner picture, alone on a power-of-two image;
//   2/0 the panel behind the buttons; 2/1-2/4 the caption plaques of the
//       high scores, players, options and play buttons;
//   3/0-3/4 the hot spots: high scores, players, options, play, quit (their
//       boxes are the click areas);
//   4/0 the foreground (a blossom branch), within y 0-268, since the credits
//       screen also draws it at (0, 500);
//   5/0 the credits background, with a ledge at y 500 for that branch.
// The castle's beacon crystal sits at (275, 160), where the menu's light rays
// spring from.
#include <cmath>

#include "Art.h"
#include "Scenery.h"

namespace gen {
namespace {

using namespace scene;

// A box in menu-screen pixels, with (x, y) its top-left corner. The painters size their canvases
// from these, and the stage places pictures and click boxes by them.
struct Rect {
    int x, y, w, h;
};
// The hot spots by index: 0 high scores, 1 players, 2 options, 3 play, 4 quit.
constexpr Rect kSpots[5] = {{672, 574, 256, 74}, {672, 402, 256, 74}, {672, 488, 256, 74}, {660, 284, 280, 100},
                            {950, 694, 62, 62}};
constexpr Rect kBanner = {560, 44, 420, 200};
// Panel() draws this box 10 px inside a canvas 20 px larger, so the stage places that picture at
// (626, 248) to line the frame up with this box.
constexpr Rect kPanel = {636, 258, 328, 412};

// Draws a castle centred on cx with its ground line at base, and later shapes cover earlier ones.
// The keep's top is base − 260, so base 420 puts it at y 160, the crystal's height.
void Castle(Canvas& c, double cx, double base, Argb wall, Argb shade, Argb roof, Argb window) {
    // One tower centred on x: a shaded wall from top down to base, merlons w/8 wide every w/4, a
    // roof rising 1.5·w above top, and windows every 40 px.
    auto tower = [&](double x, double w, double top) {
        c.Rect(x - w / 2, top, w, base - top).Fill(Paint::Linear(x - w / 2, 0, x + w / 2, 0, {{0, wall}, {1, shade}}));
        // The −2 stops a merlon from starting at the right edge: for w 44 the merlons start at x −
        // 22, −11, 0 and 11, and the one at 22 is dropped.
        for (double bx = x - w / 2; bx < x + w / 2 - 2; bx += w / 4)
            c.Rect(bx, top - 8, w / 8, 8).Fill(wall);
        c.Polygon({{x - w * 0.62, top - 6}, {x, top - w * 1.5}, {x + w * 0.62, top - 6}})
            .Fill(Paint::Linear(x - w, 0, x + w, 0, {{0, Lighten(roof, 0.2)}, {1, Darken(roof, 0.2)}}));
        for (double y = top + 18; y < base - 24; y += 40) c.RoundRect(x - 4, y, 8, 16, 4).Fill(window);
    };
    c.Rect(cx - 110, base - 120, 220, 120).Fill(Paint::Linear(cx - 110, 0, cx + 110, 0, {{0, wall}, {1, shade}}));
    for (double bx = cx - 110; bx < cx + 104; bx += 18) c.Rect(bx, base - 130, 9, 10).Fill(wall);
    tower(cx - 110, 44, base - 190);
    tower(cx + 110, 44, base - 190);
    tower(cx - 50, 36, base - 170);
    tower(cx, 56, base - 260);  // the keep, crowned with the crystal
    c.RoundRect(cx - 22, base - 60, 44, 60, 22).Fill(0xFF4A3428);
}

// The fixed seed gives the same picture on every run. Each random draw shifts the ones after it,
// so adding or reordering a call moves everything painted later.
Image MenuBackground() {
    Canvas c(1024, 768);
    Rng rng(9001);
    c.Rect(0, 0, 1024, 768).Fill(Paint::Linear(0, 0, 0, 520, {{0, 0xFF4C7CC8}, {0.5, 0xFFE8A6B0}, {1, 0xFFFFD89A}}));
    SoftGlow(c, 470, 380, 380, 0x90FFE8B0);
    Stars(c, rng, 40, 0, 0, 1024, 160, 0xC0FFFFFF);
    Cloud(c, 120, 90, 30, 0xFFFFF0F0, 0xFFE8B8C8);
    Cloud(c, 470, 150, 38, 0xFFFFF0F0, 0xFFE8B8C8);
    Cloud(c, 960, 300, 34, 0xFFFFF0F0, 0xFFE8B8C8);
    Ridge::Make(rng, 390, 70, 380, 0.6).Fill(c, -4, 1028, 768, Paint::Vertical(300, 520, 0xFFA88AB8, 0xFFC8A0B0));
    // Kept in a variable because the trees below stand on its outline through hills.Y(x).
    Ridge hills = Ridge::Make(rng, 470, 30, 500);
    hills.Fill(c, -4, 1028, 768, Paint::Vertical(430, 620, 0xFF8CBF6A, 0xFF5E9A48));
    // The castle on its hill; the crystal at (275, 160).
    c.Ellipse(275, 470, 220, 90).Fill(Paint::Vertical(380, 560, 0xFF7EB85A, 0xFF4E8A3A));
    Castle(c, 275, 420, 0xFFF4EAF0, 0xFFC8B4CC, 0xFF5A6AD0, 0xFFFFD86A);
    SoftGlow(c, 275, 160, 70, 0xD0FFF4C0);
    c.Diamond(275, 160, 22, 36).Fill(Paint::Linear(264, 142, 286, 178, {{0, 0xFFFFFFFF}, {0.5, 0xFF9CE8FF}, {1, 0xFF4AA8E8}}))
        .Stroke(0xFFFFFFFF, 1.5);
    // These are twelve tries, not twelve trees: a try between x 150 and 400, in front of the
    // castle, is skipped and takes no size draw.
    for (int i = 0; i < 12; ++i) {
        const double x = rng.Range(0, 620);
        if (x > 150 && x < 400) continue;
        RoundTree(c, x, hills.Y(x) + 16, rng.Range(40, 70), 0xFF4E9A3A, 0xFF6B4A2E);
    }
    // A river winding out of the hills to the front.
    {
        // A closed ribbon: the left bank runs from (470, 470) down to (330, 768), the bottom edge
        // crosses to 520, and the right bank climbs back to (480, 470). new_path first drops any
        // path left on the context.
        cairo_t* cr = c.Cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 470, 470);
        cairo_curve_to(cr, 520, 520, 380, 560, 430, 620);
        cairo_curve_to(cr, 480, 680, 360, 720, 330, 768);
        cairo_line_to(cr, 520, 768);
        cairo_curve_to(cr, 540, 720, 600, 680, 520, 620);
        cairo_curve_to(cr, 460, 570, 560, 520, 480, 470);
        cairo_close_path(cr);
        c.Fill(Paint::Vertical(470, 768, 0xFFBFE6F6, 0xFF5AA8DA));
    }
    Grass(c, rng, 300, 0, 640, 600, 768, 0xFF3A7E28, 0xFF8AD45A);
    Flowers(c, rng, 120, 0, 640, 620, 766, {0xFFFF7FA8, 0xFFFFFFFF, 0xFFFFD34A, 0xFFB08AF0});
    RoundTree(c, 40, 740, 260, 0xFF3F8E34, 0xFF5E3E24);
    RoundTree(c, 590, 700, 150, 0xFF4A9A38, 0xFF5E3E24);
    return c.ToImage();
}

Image Banner() {
    const int w = kBanner.w, h = kBanner.h;
    Canvas c(w, h);
    std::vector<Point> outline = {{6, 0}, {static_cast<double>(w - 6), 0}};
    // A scalloped lower edge.
    const int scallops = 7;
    // Walks the lower edge right to left after the top edge: eight points at y 174 (h − 26) with x
    // = 6 + 408·i/7, each but the last followed by a notch half a step left at y 196. For i 7 that
    // gives (414, 174), then (384.9, 196).
    for (int i = scallops; i >= 0; --i) {
        const double x = 6 + (w - 12) * i / static_cast<double>(scallops);
        outline.push_back({x, h - 26.0});
        if (i > 0) outline.push_back({x - (w - 12) / (2.0 * scallops), h - 4.0});
    }
    c.Polygon(outline).Shadow(0, 4, 6, 0x60000000).Fill(Paint::Vertical(0, h, 0xFF5A3AA8, 0xFF2E1C6A)).Stroke(0xFFF2C14A, 5);
    c.Polygon(outline).InnerShade(0.3);
    // Fine stripes give the cloth a weave.
    for (int x = 16; x < w - 16; x += 12) c.Rect(x, 8, 1, h - 40).Fill(0x14FFFFFF);
    Title(c, "Velmora", w / 2.0, 84, 76, Paint::Vertical(40, 120, 0xFFFFF2B0, 0xFFE8A830), 0xFF6A3A10, 6);
    for (double sx : {60.0, w - 60.0}) c.Star(sx, 150, 12, 5, 5).Fill(0xFFFFE070);
    c.Star(w / 2.0, 150, 9, 4, 5).Fill(0xFFFFE070);
    // The rules run from x 70 to 190 and from 230 to 350, each stopping 20 px short of the middle
    // star.
    c.Rect(70, 147, w / 2.0 - 90, 3).Fill(0xA0F2C14A);
    c.Rect(w / 2.0 + 20, 147, w / 2.0 - 90, 3).Fill(0xA0F2C14A);
    return c.ToImage();
}

// The canvas is 40 px wider than the banner. The knobs sit at x 10 and w + 30 with the bar between
// them, all centred on y 15.
Image Rod() {
    Canvas c(kBanner.w + 40, 30);
    c.RoundRect(8, 9, kBanner.w + 24, 12, 6).Shadow(0, 3, 4, 0x60000000).Fill(Paint::Vertical(9, 21, 0xFFB07A4A, 0xFF6A4222));
    for (double x : {10.0, kBanner.w + 30.0})
        c.Circle(x, 15, 10).Fill(Paint::Radial(x - 3, 12, 1, x, 15, 10, {{0, 0xFFFFF0A0}, {1, 0xFFC08A20}})).Stroke(0xFF6A4A10, 1.5);
    return c.ToImage();
}

Image Panel() {
    Canvas c(kPanel.w + 20, kPanel.h + 20);
    c.RoundRect(10, 10, kPanel.w, kPanel.h, 26).Shadow(0, 6, 10, 0x70000000)
        .Fill(Paint::Vertical(10, kPanel.h + 10, 0xF0F8EEDC, 0xF0E6D0AE))
        .Stroke(0xFFC89A3A, 6);
    c.RoundRect(22, 22, kPanel.w - 24, kPanel.h - 24, 18).Stroke(0x80A07028, 2);
    return c.ToImage();
}

Image SpotButton(int w, int h, Argb top, Argb bottom) {
    Canvas c(w + 16, h + 16);
    c.RoundRect(8, 8, w, h, h / 2.0).Shadow(0, 4, 5, 0x70000000)
        .Fill(Paint::Vertical(8, h + 8, top, bottom))
        .InnerShade(0.25)
        .Stroke(0xFFFFF0C0, 3)
        .Highlight(0.5);
    return c.ToImage();
}

// The disc's diameter is the quit spot's width, 62, centred at m = 39 on a 78 px canvas whose
// border holds the shadow.
Image QuitButton() {
    const int s = kSpots[4].w;
    Canvas c(s + 16, s + 16);
    const double m = (s + 16) / 2.0;
    c.Circle(m, m, s / 2.0).Shadow(0, 3, 4, 0x70000000)
        .Fill(Paint::Radial(m - 8, m - 10, 2, m, m, s / 2.0, {{0, 0xFFFF8A7A}, {1, 0xFFB8302A}}))
        .Stroke(0xFFFFF0C0, 3);
    c.RoundRect(m - 16, m - 4, 32, 8, 4).Fill(0xFFFFFFFF);
    // The two bars are turned 45° and then 90° more, so they cross as an X. cairo's restore undoes
    // the transform but keeps the path, which the canvas Fill then paints.
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, m, m);
    cairo_rotate(cr, kPi / 4);
    cairo_rectangle(cr, -16, -4, 32, 8);
    cairo_rotate(cr, kPi / 2);
    cairo_rectangle(cr, -16, -4, 32, 8);
    cairo_restore(cr);
    c.Fill(0xFFFFFFFF);
    c.Circle(m, m, s / 2.0).Highlight(0.45);
    return c.ToImage();
}

Image Plaque(int w, int h) {
    Canvas c(w, h);
    c.RoundRect(1, 1, w - 2, h - 2, h / 2.0).Fill(0x38000000);
    return c.ToImage();
}

Image Foreground() {
    Canvas c(560, 268);
    Rng rng(9100);
    cairo_t* cr = c.Cr();
    // The branch reaches in from the left edge and droops to the right.
    cairo_new_path(cr);
    cairo_move_to(cr, -10, 10);
    cairo_curve_to(cr, 120, 40, 260, 10, 420, 60);
    cairo_curve_to(cr, 260, 30, 120, 60, -10, 40);
    cairo_close_path(cr);
    c.Fill(Paint::Vertical(10, 60, 0xFF7A5238, 0xFF4A2E1E));
    // Returns a point at t in 0-1 on the branch's midline. Each control point averages the two
    // edges' points, e.g. (120, 40) and (120, 60) give (120, 50).
    auto along = [](double t) {
        const double u = 1 - t;
        return Point{u * u * u * -10 + 3 * u * u * t * 120 + 3 * u * t * t * 260 + t * t * t * 420,
                     u * u * u * 25 + 3 * u * u * t * 50 + 3 * u * t * t * 20 + t * t * t * 60};
    };
    // Hanging ivy strands, kept clear of the castle's crystal.
    for (double sx : {40.0, 110.0, 190.0, 360.0, 440.0}) {
        const double len = rng.Range(90, 200);
        // Leaf pairs every 14 px from y 30, swaying by 6·sin(0.05·y), for a random length of 90 to
        // 200 px.
        for (double y = 30; y < 30 + len; y += 14) {
            const double x = sx + 6 * std::sin(y * 0.05);
            c.Ellipse(x - 6, y, 7, 4).Fill(0xFF4E9A3A);
            c.Ellipse(x + 6, y + 7, 7, 4).Fill(0xFF6AB84A);
        }
    }
    for (int i = 0; i < 60; ++i) {
        // Each ornament sits near a random midline point, jittered ±14 across and −16 to +22 down.
        // A coin flip makes it a leaf or a five-petal blossom.
        const Point p = along(rng.Unit());
        const double x = p.x + rng.Range(-14, 14), y = p.y + rng.Range(-16, 22);
        if (rng.Unit() < 0.5) {
            c.Ellipse(x, y, 9, 4.5).Fill(Paint::Vertical(y - 5, y + 5, 0xFF7ACB5A, 0xFF3E8A2E));
        } else {
            const double r = rng.Range(6, 11);
            for (int k = 0; k < 5; ++k) {
                const double a = k * 2 * kPi / 5;
                c.Circle(x + std::cos(a) * r * 0.7, y + std::sin(a) * r * 0.7, r * 0.55)
                    .Fill(Paint::Radial(x, y, 0, r * 1.2, {{0, 0xFFFFFFFF}, {1, 0xFFF59AC6}}));
            }
            c.Circle(x, y, r * 0.25).Fill(0xFFFFD04A);
        }
    }
    return c.ToImage();
}

Image CreditsBackground() {
    Canvas c(1024, 768);
    Rng rng(9200);
    c.Rect(0, 0, 1024, 768).Fill(Paint::Linear(0, 0, 0, 500, {{0, 0xFF141C48}, {0.7, 0xFF3E2E78}, {1, 0xFF7A4E8E}}));
    Stars(c, rng, 220, 0, 0, 1024, 480, 0xFFFFFFFF);
    SoftGlow(c, 512, 250, 330, 0x40FFE8C0);
    Ridge::Make(rng, 470, 26, 520).Fill(c, -4, 1028, 768, Paint::Vertical(420, 520, 0xFF2E2856, 0xFF1E1A3A));
    Castle(c, 840, 470, 0xFF3A3066, 0xFF2A2450, 0xFF2A2A5A, 0xFFFFD86A);
    // The stone ledge the blossom branch rests on.
    c.Rect(0, 496, 1024, 272).Fill(Paint::Vertical(496, 768, 0xFF5A4E6E, 0xFF2E2840));
    // Courses are 40 px tall, each offset half a block from the one above and starting at x −30,
    // so both side edges and the bottom are covered; the last course ends at y 778.
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 12; ++col) {
            const double x = col * 92 + (row % 2) * 46 - 30, y = 500 + row * 40;
            c.RoundRect(x + 2, y + 2, 88, 36, 6).Fill(Paint::Vertical(y, y + 40, 0xFF6E6284, 0xFF4A4060));
        }
    c.Rect(0, 492, 1024, 12).Fill(Paint::Vertical(492, 504, 0xFF9A8EAE, 0xFF6E6284));
    return c.ToImage();
}

}  // namespace
}  // namespace gen

GEN_STAGE(60, "main menu") {
    using namespace gen;
    SpriteSet set("Data/interfaces/main_menu.bsx");
    const int bannerSheet = set.AddSheet({.powerOfTwo = true, .name = "main menu banner"});

    set.SetAnimation(0, "MM_BACKGROUND", {{set.FramePicture(set.AddOwnImage(MenuBackground()), 0, 0), 10}});

    const Image rod = Rod();
    // Placed at (540, 29): 20 px left so the rod's 40 extra pixels split evenly, and 15 px up so
    // its centre line lies on the banner's top edge.
    const int rodFrame = set.FramePicture(set.AddPicture(rod), kBanner.x - 20, kBanner.y - 15);
    SpriteSet::FrameDef banner;
    banner.parts.push_back({set.AddPicture(Banner(), bannerSheet), kBanner.x, kBanner.y});
    banner.bbox = Box{kBanner.x, kBanner.y, kBanner.w, kBanner.h};
    const int bannerFrame = set.AddFrame(std::move(banner));
    set.SetAnimation(1, "MM_BANNER", {{rodFrame, 10}, {bannerFrame, 10}});

    std::vector<SpriteSet::Step> panel = {{set.FramePicture(set.AddPicture(Panel()), kPanel.x - 10, kPanel.y - 10), 10}};
    for (int k = 0; k < 4; ++k) {
        const Rect& s = kSpots[k];
        // The play spot, index 3, is larger and gets a wider inset. Each caption box is its spot
        // shrunk by the inset at the sides and by 12 px top and bottom, e.g. (698, 586, 204, 50)
        // for high scores.
        const int inset = k == 3 ? 30 : 26;
        const Box box{s.x + inset, s.y + 12, s.w - 2 * inset, s.h - 24};
        SpriteSet::FrameDef f;
        f.parts.push_back({set.AddPicture(Plaque(box.w, box.h)), box.x, box.y});
        f.bbox = box;
        panel.push_back({set.AddFrame(std::move(f)), 10});
    }
    set.SetAnimation(2, "MM_PANEL", panel);

    const Argb tops[4] = {0xFF7AB8F0, 0xFFB08AF0, 0xFF6AD0B8, 0xFFFFC04A};
    const Argb bottoms[4] = {0xFF2E6AB8, 0xFF6A3EB8, 0xFF2A8A78, 0xFFE06A1A};
    std::vector<SpriteSet::Step> spots;
    for (int k = 0; k < 5; ++k) {
        const Rect& s = kSpots[k];
        const Image img = k == 4 ? QuitButton() : SpotButton(s.w, s.h, tops[k], bottoms[k]);
        SpriteSet::FrameDef f;
        // Offset by the picture's 8 px border so the drawn pill covers the click box set below.
        f.parts.push_back({set.AddPicture(img), s.x - 8, s.y - 8});
        f.bbox = Box{s.x, s.y, s.w, s.h};
        spots.push_back({set.AddFrame(std::move(f)), 10});
    }
    set.SetAnimation(3, "MM_HOTSPOTS", spots);

    set.SetAnimation(4, "MM_FOREGROUND", {{set.FramePicture(set.AddPicture(Foreground()), 0, 0), 10}});
    set.SetAnimation(5, "MM_CREDITS", {{set.FramePicture(set.AddOwnImage(CreditsBackground()), 0, 0), 10}});

    // Each entry is an animation index, a frame count and a label. The counts equal what is built
    // above, e.g. 5 for the panel and its four caption boxes.
    set.Require({{0, 1, "background"}, {1, 2, "banner rod and wave grid"}, {2, 5, "panel and caption boxes"},
                 {3, 5, "hot spots"}, {4, 1, "foreground"}, {5, 1, "credits background"}});
    set.Write(ctx);
}
