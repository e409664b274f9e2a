// BuildPack: checks the entries' names and sizes and lays out a pack's
// directory and data.
#include "Pack.h"

#include "Gen.h"

namespace gen {

namespace {
// Writes least significant byte first (little-endian).
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> BuildPack(const std::vector<PackEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // A name must fit the one-byte length field, so the limit is 255 bytes.
        if (e.name.empty() || e.name.size() > 255) Fail("pack: bad entry name '" + e.name + "'");
        if (e.data.empty()) Fail("pack: empty entry " + e.name);
        for (size_t j = 0; j < entries.size(); ++j) {
            if (i == j) continue;
            const auto& o = entries[j].name;
            // Compares o's first e.name.size() characters with e. Equal names fail, and so does
            // any name starting with e, for example "a" against "ab". Every ordered pair is tried,
            // so the cost is quadratic in the number of entries.
            if (o.compare(0, e.name.size(), e.name) == 0)
                Fail("pack: entry name " + e.name + " is a prefix of (or equal to) " + o);
        }
    }
    std::vector<uint8_t> out;
    // All names and sizes come first, then the data in the same order. An entry's data offset is
    // the directory's end plus the sizes before it.
    out.push_back(1);
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        out.push_back(static_cast<uint8_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        PutU32(out, static_cast<uint32_t>(e.data.size()));
    }
    for (const auto& e : entries) out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

}  // namespace gen
