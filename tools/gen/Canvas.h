// A drawing canvas on Cairo: anti-aliased shapes, solid and gradient paints,
// glossy highlights and soft shadows, rendered into an RGBA Image.
//
//   Canvas c(64, 64);
//   c.Star(32, 32, 28, 13, 5).Shadow(0, 3, 4, 0x80000000).Fill(Paint::Radial(26, 22, 2, 34, {
//       {0, 0xFFFFF2A0}, {1, 0xFFE0A000}})).Stroke(0xFF7A4A00, 2).Highlight();
//   Image img = c.ToImage();
//
// A shape call replaces the current path; Fill, Stroke, Shadow, Glow and
// Highlight all keep it, so a shape is built once and then painted in layers
// (shadow first, since everything paints over what is there). Coordinates are
// pixels with (0, 0) at the top-left corner; pixel centres are at +0.5.
#pragma once

#include <cairo.h>

#include <utility>
#include <vector>

#include "Image.h"

namespace gen {

struct Point {
    double x, y;
};

// A colour source for Fill and Stroke.
struct Paint {
    enum Kind { kSolid, kLinear, kRadial } kind = kSolid;
    Argb colour = 0xFFFFFFFF;
    double x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
    std::vector<std::pair<double, Argb>> stops;  // offset 0..1, colour

    Paint() = default;
    Paint(Argb c) : colour(c) {}  // NOLINT: a colour is a paint
    // From (x0, y0) to (x1, y1).
    static Paint Linear(double x0, double y0, double x1, double y1, std::vector<std::pair<double, Argb>> stops);
    // Vertical gradient over [y0, y1] from top to bottom.
    static Paint Vertical(double y0, double y1, Argb top, Argb bottom);
    // Between the circles (x0, y0, r0) and (x1, y1, r1); usually x0 = x1, r0 = 0.
    static Paint Radial(double x0, double y0, double r0, double x1, double y1, double r1,
                        std::vector<std::pair<double, Argb>> stops);
    static Paint Radial(double cx, double cy, double r0, double r1, std::vector<std::pair<double, Argb>> stops) {
        return Radial(cx, cy, r0, cx, cy, r1, std::move(stops));
    }
};

class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return m_W; }
    int Height() const { return m_H; }
    // Raw Cairo access for anything the helpers lack (the path is shared).
    cairo_t* Cr() { return m_Cr; }

    // Shapes: each replaces the current path.
    Canvas& Rect(double x, double y, double w, double h);
    Canvas& RoundRect(double x, double y, double w, double h, double r);
    Canvas& Circle(double cx, double cy, double r);
    Canvas& Ellipse(double cx, double cy, double rx, double ry);
    Canvas& Polygon(const std::vector<Point>& points);
    // n corners on a circle of radius r, the first at angle rot (radians,
    // 0 = pointing up, clockwise).
    Canvas& RegularPolygon(double cx, double cy, double r, int n, double rot = 0);
    Canvas& Star(double cx, double cy, double rOuter, double rInner, int points, double rot = 0);
    Canvas& Diamond(double cx, double cy, double w, double h);
    Canvas& Heart(double cx, double cy, double size);
    Canvas& Drop(double cx, double cy, double r);  // a tear drop, point up
    Canvas& Crescent(double cx, double cy, double r);
    // Add a further shape to the current path (for holes use the even-odd
    // rule). The corner radius is taken as given.
    Canvas& AddCircle(double cx, double cy, double r);
    Canvas& AddRoundRect(double x, double y, double w, double h, double r);
    Canvas& EvenOdd(bool on = true);

    // Painting the current path.
    Canvas& Fill(const Paint& paint);
    Canvas& Stroke(const Paint& paint, double width);
    // A blurred copy of the shape, offset by (dx, dy), painted in colour.
    Canvas& Shadow(double dx, double dy, double blur, Argb colour);
    // A blurred halo around the shape (Shadow without offset, grown by spread).
    Canvas& Glow(double blur, Argb colour, double spread = 0);
    // A glossy highlight: a soft white ellipse over the upper part of the
    // shape, clipped to it. strength 0..1.
    Canvas& Highlight(double strength = 0.55);
    // An inner shading: darker toward the bottom edge of the shape.
    Canvas& InnerShade(double strength = 0.35);

    // Draws an image with its top-left corner at (x, y), optionally scaled.
    Canvas& DrawImage(const Image& img, double x, double y, double scale = 1.0, double alpha = 1.0);
    // Paints the whole canvas over with a colour (no path needed).
    Canvas& Clear(Argb colour = 0);

    Image ToImage();

private:
    void SetSource(const Paint& paint);
    void BlurredMask(double dx, double dy, double blur, double spread, Argb colour);

    int m_W, m_H;
    cairo_surface_t* m_Surface;
    cairo_t* m_Cr;
};

// Box-blurs the alpha channel of an A8 buffer three times (about a Gaussian
// of the given radius).
void BlurAlpha(std::vector<uint8_t>& alpha, int w, int h, int stride, double radius);

}  // namespace gen
