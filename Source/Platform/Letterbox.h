// Where a picture of a fixed size goes in a window of any size: as large as
// it fits with its shape kept, centred, black bars on the two other sides;
// where a point of the window falls in the picture's own pixels; and the
// picture scaled smoothly into its place, a rectangle at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Letterbox {
    int32_t x = 0, y = 0, width = 0, height = 0;  // in window pixels
    bool Empty() const { return width < 1 || height < 1; }
};

// The picture's place in a window of outW x outH pixels. Each side is cut to
// a whole pixel (never past the window); empty when either size is below 1.
Letterbox FitLetterbox(int32_t outW, int32_t outH, int32_t pictureW, int32_t pictureH);

// The picture's pixel under the centre of window pixel (x, y). A point in a
// bar maps outside the picture (below 0 or from its size on). False, with
// nothing written, when the box is empty.
bool WindowToPicture(const Letterbox& box, int32_t pictureW, int32_t pictureH, int32_t x, int32_t y, int32_t* px,
                     int32_t* py);

// A rectangle of pixels; empty when either side is below 1.
struct PixelRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w < 1 || h < 1; }
};

// One axis of a linear (bilinear) scale of `from` pixels onto `to`: each
// destination pixel's centre falls between two source pixels' centres and
// takes from the second in proportion to how near it is, in 256ths. Past the
// first and the last centre the edge pixel is taken alone. When from == to
// every destination pixel is its source pixel, weight 0.
class ScaleAxis {
public:
    // False, and an axis of no pixels, when either count is below 1.
    bool Set(int32_t from, int32_t to);
    int32_t From() const { return m_From; }
    int32_t To() const { return static_cast<int32_t>(m_First.size()); }
    bool Identity() const { return m_From == To(); }
    int32_t First(int32_t i) const { return m_First[static_cast<size_t>(i)]; }
    int32_t Second(int32_t i) const { return m_Second[static_cast<size_t>(i)]; }
    uint32_t Weight(int32_t i) const { return m_Weight[static_cast<size_t>(i)]; }  // 0..256, of the second
    // The destination pixels [*begin, *end) whose value takes anything from
    // source pixels [a, b) (nothing: *begin == *end).
    void Reach(int32_t a, int32_t b, int32_t* begin, int32_t* end) const;
    // Destination pixels [x0, x1) of the source row `in` into out[0..x1 - x0).
    void MixAcross(const uint32_t* in, int32_t x0, int32_t x1, uint32_t* out) const;

private:
    int32_t m_From = 0;
    std::vector<int32_t> m_First, m_Second;
    std::vector<uint16_t> m_Weight;
    std::vector<uint16_t> m_Lanes;  // each pixel's two weights, four times each
    int32_t m_PairEnd = 0;          // the first pixel whose first source pixel is the last
};

// A picture of 32-bit pixels (0xAARRGGBB, each channel blended alike)
// scaled into its letterbox in a window.
class LetterboxScaler {
public:
    // False (and nothing to scale) when the box or the picture is empty.
    bool Set(const Letterbox& box, int32_t pictureW, int32_t pictureH);
    const Letterbox& Box() const { return m_Box; }
    bool Matches(const Letterbox& box, int32_t pictureW, int32_t pictureH) const {
        return box.x == m_Box.x && box.y == m_Box.y && box.width == m_Box.width && box.height == m_Box.height &&
               pictureW == m_X.From() && pictureH == m_Y.From();
    }
    // The window pixels that a change of the picture's pixels `changed` can
    // alter (whole pixels, grown by the filter's reach, inside the box).
    PixelRect Reach(const PixelRect& changed) const;
    // Writes the window pixels of `area` (window coordinates, cut to the box)
    // from the picture; pitches count pixels, not bytes.
    void Scale(const uint32_t* picture, size_t picturePitch, uint32_t* window, size_t windowPitch,
               const PixelRect& area);

private:
    // The picture's row y filtered across destination columns [x0, x1) into
    // one of the two row buffers; returns it.
    const uint32_t* Row(const uint32_t* picture, size_t picturePitch, int32_t y, int32_t x0, int32_t x1);

    Letterbox m_Box;
    ScaleAxis m_X, m_Y;
    std::vector<uint32_t> m_Rows[2];
    int32_t m_RowOf[2] = {-1, -1};
    int m_NextRow = 0;
};
