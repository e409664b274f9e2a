// The swaying textured grid: its vertices, texture coordinates and
// triangles over a module of the generated main-menu set, the sway, and the
// layouts it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Common.h"
#include "Engine/SpriteCollection.h"
#include "Engine/WaveGrid.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"

namespace {

// Tests CWaveGrid on a module of the main-menu sprite set, which the fixture loads through a
// headless device. SetUp creates the device, gives it to the SpriteCollection, then loads the set.
// TearDown clears the sprites and detaches the device before destroying it. The tests check how
// Init lays out the grid, how Render sways each vertex by its weight, and which layouts Init
// refuses.
struct WaveGridTest : ::testing::Test {
    IDirect3DDevice9* device = nullptr;
    SpriteCollection sprites;
    void SetUp() override {
        device = CreateHeadlessDevice();
        ASSERT_NE(device, nullptr);
        sprites.OnCreateDevice(device, nullptr);
        ASSERT_EQ(sprites.loadSpriteXML(
                      GamePath(std::string(VELMORA_GAME_DIR) + "/Data/interfaces/main_menu.bsx").c_str()),
                  S_OK);
    }
    void TearDown() override {
        sprites.Clear();
        sprites.OnDestroyDevice();
        if (device) DestroyHeadlessDevice(device);
    }
};

TEST_F(WaveGridTest, VerticesCoverTheModuleAndCellsAreTwoTriangles) {
    const IntRect box = sprites.GetFrameRect(1, 1);
    CWaveGrid g;
    // Four columns by five rows give 4×5 = 20 vertices and 3×4 = 12 cells. At two triangles a cell
    // that is 24 triangles, and at three indices each, 72 indices.
    ASSERT_EQ(g.Init(box.x, box.y, 1, 1, 0, sprites, 4, 5), S_OK);
    ASSERT_EQ(g.m_Vertices.size(), 20u);
    EXPECT_EQ(g.m_TriangleCount, 24);
    ASSERT_EQ(g.m_Indices.size(), 72u);
    const AnimationFrame* af = sprites.FindFrame(1, 1);
    const FrameModule* m = sprites.m_FrameModules[af->modules[0]];
    const D3DXIMAGE_INFO& info = sprites.m_Images[m->image]->info;
    EXPECT_EQ(g.m_pTexture, sprites.m_Images[m->image]->texture);
    const float wi = static_cast<float>(info.Width), hi = static_cast<float>(info.Height);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 4; ++i) {
            const D3DTLVERTEX& v = g.m_Vertices[i + j * 4];
            SCOPED_TRACE(testing::Message() << "vertex " << i << "," << j);
            // Four columns leave three gaps, so column i = 3 lands exactly on box.x + W.
            EXPECT_FLOAT_EQ(v.x, box.x + i * m->W / 3.0f);
            EXPECT_FLOAT_EQ(v.y, box.y + j * m->H / 4.0f);
            EXPECT_FLOAT_EQ(v.z, 0.0f);
            EXPECT_FLOAT_EQ(v.rhw, 1.0f);
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
            // The expected u starts half a texel into the module and is scaled by (width − 1).
            // Each column then adds a third of (W − 0.5) / width.
            EXPECT_NEAR(v.u, (m->X + 0.5f) / (wi - 1) + i * (m->W - 0.5f) / wi / 3.0f, 1e-6);
            EXPECT_NEAR(v.v, (m->Y + 0.5f) / (hi - 1) + j * (m->H - 0.5f) / hi / 4.0f, 1e-6);
            // Every weight starts at zero, so nothing sways until SetWeight is called.
            EXPECT_FLOAT_EQ(g.m_Weights[i + j * 4], 0.0f);
        }
    // Cell (i, j) at j * 3 + i: the first and the last.
    const std::vector<uint16_t> first = {0, 1, 5, 0, 5, 4};
    // The last cell (2, 3) sits at index 3×3 + 2 = 11. Its top-left vertex is 2 + 3×4 = 14, with
    // 15 to its right and 18 and 19 below.
    const std::vector<uint16_t> last = {14, 15, 19, 14, 19, 18};
    EXPECT_EQ(std::vector<uint16_t>(g.m_Indices.begin(), g.m_Indices.begin() + 6), first);
    EXPECT_EQ(std::vector<uint16_t>(g.m_Indices.end() - 6, g.m_Indices.end()), last);
}

TEST_F(WaveGridTest, EachVertexSwaysByItsWeight) {
    CWaveGrid g;
    ASSERT_EQ(g.Init(100, 50, 1, 1, 0, sprites, 4, 5), S_OK);
    // Vertex (3, 3) is index 15, the right edge of the fourth row.
    g.SetWeight(3, 3, -2.2f);
    g.SetWeight(9, 9, 5.0f);  // outside: ignored
    const float w = static_cast<float>(g.m_Width), h = static_cast<float>(g.m_Height);
    for (float t : {0.0f, 0.7f, 2.5f}) {
        SCOPED_TRACE(t);
        g.Render(device, t, D3DXVECTOR2(3.0f, 2.0f));
        const D3DTLVERTEX& v = g.m_Vertices[3 + 3 * 4];
        // The offset is weight × sway.x × cos(2t). At t = 0 this gives 100 + w − 6.6, while y,
        // using sin(t), has not moved yet.
        EXPECT_NEAR(v.x, 100 + w - 2.2f * 3.0f * std::cos(2 * t), 1e-3);
        EXPECT_NEAR(v.y, 50 + 3 * h / 4.0f - 2.2f * 2.0f * std::sin(t), 1e-3);
        // Vertex 0 keeps its zero weight, so it stays put at every time.
        EXPECT_FLOAT_EQ(g.m_Vertices[0].x, 100.0f);
        EXPECT_FLOAT_EQ(g.m_Vertices[0].y, 50.0f);
    }
}

TEST_F(WaveGridTest, RefusesWhatItCannotLayOut) {
    CWaveGrid g;
    EXPECT_EQ(g.Init(0, 0, 1, 1, 0, sprites, 1, 5), E_INVALIDARG);
    EXPECT_EQ(g.Init(0, 0, 1, 1, 0, sprites, 4, 0), E_INVALIDARG);
    EXPECT_EQ(g.Init(0, 0, 1, 1, 0, sprites, 300, 5), E_INVALIDARG);
    EXPECT_EQ(g.Init(0, 0, 40, 0, 0, sprites, 4, 5), E_INVALIDARG);  // no such animation
    EXPECT_EQ(g.Init(0, 0, 1, 1, 7, sprites, 4, 5), E_INVALIDARG);   // no such module
    // Each failed Init leaves the grid without vertices.
    EXPECT_TRUE(g.m_Vertices.empty());
    g.Render(device, 0.0f, D3DXVECTOR2(3.0f, 3.0f));  // an empty grid draws nothing
    EXPECT_EQ(g.Init(10, 20, 1, 1, 0, sprites, 2, 2), S_OK);
    // A 2×2 grid, the smallest shown to be accepted, makes one cell of two triangles.
    EXPECT_EQ(g.m_TriangleCount, 2);
    // Release empties the vertices and drops the texture pointer.
    g.Release();
    EXPECT_TRUE(g.m_Vertices.empty());
    EXPECT_EQ(g.m_pTexture, nullptr);
}

}  // namespace
