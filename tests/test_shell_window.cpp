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
#include <string>

#include "Platform/App.h"
#include "Platform/AppState.h"

// After the game's headers (Xlib's macros).
#include <SDL.h>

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

}  // namespace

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
