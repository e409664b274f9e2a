// The software back buffer's frames against hashes of them written down:
// scenes drawn through each of its drawing paths (rectangles copied, blended,
// tinted and scaled by nearest texels; untextured rectangles and clears;
// smooth stretches and the stretches kept from one frame to the next;
// triangles turned by nearest texels and smoothly, with one colour and with
// colours stepped across them, textured and not; the glints' two-texture
// blocks; frames redrawn only where they change and frames drawn directly;
// what is left to SDL), under normal, additive and no blending, through the
// wide (AVX2) span loops and the baseline ones, deferred and drawn directly.
// Every way of drawing a scene must give the hash written beside it, so that
// a change of one bit to what any path draws fails its scene. The other
// drawing tests compare the layer with SDL's own drawing or with itself,
// which a change to the paths SDL has no counterpart of (the smooth
// triangles), or to the layer's arithmetic everywhere at once, passes.
// A change to the pixels that is meant: the failure gives the new hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "D3DTestUtil.h"
#include "Platform/D3DInternal.h"
#include "Platform/D3DSpans.h"

using namespace d3dtest;

namespace {

// Numbers of the scenes' own (xorshift), so that the scenes are the same
// whatever a standard library's distributions make of a generator's output.
class Dice {
public:
    explicit Dice(uint64_t seed) : m_State(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t Next() {
        m_State ^= m_State >> 12;
        m_State ^= m_State << 25;
        m_State ^= m_State >> 27;
        return static_cast<uint32_t>((m_State * 0x2545F4914F6CDD1Dull) >> 32);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    // In [a, b), in 2^24 steps.
    float In(float a, float b) { return a + (b - a) * (static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f)); }
    // A whole number of pixels in [a, b).
    float Whole(float a, float b) { return std::floor(In(a, b)); }

private:
    uint64_t m_State;
};

// Colours that take every arithmetic: white, faded, tinted, tinted and
// faded, gone, black.
const D3DCOLOR kColours[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFF8040u, 0x60A0FFC0u, 0x00FFFFFFu, 0xFF000000u};

constexpr int kTextures = 3;

// Quarters of opaque texels, clear ones, a soft disc and noisy alpha, and
// 16 x 16 clear blocks inside the noise's quarter (which blends skip).
void Paint(IDirect3DTexture9* t, uint64_t seed) {
    const int w = static_cast<int>(t->GetWidth()), h = static_cast<int>(t->GetHeight());
    Dice dice(seed);
    uint32_t* px = t->Pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = dice.Next() & 0xFFFFFFu;
            uint32_t a = dice.Next() & 0xFF;
            if (x < w / 2 && y < h / 2) {
                a = 255;
            } else if (x >= w / 2 && y < h / 2) {
                a = 0;
            } else if (x < w / 2) {
                const float dx = static_cast<float>(x) - w * 0.25f, dy = static_cast<float>(y) - h * 0.75f;
                const float r = std::sqrt(dx * dx + dy * dy) / (w * 0.25f);
                a = r >= 1.0f ? 0 : static_cast<uint32_t>(255.0f * (1.0f - r));
            } else if (((x >> 4) + (y >> 4)) % 3 == 0) {
                a = 0;
            }
            px[y * w + x] = (a << 24) | rgb;
        }
    t->Update();
}

// The headless device a scene draws on, with its sprite batch and textures.
struct Canvas {
    IDirect3DDevice9* dev = nullptr;
    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture9* tex[kTextures] = {};

    void SetBlend(int blend) { d3dtest::SetBlend(dev, blend); }  // 0 off, 1 normal, 2 additive
    void SetFilter(bool linear) { d3dtest::SetFilter(dev, linear); }
    void Sprite(IDirect3DTexture9* t, const RECT& src, const D3DXMATRIX& m, D3DCOLOR colour) {
        sprite->SetTransform(&m);
        sprite->Draw(t, &src, nullptr, nullptr, colour);
    }
};

// How a scene's sprites are placed.
enum class Place { Whole, Scaled, Turned, Flipped };

// A random part of a texture (now and then its opaque quarter, or all of it).
RECT SomeRect(Dice& dice, IDirect3DTexture9* t) {
    const int tw = static_cast<int>(t->GetWidth()), th = static_cast<int>(t->GetHeight());
    switch (dice.Below(6)) {
    case 0:
        return RECT{0, 0, tw / 2, th / 2};
    case 1:
        return RECT{0, 0, tw, th};
    default: {
        const int x0 = dice.Below(tw), y0 = dice.Below(th);
        return RECT{x0, y0, x0 + 1 + dice.Below(tw - x0), y0 + 1 + dice.Below(th - y0)};
    }
    }
}

D3DXMATRIX Placement(Dice& dice, Place place, float x, float y) {
    D3DXMATRIX m, scale, move;
    switch (place) {
    case Place::Whole:
        D3DXMatrixTranslation(&m, x, y, 0);
        break;
    case Place::Turned: {
        D3DXVECTOR2 at(x, y);
        D3DXMatrixAffineTransformation2D(&m, dice.In(0.3f, 2.5f), nullptr, dice.In(-3.2f, 3.2f), &at);
        break;
    }
    case Place::Scaled:
    case Place::Flipped: {
        const float sx = dice.In(0.2f, 3.0f), sy = dice.Below(2) ? sx : dice.In(0.2f, 3.0f);
        const bool flip = place == Place::Flipped;
        D3DXMatrixScaling(&scale, flip && dice.Below(2) ? -sx : sx, flip && dice.Below(2) ? -sy : sy, 1);
        D3DXMatrixTranslation(&move, x, y, 0);
        m = scale * move;
        break;
    }
    }
    return m;
}

// count sprites under each blend in turn, placed so, from all over the
// textures, some reaching past the screen's edges.
void Sprites(Canvas& c, Dice& dice, Place place, bool linear, int count) {
    c.SetFilter(linear);
    c.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    for (int blend : {1, 2, 0}) {
        c.SetBlend(blend);
        for (int i = 0; i < count; ++i) {
            IDirect3DTexture9* t = c.tex[dice.Below(kTextures)];
            const RECT src = SomeRect(dice, t);
            const float x = dice.Whole(-150, 1100), y = dice.Whole(-150, 820);
            c.Sprite(t, src, Placement(dice, place, x, y), kColours[dice.Below(6)]);
        }
    }
    c.sprite->End();
}

// count triangles (textured or not) of about spread pixels, each with one
// colour or one a corner, under each blend in turn, as lists and as strips.
void Triangles(Canvas& c, Dice& dice, bool textured, float spread, int count) {
    c.dev->SetFVF(D3DFVF_TLVERTEX);
    for (int blend : {1, 2, 0}) {
        c.SetBlend(blend);
        for (int i = 0; i < count; ++i) {
            c.dev->SetTexture(0, textured ? c.tex[dice.Below(kTextures)] : nullptr);
            const float cx = dice.In(-50, 1074), cy = dice.In(-50, 818);
            const bool one = dice.Below(2) == 0;
            D3DTLVERTEX v[6];
            for (D3DTLVERTEX& p : v) {
                p = D3DTLVERTEX{cx + dice.In(-spread, spread),
                                cy + dice.In(-spread, spread),
                                0,
                                1,
                                kColours[dice.Below(6)],
                                dice.In(0, 1),
                                dice.In(0, 1)};
                if (one) p.color = v[0].color;
            }
            if (i % 2) c.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(D3DTLVERTEX));
            else c.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4, v, sizeof(D3DTLVERTEX));
        }
    }
    c.dev->SetTexture(0, nullptr);
}

// Upright rectangles of two triangles, untextured and textured, and clears
// of parts of the screen. Indexed with both triangles holding the top left
// and bottom right corners they are drawn as rectangles (untextured ones
// filled as such); as a strip, as two triangles, as SDL takes them.
void Rectangles(Canvas& c, Dice& dice, int count) {
    c.dev->SetFVF(D3DFVF_TLVERTEX);
    for (int blend : {1, 2, 0}) {
        c.SetBlend(blend);
        for (int i = 0; i < count; ++i) {
            c.dev->SetTexture(0, i % 3 == 0 ? c.tex[dice.Below(kTextures)] : nullptr);
            const float x = dice.Whole(-100, 1000), y = dice.Whole(-100, 740);
            const float w = dice.Whole(1, 220), h = dice.Whole(1, 160);
            const float u0 = dice.In(0, 0.5f), v0 = dice.In(0, 0.5f), u1 = dice.In(0.5f, 1), v1 = dice.In(0.5f, 1);
            const D3DCOLOR k = kColours[dice.Below(6)];
            const D3DTLVERTEX v[4] = {{x - 0.5f, y - 0.5f, 0, 1, k, u0, v0},
                                      {x + w - 0.5f, y - 0.5f, 0, 1, k, u1, v0},
                                      {x - 0.5f, y + h - 0.5f, 0, 1, k, u0, v1},
                                      {x + w - 0.5f, y + h - 0.5f, 0, 1, k, u1, v1}};
            if (i % 2) {
                c.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(D3DTLVERTEX));
            } else {
                const uint16_t corners[6] = {0, 1, 3, 0, 3, 2};
                c.dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, corners, D3DFMT_INDEX16, v,
                                              sizeof(D3DTLVERTEX));
            }
        }
        RECT parts[2];
        for (RECT& r : parts) {
            r.left = dice.Below(1100) - 40;
            r.top = dice.Below(800) - 40;
            r.right = r.left + dice.Below(300);
            r.bottom = r.top + dice.Below(300);
        }
        c.dev->Clear(2, parts, D3DCLEAR_TARGET, 0xFF000000u | (dice.Next() & 0xFFFFFF), 1, 0);
    }
    c.dev->SetTexture(0, nullptr);
}

// The glints: quads of two textures, upright on whole pixels (as the board
// draws them: one block keyed tile by tile) and turned, under additive
// blending sampled smoothly (as the board's) and normal blending sampled by
// nearest texels.
void Glints(Canvas& c, Dice& dice, int count) {
    c.dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    c.dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    c.dev->SetTexture(0, c.tex[0]);
    c.dev->SetTexture(1, c.tex[2]);
    c.dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    c.dev->SetFVF(D3DFVF_TLVERTEX2);
    for (int blend : {2, 1}) {
        c.SetBlend(blend);
        c.SetFilter(blend == 2);
        std::vector<D3DTLVERTEX2> upright, turned;
        for (int i = 0; i < count; ++i) {
            const D3DCOLOR k = kColours[dice.Below(4)];
            const float x = dice.Whole(-20, 1000), y = dice.Whole(-20, 740), s = dice.Whole(8, 70);
            const float a = dice.In(0, 0.5f), b = dice.In(0, 0.5f);
            const D3DTLVERTEX2 tl{x, y, 0, 1, k, a, a, b, b}, tr{x + s, y, 0, 1, k, a + s / 256, a, b + s / 64, b},
                bl{x, y + s, 0, 1, k, a, a + s / 256, b, b + s / 64},
                br{x + s, y + s, 0, 1, k, a + s / 256, a + s / 256, b + s / 64, b + s / 64};
            upright.insert(upright.end(), {tl, tr, br, tl, br, bl});
            const float cx = dice.In(0, 1024), cy = dice.In(0, 768);
            for (int corner = 0; corner < 3; ++corner)
                turned.push_back(D3DTLVERTEX2{cx + dice.In(-60, 60), cy + dice.In(-60, 60), 0, 1, k, dice.In(-0.1f, 1),
                                              dice.In(0, 1), dice.In(0, 1), dice.In(0, 1)});
        }
        c.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(upright.size() / 3), upright.data(),
                               sizeof(D3DTLVERTEX2));
        c.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(turned.size() / 3), turned.data(),
                               sizeof(D3DTLVERTEX2));
    }
    c.dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    c.dev->SetTexture(1, nullptr);
    c.dev->SetTexture(0, nullptr);
}

// A background stretched over the whole screen, opaque, or else a
// see-through one over the waiting clear, and large parts of a texture
// stretched smoothly under each blend: what the layer keeps from one frame
// to the next.
void Backgrounds(Canvas& c, Dice& dice, bool whole = true) {
    c.SetFilter(true);
    c.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    c.SetBlend(1);
    D3DXMATRIX m;
    IDirect3DTexture9* t = c.tex[0];
    const float tw = static_cast<float>(t->GetWidth()), th = static_cast<float>(t->GetHeight());
    D3DXMatrixScaling(&m, 2 * kScreenWidth / tw, 2 * kScreenHeight / th, 1);
    if (whole) {
        c.Sprite(t, RECT{0, 0, static_cast<int>(tw / 2), static_cast<int>(th / 2)}, m, 0xFFFFFFFFu);
    } else {
        D3DXMatrixScaling(&m, 6, 6, 1);  // the noisy quarter over most of the screen
        c.Sprite(t,
                 RECT{static_cast<int>(tw / 2), static_cast<int>(th / 2), static_cast<int>(tw), static_cast<int>(th)},
                 m, 0xFFFFFFFFu);
    }
    for (int blend : {1, 2, 0}) {
        c.SetBlend(blend);
        for (int i = 0; i < 3; ++i) {
            D3DXMATRIX scale, move;
            D3DXMatrixScaling(&scale, dice.In(2.0f, 6.0f), dice.In(2.0f, 6.0f), 1);
            D3DXMatrixTranslation(&move, dice.Whole(-300, 700), dice.Whole(-300, 500), 0);
            IDirect3DTexture9* part = c.tex[dice.Below(2)];
            c.Sprite(part, SomeRect(dice, part), scale * move, kColours[dice.Below(4)]);
        }
    }
    c.sprite->End();
}

// A board-like frame: a background, sprites of every placement, triangles,
// rectangles and glints. Each part is drawn from a seed of its own, which
// changes from frame to frame only for the parts that move: the glints every
// frame, a few sprites every other, turned sprites and triangles now and then.
void Board(Canvas& c, int frame) {
    auto part = [frame](uint64_t n, bool moves) { return Dice(n * 1000 + (moves ? static_cast<uint64_t>(frame) : 0)); };
    c.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040u, 1, 0);
    Dice background = part(1, false), placed = part(2, false), turned = part(3, frame % 3 == 0),
         few = part(4, frame % 2 == 0), flipped = part(5, false), triangles = part(6, frame % 4 == 1),
         rectangles = part(7, false), glints = part(8, true);
    Backgrounds(c, background);
    Sprites(c, placed, Place::Whole, false, 12);
    Sprites(c, turned, Place::Turned, true, 4);
    Sprites(c, few, Place::Whole, false, 2);
    Sprites(c, flipped, Place::Flipped, false, 2);
    Triangles(c, triangles, true, 40, 3);
    if (frame == 5) {
        // A read of the back buffer in the middle of the frame resolves it there.
        std::vector<uint32_t> px;
        c.dev->ReadPixels(px);
    }
    Rectangles(c, rectangles, 3);
    Glints(c, glints, 6);
}

struct Scene {
    const char* name;
    int frames;
    void (*draw)(Canvas& c, int frame);
    uint64_t hash;  // of its frames, in order
};

const Scene kScenes[] = {
    {"RectanglesCopiedBlendedAndTinted", 1,
     [](Canvas& c, int) {
         Dice dice(1);
         Sprites(c, dice, Place::Whole, false, 60);
     },
     0x8770D3F289D5B313ull},
    {"RectanglesScaledByNearestTexels", 1,
     [](Canvas& c, int) {
         Dice dice(2);
         Sprites(c, dice, Place::Scaled, false, 40);
     },
     0x3CBC7AAAF2433017ull},
    {"RectanglesStretchedSmoothly", 1,
     [](Canvas& c, int) {
         Dice dice(3);
         Sprites(c, dice, Place::Scaled, true, 40);
     },
     0x8DEA118C380A5C45ull},
    // The same large stretches over five frames, every other one without
    // the background (the first of them then lands on the waiting clear),
    // a small sprite moving among them: met, kept, then put down from what
    // was kept.
    {"StretchesKeptFromFrameToFrame", 5,
     [](Canvas& c, int frame) {
         Dice dice(4);
         c.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1, 0);
         Backgrounds(c, dice, frame % 2 == 0);
         c.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
         D3DXMATRIX m;
         D3DXMatrixTranslation(&m, 40.0f + 30.0f * frame, 40, 0);
         c.Sprite(c.tex[1], RECT{0, 0, 20, 20}, m, 0xFFFFFFFFu);
         c.sprite->End();
     },
     0xFE83669F309E2482ull},
    {"LeftToSdlFlipped", 1,
     [](Canvas& c, int) {
         Dice dice(5);
         Sprites(c, dice, Place::Flipped, false, 20);
     },
     0x213898210B4708C7ull},
    {"TurnedByNearestTexels", 1,
     [](Canvas& c, int) {
         Dice dice(6);
         Sprites(c, dice, Place::Turned, false, 30);
     },
     0xA538C953C6371E30ull},
    {"TurnedSmoothly", 1,
     [](Canvas& c, int) {
         Dice dice(7);
         Sprites(c, dice, Place::Turned, true, 30);
     },
     0xF7C857216365CD90ull},
    {"TrianglesTexturedShadedAndLarge", 1,
     [](Canvas& c, int) {
         Dice dice(8);
         Triangles(c, dice, true, 40, 40);
         Triangles(c, dice, true, 500, 4);
     },
     0xDE9F619370BAF88Eull},
    {"TrianglesUntextured", 1,
     [](Canvas& c, int) {
         Dice dice(9);
         Triangles(c, dice, false, 120, 30);
     },
     0x0F9FFDA037A8158Dull},
    {"UntexturedRectanglesAndClears", 1,
     [](Canvas& c, int) {
         Dice dice(10);
         Rectangles(c, dice, 30);
     },
     0x169D59339972724Aull},
    {"GlintsOfTwoTextures", 1,
     [](Canvas& c, int) {
         Dice dice(11);
         Glints(c, dice, 30);
     },
     0x7D774305B3E7A1D6ull},
    // Frames redrawn only where they change: the glints every frame, turned
    // sprites and triangles now and then (one frame read in the middle).
    {"FramesChangingInPlaces", 8, Board, 0x77F9057FC8E6A7A3ull},
    // Frames changing all over for a few in a row, drawn directly for a
    // while, then still ones again.
    {"FramesChangingEverywhere", 14,
     [](Canvas& c, int frame) {
         Dice dice(12);
         Dice moving(300 + static_cast<uint64_t>(std::min(frame, 4)));
         c.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | (moving.Next() & 0xFFFFFF), 1, 0);
         Sprites(c, moving, Place::Whole, false, 4);
         Sprites(c, dice, Place::Turned, false, 4);
     },
     0xC4EAC12D349107F2ull},
};

uint64_t HashPixels(uint64_t h, const std::vector<uint32_t>& px) {
    for (uint32_t p : px)
        for (int k = 0; k < 4; ++k) h = (h ^ ((p >> (8 * k)) & 0xFF)) * 0x100000001B3ull;  // FNV-1a
    return h;
}

// The parameters: the scene, whether the wide loops are taken (where the
// processor has them), whether frames are deferred.
using Way = std::tuple<size_t, bool, bool>;

class FrameHashes : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        d3d::SetWideSpans(std::get<1>(GetParam()));
        c.dev = CreateHeadlessDevice();
        ASSERT_NE(c.dev, nullptr);
        c.dev->m_Impl->deferFrames = std::get<2>(GetParam());
        ASSERT_EQ(D3DXCreateSprite(c.dev, &c.sprite), S_OK);
        SetGameTransforms(c.dev);
        for (int k = 0; k < kTextures; ++k) {
            const uint32_t sizes[kTextures][2] = {{256, 256}, {128, 64}, {64, 64}};
            ASSERT_EQ(c.dev->CreateTexture(sizes[k][0], sizes[k][1], 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &c.tex[k]),
                      S_OK);
            Paint(c.tex[k], 20u + static_cast<uint64_t>(k));
        }
        c.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1, 0);
    }
    void TearDown() override {
        d3d::SetWideSpans(true);
        if (!c.dev) return;
        c.dev->SetTexture(0, nullptr);
        c.dev->SetTexture(1, nullptr);
        for (IDirect3DTexture9* t : c.tex)
            if (t) t->Release();
        if (c.sprite) c.sprite->Release();
        DestroyHeadlessDevice(c.dev);
    }
    Canvas c;
};

TEST_P(FrameHashes, EveryWayOfDrawingGivesTheWrittenHash) {
    const Scene& scene = kScenes[std::get<0>(GetParam())];
    uint64_t hash = 0xCBF29CE484222325ull;
    for (int f = 0; f < scene.frames; ++f) {
        scene.draw(c, f);
        c.dev->Present();
        std::vector<uint32_t> px;
        ASSERT_TRUE(c.dev->ReadPixels(px));
        hash = HashPixels(hash, px);
    }
    EXPECT_EQ(hash, scene.hash) << scene.name << " draws 0x" << std::uppercase << std::hex << hash;
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameHashes,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kScenes)), ::testing::Bool(),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Way>& p) {
                             return std::string(kScenes[std::get<0>(p.param)].name) +
                                    (std::get<1>(p.param) ? "Wide" : "Baseline") +
                                    (std::get<2>(p.param) ? "Deferred" : "Direct");
                         });

}  // namespace
