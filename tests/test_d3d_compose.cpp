// The two-texture draw composed on the CPU: texture x texture x diffuse,
// exact coverage (no pixel twice on a quad's diagonal), mirrored addressing
// for coordinates just below 0, and additive drawing over the background.
#include <gtest/gtest.h>

#include "D3DTestUtil.h"

using namespace d3dtest;

namespace {

constexpr uint32_t kBackground = 0xFF101010u;

struct ComposeFixture : ::testing::Test {
    void SetUp() override {
        dev = CreateHeadlessDevice();
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), S_OK);
        // Opaque (200,100,50) everywhere but the last column, which is clear:
        // wrapped addressing would reach it from just below 0.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) tex->Pixels()[y * 8 + x] = x == 7 ? 0u : D3DCOLOR_XRGB(200, 100, 50);
        tex->Update();
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1, 0);
        // The game's states for its glints.
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        dev->SetTexture(0, tex);
        dev->SetTexture(1, tex);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->SetFVF(D3DFVF_TLVERTEX2);
    }
    void TearDown() override {
        dev->SetTexture(0, nullptr);
        dev->SetTexture(1, nullptr);
        tex->Release();
        DestroyHeadlessDevice(dev);
    }
    // A quad as the board builds it: corners on the screen, each coordinate
    // (texel - 0.5) / size from the matching corner of the texel rectangle.
    void AddQuad(std::vector<D3DTLVERTEX2>& out, float x0, float y0, float x1, float y1, float t0, float t1,
                 D3DCOLOR c) {
        auto uv = [](float t) { return (t - 0.5f) / 8.0f; };
        D3DTLVERTEX2 tl{x0, y0, 0, 1, c, uv(t0), uv(t0), uv(t0), uv(t0)};
        D3DTLVERTEX2 tr{x1, y0, 0, 1, c, uv(t1), uv(t0), uv(t1), uv(t0)};
        D3DTLVERTEX2 bl{x0, y1, 0, 1, c, uv(t0), uv(t1), uv(t0), uv(t1)};
        D3DTLVERTEX2 br{x1, y1, 0, 1, c, uv(t1), uv(t1), uv(t1), uv(t1)};
        out.insert(out.end(), {tl, tr, bl, bl, tr, br});
    }
    IDirect3DDevice9* dev = nullptr;
    IDirect3DTexture9* tex = nullptr;
};

}  // namespace

TEST_F(ComposeFixture, ProductOfBothSamplesAndDiffuseAddedOnce) {
    std::vector<D3DTLVERTEX2> v;
    AddQuad(v, 100, 100, 104, 104, 0, 4, 0xFFFFFFFFu);
    AddQuad(v, 200, 100, 204, 104, 0, 4, 0x80FFFFFFu);  // half alpha: half the light
    dev->SetRecording(true);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, v.data(), sizeof(D3DTLVERTEX2)), S_OK);
    std::vector<uint32_t> px;
    ASSERT_TRUE(dev->ReadPixels(px));
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 1024 + x]; };
    // 200*200/255 = 157, 100*100/255 = 39, 50*50/255 = 10, added to 0x10.
    struct Case {
        int x0;
        float k;
    } cases[] = {{100, 1.0f}, {200, 128 / 255.0f}};
    for (const Case& c : cases)
        for (int y = 99; y <= 104; ++y)
            for (int x = c.x0 - 1; x <= c.x0 + 4; ++x) {
                const bool inside = x >= c.x0 && x < c.x0 + 4 && y >= 100 && y < 104;
                const uint32_t p = at(x, y);
                if (!inside) {
                    ASSERT_EQ(p, kBackground) << x << "," << y;
                    continue;
                }
                // The first column samples texel -1, which mirrors to texel 0.
                EXPECT_NEAR(Channel(p, 16), 16 + 157 * c.k, 2) << x << "," << y;
                EXPECT_NEAR(Channel(p, 8), 16 + 39 * c.k, 2) << x << "," << y;
                EXPECT_NEAR(Channel(p, 0), 16 + 10 * c.k, 2) << x << "," << y;
            }
    ASSERT_EQ(dev->Records().size(), 1u);
    EXPECT_EQ(dev->Records()[0].kind, DrawRecord::Triangles);
    EXPECT_EQ(dev->Records()[0].vertexCount, 12u);
    EXPECT_EQ(dev->Records()[0].blendDest, static_cast<uint32_t>(D3DBLEND_ONE));
}

TEST_F(ComposeFixture, WrappedAddressingReachesTheClearColumn) {
    // With wrapping, the first column's samples come from the clear texel 7:
    // the compositor honours the sampler's addressing.
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    std::vector<D3DTLVERTEX2> v;
    AddQuad(v, 100, 100, 104, 104, 0, 4, 0xFFFFFFFFu);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v.data(), sizeof(D3DTLVERTEX2)), S_OK);
    std::vector<uint32_t> px;
    ASSERT_TRUE(dev->ReadPixels(px));
    EXPECT_EQ(px[100 * 1024 + 100], kBackground);
    EXPECT_NE(px[100 * 1024 + 102], kBackground);
}

TEST_F(ComposeFixture, QuadsCutByTheScreenEdgeAndDegenerateOnes) {
    std::vector<D3DTLVERTEX2> v;
    AddQuad(v, -20, -20, 4, 4, 0, 4, 0xFFFFFFFFu);
    AddQuad(v, 1020, 764, 1100, 800, 0, 4, 0xFFFFFFFFu);
    AddQuad(v, 300, 300, 300, 310, 0, 4, 0xFFFFFFFFu);  // no area
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 6, v.data(), sizeof(D3DTLVERTEX2)), S_OK);
    std::vector<uint32_t> px;
    ASSERT_TRUE(dev->ReadPixels(px));
    EXPECT_NE(px[0], kBackground);
    EXPECT_EQ(px[4], kBackground);
    EXPECT_NE(px[767 * 1024 + 1023], kBackground);
    EXPECT_EQ(px[300 * 1024 + 300], kBackground);
    // Without a stage-1 texture the same vertices draw as one texture.
    dev->SetTexture(1, nullptr);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v.data(), sizeof(D3DTLVERTEX2)), S_OK);
}
