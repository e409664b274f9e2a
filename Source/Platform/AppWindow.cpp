// The size the game's window really has, full screen where no window
// manager grants it, and the pointer put back where it stood on the screen
// after a change of mode.
//
// SDL takes the size it asks for as the window's: after desktop full screen
// it reports the display's size (window, renderer output and window surface
// alike) whether or not anything made the window that large. On an X server
// with no window manager nothing does, and the window keeps its 1024 x 768;
// going back to a window, SDL then keeps the display's size. So the size is
// asked of the X server itself, and with no window manager to act on the
// request the game places its window over the display (and back) itself.
#include <algorithm>

#include "Platform/AppState.h"
#include "Platform/D3DInternal.h"
#include "Platform/Letterbox.h"

// After the game's own headers: Xlib's macros (None, Status, True...) would
// clash with their names.
#include <SDL.h>
#include <SDL_syswm.h>

namespace {

constexpr int kWidth = kScreenWidth, kHeight = kScreenHeight;

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

bool AsX11(SDL_Window* window, X11Window* out) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    out->display = info.info.x11.display;
    out->window = info.info.x11.window;
    return out->display && out->window;
}

// The size the X server gives the window, without its border.
bool X11Size(const X11Window& x, int* w, int* h) {
    Window root = 0;
    int px = 0, py = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(x.display, x.window, &root, &px, &py, &width, &height, &border, &depth)) return false;
    *w = static_cast<int>(width);
    *h = static_cast<int>(height);
    return true;
}

// A window manager is the one client that redirects the root window's
// configure and map requests: without it they take effect as they are.
bool X11HasWindowManager(const X11Window& x) {
    XWindowAttributes root{};
    if (!XGetWindowAttributes(x.display, DefaultRootWindow(x.display), &root)) return true;
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

}  // namespace

bool MeasureWindow(SDL_Window* window, int* w, int* h) {
    if (!window) return false;
    X11Window x;
    if (AsX11(window, &x)) return X11Size(x, w, h);
    SDL_GetWindowSizeInPixels(window, w, h);
    return *w > 0 && *h > 0;
}

void AppFitWindowToMode(bool windowed) {
    AppState& s = App();
    X11Window x;
    if (!s.window || !AsX11(s.window, &x) || X11HasWindowManager(x)) return;
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(s.window);
    const bool known = display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    if (windowed) {
        // SDL still holds the display's size: it is told the window's own,
        // and puts the window back to it.
        int w = 0, h = 0;
        SDL_GetWindowSize(s.window, &w, &h);
        int realW = 0, realH = 0;
        X11Size(x, &realW, &realH);
        if (w != kWidth || h != kHeight || realW != kWidth || realH != kHeight)
            SDL_SetWindowSize(s.window, kWidth, kHeight);
        // Where SDL put the window back depended on what it last heard of
        // the window's place, which full screen had moved to the display's
        // corner: the window goes where it opened, the display's centre,
        // whichever way it comes back.
        if (known) {
            const int left = bounds.x + std::max(0, (bounds.w - kWidth) / 2);
            const int top = bounds.y + std::max(0, (bounds.h - kHeight) / 2);
            XMoveResizeWindow(x.display, x.window, left, top, kWidth, kHeight);
            XSync(x.display, False);
        }
        return;
    }
    if (!known) return;
    XMoveResizeWindow(x.display, x.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(x.display, x.window);
    XSync(x.display, False);
}

bool AppPointerInWindow(int32_t* px, int32_t* py) {
    AppState& s = App();
    if (!s.window) return false;
    int wx = 0, wy = 0;
    X11Window x;
    if (AsX11(s.window, &x)) {
        // Asked of the X server, against the window where it is now.
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0;
        unsigned mask = 0;
        if (!XQueryPointer(x.display, x.window, &root, &child, &rootX, &rootY, &wx, &wy, &mask)) return false;
    } else {
        int gx = 0, gy = 0, left = 0, top = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(s.window, &left, &top);
        wx = gx - left;
        wy = gy - top;
    }
    if (wx < 0 || wy < 0 || wx >= s.windowW || wy >= s.windowH) return false;
    *px = wx;
    *py = wy;
    return true;
}

namespace {

// Where the pointer is on the screen; false when it is on another screen of
// the display.
bool X11PointerOnScreen(const X11Window& x, int* px, int* py) {
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    return XQueryPointer(x.display, x.window, &root, &child, px, py, &wx, &wy, &mask);
}

enum class PointerReturn { Back, Outside, Held };

// Puts the pointer at (px, py) of the screen when that spot lies inside the
// window where the X server has it now.
PointerReturn X11ReturnPointer(const X11Window& x, int px, int py) {
    const Window root = DefaultRootWindow(x.display);
    Window child = 0;
    int left = 0, top = 0, width = 0, height = 0;
    if (!XTranslateCoordinates(x.display, x.window, root, 0, 0, &left, &top, &child) || !X11Size(x, &width, &height))
        return PointerReturn::Outside;
    if (px < left || py < top || px >= left + width || py >= top + height) return PointerReturn::Outside;
    int nowX = 0, nowY = 0;
    if (X11PointerOnScreen(x, &nowX, &nowY) && nowX == px && nowY == py) return PointerReturn::Back;
    XWarpPointer(x.display, None, root, 0, 0, 0, 0, px, py);
    XSync(x.display, False);
    // A pointer held inside a window that has not taken its new size yet
    // stops at that window's edge.
    return X11PointerOnScreen(x, &nowX, &nowY) && nowX == px && nowY == py ? PointerReturn::Back : PointerReturn::Held;
}

}  // namespace

void AppNotePointerHome() {
    AppState& s = App();
    X11Window x;
    s.pointerToReturn = AsX11(s.window, &x) && X11PointerOnScreen(x, &s.pointerHomeX, &s.pointerHomeY);
}

void AppReturnPointerHome() {
    AppState& s = App();
    X11Window x;
    if (!s.pointerToReturn || !AsX11(s.window, &x)) return;
    s.pointerToReturn = X11ReturnPointer(x, s.pointerHomeX, s.pointerHomeY) == PointerReturn::Held;
}

void AppMeasureWindow() {
    AppState& s = App();
    if (!s.window) return;
    int w = 0, h = 0;
    if (!MeasureWindow(s.window, &w, &h)) SDL_GetWindowSize(s.window, &w, &h);
    s.windowW = w;
    s.windowH = h;
    if (s.device) SetDeviceOutputSize(s.device, w, h);
}

bool AppWindowToBackBuffer(int32_t x, int32_t y, int32_t* bx, int32_t* by) {
    const AppState& s = App();
    // Through the box the device draws into, whichever renderer it uses.
    Letterbox box;
    if (!GetDeviceLetterbox(s.device, &box)) box = FitLetterbox(s.windowW, s.windowH, kWidth, kHeight);
    return WindowToPicture(box, kWidth, kHeight, x, y, bx, by);
}
