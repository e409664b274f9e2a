// The mini-game's drawing on the headless device, over the generated levels
// and sprite set: every level's field covered by sky, hills and ground at its
// widest and its closest view; blocks showing their cracks by the strength
// they have lost and doomed blocks darkened; the HUD's score bar filled as
// far as the score with its ticks grey until reached, fading with the HUD.
// Level pictures are saved to the test output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DrawingDevice.h"
#include "Engine/Box.h"
#include "Engine/Framework.h"
#include "Engine/ParticlesManager.h"
#include "MinigameWorld.h"

namespace {

constexpr uint32_t kClearColour = 0xFF3793FF;  // the frame's clear colour on the mini-game's screen

struct MinigameRender : ::testing::Test {
    test::MinigameData data;
    IDirect3DDevice9* device = nullptr;

    void SetUp() override {
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
        g_Box.OnCreateDevice(device);
        g_ParticlesManager.Clear();
    }
    void TearDown() override {
        g_Box.Unload();
        g_Box.OnLostDevice();
        g_Box.OnDestroyDevice();
        DestroyDrawingDevice(device);
    }

    // The view at this zoom with the camera at x (kept in its range).
    void View(float zoom, float x) {
        g_Box.zoom = g_Box.zoomTarget = zoom;
        g_Box.UpdateCameraRange();
        g_Box.cameraX = std::fmax(g_Box.cameraMinX, std::fmin(x, g_Box.cameraMaxX));
    }

    // One frame: the world under the view, then the HUD in screen pixels; the
    // draws recorded are the HUD's alone when hudOnly is set.
    std::vector<uint32_t> Frame(std::vector<DrawRecord>* records = nullptr, bool hudOnly = false) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColour, 1.0f, 0);
        device->BeginScene();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        D3DXMATRIX world;
        g_Box.GetWorldTransform(&world);
        auto record = [&] {
            device->ClearRecords();
            device->SetRecording(true);
        };
        if (records && !hudOnly) record();
        device->SetTransform(D3DTS_WORLD, &world);
        g_Box.Render(10.0f);
        g_pSprite->Flush();
        device->SetTransform(D3DTS_WORLD, &g_matIdentity);
        if (records && hudOnly) record();
        g_Box.RenderHUD();
        g_pSprite->End();
        device->EndScene();
        if (records) {
            device->SetRecording(false);
            *records = device->Records();
            device->ClearRecords();
        }
        std::vector<uint32_t> px;
        device->ReadPixels(px);
        return px;
    }

    // The sprite records with the given screen bounds, within a pixel.
    static std::vector<DrawRecord> At(const std::vector<DrawRecord>& records, float x0, float y0, float x1, float y1) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : records)
            if (r.kind == DrawRecord::Sprite && std::fabs(r.x0 - x0) <= 1.0f && std::fabs(r.y0 - y0) <= 1.0f &&
                std::fabs(r.x1 - x1) <= 1.0f && std::fabs(r.y1 - y1) <= 1.0f)
                out.push_back(r);
        return out;
    }
};

TEST_F(MinigameRender, EveryLevelIsCoveredAtItsWidestAndClosestViewAtBothEnds) {
    for (int n = 1; n <= 20; ++n) {
        ASSERT_EQ(g_Box.LoadLevel(6 * n - 1), S_OK) << "level file " << n;
        g_Box.UpdateHint(0.0f);  // the hand on its way back from the projectile
        g_Box.UpdateHint(0.6f);
        for (float zoom : {g_Box.minZoom, g_Box.maxZoom})
            for (float x : {-1.0e6f, 1.0e6f}) {
                View(zoom, x);
                const std::vector<uint32_t> px = Frame();
                ASSERT_EQ(px.size(), 1024u * 768u);
                int bare = 0;
                for (uint32_t p : px) bare += p == kClearColour;
                EXPECT_EQ(bare, 0) << "level " << n << " at zoom " << zoom << " and camera x " << g_Box.cameraX
                                   << ": pixels left at the clear colour";
                if (n == 1 || n == 20) {
                    const std::string name = "minigame_level" + std::to_string(n) + "_zoom" +
                                             std::to_string(static_cast<int>(zoom * 100)) +
                                             (x < 0 ? "_launcher" : "_far") + ".png";
                    SavePixelsPNG((std::string(VELMORA_TEST_OUT) + "/" + name).c_str(), px.data(), 1024, 768);
                }
            }
        g_Box.Unload();
    }
}

TEST_F(MinigameRender, BlocksCrackByTheQuarterOfStrengthLostAndDarkenWhenDoomed) {
    const struct {
        float share;  // of the block's hit points
        int32_t frame;
    } cases[] = {{1.0f, 0}, {0.8f, 0}, {0.74f, 1}, {0.6f, 1}, {0.5f, 1}, {0.45f, 2}, {0.25f, 2}, {0.2f, 3}, {0.01f, 3}};
    for (const auto& c : cases) {
        BoxObject o;
        o.kind = BOX_KIND_BLOCK;
        o.maxHitPoints = 50.0f;
        o.hitPoints = 50.0f * c.share;
        EXPECT_EQ(BoxBodyFrame(o, 4), c.frame) << c.share << " of its strength";
    }
    BoxObject o;
    o.kind = BOX_KIND_BLOCK;
    EXPECT_EQ(BoxBodyFrame(o, 4), 0) << "a block without strength (static) never cracks";
    o.maxHitPoints = 50.0f;
    o.hitPoints = 1.0f;
    EXPECT_EQ(BoxBodyFrame(o, 1), 0) << "no crack frame beyond the animation's";
    o.kind = BOX_KIND_TARGET;
    EXPECT_EQ(BoxBodyFrame(o, 4), 0) << "only blocks crack";

    // A doomed block is drawn at half brightness where the world has it.
    ASSERT_EQ(g_Box.LoadLevel(5), S_OK);
    b2Body* block = nullptr;
    for (b2Body* b : g_Box.objects)
        if (BoxObjectOf(b)->kind == BOX_KIND_BLOCK && b->GetType() == b2_dynamicBody) block = b;
    ASSERT_NE(block, nullptr);
    BoxObject* rec = BoxObjectOf(block);
    rec->state = BOX_STATE_DOOMED;
    rec->doomTimer = 1.0f;
    View(1.0f, BOX_PIXELS_PER_METRE * block->GetPosition().x);
    std::vector<DrawRecord> records;
    Frame(&records);
    const IntRect r = g_Box.levelSprites.GetFrameRect(rec->type, 0);
    // The block's picture is its shape with a margin of its own: find it by
    // its centre.
    const float cx = (BOX_PIXELS_PER_METRE * block->GetPosition().x - g_Box.cameraX) * g_Box.zoom + 512.0f;
    const float cy = BOX_PIXELS_PER_METRE * block->GetPosition().y * g_Box.zoom - g_Box.cameraYOffset;
    int found = 0;
    for (const DrawRecord& d : records) {
        if (d.kind != DrawRecord::Sprite || std::fabs((d.x0 + d.x1) / 2 - cx) > 1.5f ||
            std::fabs((d.y0 + d.y1) / 2 - cy) > 1.5f)
            continue;
        const float w = d.x1 - d.x0, h = d.y1 - d.y0;
        if (std::fabs(std::fmax(w, h) - static_cast<float>(std::max(r.width, r.height))) > 12.0f) continue;
        ++found;
        EXPECT_EQ(d.color, 0xFF7F7F7Fu) << "doomed: half bright, opaque";
    }
    EXPECT_EQ(found, 1) << "the block drawn once at its place";
}

TEST_F(MinigameRender, TheScoreBarFillsAsFarAsTheScoreAndItsTicksLightWhenReached) {
    ASSERT_EQ(g_Box.LoadLevel(5), S_OK);
    View(g_Box.maxZoom, 0.0f);
    g_Box.starThresholds[0] = 0.3f;
    g_Box.starThresholds[1] = 0.6f;
    g_Box.starThresholds[2] = 0.97f;
    g_Box.scoreBar = 0.5f;
    g_Box.fadeTimer = 0.5f;
    std::vector<DrawRecord> records;
    Frame(&records);
    const IntRect bar = g_Box.levelSprites.GetFrameRect(BOX_ANIM_HUD, 3);
    const float x0 = static_cast<float>(bar.x), y0 = static_cast<float>(bar.y);
    const std::vector<DrawRecord> fill =
        At(records, x0, y0, x0 + static_cast<float>(bar.width) * 0.5f, y0 + static_cast<float>(bar.height));
    ASSERT_EQ(fill.size(), 1u) << "the fill clipped to half the bar";
    EXPECT_EQ(fill[0].color, 0x7FFFFFFFu) << "fading with the HUD";

    const AnimationFrame* tick = g_Box.levelSprites.FindFrame(BOX_ANIM_HUD, 4);
    ASSERT_NE(tick, nullptr);
    for (int i = 0; i < 3; ++i) {
        const AnimationFrame* f = g_Box.levelSprites.FindFrame(BOX_ANIM_HUD, 4 + i);
        ASSERT_NE(f, nullptr);
        ASSERT_GE(f->moduleCount, 1);
        const FrameModule* m = g_Box.levelSprites.m_FrameModules[f->modules[0]];
        const float tx = static_cast<float>(bar.width) * g_Box.starThresholds[i] + x0 + static_cast<float>(m->OX);
        const float ty = 748.0f + static_cast<float>(m->OY);
        const std::vector<DrawRecord> drawn = At(records, tx, ty, tx + static_cast<float>(m->src.right - m->src.left),
                                                 ty + static_cast<float>(m->src.bottom - m->src.top));
        ASSERT_FALSE(drawn.empty()) << "tick " << i;
        EXPECT_EQ(drawn[0].color, i == 0 ? 0x7FFFFFFFu : 0x7FCCCCCCu) << "tick " << i;
    }
}

// The HUD lies whole on the screen: every picture it draws stays inside
// 1024 x 768, and the panel under the texts stands on the bottom edge with its
// rim showing: cloth under and beside the score's digits (which stand on row
// 764), the golden rim on row 766 below them and down the panel's side.
TEST_F(MinigameRender, TheHudLiesWholeOnTheScreenItsPanelRimOnTheLastRows) {
    ASSERT_EQ(g_Box.LoadLevel(5), S_OK);
    View(g_Box.maxZoom, 0.0f);
    g_Box.fadeTimer = 1.0f;
    g_Box.scoreBar = 1.0f;
    std::vector<DrawRecord> records;
    const std::vector<uint32_t> px = Frame(&records, true);
    int sprites = 0;
    for (const DrawRecord& r : records) {
        if (r.kind != DrawRecord::Sprite) continue;
        ++sprites;
        EXPECT_TRUE(r.x0 >= 0.0f && r.y0 >= 0.0f && r.x1 <= 1024.0f && r.y1 <= 768.0f)
            << "a picture at (" << r.x0 << ", " << r.y0 << ") to (" << r.x1 << ", " << r.y1 << ")";
    }
    EXPECT_GE(sprites, 7) << "the pause button, the panel, the bar and its ticks";
    auto red = [&](int x, int y) { return (px[static_cast<size_t>(y) * 1024 + x] >> 16) & 0xFF; };
    auto blue = [&](int x, int y) { return px[static_cast<size_t>(y) * 1024 + x] & 0xFF; };
    for (int x : {470, 550, 600})
        for (int y : {755, 764}) EXPECT_GT(blue(x, y), red(x, y)) << "cloth at (" << x << ", " << y << ")";
    for (int x : {470, 550, 600, 700, 840})
        EXPECT_GT(red(x, 766), blue(x, 766) + 60) << "the golden rim on the last rows at x " << x;
    for (int y : {700, 740}) EXPECT_GT(red(427, y), blue(427, y) + 60) << "the golden side rim, row " << y;
}

TEST_F(MinigameRender, NothingIsDrawnWithoutALevel) {
    g_Box.Unload();
    std::vector<DrawRecord> records;
    Frame(&records);
    for (const DrawRecord& r : records) EXPECT_NE(r.kind, DrawRecord::Sprite);
}

}  // namespace
