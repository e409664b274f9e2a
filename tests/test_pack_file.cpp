// The pack reader: exact-name lookup, the directory walk and its damaged
// forms, seeking, and extraction into the private temporary file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "Engine/Common.h"
#include "Engine/PackFile.h"
#include "TestSupport.h"

namespace {

struct Entry {
    std::string name;
    std::string data;
};

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A pack as the format has it; the caller may then damage it.
std::string BuildPack(const std::vector<Entry>& entries, uint8_t version = 1) {
    std::string out(1, static_cast<char>(version));
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        out.push_back(static_cast<char>(e.name.size()));
        out += e.name;
        PutU32(out, static_cast<uint32_t>(e.data.size()));
    }
    for (const auto& e : entries) out += e.data;
    return out;
}

const WCHAR* kPack = u"Sounds\\sounds.sfp";

class PackFileTest : public ::testing::Test {
protected:
    void WritePack(const std::string& bytes) { folders.exe.Write("Data/Sounds/sounds.sfp", bytes); }
    test::GameFolders folders;
    CFileLibrary lib;
};

}  // namespace

TEST_F(PackFileTest, LookupIsByExactName) {
    WritePack(BuildPack({{"snd1.ogg", "one"}, {"snd10.ogg", "ten"}, {"", "anon"}, {"snd1.ogg", "dup"}}));
    struct Case {
        const char* name;
        int32_t want;
    } cases[] = {
        {"snd1.ogg", 0},       // the first of two records with one name
        {"snd10.ogg", 1},
        {"snd1", -1},          // a prefix of a stored name
        {"snd10.ogg.bak", -1}, // a stored name followed by more characters
        {"SND1.OGG", -1},      // case-sensitive
        {"", -1},
        {"missing.ogg", -1},   // the empty stored name answers nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lib.FindEntry(kPack, c.name), c.want) << c.name;
        EXPECT_EQ(lib.m_File, nullptr) << "left open after looking up " << c.name;
    }
}

// The pack is looked for in the data folder the shell chose, wherever that
// is, not in a folder of its own making beside the executable.
TEST_F(PackFileTest, ThePackComesFromTheShellsDataFolder) {
    WritePack(BuildPack({{"a", "beside the executable"}}));
    test::TempFolder elsewhere;
    elsewhere.Write("Sounds/sounds.sfp", BuildPack({{"a", "in the data folder"}}));
    StringCchCopyW(g_DataFolder, MAX_PATH, elsewhere.Game().c_str());
    g_DataFolder[std::char_traits<char16_t>::length(g_DataFolder) - 1] = 0;  // no closing backslash
    std::vector<uint8_t> out;
    ASSERT_EQ(lib.ReadEntry(kPack, 0, out), S_OK);
    EXPECT_EQ(std::string(out.begin(), out.end()), "in the data folder");
}

TEST_F(PackFileTest, WrongVersionOrMissingPackFindsNothing) {
    EXPECT_EQ(lib.FindEntry(kPack, "a"), -1);
    EXPECT_EQ(lib.SeekEntry(kPack, 0), -1);
    EXPECT_EQ(lib.ExtractEntry(kPack, 0), E_FAIL);
    WritePack(BuildPack({{"a", "xyz"}}, 2));
    EXPECT_EQ(lib.FindEntry(kPack, "a"), -1);
    EXPECT_EQ(lib.SeekEntry(kPack, 0), 3);  // seeking does not test the version
    lib.Close();
}

TEST_F(PackFileTest, SeekPositionsAtTheEntrysData) {
    WritePack(BuildPack({{"a", "first"}, {"bb", "second!"}, {"ccc", "3"}}));
    EXPECT_EQ(lib.SeekEntry(kPack, 1), 7);
    ASSERT_NE(lib.m_File, nullptr);
    char buf[8] = {};
    ASSERT_EQ(fread(buf, 1, 7, lib.m_File), 7u);
    EXPECT_EQ(std::string(buf), "second!");
    // The index equal to the count names no entry; beyond it the pack closes.
    EXPECT_EQ(lib.SeekEntry(kPack, 3), -1);
    EXPECT_NE(lib.m_File, nullptr);
    EXPECT_EQ(lib.SeekEntry(kPack, 4), -1);
    EXPECT_EQ(lib.m_File, nullptr);
}

TEST_F(PackFileTest, DamagedDirectoriesFailCleanly) {
    std::string good = BuildPack({{"a.ogg", "AAAA"}, {"b.ogg", "BBBB"}});
    std::string truncated = good.substr(0, 5 + 10 + 3);  // ends inside the second record
    std::string hugeCount = good;
    hugeCount[1] = hugeCount[2] = hugeCount[3] = hugeCount[4] = '\xFF';
    std::string hugeSize = BuildPack({{"a.ogg", "AAAA"}});
    hugeSize[5 + 1 + 5] = '\xF0';  // size 0xF0FFFFFF..
    hugeSize[5 + 1 + 5 + 1] = hugeSize[5 + 1 + 5 + 2] = hugeSize[5 + 1 + 5 + 3] = '\xFF';
    std::string sizeBeyond = BuildPack({{"a.ogg", "AAAA"}, {"b.ogg", "BBBB"}});
    sizeBeyond.resize(sizeBeyond.size() - 1);  // the last entry's data is one byte short
    std::string headerOnly("\x01\x05", 2);

    struct Case {
        const char* what;
        std::string bytes;
        int32_t findB;   // FindEntry("b.ogg")
        int64_t seek0;   // SeekEntry(0)
        int64_t seek1;   // SeekEntry(1)
    } cases[] = {
        {"truncated directory", truncated, -1, -1, -1},
        {"huge count", hugeCount, 1, -1, -1},
        {"size beyond the file", hugeSize, -1, -1, -1},
        {"last entry one byte short", sizeBeyond, 1, 4, -1},
        {"count cut off", headerOnly, -1, -1, -1},
    };
    for (const auto& c : cases) {
        WritePack(c.bytes);
        EXPECT_EQ(lib.FindEntry(kPack, "b.ogg"), c.findB) << c.what;
        EXPECT_EQ(lib.FindEntry(kPack, "zzz"), -1) << c.what << ": no phantom record past the end";
        EXPECT_EQ(lib.SeekEntry(kPack, 0), c.seek0) << c.what;
        EXPECT_EQ(lib.SeekEntry(kPack, 1), c.seek1) << c.what;
        if (c.seek1 < 0) {
            EXPECT_EQ(lib.ExtractEntry(kPack, 1), E_FAIL) << c.what;
        }
        lib.Close();
    }
}

TEST_F(PackFileTest, ExtractionReplacesTheTemporaryFile) {
    WritePack(BuildPack({{"a", "short"}, {"b", "the second entry"}}));
    folders.user.Write("data.tmp", std::string(100, '#'));
    ASSERT_EQ(lib.ExtractEntry(kPack, 1), S_OK);
    EXPECT_EQ(lib.m_File, nullptr);
    EXPECT_EQ(folders.user.Read("data.tmp"), "the second entry");
    ASSERT_EQ(lib.ExtractEntry(kPack, 0), S_OK);
    EXPECT_EQ(folders.user.Read("data.tmp"), "short");
    struct stat st{};
    ASSERT_EQ(stat(folders.user.Path("data.tmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PackFileTest, EmptyEntryCannotBeExtracted) {
    WritePack(BuildPack({{"empty", ""}, {"b", "x"}}));
    EXPECT_EQ(lib.SeekEntry(kPack, 0), 0);
    EXPECT_EQ(lib.ExtractEntry(kPack, 0), E_FAIL);
    EXPECT_FALSE(folders.user.Exists("data.tmp"));
}

TEST_F(PackFileTest, TemporaryFileDoesNotFollowALink) {
    WritePack(BuildPack({{"a", "payload"}}));
    folders.user.Write("victim", "keep me");
    ASSERT_EQ(symlink(folders.user.Path("victim").c_str(), folders.user.Path("data.tmp").c_str()), 0);
    EXPECT_EQ(lib.ExtractEntry(kPack, 0), E_FAIL);
    EXPECT_EQ(folders.user.Read("victim"), "keep me");
}
