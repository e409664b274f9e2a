// Events into the game's messages and callbacks: SDL's queue (or the injected
// events of a headless run) becomes mouse, keyboard, character, activation,
// mouse-leave and close messages, in the order they arrived.
#include <SDL.h>

#include "Platform/AppState.h"
#include "Platform/D3DInternal.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {

constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_MBUTTON = 0x10, MK_XBUTTON1 = 0x20, MK_XBUTTON2 = 0x40;
constexpr LPARAM HTCLIENT = 1;

// Hands a message to the game's message callback and returns its answer, or 0 when no callback is
// set. The noFurtherProcessing answer is not looked at here, so no message gets further handling
// from this function.
LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    AppState& s = App();
    if (!s.msgProc) return 0;
    bool noFurther = false;
    return s.msgProc(DXUTGetHWND(), message, wParam, lParam, &noFurther);
}

// Reads the button state after the current event has been applied, because AppDispatch updates
// s.buttons first. So a left-button-down message already carries MK_LBUTTON, and its button-up
// message no longer does. With left and middle held, the result is 0x11.
WPARAM ButtonFlags(const AppState& s) {
    WPARAM w = 0;
    if (s.buttons[0]) w |= MK_LBUTTON;
    if (s.buttons[1]) w |= MK_RBUTTON;
    if (s.buttons[2]) w |= MK_MBUTTON;
    if (s.buttons[3]) w |= MK_XBUTTON1;
    if (s.buttons[4]) w |= MK_XBUTTON2;
    return w;
}

// Puts x in the low 16 bits and y in the high 16 bits, each cut to 16 bits. For example, (10, 20)
// gives 0x0014000A, and x = -1 gives 0xFFFF in the low word.
LPARAM PointParam(int32_t x, int32_t y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

// Reports all five buttons at the last dispatched position. The wheel value is 0 for motion and
// clicks, and +120 or -120 per notch.
void MouseCallback(int32_t wheel) {
    AppState& s = App();
    if (s.mouse) s.mouse(s.buttons[0], s.buttons[1], s.buttons[2], s.buttons[3], s.buttons[4], wheel, s.mouseX, s.mouseY);
}

// Buttons 3 and 4 share the X-button messages and have no double-click form. Only the MK_XBUTTON
// flags in wParam tell the two apart.
UINT ButtonMessage(int button, bool down, bool doubleClick) {
    switch (button) {
    case 0: return down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case 1: return down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case 2: return down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default: return down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
    }
}

// Returns 0 for any key not listed, and Translate drops those keys. Letters and digits become
// their upper-case ASCII codes, so SDLK_c gives 0x43. F1 to F12 count up from VK_F1, so F4 gives
// 0x73.
UINT KeyToVirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<UINT>(k - SDLK_F1);
    // Keypad 1 to 9 become 0x61 to 0x69 by their offset from keypad 1, so keypad 5 gives 0x65.
    // Keypad 0 is handled separately in the switch below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 0x61 + static_cast<UINT>(k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_KP_0: return 0x60;
    // Left and right modifier keys each fold into one shared code.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default: return 0;
    }
}

// Returns -1 for any other button, and Translate drops those events.
int SdlButton(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// A mouse position in window pixels into the back buffer's, through the
// letterbox the device draws into.
void ToBackBuffer(AppEvent& e) {
    // Without a window (a headless run), positions are already taken to be back-buffer pixels and
    // are left unchanged.
    if (App().window) AppWindowToBackBuffer(e.x, e.y, &e.x, &e.y);
}

// The pointer where the window system has it now, as a move when the game
// has it elsewhere: a window that changes its mode or place moves under a
// pointer that stands still, and the last motion event (or SDL's warp as
// the mode changed, made before a window manager moved the window) then
// tells of the window where it was.
void RefreshPointer(AppState& s) {
    // The flag is cleared before the check below, so it is dropped even when the pointer is
    // outside the window and no move is sent.
    s.pointerStale = false;
    AppEvent e;
    e.type = AppEvent::MouseMove;
    if (!AppPointerInWindow(&e.x, &e.y)) return;
    ToBackBuffer(e);
    // A move is sent only when the position differs from the last one dispatched. A pointer that
    // has not really moved therefore produces no extra WM_MOUSEMOVE.
    if (e.x != s.mouseX || e.y != s.mouseY) AppDispatch(e);
}

// One SDL event as zero or more framework events.
bool Translate(const SDL_Event& ev, AppEvent& out) {
    // Returns false for events the game has no message for; out is then not dispatched.
    AppState& s = App();
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        out.type = AppEvent::MouseMove;
        out.x = ev.motion.x;
        out.y = ev.motion.y;
        ToBackBuffer(out);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = SdlButton(ev.button.button);
        if (b < 0) return false;
        out.type = AppEvent::MouseButton;
        out.button = b;
        out.down = ev.type == SDL_MOUSEBUTTONDOWN;
        out.clicks = ev.button.clicks;
        out.x = ev.button.x;
        out.y = ev.button.y;
        ToBackBuffer(out);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        // Only the vertical wheel counts. A flipped wheel is negated back so the sign means the
        // same physical direction either way. The position comes from the last mouse event, not
        // from the wheel event itself.
        int n = ev.wheel.y;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) n = -n;
        if (n == 0) return false;
        out.type = AppEvent::Wheel;
        out.notches = n;
        out.x = s.mouseX;
        out.y = s.mouseY;
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        UINT vk = KeyToVirtualKey(ev.key.keysym.sym);
        if (!vk) return false;
        out.type = AppEvent::Key;
        out.key = vk;
        out.down = ev.type == SDL_KEYDOWN;
        // Either Alt key sets alt, which AppDispatch turns into the WM_SYSKEY messages and the
        // Alt+Enter check.
        out.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        out.repeat = ev.key.repeat != 0;
        return true;
    }
    case SDL_TEXTINPUT:
        out.type = AppEvent::Text;
        out.text = Utf8ToUtf16(ev.text.text);
        // Text that converts to nothing is dropped.
        return !out.text.empty();
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = AppEvent::Focus; out.flag = true; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.type = AppEvent::Focus; out.flag = false; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.type = AppEvent::Minimize; out.flag = true; return true;
        case SDL_WINDOWEVENT_RESTORED: out.type = AppEvent::Minimize; out.flag = false; return true;
        case SDL_WINDOWEVENT_LEAVE: out.type = AppEvent::Leave; return true;
        case SDL_WINDOWEVENT_CLOSE: out.type = AppEvent::Close; return true;
        default: return false;
        }
    // Both the quit request and a window close become Close, so either one sends WM_CLOSE and
    // posts the quit.
    case SDL_QUIT:
        out.type = AppEvent::Close;
        return true;
    default:
        return false;
    }
}

}  // namespace

void AppDispatch(const AppEvent& e) {
    AppState& s = App();
    switch (e.type) {
    case AppEvent::MouseMove:
        s.mouseX = e.x;
        s.mouseY = e.y;
        // WM_SETCURSOR goes before each mouse message. Its high word names the mouse message that
        // triggered it.
        Send(WM_SETCURSOR, 0, HTCLIENT | (static_cast<LPARAM>(WM_MOUSEMOVE) << 16));
        Send(WM_MOUSEMOVE, ButtonFlags(s), PointParam(e.x, e.y));
        // Motion reaches the mouse callback only while s.mouseMoves is set. Buttons and the wheel
        // always reach it.
        if (s.mouseMoves) MouseCallback(0);
        break;
    case AppEvent::MouseButton: {
        // Injected events can carry any button number, so out-of-range values are dropped before
        // s.buttons is indexed.
        if (e.button < 0 || e.button > 4) break;
        s.mouseX = e.x;
        s.mouseY = e.y;
        s.buttons[e.button] = e.down;
        // Only a press with a click count of exactly 2 is a double click. A third quick click
        // (count 3) arrives as a plain button-down.
        UINT msg = ButtonMessage(e.button, e.down, e.down && e.clicks == 2);
        Send(WM_SETCURSOR, 0, HTCLIENT | (static_cast<LPARAM>(msg) << 16));
        Send(msg, ButtonFlags(s), PointParam(e.x, e.y));
        MouseCallback(0);
        break;
    }
    case AppEvent::Wheel: {
        s.mouseX = e.x;
        s.mouseY = e.y;
        // One message and one callback are sent per notch. For example, notches = -3 gives three
        // WM_MOUSEWHEEL messages with delta -120, whose wParam high word is 0xFF88.
        int steps = e.notches < 0 ? -e.notches : e.notches;
        int32_t delta = e.notches < 0 ? -120 : 120;
        for (int i = 0; i < steps; ++i) {
            Send(WM_MOUSEWHEEL, ButtonFlags(s) | (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16),
                 PointParam(e.x, e.y));
            MouseCallback(delta);
        }
        break;
    }
    case AppEvent::Key: {
        UINT msg = e.alt ? (e.down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (e.down ? WM_KEYDOWN : WM_KEYUP);
        // Bit 29 of lParam is set while Alt is held.
        Send(msg, e.key, e.alt ? (static_cast<LPARAM>(1) << 29) : 0);
        // The keyboard callback sees the key before the full-screen toggle below runs. No toggle
        // happens once the quit has been posted.
        if (s.keyboard) s.keyboard(e.key, e.down, e.alt);
        // Alt+Enter toggles full screen (once per press, not on repeats).
        if (e.down && e.alt && e.key == VK_RETURN && !e.repeat && !IsQuitPosted()) DXUTToggleFullScreen();
        break;
    }
    case AppEvent::Text:
        // One WM_CHAR is sent per UTF-16 unit, so a character outside the basic plane arrives as
        // two messages, its surrogate pair.
        for (char16_t unit : e.text) Send(WM_CHAR, unit, 0);
        break;
    case AppEvent::Focus:
        Send(WM_ACTIVATEAPP, e.flag ? 1 : 0, 0);
        // The game's message goes first, then the framework's own activation handling.
        AppOnActivate(e.flag);
        break;
    case AppEvent::Minimize:
        // s.minimized makes each minimize and restore pair add and remove exactly one step of both
        // pause counters. A repeated minimize adds no second step, and a restore without a
        // minimize before it removes none.
        if (e.flag && !s.minimized) {
            s.minimized = true;
            DXUTPause(true, true);
        } else if (!e.flag && s.minimized) {
            s.minimized = false;
            DXUTPause(false, false);
        }
        break;
    case AppEvent::Leave:
        // One WM_MOUSELEAVE is sent per TrackMouseLeave request. Later leaves are ignored until
        // tracking is asked for again.
        if (s.trackLeave) {
            s.trackLeave = false;
            Send(WM_MOUSELEAVE, 0, 0);
        }
        break;
    case AppEvent::Close:
        Send(WM_CLOSE, 0, 0);
        // The window goes away at once; the device stays until the shutdown,
        // after the game's clean-up.
        if (s.window) SDL_HideWindow(s.window);
        // The quit is posted after WM_CLOSE whatever the game's callback answered.
        PostQuitMessage(0);
        break;
    }
}

void AppPumpEvents() {
    AppState& s = App();
    // SDL's queue is read only while the video system is ready. The injected queue below is
    // drained in every case.
    if (s.videoReady) {
        SDL_Event ev;
        // Reading stops as soon as a quit is posted, and any later events stay in SDL's queue.
        while (!IsQuitPosted() && SDL_PollEvent(&ev)) {
            if ((ev.type == SDL_RENDER_TARGETS_RESET || ev.type == SDL_RENDER_DEVICE_RESET) && s.device) {
                // The renderer lost its textures: they are uploaded again.
                RestoreDeviceTextures(s.device);
                // Render resets are consumed here and never reach Translate.
                continue;
            }
            // Any change to the window may have changed its size or place,
            // whether or not SDL saw it.
            if (ev.type == SDL_WINDOWEVENT && s.window && ev.window.windowID == SDL_GetWindowID(s.window)) {
                AppMeasureWindow();
                s.pointerStale = true;
            }
            AppEvent e;
            if (Translate(ev, e)) AppDispatch(e);
        }
        // The pointer is checked again once after the whole batch, not once per window event.
        if (s.pointerStale && !IsQuitPosted()) {
            AppReturnPointerHome();
            RefreshPointer(s);
        }
    }
    // Injected events run after SDL's, in the order they were injected. A posted quit stops the
    // loop and leaves the rest queued.
    while (!IsQuitPosted() && !s.injected.empty()) {
        AppEvent e = std::move(s.injected.front());
        s.injected.pop_front();
        AppDispatch(e);
    }
}

// ---------------------------------------------------------------------------
// Injection (headless runs).
namespace {
// Queued events wait until the next AppPumpEvents.
void Inject(AppEvent e) { App().injected.push_back(std::move(e)); }
}  // namespace

void AppInjectMouseMove(int32_t x, int32_t y) {
    AppEvent e;
    e.type = AppEvent::MouseMove;
    e.x = x;
    e.y = y;
    Inject(e);
}

void AppInjectMouseButton(int button, bool down, int32_t x, int32_t y, int clicks) {
    AppEvent e;
    e.type = AppEvent::MouseButton;
    e.button = button;
    e.down = down;
    e.x = x;
    e.y = y;
    e.clicks = clicks;
    Inject(e);
}

void AppInjectKey(UINT virtualKey, bool down, bool alt, bool repeat) {
    AppEvent e;
    e.type = AppEvent::Key;
    e.key = virtualKey;
    e.down = down;
    e.alt = alt;
    e.repeat = repeat;
    Inject(e);
}

void AppInjectText(const char* utf8) {
    AppEvent e;
    e.type = AppEvent::Text;
    // A null string counts as empty text. Its dispatch then sends no WM_CHAR.
    e.text = Utf8ToUtf16(utf8 ? utf8 : "");
    Inject(e);
}

void AppInjectFocus(bool gained) {
    AppEvent e;
    e.type = AppEvent::Focus;
    e.flag = gained;
    Inject(e);
}

void AppInjectMinimize(bool minimized) {
    AppEvent e;
    e.type = AppEvent::Minimize;
    e.flag = minimized;
    Inject(e);
}

void AppInjectClose() {
    AppEvent e;
    e.type = AppEvent::Close;
    Inject(e);
}
