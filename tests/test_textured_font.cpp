// Bitmap fonts without drawing: the font file, measuring, wrapping (a word
// wider than the box included), justification, clipping in boxes, glyph
// indexes the font lacks, and the fonts manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Common.h"
#include "Engine/StringsManager.h"
#include "Engine/TexturedFont.h"
#include "Platform/Files.h"
#include "Platform/Text.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Glyphs a, b, c: advances 5, 7 and 31 (W + LetterSpacing 1); space 3;
// rows 10 high, 2 apart.
const char* kFontXml = R"(<?xml version="1.0" encoding="utf-8"?>
<SpriteCollection Version="2.0">
  <FontData ID="FONTID_TEST" LetterSpacing="1" RowSpacing="2" RowHeight="10" SpaceSize="3"/>
  <Image>test.png</Image>
  <Modules>
    <M X="0" Y="0" W="4" H="8" ImageIdx="0"/>
    <M X="10" Y="0" W="6" H="12" ImageIdx="0"/>
    <M X="20" Y="0" W="30" H="10" ImageIdx="0"/>
  </Modules>
  <FrameModules>
    <FM ModuleIdx="0" OY="-8"/>
    <FM ModuleIdx="1" OY="-9" OX="4" Flags="3"/>
    <FM ModuleIdx="2" OY="-10"/>
  </FrameModules>
</SpriteCollection>
)";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, which
// the log checks treat as no reports.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct FontFixture : ::testing::Test {
    std::string dir;
    CStringsManager strings;
    TexturedFont font;

    void SetUp() override {
        char tmpl[] = "/tmp/velmora_font_XXXXXX";
        dir = mkdtemp(tmpl);
        StringCchCopyW(g_UserFolder, MAX_PATH, (GamePath(dir) + u"\\").c_str());
        // The font file's Image element names test.png, and the first test expects that name
        // resolved next to this .bsx, in dir.
        std::ofstream(dir + "/test.bsx") << kFontXml;
        // Entry ONE, "ab a", and entry TWO, "aa bb aa", are what test::StringAt(0) and
        // test::StringAt(1) reach in the measuring tests.
        std::ofstream(dir + "/strings.xml")
            << "<LumethTexts Version=\"1.0\"><Alphabet>abc</Alphabet><Texts Lang=\"en\">"
               "<T ID=\"ONE\">ab a</T><T ID=\"TWO\">aa bb aa</T></Texts></LumethTexts>";
        ASSERT_EQ(strings.LoadStringsXML(GamePath(dir + "/strings.xml").c_str()), S_OK);
        // Both statics are set before loadFontXML, and TearDown nulls the strings pointer, so no
        // font keeps a manager that is destroyed with the fixture.
        TexturedFont::s_StringsManager = &strings;
        TexturedFont::s_Device = nullptr;
        ASSERT_EQ(font.loadFontXML(GamePath(dir + "/test.bsx").c_str()), S_OK);
    }
    void TearDown() override {
        TexturedFont::s_StringsManager = nullptr;
        g_UserFolder[0] = 0;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Log() const { return ReadText(dir + "/error.log"); }

    // Glyph indexes from a pattern: a b c, space, '|' newline, digits d = glyph d.
    static void Make(CTextString& t, const std::string& s) {
        // Clear comes first so a reused CTextString starts empty; for example "a7b" gives glyphs
        // 0, 7 and 1, and 7 lies beyond the font's three glyphs.
        t.Clear();
        t.length = static_cast<int32_t>(s.size());
        t.glyphs = new uint16_t[s.size()];
        for (size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            // Any other character maps by its distance from 'a', so 'c' is glyph 2.
            t.glyphs[i] = c == ' '   ? GLYPH_SPACE
                          : c == '|' ? GLYPH_NEWLINE
                          : (c >= '0' && c <= '9') ? static_cast<uint16_t>(c - '0')
                                                    : static_cast<uint16_t>(c - 'a');
        }
    }
    // Lays out the pattern in the box at (x, y) of size w x h; yOffset and scrolled are passed
    // straight to LayoutTextBox, and out lists the glyphs that are placed.
    std::vector<GlyphPlacement> Layout(const std::string& s, int x, int y, int w, int h, uint32_t flags,
                                       int yOffset = 0, bool scrolled = false) {
        CTextString t;
        Make(t, s);
        std::vector<GlyphPlacement> out;
        font.LayoutTextBox(&t, x, y, w, h, yOffset, scrolled, flags, out);
        return out;
    }
};

}  // namespace

TEST_F(FontFixture, FileGivesGlyphsAndMetrics) {
    EXPECT_TRUE(font.m_Loaded);
    EXPECT_EQ(font.m_GlyphCount, 3);
    // The ID is expected hashed in lower case over its 11 characters, which is why lookups by
    // mixed-case names in the manager test still match.
    EXPECT_EQ(font.m_Id, HashCharsA("fontid_test", 11));
    EXPECT_EQ(font.m_LetterSpacing, 1);
    EXPECT_EQ(font.m_RowSpacing, 2);
    EXPECT_EQ(font.m_RowHeight, 10);
    EXPECT_EQ(font.m_SpaceSize, 3);
    // Glyph 1 comes from module 1 (W 6, H 12) and frame module 1 (OY -9); its rect runs from X 10
    // to 10 + 6 = 16.
    EXPECT_EQ(font.m_Widths[1], 6);
    EXPECT_EQ(font.m_Heights[1], 12);
    EXPECT_EQ(font.m_OffsetsY[1], -9);
    EXPECT_EQ(font.m_Rects[1].left, 10);
    EXPECT_EQ(font.m_Rects[1].right, 16);
    EXPECT_EQ(NativePath(font.m_ImagePath), dir + "/test.png");

    // Absent metrics take their defaults; a nameless font loads with id 0.
    std::string bare = kFontXml;
    // Replaces everything from "<FontData" through its "/>" (the + 2 takes in those two
    // characters) with an element that has no attributes.
    bare.replace(bare.find("<FontData"), bare.find("/>", bare.find("<FontData")) + 2 - bare.find("<FontData"),
                 "<FontData/>");
    std::ofstream(dir + "/bare.bsx") << bare;
    TexturedFont b;
    ASSERT_EQ(b.loadFontXML(GamePath(dir + "/bare.bsx").c_str()), S_OK);
    EXPECT_EQ(b.m_Id, 0u);
    EXPECT_EQ(b.m_LetterSpacing, 0);
    // Defaults when attributes are absent: LetterSpacing 0, RowSpacing 15, RowHeight 20, SpaceSize
    // 5.
    EXPECT_EQ(b.m_RowSpacing, 15);
    EXPECT_EQ(b.m_RowHeight, 20);
    EXPECT_EQ(b.m_SpaceSize, 5);
    EXPECT_NE(Log().find("LoadFontXML->Nameless font!"), std::string::npos);
}

TEST_F(FontFixture, BadFilesAreRefused) {
    struct Case {
        const char* name;
        std::string from, to;
        const char* report;
    };
    const Case cases[] = {
        {"module index", "ModuleIdx=\"2\"", "ModuleIdx=\"3\"", "bad ModuleIdx"},
        {"version", "Version=\"2.0\"", "Version=\"1.0\"", "SpriteCollection XML wrong version:"},
        {"not XML", "</SpriteCollection>", "<", "Unable to load Font XML:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kFontXml;
        text.replace(text.find(c.from), c.from.size(), c.to);
        // Each case overwrites bad.bsx, and the log is never removed between cases, so the report
        // check looks for its text anywhere in the log.
        std::ofstream(dir + "/bad.bsx") << text;
        TexturedFont f;
        EXPECT_EQ(f.loadFontXML(GamePath(dir + "/bad.bsx").c_str()), E_FAIL);
        EXPECT_FALSE(f.m_Loaded);
        EXPECT_EQ(f.m_GlyphCount, 0);
        EXPECT_NE(Log().find(c.report), std::string::npos);
        // Measuring a font that is not loaded touches nothing.
        CTextString t;
        Make(t, "abc");
        // A failed load leaves the font unloaded, so it measures a width of 0 and draws 0 glyphs.
        EXPECT_EQ(f.Measure(&t).width, 0);
        EXPECT_EQ(f.DrawText(&t, 0, 0, 0, 0xFFFFFFFF), 0);
    }
}

// Metrics and glyph sizes beyond a screen's width, and glyph places beyond
// an atlas's range, are clamped with one warning for the file: measuring and
// laying out any text in any box then keeps to 32 bits.
TEST_F(FontFixture, ValuesOutOfRangeAreClampedWithAWarning) {
    struct Case {
        const char* name;
        std::string from, to;
        int32_t TexturedFont::*metric;  // or a glyph's value below
        int32_t expected;
    };
    // Each edit hits the first match in the file: W="6", H="12" and X="10" belong to module 1, and
    // OY="-9" to frame module 1. The limits are ±1024 for sizes and 65536 for places, so the 1025
    // space case sits just past a limit.
    const Case cases[] = {
        {"row height", "RowHeight=\"10\"", "RowHeight=\"3333333333333333333333A\"", &TexturedFont::m_RowHeight, 1024},
        {"row spacing", "RowSpacing=\"2\"", "RowSpacing=\"2147483647\"", &TexturedFont::m_RowSpacing, 1024},
        {"letter spacing", "LetterSpacing=\"1\"", "LetterSpacing=\"-2147483648\"", &TexturedFont::m_LetterSpacing,
         -1024},
        {"space", "SpaceSize=\"3\"", "SpaceSize=\"1025\"", &TexturedFont::m_SpaceSize, 1024},
        {"glyph width", "W=\"6\"", "W=\"2147483647\"", nullptr, 1024},
        {"glyph height", "H=\"12\"", "H=\"-99999999999\"", nullptr, -1024},
        {"glyph place", "X=\"10\"", "X=\"2147483647\"", nullptr, 65536},
        {"glyph offset", "OY=\"-9\"", "OY=\"-2147483648\"", nullptr, -1024},
    };
    // The fixture's font, within range, gave no warning.
    EXPECT_EQ(Log().find("out of range"), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is removed for each case, so the clamp warning found belongs to this file alone.
        std::remove((dir + "/error.log").c_str());
        std::string text = kFontXml;
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::ofstream(dir + "/wide.bsx") << text;
        TexturedFont f;
        ASSERT_EQ(f.loadFontXML(GamePath(dir + "/wide.bsx").c_str()), S_OK);
        const int32_t value = c.metric                   ? f.*c.metric
                              : c.from.starts_with("W=") ? f.m_Widths[1]
                              : c.from.starts_with("H=") ? f.m_Heights[1]
                              : c.from.starts_with("X=") ? f.m_Rects[1].left
                                                         : f.m_OffsetsY[1];
        EXPECT_EQ(value, c.expected);
        const std::string log = Log();
        EXPECT_NE(log.find("out of range, clamped"), std::string::npos) << log;

        CTextString t;
        // Spaces and newlines mixed, measured and then laid out in every flag set at widths 0, 40
        // and 2048, with the box far off-origin and scrolled. The placements are not checked: the
        // calls only have to run with the clamped values.
        Make(t, "ab ba|cab abc b|a");
        f.Measure(&t);
        std::vector<GlyphPlacement> out;
        for (uint32_t flags :
             {0u, TEXT_ALIGN_RIGHT | TEXT_VALIGN_BOTTOM | TEXT_CLIP, TEXT_ALIGN_CENTER | TEXT_VALIGN_CENTER,
              TEXT_WRAP | TEXT_JUSTIFY | TEXT_CLIP, TEXT_WRAP | TEXT_ALIGN_RIGHT})
            for (int32_t w : {0, 40, 2048}) f.LayoutTextBox(&t, -2048, 2048, w, 768, -30, true, flags, out);
    }
}

TEST_F(FontFixture, MeasureIsAdvancesPlusSpacing) {
    CTextString t;
    Make(t, "ab ca");
    // 5 + 7 + 3 + 31 + 5: every glyph's W plus LetterSpacing, spaces SpaceSize.
    EXPECT_EQ(font.Measure(&t).width, 4 + 1 + 6 + 1 + 3 + 30 + 1 + 4 + 1);
    EXPECT_EQ(font.Measure(&t).height, 10);
    Make(t, "ab|ab");
    // The newline adds no width here, 12 + 12 = 24, while the height is two rows of 10 plus
    // RowSpacing 2.
    EXPECT_EQ(font.Measure(&t).width, 24);
    EXPECT_EQ(font.Measure(&t).height, 2 * 10 + 2);
    // A glyph index beyond the font's glyphs advances a space and draws nothing.
    Make(t, "a7b");
    EXPECT_EQ(font.Measure(&t).width, 5 + 3 + 7);
    auto g = Layout("a7b", 0, 0, 100, 20, 0);
    // Glyph 7 gets no placement; b lands at 5 + 3 = 8, after a's advance and the space-sized gap.
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1].glyph, 1);
    EXPECT_EQ(g[1].x, 8);
    // By index: the strings manager's entry 0 is "ab a".
    EXPECT_EQ(font.Measure(test::StringAt(0)).width, 5 + 7 + 3 + 5);
}

TEST_F(FontFixture, SingleLineWalksNewlinesAsSpaces) {
    // Not wrapped: a newline is a SpaceSize gap, the baseline follows the flags.
    auto g = Layout("ab|ab", 100, 50, 200, 40, 0);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0].x, 100);
    EXPECT_EQ(g[1].x, 105);
    EXPECT_EQ(g[2].x, 115);
    EXPECT_EQ(g[3].x, 120);
    // The baseline is the box top plus RowHeight, and a glyph is drawn at the baseline plus its
    // OY: 50 + 10 - 8.
    EXPECT_EQ(g[0].y, 50 + 10 - 8);
    EXPECT_EQ(Layout("a", 0, 50, 200, 40, TEXT_VALIGN_BOTTOM)[0].y, 50 + 40 - 8);
    // Centred, the baseline sits at 50 + (40 - 10) / 2 + 10 = 75, so a's top is at 67.
    EXPECT_EQ(Layout("a", 0, 50, 200, 40, TEXT_VALIGN_CENTER)[0].y, 50 + 25 - 8);
    // When both vertical flags are set, bottom wins.
    EXPECT_EQ(Layout("a", 0, 50, 200, 40, TEXT_VALIGN_CENTER | TEXT_VALIGN_BOTTOM)[0].y, 50 + 40 - 8);
    // "ab" measures 12 (4 + 1 + 6 + 1), so right alignment in a 100-wide box starts at 88.
    EXPECT_EQ(Layout("ab", 0, 0, 100, 20, TEXT_ALIGN_RIGHT)[0].x, 100 - 12);
    EXPECT_EQ(Layout("ab", 0, 0, 100, 20, TEXT_ALIGN_CENTER)[0].x, (100 - 12) / 2);
}

TEST_F(FontFixture, WrappingTable) {
    struct Line {
        // A line covers glyph indexes start to end, end excluded, and has the measured width.
        int start, end, width;
    };
    struct Case {
        const char* name;
        std::string text;
        int width;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"words", "aa bb aa", 20, {{0, 2, 10}, {3, 5, 14}, {6, 8, 10}}},
        {"fits", "aa bb", 40, {{0, 5, 27}}},
        {"newline breaks", "a|b", 40, {{0, 1, 5}, {2, 3, 7}}},
        {"ending newline is one line", "ab|", 40, {{0, 3, 12 + 41}}},
        {"word wider than the box", "aacaa", 12, {{0, 2, 10}, {2, 3, 31}, {3, 5, 10}}},
        {"glyph wider than the box then words", "cc a", 20, {{0, 1, 31}, {1, 2, 31}, {3, 4, 5}}},
        {"wide word after a space", "a ccc", 20, {{0, 1, 5}, {2, 3, 31}, {3, 4, 31}, {4, 5, 31}}},
        {"zero width", "ab", 0, {{0, 1, 5}, {1, 2, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextString t;
        Make(t, c.text);
        int32_t pos = 0;
        TextLine line;
        std::vector<Line> got;
        while (font.NextLine(&t, c.width, pos, line) && got.size() < 50) got.push_back({line.start, line.end, line.width});
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.lines[i].start) << i;
            EXPECT_EQ(got[i].end, c.lines[i].end) << i;
            EXPECT_EQ(got[i].width, c.lines[i].width) << i;
        }
    }
    // MeasureWrapped counts the first line too; an empty entry is one row.
    EXPECT_EQ(font.MeasureWrapped(test::StringAt(1), 20).height, 3 * 12);
    EXPECT_EQ(font.MeasureWrapped(test::StringAt(0), 100).height, 12);
    // GetEntry gives the manager's own string, so Clear empties entry 0 for the rest of this test;
    // each test's fixture loads the strings afresh.
    CTextString* one = strings.GetEntry(test::StringAt(0));
    one->Clear();
    EXPECT_EQ(font.MeasureWrapped(test::StringAt(0), 100).height, 10);
}

TEST_F(FontFixture, JustifiedAndAlignedLines) {
    const uint32_t wrap = TEXT_WRAP | TEXT_JUSTIFY;
    // Line 1 "a a a" (width 21, 2 gaps): each space grows by (30 - 21) / 2 = 4.
    // Line 2 "b a" ends the paragraph and is not justified.
    auto g = Layout("a a a b a", 0, 0, 30, 100, wrap);
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(g[0].x, 0);
    // Each space becomes 3 + 4 = 7: the second a starts at 5 + 7 = 12, and the third at 24.
    EXPECT_EQ(g[1].x, 12);
    EXPECT_EQ(g[2].x, 24);
    EXPECT_EQ(g[3].x, 0);
    EXPECT_EQ(g[3].y, 22 - 9);
    EXPECT_EQ(g[4].x, 10);
    // The last line follows the alignment flags.
    g = Layout("a a a b a", 0, 0, 30, 100, wrap | TEXT_ALIGN_CENTER);
    // "b a" is 7 + 3 + 5 = 15 wide, so centring in 30 starts it at 7.
    EXPECT_EQ(g[3].x, (30 - 15) / 2);
    g = Layout("a a a b a", 0, 0, 30, 100, wrap | TEXT_ALIGN_RIGHT);
    EXPECT_EQ(g[3].x, 30 - 15);
    // The stretch of a space is capped at 3 x SpaceSize.
    g = Layout("a a cc", 0, 0, 40, 100, wrap);
    EXPECT_EQ(g[1].x, 5 + 3 + 9);
}

TEST_F(FontFixture, ClippingInBoxes) {
    const uint32_t wrapClip = TEXT_WRAP | TEXT_CLIP;
    // A box 10 high: b reaches to 13 and loses 3 rows; the second line is below.
    auto g = Layout("ab aa", 0, 0, 12, 10, wrapClip);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1].glyph, 1);
    EXPECT_EQ(g[1].src.bottom, 12 - 3);
    EXPECT_EQ(g[0].src.bottom, 8);
    // Scrolled up by 5: tops above the box are cut there.
    g = Layout("ab", 0, 0, 100, 40, TEXT_CLIP | TEXT_VALIGN_TOP | TEXT_ALIGN_LEFT, -5, true);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0].y, 0);
    EXPECT_EQ(g[0].src.top, 3);
    EXPECT_EQ(g[1].src.top, 4);
    // Not wrapped, 128 clips left and right only.
    g = Layout("abb", 0, 0, 8, 2, TEXT_CLIP);
    ASSERT_EQ(g.size(), 2u);
    // In the 8-wide box, the first b spans 5 to 11 and loses 3 columns; the second b starts at 12,
    // outside, and is dropped. The height of 2 leaves the bottom at 12.
    EXPECT_EQ(g[1].src.right, 16 - 3);
    EXPECT_EQ(g[1].src.bottom, 12);
    g = Layout("ab", 3, 0, 10, 10, TEXT_CLIP | TEXT_ALIGN_RIGHT);  // starts at 13 - 12 = 1
    EXPECT_EQ(g[0].x, 3);
    // a starts at 1, left of the box edge at 3, so 2 columns are cut and it is drawn at x 3.
    EXPECT_EQ(g[0].src.left, 2);
}

TEST_F(FontFixture, ManagerIndexesAndLookups) {
    CTexturedFontsManager mgr;
    int32_t idx = 7;
    // Adding a font before SetManagersPtr fails, resets the index to -1 and logs the reason.
    EXPECT_EQ(mgr.AddFontXML(GamePath(dir + "/test.bsx").c_str(), &idx), E_FAIL);
    EXPECT_EQ(idx, -1);
    EXPECT_NE(Log().find("SetManagersPtr(strMgr) first!"), std::string::npos);

    mgr.SetManagersPtr(&strings);
    // The same file added twice gives two entries, 0 and 1, so duplicates are not refused.
    ASSERT_EQ(mgr.AddFontXML(GamePath(dir + "/test.bsx").c_str(), &idx), S_OK);
    EXPECT_EQ(idx, 0);
    ASSERT_EQ(mgr.AddFontXML(GamePath(dir + "/test.bsx").c_str(), &idx), S_OK);
    EXPECT_EQ(idx, 1);
    // A failed load sets the index to -1 and adds no entry, leaving the count at 2.
    EXPECT_EQ(mgr.AddFontXML(GamePath(dir + "/missing.bsx").c_str(), &idx), E_FAIL);
    EXPECT_EQ(idx, -1);
    EXPECT_EQ(mgr.GetFontCount(), 2);
    // Two fonts with one id: the first is found.
    EXPECT_EQ(mgr.GetFontIdx("FontId_Test"), 0);
    EXPECT_EQ(mgr.GetFontIdx(u"FONTID_TEST"), 0);
    EXPECT_EQ(mgr.GetFont("FONTID_TEST"), mgr.GetFontByIndex(0));
    EXPECT_EQ(mgr.GetFontIdx("FONTID_NONE"), -1);
    EXPECT_EQ(mgr.GetFont("FONTID_NONE"), nullptr);
    EXPECT_EQ(mgr.GetFontByIndex(2), nullptr);
    EXPECT_NE(Log().find("GetFontIdx could not find fontID FONTID_NONE"), std::string::npos);
    mgr.ReleaseAll();
    EXPECT_EQ(mgr.GetFontCount(), 0);
    // ReleaseAll also drops the strings manager, so the manager needs SetManagersPtr again before
    // the next AddFontXML.
    EXPECT_EQ(mgr.m_StringsManager, nullptr);
    TexturedFont::s_StringsManager = &strings;
}
