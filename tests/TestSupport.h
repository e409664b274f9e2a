// Helpers shared by the tests: fresh temporary folders standing in for the
// executable and user folders, scripted message boxes, small file helpers,
// and the wait for what another process or thread does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/ContentIds.h"
#include "Platform/System.h"
#include "Platform/Types.h"

namespace test {

// An entry or a sound by its position, for tests over their own small tables
// or over every position of the game's (the game names them by ContentIds.h).
constexpr StringSlot StringAt(int32_t position) { return static_cast<StringSlot>(position); }
constexpr Sound SoundAt(int32_t position) { return static_cast<Sound>(position); }

// A new empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Native form, ending in '/'.
    const std::string& Native() const { return m_Native; }
    // Game form (backslashes), ending in a backslash.
    std::u16string Game() const;
    std::string Path(const std::string& rel) const { return m_Native + rel; }

    void Write(const std::string& rel, const std::string& bytes) const;
    void Write(const std::string& rel, const std::vector<uint8_t>& bytes) const;
    // The file's bytes; empty when it cannot be read.
    std::string Read(const std::string& rel) const;
    bool Exists(const std::string& rel) const;

private:
    std::string m_Native;
};

// While alive: g_ExeFolder and g_UserFolder point at two fresh folders,
// g_DataFolder at the executable folder's "Data" and g_TempFilePath at the
// user folder's "data.tmp". The previous values come back afterwards.
class GameFolders {
public:
    GameFolders();
    ~GameFolders();
    TempFolder exe;
    TempFolder user;

private:
    std::u16string m_Saved[4];
};

// While alive, every message box is recorded and answered with `answer`; the
// quit request is cleared at both ends.
class ScriptedMessageBoxes {
public:
    struct Box {
        std::u16string text, caption;
        UINT type;
    };
    explicit ScriptedMessageBoxes(int answer = IDOK);
    ~ScriptedMessageBoxes();
    std::vector<Box> shown;

private:
    int m_Answer;
};

std::string Utf8(const std::u16string& s);

// How long a test waits for what another process or thread does (a child's
// answer, a window, a game that should end) before it takes it as hung. It
// catches only a hang: a sanitized build on a machine loaded many times over
// stays far inside it. It is under the five minutes CTest gives a test.
constexpr int kHangMs = 120 * 1000;

// Calls done() every 10 ms until it holds or ms have passed; whether it held.
bool WaitUntil(const std::function<bool()>& done, int ms = kHangMs);

}  // namespace test
