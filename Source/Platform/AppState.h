// The framework's internal state, shared by App.cpp (window, device, timer,
// loop, pause, full screen) and AppEvents.cpp (events into messages and
// callbacks). Not for game code.
#pragma once

#include <deque>
#include <string>

#include "Platform/App.h"

struct SDL_Window;
struct SDL_Renderer;

struct AppEvent {
    enum Type { MouseMove, MouseButton, Wheel, Key, Text, Focus, Minimize, Leave, Close } type = MouseMove;
    int32_t x = 0, y = 0;
    int button = 0;
    bool down = false;
    int clicks = 1;
    int32_t notches = 0;
    UINT key = 0;
    bool alt = false;
    bool repeat = false;
    std::u16string text;
    bool flag = false;
};

// A question put to a short-lived child process, and its answer.
struct ChildProbe {
    int pid = -1;
    int fd = -1;  // the reading end of the child's answer
};
struct ProbeAnswer {
    enum Outcome { Answered, Failed, TimedOut } outcome = Failed;
    std::string text;  // the answer's line, without its line break
};

struct AppState {
    // Callbacks.
    PFN_DEVICECREATED created = nullptr;
    PFN_DEVICERESET reset = nullptr;
    PFN_DEVICELOST lost = nullptr;
    PFN_DEVICEDESTROYED destroyed = nullptr;
    PFN_MSGPROC msgProc = nullptr;
    PFN_KEYBOARD keyboard = nullptr;
    PFN_FRAMERENDER frameRender = nullptr;
    PFN_FRAMEMOVE frameMove = nullptr;
    PFN_MOUSE mouse = nullptr;
    bool mouseMoves = false;
    PFN_FULLSCREENTOGGLED toggled = nullptr;
    const bool* autoPause = nullptr;
    int32_t* workAreaWidth = nullptr;
    int32_t* workAreaHeight = nullptr;

    bool showCursorFullScreen = true, clipCursorFullScreen = true;
    bool allowShortcutsFullScreen = true, allowShortcutsWindowed = true;

    // Headless mode.
    bool headless = false;
    HeadlessOptions options;
    double virtualClock = 0.0;

    // Window and device.
    bool videoReady = false;
    bool videoFailed = false;
    SDL_Window* window = nullptr;
    bool headlessWindow = false;  // a window "exists" in headless mode
    SDL_Renderer* renderer = nullptr;
    // The size the window really has (AppMeasureWindow), which the device
    // letterboxes the back buffer into on every renderer.
    int windowW = 0, windowH = 0;
    ChildProbe glProbe;               // asked before the display is opened
    std::string rendererDescription;  // which renderer, and why (for the error log)
    std::string startFailure;         // why there is no window or device (for the error log)
    IDirect3DDevice9* device = nullptr;
    bool deviceCreated = false;  // the created callback succeeded
    bool deviceReset = false;    // the reset callback succeeded, no lost since
    DeviceSettings settings;
    DeviceCaps caps;
    bool windowed = true;
    bool active = true;
    bool minimized = false;

    // Device loss simulation.
    bool deviceLost = false;
    int notResettableSteps = 0;
    int resetFailures = 0;

    // Pause counters and the timer.
    int pauseTime = 0, pauseRendering = 0;
    bool timerStopped = false;
    double timerBase = 0.0, timerStop = 0.0, timerLast = 0.0;
    bool timerStarted = false;

    // Loop.
    uint64_t sleptMs = 0;
    int exitCode = 0;

    // Input.
    bool cursorShown = true;
    bool arrowCursorSet = false;  // SDL shows its arrow: nothing to tell it
    bool trackLeave = false;
    bool buttons[5] = {};
    int32_t mouseX = 0, mouseY = 0;
    // The window changed its mode or place: the pointer is asked where it
    // is, since the window may have moved under a pointer that stood still.
    bool pointerStale = false;
    // Where the pointer stood on the screen before a change of mode, while
    // it is still to be put back there (AppReturnPointerHome).
    bool pointerToReturn = false;
    int pointerHomeX = 0, pointerHomeY = 0;
    std::deque<AppEvent> injected;
};

AppState& App();

// Shared between the two files.
double AppNow();
void AppSleep(uint32_t ms);
void AppDispatch(const AppEvent& e);
// Drains SDL's queue and the injected events, dispatching each; stops early
// when the quit message is posted.
void AppPumpEvents();
void AppOnActivate(bool active);
// Forks a child that answers ask() on one line and exits; no child (pid -1)
// when that cannot be done. Only for a process with no other thread yet.
ChildProbe StartChildProbe(std::string (*ask)());
// The child's answer, waited for up to timeoutMs: Answered when it wrote one
// whole line and exited cleanly, TimedOut when it had not done so by then
// (it is then killed), else Failed. The child is reaped in every case.
ProbeAnswer FinishChildProbe(ChildProbe& probe, int timeoutMs);
// The probe's question: "renderer<TAB>OpenGL renderer" of SDL's accelerated
// renderer in a hidden window ("" after the tab when it is not OpenGL), or ""
// when there is none.
std::string AskGlRenderer();
// The OpenGL driver asked in a child (before this process connects to the
// display), when there is a graphics device node at all.
ChildProbe StartGlProbe();
struct RendererChoice {
    bool accelerated = false;  // worth making the accelerated renderer
    std::string why;           // why not
};
RendererChoice ChooseRenderer(const ProbeAnswer& glProbe);
// The window's renderer (Renderer.cpp): the accelerated one unless the probe
// found none, or a software rasteriser under it, or did not answer; else
// SDL's software renderer; null on failure. The probe is finished here.
// *description says which, and why.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, ChildProbe& glProbe, std::string* description);
// True for an OpenGL renderer string naming a software rasteriser.
bool IsSoftwareRasteriser(const std::string& glRenderer);
// Whether the device folder (/dev) holds a graphics device node: a DRM card
// or render node, or the proprietary NVIDIA driver's.
bool HasGraphicsDevice(const char* devFolder);
void AppApplyCursorClip();
// The window's size in pixels as the window system has it: asked of the X
// server under X11, else SDL's. False when it cannot be known.
bool MeasureWindow(SDL_Window* window, int* w, int* h);
// After SDL changed the window's mode: with no window manager on an X
// server, the window is placed over its display for full screen and given
// its own size back, centred on the display, for a window (nothing else
// would do either).
void AppFitWindowToMode(bool windowed);
// A change of mode moves the pointer: SDL puts it at the same place in the
// window, wherever the window went. So where it stands on the screen is
// noted before the change (under X11; elsewhere nothing is noted), and put
// back after it as soon as that spot lies inside the window; a spot outside
// the new window leaves the pointer where the window system has it. Until
// it is back (a grab can hold it inside a window still on its way to its
// new size), each change to the window tries again.
void AppNotePointerHome();
void AppReturnPointerHome();
// Records the window's real size and gives it to the device's present.
void AppMeasureWindow();
// Where the pointer is now in window pixels, asked of the window system
// (not the last motion event's); false when it is outside the window.
bool AppPointerInWindow(int32_t* x, int32_t* y);
// A window pixel in the back buffer's 1024 x 768, through the letterbox of
// the recorded window size; false when there is no picture to point at.
bool AppWindowToBackBuffer(int32_t x, int32_t y, int32_t* bx, int32_t* by);
