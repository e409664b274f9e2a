// The strings manager: loading the strings file and its damaged forms, the
// alphabet indexing, lookups by id and position, and the text slots.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Platform/Text.h"
#include "TestSupport.h"

namespace {

// A minimal strings document with the given alphabet, texts and Version attribute, its texts in
// language "en".
std::string Doc(const std::string& alphabet, const std::string& texts, const std::string& version = "1.0") {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LumethTexts Version=\"" + version + "\"><Alphabet>" +
           alphabet + "</Alphabet><Texts Lang=\"en\">" + texts + "</Texts></LumethTexts>\n";
}

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetErrorLog(); }
    // Writes the document to Data/strings.xml of the game folder, then loads the file at the path
    // built from g_DataFolder.
    HRESULT Load(const std::string& xml) {
        folders.exe.Write("Data/strings.xml", xml);
        return Load();
    }
    HRESULT Load() {
        WCHAR path[MAX_PATH];
        StringCchPrintfW(path, MAX_PATH, u"%s\\strings.xml", g_DataFolder);
        return sm.LoadStringsXML(path);
    }
    // The error log from the user folder, where the manager's warnings go.
    std::string Log() const { return folders.user.Read("error.log"); }
    std::u16string Text(int i) const { return sm.GetText(test::StringAt(i)); }
    // Entries without glyphs give an empty vector instead of reading through a null pointer.
    std::vector<uint16_t> Glyphs(int i) const {
        const CTextString* e = sm.GetEntry(test::StringAt(i));
        return e->glyphs ? std::vector<uint16_t>(e->glyphs, e->glyphs + e->length) : std::vector<uint16_t>();
    }

    // Declared before sm, so the folders exist before the manager is built and outlive it.
    test::GameFolders folders;
    // Records any message box shown; the failure tests require that none is.
    test::ScriptedMessageBoxes boxes;
    CStringsManager sm;
};

// The game's generated strings file cut into its entries, one "<T ...>...</T>"
// each, so that a test can remove, move or change them.
struct StringsFileParts {
    // head is everything before the first "<T " and tail everything from "</Texts>" on, so Xml can
    // rebuild the file around changed entries.
    std::string head, tail;
    std::vector<std::string> entries;

    // Each entry runs through its "</T>"; the text between entries is dropped and Xml puts a
    // newline after each, and at is set to end when no further "<T " exists so the loop stops.
    static StringsFileParts Generated() {
        StringsFileParts f;
        std::ifstream in(std::string(VELMORA_GAME_DIR) + "/Data/strings.xml", std::ios::binary);
        const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = xml.find("<T ");
        const size_t end = xml.find("</Texts>");
        // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(at != std::string::npos && end != std::string::npos);
        f.head = xml.substr(0, at);
        f.tail = xml.substr(end);
        while (at < end) {
            const size_t close = xml.find("</T>", at) + 4;
            f.entries.push_back(xml.substr(at, close - at));
            at = xml.find("<T ", close);
            if (at == std::string::npos) at = end;
        }
        return f;
    }
    std::string Xml() const {
        std::string xml = head;
        for (const std::string& e : entries) xml += e + "\n";
        return xml + tail;
    }
};

}  // namespace

TEST_F(StringsTest, LoadsEntriesInOrderWithTheFallbackLast) {
    // Alphabet "abcH!" gives a 0, b 1, c 2, H 3, ! 4, so "Hab" is 3, 0, 1; an element of another
    // name with an ID still becomes an entry, and newline and space map to their own glyph values.
    ASSERT_EQ(Load(Doc("abcH!", "<T ID=\"STR_A\">Hab</T><Other ID=\"STR_B\">c\nb a</Other><T>ab</T>")), S_OK);
    EXPECT_TRUE(sm.m_Loaded);
    ASSERT_EQ(sm.GetCount(), 4);
    EXPECT_EQ(sm.m_FallbackIdx, 3);
    EXPECT_EQ(Text(0), u"Hab");
    EXPECT_EQ(Glyphs(0), (std::vector<uint16_t>{3, 0, 1}));
    EXPECT_EQ(Glyphs(1), (std::vector<uint16_t>{2, GLYPH_NEWLINE, 1, GLYPH_SPACE, 0}));
    // Entries without an ID keep their position but get id 0, and the fallback is added after them
    // at position 3.
    EXPECT_EQ(sm.GetEntry(test::StringAt(2))->id, 0u);  // no ID: id 0, position kept
    EXPECT_EQ(Text(3), u"![StringNotFound]!");
    EXPECT_EQ(sm.GetEntry(test::StringAt(3))->id, 0u);
    EXPECT_EQ(std::u16string(sm.m_Language), u"en");
    EXPECT_NE(Log().find("Strings XML - 0 length string \n"), std::string::npos);
    EXPECT_EQ(Log().find("StringNotFound"), std::string::npos) << "the fallback is indexed without a report";
}

TEST_F(StringsTest, FileLevelFailuresAndWarnings) {
    struct Case {
        const char* what;
        std::string xml;  // empty: no file at all
        HRESULT result;
        const char* logged;
        // count includes the fallback: a wrong or missing version still loads the entry, giving 2,
        // while another root gives only the fallback, 1.
        int count;  // entries after the load, the fallback included
    } cases[] = {
        {"missing file", "", E_FAIL, "Unable to load XML:", 0},
        {"malformed", "<LumethTexts Version=\"1.0\"><Alphabet>", E_FAIL, "Unable to load XML:", 0},
        {"wrong version", Doc("a", "<T ID=\"X\">a</T>", "2.0"), S_OK, "Strings XML wrong version:", 2},
        {"no version", "<LumethTexts><Alphabet>a</Alphabet><Texts><T ID=\"X\">a</T></Texts></LumethTexts>", S_OK,
         "Strings XML wrong version:", 2},
        {"other root", "<Other Version=\"1.0\"><Alphabet>a</Alphabet></Other>", S_OK, "Strings XML wrong version:", 1},
        {"alphabet of 4999", Doc(std::string(4999, 'a'), "<T ID=\"X\">a</T>"), S_OK, nullptr, 2},
        {"alphabet of 5000", Doc(std::string(5000, 'a'), "<T ID=\"X\">a</T>"), E_FAIL,
         "Failed getting Alphabet length.\n", 0},
    };
    for (const auto& c : cases) {
        ResetErrorLog();
        folders.exe.Write("Data/strings.xml", c.xml);
        // The file is written empty and then deleted, so the missing-file case has no file at all.
        if (c.xml.empty()) std::remove(folders.exe.Path("Data/strings.xml").c_str());
        EXPECT_EQ(Load(), c.result) << c.what;
        EXPECT_EQ(sm.m_Loaded, c.result == S_OK) << c.what;
        EXPECT_EQ(sm.GetCount(), c.count) << c.what;
        if (c.logged) EXPECT_NE(Log().find(c.logged), std::string::npos) << c.what << "\n" << Log();
        else EXPECT_EQ(Log(), "") << c.what;
        EXPECT_TRUE(boxes.shown.empty()) << c.what << ": a strings failure is a warning here";
    }
}

TEST_F(StringsTest, OtherRootGivesOnlyTheFallbackAtZero) {
    ASSERT_EQ(Load("<Strings Version=\"1.0\"><Texts><T ID=\"A\">x</T></Texts></Strings>"), S_OK);
    EXPECT_EQ(sm.GetCount(), 1);
    EXPECT_EQ(sm.m_FallbackIdx, 0);
    EXPECT_EQ(sm.m_AlphabetLength, 0);
    // None of the 18 characters of the fallback text is in the empty alphabet, so each becomes a
    // space glyph.
    EXPECT_EQ(Glyphs(0), std::vector<uint16_t>(18, GLYPH_SPACE));
}

TEST_F(StringsTest, EmptyAlphabetReportsEveryCharacterMissing) {
    // "hi there\nyou" is 12 characters: the newline at 8 keeps its glyph, every other one, the
    // space included, becomes a space glyph, and only the 10 printing characters are named as
    // missing.
    ASSERT_EQ(Load(Doc("", "<T ID=\"STR_HI\">hi there\nyou</T>")), S_OK);
    std::vector<uint16_t> want(12, GLYPH_SPACE);
    want[8] = GLYPH_NEWLINE;
    EXPECT_EQ(Glyphs(0), want);
    EXPECT_NE(Log().find("(hithereyou) chars not found in string STR_HI\n"), std::string::npos) << Log();
}

TEST_F(StringsTest, EntryTextLengthLimits) {
    std::string texts = "<T ID=\"EMPTY\"></T><T ID=\"MAX\">" + std::string(4999, 'a') + "</T><T ID=\"OVER\">" +
                        std::string(5000, 'a') + "</T><T ID=\"AFTER\">a</T>";
    // The empty entry has neither text nor glyphs, 4999 characters are kept, and 5000 leaves the
    // entry empty, while the entries behind keep their positions; "after" also finds "AFTER",
    // since lookups ignore case.
    ASSERT_EQ(Load(Doc("a", texts)), S_OK);
    ASSERT_EQ(sm.GetCount(), 5);
    const int32_t lengths[] = {0, 4999, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sm.GetEntry(test::StringAt(i))->length, lengths[i]) << i;
    EXPECT_EQ(sm.GetEntry(test::StringAt(0))->text, nullptr);
    EXPECT_EQ(sm.GetEntry(test::StringAt(0))->glyphs, nullptr);
    EXPECT_EQ(sm.GetEntry(test::StringAt(2))->text, nullptr);
    EXPECT_EQ(sm.getStrIdx(u"after"), 3);  // positions behind them are kept
    // Only the text over the limit is told, with its entry and its length.
    const std::string log = Log();
    EXPECT_NE(log.find("the text of entry 2 (OVER) has 5000 characters, more than 4999: it is left empty\n"),
              std::string::npos)
        << log;
    // The first and last match are the same only if "more than" appears exactly once.
    EXPECT_EQ(log.find("more than"), log.rfind("more than")) << log;
}

TEST_F(StringsTest, LookupsById) {
    std::string longA(300, 'A'), longB = std::string(259, 'A') + std::string(41, 'B');
    std::string texts = "<T ID=\"STR_ONE\">a</T><T ID=\"STR_TWO\">b</T><T ID=\"str_one\">c</T><T ID=\"" + longA +
                        "\">a</T><T ID=\"" + longB + "\">b</T>";
    ASSERT_EQ(Load(Doc("abc", texts)), S_OK);
    EXPECT_EQ(sm.getStrIdx(u"STR_TWO"), 1);
    // STR_ONE and str_one fold to the same id, so the earlier position, 0, is returned.
    EXPECT_EQ(sm.getStrIdx(u"Str_One"), 0);  // case-folded; the first of equal ids wins
    EXPECT_EQ(sm.getStrIdx("STR_TWO"), 1);
    // IDs are hashed over their first 259 characters: these two collide.
    EXPECT_EQ(sm.GetEntry(test::StringAt(3))->id, sm.GetEntry(test::StringAt(4))->id);
    EXPECT_EQ(sm.getStrIdx(Utf8ToUtf16(longA.substr(0, 259)).c_str()), 3);
    ResetErrorLog();
    // An unknown id returns the fallback position and logs the id it looked for.
    EXPECT_EQ(sm.getStrIdx(u"STR_NONE"), sm.m_FallbackIdx);
    EXPECT_NE(Log().find("getStrIdx->String not found! STR_NONE"), std::string::npos);
}

TEST_F(StringsTest, CharacterIndexes) {
    // The alphabet has 4 characters, not 5 bytes: é is one character, and the repeated x keeps the
    // index of its first place.
    ASSERT_EQ(Load(Doc("xy\xC3\xA9x", "<T ID=\"A\">x</T>")), S_OK);
    EXPECT_EQ(sm.m_AlphabetLength, 4);
    EXPECT_EQ(sm.GetCharIdx(u'\n'), GLYPH_NEWLINE);
    EXPECT_EQ(sm.GetCharIdx(u' '), GLYPH_SPACE);
    EXPECT_EQ(sm.GetCharIdx(u'x'), 0);  // the first of two occurrences
    EXPECT_EQ(sm.GetCharIdx(u'\u00E9'), 2);
    EXPECT_EQ(sm.GetCharIdx(u'z'), -1);
}

TEST_F(StringsTest, IndexTextWritesAtMost259MissingCharacters) {
    ASSERT_EQ(Load(Doc("a", "<T ID=\"A\">a</T>")), S_OK);
    CTextString e;
    // 300 q's, none of them in the one-letter alphabet.
    sm.SetText(&e, u"%s", std::u16string(300, u'q').c_str());
    WCHAR missing[260];
    // All 300 are counted, but only 259 are written, leaving room in the 260-character buffer for
    // the terminator.
    EXPECT_EQ(sm.IndexText(&e, missing), 300);
    EXPECT_EQ(std::u16string(missing), std::u16string(259, u'q'));
}

TEST_F(StringsTest, FormatStringAndSetText) {
    // Digits take 0 to 9, a to c take 10 to 12 and ':' takes 13, so "12:3" gives 1, 2, 13, 3.
    ASSERT_EQ(Load(Doc("0123456789abc:", "<T ID=\"STR_SLOT\">abc</T><T ID=\"STR_FIXED\">b</T>")), S_OK);
    const uint32_t id = sm.GetEntry(test::StringAt(0))->id;
    EXPECT_EQ(sm.FormatString(test::StringAt(0), u"%d:%d", 12, 3), 0);
    EXPECT_EQ(Text(0), u"12:3");
    EXPECT_EQ(sm.GetEntry(test::StringAt(0))->id, id);  // the id stays
    EXPECT_EQ(Glyphs(0), (std::vector<uint16_t>{1, 2, 13, 3}));
    // FormatString returns the number of characters missing from the alphabet: the two z's here.
    EXPECT_EQ(sm.FormatString(test::StringAt(0), u"zz%d", 1), 2);  // two characters missing
    // Nothing changes for an empty result or an index outside the table.
    EXPECT_EQ(sm.FormatString(test::StringAt(0), u"%s", u""), -1);
    EXPECT_EQ(Text(0), u"zz1");
    EXPECT_EQ(sm.FormatString(test::StringAt(sm.GetCount()), u"x"), -1);
    EXPECT_EQ(sm.FormatString(test::StringAt(-1), u"x"), -1);
    // Texts are cut to 4999 characters.
    EXPECT_EQ(sm.FormatString(test::StringAt(1), u"%s", std::u16string(6000, u'a').c_str()), 0);
    EXPECT_EQ(sm.GetEntry(test::StringAt(1))->length, 4999);
    // SetText clears the whole entry, id included.
    EXPECT_EQ(sm.SetText(sm.GetEntry(test::StringAt(1)), u"%s", u"ab"), 0);
    EXPECT_EQ(sm.GetEntry(test::StringAt(1))->id, 0u);
    EXPECT_EQ(Text(1), u"ab");
    // Unlike FormatString, SetText accepts an empty result and returns 0, leaving length 0 and no
    // text.
    EXPECT_EQ(sm.SetText(sm.GetEntry(test::StringAt(1)), u""), 0);
    EXPECT_EQ(sm.GetEntry(test::StringAt(1))->length, 0);
    EXPECT_EQ(sm.GetEntry(test::StringAt(1))->text, nullptr);
}

TEST_F(StringsTest, ReadsUtf16FilesAndCutsTheLanguage) {
    std::u16string xml = u"\uFEFF<?xml version=\"1.0\" encoding=\"utf-16\"?><LumethTexts Version=\"1.0\">"
                         u"<Alphabet>\u00E9t</Alphabet><Texts Lang=\"en-GB-oxendict\"><T ID=\"A\">\u00E9t\u00E9</T>"
                         u"</Texts></LumethTexts>";
    std::string bytes;
    // Each UTF-16 unit is written low byte first, giving little-endian bytes behind the byte order
    // mark.
    for (char16_t c : xml) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    ASSERT_EQ(Load(bytes), S_OK);
    EXPECT_EQ(Text(0), u"\u00E9t\u00E9");
    EXPECT_EQ(Glyphs(0), (std::vector<uint16_t>{0, 1, 0}));
    // The language is cut to 9 characters, so "en-GB-oxendict" becomes "en-GB-oxe".
    EXPECT_EQ(std::u16string(sm.m_Language), u"en-GB-oxe");
}

TEST_F(StringsTest, ReleaseAndReload) {
    ASSERT_EQ(Load(Doc("a", "<T ID=\"A\">a</T>")), S_OK);
    sm.ReleaseAll();
    EXPECT_FALSE(sm.m_Loaded);
    EXPECT_EQ(sm.GetCount(), 0);
    EXPECT_EQ(sm.m_Alphabet, nullptr);
    ASSERT_EQ(Load(Doc("ab", "<T ID=\"A\">a</T><T ID=\"B\">b</T>")), S_OK);
    // Two entries plus the fallback.
    EXPECT_EQ(sm.GetCount(), 3);
    ASSERT_EQ(Load(Doc(std::string(5000, 'a'), "")), E_FAIL);  // a failed load leaves nothing behind
    EXPECT_EQ(sm.GetCount(), 0);
    EXPECT_EQ(sm.GetEntry(test::StringAt(0)), nullptr);
}

// The positions the game draws or writes by index must hold the entries it
// expects there: after the game's file is loaded, one warning counts those
// that do not and names the first three. Interface captions are found by ID
// and may stand anywhere.
TEST_F(StringsTest, PositionsReadByIndexThatHoldAnotherEntryAreToldOnce) {
    const StringsFileParts generated = StringsFileParts::Generated();
    ASSERT_EQ(generated.entries.size(), static_cast<size_t>(STRING_COUNT));
    // byPosition counts every entry the game reads by index; byPositionFromScores counts those
    // from STR_HS_DEFAULT_1 on, which a file cut there lacks.
    int32_t byPosition = 0, byPositionFromScores = 0;
    for (const StringEntryInfo& e : kStringEntries) {
        byPosition += e.use == StringUse::ByPosition;
        byPositionFromScores += e.use == StringUse::ByPosition && e.position >= STR_HS_DEFAULT_1;
    }

    StringsFileParts everyOther = generated;  // the odd positions removed
    // Each erase moves the next entry down to i, which the increment then skips, so the entries at
    // odd positions of the original go.
    for (size_t i = 1; i < everyOther.entries.size(); ++i) everyOther.entries.erase(everyOther.entries.begin() + i);
    StringsFileParts captionsSwapped = generated;  // OK and Cancel, both found by ID
    std::swap(captionsSwapped.entries[STR_BTN_OK], captionsSwapped.entries[STR_BTN_CANCEL]);
    StringsFileParts cut = generated;  // ends before the high-score names
    cut.entries.resize(STR_HS_DEFAULT_1);
    StringsFileParts noTitleId = generated;
    // The title loses its ID, so its position holds an entry the game does not expect, giving one
    // warning.
    noTitleId.entries[STR_TITLE] = "<T>Velmora</T>";

    const struct Case {
        const char* name;
        const StringsFileParts& file;
        // -1 means any positive count is accepted; only the start of the list is checked.
        int32_t told;        // positions told, 0 for no warning at all
        const char* listed;  // the start of the list the warning gives
    } cases[] = {
        {"the generated file", generated, 0, nullptr},
        {"captions moved", captionsSwapped, 0, nullptr},
        {"every other entry removed", everyOther, -1,
         "(2 STR_MM_HIGHSCORES: \"Options\"; 3 STR_MM_PLAYERS: \"OK\"; 4 STR_MM_OPTIONS: \"Back\"; ...)"},
        {"a file that ends early", cut, byPositionFromScores, "(126 STR_HS_DEFAULT_1: no entry; "},
        {"the title without its ID", noTitleId, 1, "(0 STR_TITLE: \"Velmora\")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetErrorLog();
        ASSERT_EQ(Load(c.file.Xml()), S_OK);
        WCHAR path[MAX_PATH];
        StringCchPrintfW(path, MAX_PATH, u"%s\\strings.xml", g_DataFolder);
        const int32_t told = sm.ReportMisplacedEntries(path);
        const std::string log = Log();
        if (c.told == 0) {
            EXPECT_EQ(told, 0);
            EXPECT_EQ(log, "");
            continue;
        }
        if (c.told > 0) {
            EXPECT_EQ(told, c.told);
        }
        EXPECT_GT(told, 0);
        const std::string counted = std::to_string(told) + " of the " + std::to_string(byPosition) +
                                    " positions the game reads by index hold another entry than it expects ";
        EXPECT_NE(log.find(counted + c.listed), std::string::npos) << log;
        // The warning text must appear exactly once in the log.
        EXPECT_EQ(log.find("positions the game"), log.rfind("positions the game")) << "told once";
    }
}
