// The application framework the game runs on: the callbacks, the window (fixed
// 1024x768 client area, not resizable), the device (a 1024x768 back buffer
// on an SDL renderer with vsync, letterboxed into the size the window really
// has), the message loop with its timer, the time and
// rendering pause counters, activation and minimising, the full-screen toggle
// (desktop full screen, letterboxed) with lost and reset around it, the cursor,
// the work area and the exit code.
//
// Each SDL event is turned into the game's message or callback for it: mouse
// motion and buttons into mouse messages, the wheel into notches of 120, keys
// into virtual-key codes, typed text into one WM_CHAR per UTF-16 unit, focus
// changes into activation, the pointer leaving the window into a leave message,
// and the close request into the close message.
//
// Headless runs (tests, benchmarks): no window, a device over a software
// renderer, a virtual clock that advances by a fixed step per frame and by
// every sleep, and injected events. The game cannot tell the difference.
//
// Files by concern:
//   App.cpp        the callbacks, window and device, the timer with its pause
//                  counters, the message loop, the full-screen toggle, the
//                  cursor and the work area
//   AppEvents.cpp  SDL's events (or a headless run's injected ones) into
//                  messages and callbacks
//   Renderer.cpp   which renderer the window gets
//   AppState.h     the state these share, not for game code
#pragma once

#include <string>

#include "Platform/D3D.h"
#include "Platform/Types.h"

using HWND = void*;
using HINSTANCE = void*;
using WPARAM = uint64_t;
using LPARAM = int64_t;
using LRESULT = int64_t;

// Window messages the game sees (Windows numbers).
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_MOUSELEAVE = 0x02A3;

// Virtual keys (Windows numbers; digits 0x30-0x39 and letters 0x41-0x5A are
// their upper-case ASCII codes).
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F12 = 0x7B;

// What the renderer offers, for the acceptance and settings callbacks.
struct DeviceCaps {
    uint32_t maxTextureWidth = 0;   // 0 = unlimited
    uint32_t maxTextureHeight = 0;
    bool hardwareTransformAndLight = false;
    bool pureDevice = false;
    bool postPixelShaderBlending = true;  // the back-buffer format blends as a texture
};

enum class VertexProcessing { Software, Hardware, HardwarePure };
constexpr uint32_t PRESENT_INTERVAL_DEFAULT = 0;    // wait for the vertical retrace
constexpr uint32_t PRESENT_INTERVAL_IMMEDIATE = 1;  // do not wait

struct DeviceSettings {
    bool windowed = true;
    uint32_t width = kScreenWidth, height = kScreenHeight;
    D3DFORMAT backBufferFormat = D3DFMT_A8R8G8B8;
    VertexProcessing vertexProcessing = VertexProcessing::Software;
    uint32_t presentInterval = PRESENT_INTERVAL_DEFAULT;
};

using PFN_ISDEVICEACCEPTABLE = bool (*)(const DeviceCaps* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                         bool windowed);
using PFN_MODIFYDEVICESETTINGS = bool (*)(DeviceSettings* settings, const DeviceCaps* caps);
using PFN_DEVICECREATED = HRESULT (*)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
using PFN_DEVICERESET = HRESULT (*)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
using PFN_DEVICELOST = void (*)();
using PFN_DEVICEDESTROYED = void (*)();
// noFurtherProcessing may be set to keep the framework from its own handling.
using PFN_MSGPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing);
using PFN_KEYBOARD = void (*)(UINT key, bool keyDown, bool altDown);
using PFN_FRAMERENDER = void (*)(IDirect3DDevice9* device, double time, float elapsed);
using PFN_FRAMEMOVE = void (*)(IDirect3DDevice9* device, double time, float elapsed);
using PFN_MOUSE = void (*)(bool left, bool right, bool middle, bool side1, bool side2, int32_t wheelDelta,
                           int32_t x, int32_t y);
// Called after every full-screen toggle, once the device has settled.
using PFN_FULLSCREENTOGGLED = void (*)();

void DXUTSetCallbackD3D9DeviceCreated(PFN_DEVICECREATED fn);
void DXUTSetCallbackD3D9DeviceReset(PFN_DEVICERESET fn);
void DXUTSetCallbackD3D9DeviceLost(PFN_DEVICELOST fn);
void DXUTSetCallbackD3D9DeviceDestroyed(PFN_DEVICEDESTROYED fn);
void DXUTSetCallbackMsgProc(PFN_MSGPROC fn);
void DXUTSetCallbackKeyboard(PFN_KEYBOARD fn);
void DXUTSetCallbackD3D9FrameRender(PFN_FRAMERENDER fn);
void DXUTSetCallbackFrameMove(PFN_FRAMEMOVE fn);
void DXUTSetCallbackMouse(PFN_MOUSE fn, bool includeMouseMove);
void DXUTSetCallbackFullScreenToggled(PFN_FULLSCREENTOGGLED fn);

// The game's own state the framework follows: the pause-when-inactive flag
// (time is paused on deactivation only while it is set), and where the work
// area of the window's monitor is recorded after every windowed device change.
void DXUTSetAutoPauseFlag(const bool* flag);
void DXUTSetWorkAreaRecord(int32_t* width, int32_t* height);

void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);
// Message boxes are shown on the desktop from now on, before the window
// system is started as after (SDL's box needs no window of the game's), so
// that a start that fails before its window still shows why; unless the run
// is headless or boxes are answered by a handler set already (tests).
void AppUseDesktopMessageBoxes();
// Starts the window system. Only a driver that shows the window to a person
// is taken (x11, wayland, kmsdrm); without one the start fails with a message
// that no display is available (the device then cannot be made: exit code 1).
HRESULT DXUTInit(bool parseCommandLine, bool showMsgBoxOnError, bool handleDefaultHotkeys);
// Whether the window system driver shows a window: x11, wayland and kmsdrm
// do; SDL's dummy driver counts only when SDL_VIDEODRIVER (forced, a comma
// list) names it, as the game's process tests do.
bool VideoDriverShowsAWindow(const std::string& driver, const std::string& forced);
void DXUTSetShortcutKeySettings(bool allowWhenFullscreen, bool allowWhenWindowed);
HRESULT DXUTCreateWindow(const WCHAR* title, HINSTANCE instance);
HRESULT DXUTCreateDevice(bool windowed, uint32_t width, uint32_t height, PFN_ISDEVICEACCEPTABLE acceptable,
                         PFN_MODIFYDEVICESETTINGS modify);

// The message loop: the texture-size check, then messages and render steps
// until the quit message. The harness runs it in pieces: Begin (false: the
// loop does not run), then Step until it returns false (the quit arrived).
HRESULT DXUTMainLoop();
bool DXUTMainLoopBegin();
bool DXUTMainLoopStep();
int DXUTGetExitCode();
// Closes the window, sends the lost and destroyed callbacks, releases the
// device and puts the framework back to its first state.
void DXUTShutdown(int exitCode = 0);

HWND DXUTGetHWND();
IDirect3DDevice9* DXUTGetD3D9Device();
// Which renderer the device draws through, and why ("" before the device).
const char* DXUTGetRendererDescription();
// Why the window system, the window or the device could not be had, as the
// player was told (on standard error or in a box), ending in a line break;
// "" while nothing failed.
const char* DXUTGetStartFailure();
bool DXUTIsWindowed();
bool DXUTIsTimePaused();
bool DXUTIsRenderingPaused();
// Adds (true) or removes (false) one step of each pause counter; a counter
// never goes below zero.
void DXUTPause(bool pauseTime, bool pauseRendering);
HRESULT DXUTToggleFullScreen();
double DXUTGetTime();

// The work area of the monitor that shows the window.
void DXUTGetWorkArea(int32_t* width, int32_t* height);

// The DirectX version the drawing layer offers, as a major and a minor number
// and a lower-case letter. The layer serves every call of 9.0c itself, so it
// reports 9, 0, 'c' as long as the SDL library it runs on is at least the
// version the game was built with; with an older one it cannot vouch for
// anything and reports 0, 0 and a space.
void GetDirectXVersion(int* major, int* minor, WCHAR* letter);
// The rule above for given library versions (major, minor, patch).
bool LibraryVersionSuffices(const int running[3], const int built[3]);

// The system cursor: the arrow, or none (the game draws its own).
void SetArrowCursor();
void RemoveSystemCursor();
bool IsSystemCursorShown();
// One WM_MOUSELEAVE is sent when the pointer next leaves the window.
void TrackMouseLeave();

// ---------------------------------------------------------------------------
// Headless runs and their injected input (tests and benchmarks).
struct HeadlessOptions {
    double frameStep = 1.0 / 60.0;         // virtual seconds per render step
    int32_t workAreaWidth = kScreenWidth;  // the virtual monitor's work area
    int32_t workAreaHeight = kScreenHeight;
    uint32_t maxTextureSize = 0;  // when not 0, the renderer's limit seen by the game
};
// Switches the next start to headless mode; must come before the window.
void AppSetHeadless(const HeadlessOptions& options);

// Injected events are handled at the next message check, in order.
void AppInjectMouseMove(int32_t x, int32_t y);
// button: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
void AppInjectMouseButton(int button, bool down, int32_t x, int32_t y, int clicks = 1);
void AppInjectKey(UINT virtualKey, bool down, bool alt, bool repeat = false);
void AppInjectText(const char* utf8);
void AppInjectFocus(bool gained);
void AppInjectMinimize(bool minimized);
void AppInjectClose();
// A stall: the virtual clock jumps by seconds before the next frame.
void AppAdvanceClock(double seconds);
// The device reports itself lost; the cooperative-level test then says "lost,
// cannot reset" for notResettableSteps render steps and fails resetFailures
// resets before the reset succeeds.
void AppSimulateDeviceLoss(int notResettableSteps, int resetFailures);
// The milliseconds slept by the render step since the start.
uint64_t AppSleptMilliseconds();
void AppGetPauseCounts(int* timeCount, int* renderingCount);
