// Data/strings.xml: the game's texts, at the positions the code uses, and the
// alphabet derived from every text plus what a player may type.
#include "Strings.h"

#include <set>

#include "Gen.h"
#include "Xml.h"

namespace gen {

namespace {

std::vector<StringEntry> BuildTable() {
    std::vector<StringEntry> t(204);
    for (size_t i = 0; i < t.size(); ++i) {
        t[i].id = "STR_SLOT_" + std::to_string(i);
        t[i].text = "-";
    }
    t[0] = {"STR_TITLE", "Velmora"};
    return t;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else { cp = c & 0x07; n = 4; }
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::u32string BuildAlphabet() {
    std::u32string alpha;
    std::set<char32_t> seen;
    auto add = [&](char32_t c) {
        if (c == U' ' || c == U'\n' || c == U'\r' || c == U'\t') return;
        if (seen.insert(c).second) alpha.push_back(c);
    };
    // Printable ASCII first, in code order, so glyph positions are stable.
    for (char32_t c = 33; c < 127; ++c) add(c);
    for (const auto& e : StringTable())
        for (char32_t c : DecodeUtf8(e.text)) add(c);
    add(U'!');
    return alpha;
}

std::string EncodeUtf8(const std::u32string& s) {
    std::string o;
    for (char32_t c : s) {
        if (c < 0x80) o.push_back(static_cast<char>(c));
        else if (c < 0x800) { o.push_back(static_cast<char>(0xC0 | (c >> 6))); o.push_back(static_cast<char>(0x80 | (c & 0x3F))); }
        else if (c < 0x10000) { o.push_back(static_cast<char>(0xE0 | (c >> 12))); o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F))); o.push_back(static_cast<char>(0x80 | (c & 0x3F))); }
        else { o.push_back(static_cast<char>(0xF0 | (c >> 18))); o.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F))); o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F))); o.push_back(static_cast<char>(0x80 | (c & 0x3F))); }
    }
    return o;
}

}  // namespace

const std::vector<StringEntry>& StringTable() {
    static const std::vector<StringEntry> table = BuildTable();
    return table;
}

const std::u32string& Alphabet() {
    static const std::u32string alpha = BuildAlphabet();
    return alpha;
}

int StringIndex(const std::string& id) {
    const auto& t = StringTable();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].id == id) return static_cast<int>(i);
    Fail("no string with id " + id);
}

}  // namespace gen

GEN_STAGE(10, "strings") {
    using namespace gen;
    std::set<std::string> ids;
    for (const auto& e : StringTable()) {
        if (e.id.empty() || !ids.insert(e.id).second) Fail("strings: duplicate or empty id " + e.id);
        if (e.text.empty()) Fail("strings: empty text for " + e.id);
    }
    Xml x;
    x.Open("LumethTexts").Attr("Version", "1.0");
    x.Leaf("Alphabet", EncodeUtf8(Alphabet()));
    x.Open("Texts").Attr("Lang", "en");
    for (const auto& e : StringTable()) x.Open("T").Attr("ID", e.id).Text(e.text);
    x.Close();
    x.Close();
    ctx.Write("Data/strings.xml", x.Str());
}
