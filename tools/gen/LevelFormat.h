// The board level file (".vbl") as the generator writes it, and the board
// maps it is drawn from: one character a cell, so a level (or a test's board)
// reads as a picture. Standalone (no other generator code), so that the game's
// tests build their fixtures with it too.
//
// Map characters:
//   . or space   no tile
//   o (or ?)     a normal tile with a piece of any colour
//   0-7          a piece of that kind (the colour is set after loading, by
//                whoever reads BoardMap::kinds)
//   a-h          a locked piece of kind 0-7        L  locked, any colour
//   A-H          a frozen piece of kind 0-7        I  frozen, any colour
//   *            a wildcard (set after loading; no file content makes one)
//   v            a drop item                       #  the immovable piece
//   x y z        the three blockers
//   -            a covered tile (opens with the gate)   +  the covered gate cell
//   t            a normal tile, the tutorial cell
// An optional second map of the same size gives tile kinds: 1-4 per cell,
// anything else keeps the first map's tile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct VblCell {
    uint8_t covered = 0;
    uint8_t kind = 0;     // 0 none, 1 normal, 2-4 special
    uint8_t content = 0;  // 3 locked, 4 frozen, 7 immovable, 8 drop item, 9-11 blockers, else a colour piece
};

struct VblGoal {
    uint16_t type = 0;  // 0 none, 1-5 colours, 7/8 tile hits, 9 ice, 10 blockers
    uint16_t target = 0;
};

struct VblLevel {
    int width = 0, height = 0;
    int tutorialX = 0, tutorialY = 0;  // 0-based file cells
    int gateX = 0, gateY = 0;
    VblGoal goals[4];
    uint16_t thresholds[3] = {40, 70, 97};
    uint16_t levelType = 1;  // 1 moves, 2 time
    uint16_t limit = 25;
    uint16_t scoreFactor = 3000;
    std::vector<VblCell> cells;  // height rows of width cells

    void Resize(int w, int h) {
        width = w;
        height = h;
        cells.assign(static_cast<size_t>(w) * h, VblCell());
    }
    VblCell& At(int x, int y) { return cells[static_cast<size_t>(y) * width + x]; }
    const VblCell& At(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
};

// The file's bytes: the 39-byte header, then each cell as covered, kind and,
// for a cell with a tile, its content.
std::vector<uint8_t> EncodeVbl(const VblLevel& level);

// A board read from a map, placed at (left, top) in a level of the given size.
struct BoardMap {
    VblLevel level;
    // Per file cell: the piece kind a map character asks for (0-7 colours, 9
    // a wildcard), or -1 to keep what the loader gave.
    std::vector<int> kinds;
    bool hasTutorial = false, hasGate = false;
    int Kind(int x, int y) const { return kinds[static_cast<size_t>(y) * level.width + x]; }
};

// Reads a map; rows may differ in length (missing cells have no tile). Width
// and height 0 take the map's own size. False, with the offending character
// in *error, for a character outside the alphabet or a map that does not fit.
bool ReadBoardMap(const std::vector<std::string>& rows, const std::vector<std::string>& tiles, int width,
                  int height, int left, int top, BoardMap* out, std::string* error);

}  // namespace gen
