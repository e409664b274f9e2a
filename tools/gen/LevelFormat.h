// The board maps that board level files (Engine/LevelFile.h) are drawn
// from: one character a cell, so a level (or a test's board) reads as a
// picture. Standalone (no other generator code), so that the game's tests
// build their fixtures with it too.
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

#include <string>
#include <vector>

#include "Engine/LevelFile.h"

namespace gen {

// A board read from a map, placed at (left, top) in a level of the given size.
struct BoardMap {
    LevelFile level;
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
