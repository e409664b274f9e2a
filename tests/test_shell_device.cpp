// The framework's device callbacks in their order around creation, full
// screen toggles, a lost device and the shutdown, and the sleeps of a lost,
// inactive or minimised game; the window renderer's choice and the child
// process that asks OpenGL for it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Framework.h"
#include "Harness.h"
#include "Main/Device.h"
#include "Main/Screens.h"
#include "Main/Startup.h"
#include "Main/UserFiles.h"
#include "Platform/App.h"
#include "Platform/AppState.h"
#include "Platform/System.h"
#include "TestSupport.h"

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

TEST(Framework, TheDirectXPromptOnlyWhenTheLayerCannotServe) {
    struct Version {
        int major, minor;
        WCHAR letter;
        bool tooOld;
    } versions[] = {{9, 0, u'b', true},   {9, 0, u'c', false}, {9, 1, u' ', false},
                    {10, 0, u' ', false}, {8, 9, u'z', true},  {0, 0, u' ', true}};
    for (const Version& v : versions)
        EXPECT_EQ(IsDirectXVersionTooOld(v.major, v.minor, v.letter), v.tooOld)
            << v.major << "." << v.minor << static_cast<char>(v.letter);

    // The layer vouches for 9.0c on an SDL at least as new as the build's.
    const int built[3] = {2, 26, 5};
    struct Library {
        int running[3];
        bool suffices;
    } libraries[] = {{{2, 26, 5}, true},  {{2, 26, 6}, true},  {{2, 27, 0}, true},  {{3, 0, 0}, true},
                     {{2, 26, 4}, false}, {{2, 25, 9}, false}, {{1, 99, 99}, false}};
    for (const Library& l : libraries)
        EXPECT_EQ(LibraryVersionSuffices(l.running, built), l.suffices)
            << l.running[0] << "." << l.running[1] << "." << l.running[2];

    // Here the game runs on the SDL it was built with: nothing is missing.
    int major = -1, minor = -1;
    WCHAR letter = 0;
    GetDirectXVersion(&major, &minor, &letter);
    EXPECT_EQ(major, 9);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(letter, u'c');

    // When something is, the prompt says what to install.
    WCHAR text[DIRECTX_PROMPT_CHARS];
    FormatDirectXPrompt(text, 0, 0, u' ');
    const std::string prompt = test::Utf8(text);
    EXPECT_EQ(prompt.rfind("You need to update your DirectX version to DirectX 9.0c\nYour current DirectX version is "
                           "0.0 \n",
                           0),
              0u)
        << prompt;
    EXPECT_NE(prompt.find("distribution's current packages"), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("libsdl2-2.0-0"), std::string::npos) << prompt;
    const std::string ask = "\n The application may not work properly if run.  Do you wish to continue anyway?";
    ASSERT_GE(prompt.size(), ask.size());
    EXPECT_EQ(prompt.substr(prompt.size() - ask.size()), ask);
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

// What the OpenGL probe's answer decides: the accelerated renderer is made
// only for a driver that is not a software rasteriser; anything else, a
// probe that failed or never answered included, leaves SDL's software one.
TEST(Framework, TheGlProbeDecidesTheRenderer) {
    const struct {
        ProbeAnswer::Outcome outcome;
        const char* text;
        bool accelerated;
        const char* why;
    } cases[] = {
        {ProbeAnswer::Answered, "opengl\tllvmpipe (LLVM 15.0.6, 256 bits)", false,
         "opengl runs on llvmpipe (LLVM 15.0.6, 256 bits), a software rasteriser"},
        {ProbeAnswer::Answered, "opengles2\tMesa DRI swrast", false,
         "opengles2 runs on Mesa DRI swrast, a software rasteriser"},
        {ProbeAnswer::Answered, "opengl\tNVIDIA GeForce GTX 1060/PCIe/SSE2", true, ""},
        {ProbeAnswer::Answered, "opengl\t", true, ""},  // the driver would not say: as before, kept
        {ProbeAnswer::Answered, "", false, "no accelerated renderer"},
        {ProbeAnswer::Failed, "", false, "asking the OpenGL driver failed"},
        {ProbeAnswer::TimedOut, "", false, "the OpenGL driver did not answer in time"},
    };
    for (const auto& c : cases) {
        ProbeAnswer answer;
        answer.outcome = c.outcome;
        answer.text = c.text;
        const RendererChoice choice = ChooseRenderer(answer);
        EXPECT_EQ(choice.accelerated, c.accelerated) << c.text;
        if (!c.accelerated) {
            EXPECT_EQ(choice.why, c.why) << c.text;
        }
    }
}

namespace {
std::string AnswerClean() { return "opengl\tsome GPU"; }
[[noreturn]] std::string ExitWithoutAnswer() { _exit(3); }
[[noreturn]] std::string CrashBeforeAnswer() {
    raise(SIGKILL);
    _exit(0);
}
[[noreturn]] std::string Hang() {
    for (;;) pause();
}
std::string Chatter() { return std::string(100000, 'x'); }
}  // namespace

// The child behind the probe, however it ends: a clean one-line answer is
// taken; an exit without one, a crash or an answer too long to be one
// fail; a child still busy at the deadline is killed. The child is reaped
// every time. A child that ends by itself is waited for as long as a hang
// takes, however slow a loaded machine makes it; the one that hangs is given
// half a second and is stopped then, long before a hang's time.
TEST(Framework, TheProbeChildIsAnsweredFailedOrStopped) {
    const struct {
        const char* name;
        std::string (*ask)();
        ProbeAnswer::Outcome outcome;
    } cases[] = {
        {"answers", AnswerClean, ProbeAnswer::Answered},
        {"exits without an answer", ExitWithoutAnswer, ProbeAnswer::Failed},
        {"crashes", CrashBeforeAnswer, ProbeAnswer::Failed},
        {"hangs", Hang, ProbeAnswer::TimedOut},
        {"says too much", Chatter, ProbeAnswer::Failed},
    };
    for (const auto& c : cases) {
        ChildProbe probe = StartChildProbe(c.ask);
        ASSERT_GT(probe.pid, 0) << c.name;
        const int pid = probe.pid;
        const bool hangs = c.outcome == ProbeAnswer::TimedOut;
        const auto start = std::chrono::steady_clock::now();
        const ProbeAnswer answer = FinishChildProbe(probe, hangs ? 500 : test::kHangMs);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(answer.outcome, c.outcome) << c.name;
        EXPECT_EQ(answer.text, c.outcome == ProbeAnswer::Answered ? "opengl\tsome GPU" : "") << c.name;
        if (hangs) {
            EXPECT_LT(took, std::chrono::milliseconds(test::kHangMs / 2)) << "stopped at its deadline";
        }
        // Reaped: no such process is left, not even a zombie.
        EXPECT_EQ(kill(pid, 0), -1) << c.name;
        EXPECT_EQ(probe.pid, -1) << c.name;
        EXPECT_EQ(probe.fd, -1) << c.name;
    }
    // No probe at all, and a probe given up at once (the shutdown's).
    ChildProbe none;
    EXPECT_EQ(FinishChildProbe(none, 500).outcome, ProbeAnswer::Failed);
    ChildProbe hanging = StartChildProbe(Hang);
    ASSERT_GT(hanging.pid, 0);
    const int pid = hanging.pid;
    EXPECT_EQ(FinishChildProbe(hanging, 0).outcome, ProbeAnswer::TimedOut);
    EXPECT_EQ(kill(pid, 0), -1);
}

// The real question, in a child, on the dummy video driver the tests run
// with: it has no accelerated renderer, and says so.
TEST(Framework, TheGlProbeAnswersOnTheDummyDriver) {
    ChildProbe probe = StartChildProbe(AskGlRenderer);
    ASSERT_GT(probe.pid, 0);
    const ProbeAnswer answer = FinishChildProbe(probe, test::kHangMs);
    EXPECT_EQ(answer.outcome, ProbeAnswer::Answered);
    EXPECT_EQ(answer.text, "");
    EXPECT_EQ(ChooseRenderer(answer).why, "no accelerated renderer");
}

// The system cursor SDL shows follows the game's requests however often the
// arrow is asked for (the game asks on every mouse move; only a change is
// passed on to SDL).
TEST(Framework, TheSystemCursorFollowsTheGamesRequests) {
    ASSERT_EQ(DXUTInit(false, true, true), S_OK) << "run with SDL_VIDEODRIVER=dummy";
    // Each step asks for the arrow (true) or takes the system cursor away.
    const bool steps[] = {true, true, false, false, true, true, false, true};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const bool arrow = steps[i];
        if (arrow) SetArrowCursor();
        else RemoveSystemCursor();
        EXPECT_EQ(IsSystemCursorShown(), arrow) << "step " << i;
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), arrow ? SDL_ENABLE : SDL_DISABLE) << "step " << i;
        if (arrow) {
            EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor()) << "step " << i;
        }
    }
    DXUTShutdown(0);
}
