// Data/strings.xml: the game's texts at the positions the code uses, and the
// alphabet derived from every text plus what a player may type. The table
// itself lives in StringsTable.cpp; this file checks it and writes the file.
#include "Strings.h"

#include <algorithm>
#include <set>

#include "Gen.h"
#include "Xml.h"

namespace gen {

namespace {

// The entries are listed by position; every position below the count must be
// given exactly once.
std::vector<StringEntry> BuildTable() {
    const std::vector<PlacedString>& placed = PlacedStrings();
    int count = 0;
    for (const auto& p : placed) count = std::max(count, p.position + 1);
    std::vector<StringEntry> table(static_cast<size_t>(count));
    std::vector<bool> given(static_cast<size_t>(count), false);
    for (const auto& p : placed) {
        if (p.position < 0) Fail("strings: negative position for " + std::string(p.id));
        if (given[p.position]) Fail("strings: position " + std::to_string(p.position) + " given twice");
        given[p.position] = true;
        table[p.position] = {p.id, p.text};
    }
    for (int i = 0; i < count; ++i)
        if (!given[i]) Fail("strings: position " + std::to_string(i) + " has no entry");
    return table;
}

std::u32string BuildAlphabet() {
    std::u32string alpha;
    std::set<char32_t> seen;
    auto add = [&](char32_t c) {
        if (c == U' ' || c == U'\n') return;  // drawn without glyphs
        if (seen.insert(c).second) alpha.push_back(c);
    };
    // Printable ASCII first, in code order: every letter and digit a player may
    // type, and the characters of the run-time formats.
    for (char32_t c = 33; c < 127; ++c) add(c);
    for (const auto& e : StringTable())
        for (char32_t c : DecodeUtf8(e.text)) add(c);
    for (char32_t c : DecodeUtf8(kFallbackText)) add(c);
    return alpha;
}

// The game's id hash: djb2 over the ASCII-lower-cased characters.
uint32_t IdHash(const std::string& id) {
    uint32_t h = 5381;
    for (unsigned char c : id) h = h * 33u + static_cast<uint32_t>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    return h;
}

// Everything the loader would warn about or cut is a generator error here.
void CheckTable() {
    std::set<uint32_t> hashes;
    for (const auto& e : StringTable()) {
        if (e.id.empty() || e.id.size() > 259) Fail("strings: bad id '" + e.id + "'");
        for (unsigned char c : e.id)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) Fail("strings: bad id " + e.id);
        if (!hashes.insert(IdHash(e.id)).second) Fail("strings: id " + e.id + " collides with another");
        std::u32string text = DecodeUtf8(e.text);
        if (text.empty() || text.size() > 4999) Fail("strings: text of " + e.id + " is empty or too long");
        for (char32_t c : text) {
            // The game indexes UTF-16 units: keep to the basic plane.
            if (c >= 0xD800 && (c < 0xE000 || c > 0xFFFD)) Fail("strings: unsupported character in " + e.id);
            if (c < 32 && c != U'\n') Fail("strings: control character in " + e.id);
        }
        if (text.front() == U' ' || text.front() == U'\n' || text.back() == U' ' || text.back() == U'\n')
            Fail("strings: surrounding whitespace in " + e.id);
    }
    if (Alphabet().size() >= 5000) Fail("strings: alphabet too long");
}

}  // namespace

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else Fail("strings: invalid UTF-8");
        if (i + n > s.size()) Fail("strings: truncated UTF-8");
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) Fail("strings: invalid UTF-8");
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& s) {
    std::string o;
    for (char32_t c : s) {
        if (c < 0x80) {
            o.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            o.push_back(static_cast<char>(0xC0 | (c >> 6)));
            o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            o.push_back(static_cast<char>(0xE0 | (c >> 12)));
            o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            o.push_back(static_cast<char>(0xF0 | (c >> 18)));
            o.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return o;
}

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

const std::string& StringId(int position) {
    const auto& t = StringTable();
    if (position < 0 || position >= static_cast<int>(t.size()))
        Fail("no string at position " + std::to_string(position));
    return t[static_cast<size_t>(position)].id;
}

}  // namespace gen

GEN_STAGE(10, "strings") {
    using namespace gen;
    CheckTable();
    Xml x;
    x.Open("LumethTexts").Attr("Version", "1.0");
    x.Leaf("Alphabet", EncodeUtf8(Alphabet()));
    x.Open("Texts").Attr("Lang", "en");
    for (const auto& e : StringTable()) x.Open("T").Attr("ID", e.id).Text(e.text);
    x.Close();
    x.Close();
    ctx.Write("Data/strings.xml", x.Str());
}
