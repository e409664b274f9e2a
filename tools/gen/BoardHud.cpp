// Data/interfaces/igminterface.bsx: the board's head-up display. Frames of
// animation 0 and the score bar's frame sit where they show (drawn at (0, 0));
// the others are centred on their origin unless said otherwise.
//   0/0   the plate: the top bar in violet cloth with its golden hem, the
//         medallion under the level and the score, the insets of the clock's
//         text (the moves box covers it on moves levels) and the target, the
//         power meter's trough, the score bar's tab and the right-hand rail
//         with the four power-up sockets; it leaves a hole for the menu button
//   0/1   the menu button, seen through the plate's hole; its box is the hole
//   0/2   the meter's tube with its quarter marks; 0/3 its fill (the game
//         clips it from the right); 0/4 the tube's glass drawn over both
//   0/5   the moves box, its origin at the moves number's point; 0/6 the clock, a stopwatch drawn left of
//         the clock's text (centred: also drawn at half size on a piece that
//         adds time)
//   0/7-10  the power-up buttons 3, 2, 1, 0 at their centres, box = button
//   0/11-14 their glows (drawn additively)
//   1/0-10  a goal, drawn at its top-left: 0 the plaque (its size is the
//         goal's size), 1 the special tiles' icon, 2-9 the colour pieces'
//         icons (box 36 x 36 at (5, 3)), 10 the pulse around the plaque,
//         11-14 the icons of goals 7 to 10 (hits on two- and three-layer
//         tiles, ice, blockers)
//   2/0   the score bar's fill (at the bar's left, scaled in width), 2/1 the
//         bar's rectangle (box only), 2/2 unused, 2/3-5 the star markers
//   3/0   the power swap's marker over a piece; 3/1-3 the symbols of
//         power-ups 1, 2 and 3
//   4/0-2 the meteor, the comet (heading +x) and the pointer (pointing +x)
#include <algorithm>
#include <cmath>
#include <functional>

#include "Art.h"
#include "BoardArt.h"
#include "Engine/BoardHudGeometry.h"
#include "Ornaments.h"
#include "Scenery.h"

namespace gen {
namespace {

using namespace board;

// Where things sit on the 1024 x 768 screen.
constexpr int kBarH = 48;                                   // the top bar, its hem below
constexpr Box kMenuHole = {870, 6, 146, 38};                // the menu button's click area
constexpr Box kMedallion = {418, 26, 188, 82};              // under the level and the score
// The texts of the target and of the limit stand on rows 4 to 31 (captions
// centred on row 9, numbers from row 20): their boxes sit whole on the
// screen, their top borders on rows 0 to 2.
constexpr Box kTargetInset = {226, 1, 108, 40};  // "Target" and its score
constexpr Box kClockInset = {78, 1, 82, 40};     // "Time" and the clock
constexpr Box kMovesBox = {58, 0, 150, 42};      // "Moves" and the count, over the clock's inset
constexpr Box kMeter = {board_hud::kMeterX, board_hud::kMeterY, board_hud::kMeterW,
                        board_hud::kMeterH};                // the power meter (its tooltip area)
constexpr Box kTube = {648, 25, 194, 16};                   // the meter's tube
constexpr Box kScoreTab = {640, 44, 210, 32};               // the score bar's tab
constexpr Box kScoreBar = {656, 55, 166, 12};               // the score bar
// The bar's trough runs on past its end: the last star mark, centred on 97 %
// of the bar, sits in the trough and not on the tab's rim.
constexpr int kScoreBarSocket = 12;
constexpr Box kRail = {950, 150, 74, 334};                  // the power-up rail
// The power-up buttons in the frames' order, power-ups 3, 2, 1, 0.
constexpr int kButtonX = board_hud::kButtonX;
constexpr int kButtonY[4] = {board_hud::kButtonY[3], board_hud::kButtonY[2], board_hud::kButtonY[1],
                             board_hud::kButtonY[0]};
constexpr int kButtonR = 29;
constexpr int kGoalW = 92, kGoalH = 42, kGoalIcon = 36;

std::vector<SpriteSet::Step> Steps(const std::vector<int>& frames) {
    std::vector<SpriteSet::Step> s;
    for (int f : frames) s.push_back({f, 10});
    return s;
}

void ClearShape(Canvas& c) {
    cairo_save(c.Cr());
    cairo_set_operator(c.Cr(), CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(c.Cr());
    cairo_restore(c.Cr());
}

// A dark inset with a thin golden lip, for text and gauges.
void Inset(Canvas& c, double x, double y, double w, double h, double r) {
    c.RoundRect(x, y, w, h, r).Fill(Paint::Vertical(y, y + h, 0xFF0C0720, 0xFF241848)).Stroke(0xFF0A0614, 2);
    c.RoundRect(x + 0.5, y + 0.5, w - 1, h - 1, r).Stroke(WithAlpha(kGold, 0.55), 1);
}

// A plate in the display's style: a dark edge with its shadow, a gold rim
// (rim px wide) and the body inside it.
void RimmedPlate(Canvas& c, double x, double y, double w, double h, double r, double rim, const Paint& gold,
                 const Paint& body, double shadowDx = 0) {
    c.RoundRect(x, y, w, h, r).Shadow(shadowDx, 3, 4, 0xA0000000).Fill(kRimDark);
    c.RoundRect(x + 1.5, y + 1.5, w - 3, h - 3, r - 1.5).Fill(gold);
    c.RoundRect(x + rim, y + rim, w - 2 * rim, h - 2 * rim, std::max(2.0, r - rim)).Fill(body).Stroke(kRimDark, 1.2);
}

// ---------------------------------------------------------------------------
// The plate, in four pictures.

Image TopBar() {
    Canvas c(1024, kBarH + 8);
    Rng rng(0x48554442);
    c.Rect(0, 0, 1024, kBarH).Shadow(0, 4, 6, 0xA0000000).Fill(Paint::Vertical(0, kBarH, 0xFF1C1238, kViolet));
    for (int x = 6; x < 1024; x += 12) c.Rect(x, 0, 1, kBarH - 3).Fill(0x10FFFFFF);
    for (int i = 0; i < 40; ++i) {
        const double x = rng.Range(8, 1016), y = rng.Range(6, kBarH - 8);
        c.Star(x, y, 2.8, 1.1, 4, rng.Range(0, 1)).Fill(WithAlpha(kGoldLight, rng.Range(0.2, 0.45)));
    }
    // The golden hem with its little diamonds.
    c.Rect(0, kBarH - 4, 1024, 7).Shadow(0, 2, 3, 0x80000000).Fill(Paint::Vertical(kBarH - 4, kBarH + 3, kGoldLight, kGoldDeep));
    c.Rect(0, kBarH + 3, 1024, 1).Fill(0xFF5A3A08);
    for (double x = 12; x < 1024; x += 24) c.Diamond(x, kBarH - 0.5, 6, 6).Fill(0xFFFFF6D0).Stroke(0xFF8A5A10, 0.8);
    Inset(c, kTargetInset.x, kTargetInset.y, kTargetInset.w, kTargetInset.h, 9);
    Inset(c, kClockInset.x, kClockInset.y, kClockInset.w, kClockInset.h, 9);
    // The meter's trough.
    Inset(c, kMeter.x + 2, 3, kMeter.w - 4, 42, 12);
    for (double gx : {kMeter.x + 9.0, kMeter.x + kMeter.w - 9.0}) Gem(c, gx, 33, 3.6, 0xFF7AD8F0, 0xFF1A5A9A);
    // The hole the menu button shows through, with a gold bevel around it.
    const Box& h = kMenuHole;
    c.RoundRect(h.x - 1, h.y - 1, h.w + 2, h.h + 2, 15).Shadow(0, 2, 3, 0xA0000000);
    c.RoundRect(h.x, h.y, h.w, h.h, 14).Stroke(kRimDark, 7).Stroke(Paint::Vertical(h.y - 3, h.y + h.h + 3, kGoldLight, kGoldDeep), 4.5);
    c.RoundRect(h.x, h.y, h.w, h.h, 14);
    ClearShape(c);
    cairo_new_path(c.Cr());
    return c.ToImage();
}

Image Medallion() {
    const Box& m = kMedallion;
    const int pad = 8;
    Canvas c(m.w + 2 * pad, m.h + 2 * pad);
    cairo_t* cr = c.Cr();
    const double x0 = pad, x1 = pad + m.w, y0 = pad, y1 = pad + m.h;
    auto shape = [&](double in) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + in, y0);
        cairo_line_to(cr, x1 - in, y0);
        cairo_line_to(cr, x1 - in, y1 - 34);
        cairo_curve_to(cr, x1 - in, y1 - 10 - in, (x0 + x1) / 2 + 40, y1 - in, (x0 + x1) / 2, y1 - in);
        cairo_curve_to(cr, (x0 + x1) / 2 - 40, y1 - in, x0 + in, y1 - 10 - in, x0 + in, y1 - 34);
        cairo_close_path(cr);
    };
    shape(0);
    c.Shadow(0, 4, 6, 0xA0000000).Fill(kRimDark);
    shape(2);
    c.Fill(Paint::Vertical(y0, y1, kGoldLight, kGoldDeep));
    shape(7);
    c.Fill(Paint::Radial((x0 + x1) / 2, y0 + 30, 10, (x0 + x1) / 2, y0 + 40, 100, {{0, 0xFF4E3A8E}, {1, kVioletDeep}}))
        .Stroke(kRimDark, 1.5);
    // A thin divider between the level and the score, and a gem at the foot.
    c.Rect((x0 + x1) / 2 - 50, y0 + 30, 100, 1.2)
        .Fill(Paint::Linear((x0 + x1) / 2 - 50, 0, (x0 + x1) / 2 + 50, 0, {{0, 0x00E9B949}, {0.5, 0xC0E9B949}, {1, 0x00E9B949}}));
    Gem(c, (x0 + x1) / 2, y1 - 3, 5, 0xFFFF6A8A, 0xFF8A1030);
    return c.ToImage();
}

Image ScoreTab() {
    const Box& t = kScoreTab;
    const int pad = 6;
    Canvas c(t.w + 2 * pad, t.h + 2 * pad);
    const double x = pad, y = pad;
    RimmedPlate(c, x, y - 10, t.w, t.h + 10, 12, 5, Paint::Vertical(y, y + t.h, kGoldLight, kGoldDeep),
                Paint::Vertical(y, y + t.h, kViolet, kVioletDark));
    const double bx = kScoreBar.x - t.x + x, by = kScoreBar.y - t.y + y;
    Inset(c, bx - 3, by - 3, kScoreBar.w + kScoreBarSocket + 6, kScoreBar.h + 6, 8);
    // Cut the tab's top off at the hem so the bar's hem runs over it (a new
    // path: the trough's own would be cleared with it).
    cairo_t* cr = c.Cr();
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, c.Width(), y + (kBarH + 3 - t.y));
    cairo_fill(cr);
    cairo_restore(cr);
    return c.ToImage();
}

Image Rail() {
    const Box& r = kRail;
    const int pad = 8;
    Canvas c(r.w + 2 * pad, r.h + 2 * pad);
    const double x = pad, y = pad;
    RimmedPlate(c, x, y, r.w + 20, r.h, 22, 7, Paint::Linear(x, 0, x + r.w, 0, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDeep}}),
                Paint::Linear(x, 0, x + r.w, 0, {{0, kViolet}, {1, kVioletDark}}), -3);
    for (int i = 0; i < 4; ++i) {
        const double cx = kButtonX - r.x + x, cy = kButtonY[i] - r.y + y;
        c.Circle(cx, cy, kButtonR + 2).Fill(Paint::Vertical(cy - kButtonR, cy + kButtonR, 0xFF06040E, 0xFF2A1E4A))
            .Stroke(Paint::Vertical(cy - kButtonR, cy + kButtonR, kGoldDeep, kGoldLight), 2.5);
        c.Circle(cx, cy + 1, kButtonR - 3).Stroke(0x30FFFFFF, 1);
    }
    for (int i = 0; i < 3; ++i) {
        const double cy = (kButtonY[i] + kButtonY[i + 1]) / 2.0 - r.y + y;
        Gem(c, kButtonX - r.x + x, cy, 3.5, 0xFFFFE7A0, kGoldDeep);
    }
    // The rail runs off the right edge of the screen.
    return c.ToImage().Crop(0, 0, r.w + pad, r.h + 2 * pad);
}

// ---------------------------------------------------------------------------
// The menu button, the meter, the boxes and the power-up buttons.

Image MenuButton() {
    const Box& h = kMenuHole;
    Canvas c(h.w + 8, h.h + 8);
    const double x = 4, y = 4, cx = x + 26, cy = y + h.h / 2.0;
    c.Rect(0, 0, c.Width(), c.Height()).Fill(Paint::Vertical(0, c.Height(), 0xFF8ACB5A, 0xFF2A7A30));
    c.RoundRect(x + 2, y + 2, h.w - 4, h.h / 2.0, 10).Fill(Paint::Vertical(y, y + h.h / 2.0, 0x80FFFFFF, 0x10FFFFFF));
    for (int k = -1; k <= 1; ++k)
        c.RoundRect(cx - 11, cy + k * 7 - 2, 22, 4, 2).Shadow(0, 1, 1, 0x80000000).Fill(0xFFFFFFF0);
    scene::Title(c, "Menu", x + h.w / 2.0 + 14, cy + 1, 22, Paint::Vertical(cy - 10, cy + 10, 0xFFFFFFFF, 0xFFF0F8E0),
                 0xFF1C4A12, 3);
    return c.ToImage();
}

Image MeterTube() {
    const Box& t = kTube;
    Canvas c(t.w, t.h);
    c.RoundRect(0, 0, t.w, t.h, t.h / 2.0).Fill(Paint::Vertical(0, t.h, 0xFF04020A, 0xFF1E1436));
    for (int k = 1; k < 4; ++k) c.Rect(t.w * k / 4.0 - 0.5, 2, 1, t.h - 4).Fill(0x70E9B949);
    return c.ToImage();
}

Image MeterFill() {
    const Box& t = kTube;
    Canvas c(t.w, t.h);
    c.RoundRect(0.5, 0.5, t.w - 1, t.h - 1, t.h / 2.0 - 0.5)
        .Fill(Paint::Linear(0, 0, t.w, 0, {{0, 0xFF2A8AF0}, {0.5, 0xFF50E0FF}, {0.8, 0xFFB0FFF0}, {1, 0xFFFFFFE0}}));
    c.RoundRect(2, 2, t.w - 4, t.h / 2.0 - 2, 4).Fill(0x60FFFFFF);
    for (int k = 1; k < 4; ++k) c.Rect(t.w * k / 4.0 - 0.5, 1, 1, t.h - 2).Fill(0x80FFFFFF);
    return c.ToImage();
}

Image MeterGlass() {
    const Box& t = kTube;
    const int pad = 3;
    Canvas c(t.w + 2 * pad, t.h + 2 * pad);
    c.RoundRect(pad, pad, t.w, t.h, t.h / 2.0).Stroke(kRimDark, 3).Stroke(Paint::Vertical(pad, pad + t.h, kGoldLight, kGoldDeep), 1.6);
    c.RoundRect(pad + 4, pad + 2, t.w - 8, t.h * 0.35, 3).Fill(0x48FFFFFF);
    return c.ToImage();
}

// Drawn at the moves number's point (board_hud::kMovesBoxX, kMovesBoxY), it
// spans kMovesBox: its top rim on the screen's top rows, thinner than its
// sides, so the caption (rows 4-12) has air under it, and the number (rows
// 20-31) the body's middle. Its lower left part lies on the line of the first
// level's popup arrow, which points up and to the left along x - y = 30 from
// about (135, 105): the line crosses its bottom edge some 14 px in from the
// corner.
Image MovesBox() {
    const Box& b = kMovesBox;
    const int pad = 6, top = 3, rim = 6;
    Canvas c(b.w + 2 * pad, b.h + pad);
    const double x = pad, y = 0, w = b.w, h = b.h;
    c.RoundRect(x, y, w, h, 10).Shadow(0, 3, 4, 0xA0000000).Fill(kRimDark);
    c.RoundRect(x + 1.5, y + 1, w - 3, h - 2.5, 9).Fill(Paint::Vertical(y, y + h, kGoldLight, kGoldDeep));
    c.RoundRect(x + rim, y + top, w - 2 * rim, h - top - rim, 6)
        .Fill(Paint::Radial(x + w / 2.0, y + 10, 4, x + w / 2.0, y + 20, 60, {{0, 0xFF4E3A8E}, {1, kVioletDeep}}))
        .Stroke(kRimDark, 1.2);
    for (double gx : {x + 11.0, x + w - 11.0}) Gem(c, gx, y + h / 2.0, 3, 0xFF9BE06A, 0xFF2E6A20);
    return c.ToImage();
}

// The stopwatch centred in its picture, the crown on the picture's top row.
Image ClockBox() {
    const int s = 64;
    Canvas c(s, s - 2);
    Stopwatch(c, s / 2.0, (s - 2) / 2.0, 25);
    return c.ToImage();
}

Image PowerButton(int p) {
    const int s = 2 * kButtonR + 8;
    const double m = s / 2.0, r = kButtonR;
    Canvas c(s, s);
    static const Argb kBody[4][2] = {{0xFF7ACBFF, 0xFF1E4AA8}, {0xFFFFB070, 0xFFA8401E}, {0xFFE0A0FF, 0xFF6A2AA8},
                                     {0xFFFF8A8A, 0xFF9A1E2E}};
    c.Circle(m, m, r).Shadow(0, 2, 3, 0xA0000000).Fill(Paint::Vertical(m - r, m + r, kGoldLight, kGoldDeep)).Stroke(kRimDark, 1.5);
    c.Circle(m, m, r - 4)
        .Fill(Paint::Radial(m - 8, m - 10, 2, m, m, r, {{0, kBody[p][0]}, {0.7, Mix(kBody[p][0], kBody[p][1], 0.6)}, {1, kBody[p][1]}}))
        .Stroke(kRimDark, 1.2);
    PowerUpSymbol(c, p, m, m + 1, 36);
    c.Circle(m, m, r - 4).Highlight(0.35);
    return c.ToImage();
}

Image ButtonGlow() {
    const int s = 2 * kButtonR + 36;
    const double m = s / 2.0;
    Canvas c(s, s);
    c.Circle(m, m, m).Fill(Paint::Radial(m, m, kButtonR - 6, m, {{0, 0xFFFFF0A0}, {0.3, 0xC0FFD060}, {1, 0x00FF9A20}}));
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Goals.

Image GoalPlaque() {
    Canvas c(kGoalW + 8, kGoalH + 8);
    const double x = 4, y = 4;
    RimmedPlate(c, x, y, kGoalW, kGoalH, 12, 4, Paint::Vertical(y, y + kGoalH, kGoldLight, kGoldDeep),
                Paint::Vertical(y, y + kGoalH, kViolet, kVioletDeep));
    c.Circle(x + 23, y + kGoalH / 2.0, 17).Fill(0x50000000);
    return c.ToImage();
}

Image SpecialTileIcon() {
    Canvas c(kGoalIcon + 4, kGoalIcon + 4);
    const double x = 5, y = 5, s = kGoalIcon - 6;
    c.RoundRect(x, y, s, s, 6).Shadow(0, 1.5, 2, 0x90000000)
        .Fill(Paint::Radial(x + s / 2, y + s * 0.35, 1, x + s / 2, y + s / 2, s * 0.7, {{0, 0xFFFFF4C0}, {0.6, 0xFFFFC060}, {1, 0xFFD07A20}}))
        .Stroke(0xFF6A3A08, 1.4)
        .Highlight(0.45);
    c.RoundRect(x + 5, y + 5, s - 10, s - 10, 4).Stroke(0x80FFFFFF, 1);
    return c.ToImage();
}

Image GoalPulse() {
    const int pad = 12;
    Canvas c(kGoalW + 2 * pad, kGoalH + 2 * pad);
    c.RoundRect(pad, pad, kGoalW, kGoalH, 12).Glow(7, 0xE0FFD860, 3);
    c.RoundRect(pad, pad, kGoalW, kGoalH, 12);
    ClearShape(c);
    cairo_new_path(c.Cr());
    return c.ToImage();
}

// ---------------------------------------------------------------------------
// Symbols and flyers.

Image SwapMarker() {
    const int s = 66;
    const double m = s / 2.0;
    Canvas c(s, s);
    cairo_t* cr = c.Cr();
    for (int k = 0; k < 2; ++k) {
        const double a0 = k * kPi + 0.3, a1 = k * kPi + kPi - 0.45, r = 27;
        cairo_new_path(cr);
        cairo_arc(cr, m, m, r, a0, a1);
        c.Stroke(0xFF0A2A4A, 5.5).Stroke(Paint::Vertical(0, s, 0xFFFFFFFF, 0xFF9AE0FF), 3);
        const double ex = m + std::cos(a1) * r, ey = m + std::sin(a1) * r;
        const double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
        c.Polygon({{ex + nx * 6, ey + ny * 6}, {ex + tx * 9, ey + ty * 9}, {ex - nx * 6, ey - ny * 6}})
            .Fill(0xFFFFFFFF)
            .Stroke(0xFF0A2A4A, 1.5);
    }
    return c.ToImage();
}

Image Symbol(int p) {
    const int s = 64;
    Canvas c(s, s);
    c.Circle(s / 2.0, s / 2.0, s / 2.0).Fill(Paint::Radial(s / 2.0, s / 2.0, 4, s / 2.0, {{0, 0x90FFFFFF}, {1, 0x00FFFFFF}}));
    PowerUpSymbol(c, p, s / 2.0, s / 2.0, 50);
    return c.ToImage();
}

Image Meteor() {
    const int w = 56, h = 92;
    Canvas c(w, h);
    const double cx = w / 2.0, cy = h - 22;
    // Flames streaming up behind the falling rock.
    c.Polygon({{cx - 17, cy}, {cx - 9, 8}, {cx, 24}, {cx + 6, 2}, {cx + 17, cy}})
        .Fill(Paint::Vertical(0, cy, 0x00FF5A10, 0xE0FF8A20));
    c.Polygon({{cx - 11, cy}, {cx - 3, 20}, {cx + 4, 30}, {cx + 11, cy}}).Fill(Paint::Vertical(16, cy, 0x00FFF0A0, 0xF0FFE070));
    c.Circle(cx, cy, 19).Fill(Paint::Radial(cx, cy, 8, 24, {{0, 0xC0FFB040}, {1, 0x00FF6010}}));
    Rng rng(0x4D455445);
    std::vector<Point> rock;
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * kPi * i / 9, r = 14 - rng.Range(0, 2.5);
        rock.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    c.Polygon(rock).Fill(Paint::Radial(cx - 3, cy + 4, 1, cx, cy, 16, {{0, 0xFFFFE08A}, {0.35, 0xFFB0502A}, {1, 0xFF3A1A10}}))
        .Stroke(0xFF1A0A06, 1.2);
    c.Circle(cx + 3, cy - 2, 2.5).Fill(0x80000000);
    c.Circle(cx - 5, cy + 3, 1.8).Fill(0x80000000);
    // The origin is the rock's centre: the picture hangs above it.
    return c.ToImage();
}

Image Comet() {
    const int w = 110, h = 40;
    Canvas c(w, h);
    const double hx = w - 20, hy = h / 2.0;
    c.Polygon({{0, hy}, {hx, hy - 10}, {hx, hy + 10}}).Fill(Paint::Linear(0, 0, hx, 0, {{0, 0x00A0E0FF}, {1, 0xC0C8F0FF}}));
    c.Polygon({{20, hy}, {hx, hy - 5}, {hx, hy + 5}}).Fill(Paint::Linear(20, 0, hx, 0, {{0, 0x00FFFFFF}, {1, 0xF0FFFFFF}}));
    c.Circle(hx, hy, 17).Fill(Paint::Radial(hx, hy, 2, 17, {{0, 0xFFFFFFFF}, {0.35, 0xC0D0F0FF}, {1, 0x0060A0FF}}));
    c.Star(hx, hy, 12, 2.5, 4).Fill(0xF0FFFFFF);
    return c.ToImage();
}

Image Pointer() {
    const int w = 56, h = 30;
    Canvas c(w, h);
    const double tip = w - 3, m = h / 2.0;
    c.Polygon({{4, m}, {tip - 16, m - 6}, {tip - 16, m + 6}}).Fill(Paint::Linear(4, 0, tip - 16, 0, {{0, 0x00FFE0A0}, {1, 0xC0FFF0C0}}));
    c.Polygon({{tip - 22, m - 11}, {tip, m}, {tip - 22, m + 11}, {tip - 17, m}})
        .Glow(3, 0xC0FFE080)
        .Fill(Paint::Linear(tip - 22, 0, tip, 0, {{0, 0xFFFFC040}, {1, 0xFFFFFFF0}}))
        .Stroke(0xFF8A4A00, 1.2);
    return c.ToImage();
}

}  // namespace
}  // namespace gen

GEN_STAGE(60, "board interface") {
    using namespace gen;
    SpriteSet set("Data/interfaces/igminterface.bsx", {.powerOfTwo = true, .name = "igminterface"});
    auto placed = [&](const Image& img, int x, int y, std::optional<Box> bbox = std::nullopt) {
        SpriteSet::FrameDef f;
        f.parts.push_back({set.AddPicture(img), x, y});
        f.bbox = bbox;
        return set.AddFrame(std::move(f));
    };
    auto centred = [&](const Image& img) { return set.FrameCentered(set.AddPicture(img)); };

    // 0: the display at its places.
    SpriteSet::FrameDef plate;
    plate.parts.push_back({set.AddOwnImage(TopBar()), 0, 0});
    plate.parts.push_back({set.AddPicture(ScoreTab()), kScoreTab.x - 6, kScoreTab.y - 6});
    plate.parts.push_back({set.AddPicture(Medallion()), kMedallion.x - 8, kMedallion.y - 8});
    plate.parts.push_back({set.AddPicture(Rail()), kRail.x - 8, kRail.y - 8});
    plate.bbox = Box{0, 0, 1024, kRail.y + kRail.h};
    std::vector<int> hud(15);
    hud[0] = set.AddFrame(std::move(plate));
    hud[1] = placed(MenuButton(), kMenuHole.x - 4, kMenuHole.y - 4, kMenuHole);
    hud[2] = placed(MeterTube(), kTube.x, kTube.y);
    hud[3] = placed(MeterFill(), kTube.x, kTube.y);
    hud[4] = placed(MeterGlass(), kTube.x - 3, kTube.y - 3, kMeter);
    hud[5] = set.FramePicture(set.AddPicture(MovesBox()), kMovesBox.x - 6 - board_hud::kMovesBoxX,
                              kMovesBox.y - board_hud::kMovesBoxY);
    {
        const Image clock = ClockBox();
        hud[6] = set.FramePicture(set.AddPicture(clock), -clock.w / 2, -clock.h / 2);
    }
    // The glows are cut at the screen's right edge, like the rail: nothing
    // of them is drawn past it.
    const Image fullGlow = ButtonGlow();
    const int glowLeft = kButtonX - fullGlow.w / 2;
    const Image glow = fullGlow.Crop(0, 0, std::min(fullGlow.w, 1024 - glowLeft), fullGlow.h);
    const int glowPic = set.AddPicture(glow);
    for (int i = 0; i < 4; ++i) {
        const int p = 3 - i;
        const Image b = PowerButton(p);
        hud[static_cast<size_t>(7 + i)] =
            placed(b, kButtonX - b.w / 2, kButtonY[i] - b.h / 2,
                   Box{kButtonX - board_hud::kButtonReach, kButtonY[i] - board_hud::kButtonReach,
                       2 * board_hud::kButtonReach, 2 * board_hud::kButtonReach});
        hud[static_cast<size_t>(11 + i)] = set.FramePicture(glowPic, glowLeft, kButtonY[i] - glow.h / 2);
    }
    set.SetAnimation(0, "IGM_HUD", Steps(hud));

    // 1: goals at their top-left corner.
    std::vector<int> goals;
    goals.push_back(placed(GoalPlaque(), -4, -4, Box{0, 0, kGoalW, kGoalH}));
    const Box iconBox{5, (kGoalH - kGoalIcon) / 2, kGoalIcon, kGoalIcon};
    goals.push_back(placed(SpecialTileIcon(), iconBox.x - 2, iconBox.y - 2, iconBox));
    for (int k = 0; k < kPieceKinds; ++k) goals.push_back(placed(PiecePicture(k, kGoalIcon), iconBox.x, iconBox.y, iconBox));
    goals.push_back(placed(GoalPulse(), -12, -12, Box{0, 0, kGoalW, kGoalH}));
    // Goals 7 to 10 show what they count, small.
    auto icon = [&](const std::function<void(Canvas&)>& paint) {
        Canvas c(kGoalIcon + 4, kGoalIcon + 4);
        paint(c);
        return placed(c.ToImage(), iconBox.x - 2, iconBox.y - 2, iconBox);
    };
    const double small = (kGoalIcon - 2) / 50.0;
    for (int layers : {2, 3})
        goals.push_back(icon([&](Canvas& c) { c.DrawImage(board::SpecialTilePicture(layers), 3, 3, small); }));
    goals.push_back(icon([&](Canvas& c) {
        c.DrawImage(PiecePicture(4, kGoalIcon - 6), 5, 5);
        c.DrawImage(board::IcePicture(), 2, 2, (kGoalIcon) / 58.0);
    }));
    goals.push_back(icon([&](Canvas& c) { c.DrawImage(board::CratePicture(), 3, 3, small); }));
    set.SetAnimation(1, "IGM_GOALS", Steps(goals));

    // 2: the score bar.
    {
        Canvas fill(kScoreBar.w, kScoreBar.h);
        fill.RoundRect(0, 0, kScoreBar.w, kScoreBar.h, kScoreBar.h / 2.0)
            .Fill(Paint::Vertical(0, kScoreBar.h, 0xFFFFF0A0, 0xFFE08A10));
        fill.RoundRect(2, 1.5, kScoreBar.w - 4, kScoreBar.h / 2.0 - 1, 3).Fill(0x70FFFFFF);
        std::vector<int> bar;
        bar.push_back(set.FramePicture(set.AddPicture(fill.ToImage(), 0, true), 0, 0));
        bar.push_back(set.FrameBox(kScoreBar));
        bar.push_back(set.FrameBox({0, 0, 1, 1}));
        for (int n = 1; n <= 3; ++n) {
            Canvas m(26, 26);
            GoldStar(m, 13, 13.5, 8 + n);
            bar.push_back(centred(m.ToImage()));
        }
        set.SetAnimation(2, "IGM_SCOREBAR", Steps(bar));
    }

    set.SetAnimation(3, "IGM_POWERUPS", Steps({centred(SwapMarker()), centred(Symbol(1)), centred(Symbol(2)), centred(Symbol(3))}));
    {
        const Image meteor = Meteor();
        set.SetAnimation(4, "IGM_FLYERS",
                         Steps({set.FramePicture(set.AddPicture(meteor), -meteor.w / 2, -(meteor.h - 22)),
                                set.FramePicture(set.AddPicture(Comet()), -(110 - 20), -20),
                                set.FramePicture(set.AddPicture(Pointer()), -(56 - 3), -15)}));
    }

    set.Require({{0, 15, "display, meter, boxes and power-up buttons"},
                 {1, 15, "goal icons"},
                 {2, 6, "score bar"},
                 {3, 4, "power-up symbols"},
                 {4, 3, "meteor, comet and pointer"}});
    set.Write(ctx);
}
