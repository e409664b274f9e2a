// The framework: callbacks, window and device over SDL (or headless), the
// timer with its pause counters, the message loop and its render step, the
// full-screen toggle, the cursor and the work area.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/AppState.h"
#include "Platform/D3DInternal.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {

constexpr uint32_t kWidth = kScreenWidth, kHeight = kScreenHeight;

int ShowSdlMessageBox(const WCHAR* text, const WCHAR* caption, UINT type) {
    std::string t = Utf16ToUtf8(text ? text : u"");
    std::string c = Utf16ToUtf8(caption ? caption : u"");
    const bool yesNo = (type & 0xF) == MB_YESNO;
    SDL_MessageBoxButtonData yesNoButtons[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    SDL_MessageBoxButtonData okButton = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                         IDOK, "OK"};
    SDL_MessageBoxData data{};
    data.flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR
                                       : ((type & MB_ICONQUESTION) ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_INFORMATION);
    data.window = nullptr;  // no owner window
    data.title = c.c_str();
    data.message = t.c_str();
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yesNoButtons : &okButton;
    // A full-screen window holds the pointer inside itself. The box is a
    // window of its own: with no window manager to move the focus to it, it
    // could not be clicked, so the pointer is let go while it is up.
    AppState& s = App();
    // A held grab is only released if it was on, and AppApplyCursorClip afterwards sets the grab
    // from the current mode and focus rather than simply turning it back on.
    const bool held = s.window && SDL_GetWindowGrab(s.window);
    if (held) SDL_SetWindowGrab(s.window, SDL_FALSE);
    int pressed = 0;
    const int shown = SDL_ShowMessageBox(&data, &pressed);
    if (held) AppApplyCursorClip();
    // A nonzero result means no box could be shown, and SDL gives -1 when the box is closed
    // without a button; either way the text goes to stderr and the default answer (Yes or OK) is
    // returned, so callers go on as if it were accepted.
    if (shown != 0 || pressed == 0 || pressed == -1) {
        // No way to show a box (no display): the text goes to stderr.
        fprintf(stderr, "[%s]\n%s\n", c.c_str(), t.c_str());
        return yesNo ? IDYES : IDOK;
    }
    return pressed;
}

// Starts from empty caps on each call, so values from an earlier device never linger; a headless
// run with a nonzero maxTextureSize option overrides what the device reports, which lets tests
// drive the small-texture check in DXUTMainLoopBegin.
void GetCaps(AppState& s) {
    s.caps = DeviceCaps{};
    if (s.device) {
        s.caps.maxTextureWidth = s.device->GetMaxTextureWidth();
        s.caps.maxTextureHeight = s.device->GetMaxTextureHeight();
    }
    if (s.headless && s.options.maxTextureSize) {
        s.caps.maxTextureWidth = s.options.maxTextureSize;
        s.caps.maxTextureHeight = s.options.maxTextureSize;
    }
    s.caps.hardwareTransformAndLight = !s.headless;
}

D3DSURFACE_DESC BackBuffer() {
    D3DSURFACE_DESC d;
    d.Width = kWidth;
    d.Height = kHeight;
    d.Format = D3DFMT_A8R8G8B8;
    return d;
}

// Only a windowed mode records the work area, and only into the places DXUTSetWorkAreaRecord gave;
// a null place is skipped.
void RecordWorkArea(AppState& s) {
    if (!s.windowed) return;
    int32_t w = 0, h = 0;
    DXUTGetWorkArea(&w, &h);
    if (s.workAreaWidth) *s.workAreaWidth = w;
    if (s.workAreaHeight) *s.workAreaHeight = h;
}

// deviceReset pairs each successful reset with one lost callback, so calling this twice, as
// ChangeDevice and RenderStep may, tells the game only once.
void ReleaseDeviceObjects(AppState& s) {
    if (s.device && s.deviceReset) {
        s.deviceReset = false;
        if (s.lost) s.lost();
    }
}

HRESULT ResetDeviceObjects(AppState& s) {
    if (!s.device) return E_FAIL;
    D3DSURFACE_DESC desc = BackBuffer();
    HRESULT hr = s.reset ? s.reset(s.device, &desc) : S_OK;
    if (FAILED(hr)) return hr;
    s.deviceReset = true;
    return S_OK;
}

// Teardown runs in reverse order of creation: the lost and destroyed callbacks first, while the
// device still exists, then the device, and the renderer last because the device was created for
// it.
void ReleaseDevice(AppState& s) {
    ReleaseDeviceObjects(s);
    if (s.device && s.deviceCreated) {
        s.deviceCreated = false;
        if (s.destroyed) s.destroyed();
    }
    if (s.device) {
        if (s.headless) DestroyHeadlessDevice(s.device);
        else ::DestroyDevice(s.device);
        s.device = nullptr;
    }
    if (s.renderer) {
        SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
    }
}

// Switches the window's mode and resets the device objects around it.
HRESULT ChangeDevice(AppState& s, bool windowed) {
    // A change that undoes one whose pointer is not back yet keeps the
    // place it had before that one.
    if (!s.pointerToReturn) AppNotePointerHome();
    // The game's device objects are released before the window changes mode and rebuilt after it,
    // at the back-buffer size from BackBuffer.
    ReleaseDeviceObjects(s);
    HRESULT hr = S_OK;
    // When SDL refuses the mode, windowed and settings.windowed keep the old mode; the window is
    // still measured and the objects are still reset, so the game keeps drawing in the mode it
    // had.
    if (s.window && SDL_SetWindowFullscreen(s.window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        hr = E_FAIL;
    } else {
        s.windowed = windowed;
        s.settings.windowed = windowed;
        AppFitWindowToMode(windowed);
    }
    // Whatever the window system granted.
    AppMeasureWindow();
    HRESULT hrReset = ResetDeviceObjects(s);
    // A failed mode change is the error reported, even if the reset then worked; a reset failure
    // is reported only when the change itself succeeded.
    if (SUCCEEDED(hr) && FAILED(hrReset)) hr = hrReset;
    if (SUCCEEDED(hr)) RecordWorkArea(s);
    AppApplyCursorClip();
    AppReturnPointerHome();
    s.pointerStale = true;
    return hr;
}

// The first call fixes the time origin; a later call after TimerStop moves the origin forward by
// the stopped span, so paused time never counts. Example: stopped at 10.0, resumed at 12.5, base
// moves by 2.5, and the game time goes on from where it stopped.
void TimerStart(AppState& s) {
    double now = AppNow();
    if (!s.timerStarted) {
        s.timerStarted = true;
        s.timerBase = now;
        s.timerLast = now;
        s.timerStopped = false;
        return;
    }
    if (s.timerStopped) {
        s.timerBase += now - s.timerStop;
        s.timerLast = now;
        s.timerStopped = false;
    }
}

void TimerStop(AppState& s) {
    if (!s.timerStarted) TimerStart(s);
    // A second stop keeps the first stop time, so repeated pauses do not shift the timer.
    if (!s.timerStopped) {
        s.timerStop = AppNow();
        s.timerLast = s.timerStop;
        s.timerStopped = true;
    }
}

void TimerValues(AppState& s, double* time, float* elapsed) {
    if (!s.timerStarted) TimerStart(s);
    // While stopped, now stays at timerStop, and since TimerStop set timerLast to that value,
    // elapsed is 0 for every frame of a pause.
    double now = s.timerStopped ? s.timerStop : AppNow();
    *time = now - s.timerBase;
    *elapsed = static_cast<float>(now - s.timerLast);
    s.timerLast = now;
}

// The framework's idle work between messages, with the game's sleeps.
void RenderStep(AppState& s) {
    if (!s.device) return;
    // Headless runs have no real clock: each step moves the virtual clock by the fixed frame step,
    // and AppSleep adds its sleeps, so frame times are the same from run to run.
    if (s.headless) s.virtualClock += s.options.frameStep;
    if (s.deviceLost || s.pauseRendering > 0) AppSleep(500);
    if (!s.active) {
        // The guard keeps the time-pause counter at one count however many inactive steps pass;
        // AppOnActivate undoes it.
        if (s.autoPause && *s.autoPause && !DXUTIsTimePaused()) DXUTPause(true, false);
        AppSleep(100);
    }
    if (s.deviceLost && s.pauseRendering == 0) {
        // A lost device first waits out the steps in which it cannot be reset (1 s each), then the
        // simulated reset failures (0.5 s each); only after those is a real reset tried, and a
        // failure of that ends the loop.
        if (s.notResettableSteps > 0) {
            --s.notResettableSteps;
            AppSleep(1000);
            return;
        }
        ReleaseDeviceObjects(s);
        if (s.resetFailures > 0) {
            --s.resetFailures;
            AppSleep(500);
            return;
        }
        if (FAILED(ResetDeviceObjects(s))) {
            PostQuitMessage(0);
            return;
        }
        s.deviceLost = false;
    }
    double time = 0.0;
    float elapsed = 0.0f;
    // Time and elapsed are taken even while rendering is paused, so frameMove runs on every step
    // and the timer's last value stays current.
    TimerValues(s, &time, &elapsed);
    if (s.frameMove) s.frameMove(s.device, time, elapsed);
    if (s.pauseRendering == 0 && !s.deviceLost) {
        if (s.frameRender) s.frameRender(s.device, time, elapsed);
        // A failed Present marks the device lost; the next step goes through the reset path above.
        if (FAILED(s.device->Present())) s.deviceLost = true;
    }
}

}  // namespace

AppState& App() {
    // Allocated once on first use and never deleted, so the state stays usable through the whole
    // run, including shutdown.
    static AppState* state = [] {
        auto* s = new AppState();
        return s;
    }();
    return *state;
}

double AppNow() {
    AppState& s = App();
    return s.headless ? s.virtualClock : GetHighResTime();
}

void AppSleep(uint32_t ms) {
    AppState& s = App();
    s.sleptMs += ms;
    // Every sleep is counted in sleptMs; headless, it only moves the virtual clock forward instead
    // of blocking.
    if (s.headless) s.virtualClock += ms / 1000.0;
    else SleepMs(ms);
}

void AppApplyCursorClip() {
    AppState& s = App();
    if (!s.window) return;
    // The pointer is held only in full screen, when the game asked for clipping, and while the
    // window has focus, so switching away always frees it.
    bool clip = !s.windowed && s.clipCursorFullScreen && s.active;
    SDL_SetWindowGrab(s.window, clip ? SDL_TRUE : SDL_FALSE);
}

void AppOnActivate(bool active) {
    AppState& s = App();
    if (active) {
        s.active = true;
        // DXUTPause(false, false) takes one count off both pause counters (neither goes below 0),
        // undoing the pause taken on deactivation.
        DXUTPause(false, false);
        AppApplyCursorClip();
    } else {
        s.active = false;
        AppApplyCursorClip();
        if (s.autoPause && *s.autoPause && !DXUTIsTimePaused()) DXUTPause(true, false);
    }
}

// ---------------------------------------------------------------------------
void DXUTSetCallbackD3D9DeviceCreated(PFN_DEVICECREATED fn) { App().created = fn; }
void DXUTSetCallbackD3D9DeviceReset(PFN_DEVICERESET fn) { App().reset = fn; }
void DXUTSetCallbackD3D9DeviceLost(PFN_DEVICELOST fn) { App().lost = fn; }
void DXUTSetCallbackD3D9DeviceDestroyed(PFN_DEVICEDESTROYED fn) { App().destroyed = fn; }
void DXUTSetCallbackMsgProc(PFN_MSGPROC fn) { App().msgProc = fn; }
void DXUTSetCallbackKeyboard(PFN_KEYBOARD fn) { App().keyboard = fn; }
void DXUTSetCallbackD3D9FrameRender(PFN_FRAMERENDER fn) { App().frameRender = fn; }
void DXUTSetCallbackFrameMove(PFN_FRAMEMOVE fn) { App().frameMove = fn; }
// includeMouseMove decides whether plain moves reach the mouse callback, not just button events.
void DXUTSetCallbackMouse(PFN_MOUSE fn, bool includeMouseMove) {
    App().mouse = fn;
    App().mouseMoves = includeMouseMove;
}
void DXUTSetCallbackFullScreenToggled(PFN_FULLSCREENTOGGLED fn) { App().toggled = fn; }
void DXUTSetAutoPauseFlag(const bool* flag) { App().autoPause = flag; }
void DXUTSetWorkAreaRecord(int32_t* width, int32_t* height) {
    App().workAreaWidth = width;
    App().workAreaHeight = height;
}

void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen) {
    App().showCursorFullScreen = showCursorWhenFullScreen;
    App().clipCursorFullScreen = clipCursorWhenFullScreen;
}

void AppUseDesktopMessageBoxes() {
    // A handler already installed is kept, and headless runs get none.
    if (App().headless || HasMessageBoxHandler()) return;
    SetMessageBoxHandler(ShowSdlMessageBox);
}

HRESULT DXUTInit(bool, bool, bool) {
    AppState& s = App();
    if (s.headless || s.videoReady) return S_OK;
    SetMessageBoxHandler(ShowSdlMessageBox);
    const char* forced = getenv("SDL_VIDEODRIVER");
    // An unset or empty SDL_VIDEODRIVER means the driver list is ours to choose; a driver named
    // there is respected, and only then may a dummy driver count as showing a window.
    const bool chosenByUs = !forced || !*forced;
    // Left to itself, SDL falls back on drivers that draw nowhere (offscreen)
    // when there is no display: the game would run unseen, holding its lock.
    if (chosenByUs) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,kmsdrm");
    // Asked now, while no display connection (and no other thread) exists to
    // be shared with the child; the answer is taken with the renderer.
    s.glProbe = StartGlProbe();
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
    } else {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!VideoDriverShowsAWindow(driver ? driver : "", chosenByUs ? "" : forced)) {
            reason = std::string("the video driver \"") + (driver ? driver : "") + "\" shows no window";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if (!reason.empty()) {
        // The probe child is finished with 0 here because no renderer will take its answer.
        FinishChildProbe(s.glProbe, 0);
        s.videoFailed = true;
        s.startFailure = "Velmora cannot start: no display is available (" + reason +
                         ").\nStart the game from a graphical desktop session.\n";
        fputs(s.startFailure.c_str(), stderr);
        return E_FAIL;
    }
    s.videoReady = true;
    return S_OK;
}

// Real display drivers always pass; the dummy driver passes only when the forced list names it as
// a whole entry. Example: "x11,dummy" is cut into "x11" (0 to 3) and "dummy" (4 to 9), and the
// second matches; "dummyx" would not.
bool VideoDriverShowsAWindow(const std::string& driver, const std::string& forced) {
    if (driver == "x11" || driver == "wayland" || driver == "kmsdrm") return true;
    // No window at all, when that is asked for by name (the game's own tests).
    if (driver != "dummy") return false;
    size_t start = 0;
    // The <= bound also checks the empty piece after a trailing comma, and an empty forced string
    // gives one empty piece that matches nothing.
    while (start <= forced.size()) {
        size_t end = forced.find(',', start);
        if (end == std::string::npos) end = forced.size();
        if (forced.compare(start, end - start, "dummy") == 0) return true;
        start = end + 1;
    }
    return false;
}

void DXUTSetShortcutKeySettings(bool allowWhenFullscreen, bool allowWhenWindowed) {
    App().allowShortcutsFullScreen = allowWhenFullscreen;
    App().allowShortcutsWindowed = allowWhenWindowed;
}

HRESULT DXUTCreateWindow(const WCHAR* title, HINSTANCE) {
    AppState& s = App();
    if (s.window || s.headlessWindow) return S_OK;
    if (s.headless) {
        s.headlessWindow = true;
    } else {
        // A window system that failed to start has said so once already.
        if (s.videoFailed || (!s.videoReady && FAILED(DXUTInit(false, true, true)))) return E_FAIL;
        // The framework keeps at most 255 characters of the title.
        std::u16string t(title ? title : u"");
        // The cut counts UTF-16 units before the conversion to UTF-8.
        if (t.size() > 255) t.resize(255);
        s.window = SDL_CreateWindow(Utf16ToUtf8(t).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    static_cast<int>(kWidth), static_cast<int>(kHeight), 0);
        if (!s.window) {
            s.startFailure = std::string("Velmora cannot open its window: ") + SDL_GetError() + "\n";
            fputs(s.startFailure.c_str(), stderr);
            return E_FAIL;
        }
        SDL_SetWindowMinimumSize(s.window, static_cast<int>(kWidth), static_cast<int>(kHeight));
        SDL_StartTextInput();
    }
    // WM_CREATE goes to the message callback both for a real window and for the headless one.
    if (s.msgProc) {
        bool noFurther = false;
        s.msgProc(DXUTGetHWND(), WM_CREATE, 0, 0, &noFurther);
    }
    return S_OK;
}

HRESULT DXUTCreateDevice(bool windowed, uint32_t width, uint32_t height, PFN_ISDEVICEACCEPTABLE acceptable,
                         PFN_MODIFYDEVICESETTINGS modify) {
    AppState& s = App();
    if (s.device) return S_OK;
    if (!s.window && !s.headlessWindow) return E_FAIL;
    // The back buffer is always 1024 x 768, in a window and in full screen.
    (void)width;
    (void)height;
    // Settings start from defaults on each creation; the modify callback below may change them.
    s.settings = DeviceSettings{};
    s.settings.windowed = windowed;
    if (s.headless) {
        s.device = CreateHeadlessDevice();
        s.rendererDescription = "software (headless)";
    } else {
        // An accelerated renderer scales the game's textures into a larger
        // window smoothly, whichever ones the game leaves to SDL's default.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        s.renderer = CreateWindowRenderer(s.window, s.glProbe, &s.rendererDescription);
        if (!s.renderer) {
            s.startFailure = std::string("Could not create the renderer: ") + SDL_GetError();
            ShowMessageBox(Utf8ToUtf16(s.startFailure).c_str(), u"Velmora", MB_OK | MB_ICONERROR);
            s.startFailure += "\n";
            return E_FAIL;
        }
        // The device letterboxes the back buffer into the window itself, on
        // SDL's software renderer and an accelerated one alike (the same box,
        // which the mouse is mapped back through): told the window's size.
        s.device = CreateDeviceForRenderer(s.renderer);
        AppMeasureWindow();
    }
    if (!s.device) {
        ReleaseDevice(s);
        return E_FAIL;
    }
    GetCaps(s);
    s.caps.hardwareTransformAndLight = true;
    if (acceptable && !acceptable(&s.caps, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, windowed)) {
        ReleaseDevice(s);
        s.startFailure = "No acceptable display device was found.\n";
        ShowMessageBox(u"No acceptable display device was found.", u"Velmora", MB_OK | MB_ICONERROR);
        return E_FAIL;
    }
    if (modify) modify(&s.settings, &s.caps);
    // Only the default present interval turns vsync on; any other value the modify callback chose
    // turns it off.
    if (s.renderer) SDL_RenderSetVSync(s.renderer, s.settings.presentInterval == PRESENT_INTERVAL_DEFAULT ? 1 : 0);

    D3DSURFACE_DESC desc = BackBuffer();
    HRESULT hr = s.created ? s.created(s.device, &desc) : S_OK;
    if (FAILED(hr)) {
        ReleaseDevice(s);
        return hr;
    }
    s.deviceCreated = true;
    // The SDL window was created windowed (flags 0), so the state says so before ChangeDevice
    // switches it; a windowed start just resets the objects and records the work area.
    s.windowed = true;
    if (!windowed) {
        hr = ChangeDevice(s, false);
    } else {
        hr = ResetDeviceObjects(s);
        if (SUCCEEDED(hr)) RecordWorkArea(s);
    }
    if (FAILED(hr)) {
        ReleaseDevice(s);
        return hr;
    }
    return S_OK;
}

bool DXUTMainLoopBegin() {
    AppState& s = App();
    if (!s.device) {
        s.exitCode = 1;
        return false;
    }
    GetCaps(s);
    // A reported size of 0 is read as unknown, not small; anything from 1 to 1023 asks the player.
    // Example: 512 gives the Yes/No box, and a No stops before the loop starts.
    auto small = [](uint32_t v) { return v != 0 && v < 1024; };
    if (small(s.caps.maxTextureWidth) || small(s.caps.maxTextureHeight)) {
        const WCHAR* text =
            u"- Your graphics card doesn't support large textures (1024x1024) or it doesn't have enough video "
            u"memory\n\n The application may not work properly if run.  Do you wish to continue?";
        if (ShowMessageBox(text, u"Minimum Requirements", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }
    return true;
}

bool DXUTMainLoopStep() {
    AppState& s = App();
    // Quit is checked again after the events are handled, so a quit posted while pumping skips the
    // render step.
    if (IsQuitPosted()) return false;
    AppPumpEvents();
    if (IsQuitPosted()) return false;
    RenderStep(s);
    return true;
}

HRESULT DXUTMainLoop() {
    if (!DXUTMainLoopBegin()) return E_FAIL;
    while (DXUTMainLoopStep()) {
    }
    return S_OK;
}

int DXUTGetExitCode() { return App().exitCode; }

void DXUTShutdown(int exitCode) {
    AppState& s = App();
    ReleaseDevice(s);
    if (s.window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
    if (s.videoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    FinishChildProbe(s.glProbe, 0);  // a probe whose answer was never taken
    // An exit code already set, such as 1 from a missing device, wins over the one passed in; the
    // whole state is then cleared to defaults (the headless choice included), keeping only that
    // code.
    int code = s.exitCode ? s.exitCode : exitCode;
    s = AppState{};
    s.exitCode = code;
}

HWND DXUTGetHWND() {
    AppState& s = App();
    if (s.window) return s.window;
    // Headless, the state's own address serves as a non-null handle, so callers that test the
    // window for null still go on.
    return s.headlessWindow ? static_cast<HWND>(&s) : nullptr;
}
const char* DXUTGetRendererDescription() { return App().rendererDescription.c_str(); }
const char* DXUTGetStartFailure() { return App().startFailure.c_str(); }

// Compares major, minor and patch in turn; the first difference decides, and equal versions
// suffice. Example: running {2,26,0} against built {2,24,1} passes at the minor number; {2,0,20}
// against {2,0,22} fails at the patch.
bool LibraryVersionSuffices(const int running[3], const int built[3]) {
    for (int i = 0; i < 3; ++i)
        if (running[i] != built[i]) return running[i] > built[i];
    return true;
}

void GetDirectXVersion(int* major, int* minor, WCHAR* letter) {
    SDL_version linked;
    SDL_GetVersion(&linked);
    const int running[3] = {linked.major, linked.minor, linked.patch};
    const int built[3] = {SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL};
    // Version 9.0c is reported when the linked SDL is at least the one built against, else 0.0
    // with a blank letter.
    const bool served = LibraryVersionSuffices(running, built);
    *major = served ? 9 : 0;
    *minor = 0;
    *letter = served ? u'c' : u' ';
}

IDirect3DDevice9* DXUTGetD3D9Device() { return App().device; }
bool DXUTIsWindowed() { return App().windowed; }
bool DXUTIsTimePaused() { return App().pauseTime > 0; }
bool DXUTIsRenderingPaused() { return App().pauseRendering > 0; }

void DXUTPause(bool pauseTime, bool pauseRendering) {
    AppState& s = App();
    // Each call adds or removes one count per counter, floored at 0, so pauses nest: two pauses
    // need two unpauses. The timer follows only the time counter.
    s.pauseTime += pauseTime ? 1 : -1;
    if (s.pauseTime < 0) s.pauseTime = 0;
    s.pauseRendering += pauseRendering ? 1 : -1;
    if (s.pauseRendering < 0) s.pauseRendering = 0;
    if (s.pauseTime > 0) TimerStop(s);
    else TimerStart(s);
}

HRESULT DXUTToggleFullScreen() {
    AppState& s = App();
    if (!s.device) return E_FAIL;
    // Time and rendering stay paused during the switch, so no frame is moved or drawn halfway
    // through it.
    DXUTPause(true, true);
    const bool target = !s.windowed;
    HRESULT hr = ChangeDevice(s, target);
    // When the new mode fails, the old one is restored; the first error is still returned, and the
    // toggled callback runs either way.
    if (FAILED(hr) && FAILED(ChangeDevice(s, !target))) {
        // Neither mode works: the framework shuts down.
        PostQuitMessage(0);
    }
    DXUTPause(false, false);
    if (s.toggled) s.toggled();
    return hr;
}

double DXUTGetTime() {
    AppState& s = App();
    if (!s.timerStarted) return 0.0;
    // With the timer stopped, the time stays at the stop point.
    return (s.timerStopped ? s.timerStop : AppNow()) - s.timerBase;
}

void DXUTGetWorkArea(int32_t* width, int32_t* height) {
    AppState& s = App();
    // The headless options' sizes stand in when there is no window or SDL cannot give the
    // display's usable bounds.
    int32_t w = s.options.workAreaWidth, h = s.options.workAreaHeight;
    if (s.window) {
        SDL_Rect r{};
        int display = SDL_GetWindowDisplayIndex(s.window);
        if (display >= 0 && SDL_GetDisplayUsableBounds(display, &r) == 0) {
            w = r.w;
            h = r.h;
        }
    }
    if (width) *width = w;
    if (height) *height = h;
}

void SetArrowCursor() {
    AppState& s = App();
    s.cursorShown = true;
    // The game asks for the arrow on every mouse move, and SDL would tell the
    // window system each time (a request and a flush): only a change is
    // passed on.
    if (s.videoReady && !s.arrowCursorSet) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_ShowCursor(SDL_ENABLE);
        s.arrowCursorSet = true;
    }
}

void RemoveSystemCursor() {
    AppState& s = App();
    s.cursorShown = false;
    s.arrowCursorSet = false;
    // Clearing arrowCursorSet makes the next SetArrowCursor show the arrow again.
    if (s.videoReady) SDL_ShowCursor(SDL_DISABLE);
}

bool IsSystemCursorShown() { return App().cursorShown; }
void TrackMouseLeave() { App().trackLeave = true; }

// ---------------------------------------------------------------------------
void AppSetHeadless(const HeadlessOptions& options) {
    AppState& s = App();
    s.headless = true;
    s.options = options;
    // Starting at 1000 rather than 0 keeps game times positive; only differences are used.
    s.virtualClock = 1000.0;  // any origin: only differences count
}

void AppAdvanceClock(double seconds) { App().virtualClock += seconds; }

// Drives RenderStep's lost-device path: the given counts of steps wait before resetting and of
// resets fail before the real one.
void AppSimulateDeviceLoss(int notResettableSteps, int resetFailures) {
    AppState& s = App();
    s.deviceLost = true;
    s.notResettableSteps = notResettableSteps;
    s.resetFailures = resetFailures;
}

uint64_t AppSleptMilliseconds() { return App().sleptMs; }

void AppGetPauseCounts(int* timeCount, int* renderingCount) {
    if (timeCount) *timeCount = App().pauseTime;
    if (renderingCount) *renderingCount = App().pauseRendering;
}
