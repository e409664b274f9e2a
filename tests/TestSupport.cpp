// Temporary folders, the game folders, scripted message boxes and the wait
// for another process or thread, for tests.
#include "TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace test {

// TMPDIR is used only when set and non-empty; mkdtemp fills in the XXXXXX in place, so it needs a
// writable terminated buffer, and a failure aborts since the tests have no folder to work in.
TempFolder::TempFolder() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/velmora-test-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) abort();
    // The trailing slash lets Path join a relative name directly.
    m_Native = std::string(buf.data()) + "/";
}

// The error_code form keeps a failed removal from throwing out of the destructor.
TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_Native, ec);
}

std::u16string TempFolder::Game() const { return GamePath(m_Native); }

// Creates missing parent folders and replaces any existing file.
void TempFolder::Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p(Path(rel));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::Write(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    Write(rel, std::string(bytes.begin(), bytes.end()));
}

std::string TempFolder::Read(const std::string& rel) const {
    std::ifstream in(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(const std::string& rel) const { return std::filesystem::exists(Path(rel)); }

// All four globals are saved before any is changed; g_ExeFolder is set first because g_DataFolder
// is built from it, and both game-form folders end in a backslash, so the results are the exe
// folder plus Data and the user folder plus data.tmp.
GameFolders::GameFolders() {
    WCHAR* folders[4] = {g_ExeFolder, g_DataFolder, g_UserFolder, g_TempFilePath};
    for (int i = 0; i < 4; ++i) m_Saved[i] = folders[i];
    StringCchCopyW(g_ExeFolder, MAX_PATH, exe.Game().c_str());
    StringCchPrintfW(g_DataFolder, MAX_PATH, u"%sData", g_ExeFolder);
    StringCchCopyW(g_UserFolder, MAX_PATH, user.Game().c_str());
    StringCchPrintfW(g_TempFilePath, MAX_PATH, u"%sdata.tmp", g_UserFolder);
}

GameFolders::~GameFolders() {
    WCHAR* folders[4] = {g_ExeFolder, g_DataFolder, g_UserFolder, g_TempFilePath};
    for (int i = 0; i < 4; ++i) StringCchCopyW(folders[i], MAX_PATH, m_Saved[i].c_str());
}

ScriptedMessageBoxes::ScriptedMessageBoxes(int answer) : m_Answer(answer) {
    // A new run as far as reports go: its first critical report shows a box.
    ClearQuitMessage();
    ClearCriticalErrorFlag();
    // The handler records a null text or caption as empty and returns the fixed answer; the
    // destructor removes it, since it holds this.
    SetMessageBoxHandler([this](const WCHAR* text, const WCHAR* caption, UINT type) {
        shown.push_back({text ? text : u"", caption ? caption : u"", type});
        return m_Answer;
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() {
    SetMessageBoxHandler(nullptr);
    ClearQuitMessage();
}

std::string Utf8(const std::u16string& s) { return Utf16ToUtf8(s); }

// done() is checked before the deadline, so a condition already true succeeds even with ms 0;
// between checks the thread sleeps 10 ms.
bool WaitUntil(const std::function<bool()>& done, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace test
