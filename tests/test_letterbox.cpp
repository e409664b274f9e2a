// The letterbox: where the 1024x768 picture goes in a window of any size,
// where a window pixel falls in the picture, and the picture scaled
// smoothly into its place, whole or a changed rectangle at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Letterbox.h"
#include "ReferenceScale.h"

namespace {

constexpr int kW = 1024, kH = 768;

std::string Name(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Every channel of every pixel its own: neighbours differ by anything, so
// a pixel mixed from the wrong neighbours or by the wrong weights shows.
std::vector<uint32_t> Noise(int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    uint32_t s = seed * 2654435761u + 1;
    for (uint32_t& p : px) {
        s = s * 1664525u + 1013904223u;
        p = s;
    }
    return px;
}

// A window of the given size, each pixel a value no scaling writes there
// by chance, for telling the pixels written from those left alone.
constexpr uint32_t kUntouched = 0x5A5A5A5Au;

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

TEST(LetterboxScale, SmoothScalingMatchesAReferenceWithinRounding) {
    // The game's picture into the boxes of common full screens, and small
    // odd pictures where every pixel is an edge case of the mapping.
    struct Case {
        int pictureW, pictureH, windowW, windowH;
    } cases[] = {
        {kW, kH, 1920, 1080},  // 1440 x 1080, bars left and right
        {kW, kH, 1280, 1024},  // 1280 x 960, bars above and below
        {kW, kH, 800, 700},    // smaller than the picture
        {7, 5, 40, 29},
        {3, 2, 9, 6},
        {1, 1, 5, 5},          // one pixel spread over all
        {2, 3, 2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.pictureW, c.pictureH) + " into " + Name(c.windowW, c.windowH));
        const std::vector<uint32_t> picture = Noise(c.pictureW, c.pictureH, 7);
        const Letterbox box = FitLetterbox(c.windowW, c.windowH, c.pictureW, c.pictureH);
        LetterboxScaler scaler;
        ASSERT_TRUE(scaler.Set(box, c.pictureW, c.pictureH));
        std::vector<uint32_t> window(static_cast<size_t>(c.windowW) * c.windowH, kUntouched);
        scaler.Scale(picture.data(), c.pictureW, window.data(), c.windowW, PixelRect{0, 0, c.windowW, c.windowH});
        const std::vector<uint32_t> want =
            ReferenceScale(picture.data(), c.pictureW, c.pictureW, c.pictureH, box.width, box.height);
        int worst = 0;
        size_t outside = 0;
        for (int y = 0; y < c.windowH; ++y)
            for (int x = 0; x < c.windowW; ++x) {
                const uint32_t got = window[static_cast<size_t>(y) * c.windowW + x];
                const int bx = x - box.x, by = y - box.y;
                if (bx < 0 || by < 0 || bx >= box.width || by >= box.height) {
                    outside += got != kUntouched;
                    continue;
                }
                worst = std::max(worst, ChannelDifference(got, want[static_cast<size_t>(by) * box.width + bx]));
            }
        EXPECT_LE(worst, 2);  // 256ths for weights, rounded twice
        EXPECT_EQ(outside, 0u) << "pixels written outside the box";
    }
}

TEST(LetterboxScale, OneToOneIsPixelExact) {
    // The picture at its own size, with bars beside it or none.
    for (const auto& size : {std::pair<int, int>{kW, kH}, {1366, 768}, {1024, 900}}) {
        SCOPED_TRACE(Name(size.first, size.second));
        const std::vector<uint32_t> picture = Noise(kW, kH, 3);
        const Letterbox box = FitLetterbox(size.first, size.second, kW, kH);
        ASSERT_EQ(box.width, kW);
        LetterboxScaler scaler;
        ASSERT_TRUE(scaler.Set(box, kW, kH));
        std::vector<uint32_t> window(static_cast<size_t>(size.first) * size.second, kUntouched);
        scaler.Scale(picture.data(), kW, window.data(), size.first, PixelRect{0, 0, size.first, size.second});
        size_t wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                wrong += window[static_cast<size_t>(y + box.y) * size.first + x + box.x] !=
                         picture[static_cast<size_t>(y) * kW + x];
        EXPECT_EQ(wrong, 0u);
        // A change of one pixel reaches that pixel alone.
        const PixelRect one = scaler.Reach(PixelRect{100, 200, 1, 1});
        EXPECT_EQ(one.x, box.x + 100);
        EXPECT_EQ(one.y, box.y + 200);
        EXPECT_EQ(one.w, 1);
        EXPECT_EQ(one.h, 1);
    }
}

TEST(LetterboxScale, ReachIsExactlyThePixelsThatTakeFromTheChange) {
    // Each destination pixel takes from its first source pixel, and from
    // the second when that one weighs anything: the reach of a run of source
    // pixels is every destination pixel that does, and no other.
    const int pairs[][2] = {{1024, 1440}, {1024, 1280}, {768, 1080}, {768, 960}, {10, 10}, {5, 17}, {17, 5}, {1, 4}};
    for (const auto& pair : pairs) {
        const int from = pair[0], to = pair[1];
        ScaleAxis axis;
        ASSERT_TRUE(axis.Set(from, to));
        for (int a = 0; a < from; a += (from > 40 ? 97 : 1))
            for (int b = a + 1; b <= from; b += (from > 40 ? 61 : 1)) {
                SCOPED_TRACE(std::to_string(from) + " onto " + std::to_string(to) + ", source " + std::to_string(a) +
                             ".." + std::to_string(b));
                int begin = 0, end = 0;
                axis.Reach(a, b, &begin, &end);
                for (int i = 0; i < to; ++i) {
                    const bool takes = (axis.First(i) >= a && axis.First(i) < b) ||
                                       (axis.Weight(i) > 0 && axis.Second(i) >= a && axis.Second(i) < b);
                    ASSERT_EQ(takes, i >= begin && i < end) << "pixel " << i;
                }
            }
    }
    ScaleAxis none;
    EXPECT_FALSE(none.Set(0, 10));
    EXPECT_FALSE(none.Set(10, 0));
}

TEST(LetterboxScale, RescalingTheReachOfAChangeGivesTheWholeScalingOfTheNewPicture) {
    // The window scaled from one picture; a rectangle of the picture
    // changes; rescaling only its reach must leave the window as a whole
    // scaling of the new picture would, pixel for pixel.
    struct Case {
        int windowW, windowH;
        PixelRect changed;
    } cases[] = {
        {1920, 1080, {64, 64, 64, 32}},     // a tile-sized sprite
        {1920, 1080, {0, 0, 32, 32}},       // at the corner
        {1920, 1080, {992, 736, 32, 32}},   // at the far corner
        {1280, 1024, {513, 301, 1, 1}},     // one pixel
        {1280, 1024, {0, 400, kW, 3}},      // a whole row band
        {1024, 768, {10, 10, 5, 5}},        // one to one
        {800, 600, {300, 300, 17, 9}},      // smaller than the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.windowW, c.windowH) + " change at " + std::to_string(c.changed.x) + "," +
                     std::to_string(c.changed.y));
        std::vector<uint32_t> picture = Noise(kW, kH, 11);
        const Letterbox box = FitLetterbox(c.windowW, c.windowH, kW, kH);
        LetterboxScaler scaler;
        ASSERT_TRUE(scaler.Set(box, kW, kH));
        const PixelRect all{0, 0, c.windowW, c.windowH};
        std::vector<uint32_t> window(static_cast<size_t>(c.windowW) * c.windowH, kUntouched);
        scaler.Scale(picture.data(), kW, window.data(), c.windowW, all);
        const std::vector<uint32_t> changes = Noise(c.changed.w, c.changed.h, 12);
        for (int y = 0; y < c.changed.h; ++y)
            for (int x = 0; x < c.changed.w; ++x)
                picture[static_cast<size_t>(c.changed.y + y) * kW + c.changed.x + x] =
                    changes[static_cast<size_t>(y) * c.changed.w + x];
        const PixelRect reach = scaler.Reach(c.changed);
        ASSERT_FALSE(reach.Empty());
        // Within the box, and no larger than the change scaled plus a pixel
        // of the filter's reach on each side.
        EXPECT_GE(reach.x, box.x);
        EXPECT_GE(reach.y, box.y);
        EXPECT_LE(reach.x + reach.w, box.x + box.width);
        EXPECT_LE(reach.y + reach.h, box.y + box.height);
        EXPECT_LE(reach.w, (c.changed.w + 2) * box.width / kW + 2);
        EXPECT_LE(reach.h, (c.changed.h + 2) * box.height / kH + 2);
        scaler.Scale(picture.data(), kW, window.data(), c.windowW, reach);
        std::vector<uint32_t> whole(window.size(), kUntouched);
        scaler.Scale(picture.data(), kW, whole.data(), c.windowW, all);
        size_t wrong = 0;
        for (size_t i = 0; i < whole.size(); ++i) wrong += whole[i] != window[i];
        EXPECT_EQ(wrong, 0u);
    }
    // A change outside the picture reaches nothing.
    LetterboxScaler scaler;
    ASSERT_TRUE(scaler.Set(FitLetterbox(1920, 1080, kW, kH), kW, kH));
    EXPECT_TRUE(scaler.Reach(PixelRect{kW, 0, 10, 10}).Empty());
    EXPECT_TRUE(scaler.Reach(PixelRect{-20, -20, 10, 10}).Empty());
    EXPECT_FALSE(scaler.Set(Letterbox{}, kW, kH));
    EXPECT_TRUE(scaler.Reach(PixelRect{0, 0, 10, 10}).Empty());
}
