// The software back buffer's own drawing against SDL's software renderer:
// the same scenes (sprites plain, tinted, faded, scaled, flipped and turned; strips
// with colours per corner; triangles reaching off screen or across it;
// normal, additive and no blending) drawn on two headless devices, one
// drawing through the layer's rasteriser, the other through SDL alone, must
// give the same frame, pixel for pixel; the layer's wide (AVX2) loops and its
// baseline ones each.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "D3DTestUtil.h"
#include "Platform/D3DInternal.h"
#include "Platform/D3DSpans.h"

using namespace d3dtest;

namespace {

// A texture with an opaque block, a transparent block, a soft-edged disc
// and noisy alpha, so that every blend path meets every kind of texel.
void Paint(IDirect3DTexture9* t) {
    const uint32_t w = t->GetWidth(), h = t->GetHeight();
    std::mt19937 rng(7);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t rgb = ((x * 7 + 11) & 0xFF) << 16 | ((y * 5 + 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
            uint32_t a;
            if (x < w / 2 && y < h / 2) {
                a = 255;
            } else if (x >= w / 2 && y < h / 2) {
                a = 0;
            } else if (x < w / 2) {
                const float dx = x - w * 0.25f, dy = y - h * 0.75f, r = std::sqrt(dx * dx + dy * dy) / (w * 0.25f);
                a = r >= 1.0f ? 0 : static_cast<uint32_t>(255.0f * (1.0f - r));
            } else {
                a = rng() & 0xFF;
            }
            t->Pixels()[y * w + x] = (a << 24) | rgb;
        }
    t->Update();
}

struct Side {
    IDirect3DDevice9* dev = nullptr;
    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture9* tex[2] = {};
};

// The parameter: whether the wide loops are taken (where the processor has them).
class Raster : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        d3d::SetWideSpans(GetParam());
        for (int n = 0; n < 2; ++n) {
            Side& s = side[n];
            s.dev = CreateHeadlessDevice();
            ASSERT_NE(s.dev, nullptr);
            s.dev->m_Impl->cpuRaster = n == 0;
            ASSERT_EQ(D3DXCreateSprite(s.dev, &s.sprite), S_OK);
            SetGameTransforms(s.dev);
            s.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            s.dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            s.dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            s.dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            s.dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            const uint32_t sizes[2][2] = {{256, 256}, {128, 64}};
            for (int k = 0; k < 2; ++k) {
                ASSERT_EQ(s.dev->CreateTexture(sizes[k][0], sizes[k][1], 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                               &s.tex[k]),
                          S_OK);
                Paint(s.tex[k]);
            }
            s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
        }
    }
    void TearDown() override {
        d3d::SetWideSpans(true);
        for (Side& s : side) {
            if (!s.dev) continue;
            s.dev->SetTexture(0, nullptr);
            for (IDirect3DTexture9* t : s.tex)
                if (t) t->Release();
            if (s.sprite) s.sprite->Release();
            DestroyHeadlessDevice(s.dev);
        }
    }
    // Runs the same drawing on both devices.
    void Both(const std::function<void(Side&)>& draw) {
        for (Side& s : side) draw(s);
    }
    void ExpectSameFrame() {
        std::vector<uint32_t> a, b;
        ASSERT_TRUE(side[0].dev->ReadPixels(a));
        ASSERT_TRUE(side[1].dev->ReadPixels(b));
        ASSERT_EQ(a.size(), b.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << "first at (" << first % 1024 << ", " << first / 1024 << "): " << std::hex << a[first]
                              << " drawn, SDL draws " << b[first];
    }
    void SetBlend(Side& s, int blend) {  // 0 off, 1 normal, 2 additive
        s.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, blend != 0);
        s.dev->SetRenderState(D3DRS_DESTBLEND, blend == 2 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    }
    Side side[2];
};

INSTANTIATE_TEST_SUITE_P(Loops, Raster, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Wide" : "Baseline"; });

const D3DCOLOR kColours[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFF8040u, 0x20A0FFC0u, 0x00FFFFFFu, 0xFF000000u};

TEST_P(Raster, SpritesMatchSdl) {
    enum Shape { Placed, Scaled, Zoomed, Mixed, Flipped, Turned };
    struct Case {
        const char* name;
        int blend;
        Shape shape;
        bool linear;  // smooth filtering
    };
    const Case cases[] = {
        {"placed, normal", 1, Placed, true},
        {"placed, additive", 2, Placed, true},
        {"placed, no blending", 0, Placed, true},
        {"scaled, normal", 1, Scaled, false},
        {"scaled, additive", 2, Scaled, false},
        {"scaled, no blending", 0, Scaled, false},
        {"scaled smoothly, normal", 1, Scaled, true},
        {"scaled smoothly, additive", 2, Scaled, true},
        {"scaled smoothly, no blending", 0, Scaled, true},
        // Down to single pixels and up to many times the screen: the
        // stretch's padding at the edges, and rectangles stretched whole
        // though little of them shows.
        {"scaled smoothly far, normal", 1, Zoomed, true},
        {"scaled smoothly far, additive", 2, Zoomed, true},
        // SDL blends one to one and scaled with different roundings.
        {"placed and scaled, normal", 1, Mixed, false},
        {"placed and scaled smoothly, normal", 1, Mixed, true},
        {"flipped, normal", 1, Flipped, false},
        // Turned sprites filtered smoothly are sampled so by the layer, not
        // by SDL (TurnedSpritesSampleAsSmoothlyAsScaledOnes): here by nearest texels.
        {"turned, normal", 1, Turned, false},
        {"turned, additive", 2, Turned, false},
        {"turned, no blending", 0, Turned, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both([&](Side& s) {
            std::mt19937 rng(42);
            auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
            s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
            const DWORD filter = c.linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
            s.dev->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
            s.dev->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
            s.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
            SetBlend(s, c.blend);
            // Enough to cover the screen several times over (SDL stretches
            // each zoomed one whole).
            const int count = c.shape == Zoomed ? 60 : 200;
            for (int i = 0; i < count; ++i) {
                IDirect3DTexture9* t = s.tex[i % 7 == 0 ? 1 : 0];
                const int tw = static_cast<int>(t->GetWidth()), th = static_cast<int>(t->GetHeight());
                const int x0 = static_cast<int>(rng() % tw), y0 = static_cast<int>(rng() % th);
                RECT src{x0, y0, x0 + 1 + static_cast<int>(rng() % (tw - x0)), y0 + 1 + static_cast<int>(rng() % (th - y0))};
                if (i % 5 == 0) src = RECT{0, 0, tw / 2, th / 2};  // the opaque block
                D3DXMATRIX m, scale, move;
                const float x = u(-200, 1100), y = u(-200, 800);
                const bool scaled = c.shape == Scaled || c.shape == Flipped || (c.shape == Mixed && rng() % 2);
                if (c.shape == Turned) {
                    D3DXVECTOR2 at(x, y);
                    D3DXMatrixAffineTransformation2D(&m, u(0.2f, 3.0f), nullptr, u(-3.2f, 3.2f), &at);
                } else if (c.shape == Zoomed) {
                    const float sx = rng() % 2 ? u(0.005f, 0.2f) : u(4.0f, 12.0f);
                    D3DXMatrixScaling(&scale, sx, rng() % 2 ? sx : u(0.005f, 12.0f), 1);
                    D3DXMatrixTranslation(&move, std::floor(x), std::floor(y), 0);
                    m = scale * move;
                } else if (scaled) {
                    const float sx = u(0.1f, 4.0f), sy = rng() % 2 ? sx : u(0.1f, 4.0f);
                    D3DXMatrixScaling(&scale, c.shape == Flipped && rng() % 2 ? -sx : sx, sy, 1);
                    D3DXMatrixTranslation(&move, std::floor(x), std::floor(y), 0);
                    m = scale * move;
                } else {
                    D3DXMatrixTranslation(&m, std::floor(x), std::floor(y), 0);
                }
                s.sprite->SetTransform(&m);
                s.sprite->Draw(t, &src, nullptr, nullptr, kColours[rng() % 6]);
            }
            s.sprite->End();
        });
        ExpectSameFrame();
    }
}

// A sprite turned under smooth filtering and blended normally (or not at
// all) is sampled as the smooth stretch samples a scaled one: turned by a
// hair (enough to be drawn as triangles), it gives the upright stretch's
// pixels within the hair's own difference (inside its outline, which the
// triangles' edge rule draws), where nearest texels give others; added on
// (soft glows), it keeps nearest texels. And it reads only its own
// rectangle of the texture, whatever surrounds it there.
TEST_P(Raster, TurnedSpritesSampleAsSmoothlyAsScaledOnes) {
    IDirect3DDevice9* dev = side[0].dev;
    ID3DXSprite* sprite = side[0].sprite;
    const RECT src{3, 5, 113, 97};  // across the opaque block's edges, the disc and the noise
    auto draw = [&](int blend, float scale, float angle, float x, float y, D3DCOLOR colour, const RECT& r,
                    bool smooth = true) {
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, smooth ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, smooth ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        SetBlend(side[0], blend);
        D3DXMATRIX m;
        D3DXVECTOR2 at(x, y);
        D3DXMatrixAffineTransformation2D(&m, scale, nullptr, angle, &at);
        sprite->SetTransform(&m);
        sprite->Draw(side[0].tex[0], &r, nullptr, nullptr, colour);
        sprite->End();
    };
    struct Case {
        const char* name;
        int blend;
        float scale;
        D3DCOLOR colour;
    };
    const Case cases[] = {
        {"magnified, normal", 1, 2.5f, 0xFFFFFFFFu},
        {"magnified, normal, tinted", 1, 3.0f, 0xC0FF8040u},
        {"about one to one, no blending", 0, 1.0f, 0xFFFFFFFFu},
        {"shrunk, normal, faded", 1, 0.6f, 0x80FFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr float kHair = 1e-4f;  // at most a fortieth of a pixel over the sprite
        std::vector<uint32_t> upright, turned, nearest;
        for (std::vector<uint32_t>* frame : {&upright, &turned, &nearest}) {
            dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
            draw(c.blend, c.scale, frame == &upright ? 0.0f : kHair, 100.25f, 60.25f, c.colour, src, frame != &nearest);
            ASSERT_TRUE(dev->ReadPixels(*frame));
        }
        const int w = static_cast<int>((src.right - src.left) * c.scale);
        const int h = static_cast<int>((src.bottom - src.top) * c.scale);
        // Channels of the inside differing by more than the hair can make.
        auto differing = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
            int n = 0;
            for (int y = 62; y < 60 + h - 1; ++y)
                for (int x = 102; x < 100 + w - 1; ++x)
                    for (int sh = 0; sh < 32; sh += 8) {
                        const size_t i = static_cast<size_t>(y) * 1024 + x;
                        n +=
                            std::abs(static_cast<int>((a[i] >> sh) & 0xFF) - static_cast<int>((b[i] >> sh) & 0xFF)) > 3;
                    }
            return n;
        };
        EXPECT_EQ(differing(upright, turned), 0);
        if (c.scale != 1.0f) {
            EXPECT_GT(differing(turned, nearest), 100) << "nearest texels look otherwise";
        }
    }
    {
        SCOPED_TRACE("magnified, additive");
        std::vector<uint32_t> smooth, nearest;
        for (std::vector<uint32_t>* frame : {&smooth, &nearest}) {
            dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
            draw(2, 3.0f, 0.3f, 300.25f, 60.25f, 0xC0FF8040u, src, frame == &smooth);
            ASSERT_TRUE(dev->ReadPixels(*frame));
        }
        EXPECT_EQ(smooth, nearest);
    }

    // The sprite's rectangle in the middle of bright red texels: turned and
    // magnified, none of the red shows.
    IDirect3DTexture9* t = side[0].tex[1];
    uint32_t* px = t->Pixels();
    const uint32_t tw = t->GetWidth(), th = t->GetHeight();
    for (uint32_t y = 0; y < th; ++y)
        for (uint32_t x = 0; x < tw; ++x) {
            const bool inside = x >= 40 && x < 80 && y >= 20 && y < 44;
            const bool lit = (x / 4 + y / 4) % 2 == 0;
            px[y * tw + x] = inside ? (lit ? 0xFFFFFFFFu : 0x00000000u) : 0xFFFF0000u;
        }
    t->Update();
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    SetBlend(side[0], 1);
    D3DXMATRIX m;
    D3DXVECTOR2 at(500.0f, 200.0f);
    D3DXMatrixAffineTransformation2D(&m, 4.0f, nullptr, 0.6f, &at);
    sprite->SetTransform(&m);
    const RECT inner{40, 20, 80, 44};
    sprite->Draw(t, &inner, nullptr, nullptr, 0xFFFFFFFFu);
    sprite->End();
    std::vector<uint32_t> frame;
    ASSERT_TRUE(dev->ReadPixels(frame));
    int lit = 0, reddish = 0;
    for (uint32_t p : frame) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF;
        lit += g > 0;
        reddish += r > g;
    }
    EXPECT_GT(lit, 4000) << "the sprite is drawn";
    EXPECT_EQ(reddish, 0) << "pixels taking texels from outside the sprite's rectangle";
}

TEST_P(Raster, TrianglesMatchSdl) {
    struct Case {
        const char* name;
        int blend;
        float spread;    // how far corners reach from their centre
        bool oneColour;  // one colour for all three corners
        float uvMax;     // texture coordinates up to this (SDL's own arithmetic
                         // overflows on large triangles far into a texture);
                         // 0: untextured
        bool rightAngles = false;  // a level and an upright edge in each triangle
    };
    const Case cases[] = {
        {"small, normal, shaded", 1, 40, false, 1},
        {"small, additive, shaded", 2, 40, false, 1},
        {"small, no blending", 0, 40, true, 1},
        {"small, no blending, shaded", 0, 40, false, 1},
        {"large, normal", 1, 500, true, 1},
        {"large, additive, shaded", 2, 500, false, 1},
        {"across the screen, additive", 2, 1500, true, 0.05f},
        {"slivers, normal", 1, 3, false, 1},
        {"untextured, normal", 1, 200, true, 0},
        {"untextured, normal, shaded", 1, 200, false, 0},
        {"untextured, additive, shaded", 2, 200, false, 0},
        {"untextured, no blending, shaded", 0, 200, false, 0},
        {"right angles, additive, shaded", 2, 60, false, 1, true},
        {"right angles, untextured, normal, shaded", 1, 60, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both([&](Side& s) {
            std::mt19937 rng(99);
            auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
            s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
            SetBlend(s, c.blend);
            s.dev->SetFVF(D3DFVF_TLVERTEX);
            // Fewer of the large ones, which cover the screen several times
            // over all the same.
            const int count = c.spread >= 500 ? 40 : 120;
            for (int i = 0; i < count; ++i) {
                s.dev->SetTexture(0, c.uvMax > 0 ? s.tex[i % 3 == 0 ? 1 : 0] : nullptr);
                const float cx = u(-50, 1074), cy = u(-50, 818);
                D3DTLVERTEX v[6];
                for (D3DTLVERTEX& p : v) {
                    p = D3DTLVERTEX{cx + u(-c.spread, c.spread), cy + u(-c.spread, c.spread), 0, 1,
                                    kColours[rng() % 6], u(0, c.uvMax), u(0, c.uvMax)};
                    if (rng() % 4 == 0) p.x = std::round(p.x) - 0.5f;  // corners on pixel edges
                }
                if (c.oneColour)
                    for (D3DTLVERTEX& p : v) p.color = v[0].color;
                if (c.rightAngles)
                    for (int k = 0; k < 6; k += 3) {
                        v[k + 1].y = v[k].y;
                        v[k + 2].x = v[k].x;
                    }
                if (i % 2)
                    s.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(D3DTLVERTEX));
                else
                    s.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 4, v, sizeof(D3DTLVERTEX));
            }
        });
        ExpectSameFrame();
    }
}

// Ribbons as the trails draw them: a strip of quads, colour fading along it,
// bending, so that some quads are rectangles and most are not.
TEST_P(Raster, StripsMatchSdl) {
    for (int blend : {1, 2}) {
        SCOPED_TRACE(blend == 1 ? "normal" : "additive");
        Both([&](Side& s) {
            s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
            SetBlend(s, blend);
            s.dev->SetFVF(D3DFVF_TLVERTEX);
            s.dev->SetTexture(0, s.tex[0]);
            for (int r = 0; r < 12; ++r) {
                std::vector<D3DTLVERTEX> v;
                for (int k = 0; k <= 14; ++k) {
                    const float t = k / 14.0f, x = 60.0f + k * 60.0f;
                    const float y = 60.0f + r * 60.0f + (r % 3 == 0 ? 0.0f : 25.0f * std::sin(t * 6 + r));
                    const D3DCOLOR c = D3DCOLOR_ARGB(static_cast<uint32_t>(255 * t), 255, 200, 100 + r * 10);
                    v.push_back({x, y - 10, 0, 1, c, t, 0.0f});
                    v.push_back({x, y + 10, 0, 1, r % 2 ? c : 0xFFFFFFFFu, t, 0.45f});
                }
                s.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<uint32_t>(v.size() - 2), v.data(),
                                       sizeof(D3DTLVERTEX));
            }
        });
        ExpectSameFrame();
    }
}

// Faint texels under colours that fade them: a texel's alpha times the
// colour's comes to zero below 255, and what blends to nothing is passed
// over in blocks of four or eight. Runs of alphas about those limits and of
// nearly black texels (which add nothing though they are not clear), placed,
// scaled and turned, tinted with the alphas at the limits and with dim colours.
TEST_P(Raster, FaintTexelsMatchSdl) {
    const D3DCOLOR colours[] = {0x01FFFFFFu, 0x02FFFFFFu, 0x55C0FFFFu, 0x56FFFFFFu, 0x7FFF80FFu, 0x80FFFFFFu,
                                0xFEFFFFFFu, 0xFF010203u, 0x80030000u, 0x00000000u, 0xFFFFFFFFu};
    // The alphas that the colours above take to zero, and the next ones up.
    const uint32_t alphas[] = {0, 1, 2, 3, 4, 127, 128, 254, 255};
    IDirect3DTexture9* faint[2] = {};
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(side[n].dev->CreateTexture(96, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &faint[n]), S_OK);
        std::mt19937 rng(11);
        uint32_t* px = faint[n]->Pixels();
        for (int i = 0; i < 96 * 64;) {
            const int run = 1 + static_cast<int>(rng() % 13);
            const uint32_t a = rng() % 3 ? alphas[rng() % 5] : alphas[rng() % 9];
            const bool dark = rng() % 3 == 0;
            for (int k = 0; k < run && i < 96 * 64; ++k, ++i)
                px[i] = (a << 24) | (dark ? rng() & 0x030303u : rng() & 0xFFFFFFu);
        }
        faint[n]->Update();
    }
    for (int blend : {1, 2}) {
        SCOPED_TRACE(blend == 1 ? "normal" : "additive");
        Both([&](Side& s) {
            IDirect3DTexture9* t = faint[&s == &side[0] ? 0 : 1];
            std::mt19937 rng(8);
            auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
            s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
            s.dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
            s.dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            s.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
            SetBlend(s, blend);
            for (int i = 0; i < 300; ++i) {
                const int x0 = static_cast<int>(rng() % 90), y0 = static_cast<int>(rng() % 60);
                const RECT src{x0, y0, x0 + 1 + static_cast<int>(rng() % (96 - x0)),
                               y0 + 1 + static_cast<int>(rng() % (64 - y0))};
                D3DXMATRIX m, scale, move;
                const float x = std::floor(u(-50, 1000)), y = std::floor(u(-50, 740));
                if (i % 3 == 0) {
                    D3DXMatrixTranslation(&m, x, y, 0);
                } else if (i % 3 == 1) {
                    D3DXMatrixScaling(&scale, u(0.5f, 3.0f), u(0.5f, 3.0f), 1);
                    D3DXMatrixTranslation(&move, x, y, 0);
                    m = scale * move;
                } else {
                    D3DXVECTOR2 at(x, y);
                    D3DXMatrixAffineTransformation2D(&m, u(0.5f, 3.0f), nullptr, u(-3.2f, 3.2f), &at);
                }
                s.sprite->SetTransform(&m);
                s.sprite->Draw(t, &src, nullptr, nullptr, colours[rng() % std::size(colours)]);
            }
            s.sprite->End();
        });
        ExpectSameFrame();
    }
    for (IDirect3DTexture9* t : faint) t->Release();
}

// The two-texture glints: composed on the CPU, then their block drawn on the
// back buffer as SDL would draw it from a texture, under both blends, with
// blocks of many heights (the block's texel rectangle comes from float
// coordinates over the texture's full height).
TEST_P(Raster, GlintsMatchSdl) {
    for (int blend : {1, 2}) {
        SCOPED_TRACE(blend == 1 ? "normal" : "additive");
        Both([&](Side& s) {
            std::mt19937 rng(5);
            auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
            s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
            SetBlend(s, blend);
            s.dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
            s.dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
            s.dev->SetFVF(D3DFVF_TLVERTEX2);
            s.dev->SetTexture(0, s.tex[0]);
            s.dev->SetTexture(1, s.tex[1]);
            s.dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
            std::vector<D3DTLVERTEX2> batch;  // the last ones in one draw, as a board draws them
            for (int i = 0; i < 40; ++i) {
                const float x0 = u(-30, 1000), y0 = u(-30, 740), w = u(4, 90), h = u(4, 90);
                const float a = u(-0.05f, 0.5f), b = a + u(0.05f, 0.5f);
                const D3DCOLOR c = kColours[rng() % 6];
                const D3DTLVERTEX2 tl{x0, y0, 0, 1, c, a, a, b, a}, tr{x0 + w, y0, 0, 1, c, b, a, a, a};
                const D3DTLVERTEX2 bl{x0, y0 + h, 0, 1, c, a, b, b, b}, br{x0 + w, y0 + h, 0, 1, c, b, b, a, b};
                const D3DTLVERTEX2 quads[6] = {tl, tr, bl, bl, tr, br};
                if (i < 30) s.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quads, sizeof(D3DTLVERTEX2));
                else batch.insert(batch.end(), quads, quads + 6);
            }
            s.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(batch.size() / 3), batch.data(),
                                   sizeof(D3DTLVERTEX2));
            s.dev->SetTexture(1, nullptr);
            s.dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
            s.dev->SetFVF(D3DFVF_TLVERTEX);
        });
        ExpectSameFrame();
    }
}

// A clear waits for the next drawing: a full-screen copy over it leaves
// nothing of it, anything else shows it as SDL would have.
TEST_P(Raster, ClearUnderFullScreenDrawing) {
    struct Case {
        const char* name;
        int blend;
        RECT src;
        bool linear;
        float sx, sy, x, y;  // the scale and the place of the first draw
    };
    constexpr float kFullX = 1024.0f / 128, kFullY = 768.0f / 128;
    const Case cases[] = {
        {"opaque copy, blending off", 0, {0, 0, 128, 128}, false, kFullX, kFullY, 0, 0},
        {"opaque block, normal blending", 1, {0, 0, 128, 128}, false, kFullX, kFullY, 0, 0},
        {"see-through texels, normal blending", 1, {128, 128, 256, 256}, false, kFullX, kFullY, 0, 0},
        {"additive", 2, {0, 0, 128, 128}, false, kFullX, kFullY, 0, 0},
        {"opaque block smoothly scaled, normal blending", 1, {0, 0, 128, 128}, true, kFullX, kFullY, 0, 0},
        // The clear stays where the first draw leaves the screen uncovered:
        // a background zoomed from its middle, cut a column short on the right
        // (as the board's), an opaque block inside the screen, one past its
        // top left corner.
        {"zoomed background a column short", 1, {0, 0, 128, 128}, true, 8.24f, 6.44f, -31.84f, -28.0f},
        {"opaque block inside", 1, {0, 0, 128, 128}, false, 1, 1, 300, 200},
        {"opaque block past the corner", 0, {0, 0, 128, 128}, false, 2, 2, -100, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Both([&](Side& s) {
            const DWORD filter = c.linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
            s.dev->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
            s.dev->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
            s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
            s.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
            SetBlend(s, c.blend);
            D3DXMATRIX m, scale, move;
            D3DXMatrixScaling(&scale, c.sx, c.sy, 1);
            D3DXMatrixTranslation(&move, c.x, c.y, 0);
            m = scale * move;
            s.sprite->SetTransform(&m);
            s.sprite->Draw(s.tex[0], &c.src, nullptr, nullptr, 0xFFFFFFFFu);
            D3DXMatrixTranslation(&m, 300, 200, 0);
            s.sprite->SetTransform(&m);
            RECT corner{100, 100, 200, 200};
            s.sprite->Draw(s.tex[0], &corner, nullptr, nullptr, 0xC0FFFFFFu);
            s.sprite->End();
        });
        ExpectSameFrame();
    }
    // A dimming strip over the whole screen (as the pause draws it), plain
    // and as a sprite-ordered quad.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order ? "quad" : "strip");
        Both([&](Side& s) {
            s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF506070u, 1.0f, 0);
            SetBlend(s, 1);
            s.dev->SetTexture(0, nullptr);
            s.dev->SetFVF(D3DFVF_TLVERTEX);
            const D3DCOLOR c = 0x99000000u;
            const D3DTLVERTEX strip[4] = {{-0.5f, -0.5f, 0, 1, c, 0, 0}, {1023.5f, -0.5f, 0, 1, c, 1, 0},
                                          {-0.5f, 767.5f, 0, 1, c, 0, 1}, {1023.5f, 767.5f, 0, 1, c, 1, 1}};
            const uint16_t quad[6] = {0, 1, 3, 0, 3, 2};  // SDL takes these for a rectangle
            if (order)
                s.dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, quad, D3DFMT_INDEX16, strip,
                                              sizeof(D3DTLVERTEX));
            else
                s.dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(D3DTLVERTEX));
        });
        ExpectSameFrame();
    }
    // A clear and nothing after it.
    Both([](Side& s) { s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF607080u, 1.0f, 0); });
    ExpectSameFrame();
}

// Smoothly scaled quads drawn again unchanged frame after frame are put
// down from what was stretched before: every frame must still be SDL's, also
// for the first quad on a waiting clear (kept with the clear under it), for
// quads that move, that cross the screen's edges, whose texture's pixels
// change, and when more is drawn than is kept (the least recent dropped).
TEST_P(Raster, RepeatedStretchesMatchSdl) {
    struct Layer {
        int tex;
        RECT src;
        float sx, sy, x, y;
        D3DCOLOR colour;
    };
    const RECT whole{0, 0, 256, 256}, opaque{0, 0, 128, 128}, lower{0, 128, 256, 256}, small{0, 0, 128, 64};
    // A faded sky past every edge, hills of see-through texels, an opaque
    // strip (a copy) and a tinted block.
    const std::vector<Layer> world = {{0, whole, 6.0f, 4.5f, -300, -200, 0x7FFFFFFFu},
                                      {1, small, 6.3f, 3.1f, -100, 400, 0xFFFFFFFFu},
                                      {0, lower, 4.1f, 2.7f, 500, 300, 0xFFFFFFFFu},
                                      {0, opaque, 8.3f, 0.9f, 0, 650, 0xFFFFFFFFu},
                                      {0, whole, 1.7f, 1.3f, 40, 30, 0xC0FF8040u}};
    std::vector<Layer> many;  // more full-screen layers than are kept
    for (int k = 0; k < 8; ++k)
        many.push_back({k % 2, k % 2 ? small : whole, k % 2 ? 8.6f : 4.3f, k % 2 ? 12.8f : 3.2f, -5.0f * k, -20, 0x40FFFFFFu});
    struct Case {
        const char* name;
        int blend;
        std::vector<Layer> layers;  // drawn in turn after the clear, every frame
        int moveEvery;              // they move by a pixel every so many frames (0: never)
        int repaintAt;              // the first texture changes before this frame (-1: never)
    };
    const Case cases[] = {
        {"standing, normal", 1, world, 0, -1},
        {"standing, additive", 2, world, 0, -1},
        {"standing, no blending", 0, world, 0, -1},
        {"tinted on the clear", 1, {{0, whole, 4.5f, 3.5f, -2, -1, 0xFF80FF40u}, world[2]}, 0, -1},
        {"faded inside the screen on the clear", 1, {{0, whole, 2.5f, 1.5f, 100, 200, 0x7FFFFFFFu}, world[1]}, 0, -1},
        {"moving every other frame", 1, world, 2, -1},
        {"repainted", 1, world, 0, 3},
        {"more than is kept", 1, many, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            // SDL draws a frame only when it differs from the last: it keeps
            // nothing between frames, and the last is still on its back buffer.
            const bool changed = frame == 0 || frame == c.repaintAt || (c.moveEvery && frame % c.moveEvery == 0);
            const auto draw = [&](Side& s) {
                if (frame == c.repaintAt) {
                    uint32_t* px = s.tex[0]->Pixels();
                    for (uint32_t i = 0; i < 256 * 256; i += 3) px[i] ^= 0x00FF00FFu;
                    s.tex[0]->Update();
                }
                s.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0);
                s.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
                SetBlend(s, c.blend);
                const float shift = c.moveEvery ? static_cast<float>(frame / c.moveEvery) : 0.0f;
                for (const Layer& l : c.layers) {
                    D3DXMATRIX m, scale, move;
                    D3DXMatrixScaling(&scale, l.sx, l.sy, 1);
                    D3DXMatrixTranslation(&move, l.x + shift, l.y, 0);
                    m = scale * move;
                    s.sprite->SetTransform(&m);
                    s.sprite->Draw(s.tex[l.tex], &l.src, nullptr, nullptr, l.colour);
                }
                s.sprite->End();
            };
            draw(side[0]);
            if (changed) draw(side[1]);
            ExpectSameFrame();
        }
    }
}

// A triangle reaching far past the screen, far into its texture: SDL's own
// arithmetic overflows here (and reads outside the texture); the layer draws
// it as it lies, the opaque block's texels over the whole screen.
TEST_P(Raster, HugeTriangleSamplesInsideItsTexture) {
    Side& s = side[0];
    IDirect3DTexture9* t = s.tex[0];
    const uint32_t texel = t->Pixels()[10 * 256 + 10];
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 128; ++x) t->Pixels()[y * 256 + x] = texel;
    t->Update();
    SetBlend(s, 0);
    s.dev->SetFVF(D3DFVF_TLVERTEX);
    s.dev->SetTexture(0, t);
    const D3DTLVERTEX v[3] = {{-3000, -3000, 0, 1, 0xFFFFFFFFu, 0.1f, 0.1f},
                              {9000, -3000, 0, 1, 0xFFFFFFFFu, 0.45f, 0.1f},
                              {-3000, 9000, 0, 1, 0xFFFFFFFFu, 0.1f, 0.45f}};
    ASSERT_EQ(s.dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(D3DTLVERTEX)), S_OK);
    std::vector<uint32_t> px;
    ASSERT_TRUE(s.dev->ReadPixels(px));
    size_t other = 0;
    for (uint32_t p : px) other += p != texel;
    EXPECT_EQ(other, 0u);
}

// The spans' wide loops against the baseline ones at every length up to a
// few blocks of eight (where the loops end in part blocks), under every
// blend, by white, one colour and a colour a pixel, over texels in runs of
// transparent, opaque, faint and mixed ones; nothing past the span is touched.
TEST(RasterSpans, WideLoopsShadeAsTheBaselineOnes) {
    d3d::SetWideSpans(true);
    if (!d3d::WideSpans()) GTEST_SKIP() << "the processor has no AVX2";
    std::mt19937 rng(3);
    constexpr int kMax = 40, kGuard = 8;
    std::vector<uint32_t> tex(kMax), mods(kMax), under(kMax + 2 * kGuard);
    auto run = [&](int kind, bool wide, int colouring, int n) {
        d3d::SetWideSpans(wide);
        std::vector<uint32_t> out = under;
        const uint32_t* m = colouring == 2 ? mods.data() : nullptr;
        const uint32_t mod = colouring == 1 ? 0xC080FF40u : 0xFFFFFFFFu;
        if (kind < 0) d3d::BlendSpanByShift(out.data() + kGuard, tex.data(), n);
        else d3d::ShadeSpan(kind, out.data() + kGuard, tex.data(), m, mod, n);
        return out;
    };
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < kMax; ++i) {
            // Runs of transparent, opaque, faint (faded to nothing by the
            // colour's alpha, at most 1) and mixed texels.
            const int kind = (i / 4 + round) % 4;
            const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? rng() % 3 : rng() & 0xFF;
            tex[i] = (a << 24) | (rng() & 0xFFFFFF);
            mods[i] = rng();
        }
        for (uint32_t& p : under) p = rng();
        for (int kind : {-1, int{SDL_BLENDMODE_NONE}, int{SDL_BLENDMODE_BLEND}, int{SDL_BLENDMODE_ADD}})
            for (int colouring = 0; colouring < (kind < 0 ? 1 : 3); ++colouring)
                for (int n = 0; n <= kMax; ++n) {
                    SCOPED_TRACE(::testing::Message() << "blend " << kind << ", colouring " << colouring << ", " << n
                                                      << " pixels");
                    const std::vector<uint32_t> wide = run(kind, true, colouring, n);
                    ASSERT_EQ(wide, run(kind, false, colouring, n));
                    for (int g = 0; g < kGuard; ++g) {
                        ASSERT_EQ(wide[g], under[g]);
                        ASSERT_EQ(wide[kGuard + n + g], under[kGuard + n + g]);
                    }
                }
    }
    d3d::SetWideSpans(true);
}

// The texel fetches for triangles and nearest-scaled rows, wide and baseline,
// against the texel each pixel's stepped coordinates name, at every length
// up to a few blocks of eight. Where the coordinates grow, the texels end
// right after the span's last one, so that a lane read past the span is
// caught (the sanitized build reports it).
TEST(RasterSpans, FetchesReadEachPixelsTexelAndNoneBeyond) {
    struct Walk {
        int64_t udq, udr, vdq, vdr, area;
    };
    const Walk walks[] = {
        {1, 0, 0, 0, 7},           // along a row, one to one
        {0, 333, 0, 125, 1000},    // magnified and turned
        {2, 50, 1, 900, 1000},     // shrunk, steeply turned
        {-1, 600, 0, 999, 1000},   // backwards along the row, rows creeping down
    };
    constexpr int kMax = 40, tw = 128, th = 100;
    std::mt19937 rng(11);
    std::vector<uint32_t> texture(static_cast<size_t>(tw) * th);
    for (uint32_t& t : texture) t = rng();
    auto at = [](int64_t q, int64_t r, int64_t dq, int64_t dr, int64_t area, int i) {
        const int64_t num = q * area + r + i * (dq * area + dr);
        return num / area;  // never negative here
    };
    for (bool wide : {true, false}) {
        d3d::SetWideSpans(wide);
        for (const Walk& w : walks) {
            d3d::LaneSteps us, vs;
            ASSERT_TRUE(us.Set(w.udq, w.udr, w.area));
            ASSERT_TRUE(vs.Set(w.vdq, w.vdr, w.area));
            const int32_t uq = w.udq < 0 ? kMax : 1, ur = static_cast<int32_t>(w.area / 2), vq = 2,
                          vr = static_cast<int32_t>(w.area - 1);
            const bool growing = w.udq >= 0;
            for (int n = 0; n <= kMax; ++n) {
                SCOPED_TRACE(::testing::Message() << (wide ? "wide" : "baseline") << ", steps " << w.udq << " "
                                                  << w.udr << " " << w.vdq << " " << w.vdr << ", " << n << " pixels");
                std::vector<uint32_t> want(n);
                size_t end = 0;
                for (int i = 0; i < n; ++i) {
                    const int64_t u = at(uq, ur, w.udq, w.udr, w.area, i), v = at(vq, vr, w.vdq, w.vdr, w.area, i);
                    ASSERT_TRUE(u >= 0 && u < tw && v >= 0 && v < th);
                    const size_t index = static_cast<size_t>(v * tw + u);
                    want[i] = texture[index];
                    end = std::max(end, index + 1);
                }
                const std::vector<uint32_t> texels(texture.begin(), growing ? texture.begin() + end : texture.end());
                std::vector<uint32_t> out((n + 7) & ~7);
                d3d::GatherSpan(out.data(), texels.data(), tw, us, uq, ur, vs, vq, vr, n);
                out.resize(n);
                ASSERT_EQ(out, want);
            }
        }
        for (uint32_t inc : {0x10000u, 0x8000u, 0x15555u, 0x30000u}) {
            const uint32_t pos = inc / 2 + 0x3000;
            for (int n = 0; n <= kMax; ++n) {
                SCOPED_TRACE(::testing::Message() << (wide ? "wide" : "baseline") << ", scaled by " << inc << ", "
                                                  << n << " pixels");
                const size_t end = n ? ((pos + static_cast<uint32_t>(n - 1) * inc) >> 16) + 1 : 0;
                const std::vector<uint32_t> row(texture.begin(), texture.begin() + end);
                std::vector<uint32_t> want(n), out((n + 7) & ~7);
                for (int i = 0; i < n; ++i) want[i] = row[(pos + static_cast<uint32_t>(i) * inc) >> 16];
                d3d::ScaleSpan(out.data(), row.data(), pos, inc, n);
                out.resize(n);
                ASSERT_EQ(out, want);
            }
        }
    }
    d3d::SetWideSpans(true);
}

}  // namespace
