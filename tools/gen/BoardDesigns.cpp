// The board designs turned into level files: the design alphabet, the
// placement on the screen's board area, the calibrated numbers, the checks
// and the features' description. The designs themselves are in
// BoardDesignList.cpp.
#include "BoardDesigns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gen {

namespace {

// The calibration table: one line a level.
const std::vector<BoardCalibration> kCalibration = {
#include "BoardCalibration.inc"
};

// A design character as the level format's map character and tile kind.
struct Glyph {
    char design, map, tile;
};
// Each design character gives a map character and a tile kind. The kind is the special tile's
// layers plus one, so '1', '2' and '3' all become the piece 'o' with kinds '2', '3' and '4', and
// '=' and '%' become a covered '-' with kinds '2' and '3'.
constexpr Glyph kGlyphs[] = {
    {'.', '.', '1'}, {'o', 'o', '1'}, {'1', 'o', '2'}, {'2', 'o', '3'}, {'3', 'o', '4'}, {'T', 't', '2'},
    {'L', 'L', '1'}, {'l', 'L', '2'}, {'I', 'I', '1'}, {'i', 'I', '2'}, {'j', 'I', '3'}, {'x', 'x', '1'},
    {'y', 'y', '1'}, {'z', 'z', '1'}, {'#', '#', '1'}, {'v', 'v', '1'}, {'-', '-', '1'}, {'=', '-', '2'},
    {'%', '-', '3'}, {'+', '+', '1'}, {'&', '+', '2'},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.design == c) return &g;
    return nullptr;
}

int MapWidth(const BoardDesign& d) {
    size_t w = 0;
    for (const std::string& r : d.map) w = std::max(w, r.size());
    return static_cast<int>(w);
}

// The map's top-left file cell: centred in columns 1-16 and rows 1-13.
void Placement(const BoardDesign& d, int& left, int& top) {
    // Centres the map by integer halving, so an odd leftover goes to the right or bottom: a map 11
    // wide and 9 high gets left = 1 + 5/2 = 3 (columns 3-13) and top = 1 + 4/2 = 3 (rows 3-11).
    // CheckBoardDesign rejects maps wider than 16 or taller than 13.
    left = 1 + (16 - MapWidth(d)) / 2;
    top = 1 + (13 - static_cast<int>(d.map.size())) / 2;
}

// Every covered glyph, gate cells included. Covered cells neither count as open tiles nor let the
// drop item fall through.
bool IsCovered(char c) { return c == '-' || c == '=' || c == '%' || c == '+' || c == '&'; }
bool IsTile(char c) { return c != '.' && c != ' '; }
bool IsSpecial(char c) { return c == '1' || c == '2' || c == '3' || c == 'T' || c == 'l' || c == 'i' || c == 'j' ||
                                c == '=' || c == '%' || c == '&'; }
// The special-tile layers under a cell: 'l' and '=' lie on one layer, 'j' and '%' on two, and
// anything without a special tile on none.
int Layers(char c) {
    switch (c) {
    case '1': case 'T': case 'l': case 'i': case '=': case '&': return 1;
    case '2': case 'j': case '%': return 2;
    case '3': return 3;
    default: return 0;
    }
}

// Cells outside the map, including past the end of a shorter row, read as '.'. This makes the
// walks down a column stop at the map's edge.
char At(const BoardDesign& d, int x, int y) {
    if (y < 0 || y >= static_cast<int>(d.map.size()) || x < 0 || x >= static_cast<int>(d.map[y].size())) return '.';
    return d.map[y][x];
}

int Count(const BoardDesign& d, const char* set) {
    int n = 0;
    for (const std::string& r : d.map)
        for (char c : r)
            if (std::string(set).find(c) != std::string::npos) ++n;
    return n;
}

// A single static record, reset on each call. The reference stays valid only until the next call,
// which is enough for BuildBoardLevel to consume it at once.
const BoardCalibration& Defaults(const BoardDesign& d) {
    static BoardCalibration c;
    c = BoardCalibration();
    c.number = d.index + 1;
    c.limit = d.fixedLimit > 0 ? d.fixedLimit : 30;
    c.win = 30;
    c.second = 60;
    c.factor = 4000;
    c.seed = 1;
    return c;
}

}  // namespace

bool BoardDesign::HasSpecialTiles() const {
    for (const std::string& r : map)
        for (char c : r)
            if (IsSpecial(c)) return true;
    return false;
}

// Any special tile brings its own goal, so a level counts as won by score only when it has no file
// goals and no special tiles.
bool BoardDesign::ScoreOnly() const { return goals.empty() && !HasSpecialTiles(); }

const BoardCalibration* FindBoardCalibration(int index) {
    for (const BoardCalibration& c : kCalibration)
        if (c.number == index + 1) return &c;
    return nullptr;
}

// Example: index 29 gives chapter 1, place 5, run 0 and step 4, so 0.16 + 0.28 = 0.44. Index 30
// starts run 1 at step 0, giving 0.16 + 0.05 = 0.21. Steps 4 and 5 share a value, and the last
// chapter's peaks (up to 1.07) are clamped to 1.
double BoardDifficulty(int index) {
    const int chapter = index / 24, place = index % 24;
    const int run = place / 6, step = std::min(place % 6, 4);
    return std::min(1.0, 0.16 * chapter + 0.05 * run + 0.07 * step);
}

// Example: index 30 gives 0.96 - 0.38 * 0.21 = 0.8802, and difficulty 1 gives 0.58.
double BoardTargetWinRate(int index) {
    if (index <= 4) return 0.97;  // the levels that teach
    return 0.96 - 0.38 * BoardDifficulty(index);
}

// Builds two parallel strings per row, map characters and tile kinds, then lets ReadBoardMap place
// them. Only the limit, thresholds, factor, level type and goals come from the design and the
// numbers.
LevelFile BuildBoardLevel(const BoardDesign& d, const BoardCalibration& n) {
    std::vector<std::string> map, tiles;
    for (const std::string& row : d.map) {
        std::string m, t;
        for (char c : row) {
            const Glyph* g = FindGlyph(c);
            // An unknown character becomes '?', so the read fails and the level comes out empty.
            m += g ? g->map : '?';  // the map reader refuses what is not in the alphabet
            t += g ? g->tile : '1';
        }
        map.push_back(m);
        tiles.push_back(t);
    }
    int left = 0, top = 0;
    Placement(d, left, top);
    BoardMap board;
    std::string error;
    // On failure the error text is dropped and a default LevelFile is returned. CheckBoardDesign
    // compares the level's width and height with the file size to notice this.
    if (!ReadBoardMap(map, tiles, kBoardFileW, kBoardFileH, left, top, &board, &error)) return LevelFile();
    LevelFile level = board.level;
    level.levelType = static_cast<uint16_t>(d.levelType);
    level.limit = static_cast<uint16_t>(n.limit);
    level.thresholds[0] = static_cast<uint16_t>(n.win);
    level.thresholds[1] = static_cast<uint16_t>(n.second);
    level.thresholds[2] = 97;
    level.scoreFactor = static_cast<uint16_t>(n.factor);
    // Goals past the fourth are dropped here; CheckBoardDesign reports them.
    for (size_t i = 0; i < d.goals.size() && i < 4; ++i) level.goals[i] = d.goals[i];
    return level;
}

LevelFile BuildBoardLevel(const BoardDesign& d) {
    const BoardCalibration* c = FindBoardCalibration(d.index);
    return BuildBoardLevel(d, c ? *c : Defaults(d));
}

std::string CheckBoardDesign(const BoardDesign& d, const LevelFile& level) {
    const int w = MapWidth(d), h = static_cast<int>(d.map.size());
    // An empty map has width 0 and is rejected here too.
    if (w == 0 || w > 16 || h > 13) return "the map is larger than the board area";
    for (const std::string& r : d.map)
        if (static_cast<int>(r.size()) != w) return "the map's rows differ in length";
    for (const std::string& r : d.map)
        for (char c : r)
            if (!FindGlyph(c)) return std::string("unknown design character '") + c + "'";
    if (level.width != kBoardFileW || level.height != kBoardFileH) return "the map did not make a level";
    if (d.levelType != LEVEL_MOVES && d.levelType != LEVEL_TIME) return "neither moves nor time";

    // Open tiles enough to play on.
    int open = 0;
    for (const std::string& r : d.map)
        for (char c : r) open += IsTile(c) && !IsCovered(c);
    // Open tiles are any tile that isn't covered; the drop item, stones and blockers count.
    if (open < 30) return "fewer than 30 open tiles";

    // The drop item and its gate.
    const int drops = Count(d, "v"), covered = Count(d, "-=%+&"), gates = Count(d, "+&");
    if (drops > 1) return "more than one drop item";
    // Covered cells, the drop item and the gate come all together or not at all. For example, a
    // covered area with a drop item but no '+' or '&' is rejected.
    if ((covered > 0) != (drops == 1) || (covered > 0) != (gates == 1))
        return "a covered area needs one drop item and one gate, and they need the area";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = At(d, x, y);
            if (c == 'v') {
                // It falls through open tiles until a covered cell or the
                // edge; nothing on its way may stop it.
                if (!IsTile(At(d, x, y + 1)) || IsCovered(At(d, x, y + 1))) return "nothing below the drop item to fall into";
                // Walks down from the cell below the drop item until a covered cell, an empty cell
                // or the map's edge. Any lock, ice or stone on the way rejects the design.
                for (int yy = y + 1; IsTile(At(d, x, yy)) && !IsCovered(At(d, x, yy)); ++yy)
                    if (std::string("LlIij#").find(At(d, x, yy)) != std::string::npos)
                        return "a lock, ice or stone stops the drop item's fall";
            }
            if (c == 'L' || c == 'l') {
                // Below a lock its column turns into fillers until the lock
                // breaks: keep it to one row.
                int below = 0;
                // Counts every tile cell below the lock, covered ones included, down to the first
                // empty cell. One tile then a gap passes; two tiles fail.
                for (int yy = y + 1; IsTile(At(d, x, yy)); ++yy) ++below;
                if (below > 1) return "a lock stands more than one row above its column's bottom";
            }
            if (c == '#' && IsSpecial(At(d, x, y))) return "a special tile under a stone";
        }

    // Goals the board can meet.
    int layers2 = 0, layers3 = 0;
    for (const std::string& r : d.map)
        for (char c : r) {
            // Example: 4 two-layer and 2 three-layer tiles allow at most 5 hits on two-layer tiles
            // and 1 hit on three-layer tiles.
            layers2 += Layers(c) == 2;
            layers3 += Layers(c) == 3;
        }
    for (const LevelFileGoal& g : d.goals) {
        if (g.type == GOAL_NONE || !IsFileGoalType(g.type) || g.target == 0) return "a goal of no type or no target";
        if (g.type == GOAL_ICE && g.target > Count(d, "Iij")) return "more ice to free than the board holds";
        if (g.type == GOAL_BLOCKERS && g.target > Count(d, "xyz")) return "more blockers to break than the board holds";
        // A power-up can clear a stack whole: the hit goals leave slack.
        if (g.type == GOAL_HITS3 && g.target > layers2 + layers3 - 1)
            return "more hits on two-layer tiles than the board can count";
        if (g.type == GOAL_HITS4 && g.target > layers3 - 1)
            return "more hits on three-layer tiles than the board can count";
    }
    if (d.goals.size() > 4) return "more than four goals";
    // The character set covers every special tile, so a time level may have no special tiles, no
    // goals and no covered area.
    if (d.levelType == LEVEL_TIME && (!d.goals.empty() || Count(d, "123Tlij=%&") > 0 || covered > 0))
        return "a time level counts no goals: no goals, special tiles or gate";
    if (d.levelType == LEVEL_TIME && d.fixedLimit <= 0) return "a time level without its seconds";
    if (d.ScoreOnly() && d.fixedLimit <= 0) return "a level won by score alone without its moves";

    // What the first levels' tutorials need.
    if ((d.index == 0 || d.index == 4) && d.levelType != LEVEL_MOVES) return "this level must count moves";
    if (d.index == 0 && !d.ScoreOnly()) return "the first level is won by its score alone";
    if (d.index == 4 && !d.ScoreOnly()) return "the target's level is won by its score alone";
    // These are file coordinates after Placement, not design coordinates, so they depend on the
    // map's size.
    if (d.index == 2)
        for (int x : {8, 9}) {
            const LevelFileCell& c = level.Cell(x, 7);
            if (c.kind != 1 || c.covered || c.content != LEVEL_CONTENT_PIECE)
                return "file cells (8,7) and (9,7) must hold plain pieces";
        }
    // 'T' must appear exactly once on index 3 and nowhere else.
    if ((d.index == 3) != (Count(d, "T") == 1)) return "the special tiles' tutorial cell belongs to the fourth level alone";
    // An empty text means the design passed every check.
    return "";
}

// Example output: "12 tiles (2 layers), a lock, 3 blockers, gate, colour 3 x20". Counts of one use
// the singular form and counts of zero are left out.
std::string DescribeBoardDesign(const BoardDesign& d) {
    std::vector<std::string> parts;
    auto add = [&](int n, const char* one, const char* many) {
        if (n == 1) parts.push_back(one);
        else if (n > 1) parts.push_back(std::to_string(n) + " " + many);
    };
    int tiles = 0, layers = 0;
    for (const std::string& r : d.map)
        for (char c : r)
            if (IsSpecial(c)) {
                ++tiles;
                layers = std::max(layers, Layers(c));
            }
    // The layer count shows only when some special tile has more than one layer.
    if (tiles > 0) parts.push_back(std::to_string(tiles) + " tiles" + (layers > 1 ? " (" + std::to_string(layers) + " layers)" : ""));
    add(Count(d, "Ll"), "a lock", "locks");
    add(Count(d, "Iij"), "ice", "ice");
    add(Count(d, "xyz"), "a blocker", "blockers");
    add(Count(d, "#"), "a stone", "stones");
    if (Count(d, "v") > 0) parts.push_back("gate");
    for (const LevelFileGoal& g : d.goals) {
        char text[32];
        // Goal types up to GOAL_COLOUR_LAST are colour goals. The final else names every remaining
        // type as blockers.
        if (g.type <= GOAL_COLOUR_LAST) snprintf(text, sizeof text, "colour %d x%d", g.type, g.target);
        else if (g.type == GOAL_HITS3) snprintf(text, sizeof text, "%d double hits", g.target);
        else if (g.type == GOAL_HITS4) snprintf(text, sizeof text, "%d triple hits", g.target);
        else if (g.type == GOAL_ICE) snprintf(text, sizeof text, "free %d ice", g.target);
        else snprintf(text, sizeof text, "break %d blockers", g.target);
        parts.push_back(text);
    }
    if (d.ScoreOnly()) parts.push_back("score");
    std::string s;
    // Joins the parts with commas; a design with no features gives an empty text.
    for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
    return s;
}

}  // namespace gen
