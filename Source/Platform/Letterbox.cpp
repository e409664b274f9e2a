// Fitting the picture into the window, and mapping a window point back into
// the picture's pixels.
#include "Platform/Letterbox.h"

namespace {

// Rounded towards minus infinity, for a positive divisor.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One axis: window pixel p's centre, p + 1/2, scaled from the box's extent
// to the picture's.
int32_t ToPicture(int32_t p, int32_t boxStart, int32_t boxSize, int32_t pictureSize) {
    const int64_t twice = 2 * (static_cast<int64_t>(p) - boxStart) + 1;
    return static_cast<int32_t>(FloorDiv(twice * pictureSize, 2 * static_cast<int64_t>(boxSize)));
}

}  // namespace

Letterbox FitLetterbox(int32_t outW, int32_t outH, int32_t pictureW, int32_t pictureH) {
    Letterbox box;
    if (outW < 1 || outH < 1 || pictureW < 1 || pictureH < 1) return box;
    // Whole numbers only: the side that fills the window is exact, the other
    // is cut down, so the box never exceeds the window.
    const int64_t w = outW, h = outH;
    if (w * pictureH <= h * pictureW) {
        box.width = outW;
        box.height = static_cast<int32_t>(w * pictureH / pictureW);
    } else {
        box.height = outH;
        box.width = static_cast<int32_t>(h * pictureW / pictureH);
    }
    if (box.Empty()) return Letterbox{};
    box.x = (outW - box.width) / 2;
    box.y = (outH - box.height) / 2;
    return box;
}

bool WindowToPicture(const Letterbox& box, int32_t pictureW, int32_t pictureH, int32_t x, int32_t y, int32_t* px,
                     int32_t* py) {
    if (box.Empty()) return false;
    *px = ToPicture(x, box.x, box.width, pictureW);
    *py = ToPicture(y, box.y, box.height, pictureH);
    return true;
}
