// The texture manager: its list through the device events on a headless
// device, with small PNG files written by the test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/TextureManager.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so tmpl holds the new directory's path afterwards;
        // a null return means no directory was made, and the test stops before anything points at
        // it.
        char tmpl[] = "/tmp/velmora-tex-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_Dir = tmpl;
        // The user folder becomes this directory in game-path form with a trailing backslash;
        // Log() reads error.log from the same directory, so every test's reports are checked
        // there.
        StringCchCopyW(g_UserFolder, MAX_PATH, (GamePath(m_Dir) + u"\\").c_str());
        // Cleared at the start so that a test expecting an empty Log() sees only its own reports.
        ResetErrorLog();
        m_Device = CreateHeadlessDevice();
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override {
        // Textures are released while their device still exists, and the device is destroyed only
        // afterwards.
        m_Manager.ReleaseAll();
        if (m_Device) DestroyHeadlessDevice(m_Device);
        // The user folder is emptied before the directory is removed, so no later test inherits a
        // path that no longer exists.
        g_UserFolder[0] = 0;
        std::filesystem::remove_all(m_Dir);
    }

    // A w x h PNG of one colour; returns its game path.
    std::u16string Image(const std::string& file, uint32_t w, uint32_t h, uint32_t colour) {
        // Every pixel gets the same colour, so any sampled pixel, such as Pixels()[0], can be
        // compared with it.
        std::vector<uint32_t> pixels(w * h, colour);
        std::string native = m_Dir + "/" + file;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function; a failed
        // save still shows up later as a failed load.
        EXPECT_TRUE(SavePixelsPNG(native.c_str(), pixels.data(), w, h));
        return GamePath(native);
    }
    std::string Log() const {
        std::vector<uint8_t> bytes;
        // The file is read again on each call, so the result holds every report made up to that
        // moment.
        ReadWholeFileW(GamePath(m_Dir + "/error.log").c_str(), bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    std::string m_Dir;
    IDirect3DDevice9* m_Device = nullptr;
    CTextureManager m_Manager;
};

// With an empty list, the device events only set or clear m_pDevice, and they log nothing.
TEST_F(TextureManagerTest, DeviceEventsOnAnEmptyListDoNothing) {
    EXPECT_EQ(m_Manager.OnCreateDevice(m_Device, nullptr), S_OK);
    EXPECT_EQ(m_Manager.m_pDevice, m_Device);
    m_Manager.OnLostDevice();
    EXPECT_EQ(m_Manager.m_pDevice, nullptr);
    EXPECT_EQ(m_Manager.OnResetDevice(m_Device, nullptr), S_OK);
    EXPECT_EQ(m_Manager.m_pDevice, m_Device);
    m_Manager.OnLostDevice();
    m_Manager.OnDestroyDevice();
    m_Manager.ReleaseAll();
    EXPECT_EQ(m_Manager.GetCount(), 0);
    // With a count of 0, index 0 is already out of range, and -1 is refused in the same way.
    EXPECT_EQ(m_Manager.LoadTexture(0), E_INVALIDARG);
    EXPECT_EQ(m_Manager.LoadTexture(-1), E_INVALIDARG);
    EXPECT_EQ(Log(), "");
}

// Four entries: a valid 3x5 image, an empty path, a missing file and a valid 8x8 image; creation
// stops at entry 2, so entry 3 is left unloaded.
TEST_F(TextureManagerTest, CreateLoadsInOrderAndStopsAtTheFirstFailure) {
    const std::u16string missing = GamePath(m_Dir + "/missing.png");
    ASSERT_EQ(m_Manager.AddTexture(Image("odd.png", 3, 5, 0xFF102030).c_str()), 0);
    ASSERT_EQ(m_Manager.AddTexture(u""), 1);
    ASSERT_EQ(m_Manager.AddTexture(missing.c_str()), 2);
    ASSERT_EQ(m_Manager.AddTexture(Image("later.png", 8, 8, 0xFFFFFFFF).c_str()), 3);

    EXPECT_TRUE(FAILED(m_Manager.OnCreateDevice(m_Device, nullptr)));
    const TextureEntry* odd = m_Manager.GetEntry(0);
    ASSERT_NE(odd->texture, nullptr);
    // The texture is 4x8 while info keeps the source's 3x5: the test expects each side rounded up
    // to a power of two (3 -> 4, 5 -> 8).
    EXPECT_EQ(odd->texture->GetWidth(), 4u);
    EXPECT_EQ(odd->texture->GetHeight(), 8u);
    EXPECT_EQ(odd->info.Width, 3u);
    EXPECT_EQ(odd->info.Height, 5u);
    EXPECT_EQ(odd->texture->Pixels()[0], 0xFF102030u);
    EXPECT_EQ(m_Manager.GetTexture(1), nullptr);
    EXPECT_EQ(m_Manager.GetTexture(2), nullptr);
    EXPECT_EQ(m_Manager.GetTexture(3), nullptr);  // never reached

    // Only the missing file is reported; the empty path is skipped quietly.
    const std::string report = "[CTextureManager::LoadTexture] D3DXCreateTextureFromFileEx\n -Could not load texture " +
                               Utf16ToUtf8(missing) + "!\n";
    std::string log = Log();
    EXPECT_NE(log.find(report), std::string::npos) << log;
    EXPECT_EQ(log.find("Could not load texture"), log.rfind("Could not load texture"));
    // Cleared so the two single loads below can be shown to log nothing.
    ResetErrorLog();
    // The empty path succeeds with nothing logged, and its texture stays null.
    EXPECT_EQ(m_Manager.LoadTexture(1), S_OK);
    // m_pDevice is still set from the failed OnCreateDevice, so one entry can be loaded on its
    // own.
    EXPECT_EQ(m_Manager.LoadTexture(3), S_OK);
    EXPECT_NE(m_Manager.GetTexture(3), nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(TextureManagerTest, ResetKeepsTexturesAndDestroyReleasesThem) {
    m_Manager.AddTexture(Image("a.png", 16, 16, 0xFF00FF00).c_str());
    ASSERT_EQ(m_Manager.OnCreateDevice(m_Device, nullptr), S_OK);
    IDirect3DTexture9* first = m_Manager.GetTexture(0);
    ASSERT_NE(first, nullptr);

    m_Manager.OnLostDevice();
    // A lost-and-reset cycle keeps the loaded texture: the same pointer comes back, so nothing is
    // reloaded.
    EXPECT_EQ(m_Manager.OnResetDevice(m_Device, nullptr), S_OK);
    EXPECT_EQ(m_Manager.GetTexture(0), first);

    m_Manager.OnLostDevice();
    m_Manager.OnDestroyDevice();
    // Destroy clears the device and every texture but keeps the entries, so a later OnCreateDevice
    // can load them again.
    EXPECT_EQ(m_Manager.m_pDevice, nullptr);
    EXPECT_EQ(m_Manager.GetTexture(0), nullptr);
    EXPECT_EQ(m_Manager.GetCount(), 1);
    // Without a device the load fails and says so.
    EXPECT_TRUE(FAILED(m_Manager.LoadTexture(0)));
    EXPECT_NE(Log().find("Could not load texture"), std::string::npos);

    ASSERT_EQ(m_Manager.OnCreateDevice(m_Device, nullptr), S_OK);
    EXPECT_NE(m_Manager.GetTexture(0), nullptr);
    // Loading again replaces the texture.
    EXPECT_EQ(m_Manager.LoadTexture(0), S_OK);
    EXPECT_NE(m_Manager.GetTexture(0), nullptr);
    // ReleaseAll empties the list itself, unlike OnDestroyDevice.
    m_Manager.ReleaseAll();
    EXPECT_EQ(m_Manager.GetCount(), 0);
}

}  // namespace
