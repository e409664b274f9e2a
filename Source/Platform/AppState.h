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
    std::string rendererDescription;  // which renderer, and why (for the error log)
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
    int frames = 0;
    uint64_t sleptMs = 0;
    int exitCode = 0;

    // Input.
    bool cursorShown = true;
    bool trackLeave = false;
    bool buttons[5] = {};
    int32_t mouseX = 0, mouseY = 0;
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
// The window's renderer (Renderer.cpp): the accelerated one unless that is a
// software rasteriser itself, else SDL's software renderer; null on failure.
// *description says which, and why.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, std::string* description);
// True for an OpenGL renderer string naming a software rasteriser.
bool IsSoftwareRasteriser(const std::string& glRenderer);
// Whether the device folder (/dev) holds a graphics device node: a DRM card
// or render node, or the proprietary NVIDIA driver's.
bool HasGraphicsDevice(const char* devFolder);
void AppApplyCursorClip();
