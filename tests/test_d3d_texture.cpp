// Textures from PNG and JPEG files: power-of-two sizes, the image unscaled in
// the top left with transparent padding, the file's own size in the image
// information, and clean failures for damaged and missing files.
#include <gtest/gtest.h>

#include "D3DTestUtil.h"
#include "Platform/D3DInternal.h"

using namespace d3dtest;

namespace {

// Builds a w×h test image whose pixels vary with position so a shifted or scaled copy shows up as
// mismatches. Alpha stays within 0x80..0xFF, so no image pixel is ever 0 and none can pass for
// padding. For example, x=3, y=5 gives alpha 0x88, red 21, green 65 and blue 15.
std::vector<uint32_t> Pattern(uint32_t w, uint32_t h) {
    std::vector<uint32_t> p(w * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p[y * w + x] = D3DCOLOR_ARGB(0x80 + (x + y) % 0x80, x * 7 % 256, y * 13 % 256, (x * y) % 256);
    return p;
}

// Every test gets a fresh headless device and its own temp folder. A failed ASSERT in SetUp stops
// the test before the body uses a null device.
class D3DTexture : public ::testing::Test {
protected:
    void SetUp() override { dev = CreateHeadlessDevice(); ASSERT_NE(dev, nullptr); }
    void TearDown() override { DestroyHeadlessDevice(dev); }
    IDirect3DDevice9* dev = nullptr;
    TempFolder tmp;
};

}  // namespace

TEST_F(D3DTexture, PngSizesRoundUpAndImageSitsTopLeft) {
    struct Case {
        uint32_t w, h, tw, th;
    } cases[] = {{1, 1, 1, 1}, {3, 5, 4, 8}, {64, 64, 64, 64}, {65, 2, 128, 2}, {100, 33, 128, 64}};
    for (const Case& c : cases) {
        std::vector<uint32_t> img = Pattern(c.w, c.h);
        std::string path = tmp.File("img.png");
        ASSERT_TRUE(SavePixelsPNG(path.c_str(), img.data(), c.w, c.h));
        D3DXIMAGE_INFO info;
        IDirect3DTexture9* tex = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileEx(dev, Game(path).c_str(), &info, &tex), S_OK) << GetLastImageLoadError();
        // The image information must report the file's own size, not the rounded texture size.
        EXPECT_EQ(info.Width, c.w);
        EXPECT_EQ(info.Height, c.h);
        ASSERT_EQ(tex->GetWidth(), c.tw) << c.w << "x" << c.h;
        ASSERT_EQ(tex->GetHeight(), c.th);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(tex->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.Width, c.tw);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        // Mismatches are counted rather than asserted per pixel, so a bad case gives one failure
        // message instead of thousands.
        size_t wrong = 0, padding = 0;
        for (uint32_t y = 0; y < c.th; ++y)
            for (uint32_t x = 0; x < c.tw; ++x) {
                // The pixel buffer is read as rows exactly tw wide. Image pixels are compared
                // against img, which uses c.w as its row stride.
                uint32_t got = tex->Pixels()[y * c.tw + x];
                if (x < c.w && y < c.h) {
                    wrong += got != img[y * c.w + x];
                } else {
                    padding += got != 0;
                }
            }
        EXPECT_EQ(wrong, 0u) << c.w << "x" << c.h;
        EXPECT_EQ(padding, 0u) << "padding must be transparent black";
        tex->Release();
    }
}

TEST_F(D3DTexture, JpegLoadsOpaqueWithPadding) {
    const uint32_t w = 20, h = 9;
    // The image is one flat colour because JPEG is lossy. A uniform block keeps each channel
    // within the tolerance of 4 checked below.
    std::vector<uint32_t> img(w * h, D3DCOLOR_XRGB(200, 100, 50));
    std::string path = tmp.File("img.jpg");
    ASSERT_TRUE(WriteJpeg(path, img.data(), w, h));
    D3DXIMAGE_INFO info;
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileEx(dev, Game(path).c_str(), &info, &tex), S_OK) << GetLastImageLoadError();
    EXPECT_EQ(info.Width, w);
    EXPECT_EQ(info.Height, h);
    // A width of 20 rounds up to 32 and a height of 9 rounds up to 16.
    ASSERT_EQ(tex->GetWidth(), 32u);
    ASSERT_EQ(tex->GetHeight(), 16u);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            uint32_t p = tex->Pixels()[y * 32 + x];
            if (x < w && y < h) {
                // JPEG carries no alpha, so every image pixel must come out fully opaque.
                ASSERT_EQ(p >> 24, 0xFFu);
                EXPECT_NEAR(Channel(p, 16), 200, 4);
                EXPECT_NEAR(Channel(p, 8), 100, 4);
                EXPECT_NEAR(Channel(p, 0), 50, 4);
            } else {
                // Padding outside the 20×9 area must be exactly 0, the same as for PNG.
                ASSERT_EQ(p, 0u);
            }
        }
    tex->Release();
}

TEST_F(D3DTexture, DamagedOrMissingFilesFailCleanly) {
    std::vector<uint32_t> img = Pattern(40, 40);
    ASSERT_TRUE(SavePixelsPNG(tmp.File("good.png").c_str(), img.data(), 40, 40));
    ASSERT_TRUE(WriteJpeg(tmp.File("good.jpg"), img.data(), 40, 40));
    std::vector<uint8_t> png = ReadBytes(tmp.File("good.png"));
    std::vector<uint8_t> jpg = ReadBytes(tmp.File("good.jpg"));
    // These minimum sizes keep the cut points and the flipped byte below inside the real files.
    ASSERT_GT(png.size(), 60u);
    ASSERT_GT(jpg.size(), 400u);

    // The lambda takes the vector by value, so png and jpg stay intact for the later cases.
    auto cut = [](std::vector<uint8_t> b, size_t n) { b.resize(n); return b; };
    std::vector<uint8_t> flipped = png;
    flipped[40] ^= 0xFF;  // inside the image data: the CRC no longer matches
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        HRESULT expected;
    } cases[] = {
        {"empty.png", {}, D3DXERR_INVALIDDATA},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, D3DXERR_INVALIDDATA},
        {"sig_only.png", cut(png, 8), D3DXERR_INVALIDDATA},
        {"header_only.png", cut(png, 33), D3DXERR_INVALIDDATA},
        {"half.png", cut(png, png.size() / 2), D3DXERR_INVALIDDATA},
        {"idat_cut.png", cut(png, png.size() - 40), D3DXERR_INVALIDDATA},
        {"flipped.png", flipped, D3DXERR_INVALIDDATA},
        {"soi_only.jpg", cut(jpg, 3), D3DXERR_INVALIDDATA},
        {"header_cut.jpg", cut(jpg, 100), D3DXERR_INVALIDDATA},
        {"half.jpg", cut(jpg, jpg.size() / 2), D3DXERR_INVALIDDATA},
    };
    for (const Case& c : cases) {
        std::string path = tmp.File(c.name);
        WriteBytes(path, c.bytes);
        // The output is seeded with a non-null value so the test proves the loader writes nullptr
        // on failure instead of leaving the pointer untouched.
        IDirect3DTexture9* tex = reinterpret_cast<IDirect3DTexture9*>(1);
        D3DXIMAGE_INFO info;
        EXPECT_EQ(D3DXCreateTextureFromFileEx(dev, Game(path).c_str(), &info, &tex), c.expected) << c.name;
        EXPECT_EQ(tex, nullptr) << c.name;
        // Every rejected file must also leave a readable error message.
        EXPECT_FALSE(GetLastImageLoadError().empty()) << c.name;
    }

    IDirect3DTexture9* tex = reinterpret_cast<IDirect3DTexture9*>(1);
    // A file that does not exist must give D3DERR_NOTFOUND, distinct from the INVALIDDATA returned
    // for damaged content. This call also passes a null info pointer.
    EXPECT_EQ(D3DXCreateTextureFromFileEx(dev, Game(tmp.File("missing.png")).c_str(), nullptr, &tex),
              D3DERR_NOTFOUND);
    EXPECT_EQ(tex, nullptr);
}

TEST_F(D3DTexture, OversizedImageIsRefused) {
    // The image is one pixel wider than the limit but only one row high, so the file stays small.
    const uint32_t w = kMaxImageSide + 1;
    std::vector<uint32_t> row(w, 0xFF000000u);
    std::string path = tmp.File("wide.png");
    ASSERT_TRUE(SavePixelsPNG(path.c_str(), row.data(), w, 1));
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileEx(dev, Game(path).c_str(), nullptr, &tex), D3DXERR_INVALIDDATA);
    EXPECT_EQ(tex, nullptr);
}

TEST_F(D3DTexture, CreateTextureAndReferenceCounting) {
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), S_OK);
    EXPECT_EQ(tex->GetWidth(), 512u);
    EXPECT_EQ(tex->Pixels()[0], 0u);
    // Release returns the remaining reference count, so 0 here means the texture was freed.
    EXPECT_EQ(tex->Release(), 0u);
    // A zero dimension is rejected, and the output pointer is set to null.
    EXPECT_EQ(dev->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex, nullptr);
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), S_OK);
    // A texture bound to a stage stays alive until it is unbound.
    dev->SetTexture(0, tex);
    // Binding to stage 0 holds its own reference, so Release leaves 1 and the texture can still be
    // read.
    EXPECT_EQ(tex->Release(), 1u);
    EXPECT_EQ(tex->GetWidth(), 4u);
    // Unbinding drops the stage's reference, which was the last one.
    dev->SetTexture(0, nullptr);
    // The software renderer has no texture limit: 0 means unlimited.
    EXPECT_EQ(dev->GetMaxTextureWidth(), 0u);
}

// A plain test rather than the fixture, because the device is destroyed partway through.
TEST(D3DTextureLifetime, TexturesAndBatchesOutliveTheirDevice) {
    IDirect3DDevice9* dev = CreateHeadlessDevice();
    ASSERT_NE(dev, nullptr);
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), S_OK);
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(dev, &sprite), S_OK);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE), S_OK);
    ASSERT_EQ(sprite->Draw(tex, nullptr, nullptr, nullptr, 0xFFFFFFFF), S_OK);
    // The device goes away while the texture and a sprite with an open batch are still held.
    DestroyHeadlessDevice(dev);
    // Once the device is gone, both the texture and the sprite report D3DERR_INVALIDCALL on use,
    // yet they can still be released normally.
    EXPECT_EQ(tex->Update(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Draw(tex, nullptr, nullptr, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    sprite->Release();
    EXPECT_EQ(tex->Release(), 0u);
}
