// The letterbox: where the 1024x768 picture goes in a window of any size,
// and where a window pixel falls in the picture.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Letterbox.h"

namespace {

constexpr int kW = 1024, kH = 768;

std::string Name(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

TEST(Letterbox, PictureFitsEveryWindowCentredWithItsShape) {
    struct Case {
        int w, h;
        Letterbox box;
    } cases[] = {
        {1024, 768, {0, 0, 1024, 768}},     // the picture's own size
        {2048, 1536, {0, 0, 2048, 1536}},   // its shape, larger
        {1280, 1024, {0, 32, 1280, 960}},   // taller: bars above and below
        {1600, 1200, {0, 0, 1600, 1200}},   // 4:3 again, scaled by 1.5625
        {1366, 768, {171, 0, 1024, 768}},   // wider: bars left and right
        {1920, 1080, {240, 0, 1440, 1080}}, // wider, scaled
        {1025, 769, {0, 0, 1025, 768}},     // odd: the short side is cut, never past the window
        {1023, 1000, {0, 116, 1023, 767}},  // odd height of the bars: the extra pixel below
        {801, 600, {0, 0, 800, 600}},       // odd width of the bars: the extra pixel right
        {640, 480, {0, 0, 640, 480}},       // smaller than the picture
        {4, 3, {0, 0, 4, 3}},               // tiny
        {3, 2, {0, 0, 2, 2}},               // tiny: 2.67 x 2 cut to whole pixels
        {2, 1, {0, 0, 1, 1}},               // one pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.w, c.h));
        const Letterbox box = FitLetterbox(c.w, c.h, kW, kH);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
        EXPECT_LE(box.x + box.width, c.w);
        EXPECT_LE(box.y + box.height, c.h);
    }
}

TEST(Letterbox, NoPictureWhereItCannotBeShown) {
    // Too small for a whole pixel of one side, or no window at all.
    const int sizes[][2] = {{1, 1}, {1, 100}, {0, 768}, {1024, 0}, {-5, 768}, {1024, -1}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(Name(s[0], s[1]));
        const Letterbox box = FitLetterbox(s[0], s[1], kW, kH);
        EXPECT_TRUE(box.Empty());
        int x = 7, y = 9;
        EXPECT_FALSE(WindowToPicture(box, kW, kH, 0, 0, &x, &y));
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 9);
    }
    EXPECT_TRUE(FitLetterbox(1024, 768, 0, 768).Empty());
}

TEST(Letterbox, WindowPixelsMapBackIntoThePicture) {
    struct Case {
        int w, h;        // window
        int x, y;        // window pixel
        int px, py;      // picture pixel under its centre
    } cases[] = {
        // 1:1: the same pixel.
        {1024, 768, 0, 0, 0, 0},
        {1024, 768, 1023, 767, 1023, 767},
        {1024, 768, 512, 384, 512, 384},
        // Bars left and right: shifted by the bar.
        {1366, 768, 171, 0, 0, 0},
        {1366, 768, 1194, 767, 1023, 767},
        {1366, 768, 170, 10, -1, 10},    // in the left bar: outside the picture
        {1366, 768, 1195, 10, 1024, 10}, // in the right bar
        // Scaled by 1.25 with bars above and below (a bare X server's 1280x1024).
        {1280, 1024, 0, 32, 0, 0},
        {1280, 1024, 1279, 991, 1023, 767},
        {1280, 1024, 640, 512, 512, 384},
        {1280, 1024, 100, 0, 80, -26},   // in the top bar
        {1280, 1024, 100, 1023, 80, 793},
        // Scaled by 1.5625, no bars.
        {1600, 1200, 0, 0, 0, 0},
        {1600, 1200, 1599, 1199, 1023, 767},
        {1600, 1200, 800, 600, 512, 384},
        // Smaller than the picture: each window pixel stands for several.
        {512, 384, 0, 0, 1, 1},
        {512, 384, 511, 383, 1023, 767},
        // Odd size.
        {1023, 1000, 0, 116, 0, 0},
        {1023, 1000, 1022, 882, 1023, 767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.w, c.h) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        int px = 0, py = 0;
        ASSERT_TRUE(WindowToPicture(FitLetterbox(c.w, c.h, kW, kH), kW, kH, c.x, c.y, &px, &py));
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
    }
}

TEST(Letterbox, EveryPictureColumnIsReachedAndTheMappingNeverGoesBack) {
    // Scaled up, each picture column has a window pixel that points at it;
    // scaled down, the window's pixels spread over the whole picture. In
    // both, moving right in the window never moves left in the picture.
    for (int w : {1024, 1280, 1600, 1366, 2560, 700}) {
        SCOPED_TRACE(w);
        const Letterbox box = FitLetterbox(w, w * 3 / 4, kW, kH);
        int last = -1, reached = 0;
        for (int x = box.x; x < box.x + box.width; ++x) {
            int px = 0, py = 0;
            ASSERT_TRUE(WindowToPicture(box, kW, kH, x, box.y, &px, &py));
            ASSERT_GE(px, last);
            ASSERT_LT(px, kW);
            if (px != last) ++reached;
            last = px;
        }
        if (box.width >= kW) {
            EXPECT_EQ(reached, kW);
        }
        EXPECT_EQ(last, kW - 1);
    }
}
