// The UTF-16 text helpers: bounded copy, concatenation and formatting, and the
// UTF-8 conversion at the edges.
#include <gtest/gtest.h>

#include <cstdarg>

#include "Platform/Text.h"

namespace {

int Snw(WCHAR* dst, size_t count, const WCHAR* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = VSNWPrintf(dst, count, fmt, ap);
    va_end(ap);
    return n;
}

}  // namespace

// buf holds four cells, and each call here either fits or cuts the text. The checks show that a
// cut always leaves a terminated, shortened string and never an unterminated buffer.
TEST(BoundedText, CopyCutsAndTerminates) {
    WCHAR buf[4];
    EXPECT_EQ(StringCchCopyW(buf, 4, u"abc"), S_OK);  // exactly fits with its terminator
    EXPECT_EQ(std::u16string(buf), u"abc");
    // "abcd" needs five cells with its terminator, so the copy keeps three characters plus the
    // terminator and reports the shortfall.
    EXPECT_EQ(StringCchCopyW(buf, 4, u"abcd"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"abc");
    // A count of zero leaves no room even for a terminator, so the call refuses it as invalid;
    // only the status is checked.
    EXPECT_EQ(StringCchCopyW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
    // The N form reads at most 2 source characters, so the longer source still fits.
    EXPECT_EQ(StringCchCopyNW(buf, 4, u"abcdef", 2), S_OK);
    EXPECT_EQ(std::u16string(buf), u"ab");
}

TEST(BoundedText, CatCutsAndRefusesUnterminated) {
    WCHAR buf[6] = u"ab";
    EXPECT_EQ(StringCchCatW(buf, 6, u"cd"), S_OK);
    EXPECT_EQ(std::u16string(buf), u"abcd");
    // "abcd" already uses 4 of the 6 cells, so only 'e' fits before the terminator: "abcde".
    EXPECT_EQ(StringCchCatW(buf, 6, u"efg"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    // Full buffer: nothing more fits, the text stays terminated.
    EXPECT_EQ(StringCchCatW(buf, 6, u"x"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"abcde");
    // raw has no terminator within its 3 cells, so there is no end to append after, and the call
    // refuses rather than writing.
    WCHAR raw[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(StringCchCatW(raw, 3, u"x"), STRSAFE_E_INVALID_PARAMETER);
}

TEST(BoundedText, PrintfCutsAndTerminates) {
    WCHAR buf[6];
    // "ab-123" is six characters and needs seven cells; five are kept, then the terminator.
    EXPECT_EQ(StringCchPrintfW(buf, 6, u"%s-%d", u"ab", 123), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"ab-12");
    EXPECT_EQ(StringCchPrintfW(buf, 6, u"%d", 42), S_OK);
    EXPECT_EQ(std::u16string(buf), u"42");
    char narrow[4];
    EXPECT_EQ(StringCchPrintfA(narrow, 4, "%s", "abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(narrow, "abc");
}

TEST(BoundedText, RuntimeStyleCountedFormat) {
    WCHAR buf[8];
    // Filling with '#' shows which cells a call wrote and which it left alone.
    for (auto& c : buf) c = u'#';
    EXPECT_EQ(Snw(buf, 4, u"%s", u"ab"), 2);
    EXPECT_EQ(std::u16string(buf), u"ab");
    // Exactly count characters: all written, no terminator.
    for (auto& c : buf) c = u'#';
    // With exactly 4 characters the result is 4 and buf[4] keeps its '#', so the call wrote
    // nothing past count.
    EXPECT_EQ(Snw(buf, 4, u"%s", u"abcd"), 4);
    EXPECT_EQ(buf[4], u'#');
    // Longer: count characters and -1.
    EXPECT_EQ(Snw(buf, 4, u"%s", u"abcdef"), -1);
    // Built with an explicit length, because the -1 case leaves no terminator to stop at.
    EXPECT_EQ(std::u16string(buf, 4), u"abcd");
}

TEST(Format, Conversions) {
    // A typed null pointer, so the variadic argument is a WCHAR pointer and not nullptr_t.
    const WCHAR* nullText = nullptr;
    // Every got is computed as the array is built, before any check. For example, %hd of 70000
    // keeps the low 16 bits, 70000 - 65536 = 4464, and %u of -1 gives 2^32 - 1.
    struct Case {
        const char* what;
        std::u16string got, want;
    } cases[] = {
        {"d", FormatW(u"%d|%i", -42, 7), u"-42|7"},
        {"u of -1", FormatW(u"%u", -1), u"4294967295"},
        {"x X", FormatW(u"%x %X", 255, 0xBEEF), u"ff BEEF"},
        {"zero pad hex", FormatW(u"%08X", 0x1A2B), u"00001A2B"},
        {"width", FormatW(u"[%5d]", 42), u"[   42]"},
        {"left", FormatW(u"[%-5d]", 42), u"[42   ]"},
        {"zero pad negative", FormatW(u"%05d", -42), u"-0042"},
        {"plus and space", FormatW(u"%+d % d", 5, 5), u"+5  5"},
        {"precision int", FormatW(u"%.3d|%5.3d", 42, 42), u"042|  042"},
        {"precision zero of zero", FormatW(u"[%.0d]", 0), u"[]"},
        {"star width", FormatW(u"[%*d]", 4, 7), u"[   7]"},
        {"negative star width", FormatW(u"[%*d]", -4, 7), u"[7   ]"},
        {"char", FormatW(u"%c%c", u'A', 0xE9), u"A\u00E9"},
        {"percent", FormatW(u"100%%"), u"100%"},
        {"wide s", FormatW(u"<%s>", u"h\u00E9"), u"<h\u00E9>"},
        {"precision s", FormatW(u"%.2s", u"abcdef"), u"ab"},
        {"star precision s", FormatW(u"%.*s", 3, u"abcdef"), u"abc"},
        {"width s", FormatW(u"[%4s][%-4s]", u"ab", u"ab"), u"[  ab][ab  ]"},
        {"narrow in wide: hs", FormatW(u"%hs", "Source\\Main"), u"Source\\Main"},
        {"narrow in wide: S", FormatW(u"%S", "ab"), u"ab"},
        {"narrow byte as Latin-1", FormatW(u"%hs", "\xE9"), u"\u00E9"},
        {"null text", FormatW(u"%s", nullText), u"(null)"},
        {"l is 32-bit", FormatW(u"%ld %lu", int32_t(-3), uint32_t(4000000000u)), u"-3 4000000000"},
        {"64-bit", FormatW(u"%lld %I64d", int64_t(-5000000000), int64_t(1) << 40), u"-5000000000 1099511627776"},
        {"short", FormatW(u"%hd", 70000), u"4464"},
        {"unknown conversion", FormatW(u"%q"), u"%q"},
        {"lone percent at end", FormatW(u"50%"), u"50"},
    };
    // Each case carries its label, so a failure names the conversion that broke.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Format, NarrowFormats) {
    EXPECT_EQ(FormatA("%s=%d", "hp", 3), "hp=3");
    EXPECT_EQ(FormatA("%ls", u"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");  // wide text goes out as UTF-8
    EXPECT_EQ(FormatA("%S", u"ab"), "ab");
    EXPECT_EQ(FormatA("%c%%", 'x'), "x%");
    // %-3s pads "a" on the right to three cells, and %03u pads 7 with zeros to 007.
    EXPECT_EQ(FormatA("%-3s|%03u", "a", 7u), "a  |007");
}

TEST(Format, HugeWidthIsBounded) {
    // A width or precision far beyond any text neither overflows the parse nor
    // allocates without bound.
    std::u16string s = FormatW(u"%2147483648d", 1);
    // The width is one past INT_MAX. The result stays within 2^17 = 131072 characters and still
    // ends with the formatted digit.
    EXPECT_LE(s.size(), size_t(1) << 17);
    EXPECT_EQ(s.back(), u'1');
    // A precision longer than the text only caps it, so all of "abc" comes out.
    s = FormatW(u"%.99999999999s", u"abc");
    EXPECT_EQ(s, u"abc");
}

TEST(Utf8, RoundTripsEveryPlane) {
    // The characters take one, two, three and four UTF-8 bytes; U+1F600 is a surrogate pair in
    // UTF-16.
    const std::u16string wide = u"a\u00E9\u20AC\U0001F600z";
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    EXPECT_EQ(Utf16ToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), wide);
    EXPECT_EQ(Utf16ToUtf8(nullptr), "");
    // The cast picks the narrow overload; null gives empty text in both directions.
    EXPECT_EQ(Utf8ToUtf16(static_cast<const char*>(nullptr)), u"");
}

TEST(Utf8, InvalidInputBecomesReplacement) {
    struct Case {
        const char* what;
        std::string in;
        std::u16string want;
    } cases[] = {
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated at end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated before ASCII", "\xE2\x82z", u"\uFFFDz"},
        {"overlong", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead byte", "\xF8x", u"\uFFFDx"},
    };
    // Each broken sequence becomes a single U+FFFD, and an ASCII byte after it is still decoded on
    // its own.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.want) << c.what;

    const WCHAR loneHigh[] = {u'a', 0xD83D, u'b', 0};
    const WCHAR loneLow[] = {0xDE00, 0};
    // EF BF BD is U+FFFD in UTF-8. The literal is split so that 'b' is not read as part of the
    // \xBD escape.
    EXPECT_EQ(Utf16ToUtf8(loneHigh), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Utf16ToUtf8(loneLow), "\xEF\xBF\xBD");
}

TEST(Text, NarrowWideAndCase) {
    EXPECT_EQ(NarrowToWide("\xE9x"), u"\u00E9x");
    // Narrow text is one byte per character: U+00E9 fits as E9, while U+20AC has no byte and
    // becomes '?'.
    EXPECT_EQ(WideToNarrow(u"a\u00E9\u20AC"), "a\xE9?");
    EXPECT_EQ(WStrICmp(u"LAYER_Id", u"layer_ID"), 0);
    EXPECT_LT(WStrICmp(u"abc", u"abd"), 0);
    // Only the first 3 characters are compared, so the differing fourth is ignored.
    EXPECT_EQ(WStrNICmp(u"abcX", u"ABCy", 3), 0);
    EXPECT_EQ(WStrNLen(u"abc", 2), 2u);
}
