// The Cairo canvas: shapes, paints, shadows, glows and highlights.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "Gen.h"

namespace gen {

namespace {

// Argb packs 0xAARRGGBB: bits 16 to 23 are red, 8 to 15 green, 0 to 7 blue, and the top byte is
// alpha, each scaled to 0..1. For example, 0x80000000 is black at alpha 128/255, about 0.5.
void SetColour(cairo_t* cr, Argb c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

// Each stop's colour is unpacked the same way as SetColour, and its offset is passed through
// unchanged.
void AddStops(cairo_pattern_t* p, const std::vector<std::pair<double, Argb>>& stops) {
    for (const auto& [offset, c] : stops)
        cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

}  // namespace

// A Paint only records geometry and stops; SetSource builds the Cairo pattern each time the paint
// is used.
Paint Paint::Linear(double x0, double y0, double x1, double y1, std::vector<std::pair<double, Argb>> stops) {
    Paint p;
    p.kind = kLinear;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    p.stops = std::move(stops);
    return p;
}

Paint Paint::Vertical(double y0, double y1, Argb top, Argb bottom) {
    // Both ends share x = 0, so the colour changes only with y, going from top at y0 to bottom at
    // y1 across any x.
    return Linear(0, y0, 0, y1, {{0.0, top}, {1.0, bottom}});
}

// Cairo blends between the circle (x0, y0, r0) and the circle (x1, y1, r1). Callers place the
// first circle up and to the left of the centre to light the shape from there.
Paint Paint::Radial(double x0, double y0, double r0, double x1, double y1, double r1,
                    std::vector<std::pair<double, Argb>> stops) {
    Paint p;
    p.kind = kRadial;
    p.x0 = x0;
    p.y0 = y0;
    p.r0 = r0;
    p.x1 = x1;
    p.y1 = y1;
    p.r1 = r1;
    p.stops = std::move(stops);
    return p;
}

// Sizes outside 1..4096 on either side go to Fail. The round joins and caps set here apply to
// every stroke on this canvas.
Canvas::Canvas(int w, int h) : m_W(w), m_H(h) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) Fail("Canvas: bad size");
    m_Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    m_Cr = cairo_create(m_Surface);
    cairo_set_antialias(m_Cr, CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(m_Cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_Cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    // The context is destroyed before the surface it draws on.
    cairo_destroy(m_Cr);
    cairo_surface_destroy(m_Surface);
}

Canvas& Canvas::Rect(double x, double y, double w, double h) {
    cairo_new_path(m_Cr);
    cairo_rectangle(m_Cr, x, y, w, h);
    return *this;
}

Canvas& Canvas::RoundRect(double x, double y, double w, double h, double r) {
    cairo_new_path(m_Cr);
    // The corner radius is capped at half the width and half the height so the corner arcs never
    // overlap. A 10 by 4 box asked for r = 5 gets r = 2, which gives fully round ends.
    return AddRoundRect(x, y, w, h, std::min({r, w / 2, h / 2}));
}

Canvas& Canvas::Circle(double cx, double cy, double r) {
    cairo_new_path(m_Cr);
    return AddCircle(cx, cy, r);
}

// Unlike Circle and RoundRect, the Add forms keep the current path and add a subpath, so several
// shapes can be filled as one, with EvenOdd making holes.
Canvas& Canvas::AddCircle(double cx, double cy, double r) {
    cairo_new_sub_path(m_Cr);
    cairo_arc(m_Cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(m_Cr);
    return *this;
}

// Corners are added clockwise from the top right. r must not exceed half of w or h, which
// RoundRect ensures.
Canvas& Canvas::AddRoundRect(double x, double y, double w, double h, double r) {
    cairo_new_sub_path(m_Cr);
    cairo_arc(m_Cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(m_Cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(m_Cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(m_Cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(m_Cr);
    return *this;
}

Canvas& Canvas::Ellipse(double cx, double cy, double rx, double ry) {
    cairo_new_path(m_Cr);
    // The scale inside save and restore turns a unit circle into the ellipse. The path keeps
    // device coordinates after the restore, so later stroke widths stay unscaled.
    cairo_save(m_Cr);
    cairo_translate(m_Cr, cx, cy);
    cairo_scale(m_Cr, rx, ry);
    cairo_arc(m_Cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(m_Cr);
    cairo_restore(m_Cr);
    return *this;
}

// An empty list leaves an empty path. Two points close into a line that runs there and back.
Canvas& Canvas::Polygon(const std::vector<Point>& points) {
    cairo_new_path(m_Cr);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) cairo_move_to(m_Cr, points[i].x, points[i].y);
        else cairo_line_to(m_Cr, points[i].x, points[i].y);
    }
    cairo_close_path(m_Cr);
    return *this;
}

Canvas& Canvas::RegularPolygon(double cx, double cy, double r, int n, double rot) {
    std::vector<Point> pts;
    for (int i = 0; i < n; ++i) {
        // Angles run clockwise from straight up (x uses sin, y uses minus cos), so rot = 0 puts
        // vertex 0 at the top.
        double a = rot + 2 * kPi * i / n;
        pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return Polygon(pts);
}

Canvas& Canvas::Star(double cx, double cy, double rOuter, double rInner, int points, double rot) {
    std::vector<Point> pts;
    // Makes 2 × points vertices kPi/points apart, alternating the outer radius (even i) and the
    // inner one. For example, 4 points give 8 vertices 45 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        double a = rot + kPi * i / points;
        double r = (i % 2) ? rInner : rOuter;
        pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return Polygon(pts);
}

Canvas& Canvas::Diamond(double cx, double cy, double w, double h) {
    return Polygon({{cx, cy - h / 2}, {cx + w / 2, cy}, {cx, cy + h / 2}, {cx - w / 2, cy}});
}

Canvas& Canvas::Heart(double cx, double cy, double size) {
    const double s = size / 2;
    cairo_new_path(m_Cr);
    // The tip lies 0.95 s below the centre; two mirrored Béziers meet at the dip 0.45 s above it.
    cairo_move_to(m_Cr, cx, cy + s * 0.95);
    cairo_curve_to(m_Cr, cx - s * 1.25, cy + s * 0.1, cx - s * 1.0, cy - s * 1.05, cx, cy - s * 0.45);
    cairo_curve_to(m_Cr, cx + s * 1.0, cy - s * 1.05, cx + s * 1.25, cy + s * 0.1, cx, cy + s * 0.95);
    cairo_close_path(m_Cr);
    return *this;
}

Canvas& Canvas::Drop(double cx, double cy, double r) {
    cairo_new_path(m_Cr);
    cairo_move_to(m_Cr, cx, cy - r * 1.55);
    cairo_curve_to(m_Cr, cx + r * 0.35, cy - r * 0.9, cx + r, cy - r * 0.55, cx + r, cy + r * 0.1);
    // y grows downward, so the arc from 0 to kPi sweeps through the bottom. That gives a round
    // base of radius r centred 0.1 r below cy, with the point 1.55 r above the centre.
    cairo_arc(m_Cr, cx, cy + r * 0.1, r, 0, kPi);
    cairo_curve_to(m_Cr, cx - r, cy - r * 0.55, cx - r * 0.35, cy - r * 0.9, cx, cy - r * 1.55);
    cairo_close_path(m_Cr);
    return *this;
}

Canvas& Canvas::Crescent(double cx, double cy, double r) {
    cairo_new_path(m_Cr);
    // The outer arc runs from 0.2 kPi to 1.8 kPi around the left. The inner arc, shifted right and
    // up, runs back to bite out the crescent.
    cairo_arc(m_Cr, cx, cy, r, kPi * 0.2, kPi * 1.8);
    cairo_arc_negative(m_Cr, cx + r * 0.45, cy - r * 0.1, r * 0.78, kPi * 1.62, kPi * 0.38);
    cairo_close_path(m_Cr);
    return *this;
}

Canvas& Canvas::EvenOdd(bool on) {
    // The rule stays on the context for every later fill until changed, and BlurredMask copies it
    // to its masks.
    cairo_set_fill_rule(m_Cr, on ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    return *this;
}

void Canvas::SetSource(const Paint& paint) {
    if (paint.kind == Paint::kSolid) {
        SetColour(m_Cr, paint.colour);
        return;
    }
    // Anything that is neither solid nor linear is drawn as radial.
    cairo_pattern_t* p = paint.kind == Paint::kLinear
                             ? cairo_pattern_create_linear(paint.x0, paint.y0, paint.x1, paint.y1)
                             : cairo_pattern_create_radial(paint.x0, paint.y0, paint.r0, paint.x1, paint.y1, paint.r1);
    AddStops(p, paint.stops);
    cairo_set_source(m_Cr, p);
    // Cairo keeps its own reference to the source, so dropping ours here frees the pattern once
    // the source is replaced.
    cairo_pattern_destroy(p);
}

Canvas& Canvas::Fill(const Paint& paint) {
    SetSource(paint);
    // Fill and Stroke both keep the path, which lets calls chain on one shape, for example Shadow,
    // then Fill, then Stroke, then Highlight.
    cairo_fill_preserve(m_Cr);
    return *this;
}

Canvas& Canvas::Stroke(const Paint& paint, double width) {
    SetSource(paint);
    cairo_set_line_width(m_Cr, width);
    cairo_stroke_preserve(m_Cr);
    return *this;
}

void BlurAlpha(std::vector<uint8_t>& a, int w, int h, int stride, double radius) {
    int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    std::vector<int> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {  // horizontal
            for (int x = 0; x < w; ++x) line[x] = a[y * stride + x];
            int sum = 0;
            // The terms with k < 0 are multiplied by zero, so the starting sum is line[0..r]
            // clipped to the row, just like the vertical pass.
            for (int k = -r; k <= r; ++k) sum += line[std::clamp(k, 0, w - 1)] * (k >= 0 && k < w);
            for (int x = 0; x < w; ++x) {
                // line holds a copy of the row, so writing results into a does not disturb the
                // sums still to come.
                a[y * stride + x] = static_cast<uint8_t>(sum / (2 * r + 1));
                int out = x - r, in = x + r + 1;
                if (out >= 0) sum -= line[out];
                if (in < w) sum += line[in];
            }
        }
        for (int x = 0; x < w; ++x) {  // vertical
            for (int y = 0; y < h; ++y) line[y] = a[y * stride + x];
            int sum = 0;
            for (int k = 0; k <= r && k < h; ++k) sum += line[k];
            for (int y = 0; y < h; ++y) {
                a[y * stride + x] = static_cast<uint8_t>(sum / (2 * r + 1));
                int out = y - r, in = y + r + 1;
                if (out >= 0) sum -= line[out];
                if (in < h) sum += line[in];
            }
        }
    }
}

// The current path is drawn into an A8 mask the canvas's size, shifted by (dx, dy) and widened by
// spread. The mask is blurred, then colour is painted through it. The path is copied first and put
// back at the end, so a following Fill or Stroke still sees the shape and covers its shadow.
void Canvas::BlurredMask(double dx, double dy, double blur, double spread, Argb colour) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, m_W, m_H);
    cairo_t* mc = cairo_create(mask);
    cairo_path_t* path = cairo_copy_path(m_Cr);
    cairo_translate(mc, dx, dy);
    cairo_append_path(mc, path);
    cairo_set_fill_rule(mc, cairo_get_fill_rule(m_Cr));
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill_preserve(mc);
    if (spread > 0) {
        cairo_set_line_width(mc, spread * 2);
        cairo_stroke(mc);
    }
    cairo_destroy(mc);
    cairo_surface_flush(mask);
    int stride = cairo_image_surface_get_stride(mask);
    uint8_t* data = cairo_image_surface_get_data(mask);
    // Rows are stride bytes apart, which can be more than m_W; BlurAlpha indexes by stride and
    // only touches the first m_W bytes of each row.
    std::vector<uint8_t> a(data, data + static_cast<size_t>(stride) * m_H);
    if (blur > 0) BlurAlpha(a, m_W, m_H, stride, blur);
    std::copy(a.begin(), a.end(), data);
    // Pixels were written directly, so Cairo must be told its cached view of the surface is stale.
    cairo_surface_mark_dirty(mask);
    cairo_save(m_Cr);
    cairo_new_path(m_Cr);
    SetColour(m_Cr, colour);
    // The mask goes at 0, 0 because the offset was already applied when it was drawn.
    cairo_mask_surface(m_Cr, mask, 0, 0);
    cairo_restore(m_Cr);
    cairo_new_path(m_Cr);
    cairo_append_path(m_Cr, path);
    cairo_path_destroy(path);
    cairo_surface_destroy(mask);
}

Canvas& Canvas::Shadow(double dx, double dy, double blur, Argb colour) {
    BlurredMask(dx, dy, blur, 0, colour);
    return *this;
}

Canvas& Canvas::Glow(double blur, Argb colour, double spread) {
    BlurredMask(0, 0, blur, spread, colour);
    return *this;
}

// Taking a 100 by 100 box at the origin: the gloss ellipse is centred at (50, 28) with radii 42
// and 26. Its white fades out by y = 56, and a spot of radius 9 sits at (32, 24). A path with
// empty extents is left untouched.
Canvas& Canvas::Highlight(double strength) {
    double x0, y0, x1, y1;
    cairo_fill_extents(m_Cr, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return *this;
    const double w = x1 - x0, h = y1 - y0;
    cairo_save(m_Cr);
    // Clipping to the shape keeps the gloss inside it; the restore at the end removes the clip.
    cairo_clip_preserve(m_Cr);
    cairo_path_t* path = cairo_copy_path(m_Cr);
    // A soft ellipse over the upper part of the shape.
    cairo_new_path(m_Cr);
    cairo_save(m_Cr);
    cairo_translate(m_Cr, x0 + w * 0.5, y0 + h * 0.28);
    cairo_scale(m_Cr, w * 0.42, h * 0.26);
    cairo_arc(m_Cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(m_Cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 + h * 0.56);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(m_Cr, p);
    cairo_fill(m_Cr);
    cairo_pattern_destroy(p);
    // A small bright spot at the upper left.
    cairo_new_path(m_Cr);
    cairo_arc(m_Cr, x0 + w * 0.32, y0 + h * 0.24, std::min(w, h) * 0.09, 0, 2 * kPi);
    cairo_pattern_t* s = cairo_pattern_create_radial(x0 + w * 0.32, y0 + h * 0.24, 0, x0 + w * 0.32,
                                                     y0 + h * 0.24, std::min(w, h) * 0.09);
    // The spot is 1.6 times as strong as the gloss, capped at fully opaque.
    cairo_pattern_add_color_stop_rgba(s, 0, 1, 1, 1, std::min(1.0, strength * 1.6));
    cairo_pattern_add_color_stop_rgba(s, 1, 1, 1, 1, 0);
    cairo_set_source(m_Cr, s);
    cairo_fill(m_Cr);
    cairo_pattern_destroy(s);
    cairo_restore(m_Cr);
    cairo_new_path(m_Cr);
    cairo_append_path(m_Cr, path);
    cairo_path_destroy(path);
    return *this;
}

// Clear down to 55 percent of the height, then darkening to black at strength by the bottom. The
// path is kept for chaining.
Canvas& Canvas::InnerShade(double strength) {
    double x0, y0, x1, y1;
    cairo_fill_extents(m_Cr, &x0, &y0, &x1, &y1);
    if (y1 <= y0) return *this;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_set_source(m_Cr, p);
    cairo_fill_preserve(m_Cr);
    cairo_pattern_destroy(p);
    return *this;
}

// Converts the image's straight alpha to Cairo's premultiplied ARGB32 by scaling each channel by
// a/255; for example, 0x80FF0000 becomes 0x80800000. Empty images draw nothing, and the current
// path is kept.
Canvas& Canvas::DrawImage(const Image& img, double x, double y, double scale, double alpha) {
    if (img.Empty()) return *this;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int j = 0; j < img.h; ++j) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(j) * stride);
        for (int i = 0; i < img.w; ++i) {
            Argb c = img.At(i, j);
            uint32_t a = c >> 24;
            uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
            row[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_path_t* path = cairo_copy_path(m_Cr);
    cairo_save(m_Cr);
    cairo_new_path(m_Cr);
    cairo_translate(m_Cr, x, y);
    cairo_scale(m_Cr, scale, scale);
    cairo_set_source_surface(m_Cr, s, 0, 0);
    // The whole image is painted with alpha as an extra opacity, at scale times its size.
    cairo_paint_with_alpha(m_Cr, alpha);
    cairo_restore(m_Cr);
    cairo_new_path(m_Cr);
    cairo_append_path(m_Cr, path);
    cairo_path_destroy(path);
    cairo_surface_destroy(s);
    return *this;
}

Canvas& Canvas::Clear(Argb colour) {
    cairo_save(m_Cr);
    // SOURCE replaces pixels instead of blending, so a translucent colour is stored exactly;
    // Clear(0) empties the canvas.
    cairo_set_operator(m_Cr, CAIRO_OPERATOR_SOURCE);
    SetColour(m_Cr, colour);
    cairo_paint(m_Cr);
    cairo_restore(m_Cr);
    return *this;
}

// Fully clear pixels become 0, since there is no colour to recover when alpha is 0.
Image Canvas::ToImage() {
    cairo_surface_flush(m_Surface);
    const uint8_t* data = cairo_image_surface_get_data(m_Surface);
    int stride = cairo_image_surface_get_stride(m_Surface);
    Image out(m_W, m_H);
    for (int j = 0; j < m_H; ++j) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(j) * stride);
        for (int i = 0; i < m_W; ++i) {
            uint32_t p = row[i];
            uint32_t a = p >> 24;
            if (a == 0) {
                out.At(i, j) = 0;
                continue;
            }
            // Un-premultiply, rounding to nearest.
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            out.At(i, j) = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    }
    return out;
}

}  // namespace gen
