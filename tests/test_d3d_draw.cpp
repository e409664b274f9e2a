// Drawing on the headless device: sprites landing texel for pixel under the
// half-pixel projection, pre-transformed strips, the two blend modes, the
// sprite batch's ordering around state changes and direct draws, and the
// draw record.
#include <gtest/gtest.h>

#include <cmath>

#include "D3DTestUtil.h"
#include "Engine/Maths.h"

using namespace d3dtest;

namespace {

// Opaque grey with every colour channel at 0x40. SetUp clears the screen to it, and each blend
// case below starts its arithmetic from this 0x40.
constexpr uint32_t kBackground = 0xFF404040u;

// Each test gets a fresh headless device and sprite. Textures made through MakeTexture are kept in
// textures and released in TearDown. pixels caches one read of the screen for At.
class D3DDraw : public ::testing::Test {
protected:
    void SetUp() override {
        dev = CreateHeadlessDevice();
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(D3DXCreateSprite(dev, &sprite), S_OK);
        SetGameTransforms(dev);
        // In Direct3D 9 the value 1 is D3DCULL_NONE, so triangles are drawn whatever their
        // winding. This lets the strip, the fan and the index list below list their corners in
        // different orders.
        dev->SetRenderState(D3DRS_CULLMODE, 1);
        dev->SetRenderState(D3DRS_LIGHTING, 0);
        dev->SetRenderState(D3DRS_ZENABLE, 0);
        // Pre-transformed vertices: x and y are screen pixels, so quad corners map straight to
        // pixel edges.
        dev->SetFVF(D3DFVF_TLVERTEX);
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    }
    void TearDown() override {
        for (IDirect3DTexture9* t : textures) t->Release();
        sprite->Release();
        DestroyHeadlessDevice(dev);
    }
    // A texture whose every texel differs, opaque; or filled with one colour.
    IDirect3DTexture9* MakeTexture(uint32_t w, uint32_t h, uint32_t fill = 0) {
        // A fill of 0 means "use the pattern", so a solid colour of 0 cannot be asked for. In the
        // pattern, red depends on x alone and green on y alone, so no two texels of a 16x16
        // texture match. For example, texel (2,3) is (21, 38, 5), since 2^3 = 1.
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(dev->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), S_OK);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                t->Pixels()[y * w + x] = fill ? fill : D3DCOLOR_XRGB(x * 9 + 3, y * 11 + 5, (x ^ y) * 5);
        EXPECT_EQ(t->Update(), S_OK);
        // Kept here so TearDown releases it; tests never release these themselves.
        textures.push_back(t);
        return t;
    }
    // Reads the screen only on the first call after the cache is emptied. Any drawing after that
    // needs Reread, or At returns stale pixels. Rows are 1024 pixels apart, and y is widened
    // before the multiply.
    uint32_t At(int x, int y) {
        if (pixels.empty()) {
            EXPECT_TRUE(dev->ReadPixels(pixels));
        }
        return pixels[static_cast<size_t>(y) * 1024 + x];
    }
    void Reread() {
        pixels.clear();
        ASSERT_TRUE(dev->ReadPixels(pixels));
    }
    // Corners go top-left, top-right, bottom-left, bottom-right, which a strip turns into two
    // triangles. Stage 0 is unbound first, so the texture coordinates have no effect and only the
    // vertex colour is drawn.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR c) {
        D3DTLVERTEX v[4] = {{x0, y0, 0, 1, c, 0, 0}, {x1, y0, 0, 1, c, 1, 0},
                            {x0, y1, 0, 1, c, 0, 1}, {x1, y1, 0, 1, c, 1, 1}};
        dev->SetTexture(0, nullptr);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(D3DTLVERTEX)), S_OK);
    }
    IDirect3DDevice9* dev = nullptr;
    ID3DXSprite* sprite = nullptr;
    std::vector<IDirect3DTexture9*> textures;
    std::vector<uint32_t> pixels;
};

}  // namespace

TEST_F(D3DDraw, IdentitySpriteLandsTexelForPixel) {
    IDirect3DTexture9* tex = MakeTexture(16, 16);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), S_OK);
    // A 10x8 piece from texel (2,3). So screen (100,50) shows texel (2,3) and (109,57) shows texel
    // (11,10).
    RECT src{2, 3, 12, 11};
    D3DXVECTOR3 pos(100, 50, 0);
    ASSERT_EQ(sprite->Draw(tex, &src, nullptr, &pos, 0xFFFFFFFF), S_OK);
    D3DXVECTOR3 centre(4, 4, 0), pos2(304, 204, 0);  // centre moves it up-left by (4,4)
    ASSERT_EQ(sprite->Draw(tex, nullptr, &centre, &pos2, 0xFFFFFFFF), S_OK);
    ASSERT_EQ(sprite->End(), S_OK);

    size_t wrong = 0;
    // The scan runs five pixels past each edge, so a sprite shifted or grown by one pixel shows up
    // as wrong pixels.
    for (int y = 45; y < 65; ++y)
        for (int x = 95; x < 115; ++x) {
            const bool inside = x >= 100 && x < 110 && y >= 50 && y < 58;
            const uint32_t expect = inside ? tex->Pixels()[(y - 50 + 3) * 16 + (x - 100 + 2)] : kBackground;
            wrong += At(x, y) != expect;
        }
    EXPECT_EQ(wrong, 0u) << "first sprite";
    wrong = 0;
    for (int y = 195; y < 220; ++y)
        for (int x = 295; x < 320; ++x) {
            const bool inside = x >= 300 && x < 316 && y >= 200 && y < 216;
            const uint32_t expect = inside ? tex->Pixels()[(y - 200) * 16 + (x - 300)] : kBackground;
            wrong += At(x, y) != expect;
        }
    EXPECT_EQ(wrong, 0u) << "sprite with a centre point";
}

TEST_F(D3DDraw, StripQuadCoversItsPixelsWithItsColour) {
    Quad(10, 20, 30, 40, 0xFFFF0000u);
    size_t wrong = 0;
    for (int y = 15; y < 45; ++y)
        for (int x = 5; x < 35; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
            wrong += At(x, y) != (inside ? 0xFFFF0000u : kBackground);
        }
    EXPECT_EQ(wrong, 0u);

    // Lists, fans and indexed lists cover the same pixels.
    const D3DCOLOR c = 0xFF00FF00u;
    // Clockwise corners. As a fan of two triangles they make (0,1,2) and (0,2,3), the same two
    // triangles the index list below names.
    D3DTLVERTEX v[4] = {{50, 20, 0, 1, c, 0, 0}, {70, 20, 0, 1, c, 0, 0}, {70, 40, 0, 1, c, 0, 0},
                        {50, 40, 0, 1, c, 0, 0}};
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(D3DTLVERTEX)), S_OK);
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    // Moves the corners to x 90..110, leaving a background gap after the fan's 50..70.
    for (auto& p : v) p.x += 40;
    ASSERT_EQ(dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, v, sizeof(D3DTLVERTEX)),
              S_OK);
    // The cache still holds the frame from before the fan and the indexed draw.
    Reread();
    for (int base : {50, 90})
        for (int y = 19; y <= 40; ++y)
            for (int x = base - 1; x <= base + 20; ++x) {
                const bool inside = x >= base && x < base + 20 && y >= 20 && y < 40;
                ASSERT_EQ(At(x, y), inside ? c : kBackground) << x << "," << y;
            }

    // Bad calls fail without drawing.
    const uint16_t bad[3] = {0, 1, 9};
    EXPECT_EQ(dev->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 1, bad, D3DFMT_INDEX16, v, sizeof(D3DTLVERTEX)),
              D3DERR_INVALIDCALL);
    // Zero primitives, then a stride of 8 bytes, smaller than one D3DTLVERTEX.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 0, v, sizeof(D3DTLVERTEX)), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, 8), D3DERR_INVALIDCALL);
}

TEST_F(D3DDraw, NormalAndAdditiveBlendOnKnownBackground) {
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Alpha 0x80 is about one half. Red 0xFF over 0x40 gives 0x40 + 0xBF/2 = 0x9F, and blue 0 over
    // 0x40 gives 0x20.
    Quad(0, 0, 10, 10, 0x80FF2000u);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // With dest ONE the screen is kept whole and half the source is added. Red becomes 0x40 + 0x80
    // = 0xC0, within 2 of 0xBF, and green becomes 0x40 + 0x10.
    Quad(20, 0, 30, 10, 0x80FF2000u);
    // Textured: the texture modulated by the vertex colour.
    IDirect3DTexture9* tex = MakeTexture(4, 4, 0xFF80FF80u);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // A yellow vertex colour has no blue. Times the 0x80FF80 texture this gives (0x80, 0xFF,
    // 0x00), and alpha 0xFF hides the background completely.
    D3DTLVERTEX v[4] = {{40, 0, 0, 1, 0xFFFFFF00u, 0, 0}, {50, 0, 0, 1, 0xFFFFFF00u, 1, 0},
                        {40, 10, 0, 1, 0xFFFFFF00u, 0, 1}, {50, 10, 0, 1, 0xFFFFFF00u, 1, 1}};
    dev->SetTexture(0, tex);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(D3DTLVERTEX)), S_OK);
    dev->SetTexture(0, nullptr);

    struct Case {
        int x;
        int r, g, b;
    } cases[] = {
        {5, 0x40 + (0xFF - 0x40) / 2, 0x40 + (0x20 - 0x40) / 2, 0x20},  // normal: half way
        {25, 0xBF, 0x40 + 0x10, 0x40},                                 // additive: dst + src x alpha
        {45, 0x80, 0xFF, 0x00},                                        // texture x colour
    };
    // Row 5 is the middle of each 10x10 quad. A tolerance of 2 allows for rounding in the blend.
    for (const Case& c : cases) {
        const uint32_t p = At(c.x, 5);
        EXPECT_NEAR(Channel(p, 16), c.r, 2) << c.x;
        EXPECT_NEAR(Channel(p, 8), c.g, 2) << c.x;
        EXPECT_NEAR(Channel(p, 0), c.b, 2) << c.x;
    }
}

TEST_F(D3DDraw, SpriteBatchKeepsOrderAroundStateChangesAndDirectDraws) {
    IDirect3DTexture9* red = MakeTexture(8, 8, 0xFFFF0000u);
    IDirect3DTexture9* green = MakeTexture(8, 8, 0xFF00FF00u);
    // From here each draw the device performs is appended to Records.
    dev->SetRecording(true);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), S_OK);

    // A red sprite under a moved world transform, then the world goes back:
    // the pending sprite must still use the transform it was drawn under.
    D3DXMATRIX world, id;
    // With this world transform the 8-wide red sprite spans x 200..208, as r[0] expects.
    D3DXMatrixTranslation(&world, 200, 0, 0);
    D3DXMatrixIdentity(&id);
    dev->SetTransform(D3DTS_WORLD, &world);
    D3DXVECTOR3 pos(0, 0, 0);
    sprite->Draw(red, nullptr, nullptr, &pos, 0xFFFFFFFF);
    dev->SetTransform(D3DTS_WORLD, &id);
    // A direct draw over the place of the next sprites: must come after the
    // red sprite and before the green one.
    sprite->Draw(red, nullptr, nullptr, &pos, 0xFFFFFFFF);
    // This quad covers x 0..8, over the second red sprite. The green sprite at x 4..12 then covers
    // part of the quad. The record counts the strip as two triangles, hence 6 vertices.
    Quad(0, 0, 8, 8, 0xFF0000FFu);
    D3DXVECTOR3 pos2(4, 0, 0);
    sprite->Draw(green, nullptr, nullptr, &pos2, 0xFFFFFFFF);
    // Additive blending switched on mid-batch, as the game's additive switch does.
    sprite->Flush();
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    D3DXVECTOR3 pos3(50, 0, 0);
    sprite->Draw(green, nullptr, nullptr, &pos3, 0x80FFFFFF);
    // Restored before End, yet r[4] expects D3DBLEND_ONE. So a pending sprite keeps the blend
    // state it was drawn under.
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    sprite->End();

    const auto& r = dev->Records();
    // Five records: the two red sprites, the quad, then the two green sprites.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, DrawRecord::Sprite);
    EXPECT_EQ(r[0].texture, red);
    EXPECT_FLOAT_EQ(r[0].x0, 200);
    EXPECT_FLOAT_EQ(r[0].x1, 208);
    EXPECT_EQ(r[1].kind, DrawRecord::Sprite);
    EXPECT_FLOAT_EQ(r[1].x0, 0);
    EXPECT_EQ(r[2].kind, DrawRecord::Triangles);
    EXPECT_EQ(r[2].color, 0xFF0000FFu);
    EXPECT_EQ(r[2].vertexCount, 6u);
    EXPECT_EQ(r[3].texture, green);
    EXPECT_EQ(r[3].blendDest, static_cast<uint32_t>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(r[4].blendDest, static_cast<uint32_t>(D3DBLEND_ONE));
    EXPECT_EQ(r[4].color, 0x80FFFFFFu);

    EXPECT_EQ(At(203, 3), 0xFFFF0000u);
    EXPECT_EQ(At(1, 3), 0xFF0000FFu);   // the quad over the red sprite
    EXPECT_EQ(At(6, 3), 0xFF00FF00u);   // the green sprite over the quad
    // Half alpha on 0xFF green adds 0x80 to the background's 0x40. Red gets nothing from a green
    // texture and stays at 0x40.
    EXPECT_NEAR(Channel(At(52, 3), 8), 0x40 + 0x80, 2);  // additive green
    EXPECT_NEAR(Channel(At(52, 3), 16), 0x40, 2);

    // Empties the record list without turning recording off.
    dev->ClearRecords();
    EXPECT_TRUE(dev->Records().empty());
}

TEST_F(D3DDraw, SpriteTransformIsTakenAtDraw) {
    IDirect3DTexture9* tex = MakeTexture(10, 20);
    dev->SetRecording(true);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    D3DXMATRIX m, id;
    D3DXVECTOR2 at(100, 100);
    D3DXMatrixAffineTransformation2D(&m, 2.0f, nullptr, kPi / 2, &at);
    D3DXMatrixIdentity(&id);
    sprite->SetTransform(&m);
    sprite->Draw(tex, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->SetTransform(&id);  // after the draw: must not change it
    sprite->Draw(tex, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->End();
    const auto& r = dev->Records();
    ASSERT_EQ(r.size(), 2u);
    // 10x20 scaled by 2 and turned a quarter clockwise: 40 wide to the left, 20 down.
    EXPECT_NEAR(r[0].x0, 60, 1e-3);
    EXPECT_NEAR(r[0].x1, 100, 1e-3);
    EXPECT_NEAR(r[0].y0, 100, 1e-3);
    EXPECT_NEAR(r[0].y1, 120, 1e-3);
    // The identity was set before the second draw, so that sprite spans its plain 10x20 size from
    // the origin.
    EXPECT_NEAR(r[1].x1, 10, 1e-3);
    EXPECT_NEAR(r[1].y1, 20, 1e-3);
}

TEST_F(D3DDraw, SpriteCallsOutsideBeginAndReleasedTextures) {
    IDirect3DTexture9* tex = MakeTexture(4, 4, 0xFFFFFFFFu);
    EXPECT_EQ(sprite->Draw(tex, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), S_OK);
    // A second Begin while a batch is open is refused.
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    // The owner lets go of a texture while its sprite is still pending.
    IDirect3DTexture9* temp = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &temp), S_OK);
    std::fill(temp->Pixels(), temp->Pixels() + 16, 0xFF123456u);
    temp->Update();
    D3DXVECTOR3 pos(600, 600, 0);
    sprite->Draw(temp, nullptr, nullptr, &pos, 0xFFFFFFFF);
    // A count of 1 left after the caller's release means the pending sprite holds a reference. End
    // still draws its colour at (601,601).
    EXPECT_EQ(temp->Release(), 1u);
    EXPECT_EQ(sprite->End(), S_OK);
    EXPECT_EQ(At(601, 601), 0xFF123456u);
    // End put the states back as they were before Begin.
    DWORD blend = 1;
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u);
}

TEST_F(D3DDraw, ClearWithRectanglesAndRecord) {
    dev->SetRecording(true);
    // Right and bottom are exclusive: (19,14) is cleared, (20,14) is not.
    RECT rc{10, 10, 20, 15};
    ASSERT_EQ(dev->Clear(1, &rc, D3DCLEAR_TARGET, 0xFF00FFFFu, 1.0f, 0), S_OK);
    EXPECT_EQ(At(10, 10), 0xFF00FFFFu);
    EXPECT_EQ(At(19, 14), 0xFF00FFFFu);
    EXPECT_EQ(At(20, 14), kBackground);
    ASSERT_EQ(dev->Records().size(), 1u);
    EXPECT_EQ(dev->Records()[0].kind, DrawRecord::Clear);
    EXPECT_EQ(dev->Records()[0].color, 0xFF00FFFFu);
    EXPECT_EQ(dev->BeginScene(), S_OK);
    // A second BeginScene before EndScene is refused.
    EXPECT_EQ(dev->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->EndScene(), S_OK);
    EXPECT_EQ(dev->Present(), S_OK);
}

TEST_F(D3DDraw, TintOfOneSpriteDoesNotLeakIntoTheNext) {
    // SDL's software renderer draws upright quads as tinted copies and turned
    // ones as triangles; neither may keep the other's tint.
    IDirect3DTexture9* tex = MakeTexture(16, 16, 0xFFFFFFFFu);
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    D3DXVECTOR3 pos(10, 10, 0);
    sprite->Draw(tex, nullptr, nullptr, &pos, 0xFFFF0000u);
    D3DXMATRIX m, id;
    D3DXVECTOR2 at(100, 100);
    // Scale 2 and a turn of 0.3 radians about (100,100). This sprite is not upright, unlike the
    // red one at (10,10).
    D3DXMatrixAffineTransformation2D(&m, 2.0f, nullptr, 0.3f, &at);
    D3DXMatrixIdentity(&id);
    sprite->SetTransform(&m);
    sprite->Draw(tex, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
    sprite->SetTransform(&id);
    D3DXVECTOR3 pos2(200, 10, 0);
    // Two sprites at the same place, green then white. The opaque white one is drawn last, so
    // (205,15) must be pure white, not green-tinted.
    sprite->Draw(tex, nullptr, nullptr, &pos2, 0xFF00FF00u);
    sprite->Draw(tex, nullptr, nullptr, &pos2, 0xFFFFFFFFu);
    sprite->End();
    EXPECT_EQ(At(15, 15), 0xFFFF0000u);
    // A point inside the turned white sprite. Full red and full green show that the red tint of
    // the first sprite was not kept.
    const uint32_t turned = At(100, 110);
    EXPECT_NEAR(Channel(turned, 16), 255, 2);
    EXPECT_NEAR(Channel(turned, 8), 255, 2);
    EXPECT_EQ(At(205, 15), 0xFFFFFFFFu);
}
