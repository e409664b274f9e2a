// The headless game harness: the real start-up, loop and shutdown, driven
// frame by frame.
#include "Harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Common.h"
#include "Main/Input.h"
#include "Main/Startup.h"
#include "Platform/Files.h"
#include "Platform/Instance.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace fs = std::filesystem;

// Reads the whole file unchanged as bytes; a missing file yields an empty string.
std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GameHarness::GameHarness() : GameHarness(Options{}) {}

// XDG_DATA_HOME and XDG_RUNTIME_DIR are overwritten to point into the temporary root, so the
// game's per-user and runtime files land there. These variables are process-wide, like the message
// box handler. Each box is recorded with null text or caption kept as empty. A box whose low four
// type bits are MB_YESNO is answered with options.yesNoAnswer; every other box gets IDOK. The
// handler captures this, so the destructor must clear it.
GameHarness::GameHarness(const Options& o) : options(o) {
    char tmpl[] = "/tmp/velmora-harness-XXXXXX";
    char* dir = mkdtemp(tmpl);
    m_Root = dir ? dir : "/tmp/velmora-harness";
    MakeFolder("data");
    MakeFolder("run");
    setenv("XDG_DATA_HOME", (m_Root + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_Root + "/run").c_str(), 1);
    m_GameDir = options.gameDir;
    ClearQuitMessage();
    g_QuitRequested = false;
    SetMessageBoxHandler([this](const WCHAR* text, const WCHAR* caption, UINT type) {
        m_Boxes.push_back({Utf16ToUtf8(text ? text : u""), Utf16ToUtf8(caption ? caption : u""), type});
        return (type & 0xF) == MB_YESNO ? options.yesNoAnswer : IDOK;
    });
}

// Finish runs only for a started, unfinished game. The lock, handler, executable path override and
// quit message are then reset, so a later harness in the same process starts from nothing.
GameHarness::~GameHarness() {
    if (m_Started && !m_Finished) Finish();
    ReleaseInstanceLock();
    SetMessageBoxHandler(nullptr);
    SetExecutablePathOverride(u"");
    ClearQuitMessage();
    std::error_code ec;
    fs::remove_all(m_Root, ec);
}

std::string GameHarness::MakeFolder(const std::string& name) {
    std::string path = m_Root + "/" + name;
    fs::create_directories(path);
    return path;
}

// options.gameDir is updated too, so a later Start uses this folder. create_directory_symlink
// throws when game/Data already exists, so a second call with linkData throws.
std::string GameHarness::MakeGameFolder(bool linkData) {
    std::string game = MakeFolder("game");
    fs::create_directories(game + "/Splashes");
    if (linkData) fs::create_directory_symlink(std::string(VELMORA_GAME_DIR) + "/Data", game + "/Data");
    else fs::create_directories(game + "/Data");
    options.gameDir = game;
    m_GameDir = game;
    return game;
}

// The headless options must be in place before StartGame. The executable path override makes
// m_GameDir the folder the game takes as its own. m_Started is set first. On failure m_Finished is
// set and the lock released here, so Finish and the destructor do not call EndGame.
bool GameHarness::Start() {
    m_GameDir = options.gameDir;
    HeadlessOptions h;
    h.frameStep = options.frameStep;
    h.workAreaWidth = options.workAreaWidth;
    h.workAreaHeight = options.workAreaHeight;
    h.maxTextureSize = options.maxTextureSize;
    AppSetHeadless(h);
    SetExecutablePathOverride(GamePath(m_GameDir + "/Velmora"));
    m_Started = true;
    if (!StartGame(nullptr, &m_ExitCode)) {
        m_Finished = true;
        ReleaseInstanceLock();
        return false;
    }
    m_Running = DXUTMainLoopBegin();
    return m_Running;
}

// Once false, it stays false, and the loop is not stepped again.
bool GameHarness::Step() {
    if (!m_Running) return false;
    m_Running = DXUTMainLoopStep();
    return m_Running;
}

// If the quit arrives during the fourth step of Run(10), the result is 3.
int GameHarness::Run(int n) {
    int i = 0;
    while (i < n && Step()) ++i;
    return i;
}

// Returns -1 both on timeout and when the loop ends; pred is not checked after a failed step.
int GameHarness::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
        if (!Step()) return -1;
        if (pred()) return i;
    }
    return -1;
}

// A second call, or a call before Start, returns the stored exit code without calling EndGame
// again.
int GameHarness::Finish() {
    if (!m_Started || m_Finished) return m_ExitCode;
    m_Finished = true;
    m_Running = false;
    m_ExitCode = EndGame();
    ReleaseInstanceLock();
    return m_ExitCode;
}

// The move comes before the press so that the button event lands on the point. Down and up each
// get their own Step.
void GameHarness::Click(int32_t x, int32_t y) {
    AppInjectMouseMove(x, y);
    AppInjectMouseButton(0, true, x, y);
    Step();
    AppInjectMouseButton(0, false, x, y);
    Step();
}

IDirect3DDevice9* GameHarness::Device() const { return DXUTGetD3D9Device(); }

std::vector<uint32_t> GameHarness::Pixels() const {
    std::vector<uint32_t> px;
    if (Device()) Device()->ReadPixels(px);
    return px;
}

// Only a full kScreenWidth x kScreenHeight read-back is saved. Anything else, including no device,
// returns false without writing.
bool GameHarness::SaveFrame(const std::string& fileName) const {
    std::vector<uint32_t> px = Pixels();
    if (px.size() != static_cast<size_t>(kScreenWidth) * kScreenHeight) return false;
    fs::create_directories(VELMORA_TEST_OUT);
    return SavePixelsPNG((std::string(VELMORA_TEST_OUT) + "/" + fileName).c_str(), px.data(), kScreenWidth,
                         kScreenHeight);
}

// Lies under the data folder that XDG_DATA_HOME was pointed at in the constructor.
std::string GameHarness::UserFolder() const { return m_Root + "/data/Quillfen/Velmora/"; }

std::string GameHarness::ErrorLog() const { return ReadTextFile(UserFolder() + "error.log"); }
