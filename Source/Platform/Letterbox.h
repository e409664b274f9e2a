// Where a picture of a fixed size goes in a window of any size: as large as
// it fits with its shape kept, centred, black bars on the two other sides;
// and where a point of the window falls in the picture's own pixels.
#pragma once

#include <cstdint>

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
