// A fresh user folder for each test of the player files, with helpers to put
// bytes into it and read them back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Common.h"
#include "Engine/StringsManager.h"
#include "Main/Input.h"
#include "Main/UserFiles.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

using Bytes = std::vector<uint8_t>;

// ASCII text as the player list stores it: UTF-16LE, "\n" as CR LF, with a
// byte-order mark unless asked otherwise.
inline Bytes UsersText(const std::string& text, bool bom = true) {
    Bytes b;
    if (bom) b = {0xFF, 0xFE};
    for (char c : text) {
        if (c == '\n') b.insert(b.end(), {'\r', 0});
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(0);
    }
    return b;
}

inline void ResetUserGlobals() {
    FreeUsers();
    g_CurrentUser = -1;
    g_UserProgress = UserProgress{};
    g_SoundsVolume = 1.0f;
    g_MusicVolume = 0.75f;
    g_Fullscreen = false;
    g_CustomCursor = false;
    g_CustomCursorOption = false;
    g_CustomCursorApplied = false;
    for (auto& row : g_HighScores) row = HighScoreRecord{};
    for (auto& row : g_ShownHighScores) row = HighScoreRecord{};
}

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velmora-userfiles-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_Dir = tmpl;
        std::u16string folder = GamePath(m_Dir) + u"\\";
        StringCchCopyW(g_UserFolder, MAX_PATH, folder.c_str());
        ResetUserGlobals();
    }

    void TearDown() override {
        ResetUserGlobals();
        g_StringsManager.ReleaseAll();
        g_UserFolder[0] = 0;
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

    void Put(const std::string& name, const Bytes& bytes) const {
        std::ofstream f(Path(name), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Bytes Get(const std::string& name) const {
        std::ifstream f(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    std::string Log() const {
        Bytes b = Get("error.log");
        return std::string(b.begin(), b.end());
    }

    // Appends a player to the list (the new-player button's way).
    static UserRecord* AddPlayer(const char16_t* name, uint32_t total = 0) {
        UserRecord* u = new UserRecord();
        StringCchCopyW(u->Name, PLAYER_NAME_UNITS, name);
        u->TotalScore = total;
        g_Users.push_back(u);
        return u;
    }

    // A progress file whose total (word 0) is the given value.
    void PutProgress(const std::string& player, uint32_t total) const {
        Bytes b(PROGRESS_FILE_SIZE, 0);
        b[0] = static_cast<uint8_t>(total);
        b[1] = static_cast<uint8_t>(total >> 8);
        b[2] = static_cast<uint8_t>(total >> 16);
        b[3] = static_cast<uint8_t>(total >> 24);
        Put(player + ".sav", b);
    }

    // A strings table with the entries the player files write and read:
    // 82 the greeting prefix, 126-135 the default high-score names.
    void LoadTestStrings() const {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LumethTexts Version=\"1.0\"><Alphabet>";
        for (char c = '!'; c <= '~'; ++c) {
            if (c == '<') xml += "&lt;";
            else if (c == '&') xml += "&amp;";
            else if (c == '>') xml += "&gt;";
            else xml += c;
        }
        xml += "</Alphabet><Texts Lang=\"en\">";
        for (int i = 0; i < 160; ++i) {
            std::string text = "x" + std::to_string(i);
            if (i == 82) text = "Welcome";
            if (i >= 126 && i <= 135) text = "Default" + std::to_string(i - 126);
            if (i == 126) text = "Championess";  // 11 characters
            xml += "<T ID=\"S" + std::to_string(i) + "\">" + text + "</T>";
        }
        xml += "</Texts></LumethTexts>\n";
        Put("strings.xml", Bytes(xml.begin(), xml.end()));
        std::u16string path = GamePath(Path("strings.xml"));
        ASSERT_EQ(g_StringsManager.LoadStringsXML(path.c_str()), S_OK);
    }

    static std::u16string Text(StringSlot entry) { return g_StringsManager.GetText(entry); }

    std::string m_Dir;
};
