// The present into a window's own surface on SDL's software renderer: the
// back buffer 1:1 in a window of its size, centred between black bars in a
// wider one, and scaled smoothly in a larger one, letterboxed to its shape;
// in a window smaller than the surface SDL gave it, fitted to the window.
// Only what changed is scaled and sent, the bars only when the window asks
// for everything again. SDL's dummy video driver gives its windows a
// framebuffer, which is read back here.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/D3DInternal.h"
#include "ReferenceScale.h"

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

    // The back buffer as a plain bilinear scaling puts it into a picture of
    // the given size.
    std::vector<uint32_t> Scaled(int w, int h) {
        SDL_Surface* back = device->m_Impl->surface;
        return ReferenceScale(static_cast<const uint32_t*>(back->pixels), static_cast<size_t>(back->pitch / 4),
                              back->w, back->h, w, h);
    }

    // The window's pixel as 0xRRGGBB.
    uint32_t WindowPixel(int x, int y) {
        SDL_Surface* out = SDL_GetWindowSurface(window);
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(out->pixels) + y * out->pitch);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(row[x], out->format, &r, &g, &b);
        return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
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
            // One to one exactly; scaled, within the rounding of 256ths.
            const bool oneToOne = c.picture.w == kBackWidth && c.picture.h == kBackHeight;
            const std::vector<uint32_t> scaled =
                oneToOne ? std::vector<uint32_t>() : Scaled(c.picture.w, c.picture.h);
            size_t wrongPicture = 0, wrongBars = 0;
            std::string first;
            for (int y = 0; y < out->h; ++y) {
                for (int x = 0; x < out->w; ++x) {
                    const uint32_t got = WindowPixel(x, y);
                    const int px = x - c.picture.x, py = y - c.picture.y;
                    const bool inside = px >= 0 && py >= 0 && px < c.picture.w && py < c.picture.h;
                    uint32_t want = 0;
                    if (inside)
                        want = (oneToOne ? PatternPixel(px, py, seed)
                                         : scaled[static_cast<size_t>(py) * c.picture.w + px]) &
                               0xFFFFFFu;
                    if (inside ? ChannelDifference(got, want, 0xFFFFFFu) <= (oneToOne ? 0 : 2) : got == want)
                        continue;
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

TEST_F(WindowPresent, OnlyWhatChangedIsScaledAndSentAndTheBarsOnlyWhenAsked) {
    // Full screen at 1920 x 1080: the back buffer scaled into 1440 x 1080
    // between bars. A frame is a gradient background and one sprite, drawn
    // through the device, so that the device knows what changed.
    SDL_SetWindowSize(window, 1920, 1080);
    const Letterbox box = FitLetterbox(1920, 1080, kBackWidth, kBackHeight);
    ASSERT_EQ(box.width, 1440);
    const PixelRect sprite{64, 64, 64, 32};
    auto quad = [&](float x0, float y0, float x1, float y1, D3DCOLOR a, D3DCOLOR b) {
        const D3DTLVERTEX v[4] = {{x0 - 0.5f, y0 - 0.5f, 0, 1, a, 0, 0}, {x1 - 0.5f, y0 - 0.5f, 0, 1, b, 0, 0},
                                  {x0 - 0.5f, y1 - 0.5f, 0, 1, b, 0, 0}, {x1 - 0.5f, y1 - 0.5f, 0, 1, a, 0, 0}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(D3DTLVERTEX)), S_OK);
    };
    // halves: the sprite drawn as two quads, the same pixels by other draws.
    auto frame = [&](D3DCOLOR spriteColour, bool halves = false) {
        ASSERT_EQ(device->BeginScene(), S_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 0, 0);
        device->SetFVF(D3DFVF_TLVERTEX);
        quad(0, 0, kBackWidth, kBackHeight, 0xFF2080C0, 0xFFC08020);
        const float x0 = static_cast<float>(sprite.x), x1 = static_cast<float>(sprite.x + sprite.w);
        const float y0 = static_cast<float>(sprite.y), y1 = static_cast<float>(sprite.y + sprite.h);
        if (halves) {
            quad(x0, y0, (x0 + x1) / 2, y1, spriteColour, spriteColour);
            quad((x0 + x1) / 2, y0, x1, y1, spriteColour, spriteColour);
        } else {
            quad(x0, y0, x1, y1, spriteColour, spriteColour);
        }
        ASSERT_EQ(device->EndScene(), S_OK);
        ASSERT_EQ(device->Present(), S_OK);
    };
    LetterboxScaler scaler;
    ASSERT_TRUE(scaler.Set(box, kBackWidth, kBackHeight));
    const std::vector<SDL_Rect>& sent = device->m_Impl->presentedRects;
    auto scribbled = [&](int x, int y) { return WindowPixel(x, y) == 0x12EF34u; };
    // Every pixel either left as scribbled or the back buffer's scaling (or
    // black in a bar); how many of each.
    auto look = [&](size_t* kept, size_t* wrong) {
        const std::vector<uint32_t> want = Scaled(box.width, box.height);
        *kept = *wrong = 0;
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x) {
                if (scribbled(x, y)) {
                    ++*kept;
                    continue;
                }
                const int px = x - box.x, py = y - box.y;
                const bool inside = px >= 0 && py >= 0 && px < box.width && py < box.height;
                const uint32_t w = inside ? want[static_cast<size_t>(py) * box.width + px] & 0xFFFFFFu : 0u;
                *wrong += ChannelDifference(WindowPixel(x, y), w, 0xFFFFFFu) > 2;
            }
    };

    // The first frame goes out whole, bars and all.
    frame(0xFFFF0000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].w, 1920);
    EXPECT_EQ(sent[0].h, 1080);
    size_t kept = 0, wrong = 0;
    look(&kept, &wrong);
    EXPECT_EQ(wrong, 0u);

    // The same frame again changes nothing: nothing is scaled, nothing sent,
    // the bars not filled again.
    Scribble();
    const uint64_t whole = device->m_Impl->counts.wholePresents;
    frame(0xFFFF0000);
    EXPECT_TRUE(sent.empty());
    look(&kept, &wrong);
    EXPECT_EQ(kept, 1920u * 1080u);

    // The sprite changes colour: its own scaled rectangle is sent, and only
    // that: at least the window pixels the sprite reaches, at most those its
    // tiles and their neighbours reach.
    Scribble();
    frame(0xFF00FF00);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(device->m_Impl->counts.wholePresents, whole);
    const PixelRect least = scaler.Reach(sprite);
    const PixelRect most = scaler.Reach(PixelRect{sprite.x - 32, sprite.y - 32, sprite.w + 64, sprite.h + 64});
    int x0 = 1920, y0 = 1080, x1 = 0, y1 = 0;
    for (const SDL_Rect& r : sent) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
    EXPECT_LE(x0, least.x);
    EXPECT_LE(y0, least.y);
    EXPECT_GE(x1, least.x + least.w);
    EXPECT_GE(y1, least.y + least.h);
    EXPECT_GE(x0, most.x);
    EXPECT_GE(y0, most.y);
    EXPECT_LE(x1, most.x + most.w);
    EXPECT_LE(y1, most.y + most.h);
    look(&kept, &wrong);
    EXPECT_EQ(wrong, 0u);
    size_t area = 0;
    for (const SDL_Rect& r : sent) area += static_cast<size_t>(r.w) * r.h;
    EXPECT_EQ(kept, 1920u * 1080u - area) << "pixels written outside what was sent";
    for (int y = least.y; y < least.y + least.h; ++y)
        for (int x = least.x; x < least.x + least.w; ++x) ASSERT_FALSE(scribbled(x, y)) << x << "," << y;

    // Drawn again by other draws to the same pixels: the device redraws
    // its tiles, but nothing differs in the window, so nothing is sent.
    Scribble();
    frame(0xFF00FF00, true);
    EXPECT_TRUE(sent.empty());
    look(&kept, &wrong);
    EXPECT_EQ(kept, 1920u * 1080u);

    // Exposed: everything again, the bars black.
    Scribble();
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&exposed);
    frame(0xFF00FF00);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].w, 1920);
    look(&kept, &wrong);
    EXPECT_EQ(kept, 0u);
    EXPECT_EQ(wrong, 0u);
}
