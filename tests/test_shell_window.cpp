// Full screen on an X server with no window manager (Xvfb): the window
// really covers the display, going back to a window gives it its own size
// again, and a mouse position in the window reaches the game through the
// letterbox. Each screen size runs on its own Xvfb, the game's side in a
// child process; skipped where Xvfb is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/App.h"
#include "Platform/AppState.h"
#include "Platform/System.h"

// After the game's headers (Xlib's macros).
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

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

// Where the game is told the mouse is after it moved to (x, y) of the
// window, or "none" when no move arrives.
std::string MouseAt(int x, int y) {
    g_MouseX = g_MouseY = -1000;
    SDL_WarpMouseInWindow(App().window, x, y);
    for (int i = 0; i < 100 && g_MouseX == -1000; ++i) {
        AppPumpEvents();
        if (g_MouseX == -1000) SDL_Delay(10);
    }
    return g_MouseX == -1000 ? "none" : std::to_string(g_MouseX) + "," + std::to_string(g_MouseY);
}

// The game's side: a start in full screen, a window, full screen again, and
// the sizes and mouse positions seen in each, on one line.
std::string StartFullScreenAndToggle() {
    setenv("DISPLAY", g_Display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    DXUTSetCallbackMouse(Mouse, true);
    if (FAILED(DXUTInit(false, true, true)) || FAILED(DXUTCreateWindow(u"test", nullptr)) ||
        FAILED(DXUTCreateDevice(false, 1024, 768, nullptr, nullptr)))
        return "no window";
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

// What another client of the display finds while the box is up: "free" when
// it can take the pointer itself (so the box can be clicked), "held" when
// the game's window still holds it. It then closes the box with Return.
std::string WatchTheBox() {
    Display* display = XOpenDisplay(g_Display.c_str());
    if (!display) return "no display";
    std::string seen = "no box";
    for (int i = 0; i < 1000; ++i) {
        const Window box = FindTopLevel(display, "Probe box");
        if (!box) {
            usleep(10000);
            continue;
        }
        const int grab = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                                      GrabModeAsync, None, None, CurrentTime);
        seen = grab == GrabSuccess ? "free" : "held";
        if (grab == GrabSuccess) XUngrabPointer(display, CurrentTime);
        for (int type : {KeyPress, KeyRelease}) {
            XEvent key{};
            key.xkey.type = type;
            key.xkey.display = display;
            key.xkey.window = box;
            key.xkey.root = DefaultRootWindow(display);
            key.xkey.keycode = XKeysymToKeycode(display, XK_Return);
            key.xkey.same_screen = True;
            XSendEvent(display, box, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &key);
        }
        XFlush(display);
        break;
    }
    XCloseDisplay(display);
    return seen;
}

// The game's side: full screen holding the pointer, a message box shown,
// and whether the pointer was held before the box and again after it.
std::string ShowABoxInFullScreen() {
    setenv("DISPLAY", g_Display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (FAILED(DXUTInit(false, true, true)) || FAILED(DXUTCreateWindow(u"test", nullptr)) ||
        FAILED(DXUTCreateDevice(false, 1024, 768, nullptr, nullptr)))
        return "no window";
    DXUTSetCursorSettings(true, true);
    // SDL holds the pointer for a window that has the focus, which arrives
    // with the window's events.
    for (int i = 0; i < 200 && !SDL_GetWindowGrab(App().window); ++i) {
        AppPumpEvents();
        AppApplyCursorClip();
        SDL_Delay(10);
    }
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
    const ProbeAnswer answer = FinishChildProbe(game, 20000);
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
        const ProbeAnswer answer = FinishChildProbe(game, 20000);
        ASSERT_EQ(answer.outcome, ProbeAnswer::Answered);
        EXPECT_EQ(answer.text, c.seen);
    }
}
