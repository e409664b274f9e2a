// The first pictures a player sees: two splash screens (the title card and
// the story card) with their list, the maker's logo "Data/quillfen.jpg" and
// the loading picture "Data/loading.png", painted with Cairo.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Canvas.h"
#include "Gen.h"

namespace gen {

namespace {

// ---------------------------------------------------------------------------
// Text through FreeType faces from the DejaVu folder.
cairo_font_face_t* Face(const char* file) {
    // The FreeType library starts on the first call and stays for the run. Faces made from it are
    // cached by file name in `faces` and kept, so repeated calls share one cairo face per font
    // file.
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib) != 0) Fail("FreeType would not start");
    static std::vector<std::pair<std::string, cairo_font_face_t*>> faces;
    // A linear search; comparing a std::string with a const char* compares contents.
    for (auto& f : faces)
        if (f.first == file) return f.second;
    FT_Face face = nullptr;
    std::string path = std::string(VELMORA_DEJAVU_DIR) + "/" + file;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) Fail("cannot open font " + path);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    faces.push_back({file, cf});
    return cf;
}

// Puts the text's outline as the current path, centred on cx with its
// baseline at y; spacing adds room between letters.
void TextPath(Canvas& c, const char* font, double size, double cx, double y, const std::string& text,
              double spacing = 0) {
    cairo_t* cr = c.Cr();
    cairo_set_font_face(cr, Face(font));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    // Hinting is turned off for both outlines and metrics, so advances are not rounded to pixels.
    // The letters placed one by one below then add up to exactly the measured width.
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
    double width = 0;
    std::vector<double> advances;
    // The first pass splits the text into UTF-8 code points: a lead byte plus the bytes after it
    // whose top bits are 10. Each code point is measured alone, so a multi-byte letter is never
    // cut apart.
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.substr(i, n).c_str(), &e);
        advances.push_back(e.x_advance + spacing);
        width += e.x_advance + spacing;
        i += n;
    }
    // Spacing goes only between letters. Three letters with advance 20 and spacing 2 give 66 - 2 =
    // 64, so the text starts at cx - 32. Empty text leaves width at -spacing and produces no path.
    width -= spacing;
    // Clearing the path first means the following fill or stroke covers only this text.
    cairo_new_path(cr);
    double x = cx - width / 2;
    size_t k = 0;
    // The second pass walks the same code points in the same order, so advances[k] belongs to the
    // k-th one. Each letter is set alone at its pen position, so no kerning applies between pairs.
    for (size_t i = 0; i < text.size(); ++k) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.substr(i, n).c_str());
        x += advances[k];
        i += n;
    }
}

// ---------------------------------------------------------------------------
// Shared motifs.

const Argb kGemColours[6] = {0xFFE8344A, 0xFFFF9A1F, 0xFFFFD93B, 0xFF3FCF5A, 0xFF3A8DFF, 0xFFB45CF0};

// A faceted jewel of one of six cuts.
void Gem(Canvas& c, double cx, double cy, double r, int kind, double glow = 0) {
    // kind % 6 picks both the cut and its colour, so kinds 2 and 8 look the same.
    const Argb base = kGemColours[kind % 6];
    switch (kind % 6) {
    case 0: c.Heart(cx, cy + r * 0.05, r * 2.0); break;
    case 1: c.RegularPolygon(cx, cy, r, 6, kPi / 6); break;
    case 2: c.Star(cx, cy, r * 1.05, r * 0.55, 5); break;
    case 3: c.Diamond(cx, cy, r * 1.7, r * 2.1); break;
    case 4: c.Circle(cx, cy, r * 0.95); break;
    default: c.Drop(cx, cy + r * 0.1, r * 0.95); break;
    }
    // The optional glow is applied before the shadow and body so it sits beneath them. `glow` is
    // its alpha.
    if (glow > 0) c.Glow(r * 0.6, WithAlpha(Lighten(base, 0.3), glow), r * 0.15);
    c.Shadow(0, r * 0.12, r * 0.15, 0x70000000);
    // A radial fill lit from up and left of centre gives three tones: lightened at the highlight,
    // the base colour, and darkened at the rim.
    c.Fill(Paint::Radial(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r * 1.2,
                         {{0, Lighten(base, 0.55)}, {0.45, base}, {1, Darken(base, 0.45)}}));
    // The outline is at least 1 px wide, so tiny gems still get an edge.
    c.Stroke(Darken(base, 0.55), std::max(1.0, r * 0.08));
    c.Highlight(0.6);
}

// A four-pointed twinkle.
void Twinkle(Canvas& c, double x, double y, double r, double alpha) {
    c.Star(x, y, r, r * 0.22, 4).Fill(WithAlpha(0xFFFFFFFF, alpha));
    c.Circle(x, y, r * 0.35).Glow(r * 0.6, WithAlpha(0xFFFFF6C8, alpha * 0.8));
}

void StarField(Canvas& c, Rng& rng, int count, double maxY) {
    for (int i = 0; i < count; ++i) {
        double x = rng.Range(0, c.Width()), y = rng.Range(0, maxY);
        double r = rng.Range(0.6, 1.9);
        // Stars fade with depth. At y = 0 a star keeps its full random alpha; at y = maxY it keeps
        // only 40% of it.
        double a = rng.Range(0.35, 1.0) * (1.0 - 0.6 * y / maxY);
        c.Circle(x, y, r).Fill(WithAlpha(0xFFFFFFFF, a));
    }
    // One twinkle for every 25 stars, rounded down (260 stars give 10, 120 give 4), kept in the
    // upper 70% of the field.
    for (int i = 0; i < count / 25; ++i) Twinkle(c, rng.Range(0, c.Width()), rng.Range(0, maxY * 0.7), rng.Range(5, 9), 0.8);
}

// A band of rolling hills: the outline runs through sine waves.
void Hills(Canvas& c, double baseY, double amplitude, double wavelength, double phase, const Paint& paint) {
    std::vector<Point> pts;
    const int w = c.Width(), h = c.Height();
    // The polygon starts and ends at the bottom corners of the canvas, so the band fills
    // everything below its outline.
    pts.push_back({0, static_cast<double>(h)});
    // One outline point every 8 px. The second wave has 0.43 of the wavelength, 0.45 of the
    // amplitude and 1.7 times the phase, so the crests don't line up. y stays within baseY ± 1.45
    // amplitude.
    for (int x = 0; x <= w; x += 8) {
        double y = baseY + amplitude * std::sin(x / wavelength * 2 * kPi + phase) +
                   amplitude * 0.45 * std::sin(x / (wavelength * 0.43) * 2 * kPi + phase * 1.7);
        pts.push_back({static_cast<double>(x), y});
    }
    pts.push_back({static_cast<double>(w), static_cast<double>(h)});
    c.Polygon(pts).Fill(paint);
}

// A small castle on a hill top: towers with pointed roofs, warm windows.
void Castle(Canvas& c, double cx, double groundY, double s, Argb wall, Argb roof) {
    struct Tower {
        double dx, w, h;
    };
    // Each tower is an offset from the centre, a width and a height, in unscaled units multiplied
    // by s.
    const Tower towers[] = {{-58, 26, 70}, {-22, 30, 104}, {22, 30, 88}, {56, 24, 60}};
    // The curtain wall, 140 by 46 units, joins the four towers at their feet.
    c.Rect(cx - 70 * s, groundY - 46 * s, 140 * s, 46 * s).Fill(wall);
    for (const Tower& t : towers) {
        double x = cx + t.dx * s - t.w * s / 2, top = groundY - t.h * s;
        c.Rect(x, top, t.w * s, t.h * s).Fill(wall);
        // Each roof overhangs its tower by 4 units on each side and peaks 34 units above the
        // tower's top.
        c.Polygon({{x - 4 * s, top}, {x + t.w * s / 2, top - 34 * s}, {x + t.w * s + 4 * s, top}}).Fill(roof);
        c.RoundRect(x + t.w * s * 0.32, top + 16 * s, t.w * s * 0.36, 12 * s, 4 * s)
            .Glow(6 * s, 0xC0FFC860)
            .Fill(0xFFFFE08A);
        // A pennant on a 16-unit pole above each roof peak. Adding 100 keeps the colour index
        // non-negative: dx -58 gives 42, colour 0, and dx 22 gives 122, colour 2.
        c.Polygon({{x + t.w * s / 2, top - 34 * s}, {x + t.w * s / 2, top - 50 * s}, {x + t.w * s / 2 + 14 * s, top - 44 * s}})
            .Fill(kGemColours[static_cast<int>(t.dx + 100) % 6]);
    }
    c.RoundRect(cx - 12 * s, groundY - 30 * s, 24 * s, 30 * s, 10 * s).Fill(Darken(wall, 0.5));
}

// The game's name in gold, outlined and glowing.
void Title(Canvas& c, double cx, double y, double size) {
    // Every call below works on the path that TextPath leaves behind, in this order: glow, shadow,
    // dark outline, gold fill, thin light edge.
    TextPath(c, "DejaVuSerif-Bold.ttf", size, cx, y, "Velmora", size * 0.02);
    c.Glow(size * 0.18, 0x90FFD36B, size * 0.04);
    c.Shadow(0, size * 0.05, size * 0.06, 0xA0200A30);
    // The wide dark stroke comes before the fill, so the fill covers its inner half. About size *
    // 0.045 shows outside the letters, which is 6.75 px at size 150.
    c.Stroke(0xFF3B1450, size * 0.09);
    // The gradient runs from 0.75 size above the baseline to just below it. The close stops at
    // 0.45 and 0.55 make a sharp change from light to deep gold across the letters.
    c.Fill(Paint::Linear(0, y - size * 0.75, 0, y + size * 0.05,
                         {{0, 0xFFFFF7C2}, {0.45, 0xFFFFCF3D}, {0.55, 0xFFF0A01C}, {1, 0xFFB86A0C}}));
    c.Stroke(0xFFFFF3B0, size * 0.012);
}

// ---------------------------------------------------------------------------
Image PaintTitleSplash() {
    Canvas c(1024, 768);
    // The fixed seed gives the same stars and twinkles on every run.
    Rng rng(0x5EED0001u);
    c.Rect(0, 0, 1024, 768).Fill(Paint::Linear(0, 0, 0, 768,
                                               {{0, 0xFF0C1A4A}, {0.45, 0xFF3D2F7E}, {0.72, 0xFF9C5A9E}, {1, 0xFFF2A48C}}));
    // Painted back to front: sky, stars, moon, far hills, castle, then two nearer bands of hills
    // that cover the castle's foot.
    StarField(c, rng, 260, 460);
    c.Crescent(860, 120, 46).Glow(30, 0x80FFF1C0, 6).Fill(0xFFFFF4D2);
    Hills(c, 560, 26, 520, 0.4, Paint::Vertical(500, 768, 0xFF6B4A9A, 0xFF3A2766));
    // Its ground line, 552, sits just above the far hills' base of 560, so the castle stands on
    // that ridge.
    Castle(c, 850, 552, 0.9, 0xFF3A2766, 0xFF2A1A4E);
    Hills(c, 630, 22, 380, 2.1, Paint::Vertical(580, 768, 0xFF4C3585, 0xFF28185A));
    Hills(c, 705, 18, 300, 4.0, Paint::Vertical(660, 768, 0xFF2E1F63, 0xFF170D38));
    // Jewels floating about the title.
    const double gems[][4] = {{180, 170, 30, 0}, {330, 110, 24, 1}, {690, 105, 26, 2}, {842, 220, 30, 3},
                              {140, 420, 28, 4}, {884, 402, 24, 5}, {255, 505, 22, 2}, {505, 560, 34, 4},
                              {600, 470, 20, 0}, {408, 470, 22, 5}};
    // Each gem row holds x, y, radius and kind.
    for (const auto& g : gems) Gem(c, g[0], g[1], g[2], static_cast<int>(g[3]), 0.5);
    Title(c, 512, 360, 150);
    TextPath(c, "DejaVuSerif-Italic.ttf", 34, 512, 425, "a jewel-matching journey", 1.0);
    // Fills the subtitle's path from TextPath, with a shadow.
    c.Shadow(0, 2, 3, 0xA0200A30).Fill(0xFFFFF0E0);
    // The twinkles come last, so they sparkle over the title and the gems.
    for (int i = 0; i < 14; ++i) Twinkle(c, rng.Range(150, 880), rng.Range(200, 460), rng.Range(4, 10), 0.9);
    return c.ToImage();
}

Image PaintStorySplash() {
    Canvas c(1024, 768);
    Rng rng(0x5EED0002u);
    c.Rect(0, 0, 1024, 768).Fill(Paint::Radial(512, 360, 40, 720,
                                               {{0, 0xFF2A5C8E}, {0.6, 0xFF143763}, {1, 0xFF06193A}}));
    StarField(c, rng, 120, 768);
    // A parchment card.
    c.RoundRect(112, 96, 800, 560, 36).Shadow(0, 14, 22, 0xA0000000)
        .Fill(Paint::Radial(512, 330, 60, 520, {{0, 0xFFFFF6DE}, {0.75, 0xFFF3DDB0}, {1, 0xFFE0BF86}}))
        .Stroke(0xFF9A6A2E, 5);
    c.RoundRect(132, 116, 760, 520, 26).Stroke(WithAlpha(0xFFB07A36, 0.7), 2);
    // Corner gems take kind (x + y) % 6: (150,134) gives 2, (150,618) gives 0, (874,134) gives 0,
    // and (874,618) gives 4.
    for (double x : {150.0, 874.0})
        for (double y : {134.0, 618.0}) Gem(c, x, y, 13, static_cast<int>(x + y) % 6);
    TextPath(c, "DejaVuSerif-Bold.ttf", 46, 512, 200, "Long ago...", 1.0);
    c.Fill(0xFF6A3A12);
    const char* lines[] = {"the five jewels of Velmora were scattered", "across the enchanted lands, and one by one",
                           "the lights of the valley went out.", "", "Match them, free them,",
                           "and bring the light home!"};
    double y = 268;
    // Each line advances 44 px, the empty one too. Only lines below y 420 count as the call: lines
    // at 268, 312 and 356 are italic, the blank is at 400, and 444 and 488 are larger, bold italic
    // and red.
    for (const char* line : lines) {
        if (*line) {
            bool call = y > 420;
            TextPath(c, call ? "DejaVuSerif-BoldItalic.ttf" : "DejaVuSerif-Italic.ttf", call ? 36 : 31, 512, y, line);
            c.Fill(call ? 0xFF9E2A48 : 0xFF4A3420);
        }
        y += 44;
    }
    // The road through the five chapters.
    const double road[5][2] = {{250, 580}, {380, 552}, {512, 586}, {644, 552}, {774, 580}};
    // Five dots between each pair of stops, at sixths of the way (k = 1 to 5), leaving the ends
    // free for the gems.
    for (int i = 0; i < 4; ++i)
        for (int k = 1; k < 6; ++k) {
            double t = k / 6.0;
            double x = road[i][0] + (road[i + 1][0] - road[i][0]) * t;
            double yy = road[i][1] + (road[i + 1][1] - road[i][1]) * t;
            c.Circle(x, yy, 3.2).Fill(0xFFB07A36);
        }
    // The stops use kinds 0, 1, 2, 3 and then 5, skipping kind 4, so the five jewels all differ.
    for (int i = 0; i < 5; ++i) Gem(c, road[i][0], road[i][1], 24, i == 4 ? 5 : i, 0.6);
    return c.ToImage();
}

// A feather: a curved vane around a shaft, with barbs.
void Quill(Canvas& c, double cx, double cy, double s) {
    cairo_t* cr = c.Cr();
    // P maps the feather's own units around (cx, cy), scaled by s.
    auto P = [&](double x, double y) { return Point{cx + x * s, cy + y * s}; };
    Point tip = P(70, -120), root = P(-52, 110);
    cairo_new_path(cr);
    Point a = P(-40, 40), b = P(-10, -80), d = P(60, -40), e = P(20, 60);
    // The vane is two Bézier curves, root to tip and back again, closed into one shape.
    cairo_move_to(cr, root.x, root.y);
    cairo_curve_to(cr, a.x, a.y, b.x, b.y, tip.x, tip.y);
    cairo_curve_to(cr, d.x, d.y, e.x, e.y, root.x, root.y);
    cairo_close_path(cr);
    c.Shadow(0, 6 * s / 2, 8, 0x80000000);
    c.Fill(Paint::Linear(root.x, root.y, tip.x, tip.y, {{0, 0xFFE9F5FF}, {1, 0xFFFFFFFF}}));
    c.Stroke(0xFF9FC4D8, 2);
    // Barbs.
    for (int i = 1; i < 9; ++i) {
        // Eight barbs at ninths along the line from root to tip. Each is a longer line on the left
        // and a shorter one on the right, both shrinking by (1 - 0.6t); at t = 8/9 the left barb
        // is about 15.9 s long.
        double t = i / 9.0;
        double x = root.x + (tip.x - root.x) * t, y = root.y + (tip.y - root.y) * t;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - 34 * s * (1 - t * 0.6), y - 8 * s);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 30 * s * (1 - t * 0.6), y + 4 * s);
        c.Stroke(0x606A9AB8, 1.6);
    }
    cairo_new_path(cr);
    // The shaft is a separate curve from the nib, below the root, up to the tip, stroked in gold,
    // with a dark dot at the nib.
    Point nib = P(-70, 150);
    cairo_move_to(cr, nib.x, nib.y);
    cairo_curve_to(cr, P(-40, 60).x, P(-40, 60).y, P(20, -40).x, P(20, -40).y, tip.x, tip.y);
    c.Stroke(0xFFC8A24A, 3.2 * s);
    c.Circle(nib.x, nib.y, 4 * s).Fill(0xFF3A2A10);
}

Image PaintLogo() {
    Canvas c(512, 512);
    // The logo has a black background. EncodeJpeg lays any transparency over black anyway, since
    // JPEG keeps no alpha.
    c.Clear(0xFF000000);
    // The same circle path is used three times: for the glow, the teal fill and the gold ring.
    c.Circle(256, 206, 150).Glow(40, 0x6040E0C0, 10);
    c.Circle(256, 206, 150).Fill(Paint::Radial(220, 160, 10, 256, 206, 170,
                                                {{0, 0xFF3FD6C2}, {0.55, 0xFF11806F}, {1, 0xFF063A36}}));
    c.Circle(256, 206, 150).Stroke(0xFFE8C25A, 7);
    c.Circle(256, 206, 136).Stroke(WithAlpha(0xFFFFF0B0, 0.5), 1.5);
    Quill(c, 262, 196, 0.95);
    // Three little jewels on the ring.
    Gem(c, 256, 356, 16, 4, 0.4);
    Gem(c, 150, 312, 12, 1, 0.3);
    Gem(c, 362, 312, 12, 5, 0.3);
    // Letter spacing of 5, and of 2 for the spaced-out line below, widens the wordmark.
    TextPath(c, "DejaVuSans-Bold.ttf", 58, 256, 438, "QUILLFEN", 5);
    c.Shadow(0, 3, 4, 0xC0000000);
    c.Fill(Paint::Vertical(390, 440, 0xFFFFFFFF, 0xFFCDE8F0));
    TextPath(c, "DejaVuSans.ttf", 24, 256, 476, "G A M E S", 2);
    c.Fill(0xFFE8C25A);
    return c.ToImage();
}

// The loading picture's frame: centred, its right edge where the loading
// fill ends.
constexpr int kFrameX1 = 1000, kFrameX0 = 1024 - kFrameX1;

Image PaintLoading() {
    Canvas c(1024, 768);
    Rng rng(0x5EED0003u);
    c.Rect(0, 0, 1024, 768).Fill(Paint::Linear(0, 0, 0, 600, {{0, 0xFF3E9BE8}, {0.7, 0xFF9FD6F7}, {1, 0xFFFFF2C8}}));
    // The sun and its rays.
    for (int i = 0; i < 12; ++i) {
        // Twelve rays, one every 30 degrees. Each is a wedge of 180/14, about 12.9 degrees, 700 px
        // long, and nearly transparent white, so the rays only tint the sky.
        double a0 = i * kPi / 6, a1 = a0 + kPi / 14;
        c.Polygon({{820, 130}, {820 + 700 * std::cos(a0), 130 + 700 * std::sin(a0)},
                   {820 + 700 * std::cos(a1), 130 + 700 * std::sin(a1)}})
            .Fill(0x18FFFFFF);
    }
    c.Circle(820, 130, 62).Glow(50, 0xB0FFF0A0, 10).Fill(Paint::Radial(805, 115, 5, 820, 130, 64,
                                                                        {{0, 0xFFFFFFE8}, {1, 0xFFFFD24A}}));
    // Clouds.
    const double clouds[][3] = {{170, 120, 1.0}, {470, 80, 0.8}, {640, 210, 0.7}, {90, 300, 0.6}};
    for (const auto& cl : clouds) {
        double s = cl[2];
        // An ellipse and two circles form one path, so the shadow and the gradient apply to the
        // whole cloud at once.
        c.Ellipse(cl[0], cl[1], 90 * s, 34 * s).AddCircle(cl[0] - 40 * s, cl[1] - 14 * s, 36 * s)
            .AddCircle(cl[0] + 24 * s, cl[1] - 26 * s, 44 * s)
            .Shadow(0, 8, 10, 0x30305080)
            .Fill(Paint::Vertical(cl[1] - 70 * s, cl[1] + 34 * s, 0xFFFFFFFF, 0xFFE2F0FF));
    }
    // Painted back to front: far hills, castle, middle hills, road, then the near hills.
    Hills(c, 430, 30, 600, 1.0, Paint::Vertical(380, 768, 0xFF8FC7A0, 0xFF5FA07A));
    Castle(c, 300, 410, 0.75, 0xFFB7A6D8, 0xFF6C4FA8);
    Hills(c, 500, 26, 420, 3.0, Paint::Vertical(450, 768, 0xFF6FC25A, 0xFF3F8F3A));
    // A winding road toward the castle.
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    // The road is a closed shape from the bottom edge between x 470 and 610, narrowing to a point
    // at (310, 420) near the castle.
    cairo_move_to(cr, 470, 768);
    cairo_curve_to(cr, 700, 640, 360, 560, 310, 420);
    cairo_curve_to(cr, 380, 560, 600, 640, 610, 768);
    cairo_close_path(cr);
    c.Fill(Paint::Vertical(420, 768, 0xFFF3DDA0, 0xFFE0B870));
    Hills(c, 600, 18, 300, 5.0, Paint::Vertical(560, 768, 0xFF4FA845, 0xFF2E7A2E));
    // Trees.
    for (int i = 0; i < 9; ++i) {
        double x = rng.Range(40, 990), y = rng.Range(520, 600), s = rng.Range(0.7, 1.2);
        // Trees in the road's corridor, x 380 to 660, are skipped, so fewer than nine may appear.
        // Their random draws still happen, so the later twinkles stay the same.
        if (x > 380 && x < 660) continue;
        c.Rect(x - 5 * s, y, 10 * s, 34 * s).Fill(0xFF7A4E26);
        c.Circle(x, y - 8 * s, 30 * s).AddCircle(x - 18 * s, y + 6 * s, 20 * s).AddCircle(x + 18 * s, y + 6 * s, 20 * s)
            .Shadow(0, 6, 6, 0x40000000)
            .Fill(Paint::Radial(x - 10 * s, y - 20 * s, 4, x, y, 44 * s, {{0, 0xFF8EE070}, {1, 0xFF2F8A38}}));
    }
    // Jewels in the meadow and in the air.
    const double gems[][4] = {{120, 650, 26, 0}, {260, 690, 22, 3}, {760, 660, 28, 4},
                              {900, 620, 22, 2}, {560, 300, 20, 5}, {680, 340, 18, 1}};
    for (const auto& g : gems) Gem(c, g[0], g[1], g[2], static_cast<int>(g[3]), 0.5);
    for (int i = 0; i < 10; ++i) Twinkle(c, rng.Range(100, 950), rng.Range(240, 700), rng.Range(4, 9), 0.9);
    Title(c, 512, 170, 96);
    // The progress bar, inside the frame: the loading fill reveals it from
    // the frame's left edge on.
    c.RoundRect(kFrameX0, 712, kFrameX1 - kFrameX0, 34, 17)
        .Shadow(0, 4, 6, 0x80000000)
        .Fill(0xFF3A2150)
        .Stroke(0xFFFFE7A0, 3);
    c.RoundRect(kFrameX0 + 6, 718, kFrameX1 - kFrameX0 - 12, 22, 11)
        .Fill(Paint::Vertical(718, 740, 0xFFFFF3A0, 0xFFF08A1C))
        .Highlight(0.5);
    // Stars at x = 72, 152 and so on to 952: twelve along the bar.
    for (int x = 72; x < kFrameX1; x += 80) c.Star(x, 729, 7, 3, 5).Fill(0x90FFFFFF);
    TextPath(c, "DejaVuSerif-BoldItalic.ttf", 30, 512, 696, "Loading the valley...", 1);
    // The caption's path gets a shadow, a dark outline and then a white fill.
    c.Shadow(0, 2, 3, 0xC0000000).Stroke(0xFF3A2150, 4).Fill(0xFFFFFFFF);
    // The loading screen brightens only columns 15 to 1000; the columns
    // outside stay dimmed, so the picture is framed by a dark border that
    // looks the same dimmed or not, as wide on the left as the 24 columns
    // the fill never reaches on the right (the fill's first columns pass over
    // it unseen), its golden lip inside the bright part.
    c.Rect(0, 0, kFrameX0, 768).Fill(0xFF0A0614);
    c.Rect(kFrameX1, 0, 1024 - kFrameX1, 768).Fill(0xFF0A0614);
    // Gold lips 3 px wide at each inner edge, dark on the border side and light on the picture
    // side.
    c.Rect(kFrameX0, 0, 3, 768).Fill(Paint::Linear(kFrameX0, 0, kFrameX0 + 3, 0, {{0, 0xFF8A5A10}, {1, 0xFFFFE7A0}}));
    c.Rect(kFrameX1 - 3, 0, 3, 768)
        .Fill(Paint::Linear(kFrameX1 - 3, 0, kFrameX1, 0, {{0, 0xFFFFE7A0}, {1, 0xFF8A5A10}}));
    return c.ToImage();
}

std::vector<uint8_t> EncodeJpeg(const Image& img, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // libjpeg's standard error manager is used, and its default error exit ends the process on
    // failure.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates `out` and records the byte count in `size`. The bytes are copied
    // into a vector before `out` is freed.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(img.w);
    cinfo.image_height = static_cast<JDIMENSION>(img.h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantization tables to baseline-compatible values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(img.w) * 3);
    // Converts and writes one scanline at a time, reusing one row buffer.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < img.w; ++x) {
            Argb p = img.At(x, static_cast<int>(cinfo.next_scanline));
            // Multiplying each channel by alpha is the same as compositing over black: 0x80FF0000
            // gives 255 * 128/255 + 0.5 = 128.5, stored as 128.
            double a = AlphaOf(p) / 255.0;  // over black
            row[x * 3 + 0] = static_cast<uint8_t>(((p >> 16) & 0xFF) * a + 0.5);
            row[x * 3 + 1] = static_cast<uint8_t>(((p >> 8) & 0xFF) * a + 0.5);
            row[x * 3 + 2] = static_cast<uint8_t>((p & 0xFF) * a + 0.5);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

}  // namespace

GEN_STAGE(40, "splashes") {
    // The two splashes go out as PNG under the names the list below refers to.
    ctx.Write("Splashes/title.png", EncodePng(PaintTitleSplash()));
    ctx.Write("Splashes/story.png", EncodePng(PaintStorySplash()));
    // The list shows the title card for 3 s, then the story card for 4 s.
    ctx.Write("Splashes/splashes.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Splashes>\n"
              "  <Splash fileName=\"title.png\" durationSeconds=\"3.0\"/>\n"
              "  <Splash fileName=\"story.png\" durationSeconds=\"4.0\"/>\n"
              "</Splashes>\n");
    // Only the logo is written as JPEG, at quality 92.
    ctx.Write("Data/quillfen.jpg", EncodeJpeg(PaintLogo(), 92));
    ctx.Write("Data/loading.png", EncodePng(PaintLoading()));
}

}  // namespace gen
