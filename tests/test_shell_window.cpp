// Full screen on an X server with no window manager (Xvfb): the window
// really covers the display, going back to a window gives it its own size
// again, and a mouse position in the window reaches the game through the
// letterbox; going back to a window puts it in one place and the game takes
// the pointer anew (also under openbox, where that is installed); a start
// that fails before its window shows its box. Each screen size runs on its
// own Xvfb, the game's side in a child process; skipped where Xvfb is not
// installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/ErrorLog.h"
#include "Platform/App.h"
#include "Platform/AppState.h"
#include "Platform/D3DInternal.h"
#include "Platform/System.h"
#include "TestSupport.h"

// After the game's headers (Xlib's macros).
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace {

const char* kXvfb = "/usr/bin/Xvfb";

// An Xvfb of the given screen, on a display number it picks itself.
struct Xvfb {
    pid_t pid = -1;
    std::string display;  // ":N", empty when it did not start

    Xvfb(int w, int h) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
            freopen("/dev/null", "w", stderr);
            execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char text[32] = {};
        size_t got = 0;
        // The display number, then a line break, once it takes clients.
        while (got + 1 < sizeof text) {
            const ssize_t n = read(fds[0], text + got, 1);
            if (n <= 0 || text[got] == '\n') break;
            ++got;
        }
        close(fds[0]);
        if (got > 0) display = std::string(":") + std::string(text, got);
    }
    ~Xvfb() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

std::string g_Display;
// How long the game's side waits for one thing the X server or a window
// manager does: a share of the hang's time its whole answer is waited for,
// so that an answer that waited in vain still arrives to say so.
constexpr int kStepMs = test::kHangMs / 4;
int32_t g_MouseX = -1000, g_MouseY = -1000;

void Mouse(bool, bool, bool, bool, bool, int32_t, int32_t x, int32_t y) {
    g_MouseX = x;
    g_MouseY = y;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The window's size as the X server and as SDL have it.
std::string Sizes() {
    AppState& s = App();
    int w = 0, h = 0, sw = 0, sh = 0;
    MeasureWindow(s.window, &w, &h);
    SDL_GetWindowSize(s.window, &sw, &sh);
    return Size(w, h) + "/" + Size(sw, sh);
}

// The game's side of each test: the framework started on the test's display
// with its mouse callback, its window and device made windowed or in full
// screen; false when that failed.
bool OpenGameWindow(bool windowed) {
    setenv("DISPLAY", g_Display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    DXUTSetCallbackMouse(Mouse, true);
    return SUCCEEDED(DXUTInit(false, true, true)) && SUCCEEDED(DXUTCreateWindow(u"test", nullptr)) &&
           SUCCEEDED(DXUTCreateDevice(windowed, 1024, 768, nullptr, nullptr));
}

// Where the game is told the mouse is after it moved to (x, y) of the
// window, or "none" when no move arrives before a hang's time.
std::string MouseAt(int x, int y) {
    g_MouseX = g_MouseY = -1000;
    SDL_WarpMouseInWindow(App().window, x, y);
    test::WaitUntil(
        [] {
            AppPumpEvents();
            return g_MouseX != -1000;
        },
        kStepMs);
    return g_MouseX == -1000 ? "none" : std::to_string(g_MouseX) + "," + std::to_string(g_MouseY);
}

// The game's side: a start in full screen, a window, full screen again, and
// the sizes and mouse positions seen in each, on one line.
std::string StartFullScreenAndToggle() {
    if (!OpenGameWindow(false)) return "no window";
    std::string answer = "full " + Sizes() + " " + MouseAt(0, 0) + " ";
    int w = 0, h = 0;
    MeasureWindow(App().window, &w, &h);
    answer += MouseAt(w / 2, h / 2) + " " + MouseAt(w - 1, h - 1);
    DXUTToggleFullScreen();
    answer += "; window " + Sizes() + " " + MouseAt(1023, 767);
    DXUTToggleFullScreen();
    answer += "; full " + Sizes() + " " + MouseAt(w / 2, h / 2);
    DXUTShutdown(0);
    return answer;
}

// A top-level window of the display named name, or 0.
Window FindTopLevel(Display* display, const char* name) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        // WM_NAME as it stands, whatever its encoding (SDL gives the box's
        // as UTF-8, which XFetchName does not take).
        XTextProperty title{};
        if (XGetWMName(display, children[i], &title) && title.value) {
            if (title.format == 8 && title.nitems == strlen(name) && memcmp(title.value, name, title.nitems) == 0)
                found = children[i];
            XFree(title.value);
        }
    }
    if (children) XFree(children);
    return found;
}

// Return pressed and released on the window (a box takes it as its OK).
void PressReturn(Display* display, Window window) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent key{};
        key.xkey.type = type;
        key.xkey.display = display;
        key.xkey.window = window;
        key.xkey.root = DefaultRootWindow(display);
        key.xkey.keycode = XKeysymToKeycode(display, XK_Return);
        key.xkey.same_screen = True;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &key);
    }
    XFlush(display);
}

// How many top-level windows of the display are shown.
int ShownTopLevels(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int shown = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) ++shown;
    }
    if (children) XFree(children);
    return shown;
}

// What another client of the display finds while the box is up: "free" when
// it can take the pointer itself (so the box can be clicked), "held" when
// the game's window still holds it. It then closes the box with Return.
std::string WatchTheBox() {
    Display* display = XOpenDisplay(g_Display.c_str());
    if (!display) return "no display";
    std::string seen = "no box";
    Window box = 0;
    if (test::WaitUntil([&] { return (box = FindTopLevel(display, "Probe box")) != 0; })) {
        const int grab = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                                      GrabModeAsync, None, None, CurrentTime);
        seen = grab == GrabSuccess ? "free" : "held";
        if (grab == GrabSuccess) XUngrabPointer(display, CurrentTime);
        PressReturn(display, box);
    }
    XCloseDisplay(display);
    return seen;
}

// The game's side: full screen holding the pointer, a message box shown,
// and whether the pointer was held before the box and again after it.
std::string ShowABoxInFullScreen() {
    if (!OpenGameWindow(false)) return "no window";
    DXUTSetCursorSettings(true, true);
    // SDL holds the pointer for a window that has the focus, which arrives
    // with the window's events.
    test::WaitUntil(
        [] {
            AppPumpEvents();
            AppApplyCursorClip();
            return SDL_GetWindowGrab(App().window) == SDL_TRUE;
        },
        kStepMs);
    std::string answer = SDL_GetWindowGrab(App().window) ? "held" : "free";
    const int pressed = ShowMessageBox(u"A box over full screen.", u"Probe box", MB_OK | MB_ICONERROR);
    answer += std::string(" ") + (pressed == IDOK ? "ok" : "not ok") + " " +
              (SDL_GetWindowGrab(App().window) ? "held" : "free");
    DXUTShutdown(0);
    return answer;
}

}  // namespace

// With no window manager nothing moves the focus to a message box, so a
// full-screen window that keeps the pointer to itself would leave the box's
// button out of reach of the mouse.
TEST(BareXServer, AMessageBoxOverFullScreenCanBeClicked) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    Xvfb server(1280, 1024);
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    g_Display = server.display;
    ChildProbe game = StartChildProbe(ShowABoxInFullScreen);
    ASSERT_GT(game.pid, 0);
    // Watched from this process: the box is shown by a process SDL forks,
    // which a thread of the game's using Xlib at that moment could stall.
    const std::string during = WatchTheBox();
    const ProbeAnswer answer = FinishChildProbe(game, test::kHangMs);
    EXPECT_EQ(during, "free");
    ASSERT_EQ(answer.outcome, ProbeAnswer::Answered);
    EXPECT_EQ(answer.text, "held ok held");
}

TEST(BareXServer, FullScreenCoversTheDisplayAndTheMouseMapsThroughTheLetterbox) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    struct Case {
        int w, h;
        const char* seen;
    } cases[] = {
        // Bars of 32 above and below: the corner is in the top bar.
        {1280, 1024,
         "full 1280x1024/1280x1024 0,-26 512,384 1023,793; window 1024x768/1024x768 1023,767; "
         "full 1280x1024/1280x1024 512,384"},
        // The picture's shape: no bars.
        {1600, 1200,
         "full 1600x1200/1600x1200 0,0 512,384 1023,767; window 1024x768/1024x768 1023,767; "
         "full 1600x1200/1600x1200 512,384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Size(c.w, c.h));
        Xvfb server(c.w, c.h);
        ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
        g_Display = server.display;
        ChildProbe game = StartChildProbe(StartFullScreenAndToggle);
        ASSERT_GT(game.pid, 0);
        const ProbeAnswer answer = FinishChildProbe(game, test::kHangMs);
        ASSERT_EQ(answer.outcome, ProbeAnswer::Answered);
        EXPECT_EQ(answer.text, c.seen);
    }
}

namespace {

// The game's binary, copied into a game folder of its own (it finds its data
// beside itself), started on the display; its error stream goes to a file.
pid_t StartGameOnDisplay(const std::string& root, const std::string& game) {
    const std::string err = root + "/stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(err.c_str(), "w", stderr)) _exit(126);
        std::vector<std::string> env = {"HOME=" + root,
                                        "XDG_DATA_HOME=" + root + "/data",
                                        "XDG_RUNTIME_DIR=" + root + "/run",
                                        "DISPLAY=" + g_Display,
                                        "SDL_AUDIODRIVER=dummy",
                                        "ASAN_OPTIONS=detect_leaks=1",
                                        "LSAN_OPTIONS=suppressions=" VELMORA_TEST_DIR "/lsan.supp",
                                        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string binary = game + "/Velmora";
        char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
        execve(binary.c_str(), argv, envp.data());
        _exit(127);
    }
    return pid;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A player who starts the game from a desktop sees why it does not start:
// with its strings file missing, or something in its place that is no file
// to read, the start ends before the window with the critical report's box,
// shown with no window of the game's; its OK ends the game with the failing
// exit code.
TEST(BareXServer, AStringsFileThatCannotBeReadIsToldInABox) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    Xvfb server(1280, 1024);
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    g_Display = server.display;
    Display* display = XOpenDisplay(g_Display.c_str());
    ASSERT_NE(display, nullptr);
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> place;
    } cases[] = {
        {"missing", [](const std::string&) {}},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a character device", [](const std::string& path) { fs::create_symlink("/dev/null", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/velmora-box-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string root = pattern;
        const std::string game = root + "/game";
        fs::create_directories(game + "/Data");
        fs::create_directories(game + "/Splashes");
        fs::create_directories(root + "/data");
        fs::create_directories(root + "/run");
        fs::copy_file(VELMORA_GAME_BINARY, game + "/Velmora");
        c.place(game + "/Data/strings.xml");
        const pid_t pid = StartGameOnDisplay(root, game);
        ASSERT_GT(pid, 0);

        Window box = 0;
        int shown = -1;
        int status = 0;
        bool ended = false;
        test::WaitUntil([&] {
            const Window named = FindTopLevel(display, "Critical Error!");
            if (!named) return ended = waitpid(pid, &status, WNOHANG) == pid;
            // The box is named before it is mapped: count and answer it
            // once it is on the screen.
            XWindowAttributes a{};
            if (!(XGetWindowAttributes(display, named, &a) && a.map_state == IsViewable)) return false;
            box = named;
            shown = ShownTopLevels(display);
            PressReturn(display, box);
            return true;
        });
        EXPECT_NE(box, 0u) << "no box was shown";
        EXPECT_EQ(shown, box ? 1 : -1) << "the box alone, no window of the game's";
        if (!ended) ended = test::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(ended) << "the game ended after the box's OK";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_CODE_CRITICAL_ERROR) << status;
        const std::string err = ReadAll(root + "/stderr.txt");
        // Where no box can be shown its text goes to the error stream instead.
        EXPECT_EQ(err.find("[Critical Error!]"), std::string::npos) << err;
        const std::string log = ReadAll(root + "/data/Quillfen/Velmora/error.log");
        EXPECT_NE(log.find("Failed loading strings XML"), std::string::npos) << log;
        EXPECT_NE(log.find("CRITICAL - FAILED(hr)"), std::string::npos) << log;
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    XCloseDisplay(display);
}

namespace {

const char* kOpenbox = "/usr/bin/openbox";

// A window manager on the display, for as long as it lives.
struct WindowManager {
    pid_t pid = -1;
    explicit WindowManager(const std::string& display) {
        pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(kOpenbox, "openbox", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until it manages the root window, and then until it maps a window
        // of ours. It takes the root window early in its start, and a map
        // asked for before its start is over can be lost: a game window
        // asked for then would wait in SDL for a map that never comes. So
        // the map is asked for again every half second until it is done.
        Display* d = XOpenDisplay(display.c_str());
        if (!d) return;
        test::WaitUntil([d] {
            XWindowAttributes root{};
            return XGetWindowAttributes(d, DefaultRootWindow(d), &root) &&
                   (root.all_event_masks & SubstructureRedirectMask);
        });
        const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 16, 16, 0, 0, 0);
        XSelectInput(d, probe, StructureNotifyMask);
        int polls = 0;
        test::WaitUntil([d, probe, &polls] {
            XEvent event;
            if (XCheckTypedWindowEvent(d, probe, MapNotify, &event)) return true;
            if (polls++ % 50 == 0) {
                XMapWindow(d, probe);
                XFlush(d);
            }
            return false;
        });
        XDestroyWindow(d, probe);
        XSync(d, False);
        XCloseDisplay(d);
    }
    ~WindowManager() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

// With no window manager, and under openbox where that is installed.
std::vector<bool> WindowManagerCases() {
    if (access(kOpenbox, X_OK) == 0) return {false, true};
    printf("(no openbox: the managed case not tried)\n");
    return {false};
}

// Whether a window manager runs on the display (the game's side is told
// before it is started).
bool g_Managed = false;

// The game's side run in a child on an Xvfb of its own, under openbox when
// managed: the child's answer (Failed, saying why, when none could start).
ProbeAnswer AnswerOnXvfb(int w, int h, bool managed, std::string (*side)(), int timeoutMs) {
    Xvfb server(w, h);
    if (server.display.empty()) return {ProbeAnswer::Failed, "Xvfb did not start"};
    g_Display = server.display;
    std::unique_ptr<WindowManager> wm;
    if (managed) wm = std::make_unique<WindowManager>(server.display);
    g_Managed = managed;
    ChildProbe game = StartChildProbe(side);
    if (game.pid <= 0) return {ProbeAnswer::Failed, "no child process"};
    return FinishChildProbe(game, timeoutMs);
}

bool AsX11(Display** display, Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(App().window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return true;
}

// Where the window's picture is on the display.
std::string Place() {
    Display* display = nullptr;
    Window window = 0;
    if (!AsX11(&display, &window)) return "?";
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return std::to_string(x) + "," + std::to_string(y);
}

// Whether a window manager has taken the window into a frame of its own.
bool Framed() {
    Display* display = nullptr;
    Window window = 0;
    if (!AsX11(&display, &window)) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != root;
}

// Events handled until the window stands where at says it should and has
// stood still there for a while; false when it did not get there. A window
// manager moves it in its own time, the later the more loaded the machine
// is, so the place is waited for rather than the window's standing still
// alone.
bool Settle(const std::function<bool(const std::string& place)>& at) {
    std::string last;
    int still = 0;
    const bool there = test::WaitUntil(
        [&] {
            AppPumpEvents();
            const std::string now = Place();
            still = now == last && at(now) ? still + 1 : 0;
            last = now;
            return still >= 20;
        },
        kStepMs);
    AppPumpEvents();
    return there;
}

// "same" when the game has the pointer where the X server has it, seen
// through the letterbox; else both.
std::string PointerAgrees() {
    Display* display = nullptr;
    Window window = 0;
    if (!AsX11(&display, &window)) return "?";
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display, window, &root, &child, &rx, &ry, &wx, &wy, &mask);
    int32_t bx = 0, by = 0;
    AppWindowToBackBuffer(wx, wy, &bx, &by);
    if (bx == g_MouseX && by == g_MouseY) return "same";
    return "game " + std::to_string(g_MouseX) + "," + std::to_string(g_MouseY) + " pointer " +
           std::to_string(bx) + "," + std::to_string(by);
}

// The game's side: a windowed start, the mouse moved into the window, then
// full screen and back twice, the pointer standing still; after each change
// where the window is and whether the game has the pointer where it is.
std::string ToggleWithThePointerStill() {
    if (!OpenGameWindow(true)) return "no window";
    // Waited for: the first time wherever it opens, once a window manager
    // has framed it; then full screen at the display's corner, and the
    // window back where it was the first time. A place not reached ends the
    // answer with the place the window has instead.
    Settle([](const std::string&) { return !g_Managed || Framed(); });
    const std::string first = Place();
    std::string answer = "window " + first + " " + MouseAt(300, 200);
    for (int i = 0; i < 2; ++i) {
        DXUTToggleFullScreen();
        const bool full = Settle([](const std::string& place) { return place == "0,0"; });
        answer += "; full " + Place() + " " + PointerAgrees();
        if (!full) break;
        DXUTToggleFullScreen();
        const bool back = Settle([&](const std::string& place) { return place == first; });
        answer += "; window " + Place() + " " + PointerAgrees();
        if (!back) break;
    }
    DXUTShutdown(0);
    return answer;
}

// The game's side on an accelerated renderer (OpenGL, whatever rasterises
// it) in a 1920 x 1080 window: where the device puts the back buffer, and
// the colours either side of each edge of that box after a red clear.
std::string ClearThroughTheAcceleratedLetterbox() {
    setenv("DISPLAY", g_Display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "no video";
    std::string answer = "no accelerated renderer";
    SDL_Window* window = SDL_CreateWindow("gl", 0, 0, 1920, 1080, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) {
        IDirect3DDevice9* device = CreateDeviceForRenderer(renderer);
        SetDeviceOutputSize(device, 1920, 1080);
        Letterbox box;
        GetDeviceLetterbox(device, &box);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 0, 0);
        // Read back whole, in the output's own pixels.
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
        SDL_RenderSetViewport(renderer, nullptr);
        std::vector<uint32_t> px(1920u * 1080u);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 1920 * 4);
        char text[128];
        auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 1920 + x] & 0xFFFFFFu; };
        snprintf(text, sizeof text, "%d,%d %dx%d %06X %06X %06X %06X", box.x, box.y, box.width, box.height,
                 at(box.x - 1, 540), at(box.x, 540), at(box.x + box.width - 1, 540), at(box.x + box.width, 540));
        answer = text;
        DestroyDevice(device);
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer;
}

}  // namespace

// A change of mode moves the window under the pointer. Going back to a
// window puts it in one place however often it happens (with no window
// manager, the display's centre, where it opened), and the game has the
// pointer where it really is without waiting for the mouse to move, with
// no window manager as with one (which places the window itself).
TEST(BareXServer, TheWindowComesBackToOnePlaceAndThePointerIsTakenAnew) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    for (bool managed : WindowManagerCases()) {
        SCOPED_TRACE(managed ? "openbox" : "no window manager");
        const ProbeAnswer answer = AnswerOnXvfb(1280, 1024, managed, ToggleWithThePointerStill, test::kHangMs);
        ASSERT_EQ(answer.outcome, ProbeAnswer::Answered) << answer.text;
        if (!managed) {
            EXPECT_EQ(answer.text,
                      "window 128,128 300,200; full 0,0 same; window 128,128 same; full 0,0 same; "
                      "window 128,128 same");
            continue;
        }
        // The window manager's place, whatever it is, each time the same.
        const std::string& t = answer.text;
        const size_t first = t.find("window ") + 7;
        const std::string place = t.substr(first, t.find(' ', first) - first);
        EXPECT_EQ(t, "window " + place + " 300,200; full 0,0 same; window " + place + " same; full 0,0 same; window " +
                         place + " same");
    }
}

TEST(BareXServer, AnAcceleratedRendererGetsTheSameLetterboxWithBlackBars) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    Xvfb server(1920, 1080);
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    g_Display = server.display;
    ChildProbe game = StartChildProbe(ClearThroughTheAcceleratedLetterbox);
    ASSERT_GT(game.pid, 0);
    const ProbeAnswer answer = FinishChildProbe(game, test::kHangMs);
    ASSERT_EQ(answer.outcome, ProbeAnswer::Answered);
    if (answer.text == "no accelerated renderer") GTEST_SKIP() << answer.text;
    // The box the software present uses, the clear's colour inside it alone.
    const Letterbox want = FitLetterbox(1920, 1080, 1024, 768);
    char box[48];
    snprintf(box, sizeof box, "%d,%d %dx%d", want.x, want.y, want.width, want.height);
    EXPECT_EQ(answer.text, std::string(box) + " 000000 FF0000 FF0000 000000");
}

namespace {

// The spots the pointer is put at on a 1920 x 1080 screen: two inside the
// window (which opens 1024 x 768 wherever it is placed) and one in the
// screen's corner, outside it.
struct Spot {
    int x, y;
};
const Spot kSpots[] = {{960, 540}, {700, 400}, {1900, 1060}};

// Where the pointer is on the screen, and whether that lies inside the game's
// window, as the X server has them.
bool ScreenPointer(int* x, int* y, bool* inWindow) {
    Display* display = nullptr;
    Window window = 0;
    if (!AsX11(&display, &window)) return false;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display, window, &root, &child, x, y, &wx, &wy, &mask);
    int w = 0, h = 0;
    MeasureWindow(App().window, &w, &h);
    *inWindow = wx >= 0 && wy >= 0 && wx < w && wy < h;
    return true;
}

// Whether the spot lies inside the game's window where it is now.
bool SpotInWindow(const Spot& spot) {
    Display* display = nullptr;
    Window window = 0;
    if (!AsX11(&display, &window)) return false;
    Window child = 0;
    int left = 0, top = 0, w = 0, h = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    MeasureWindow(App().window, &w, &h);
    return spot.x >= left && spot.y >= top && spot.x < left + w && spot.y < top + h;
}

// Events handled until the window has its mode's size (the screen's in full
// screen), the pointer stands at the spot where the spot lies in the window,
// and the game has the pointer where it is when it is in the window. A
// deadline only guards against a hang.
void SettleAround(bool full, const Spot& spot) {
    test::WaitUntil(
        [&] {
            AppPumpEvents();
            int w = 0, h = 0, x = 0, y = 0;
            bool in = false;
            MeasureWindow(App().window, &w, &h);
            const bool sized = full ? (w == 1920 && h == 1080) : (w == 1024 && h == 768);
            return sized && ScreenPointer(&x, &y, &in) && (!SpotInWindow(spot) || (x == spot.x && y == spot.y)) &&
                   (!in || PointerAgrees() == "same");
        },
        kStepMs);
}

// The game's side: a windowed start; for each spot, the pointer put there,
// then four changes of mode. After each, whether the pointer is back where
// it stood before it ("home") or not ("elsewhere"), and whether the game has
// it where it is ("same", or "outside" when it is not in the window).
std::string ToggleWithThePointerAtSpots() {
    if (!OpenGameWindow(true)) return "no window";
    std::string answer;
    bool full = false;
    for (const Spot& spot : kSpots) {
        SDL_WarpMouseGlobal(spot.x, spot.y);
        SettleAround(full, spot);
        answer += answer.empty() ? "" : " | ";
        answer += std::to_string(spot.x) + "," + std::to_string(spot.y) + ":";
        for (int i = 0; i < 4; ++i) {
            Spot before{};
            bool in = false;
            if (!ScreenPointer(&before.x, &before.y, &in)) return "no pointer";
            DXUTToggleFullScreen();
            full = !full;
            SettleAround(full, before);
            int x = 0, y = 0;
            ScreenPointer(&x, &y, &in);
            answer += std::string(" ") + (full ? "full " : "window ") +
                      (x == before.x && y == before.y ? "home" : "elsewhere") + " " +
                      (in ? PointerAgrees() : "outside");
        }
    }
    DXUTShutdown(0);
    return answer;
}

}  // namespace

// A change of mode leaves the pointer where it stood on the screen (SDL
// would put it at the same place in the window, wherever the window went),
// with no window manager as under one; the game's cursor goes on following
// it. A spot outside the window it comes back to is left alone: the window
// system has the pointer where it will.
TEST(BareXServer, AChangeOfModeLeavesThePointerWhereItStood) {
    if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    const std::string inside = " full home same window home same full home same window home same";
    for (bool managed : WindowManagerCases()) {
        SCOPED_TRACE(managed ? "openbox" : "no window manager");
        // Long enough for every change to wait out its own guard.
        const ProbeAnswer answer = AnswerOnXvfb(1920, 1080, managed, ToggleWithThePointerAtSpots, 180000);
        ASSERT_EQ(answer.outcome, ProbeAnswer::Answered) << answer.text;
        // Back in a window the corner is outside it: the pointer is left
        // where SDL put it (in the window, at the corner's place in it), and
        // the game follows it there. That is the home of the next change.
        EXPECT_EQ(answer.text,
                  "960,540:" + inside + " | 700,400:" + inside +
                      " | 1900,1060: full home same window elsewhere same full home same window home same");
    }
}
