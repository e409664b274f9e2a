// Sprites and fonts on the headless device: what RenderTiled, RenderClipped
// and RenderAlongSegment draw, the fit and glint passes of the fonts, every
// generated sprite set and font loading through the game's loaders, and one
// line of the small font against a golden image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DrawingDevice.h"
#include "Engine/Common.h"
#include "Engine/Framework.h"
#include "Engine/SpriteCollection.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

namespace fs = std::filesystem;

// Every path handed to the game's loaders below goes through GamePath first, since they take a
// UTF-16 path, not the native string.
std::u16string Game(const std::string& native) { return GamePath(native); }
// The generated game data under the build-supplied VELMORA_GAME_DIR; the font and sprite-set tests
// read it in place and never copy it.
std::string DataDir() { return std::string(VELMORA_GAME_DIR) + "/Data"; }

// A headless device with the game's per-frame state and the shared batch.
struct DrawFixture : ::testing::Test {
    // Made in SetUp and destroyed in TearDown, so each test records draws on a fresh headless
    // device.
    IDirect3DDevice9* device = nullptr;
    std::string dir;

    // Each test gets its own temporary folder as g_UserFolder, so the error.log the loaders write
    // lands there and Log sees only this test's entries; mkdtemp fills the XXXXXX of tmpl in
    // place, which is why tmpl is a writable array.
    void SetUp() override {
        char tmpl[] = "/tmp/velmora_draw_XXXXXX";
        dir = mkdtemp(tmpl);
        StringCchCopyW(g_UserFolder, MAX_PATH, (Game(dir) + u"\\").c_str());
        device = CreateDrawingDevice();
        ASSERT_NE(device, nullptr);
    }
    // The global user folder is emptied so the next test starts with none; remove_all takes an
    // error_code so a failed delete is left in ec instead of throwing out of TearDown.
    void TearDown() override {
        DestroyDrawingDevice(device);
        g_UserFolder[0] = 0;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The whole error.log of this test's folder as text, for tests to search for an expected
    // entry.
    std::string Log() const {
        std::vector<uint8_t> bytes;
        ReadWholeFileW(Game(dir + "/error.log").c_str(), bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    // Writes the bytes unchanged in binary mode, so damaged image files keep exactly the bytes a
    // case gives.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    // The target is cleared to opaque black and older records are dropped before the batch begins,
    // so End returns only the draws made between Begin and End.
    void Begin() {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        device->SetRecording(true);
        device->ClearRecords();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    }
    // The batch and scene end while recording is still on; only Sprite records are kept, so other
    // recorded calls do not count towards the expected draw numbers.
    std::vector<DrawRecord> End() {
        g_pSprite->End();
        device->EndScene();
        std::vector<DrawRecord> sprites;
        for (const DrawRecord& r : device->Records())
            if (r.kind == DrawRecord::Sprite) sprites.push_back(r);
        device->SetRecording(false);
        return sprites;
    }
};

}  // namespace

// The module at offset (10, 4) from (100, 200) puts the area's top left at (110, 204); a width or
// height of 0 or less means the frame's own 8, and tiles are cut at the edge, e.g. 20 x 12 needs 3
// columns by 2 rows, 6 draws, and a 40-wide row needs 5.
TEST_F(DrawFixture, RenderTiledCountsAndClips) {
    SpriteCollection sc;
    sc.OnCreateDevice(device, nullptr);
    ASSERT_EQ(sc.loadSpriteXML(Game(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture.bsx").c_str()), S_OK);
    ASSERT_NE(sc.m_Images[0]->texture, nullptr);
    ASSERT_NE(sc.m_Images[1]->texture, nullptr);
    EXPECT_EQ(sc.m_Images[0]->info.Width, 16u);

    // Animation 2 frame 0: one 8 x 8 module at (10, 4) from the origin.
    CSprite s(2, 100, 200);
    // draws is the number of sprite records the call must produce.
    struct Case {
        const char* name;
        int w, h;
        size_t draws;
    };
    const Case cases[] = {
        {"own size", 0, -1, 1},        {"one frame", 8, 8, 1},       {"2.5 x 1.5 frames", 20, 12, 6},
        {"3 x 2 frames", 24, 16, 6},    {"smaller than a frame", 5, 3, 1}, {"a row", 40, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        s.RenderTiled(sc, c.w, c.h);
        auto r = End();
        EXPECT_EQ(r.size(), c.draws);
        // RenderTiled draws at shifted places but must leave the sprite's own position as it was.
        EXPECT_EQ(s.x, 100.0f);
        EXPECT_EQ(s.y, 200.0f);
        for (const DrawRecord& d : r) {
            // Everything stays inside the area.
            const int w = c.w > 0 ? c.w : 8, h = c.h > 0 ? c.h : 8;
            // 0.01 of slack absorbs float rounding at the cut tile edges.
            EXPECT_GE(d.x0, 110.0f - 0.01f);
            EXPECT_GE(d.y0, 204.0f - 0.01f);
            EXPECT_LE(d.x1, 110.0f + w + 0.01f);
            EXPECT_LE(d.y1, 204.0f + h + 0.01f);
        }
    }
    // The clipped form cuts the module to the rectangle.
    Begin();
    // The module spans x 110..118 and y 204..212; a rectangle from (112, 206), 3 wide and 100
    // high, cuts it to x 112..115, and y 206..212, the module's own bottom.
    s.RenderClipped(sc, 112, 206, 3, 100);
    auto r = End();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].x0, 112.0f, 0.01f);
    EXPECT_NEAR(r[0].x1, 115.0f, 0.01f);
    EXPECT_NEAR(r[0].y0, 206.0f, 0.01f);
    EXPECT_NEAR(r[0].y1, 212.0f, 0.01f);
    Begin();
    // A rectangle of zero width leaves nothing to draw, so no record at all.
    s.RenderClipped(sc, 112, 206, 0, 100);
    EXPECT_TRUE(End().empty());
}

TEST_F(DrawFixture, RenderAlongSegment) {
    SpriteCollection sc;
    sc.OnCreateDevice(device, nullptr);
    ASSERT_EQ(sc.loadSpriteXML(Game(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture.bsx").c_str()), S_OK);
    CSprite s(2, 0, 0);

    // Equal end points: nothing drawn, the transform left as it was.
    D3DXMATRIX scaled, got;
    // A non-identity transform set beforehand shows whether the degenerate call touches the
    // transform.
    D3DXMatrixScaling(&scaled, 2, 2, 1);
    Begin();
    g_pSprite->SetTransform(&scaled);
    s.RenderAlongSegment(sc, 50, 50, 50, 50);
    g_pSprite->GetTransform(&got);
    EXPECT_TRUE(got == scaled);
    g_pSprite->SetTransform(&g_matIdentity);
    EXPECT_TRUE(End().empty());

    // Straight down: the frame's +x runs along +y, tiles fill the length.
    Begin();
    // A 40-long segment straight down from (300, 100) holds 5 tiles of the 8-wide frame; turned so
    // +x runs along +y, the module's x offset 10 starts the run at y 110 and ends it at 150, and
    // its y range 4..12 lands at x 288..296.
    s.RenderAlongSegment(sc, 300, 100, 300, 140);
    auto r = End();
    EXPECT_EQ(r.size(), 5u);
    float top = 1e9f, bottom = -1e9f;
    for (const DrawRecord& d : r) {
        EXPECT_LE(d.x1, 300.0f + 0.01f);
        EXPECT_GE(d.x0, 300.0f - 12.0f - 0.01f);
        top = std::min(top, d.y0);
        bottom = std::max(bottom, d.y1);
    }
    EXPECT_NEAR(top, 110.0f, 0.01f);
    EXPECT_NEAR(bottom, 150.0f, 0.01f);
    // The rotation used to draw along the segment must be undone afterwards.
    g_pSprite->GetTransform(&got);
    EXPECT_TRUE(got == g_matIdentity);
}

namespace {

// Strings load first, because the fonts manager is given the strings manager before any font is
// added; the four fonts are added in a fixed order, so their indexes are 0 to 3 in that order, and
// Load stops at the first failure and returns its result.
struct GameFonts {
    CStringsManager strings;
    CTexturedFontsManager fonts;
    HRESULT Load(IDirect3DDevice9* device) {
        HRESULT hr = strings.LoadStringsXML(Game(DataDir() + "/strings.xml").c_str());
        if (FAILED(hr)) return hr;
        fonts.SetManagersPtr(&strings);
        fonts.OnResetDevice(device, nullptr);
        for (const char* name : {"fontsmall", "fontmed", "fontorange", "fontcomic"}) {
            int32_t idx = -1;
            hr = fonts.AddFontXML(Game(DataDir() + "/fonts/" + name + ".bsx").c_str(), &idx);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }
    // Only the fonts are released here; the strings manager is left to its own lifetime.
    ~GameFonts() { fonts.ReleaseAll(); }
};

}  // namespace

TEST_F(DrawFixture, GeneratedFontsLoadWithAGlyphPerCharacter) {
    GameFonts g;
    ASSERT_EQ(g.Load(device), S_OK);
    const char* ids[] = {"FONTID_SMALL", "FONTID_MED", "FONTID_ORANGE", "FONTID_COMIC"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(g.fonts.GetFontIdx(ids[i]), i);
        TexturedFont* f = g.fonts.GetFontByIndex(i);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->m_Texture, nullptr);
        // Each font must have exactly one glyph for each character of the alphabet in the strings
        // file.
        EXPECT_EQ(f->m_GlyphCount, g.strings.m_AlphabetLength);
        for (int k = 0; k < f->m_GlyphCount; ++k) {
            EXPECT_GT(f->m_Widths[k], 0);
            EXPECT_GT(f->m_Heights[k], 0);
            // Every glyph rectangle must lie inside its font texture.
            EXPECT_LE(f->m_Rects[k].right, static_cast<int32_t>(f->m_Texture->GetWidth()));
            EXPECT_LE(f->m_Rects[k].bottom, static_cast<int32_t>(f->m_Texture->GetHeight()));
        }
        EXPECT_GT(f->m_RowHeight, 0);
        EXPECT_GT(f->m_SpaceSize, 0);
    }
    // The device events: destroyed drops the textures, created brings them back.
    g.fonts.OnLostDevice();
    g.fonts.OnDestroyDevice();
    EXPECT_EQ(g.fonts.GetFontByIndex(0)->m_Texture, nullptr);
    EXPECT_EQ(g.fonts.OnCreateDevice(device, nullptr), S_OK);
    EXPECT_NE(g.fonts.GetFontByIndex(3)->m_Texture, nullptr);
}

TEST_F(DrawFixture, EveryGeneratedSpriteSetLoads) {
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(DataDir())) {
        // Font sets are skipped here because they are loaded by the fonts manager, not by
        // SpriteCollection.
        if (e.path().extension() != ".bsx" || e.path().parent_path().filename() == "fonts") continue;
        SCOPED_TRACE(e.path().string());
        SpriteCollection sc;
        sc.OnCreateDevice(device, nullptr);
        ASSERT_EQ(sc.loadSpriteXML(Game(e.path().string()).c_str()), S_OK);
        EXPECT_GT(sc.GetAnimCount(), 0);
        for (const SpriteImage* img : sc.m_Images) EXPECT_NE(img->texture, nullptr);
        ++count;
    }
    // No shipped set may cut pixels from outside its image; printing the log on failure shows
    // which set did.
    EXPECT_EQ(Log().find("cut pixels from outside"), std::string::npos) << Log();
    // The number of sets checked goes into the test report as a property.
    RecordProperty("sprite_sets", count);
    EXPECT_GT(count, 0);  // the UI set at least
}

TEST_F(DrawFixture, TextureFailuresAtLoadAndAtDeviceCreation) {
    // An image that cannot be read: the load fails with the loader's result,
    // logs the image path and leaves the collection empty.
    fs::copy_file(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture.bsx", dir + "/f.bsx");
    fs::copy_file(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture_a.png", dir + "/fixture_a.png");
    SpriteCollection sc;
    sc.OnCreateDevice(device, nullptr);
    EXPECT_TRUE(FAILED(sc.loadSpriteXML(Game(dir + "/f.bsx").c_str())));
    EXPECT_FALSE(sc.m_Loaded);
    EXPECT_EQ(sc.GetAnimCount(), 0);
    std::string log;
    std::vector<uint8_t> bytes;
    ReadWholeFileW(Game(dir + "/error.log").c_str(), bytes);
    log.assign(bytes.begin(), bytes.end());
    EXPECT_NE(log.find("SpriteCollection::loadSpriteXML->createTextures"), std::string::npos);
    EXPECT_NE(log.find("fixture_b.png"), std::string::npos);

    // Loaded without a device: no textures until the device is created.
    fs::copy_file(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture_b.png", dir + "/fixture_b.png");
    SpriteCollection later;
    ASSERT_EQ(later.loadSpriteXML(Game(dir + "/f.bsx").c_str()), S_OK);
    EXPECT_EQ(later.m_Images[0]->texture, nullptr);
    EXPECT_EQ(later.OnCreateDevice(device, nullptr), S_OK);
    EXPECT_NE(later.m_Images[1]->texture, nullptr);
    // OnDestroyDevice must drop both the textures and the device pointer.
    later.OnDestroyDevice();
    EXPECT_EQ(later.m_Images[1]->texture, nullptr);
    EXPECT_EQ(later.m_Device, nullptr);
}

// An image that is refused: the log line names the image and the decoder's
// reason, and ends its line so that the next entry starts on its own.
TEST_F(DrawFixture, ARefusedImageIsLoggedWithItsReason) {
    // The valid fixture image; its first 40 bytes serve as a cut PNG.
    std::ifstream in(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture_a.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // reason is the text that must follow "fixture_b.png: " on the line after the entry header.
    const struct Case {
        const char* name;
        const char* bytes;  // null: no file
        size_t size;
        const char* reason;
    } cases[] = {
        {"missing", nullptr, 0, "cannot read "},
        {"cut", png.data(), 40, "PNG: "},
        {"no image", "plain text", 10, "neither PNG nor JPEG: "},
    };
    fs::copy_file(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture.bsx", dir + "/f.bsx");
    fs::copy_file(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture_a.png", dir + "/fixture_a.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Image b and the log are removed each round, so the missing case really has no file and
        // Log shows only this load.
        fs::remove(dir + "/fixture_b.png");
        if (c.bytes) Write("fixture_b.png", std::string(c.bytes, c.size));
        fs::remove(dir + "/error.log");
        SpriteCollection sc;
        sc.OnCreateDevice(device, nullptr);
        EXPECT_TRUE(FAILED(sc.loadSpriteXML(Game(dir + "/f.bsx").c_str())));
        const std::string log = Log();
        const size_t entry = log.find("SpriteCollection::loadSpriteXML->createTextures\n");
        ASSERT_NE(entry, std::string::npos) << log;
        // The entry header ends its own line; the image and reason follow on the next one.
        const std::string line = log.substr(log.find('\n', entry) + 1);
        EXPECT_NE(line.find("fixture_b.png: " + std::string(c.reason)), std::string::npos) << line;
        // The first newline in the rest is its last character, so the reason is a single line
        // ending with exactly one newline.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    }
}

// A set whose modules cut pixels from outside their image (an atlas of 1x1
// where 8x8 is cut) draws nothing there: told once per set, with the count of
// such frames and the first three.
TEST_F(DrawFixture, FramesOutsideTheirImageAreToldOncePerSet) {
    fs::copy_file(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture.bsx", dir + "/f.bsx");
    fs::copy_file(std::string(VELMORA_TEST_DIR) + "/data/sprites/fixture_a.png", dir + "/fixture_a.png");
    // One white pixel saved as fixture_b.png makes image 1 a 1x1 image, smaller than the 8x8
    // modules cut from it.
    const uint32_t pixel = 0xFFFFFFFFu;
    ASSERT_TRUE(SavePixelsPNG((dir + "/fixture_b.png").c_str(), &pixel, 1, 1));
    const std::string told =
        "f.bsx: 6 frames cut pixels from outside their image, which draw nothing there (animation 0 frame 1: 0,0 "
        "8x8 in image 1 of 1x1; animation 1 frame 0: 0,0 8x8 in image 1 of 1x1; animation 2 frame 0: 0,0 8x8 in "
        "image 1 of 1x1; ...)\n";
    // Counts each occurrence of the full message in the log, so a repeated report shows as 2.
    auto timesTold = [&] {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(told); at != std::string::npos; at = log.find(told, at + 1)) ++n;
        return n;
    };

    // Loaded with a device, then the device made again: told once.
    SpriteCollection sc;
    sc.OnCreateDevice(device, nullptr);
    ASSERT_EQ(sc.loadSpriteXML(Game(dir + "/f.bsx").c_str()), S_OK);
    // Making the device again for the same collection must not repeat the report.
    EXPECT_EQ(sc.OnCreateDevice(device, nullptr), S_OK);
    EXPECT_EQ(timesTold(), 1u) << Log();
    // Loaded before the device: told once its images are made.
    SpriteCollection later;
    // Loaded with no device there are no images to check yet, so the count stays 1 until
    // OnCreateDevice makes them, then becomes 2.
    ASSERT_EQ(later.loadSpriteXML(Game(dir + "/f.bsx").c_str()), S_OK);
    EXPECT_EQ(timesTold(), 1u);
    EXPECT_EQ(later.OnCreateDevice(device, nullptr), S_OK);
    EXPECT_EQ(timesTold(), 2u);

    // Images large enough: nothing is told.
    fs::remove(dir + "/error.log");
    // Image b becomes a copy of image a, large enough for every module.
    fs::copy_file(dir + "/fixture_a.png", dir + "/fixture_b.png", fs::copy_options::overwrite_existing);
    SpriteCollection fits;
    fits.OnCreateDevice(device, nullptr);
    ASSERT_EQ(fits.loadSpriteXML(Game(dir + "/f.bsx").c_str()), S_OK);
    EXPECT_EQ(Log().find("cut pixels from outside"), std::string::npos) << Log();
}

TEST_F(DrawFixture, FitAndGlint) {
    GameFonts g;
    ASSERT_EQ(g.Load(device), S_OK);
    TexturedFont* f = g.fonts.GetFontByIndex(0);
    CTextString t;
    g.strings.SetText(&t, u"Glint");
    // Natural width of "Glint", five glyphs, one sprite record each.
    const int width = f->Measure(&t).width;

    Begin();
    // With room to spare DrawTextFit returns the natural width; given only half, it returns the
    // fitted width, and the last glyph must end by 10 + width/2, with 1 of slack for rounding.
    EXPECT_EQ(f->DrawTextFit(&t, 10, 10, width + 5, 0, 0xFFFFFFFF), width);
    EXPECT_EQ(End().size(), 5u);
    Begin();
    EXPECT_EQ(f->DrawTextFit(&t, 10, 10, width / 2, 0, 0xFFFFFFFF), width / 2);
    auto r = End();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_LE(r.back().x1, 10.0f + width / 2 + 1.0f);  // scaled about (10, 10)
    D3DXMATRIX got;
    // The scaling used to fit the text must be undone afterwards.
    g_pSprite->GetTransform(&got);
    EXPECT_TRUE(got == g_matIdentity);

    // The glint centre exactly r left of the text: no second pass.
    const float radius = 20.0f;
    Begin();
    // The centre is given as a fraction of the text width: -20/width times width puts it at x 80,
    // 20 left of the text starting at 100, so no glyph lies inside the radius and only the 5
    // normal draws are made.
    f->DrawGlint(&t, 100, 10, -radius / width, radius, 0, 0xFFFFFFFF);
    EXPECT_EQ(End().size(), 5u);
    // Drawing a glint must leave additive blending off afterwards.
    EXPECT_FALSE(g_AdditiveBlend);
    // In the middle: the glyphs near it are drawn again, additively, in white.
    Begin();
    // At 0.5 the centre lies mid-text; the text is drawn grey so the white of the extra additive
    // draws after the first 5 can be told apart.
    f->DrawGlint(&t, 100, 10, 0.5f, radius, 0, 0xFF808080);
    r = End();
    ASSERT_GT(r.size(), 5u);
    for (size_t i = 5; i < r.size(); ++i) {
        EXPECT_EQ(r[i].blendDest, static_cast<uint32_t>(D3DBLEND_ONE));
        EXPECT_EQ(r[i].color & 0xFFFFFFu, 0xFFFFFFu);
    }
    EXPECT_FALSE(g_AdditiveBlend);
}

TEST_F(DrawFixture, SmallFontLineMatchesGolden) {
    GameFonts g;
    ASSERT_EQ(g.Load(device), S_OK);
    TexturedFont* f = g.fonts.GetFontByIndex(0);
    CTextString t;
    g.strings.SetText(&t, u"Velmora: 123 Points!");
    Begin();
    f->DrawText(&t, 4, 4, 0, 0xFFFFFFFF);
    End();
    std::vector<uint32_t> frame;
    ASSERT_TRUE(device->ReadPixels(frame));
    // Only a 160 x 24 crop at the top left is compared; the frame is read with 1024 pixels per
    // row, and alpha is forced opaque so only colour counts.
    const int w = 160, h = 24;
    std::vector<uint32_t> crop(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) crop[y * w + x] = frame[y * 1024 + x] | 0xFF000000u;

    const std::string golden = std::string(VELMORA_TEST_DIR) + "/data/golden/fontsmall_line.png";
    const std::string out = std::string(VELMORA_TEST_OUT) + "/fontsmall_line.png";
    fs::create_directories(VELMORA_TEST_OUT);
    // The crop is saved before the golden image is opened, so a missing or differing golden still
    // leaves this run's image to inspect.
    SavePixelsPNG(out.c_str(), crop.data(), w, h);
    IDirect3DTexture9* tex = nullptr;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXCreateTextureFromFileEx(device, Game(golden).c_str(), &info, &tex), S_OK)
        << "no golden image; this run's output is " << out;
    ASSERT_EQ(info.Width, static_cast<uint32_t>(w));
    ASSERT_EQ(info.Height, static_cast<uint32_t>(h));
    int diffs = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((tex->Pixels()[y * tex->GetWidth() + x] | 0xFF000000u) != crop[y * w + x]) ++diffs;
    tex->Release();
    EXPECT_EQ(diffs, 0) << "compare " << out << " with " << golden;
}
