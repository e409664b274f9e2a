// The generated strings file: it loads through the game's strings manager
// without a single warning, holds every fixed position the code draws, and
// the generator writes the same bytes on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Platform/Files.h"
#include "TestSupport.h"

namespace {

// Each test starts with a cleared error log and the game's own strings file loaded into sm, and a
// failed load stops the test in SetUp. The error log that LoadsWithoutAnyReport reads is the one
// kept in folders.user.
class GeneratedStrings : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is cleared before the load, so anything found in it later was written by this
        // load alone.
        ResetErrorLog();
        std::u16string path = GamePath(std::string(VELMORA_GAME_DIR) + "/Data/strings.xml");
        ASSERT_EQ(sm.LoadStringsXML(path.c_str()), S_OK);
    }
    // Turns a position into the entry handle test::StringAt gives for it, then reads that entry's
    // text.
    std::u16string Text(int i) const { return sm.GetText(test::StringAt(i)); }
    test::GameFolders folders;
    test::ScriptedMessageBoxes boxes;
    CStringsManager sm;
};

// Only ASCII letters and digits pass, so an accented letter in a default name fails the check.
bool IsLetterOrDigit(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

}  // namespace

TEST_F(GeneratedStrings, LoadsWithoutAnyReport) {
    EXPECT_EQ(folders.user.Read("error.log"), "");
    EXPECT_GE(sm.GetCount(), 208);  // 207 positions and the fallback
    EXPECT_EQ(std::u16string(sm.m_Language), u"en");
}

TEST_F(GeneratedStrings, FixedPositions) {
    struct Case {
        int position;
        const char16_t* id;
        const char16_t* text;  // nullptr: any non-empty text
    } cases[] = {
        {0, u"STR_TITLE", u"Velmora"},
        {17, u"STR_BTN_BACKTOMAP", nullptr},
        {29, u"STR_PAUSED", nullptr},
        {56, u"STR_CLICK_CONTINUE", nullptr},
        {58, u"STR_POPUP_HINT", nullptr},
        {81, u"STR_SLOT_VERSION", nullptr},
        {88, u"STR_SLOT_HUD_LEVEL", nullptr},
        {99, u"STR_LEVEL", nullptr},
        {184, u"STR_SLOT_HUD_LEVELNUM", nullptr},
        {200, u"STR_LOST_GOAL", nullptr},
        {203, u"STR_INTRO_TIME", nullptr},
        {204, u"STR_LOST_NOMOVES", nullptr},
        {205, u"STR_TUT_SWAPLESSON", nullptr},
        {206, u"STR_LBL_QUIT_UNSAVED", nullptr},
    };
    for (const auto& c : cases) {
        // Each id must sit at exactly its listed position; a shift in the file's order moves every
        // later index and fails here.
        EXPECT_EQ(sm.getStrIdx(c.id), c.position) << test::Utf8(c.id);
        // The length is checked even where no exact text is expected, so an entry can't be present
        // but empty.
        EXPECT_GT(sm.GetEntry(test::StringAt(c.position))->length, 0) << c.position;
        if (c.text) {
            EXPECT_EQ(Text(c.position), c.text) << c.position;
        }
    }
    // Entry 201, once the width the mini-game stretched 200 to, keeps its text.
    EXPECT_EQ(Text(200), Text(201));
    // The board copies 89 into 90 and 99 into 88.
    EXPECT_EQ(Text(88), Text(99));
    EXPECT_EQ(Text(89), Text(90));
}

TEST_F(GeneratedStrings, BlocksOfPositions) {
    // Default high-score names: letters and digits a player could type, at most 10.
    for (int i = 126; i <= 135; ++i) {
        std::u16string name = Text(i);
        // An empty name or one longer than ten characters fails for that position.
        EXPECT_TRUE(name.size() >= 1 && name.size() <= 10) << i;
        for (char16_t c : name) EXPECT_TRUE(IsLetterOrDigit(c)) << i;
    }
    // Chapter names, credits lines, tutorials, the HUD and the results texts.
    for (int i : {2, 3, 4, 5, 10, 38, 45, 46, 49, 50, 59, 61, 65, 82, 84, 104, 109, 111, 182, 183, 193, 197, 198, 199,
                  202})
        EXPECT_GT(sm.GetEntry(test::StringAt(i))->length, 0) << i;
    // Both bounds are inclusive: positions 112 to 125, then 157 to 179 on the next line.
    for (int i = 112; i <= 125; ++i) EXPECT_GT(sm.GetEntry(test::StringAt(i))->length, 0) << i;
    for (int i = 157; i <= 179; ++i) EXPECT_GT(sm.GetEntry(test::StringAt(i))->length, 0) << i;
    // Tutorials are sentences that explain something, not labels.
    for (int i = 170; i <= 179; ++i) EXPECT_GT(sm.GetEntry(test::StringAt(i))->length, 60) << i;
}

TEST_F(GeneratedStrings, EveryEntryHasItsOwnIdAndEveryGlyph) {
    std::set<uint32_t> ids;
    for (int i = 0; i < sm.GetCount(); ++i) {
        CTextString* e = sm.GetEntry(test::StringAt(i));
        // The fallback entry is the one exempt from the id checks. Every other entry needs a
        // non-zero id, and set::insert reports false for an id already seen.
        if (i != sm.m_FallbackIdx) {
            EXPECT_NE(e->id, 0u) << i;
            EXPECT_TRUE(ids.insert(e->id).second) << "position " << i << " repeats an id";
        }
        WCHAR missing[260];
        // IndexText must find every glyph of the entry; the buffer it fills is printed when it
        // does not.
        EXPECT_EQ(sm.IndexText(e, missing), 0) << i << ": " << test::Utf8(missing);
    }
}

TEST_F(GeneratedStrings, AlphabetHoldsWhatPlayersTypeOnce) {
    // The alphabet is built from its pointer and its stored length rather than read up to a
    // terminator.
    std::u16string alphabet(sm.m_Alphabet, static_cast<size_t>(sm.m_AlphabetLength));
    EXPECT_LT(alphabet.size(), 5000u);
    std::set<char16_t> seen;
    for (char16_t c : alphabet) {
        EXPECT_TRUE(seen.insert(c).second) << "repeated glyph " << int(c);
        EXPECT_NE(c, u' ');
        EXPECT_NE(c, u'\n');
    }
    // Every printable ASCII character from '!' (33) to '~' (126) must appear exactly once; space
    // is excluded at 33's lower bound and checked above.
    for (char16_t c = 33; c < 127; ++c) EXPECT_EQ(seen.count(c), 1u) << char(c);
}

namespace {

// Maps each regular file's path, relative to root, to its whole content. A file that fails to open
// still gets an entry, with empty bytes. The ordered map makes the comparison independent of
// directory order.
std::map<std::string, std::string> ReadTree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string rel = std::filesystem::relative(e.path(), root).string();
        std::FILE* f = std::fopen(e.path().c_str(), "rb");
        std::string bytes;
        char buf[65536];
        size_t n;
        while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        if (f) std::fclose(f);
        files[rel] = std::move(bytes);
    }
    return files;
}

}  // namespace

TEST(Generator, WritesTheSameBytesOnEveryRun) {
    test::TempFolder a, b;
    // The two runs side by side, each into a folder of its own.
    const test::TempFolder* dirs[2] = {&a, &b};
    std::string cmds[2];
    int codes[2] = {-1, -1};
    std::thread runs[2];
    for (int i = 0; i < 2; ++i) {
        // Both paths are single-quoted for the shell and stdout is discarded. The target is
        // Native() with "game" appended, which is the folder read back through Path("game").
        cmds[i] = std::string("'") + VELMORA_GEN_EXE + "' '" + dirs[i]->Native() + "game' > /dev/null";
        // Everything is captured by reference except i, which is copied, so each thread writes
        // only its own slot in codes.
        runs[i] = std::thread([&, i] { codes[i] = std::system(cmds[i].c_str()); });
    }
    for (std::thread& t : runs) t.join();
    // A non-zero exit from either run fails the test before any comparison.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(codes[i], 0) << cmds[i];
    auto first = ReadTree(a.Path("game")), second = ReadTree(b.Path("game"));
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.count("Data/strings.xml"));
    // Equal sizes plus every path of the first run being found in the second means both runs wrote
    // the same set of paths.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [rel, bytes] : first) {
        auto it = second.find(rel);
        ASSERT_NE(it, second.end()) << rel << " written only once";
        EXPECT_TRUE(it->second == bytes) << rel << " differs between runs";
    }
}
