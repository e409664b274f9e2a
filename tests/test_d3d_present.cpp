// The present into a window's own surface on SDL's software renderer: the
// back buffer 1:1 in a window of its size, centred between black bars in a
// wider one, and scaled by nearest texels (as SDL's own scaler picks them)
// in a larger one, letterboxed to its shape; in a window smaller than the
// surface SDL gave it, fitted to the window. SDL's dummy video driver gives
// its windows a framebuffer, which is read back here.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/D3DInternal.h"

namespace {

constexpr int kBackWidth = 1024, kBackHeight = 768;

// A pattern whose every pixel is its own, so that a pixel taken from the
// wrong row or column shows; seed makes each frame differ from the last.
uint32_t PatternPixel(int x, int y, uint32_t seed) {
    const uint32_t place = static_cast<uint32_t>(y) << 10 | static_cast<uint32_t>(x);
    return 0xFF000000u | ((place ^ (seed * 0x9E3779u)) & 0xFFFFFFu);
}

// The window, its software renderer and a device presenting into it.
class WindowPresent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        const char* driver = SDL_GetCurrentVideoDriver();
        ASSERT_STREQ(driver ? driver : "", "dummy") << "run with SDL_VIDEODRIVER=dummy";
        window = SDL_CreateWindow("present", 0, 0, kBackWidth, kBackHeight, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The window's surface itself, as the game asks for it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        device = CreateDeviceForRenderer(renderer);
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->m_Impl->surface, nullptr);
    }
    void TearDown() override {
        if (device) DestroyDevice(device);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The back buffer filled with the pattern.
    void DrawPattern(uint32_t seed) {
        SDL_Surface* back = device->m_Impl->surface;
        for (int y = 0; y < back->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(back->pixels) + y * back->pitch);
            for (int x = 0; x < back->w; ++x) row[x] = PatternPixel(x, y, seed);
        }
    }

    // The window's surface painted with a colour no present writes, so that
    // a pixel the present leaves alone shows.
    void Scribble() {
        SDL_Surface* out = SDL_GetWindowSurface(window);
        ASSERT_NE(out, nullptr) << SDL_GetError();
        SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0x12, 0xEF, 0x34));
    }

    // The back buffer as SDL's own nearest-texel scaler puts it into a
    // picture of the given size.
    std::vector<uint32_t> ScaledBySdl(int w, int h) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* back = device->m_Impl->surface;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(back, &blend);
        SDL_SetSurfaceBlendMode(back, SDL_BLENDMODE_NONE);
        SDL_Rect whole{0, 0, w, h};
        EXPECT_EQ(SDL_BlitScaled(back, nullptr, to, &whole), 0) << SDL_GetError();
        SDL_SetSurfaceBlendMode(back, blend);
        SDL_FreeSurface(to);
        return pixels;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    IDirect3DDevice9* device = nullptr;
};

}  // namespace

TEST_F(WindowPresent, BackBufferLandsInTheWindowLetterboxedAndScaled) {
    struct Case {
        int windowW, windowH;  // as SDL has it: its surface's size
        int shownW, shownH;    // as the window really is (0: the same)
        SDL_Rect picture;      // where the back buffer lands; black around it
    } cases[] = {
        {1024, 768, 0, 0, {0, 0, 1024, 768}},      // 1:1
        {1366, 768, 0, 0, {171, 0, 1024, 768}},    // 1:1, bars left and right
        {1280, 1024, 0, 0, {0, 32, 1280, 960}},    // scaled by 1.25, bars above and below
        {1920, 1080, 0, 0, {240, 0, 1440, 1080}},  // scaled by 1.40625, bars left and right
        {1024, 768, 0, 0, {0, 0, 1024, 768}},      // back to 1:1: the bars' pixels are the picture's again
        // SDL's surface larger than the window it is shown in (full screen
        // that nothing granted): the picture fits the window, from the top
        // left where the window shows the surface.
        {1280, 1024, 1024, 768, {0, 0, 1024, 768}},
        {1600, 1200, 1280, 1024, {0, 32, 1280, 960}},
        {1600, 1200, 0, 0, {0, 0, 1600, 1200}},    // and granted after all: the whole surface
        // A window reported larger than its surface: the surface is all there is.
        {1024, 768, 1600, 1200, {0, 0, 1024, 768}},
    };
    uint32_t seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " shown " +
                     std::to_string(c.shownW) + "x" + std::to_string(c.shownH));
        SDL_SetWindowSize(window, c.windowW, c.windowH);
        SetDeviceOutputSize(device, c.shownW, c.shownH);
        Scribble();
        // Two frames in each size: the second shows the second frame whole,
        // not what is left of the first.
        for (int frame = 0; frame < 2; ++frame) {
            DrawPattern(++seed);
            ASSERT_EQ(device->Present(), S_OK);
            SDL_Surface* out = SDL_GetWindowSurface(window);
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(out->w, c.windowW);
            ASSERT_EQ(out->h, c.windowH);
            ASSERT_EQ(out->format->BytesPerPixel, 4);
            const bool oneToOne = c.picture.w == kBackWidth && c.picture.h == kBackHeight;
            const std::vector<uint32_t> scaled =
                oneToOne ? std::vector<uint32_t>() : ScaledBySdl(c.picture.w, c.picture.h);
            size_t wrongPicture = 0, wrongBars = 0;
            std::string first;
            for (int y = 0; y < out->h; ++y) {
                const auto* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(out->pixels) + y * out->pitch);
                for (int x = 0; x < out->w; ++x) {
                    Uint8 r = 0, g = 0, b = 0;
                    SDL_GetRGB(row[x], out->format, &r, &g, &b);
                    const uint32_t got = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
                    const int px = x - c.picture.x, py = y - c.picture.y;
                    const bool inside = px >= 0 && py >= 0 && px < c.picture.w && py < c.picture.h;
                    uint32_t want = 0;
                    if (inside)
                        want = (oneToOne ? PatternPixel(px, py, seed)
                                         : scaled[static_cast<size_t>(py) * c.picture.w + px]) &
                               0xFFFFFFu;
                    if (got == want) continue;
                    ++(inside ? wrongPicture : wrongBars);
                    if (first.empty()) {
                        char text[96];
                        snprintf(text, sizeof text, "first wrong pixel at %d,%d: %06X for %06X", x, y, got, want);
                        first = text;
                    }
                }
            }
            EXPECT_EQ(wrongPicture, 0u) << "frame " << frame << "; " << first;
            EXPECT_EQ(wrongBars, 0u) << "frame " << frame << "; " << first;
        }
    }
}
