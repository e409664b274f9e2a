// The program's start-up, in its fixed order, and its end: the clean-up of
// everything the screens and managers loaded, then the framework's shutdown
// (lost and destroyed device events) before the global objects go.
#include "Main/Startup.h"

#include <cstdio>
#include <string>

#include "Engine/Back.h"
#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ErrorLog.h"
#include "Engine/Framework.h"
#include "Engine/Interlevel.h"
#include "Engine/MeshManager.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/Random.h"
#include "Engine/TextureManager.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Main/Device.h"
#include "Main/GUIEvents.h"
#include "Main/Input.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/CrtRand.h"
#include "Platform/Instance.h"
#include "Platform/System.h"
#include "Platform/Text.h"
#include "Platform/UserFolder.h"

HINSTANCE g_hInstance = nullptr;

namespace {
constexpr const char* kSource = "Source\\Main";

// Why the user folder is not the usual one, for the log of this run (empty
// when it is the usual one).
std::string s_UserFolderNote;

// False when the player declines to go on with a too old version.
bool CheckDirectXVersion() {
    int major = 0, minor = 0;
    WCHAR letter = u' ';
    GetDirectXVersion(&major, &minor, &letter);
    if (!IsDirectXVersionTooOld(major, minor, letter)) return true;
    WCHAR text[DIRECTX_PROMPT_CHARS];
    FormatDirectXPrompt(text, major, minor, letter);
    return ShowMessageBox(text, u"Minimum Requirements", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Fills a folder or path buffer; a text that does not fit leaves it empty, so
// that no cut path ever names another file.
void FormatPath(WCHAR* out, const WCHAR* format, const WCHAR* folder) {
    if (FAILED(StringCchPrintfW(out, MAX_PATH, format, folder))) out[0] = 0;
}

void RegisterCallbacks() {
    DXUTSetCallbackD3D9DeviceCreated(OnCreateDevice);
    DXUTSetCallbackD3D9DeviceReset(OnResetDevice);
    DXUTSetCallbackD3D9DeviceLost(OnLostDevice);
    DXUTSetCallbackD3D9DeviceDestroyed(OnDestroyDevice);
    DXUTSetCallbackMsgProc(MsgProc);
    DXUTSetCallbackKeyboard(KeyboardProc);
    DXUTSetCallbackD3D9FrameRender(OnFrameRender);
    DXUTSetCallbackFrameMove(OnFrameMove);
    DXUTSetCallbackMouse(MouseProc, true);
    // The game's own changes of the framework.
    DXUTSetCallbackFullScreenToggled(OnFullScreenToggled);
    DXUTSetAutoPauseFlag(&g_AutoPause);
    DXUTSetWorkAreaRecord(&g_WorkAreaWidth, &g_WorkAreaHeight);
}
}  // namespace

bool IsDirectXVersionTooOld(int major, int minor, WCHAR letter) {
    if (major < 9) return true;
    return major == 9 && minor == 0 && letter < u'c';
}

void FormatDirectXPrompt(WCHAR out[DIRECTX_PROMPT_CHARS], int major, int minor, WCHAR letter) {
    WCHAR first[256];
    StringCchPrintfW(first, 256,
                     u"You need to update your DirectX version to DirectX 9.0c\nYour current DirectX version is "
                     u"%d.%d%c\n",
                     major, minor, static_cast<int>(letter));
    StringCchCopyW(out, DIRECTX_PROMPT_CHARS, first);
    // What the drawing layer needs here is a current SDL (and the libraries
    // beside it), which the distribution's packages provide.
    StringCchCatW(out, DIRECTX_PROMPT_CHARS,
                  u"Install your distribution's current packages of the libraries the game runs on (on Debian: "
                  u"libsdl2-2.0-0, libvorbisfile3, libpng16-16, libjpeg62-turbo, libpugixml1v5, libbox2d2)\n");
    StringCchCatW(out, DIRECTX_PROMPT_CHARS,
                  u"\n The application may not work properly if run.  Do you wish to continue anyway?");
}

bool CheckSingleInstance(const WCHAR* name) {
    // Another instance holds the lock: this start ends. When no lock can be
    // had at all, the game goes on as if alone.
    return AcquireInstanceLock(name) != InstanceLock::HeldElsewhere;
}

HRESULT InitApp() {
    ResetErrorLog();
    if (!s_UserFolderNote.empty())
        ReportError(REPORT_WARNING, kSource, __LINE__, u"%s", Utf8ToUtf16(s_UserFolderNote).c_str());
    g_CreditsEnding = false;
    g_AutoPause = false;
    g_TransitionActive = false;
    g_pSnapshotTexture = nullptr;
    g_MouseLeft = 0;
    g_MouseRight = 0;
    g_Box.Reset();
    g_ControlsManager.SetEventHandler(OnGUIEvent);
    g_Screen = 0;
    DXUTSetCursorSettings(true, true);

    D3DXMatrixIdentity(&g_matIdentity);
    g_Material = D3DMATERIAL9{};
    for (int i = 0; i < 4; ++i) g_Material.diffuse[i] = g_Material.ambient[i] = 1.0f;
    InitQuadVertices();

    WCHAR path[MAX_PATH];
    FormatPath(path, u"%s\\strings.xml", g_DataFolder);
    HRESULT hr = g_StringsManager.LoadStringsXML(path);
    if (FAILED(hr)) {
        ReportError(REPORT_CRITICAL, kSource, __LINE__, u"Critical Error! Failed loading strings XML.");
        return hr;
    }
    g_StringsManager.ReportMisplacedEntries(path);
    g_StringsManager.FormatString(STR_SLOT_VERSION, u"v%s", u"2.0.99");
    return S_OK;
}

void InitSound() {
    if (FAILED(g_pSoundManager->Init(DXUTGetHWND(), 2, 44100, 16)))
        ReportError(REPORT_WARNING, kSource, __LINE__,
                    u"Failed INITSOUND->g_pSoundManager->Init()\nSOUNDS WILL BE DISABLED!\n");
}

void CleanupApp() {
    FreeUsers();
    g_Back.Unload();
    g_ControlsManager.Unload();
    g_Interlevel.Unload();
    g_Box.Unload();
    g_ParticlesManager.Destroy();
    g_Playground.UnloadLevel();
    g_TexturedFontsManager.ReleaseAll();
    g_pFontSmall = g_pFontMed = g_pFontOrange = g_pFontComic = nullptr;  // they pointed into the manager
    g_pSoundManager->ReleaseAll();
    g_MeshManager.ReleaseAll();
    g_TextureManager.ReleaseAll();
}

bool StartGame(HINSTANCE instance, int* exitCode) {
    *exitCode = 0;
    // Under a file-size limit a write fails and is told like a full disk's.
    IgnoreFileSizeSignal();
    ClearCriticalErrorFlag();
    // A failure before the window (no strings file, say) is shown too.
    AppUseDesktopMessageBoxes();
    CrtSRand(GetTickCount());
    g_Random.Seed(GetTickCount());
    g_hInstance = instance;
    g_CustomCursor = false;
    g_MouseOutside = false;

    // Nothing is written before this: a second start ends here with 0.
    if (!CheckSingleInstance(u"VelmoraWindowClass")) return false;

    GetModuleFolder(g_ExeFolder, MAX_PATH);
    if (!ChooseUserFolder(g_ExeFolder, g_UserFolder, MAX_PATH, &s_UserFolderNote)) g_UserFolder[0] = 0;
    // The log is not there yet: the error stream hears it now, the log once
    // it has been emptied for this run.
    if (!s_UserFolderNote.empty()) fprintf(stderr, "%s", s_UserFolderNote.c_str());
    // One game per user folder as well, whatever runtime folder this start
    // has: a start that finds the folder in use ends as a second one does.
    if (AcquireUserFolderLock(g_UserFolder) == InstanceLock::HeldElsewhere) return false;
    FormatPath(g_TempFilePath, u"%sdata.tmp", g_UserFolder);
    FormatPath(g_DataFolder, u"%sData", g_ExeFolder);

    if (!CheckDirectXVersion()) {
        *exitCode = -1;
        return false;
    }

    RegisterCallbacks();
    DXUTSetCursorSettings(true, true);

    HRESULT hr = InitApp();
    if (FAILED(hr)) {
        ReportError(REPORT_CRITICAL, kSource, __LINE__, u"CRITICAL - FAILED(hr) HR=%x", hr);
        CleanupApp();
        DXUTShutdown(0);
        *exitCode = ExitCodeAfterReports(DXUTGetExitCode());
        return false;
    }

    DXUTInit(false, true, true);
    DXUTSetShortcutKeySettings(true, true);
    WCHAR title[MAX_PATH];
    StringCchPrintfW(title, MAX_PATH, u"%s", g_StringsManager.GetText(STR_TITLE) ? g_StringsManager.GetText(STR_TITLE) : u"");
    DXUTCreateWindow(title, g_hInstance);
    DXUTCreateDevice(true, kScreenWidth, kScreenHeight, IsDeviceAcceptable, ModifyDeviceSettings);
    if (*DXUTGetRendererDescription()) WriteErrorLogA("Renderer: %s\n", DXUTGetRendererDescription());
    if (!DXUTGetD3D9Device()) {
        // Nothing to play on (no display, say): the log tells why, and no
        // player file is read or written, no sound started and no screen
        // entered. The loop then ends the run with the code for no device.
        const char* why = DXUTGetStartFailure();
        WriteErrorLogA("%s", *why ? why : "The game's window or its device could not be made.\n");
        return true;
    }
    SetArrowCursor();

    LoadUsers();
    LoadProgress();
    LoadSettings();

    // On a small desktop the system cursor may be hidden by the panels: the
    // custom cursor is forced on for this run (not stored).
    if (g_WorkAreaWidth <= kScreenWidth && g_WorkAreaHeight <= kScreenHeight && !g_Fullscreen) {
        g_CustomCursorOption = true;
        WriteErrorLogA("Minimum Desktop Resolution found (1024x768) ! Forcing custom mouse cursor !\n");
    }
    if (g_Fullscreen) DXUTToggleFullScreen();

    InitSound();
    SetScreen(SCREEN_SPLASH, 0, 0);
    return true;
}

int EndGame() {
    CleanupApp();
    int code = DXUTGetExitCode();
    // The framework goes before the global objects: lost and destroyed
    // device events reach managers that are still alive.
    DXUTShutdown(code);
    // A run ended by a critical report fails, after its box was shown.
    return ExitCodeAfterReports(DXUTGetExitCode());
}

int WinMain(HINSTANCE instance, HINSTANCE, char*, int) {
    int exitCode = 0;
    if (!StartGame(instance, &exitCode)) return exitCode;
    DXUTMainLoop();
    return EndGame();
}
