// The two-texture glints sampled in fixed point against the same glints
// sampled in floats, drawn on the headless device: over the board's own
// pieces image (every piece under the glint's whole sweep, the board at rest
// and zoomed, as the board builds its quads) and over random triangles
// (random corners, coordinates reaching past the texture, colours per
// corner, both blends, every addressing). Where they differ, and by how
// much, is printed; the fixed point's weights are rounded to 1/1024 of a
// texel, so a composed channel may move by a step where a sample falls
// between two texels that differ much, never further.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "DrawingDevice.h"
#include "Engine/SpriteCollection.h"
#include "Platform/D3DInternal.h"
#include "Platform/Files.h"

namespace {

constexpr uint32_t kBackground = 0xFF182028u;

struct Difference {
    int most = 0;       // the largest difference of a channel
    size_t pixels = 0;  // pixels with any difference
    int x = -1, y = -1;  // the first of the largest
};

struct GlintSampling : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    SpriteCollection tiles;

    void SetUp() override {
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
        tiles.OnCreateDevice(device, nullptr);
        const std::string file = std::string(VELMORA_GAME_DIR) + "/Data/levels/tiles1.bsx";
        ASSERT_EQ(tiles.loadSpriteXML(GamePath(file).c_str()), S_OK);
        // The board's states for its glints.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        Address(D3DTADDRESS_MIRROR);
        Blend(true);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetFVF(D3DFVF_TLVERTEX2);
    }
    void TearDown() override {
        d3d::SetFixedPointGlints(true);
        d3d::SetPassOverClearSamples(true);
        d3d::SetReuseComposedTriangles(true);
        device->SetTexture(0, nullptr);
        device->SetTexture(1, nullptr);
        tiles.OnDestroyDevice();
        DestroyDrawingDevice(device);
    }
    void Address(DWORD mode) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
    }
    void Blend(bool additive) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    }
    const FrameModule* Module(int animation) const {
        const AnimationFrame* f = tiles.FindFrame(animation, 0);
        return f && f->moduleCount >= 1 ? tiles.m_FrameModules[f->modules[0]] : nullptr;
    }
    // The frame the triangles draw over the background, sampled one way.
    std::vector<uint32_t> Frame(bool fixed, const std::vector<D3DTLVERTEX2>& v) {
        d3d::SetFixedPointGlints(fixed);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(v.size() / 3), v.data(),
                                          sizeof(D3DTLVERTEX2)),
                  S_OK);
        std::vector<uint32_t> px;
        EXPECT_TRUE(device->ReadPixels(px));
        return px;
    }
    Difference Compare(const std::vector<D3DTLVERTEX2>& v) {
        const std::vector<uint32_t> fixed = Frame(true, v), floats = Frame(false, v);
        Difference d;
        for (size_t i = 0; i < fixed.size() && i < floats.size(); ++i) {
            if (fixed[i] == floats[i]) continue;
            ++d.pixels;
            for (int shift = 0; shift < 32; shift += 8) {
                const int k = std::abs(static_cast<int>((fixed[i] >> shift) & 0xFF) -
                                       static_cast<int>((floats[i] >> shift) & 0xFF));
                if (k > d.most) {
                    d.most = k;
                    d.x = static_cast<int>(i % 1024);
                    d.y = static_cast<int>(i / 1024);
                }
            }
        }
        return d;
    }
};

std::string Describe(const Difference& d) {
    char text[160];
    std::snprintf(text, sizeof text, "%zu pixels differ, by at most %d (first at %d, %d)", d.pixels, d.most, d.x,
                  d.y);
    return text;
}

// A glint quad as the board builds it: the piece's screen rectangle at the
// board's zoom, both coordinate pairs (texel - 0.5) / 512 from the piece's
// texels and the glint's, shifted by the sweep.
void AddBoardQuad(std::vector<D3DTLVERTEX2>& out, const FrameModule& piece, const FrameModule& glint, float x,
                  float y, float zoom, float shine) {
    const int left = static_cast<int>(x * zoom), top = static_cast<int>(y * zoom);
    const int right = static_cast<int>((x + piece.W) * zoom), bottom = static_cast<int>((y + piece.H) * zoom);
    const int dx = static_cast<int>((2.0f * shine - 1.0f) * 50.0f);
    auto uv = [](int t) { return (static_cast<float>(t) - 0.5f) / 512.0f; };
    auto corner = [&](int sx, int sy, int u1, int v1, int u2, int v2) {
        return D3DTLVERTEX2{static_cast<float>(sx), static_cast<float>(sy), 0, 1, 0xFFFFFFFFu, uv(u1), uv(v1),
                            uv(u2), uv(v2)};
    };
    const RECT& a = piece.src;
    const RECT b{glint.src.left + dx, glint.src.top, glint.src.right + dx, glint.src.bottom};
    const D3DTLVERTEX2 tl = corner(left, top, a.left, a.top, b.left, b.top);
    const D3DTLVERTEX2 tr = corner(right, top, a.right, a.top, b.right, b.top);
    const D3DTLVERTEX2 bl = corner(left, bottom, a.left, a.bottom, b.left, b.bottom);
    const D3DTLVERTEX2 br = corner(right, bottom, a.right, a.bottom, b.right, b.bottom);
    out.insert(out.end(), {tl, tr, bl, bl, tr, br});
}

}  // namespace

TEST_F(GlintSampling, BoardGlintsAsInFloats) {
    const FrameModule* glint = Module(14);
    ASSERT_NE(glint, nullptr);
    IDirect3DTexture9* texture = tiles.m_Images[glint->image]->texture;
    ASSERT_NE(texture, nullptr);
    device->SetTexture(0, texture);
    device->SetTexture(1, texture);
    for (float zoom : {1.0f, 0.85f, 1.3f}) {
        SCOPED_TRACE(zoom);
        // Every piece at every step of the sweep, 24 quads a draw as the board batches them.
        for (int step = 0; step <= 100; step += 4) {
            std::vector<D3DTLVERTEX2> v;
            for (int kind = 0; kind < 8; ++kind) {
                const FrameModule* piece = Module(kind + 2);
                ASSERT_NE(piece, nullptr);
                ASSERT_EQ(piece->image, glint->image);
                for (int copy = 0; copy < 3; ++copy)
                    AddBoardQuad(v, *piece, *glint, 40.0f + 60.0f * kind + 3.0f * copy, 40.0f + 160.0f * copy, zoom,
                                 (step + copy) / 100.0f);
            }
            const Difference d = Compare(v);
            // At rest the samples fall on texel centres: the same pixels but
            // for the odd one a float's rounding puts a step off; zoomed, a
            // few hundred pixels a step off.
            EXPECT_LE(d.most, 1) << "sweep " << step << ": " << Describe(d);
            if (zoom == 1.0f) {
                EXPECT_LE(d.pixels, 4u) << "sweep " << step << ": " << Describe(d);
            }
            if (step == 48) std::printf("board glints, zoom %.2f, sweep %d: %s\n", zoom, step, Describe(d).c_str());
        }
    }
}

TEST_F(GlintSampling, RandomTrianglesAsInFloats) {
    const FrameModule* glint = Module(14);
    ASSERT_NE(glint, nullptr);
    IDirect3DTexture9* pieces = tiles.m_Images[glint->image]->texture;
    // Noise: neighbouring texels as far apart as they come.
    IDirect3DTexture9* noise = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &noise), S_OK);
    std::mt19937 rng(11);
    for (uint32_t i = 0; i < 64 * 32; ++i) noise->Pixels()[i] = rng();
    noise->Update();
    auto u = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const D3DCOLOR colours[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0xFFFF8040u, 0x20A0FFC0u};
    struct Case {
        const char* name;
        bool additive;
        DWORD address;
    };
    const Case cases[] = {{"additive, mirrored", true, D3DTADDRESS_MIRROR},
                          {"normal, mirrored", false, D3DTADDRESS_MIRROR},
                          {"additive, wrapped", true, D3DTADDRESS_WRAP},
                          {"normal, clamped", false, D3DTADDRESS_CLAMP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blend(c.additive);
        Address(c.address);
        for (int round = 0; round < 6; ++round) {
            device->SetTexture(0, round % 2 ? noise : pieces);
            device->SetTexture(1, round % 3 ? pieces : noise);
            std::vector<D3DTLVERTEX2> v;
            for (int t = 0; t < 60; ++t) {
                const float cx = u(-40, 1060), cy = u(-40, 800), r = u(3, 150);
                for (int k = 0; k < 3; ++k)
                    v.push_back(D3DTLVERTEX2{cx + u(-r, r), cy + u(-r, r), 0, 1, colours[rng() % 4], u(-0.2f, 1.2f),
                                             u(-0.2f, 1.2f), u(-0.2f, 1.2f), u(-0.2f, 1.2f)});
            }
            const Difference d = Compare(v);
            // A step in the composed block; normal blending carries a step in
            // its alpha and one in a colour into two.
            EXPECT_LE(d.most, c.additive ? 1 : 2) << Describe(d);
            if (round == 0) std::printf("random triangles, %s: %s\n", c.name, Describe(d).c_str());
        }
    }
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    noise->Release();
}

// Additive draws pass over triangles and row ends where either sample is
// clear: the frames must come out the same pixel for pixel as when every
// pixel is composed, for the board's own glints (texel for pixel, where the
// rows' ends are found along both textures side by side, and zoomed) and for
// quads at the texture's edges, cut by the screen's, overlapping, with
// coloured corners, over texels clear but coloured, in both samplers.
TEST_F(GlintSampling, PassingOverClearSamplesKeepsEveryPixel) {
    const FrameModule* glint = Module(14);
    ASSERT_NE(glint, nullptr);
    IDirect3DTexture9* pieces = tiles.m_Images[glint->image]->texture;
    ASSERT_NE(pieces, nullptr);
    // Patches of noise and clear texels, some of those coloured.
    IDirect3DTexture9* patches = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &patches), S_OK);
    std::mt19937 rng(5);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            const uint32_t r = rng();
            const bool clear = ((x / 5 + y / 7) % 3) != 0;
            patches->Pixels()[y * 64 + x] = clear ? (x % 2 ? r & 0x00FFFFFFu : 0u) : (r | 0x01000000u);
        }
    patches->Update();

    auto board = [&](float zoom, float x, float y, int step0, int step1) {
        std::vector<D3DTLVERTEX2> v;
        for (int step = step0; step <= step1; step += 3)
            for (int kind = 0; kind < 8; ++kind) {
                const FrameModule* piece = Module(kind + 2);
                if (!piece) continue;
                AddBoardQuad(v, *piece, *glint, x + 52.0f * kind, y + 2.5f * (step - step0), zoom, step / 100.0f);
            }
        return v;
    };
    // A quad of texels t0..t1 (both textures) at (x0, y0), size w x h, each corner its colour.
    auto quad = [](std::vector<D3DTLVERTEX2>& v, float x0, float y0, float w, float h, float t0, float t1, float size,
                   const D3DCOLOR* c) {
        auto uv = [&](float t) { return (t - 0.5f) / size; };
        const D3DTLVERTEX2 tl{x0, y0, 0, 1, c[0], uv(t0), uv(t0), uv(t0), uv(t0)};
        const D3DTLVERTEX2 tr{x0 + w, y0, 0, 1, c[1], uv(t1), uv(t0), uv(t1), uv(t0)};
        const D3DTLVERTEX2 bl{x0, y0 + h, 0, 1, c[2], uv(t0), uv(t1), uv(t0), uv(t1)};
        const D3DTLVERTEX2 br{x0 + w, y0 + h, 0, 1, c[3], uv(t1), uv(t1), uv(t1), uv(t1)};
        v.insert(v.end(), {tl, tr, bl, bl, tr, br});
    };
    const D3DCOLOR white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const D3DCOLOR coloured[4] = {0xFFFF4020u, 0x80FFFFFFu, 0x2020FF80u, 0x00FFFFFFu};
    struct Case {
        const char* name;
        IDirect3DTexture9* texture;
        DWORD address;
        std::function<std::vector<D3DTLVERTEX2>()> triangles;
    };
    const Case cases[] = {
        {"board glints, the whole sweep", pieces, D3DTADDRESS_MIRROR, [&] { return board(1.0f, 40, 40, 0, 100); }},
        {"board glints, zoomed out", pieces, D3DTADDRESS_MIRROR, [&] { return board(0.85f, 40, 40, 0, 100); }},
        {"board glints, zoomed in", pieces, D3DTADDRESS_MIRROR, [&] { return board(1.3f, 40, 40, 0, 100); }},
        {"board glints cut by the screen's top left", pieces, D3DTADDRESS_MIRROR,
         [&] { return board(1.0f, -30, -37, 20, 80); }},
        {"board glints cut by its bottom right", pieces, D3DTADDRESS_MIRROR,
         [&] { return board(1.0f, 700, 730, 20, 80); }},
        {"board glints overlapping", pieces, D3DTADDRESS_MIRROR,
         [&] {
             std::vector<D3DTLVERTEX2> v = board(1.0f, 40, 40, 30, 70), w = board(1.0f, 57, 43, 40, 80);
             v.insert(v.end(), w.begin(), w.end());
             return v;
         }},
        {"patches texel for pixel, coloured corners", patches, D3DTADDRESS_MIRROR,
         [&] {
             std::vector<D3DTLVERTEX2> v;
             quad(v, 10, 10, 64, 64, 0, 64, 64, coloured);
             quad(v, 40, 30, 64, 64, 0, 64, 64, white);
             quad(v, 300, 300, 80, 80, -8, 72, 64, white);
             return v;
         }},
        {"patches wrapped past the edges", patches, D3DTADDRESS_WRAP,
         [&] {
             std::vector<D3DTLVERTEX2> v;
             quad(v, 10, 10, 96, 96, -16, 80, 64, white);
             quad(v, 500, 200, 40, 90, 30, 70, 64, coloured);
             return v;
         }},
        {"patches clamped, stretched and cut by the screen", patches, D3DTADDRESS_CLAMP,
         [&] {
             std::vector<D3DTLVERTEX2> v;
             quad(v, -50, 600, 200, 250, -4, 68, 64, white);
             quad(v, 990, 100, 70, 70, 10, 40, 64, coloured);
             return v;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Address(c.address);
        device->SetTexture(0, c.texture);
        device->SetTexture(1, c.texture);
        const std::vector<D3DTLVERTEX2> v = c.triangles();
        for (bool fixed : {true, false}) {
            SCOPED_TRACE(fixed ? "fixed point" : "floats");
            d3d::SetPassOverClearSamples(false);
            const std::vector<uint32_t> every = Frame(fixed, v);
            d3d::SetPassOverClearSamples(true);
            const std::vector<uint32_t> passing = Frame(fixed, v);
            ASSERT_EQ(every.size(), passing.size());
            size_t differ = 0, lit = 0;
            for (size_t i = 0; i < every.size(); ++i) {
                differ += every[i] != passing[i];
                lit += every[i] != kBackground;
            }
            EXPECT_EQ(differ, 0u);
            EXPECT_GT(lit, 0u);  // the case draws something
        }
    }
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    patches->Release();
}

// Additive draws copy the pixels of a triangle composed before wherever it
// comes again, moved by whole pixels, over pixels still black: frame after
// frame of the sweep (each row of pieces a frame behind the one above, so
// that its glints are the last frame's), the board's glints must come out
// pixel for pixel as composed afresh, moved by whole pixels and by parts of
// one, zoomed, overlapping (a triangle over pixels another one lit is
// composed there), cut by the screen's edges, and after the texture's
// pixels change.
TEST_F(GlintSampling, ReusedTrianglesKeepEveryPixel) {
    const FrameModule* glint = Module(14);
    ASSERT_NE(glint, nullptr);
    const IDirect3DTexture9* pieces = tiles.m_Images[glint->image]->texture;
    ASSERT_NE(pieces, nullptr);
    // A copy of the pieces' image, to change its pixels.
    IDirect3DTexture9* image = nullptr;
    ASSERT_EQ(device->CreateTexture(pieces->m_Width, pieces->m_Height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &image),
              S_OK);
    std::copy(pieces->Pixels(), pieces->Pixels() + pieces->m_Width * pieces->m_Height, image->Pixels());
    image->Update();
    device->SetTexture(0, image);
    device->SetTexture(1, image);

    constexpr int kStep = 12;  // sweep steps a frame, and between rows
    auto board = [&](float x, float y, float zoom, int frame) {
        std::vector<D3DTLVERTEX2> v;
        for (int row = 0; row < 3; ++row)
            for (int kind = 0; kind < 8; ++kind)
                AddBoardQuad(v, *Module(kind + 2), *glint, x + 52.0f * kind, y + 60.0f * row, zoom,
                             std::clamp(kStep * (frame - row) - kind, 0, 100) / 100.0f);
        return v;
    };
    auto moved = [](std::vector<D3DTLVERTEX2> v, float dx, float dy) {
        for (D3DTLVERTEX2& c : v) {
            c.x += dx;
            c.y += dy;
        }
        return v;
    };
    auto both = [](std::vector<D3DTLVERTEX2> v, const std::vector<D3DTLVERTEX2>& w) {
        v.insert(v.end(), w.begin(), w.end());
        return v;
    };
    struct Case {
        const char* name;
        bool floatsToo;
        std::function<std::vector<D3DTLVERTEX2>(int)> triangles;  // a frame's
    };
    const Case cases[] = {
        {"the sweep in place", true, [&](int f) { return board(40, 40, 1.0f, f); }},
        {"moved by whole pixels", false, [&](int f) { return board(40.0f + f % 7, 40.0f + 3 * (f % 5), 1.0f, f); }},
        {"moved by parts of a pixel", false,
         [&](int f) { return moved(board(40, 40, 1.0f, f), 0.25f * (f % 4), 0.5f * (f % 3)); }},
        {"zoomed out", false, [&](int f) { return board(40, 40, 0.85f, f); }},
        {"overlapping", true, [&](int f) { return both(board(40, 40, 1.0f, f), board(57, 43, 1.0f, f + 1)); }},
        {"cut by the screen's edges", false,
         [&](int f) { return both(board(-30, -37, 1.0f, f), board(700, 650, 1.0f, f)); }},
    };
    auto compare = [&](const Case& c, bool fixed) {
        SCOPED_TRACE(c.name);
        size_t differ = 0, lit = 0;
        for (int frame = 0; frame < 12; ++frame) {
            const std::vector<D3DTLVERTEX2> v = c.triangles(frame);
            d3d::SetReuseComposedTriangles(false);
            const std::vector<uint32_t> afresh = Frame(fixed, v);
            d3d::SetReuseComposedTriangles(true);
            const std::vector<uint32_t> reused = Frame(fixed, v);
            ASSERT_EQ(afresh.size(), reused.size());
            for (size_t i = 0; i < afresh.size(); ++i) {
                differ += afresh[i] != reused[i];
                lit += afresh[i] != kBackground;
            }
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(lit, 0u);
    };
    for (const Case& c : cases) compare(c, true);
    for (const Case& c : cases)
        if (c.floatsToo) compare(c, false);
    EXPECT_GT(device->m_Impl->composed.entries.size(), 0u);  // triangles were kept to copy
    {
        // Brighter pieces, the same texture: what was kept of it is stale.
        SCOPED_TRACE("pixels changed");
        for (uint32_t i = 0; i < image->m_Width * image->m_Height; ++i)
            image->Pixels()[i] |= image->Pixels()[i] >> 24 ? 0x00604020u : 0u;
        image->Update();
        compare(cases[0], true);
    }
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    image->Release();
}
