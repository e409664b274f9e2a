// The framework's device callbacks in their order around creation, full
// screen toggles, a lost device and the shutdown, and the sleeps of a lost,
// inactive or minimised game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Framework.h"
#include "Harness.h"
#include "TestSupport.h"
#include "Main/Device.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/App.h"
#include "Platform/AppState.h"
#include "Platform/System.h"

namespace {
std::vector<std::string> g_Calls;
HRESULT Created(IDirect3DDevice9*, const D3DSURFACE_DESC*) {
    g_Calls.push_back("created");
    return S_OK;
}
HRESULT Reset(IDirect3DDevice9*, const D3DSURFACE_DESC* d) {
    g_Calls.push_back(d->Width == 1024 && d->Height == 768 ? "reset" : "reset?");
    return S_OK;
}
void Lost() { g_Calls.push_back("lost"); }
void Destroyed() { g_Calls.push_back("destroyed"); }
void Move(IDirect3DDevice9*, double, float) { g_Calls.push_back("move"); }
void Render(IDirect3DDevice9*, double, float) { g_Calls.push_back("render"); }
void Toggled() { g_Calls.push_back("toggled"); }

using Calls = std::vector<std::string>;
}  // namespace

TEST(Framework, DeviceCallbacksComeInOrder) {
    ClearQuitMessage();
    g_Calls.clear();
    AppSetHeadless(HeadlessOptions{});
    DXUTSetCallbackD3D9DeviceCreated(Created);
    DXUTSetCallbackD3D9DeviceReset(Reset);
    DXUTSetCallbackD3D9DeviceLost(Lost);
    DXUTSetCallbackD3D9DeviceDestroyed(Destroyed);
    DXUTSetCallbackFrameMove(Move);
    DXUTSetCallbackD3D9FrameRender(Render);
    DXUTSetCallbackFullScreenToggled(Toggled);
    ASSERT_TRUE(SUCCEEDED(DXUTCreateWindow(u"test", nullptr)));
    ASSERT_TRUE(SUCCEEDED(DXUTCreateDevice(true, 1024, 768, nullptr, nullptr)));
    EXPECT_EQ(g_Calls, (Calls{"created", "reset"}));
    ASSERT_TRUE(DXUTMainLoopBegin());

    g_Calls.clear();
    EXPECT_TRUE(SUCCEEDED(DXUTToggleFullScreen()));
    EXPECT_FALSE(DXUTIsWindowed());
    EXPECT_FALSE(DXUTIsTimePaused());
    EXPECT_FALSE(DXUTIsRenderingPaused());
    EXPECT_EQ(g_Calls, (Calls{"lost", "reset", "toggled"}));

    // Lost: two steps in which it cannot be reset, one failed reset, then back.
    g_Calls.clear();
    uint64_t slept = AppSleptMilliseconds();
    AppSimulateDeviceLoss(2, 1);
    for (int i = 0; i < 4; ++i) DXUTMainLoopStep();
    EXPECT_EQ(g_Calls, (Calls{"lost", "reset", "move", "render"}));
    EXPECT_EQ(AppSleptMilliseconds() - slept, (500u + 1000u) * 2u + 500u + 500u + 500u);

    g_Calls.clear();
    DXUTShutdown();
    EXPECT_EQ(g_Calls, (Calls{"lost", "destroyed"}));
    EXPECT_EQ(DXUTGetD3D9Device(), nullptr);
}

TEST(Framework, PauseCountersNeverGoBelowZero) {
    AppSetHeadless(HeadlessOptions{});
    DXUTPause(false, false);
    int t = -1, r = -1;
    AppGetPauseCounts(&t, &r);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(r, 0);
    DXUTPause(true, true);
    DXUTPause(true, true);
    AppGetPauseCounts(&t, &r);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(r, 2);
    // Pausing time alone takes a step off the rendering count.
    DXUTPause(true, false);
    AppGetPauseCounts(&t, &r);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(r, 1);
    DXUTPause(false, false);
    DXUTPause(false, false);
    DXUTPause(false, false);
    DXUTPause(false, false);
    AppGetPauseCounts(&t, &r);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(r, 0);
    DXUTShutdown();
}

TEST(Framework, MinimisedGameSleepsAndDrawsNothing) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    h.Run(3);
    const double timeBefore = DXUTGetTime();
    const uint64_t slept = AppSleptMilliseconds();
    AppInjectMinimize(true);
    h.Run(4);
    EXPECT_TRUE(DXUTIsTimePaused());
    EXPECT_TRUE(DXUTIsRenderingPaused());
    EXPECT_EQ(AppSleptMilliseconds() - slept, 4u * 500u);
    EXPECT_DOUBLE_EQ(DXUTGetTime(), timeBefore);
    AppInjectMinimize(false);
    h.Step();
    EXPECT_FALSE(DXUTIsTimePaused());
    EXPECT_FALSE(DXUTIsRenderingPaused());
    EXPECT_EQ(h.Finish(), 0);
}

TEST(Framework, AltEnterTogglesFullScreenAndTheGameFollows) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    h.Run(2);
    const bool before = DXUTIsWindowed();
    AppInjectKey(VK_RETURN, true, true);
    AppInjectKey(VK_RETURN, false, true);
    h.Step();
    EXPECT_EQ(DXUTIsWindowed(), !before);
    EXPECT_EQ(g_Fullscreen, !DXUTIsWindowed());
    // The device objects were made again.
    EXPECT_NE(g_pSprite, nullptr);
    EXPECT_TRUE(g_DeviceCaps & DEVCAPS_SNAPSHOT);
    // The settings file follows the toggle: its last byte is the full-screen flag.
    std::string settings = ReadTextFile(h.UserFolder() + "settings.dat");
    ASSERT_EQ(settings.size(), 10u);
    EXPECT_EQ(settings[9] != 0, g_Fullscreen);
    EXPECT_EQ(h.Finish(), 0);
}

TEST(Framework, SmallTextureLimitAsksBeforeTheLoop) {
    for (int answer : {IDYES, IDNO}) {
        GameHarness::Options o;
        o.maxTextureSize = 512;
        o.yesNoAnswer = answer;
        GameHarness h(o);
        EXPECT_EQ(h.Start(), answer == IDYES);
        ASSERT_FALSE(h.Boxes().empty());
        EXPECT_EQ(h.Boxes().back().caption, "Minimum Requirements");
        EXPECT_EQ(h.Finish(), 0);
    }
}

TEST(Framework, StartUpLogNamesTheRenderer) {
    GameHarness h;
    ASSERT_TRUE(h.Start());
    h.Run(2);
    EXPECT_NE(h.ErrorLog().find("Renderer: software (headless)\n"), std::string::npos) << h.ErrorLog();
    EXPECT_EQ(h.Finish(), 0);
}

// What OpenGL drivers call themselves: Mesa's CPU rasterisers are left for
// SDL's software renderer, real GPUs are kept.
TEST(Framework, SoftwareRasterisersAreRecognised) {
    const struct {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", false},  // not one of Mesa's names: kept
        {"Mesa DRI swrast", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

// Without a graphics device node OpenGL is not even asked (it could only be a
// software rasteriser); DRM cards and render nodes and the NVIDIA driver's
// nodes count, other entries of the folder do not.
TEST(Framework, GraphicsDeviceNodesAreFound) {
    const struct {
        const char* name;
        std::vector<std::string> files;
        bool device;
    } cases[] = {
        {"no dri folder", {"null", "tty0"}, false},
        {"dri folder without nodes", {"dri/by-path/readme"}, false},
        {"card", {"dri/card0"}, true},
        {"render node", {"dri/renderD128"}, true},
        {"nvidia", {"nvidia0"}, true},
        {"nvidia control", {"nvidiactl"}, true},
    };
    for (const auto& c : cases) {
        test::TempFolder dev;
        for (const std::string& f : c.files) dev.Write(f, "");
        EXPECT_EQ(HasGraphicsDevice(dev.Native().c_str()), c.device) << c.name;
    }
    EXPECT_FALSE(HasGraphicsDevice("/no/such/folder"));
}
