// Data/interfaces/ui.bsx: the UI sprite set. Fixed animations the code draws
// by index (the panel strip, the cursor, the tooltip, the results frame, the
// veil, stars, pointers, the popup) and the control animations the
// interfaces file names (window, buttons, checkbox, slider, input box, list
// box, high-score frame). Boxes are painted whole and cut into their pieces,
// so edges and corners always meet.
#include <cmath>

#include "Art.h"
#include "Gen.h"
#include "UiGeometry.h"
#include "UiPalette.h"

namespace gen {
namespace {

// The inset fields' colours, beside the interface's palette (UiPalette.h).
constexpr Argb kInsetBody = 0xFF150E2C;
constexpr Argb kInsetRim = 0xFF8E7BD0;

int Part(SpriteSet& set, const Image& img, int ox, int oy, Box bbox, bool extrude = false) {
    int pic = set.AddPicture(img, 0, extrude);
    SpriteSet::FrameDef f;
    f.parts.push_back({pic, ox, oy, 0});
    f.bbox = bbox;
    return set.AddFrame(f);
}

// A picture placed with its top-left at (ox, oy); the box is the picture's.
int Placed(SpriteSet& set, const Image& img, int ox, int oy, bool extrude = false) {
    return Part(set, img, ox, oy, {ox, oy, img.w, img.h}, extrude);
}

std::vector<SpriteSet::Step> Steps(const std::vector<int>& frames) {
    std::vector<SpriteSet::Step> s;
    for (int f : frames) s.push_back({f, 10});
    return s;
}

// The nine pieces of a box painted on a master of (2p + t) squared: the
// border (p wide) lies outside the box, the body (t x t, tiled) fills it.
std::vector<int> NinePiece(SpriteSet& set, const Image& m, int p, int t) {
    struct Cut {
        int x, y, w, h, ox, oy;
        bool extrude;
    } cuts[9] = {
        {0, 0, p, p, -p, -p, false},     {p, 0, t, p, 0, -p, true},     {p + t, 0, p, p, 0, -p, false},
        {0, p, p, t, -p, 0, true},       {p, p, t, t, 0, 0, true},      {p + t, p, p, t, 0, 0, true},
        {0, p + t, p, p, -p, 0, false},  {p, p + t, t, p, 0, 0, true},  {p + t, p + t, p, p, 0, 0, false},
    };
    std::vector<int> frames;
    for (const Cut& c : cuts) frames.push_back(Placed(set, m.Crop(c.x, c.y, c.w, c.h), c.ox, c.oy, c.extrude));
    return frames;
}

// A rounded box: rim colour, an inner rim line, then the body.
Image BoxMaster(int p, int t, double radius, Argb rim, Argb rimLight, Argb body, double rimWidth, Argb glow = 0) {
    int s = 2 * p + t;
    Canvas c(s, s);
    double inset = glow ? 3.0 : 0.5;
    if (glow) c.RoundRect(inset, inset, s - 2 * inset, s - 2 * inset, radius).Glow(2.5, glow);
    c.RoundRect(inset, inset, s - 2 * inset, s - 2 * inset, radius).Fill(rim);
    c.RoundRect(inset + 1.5, inset + 1.5, s - 2 * inset - 3, s - 2 * inset - 3, radius - 1.5).Stroke(rimLight, 1.2);
    double in = inset + rimWidth;
    c.RoundRect(in, in, s - 2 * in, s - 2 * in, std::max(1.0, radius - rimWidth)).Fill(body);
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Panels: 440 wide, a symmetric rim of 12 px centred on each edge.
Image PanelMaster(int topH, int bodyH, bool titleBand) {
    const int r = kPanelRim;
    int w = kPanelWidth + 2 * r;
    int h = r + topH + bodyH + kPanelBottom + r;
    Canvas c(w, h);
    // Rim: dark 2, gold 8, dark 2 (the same from either side).
    c.RoundRect(0, 0, w, h, 18).Fill(kRimDark);
    c.RoundRect(2, 2, w - 4, h - 4, 16).Fill(kGold);
    c.RoundRect(10, 10, w - 20, h - 20, 9).Fill(kRimDark);
    c.RoundRect(12, 12, w - 24, h - 24, 7)
        .Fill(Paint::Linear(12, 0, w - 12, 0, {{0, kVioletDark}, {0.5, kViolet}, {1, kVioletDark}}));
    if (titleBand) {
        int y0 = 12, y1 = r + kWindowTitleBand + 8;
        c.RoundRect(14, y0 + 2, w - 28, y1 - y0 - 2, 6)
            .Fill(Paint::Vertical(y0, y1, 0xFF6B44B0, 0xFF3E2575))
            .Highlight(0.35);
        c.Rect(20, y1 + 2, w - 40, 2).Fill(0x60E9B949);
    }
    return c.ToImage();
}

// The rim alone, 12 wide: the sides of a strip are one picture drawn at both edges.
Image SideBar(int h) {
    Image m = PanelMaster(kPanelTop, h + 8, false);
    return m.Crop(0, kPanelRim + kPanelTop + 4, 2 * kPanelRim, h);
}

// The plain strip's top piece with the plate its title stands on: the
// results panels and the ending write their title about the strip's top
// edge, so the plate rises above the rim to hold it.
Image TitledTop(const Image& top) {
    const int r = kPanelRim;
    Canvas c(top.w, top.h + kPanelPlateRise);
    c.DrawImage(top, 0, kPanelPlateRise);
    const double cx = top.w / 2.0, w = kPanelPlateW, h = kPanelPlateRise + r + kPanelPlateDrop;
    const double x = cx - w / 2.0, y = 0;
    c.RoundRect(x, y, w, h, 14).Shadow(0, 3, 4, 0xA0000000).Fill(kRimDark);
    c.RoundRect(x + 2, y + 2, w - 4, h - 4, 12).Fill(Paint::Vertical(y, y + h, kGoldLight, kGold));
    c.RoundRect(x + 6, y + 6, w - 12, h - 12, 8)
        .Fill(Paint::Vertical(y + 6, y + h - 6, 0xFF6B44B0, 0xFF3E2575))
        .Stroke(kRimDark, 1.2)
        .Highlight(0.3);
    return c.ToImage();
}

// Animation frames of a strip: 0 top, 1 side, 2 (unused), 3 bottom, 4 body.
std::vector<int> Strip(SpriteSet& set, bool window) {
    const int r = kPanelRim, w = kPanelWidth;
    int topH = window ? kWindowTop : kPanelTop;
    const int bodyH = 32;
    Image m = PanelMaster(topH, bodyH + 16, window);
    int topBoxY = window ? kWindowBoxY : 0;
    Image topPicture = m.Crop(0, 0, w + 2 * r, r + topH);
    int rise = 0;
    if (!window) {
        topPicture = TitledTop(topPicture);
        rise = kPanelPlateRise;
    }
    int top = Part(set, topPicture, -r, -r - rise, {0, topBoxY, w, topH - topBoxY});
    int side = Part(set, SideBar(bodyH), -r, 0, {-r, 0, 2 * r, bodyH}, true);
    int spare = set.FrameBox({0, 0, w, 1});
    int bottomRows = kPanelBottom + r;
    int bottom = Part(set, m.Crop(0, m.h - bottomRows, w + 2 * r, bottomRows), -r, -kPanelBottom,
                      {0, -kPanelBottom, w, kPanelBottom});
    int body = Part(set, m.Crop(r, r + topH + 8, w, bodyH), 0, 0, {0, 0, w, bodyH}, true);
    return {top, side, spare, bottom, body};
}

// ---------------------------------------------------------------------------
// Buttons: caps and a tiled middle cut from one painted pill.
Image ButtonMaster(Argb top, Argb bottom, int state) {
    const int w = 2 * kButtonCap + 16, h = kButtonHeight;
    Canvas c(w, h);
    double dy = state == 2 ? 2 : 0;
    Argb t = state == 1 ? Lighten(top, 0.35) : state == 2 ? Darken(top, 0.2) : top;
    Argb b = state == 1 ? Lighten(bottom, 0.3) : state == 2 ? Darken(bottom, 0.25) : bottom;
    c.RoundRect(1, 3, w - 2, h - 4, 20).Fill(0x50000000);
    c.RoundRect(1, 1 + dy, w - 2, h - 5, 19).Fill(Darken(bottom, 0.55));
    c.RoundRect(3, 3 + dy, w - 6, h - 9, 17).Fill(Paint::Vertical(3 + dy, h - 6 + dy, t, b));
    // A gloss band, the same all along so the middle tiles seamlessly.
    double a = state == 1 ? 0.75 : state == 2 ? 0.3 : 0.55;
    c.RoundRect(6, 5 + dy, w - 12, 17, 8.5)
        .Fill(Paint::Vertical(5 + dy, 22 + dy, WithAlpha(0xFFFFFFFF, a), WithAlpha(0xFFFFFFFF, 0.08)));
    c.RoundRect(3.5, 3.5 + dy, w - 7, h - 10, 16.5).Stroke(WithAlpha(0xFFFFFFFF, 0.35), 1);
    return c.ToImage();
}

std::vector<int> ButtonFrames(SpriteSet& set, Argb top, Argb bottom) {
    std::vector<int> frames;
    const int cap = kButtonCap, mid = 16;
    for (int state : {0, 1, 2}) {
        Image m = ButtonMaster(top, bottom, state);
        frames.push_back(Part(set, m.Crop(0, 0, cap, m.h), 0, 0, {0, 0, cap, kButtonHeight}));
        frames.push_back(Part(set, m.Crop(cap, 0, mid, m.h), 0, 0, {0, 0, mid, kButtonHeight}, true));
        frames.push_back(Part(set, m.Crop(cap + mid, 0, cap, m.h), 0, 0, {0, 0, cap, kButtonHeight}));
    }
    return frames;  // 0-2 normal, 3-5 glow, 6-8 pressed
}

// ---------------------------------------------------------------------------
std::vector<int> CheckboxFrames(SpriteSet& set) {
    std::vector<int> frames;
    for (bool checked : {false, true}) {
        const int s = kCheckSize;
        Canvas c(s, s);
        c.RoundRect(1, 2, s - 2, s - 2, 8).Fill(0x50000000);
        c.RoundRect(1, 1, s - 2, s - 3, 8).Fill(kGold);
        c.RoundRect(4, 4, s - 8, s - 9, 6).Fill(Paint::Vertical(4, s - 5, 0xFF120B26, 0xFF2C1F57));
        if (checked) {
            c.Polygon({{8, 17}, {14, 24}, {28, 7}, {31, 10}, {14, 30}, {5, 20}})
                .Shadow(0, 1, 1.5, 0x80000000)
                .Fill(Paint::Vertical(7, 30, 0xFFB9F27A, 0xFF3FA62E))
                .Stroke(0xFF1C4A12, 1);
        }
        frames.push_back(Placed(set, c.ToImage(), 0, 0));
    }
    return frames;
}

// A round arrow button pointing left or right.
Image ArrowButton(int size, bool right, int state) {
    Canvas c(size, size);
    double m = size / 2.0;
    Argb top = state == 1 ? 0xFFFFE9A8 : state == 2 ? 0xFFC98E1E : 0xFFF4C75A;
    Argb bottom = state == 2 ? 0xFF8A5A08 : 0xFFB9801A;
    c.Circle(m, m + 1, m - 1).Fill(0x50000000);
    c.Circle(m, m, m - 1.5).Fill(Paint::Vertical(0, size, top, bottom)).Stroke(kRimDark, 1.5);
    if (state != 2) c.Circle(m, m, m - 1.5).Highlight(0.45);
    double d = right ? 1 : -1;
    c.Polygon({{m + d * 5.5, m}, {m - d * 3.5, m - 6.5}, {m - d * 3.5, m + 6.5}}).Fill(0xFF4A2A08);
    return c.ToImage();
}

std::vector<int> SliderFrames(SpriteSet& set) {
    const int th = kSliderTrackH, bar = kSliderBarH, cap = kSliderCap, by = (th - bar) / 2;
    auto groove = [&](int w) {
        Canvas c(w, th);
        c.Rect(0, by, w, bar).Fill(Paint::Vertical(by, by + bar, 0xFF0C0718, 0xFF3A2A66));
        c.Rect(0, by, w, 1).Fill(0xFF000000);
        c.Rect(0, by + bar - 1, w, 1).Fill(0x80FFE7A0);
        return c.ToImage();
    };
    auto capImg = [&](bool right) {
        Canvas c(2 * cap, th);
        c.RoundRect(0, by, 2 * cap, bar, bar / 2.0).Fill(Paint::Vertical(by, by + bar, 0xFF0C0718, 0xFF3A2A66));
        c.RoundRect(0.5, by + 0.5, 2 * cap - 1, bar - 1, bar / 2.0).Stroke(0x80FFE7A0, 1);
        Image i = c.ToImage();
        return right ? i.Crop(cap, 0, cap, th) : i.Crop(0, 0, cap, th);
    };
    auto thumb = [&](int state) {
        const int w = kSliderThumbW, h = kSliderThumbH;
        Canvas c(w + 8, h + 8);
        double x = 4, y = 4;
        if (state == 1) c.RoundRect(x, y, w, h, 10).Glow(4, 0xC0FFE7A0);
        c.RoundRect(x, y + 1, w, h - 1, 10).Fill(0x60000000);
        Argb top = state == 2 ? 0xFFFFF2C8 : state == 1 ? 0xFFFFF4D0 : 0xFFF8D27A;
        c.RoundRect(x + 1, y, w - 2, h - 3, 9).Fill(Paint::Vertical(y, y + h, top, 0xFFC08A22)).Stroke(kRimDark, 1.5);
        c.RoundRect(x + 1, y, w - 2, h - 3, 9).Highlight(0.5);
        for (int k = -1; k <= 1; ++k) c.Rect(x + w / 2.0 - 1 + 5 * k, y + 10, 2, h - 22).Fill(0x904A2A08);
        return c.ToImage();
    };
    // The arrows stand clear of the thumb at either end of the track (its
    // half width and its glow, and some air): the game places the left
    // arrow's click area by the width of frame 0's box, the right one's by
    // frame 9's box, so frame 0's box reaches out to the left arrow.
    const int clear = kSliderThumbW / 2 + 6;
    std::vector<int> f(12);
    f[0] = Part(set, capImg(false), -cap, 0, {-clear, 0, clear, th});
    f[1] = Part(set, groove(16), 0, 0, {0, 0, 16, th}, true);
    f[2] = Part(set, capImg(true), 0, 0, {0, 0, cap, th});
    const int tx = -kSliderThumbW / 2, ty = -(kSliderThumbH - th) / 2;
    for (int s = 0; s < 3; ++s)
        f[static_cast<size_t>(3 + s)] =
            Part(set, thumb(s == 0 ? 0 : s == 1 ? 1 : 2), tx - 4, ty - 4, {tx, ty, kSliderThumbW, kSliderThumbH});
    const int a = kSliderArrow;
    for (int s = 0; s < 3; ++s) {
        f[static_cast<size_t>(6 + s)] = Placed(set, ArrowButton(a, false, s), -clear - a, 0);
        f[static_cast<size_t>(9 + s)] = Placed(set, ArrowButton(a, true, s), clear, 0);
    }
    return f;
}

std::vector<int> InputFrames(SpriteSet& set) {
    const int cap = kInputCap, mid = 16, h = kInputHeight, w = 2 * cap + mid;
    Canvas c(w, h);
    c.RoundRect(0.5, 0.5, w - 1, h - 1, 12).Fill(kInsetRim);
    c.RoundRect(2.5, 2.5, w - 5, h - 5, 10).Fill(Paint::Vertical(2, h - 2, 0xFF07040F, kInsetBody));
    c.Rect(8, 3, w - 16, 1).Fill(0x80000000);
    Image m = c.ToImage();
    Canvas caret(3, 24);
    caret.Rect(0, 0, 3, 24).Fill(0xFFFFE7A0);
    return {Part(set, m.Crop(0, 0, cap, h), 0, 0, {0, 0, cap, h}),
            Part(set, m.Crop(cap, 0, mid, h), 0, 0, {0, 0, mid, h}, true),
            Part(set, m.Crop(cap + mid, 0, cap, h), 0, 0, {0, 0, cap, h}), Placed(set, caret.ToImage(), 1, 10)};
}

std::vector<int> ListFrames(SpriteSet& set) {
    std::vector<int> f = NinePiece(set, BoxMaster(kFramePad, 16, 10, kInsetRim, 0x60FFFFFF, kInsetBody, 3), kFramePad, 16);
    // 9: the row highlight, drawn at the row's top, where the medium font's
    // capitals begin (its baseline 12 rows down): a band over the capitals,
    // a row above and below them. The game clips it to the list, and the
    // first row starts on the list's top row: a band reaching further up
    // would lose its top there and sit below the first name.
    const int hlTop = -1, hlH = 14;
    Canvas hl(kListHighlightW, hlH);
    hl.RoundRect(0, 0, kListHighlightW, hlH, 6)
        .Fill(Paint::Linear(0, 0, kListHighlightW, 0, {{0, 0xD0F0B840}, {0.7, 0x90F0B840}, {1, 0x20F0B840}}));
    f.push_back(Part(set, hl.ToImage(), -6, hlTop, {-6, hlTop, kListHighlightW, hlH}));
    // 10/11 up held/normal, 12/13 down held/normal.
    auto arrow = [&](bool down, bool held) {
        const int s = kListArrow;
        Canvas c(s, s);
        Argb top = held ? 0xFFC98E1E : 0xFFF4C75A;
        c.RoundRect(1, 1, s - 2, s - 2, 5).Fill(Paint::Vertical(0, s, top, 0xFFB9801A)).Stroke(kRimDark, 1.2);
        double m = s / 2.0, d = down ? 1 : -1;
        c.Polygon({{m, m + d * 4.5}, {m - 5.5, m - d * 3}, {m + 5.5, m - d * 3}}).Fill(0xFF4A2A08);
        return c.ToImage();
    };
    f.push_back(Placed(set, arrow(false, true), 0, 0));
    f.push_back(Placed(set, arrow(false, false), 0, 0));
    f.push_back(Placed(set, arrow(true, true), 0, 0));
    f.push_back(Placed(set, arrow(true, false), 0, 0));
    // 14/15/16 the track: top, tiled middle, bottom.
    const int s = kListArrow;
    Canvas t(s, 28);
    t.RoundRect(5, 0.5, s - 10, 27, 5).Fill(0xFF0C0718).Stroke(0x60FFFFFF, 1);
    Image track = t.ToImage();
    f.push_back(Placed(set, track.Crop(0, 0, s, 6), 0, 0));
    f.push_back(Placed(set, track.Crop(0, 10, s, 8), 0, 0, true));
    f.push_back(Placed(set, track.Crop(0, 22, s, 6), 0, 0));
    // 17 the thumb.
    Canvas th(s, kListThumbH);
    th.RoundRect(2, 1, s - 4, kListThumbH - 2, 7).Fill(Paint::Vertical(0, kListThumbH, 0xFFF8D27A, 0xFFC08A22))
        .Stroke(kRimDark, 1.2);
    f.push_back(Placed(set, th.ToImage(), 0, 0));
    return f;
}

// ---------------------------------------------------------------------------
Image Cursor() {
    Canvas c(30, 36);
    std::vector<Point> arrow = {{2, 2}, {2, 27}, {8.5, 21}, {13, 31}, {17.5, 29}, {13, 19.5}, {21.5, 19.5}};
    c.Polygon(arrow).Shadow(1.5, 2, 2, 0x90000000).Fill(Paint::Vertical(2, 31, 0xFFFFF6D8, 0xFFF0C050))
        .Stroke(0xFF2A1606, 1.6);
    return c.ToImage();
}

Image StarImage(bool earned) {
    const int s = 72;
    Canvas c(s, s);
    c.Star(s / 2.0, s / 2.0 + 1, 32, 14, 5);
    if (earned) {
        c.Glow(4, 0x80FFE27A).Fill(Paint::Radial(30, 26, 2, 34, {{0, 0xFFFFF8C0}, {1, 0xFFE8A010}}))
            .Stroke(0xFF7A4A00, 2).Highlight(0.5);
    } else {
        c.Fill(0x70201838).Stroke(0xC0B8A8E0, 2);
    }
    return c.ToImage();
}

// 0 rest mark, 1 trail mark, 2 hand (fingertip at the origin), 3 hint arrow
// (pointing +x, origin at its tail), 4 drop-item arrow (pointing down, centred).
std::vector<int> PointerFrames(SpriteSet& set) {
    std::vector<int> f;
    Canvas ring(28, 28);
    ring.Circle(14, 14, 10).Glow(3, 0xA0FFFFFF).Stroke(0xFFFFF2B0, 3);
    f.push_back(set.FrameCentered(set.AddPicture(ring.ToImage())));
    Canvas dot(14, 14);
    dot.Circle(7, 7, 4.5).Glow(2, 0x90FFFFFF).Fill(0xFFFFF2B0);
    f.push_back(set.FrameCentered(set.AddPicture(dot.ToImage())));

    Canvas hand(44, 60);
    hand.RoundRect(15, 2, 12, 34, 6).Shadow(2, 2, 2, 0x80000000).Fill(0xFFFFFFFF).Stroke(0xFF3A2A18, 1.6);
    hand.RoundRect(6, 26, 32, 30, 10).Shadow(2, 2, 2, 0x80000000).Fill(Paint::Vertical(26, 56, 0xFFFFFFFF, 0xFFE6DCCF))
        .Stroke(0xFF3A2A18, 1.6);
    hand.RoundRect(16, 20, 10, 16, 5).Fill(0xFFFFFFFF);
    for (int k = 0; k < 3; ++k) hand.Rect(20 + 6 * k, 33, 1.2, 8).Fill(0x803A2A18);
    f.push_back(Placed(set, hand.ToImage(), -21, -2));

    Canvas arrow(64, 36);
    arrow.Polygon({{2, 12}, {40, 12}, {40, 3}, {62, 18}, {40, 33}, {40, 24}, {2, 24}})
        .Shadow(1, 2, 2, 0x80000000).Fill(Paint::Vertical(3, 33, 0xFFFFF0A0, 0xFFF08A10)).Stroke(0xFF6A3A00, 1.5);
    f.push_back(Placed(set, arrow.ToImage(), -2, -18));

    Canvas down(36, 44);
    down.Polygon({{12, 2}, {24, 2}, {24, 24}, {33, 24}, {18, 42}, {3, 24}, {12, 24}})
        .Shadow(1, 2, 2, 0x80000000).Fill(Paint::Vertical(2, 42, 0xFFFFF0A0, 0xFFF08A10)).Stroke(0xFF6A3A00, 1.5);
    f.push_back(set.FrameCentered(set.AddPicture(down.ToImage())));
    return f;
}

std::vector<int> PopupFrames(SpriteSet& set) {
    // The border lies p px outside the box and its body reaches 16 px beyond
    // the box's edges: justified lines end on the box's right edge, so they
    // keep that much air to the rim.
    const int p = 22;
    std::vector<int> f = NinePiece(set, BoxMaster(p, 16, 14, 0xFF9ED8F0, 0x80FFFFFF, 0xF0142040, 3, 0x6000A0FF), p, 16);
    // 9: the arrow, its tip at the origin, pointing +x: warm gold in a dark
    // outline, so that it stands out on the sky and water blues of the
    // backgrounds as on the violet of the display.
    Canvas a(66, 40);
    a.Polygon({{2, 13}, {38, 13}, {38, 3}, {62, 20}, {38, 37}, {38, 27}, {2, 27}})
        .Shadow(1, 2, 3, 0xA0000000)
        .Fill(Paint::Vertical(3, 37, 0xFFFFF2A8, 0xFFF07A10))
        .Stroke(0xFF3A1A00, 2.4);
    f.push_back(Placed(set, a.ToImage(), -62, -20));
    // 10: the icon, centred: a round badge with an exclamation mark.
    Canvas i(60, 60);
    i.Circle(30, 30, 24).Glow(3, 0x8000C0FF).Fill(Paint::Vertical(6, 54, 0xFF8EE0FF, 0xFF1C6FC0)).Stroke(0xFFFFFFFF, 3);
    i.Circle(30, 30, 24).Highlight(0.45);
    i.RoundRect(26.5, 15, 7, 20, 3.5).Fill(0xFFFFFFFF);
    i.Circle(30, 42, 4).Fill(0xFFFFFFFF);
    f.push_back(set.FrameCentered(set.AddPicture(i.ToImage())));
    return f;
}

}  // namespace
}  // namespace gen

GEN_STAGE(45, "ui set") {
    using namespace gen;
    SpriteSet set(std::string("Data/interfaces/") + kUiSetFile);

    set.SetAnimation(0, "UI_PANEL", Steps(Strip(set, false)));
    set.SetAnimation(1, "UI_CURSOR", Steps({Placed(set, Cursor(), -2, -2)}));
    set.SetAnimation(6, "UI_TOOLTIP",
                     Steps(NinePiece(set, BoxMaster(10, 16, 9, 0xFFE9B949, 0x60FFFFFF, 0xF2201538, 2.5), 10, 16)));
    // The results frame reaches kResultsFrameOut px beyond its box on every
    // side: the score lines start 8 px left of the box and end 8 px right of it.
    set.SetAnimation(7, "UI_RESULTSFRAME",
                     Steps(NinePiece(set,
                                     BoxMaster(kResultsFrameOut, 16, 12, 0xFFB89A50, 0x50FFFFFF, 0xC81A1040, 3),
                                     kResultsFrameOut, 16)));
    Image veil(128, 100, MakeArgb(160, 8, 5, 22));
    set.SetAnimation(9, "UI_VEIL", Steps({Placed(set, veil, 0, 0, true)}));
    set.SetAnimation(11, "UI_STARS",
                     Steps({set.FrameCentered(set.AddPicture(StarImage(false))),
                            set.FrameCentered(set.AddPicture(StarImage(true)))}));
    set.SetAnimation(12, "UI_POINTERS", Steps(PointerFrames(set)));
    set.SetAnimation(13, "UI_POPUP", Steps(PopupFrames(set)));

    set.SetAnimation(14, kAnimWindow, Steps(Strip(set, true)));
    set.SetAnimation(15, kAnimButton, Steps(ButtonFrames(set, 0xFF6BB8FF, 0xFF2A5FC8)));
    set.SetAnimation(16, kAnimButtonGreen, Steps(ButtonFrames(set, 0xFF9BE06A, 0xFF2E9A36)));
    set.SetAnimation(17, kAnimCheckbox, Steps(CheckboxFrames(set)));
    set.SetAnimation(18, kAnimSlider, Steps(SliderFrames(set)));
    set.SetAnimation(19, kAnimInputbox, Steps(InputFrames(set)));
    set.SetAnimation(20, kAnimListbox, Steps(ListFrames(set)));
    set.SetAnimation(21, kAnimScores,
                     Steps(NinePiece(set, BoxMaster(kFramePad, 16, 10, kInsetRim, 0x60FFFFFF, kInsetBody, 3),
                                     kFramePad, 16)));
    set.SetAnimation(22, kAnimFrame,
                     Steps(NinePiece(set, BoxMaster(10, 16, 9, kGold, 0x60FFFFFF, 0x80100828, 2.5), 10, 16)));

    set.Require({{0, 5, "panel strip"},
                 {1, 1, "cursor"},
                 {6, 9, "tooltip frame"},
                 {7, 9, "results frame"},
                 {9, 1, "veil"},
                 {11, 2, "stars"},
                 {12, 5, "pointers"},
                 {13, 11, "popup"},
                 {14, 5, "window"},
                 {15, 9, "button"},
                 {16, 9, "green button"},
                 {17, 2, "checkbox"},
                 {18, 12, "slider"},
                 {19, 4, "input box"},
                 {20, 18, "list box"},
                 {21, 9, "scores frame"},
                 {22, 9, "frame"}});
    set.Write(ctx);
}
