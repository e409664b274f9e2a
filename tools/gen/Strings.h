// The strings table the generator writes (Data/strings.xml) and the alphabet
// every font is rendered over.
#pragma once

#include <string>
#include <vector>

namespace gen {

struct StringEntry {
    std::string id;    // unique
    std::string text;  // UTF-8
};

// Every entry in file order (position = index).
const std::vector<StringEntry>& StringTable();
// The glyph alphabet as UTF-32 code points, in glyph order.
const std::u32string& Alphabet();
// Position of an entry by its id; fails the generator when missing.
int StringIndex(const std::string& id);

}  // namespace gen
