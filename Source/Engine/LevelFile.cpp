// The board level file's reader (every field read in order, refused when the
// file is shorter than its header and cells or a value is out of range), its
// writer and the files' names, which the game and the content generator
// share (LevelFile.h).
#include "Engine/LevelFile.h"

#include <utility>

namespace {
void Put8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
// Little-endian, low byte first, as ByteReader::U16 reads it back.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    // Each read returns false rather than go past the end, and then leaves the value untouched.
    bool U8(uint8_t* v) {
        if (m_Pos >= m_Size) return false;
        *v = m_Data[m_Pos++];
        return true;
    }
    bool U16(uint16_t* v) {
        // Written as size minus position, which cannot underflow, since the position never passes
        // the size.
        if (m_Size - m_Pos < 2) return false;
        *v = static_cast<uint16_t>(m_Data[m_Pos] | (m_Data[m_Pos + 1] << 8));
        m_Pos += 2;
        return true;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

// Stores the reason when one is asked for and returns false, so each check can return its result
// directly.
bool Refuse(const char16_t** reason, const char16_t* text) {
    if (reason) *reason = text;
    return false;
}
// Whether some row or column holds three neighbouring cells with tiles
// (covered or not): the least a line of three needs.
bool HasRunOfThreeTiles(const LevelFile& level) {
    // Checking only rightwards and downwards from each tiled cell is enough, since every run has a
    // leftmost or topmost cell.
    auto tiled = [&](int32_t x, int32_t y) { return level.Cell(x, y).kind != 0; };
    for (int32_t y = 0; y < level.height; ++y)
        for (int32_t x = 0; x < level.width; ++x) {
            if (!tiled(x, y)) continue;
            if (x + 2 < level.width && tiled(x + 1, y) && tiled(x + 2, y)) return true;
            if (y + 2 < level.height && tiled(x, y + 1) && tiled(x, y + 2)) return true;
        }
    return false;
}
}  // namespace

// The type is unsigned, so the first range covers 0 to GOAL_COLOUR_LAST. Values between it and
// GOAL_HITS3, or past GOAL_BLOCKERS, are refused.
bool IsFileGoalType(uint32_t type) { return type <= GOAL_COLOUR_LAST || (type >= GOAL_HITS3 && type <= GOAL_BLOCKERS); }

bool ParseLevelFile(const uint8_t* data, size_t size, LevelFile* out, const char16_t** reason) {
    if (!data || size < LEVEL_HEADER_SIZE) return Refuse(reason, u"the file is shorter than its header");
    // The header reads below ignore their results and rely on the size check above:
    // LEVEL_HEADER_SIZE must cover every byte they take.
    ByteReader r(data, size);
    LevelFile level;
    uint8_t unused = 0;
    // The first byte is read and dropped; WriteLevelFile always writes 0 there.
    r.U8(&unused);
    r.U8(&level.width);
    r.U8(&level.height);
    r.U16(&level.tutorialX);
    r.U16(&level.tutorialY);
    r.U16(&level.gateX);
    r.U16(&level.gateY);
    for (LevelFileGoal& g : level.goals) {
        r.U16(&g.type);
        r.U16(&g.target);
    }
    for (uint16_t& t : level.thresholds) r.U16(&t);
    r.U16(&level.levelType);
    r.U16(&level.limit);
    r.U16(&level.scoreFactor);

    if (level.width == 0 || level.height == 0) return Refuse(reason, u"the board has no cells");
    if (level.width > LEVEL_MAX_WIDTH || level.height > LEVEL_MAX_HEIGHT)
        return Refuse(reason, u"the board is larger than the screen");
    if (level.tutorialX >= level.width || level.tutorialY >= level.height)
        return Refuse(reason, u"the tutorial cell lies outside the board");
    if (level.gateX >= level.width || level.gateY >= level.height)
        return Refuse(reason, u"the gate cell lies outside the board");
    for (const LevelFileGoal& g : level.goals)
        if (!IsFileGoalType(g.type)) return Refuse(reason, u"a goal has an unknown type");
    if (level.levelType != LEVEL_MOVES && level.levelType != LEVEL_TIME)
        return Refuse(reason, u"the level type is neither moves nor time");
    if (level.scoreFactor == 0) return Refuse(reason, u"the score factor is 0");

    // Cells vary in length: two bytes for covered and kind, plus a content byte only when kind is
    // non-zero. A 2 x 2 board with kinds 1, 0, 3, 0 takes 3 + 2 + 3 + 2 = 10 bytes. Bytes after
    // the last cell are not looked at.
    level.cells.resize(static_cast<size_t>(level.width) * level.height);
    for (LevelFileCell& c : level.cells) {
        uint8_t covered = 0;
        if (!r.U8(&covered) || !r.U8(&c.kind)) return Refuse(reason, u"the file ends inside its cells");
        if (c.kind != 0 && !r.U8(&c.content)) return Refuse(reason, u"the file ends inside its cells");
        // Only a tile can be closed: a cell without one is never covered.
        c.covered = covered != 0 && c.kind != 0 ? 1 : 0;
        if (c.kind > LEVEL_MAX_TILE_KIND) return Refuse(reason, u"a cell has an unknown tile kind");
    }
    if (!HasRunOfThreeTiles(level))
        return Refuse(reason, u"no row or column has three neighbouring tiles: no line could ever form");
    // out is written only on success, so a refused file leaves it as it was.
    if (out) *out = std::move(level);
    return true;
}

// Writes the fields in the order ParseLevelFile reads them, with the content byte again only for
// non-zero kinds. No value is checked here.
std::vector<uint8_t> WriteLevelFile(const LevelFile& level) {
    std::vector<uint8_t> out;
    Put8(out, 0);
    Put8(out, level.width);
    Put8(out, level.height);
    Put16(out, level.tutorialX);
    Put16(out, level.tutorialY);
    Put16(out, level.gateX);
    Put16(out, level.gateY);
    for (const LevelFileGoal& g : level.goals) {
        Put16(out, g.type);
        Put16(out, g.target);
    }
    for (uint16_t t : level.thresholds) Put16(out, t);
    Put16(out, level.levelType);
    Put16(out, level.limit);
    Put16(out, level.scoreFactor);
    for (const LevelFileCell& c : level.cells) {
        Put8(out, c.covered);
        Put8(out, c.kind);
        if (c.kind != 0) Put8(out, c.content);
    }
    return out;
}

std::string BoardLevelFileName(int32_t index) {
    const int32_t number = index + 1;
    std::string digits = std::to_string(number);
    if (number < 10) digits = "00" + digits;
    else if (number < 100) digits = "0" + digits;
    return "m3-test" + digits + "-v2.vbl";
}
