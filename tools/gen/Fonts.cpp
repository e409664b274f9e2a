// Data/fonts/*.bsx and their images: the four bitmap fonts, rendered with
// FreeType from DejaVu faces over the strings file's alphabet (glyph i draws
// character i). Small, medium and comic are white (the game tints them); the
// orange font has its gradient, outline and shadow baked into the image.
//
// A glyph's module is its advance box widened to hold any ink outside it:
// W is the advance (the game has no separate advance), OY the top of the box
// relative to the baseline.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

#include "Atlas.h"
#include "Gen.h"
#include "Image.h"
#include "Strings.h"
#include "Xml.h"

namespace gen {

namespace {

// 8-bit coverage with its position relative to the pen on the baseline
// (x right, y down: the top row is at y = -top).
struct Coverage {
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> a;
    uint8_t At(int x, int y) const {  // baseline coordinates
        int i = x - left, j = y + top;
        if (i < 0 || j < 0 || i >= w || j >= h) return 0;
        return a[static_cast<size_t>(j) * w + i];
    }
};

enum class Style { White, Orange };

struct FontSpec {
    const char* id;
    const char* stem;
    const char* face;
    int pixels;
    Style style;
    int spaceSize;
    int letterSpacing;
    int outline;  // px, Orange only
};

// Sizes chosen for the layouts: small for tooltips, popups and the map's
// captions (rows 18 px apart); medium for the HUD, menu captions and score
// texts; orange for banners, level numbers, results and credits names (a
// credits line of ~24 characters stays under 400 px).
const FontSpec kFonts[] = {
    {"FONTID_SMALL", "fontsmall", "DejaVuSans-Bold.ttf", 12, Style::White, 4, 0, 0},
    {"FONTID_MED", "fontmed", "DejaVuSans-Bold.ttf", 17, Style::White, 5, 0, 0},
    {"FONTID_ORANGE", "fontorange", "DejaVuSans-Bold.ttf", 27, Style::Orange, 8, -3, 2},
    {"FONTID_COMIC", "fontcomic", "DejaVuSansCondensed-BoldOblique.ttf", 20, Style::White, 6, 0, 0},
};

Coverage FromBitmap(const FT_Bitmap& bm, int left, int top) {
    Coverage c;
    c.left = left;
    c.top = top;
    c.w = static_cast<int>(bm.width);
    c.h = static_cast<int>(bm.rows);
    c.a.resize(static_cast<size_t>(c.w) * c.h);
    for (int j = 0; j < c.h; ++j)
        for (int i = 0; i < c.w; ++i) c.a[static_cast<size_t>(j) * c.w + i] = bm.buffer[j * bm.pitch + i];
    return c;
}

// Renders the glyph outline (optionally stroked outward by radius px).
Coverage Render(FT_Library lib, FT_GlyphSlot slot, int strokePx) {
    FT_Glyph glyph;
    if (FT_Get_Glyph(slot, &glyph)) Fail("fonts: FT_Get_Glyph");
    if (strokePx > 0) {
        FT_Stroker stroker;
        FT_Stroker_New(lib, &stroker);
        FT_Stroker_Set(stroker, strokePx * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
        FT_Stroker_Done(stroker);
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1)) Fail("fonts: FT_Glyph_To_Bitmap");
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
    Coverage c = FromBitmap(bg->bitmap, bg->left, bg->top);
    FT_Done_Glyph(glyph);
    return c;
}

// Source-over of one straight-alpha colour with coverage onto dst.
Argb Over(Argb dst, Argb src) {
    double sa = (src >> 24) / 255.0, da = (dst >> 24) / 255.0;
    double oa = sa + da * (1 - sa);
    if (oa <= 0) return 0;
    auto ch = [&](int shift) {
        double s = ((src >> shift) & 0xFF), d = ((dst >> shift) & 0xFF);
        return static_cast<int>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    return MakeArgb(static_cast<int>(std::lround(oa * 255)), ch(16), ch(8), ch(0));
}

struct GlyphOut {
    Image img;
    int oy;
};

GlyphOut MakeGlyph(FT_Library lib, FT_Face face, char32_t ch, const FontSpec& spec, int ascent) {
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT)) Fail("fonts: cannot load a character");
    const int advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    std::vector<Coverage> layers;
    layers.push_back(Render(lib, face->glyph, 0));
    Coverage outline, shadow;
    if (spec.style == Style::Orange) {
        outline = Render(lib, face->glyph, spec.outline);
        shadow = outline;
        shadow.left += 1;
        shadow.top -= 2;
    }
    // The box: the advance on the baseline, widened to every layer's ink.
    int x0 = 0, x1 = advance, y0 = 0, y1 = 1;
    bool any = false;
    for (const Coverage* c : {&layers[0], &outline, &shadow}) {
        if (c->w == 0 || c->h == 0) continue;
        if (!any) {
            y0 = -c->top;
            y1 = -c->top + c->h;
            any = true;
        }
        x0 = std::min(x0, c->left);
        x1 = std::max(x1, c->left + c->w);
        y0 = std::min(y0, -c->top);
        y1 = std::max(y1, -c->top + c->h);
    }
    if (!any) {
        y0 = -1;
        y1 = 0;
    }
    GlyphOut out{Image(x1 - x0, y1 - y0), y0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Argb px = 0;
            const Coverage& fill = layers[0];
            if (spec.style == Style::White) {
                px = MakeArgb(fill.At(x, y), 255, 255, 255);
            } else {
                if (uint8_t s = shadow.At(x, y)) px = Over(px, MakeArgb(s * 110 / 255, 40, 12, 0));
                if (uint8_t o = outline.At(x, y)) px = Over(px, MakeArgb(o, 92, 30, 0));
                if (uint8_t f = fill.At(x, y)) {
                    // One gradient for the whole font, measured from the
                    // baseline: pale yellow at the cap tops, orange in the
                    // middle, deep orange at the baseline.
                    double t = std::clamp((y + ascent * 0.78) / (ascent * 0.78), 0.0, 1.0);
                    Argb c = t < 0.45 ? Mix(0xFFFFF6A8u, 0xFFFFB224u, t / 0.45)
                                      : Mix(0xFFFFB224u, 0xFFE8600Cu, (t - 0.45) / 0.55);
                    px = Over(px, WithAlpha(c, f / 255.0));
                }
            }
            out.img.At(x - x0, y - y0) = px;
        }
    return out;
}

void WriteFont(Context& ctx, FT_Library lib, const FontSpec& spec) {
    FT_Face face;
    std::string path = std::string(VELMORA_DEJAVU_DIR) + "/" + spec.face;
    if (FT_New_Face(lib, path.c_str(), 0, &face)) Fail("fonts: cannot open " + path);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.pixels));
    const int ascent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    const int capHeight = [&] {
        FT_Load_Char(face, U'H', FT_LOAD_DEFAULT);
        return static_cast<int>((face->glyph->metrics.horiBearingY + 32) >> 6);
    }();
    // The row's top to its baseline: the cap height (plus the outline), so
    // that the game's vertical centring centres the capitals; rows are about
    // 1.25 em apart.
    const int rowHeight = capHeight + spec.outline;
    const int rowSpacing = static_cast<int>(std::lround(spec.pixels * 1.25)) + spec.outline - rowHeight;

    const std::u32string& alphabet = Alphabet();
    Atlas atlas({.maxSize = 1024, .powerOfTwo = true, .name = spec.stem});
    std::vector<int> oy;
    for (char32_t ch : alphabet) {
        if (FT_Get_Char_Index(face, ch) == 0) Fail(std::string("fonts: ") + spec.face + " lacks a character of the alphabet");
        GlyphOut g = MakeGlyph(lib, face, ch, spec, ascent);
        atlas.Add(g.img);
        oy.push_back(g.oy);
    }
    atlas.Pack();
    if (atlas.Pages().size() != 1) Fail(std::string("fonts: ") + spec.stem + " needs more than one image");
    const std::string image = std::string(spec.stem) + ".png";
    ctx.Write("Data/fonts/" + image, EncodePng(atlas.Pages()[0]));

    Xml x;
    x.Open("SpriteCollection").Attr("Version", "2.0");
    x.Open("FontData")
        .Attr("ID", spec.id)
        .Attr("LetterSpacing", spec.letterSpacing)
        .Attr("RowSpacing", rowSpacing)
        .Attr("RowHeight", rowHeight)
        .Attr("SpaceSize", spec.spaceSize)
        .Close();
    x.Leaf("Image", image);
    x.Open("Modules");
    for (int i = 0; i < atlas.Count(); ++i) {
        const AtlasPlace& p = atlas.Place(i);
        x.Open("M").Attr("X", p.x).Attr("Y", p.y).Attr("W", p.w).Attr("H", p.h).Attr("ImageIdx", 0).Close();
    }
    x.Close();
    x.Open("FrameModules");
    for (int i = 0; i < atlas.Count(); ++i) x.Open("FM").Attr("ModuleIdx", i).Attr("OY", oy[i]).Close();
    x.Close();
    x.Close();
    ctx.Write(std::string("Data/fonts/") + spec.stem + ".bsx", x.Str());
    FT_Done_Face(face);
}

}  // namespace

}  // namespace gen

GEN_STAGE(20, "fonts") {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) gen::Fail("fonts: FreeType init failed");
    for (const gen::FontSpec& spec : gen::kFonts) gen::WriteFont(ctx, lib, spec);
    FT_Done_FreeType(lib);
}
