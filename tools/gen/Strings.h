// The strings table the generator writes (Data/strings.xml) and the alphabet
// every font is rendered over. Other stages name entries by ID (for example
// an interface control's stringID) and may look up positions and IDs here.
#pragma once

#include <string>
#include <vector>

namespace gen {

struct StringEntry {
    std::string id;    // unique, upper case
    std::string text;  // UTF-8; "\n" starts a new line when drawn
};

// One entry of the authored table: its position in the file, ID and text.
struct PlacedString {
    int position;
    const char* id;
    const char* text;
};

// The authored table (StringsTable.cpp), in any order.
const std::vector<PlacedString>& PlacedStrings();

// The text the game's loader appends as its last entry; its characters
// belong in the alphabet too.
inline constexpr const char* kFallbackText = "![StringNotFound]!";

// Every entry in file order (position = index).
const std::vector<StringEntry>& StringTable();
// The glyph alphabet as code points, in glyph order (glyph i = character i).
const std::u32string& Alphabet();
// Position of an entry by its ID; fails the generator when missing.
int StringIndex(const std::string& id);
// ID of the entry at a position; fails the generator when out of range.
const std::string& StringId(int position);

std::u32string DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::u32string& s);

}  // namespace gen
