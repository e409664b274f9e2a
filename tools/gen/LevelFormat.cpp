// The reader of board maps.
#include "LevelFormat.h"

#include <algorithm>

namespace gen {

namespace {
// One map character: the cell and the kind it asks for. False for a
// character outside the alphabet.
bool ReadCell(char ch, LevelFileCell* cell, int* kind, bool* tutorial, bool* gate) {
    *cell = LevelFileCell();
    *kind = -1;
    *tutorial = *gate = false;
    // Every character except '.' and space yields cell kind 1. Only those two clear it to 0, which
    // later also blocks the tile override.
    cell->kind = 1;
    if (ch == '.' || ch == ' ') {
        cell->kind = 0;
    } else if (ch == 'o' || ch == '?') {
    } else if (ch >= '0' && ch <= '7') {
        *kind = ch - '0';
    } else if (ch >= 'a' && ch <= 'h') {
        // Lowercase 'a'..'h' give kinds 0..7 on locked content, e.g. 'c' gives kind 2. Uppercase
        // 'A'..'H' do the same on frozen content.
        cell->content = LEVEL_CONTENT_LOCKED;
        *kind = ch - 'a';
    } else if (ch >= 'A' && ch <= 'H') {
        cell->content = LEVEL_CONTENT_FROZEN;
        *kind = ch - 'A';
    } else {
        switch (ch) {
        case 'L':
            cell->content = LEVEL_CONTENT_LOCKED;
            break;
        case 'I':
            cell->content = LEVEL_CONTENT_FROZEN;
            break;
        // '*' asks for kind 9, outside the 0..7 range of the digit and letter forms.
        case '*': *kind = 9; break;
        case 'v':
            cell->content = LEVEL_CONTENT_DROPITEM;
            break;
        case '#':
            cell->content = LEVEL_CONTENT_PERMANENT;
            break;
        case 'x':
            cell->content = LEVEL_CONTENT_BLOCKER1;
            break;
        case 'y':
            cell->content = LEVEL_CONTENT_BLOCKER2;
            break;
        case 'z':
            cell->content = LEVEL_CONTENT_BLOCKER3;
            break;
        case '-': cell->covered = 1; break;
        // '+' covers the cell like '-' and also marks it as the gate.
        case '+':
            cell->covered = 1;
            *gate = true;
            break;
        case 't': *tutorial = true; break;
        // Any other character makes the caller stop and report it.
        default: return false;
        }
    }
    return true;
}
}  // namespace

bool ReadBoardMap(const std::vector<std::string>& rows, const std::vector<std::string>& tiles, int width,
                  int height, int left, int top, BoardMap* out, std::string* error) {
    // The widest row sets the map width, so rows may differ in length. Cells past a short row's
    // end keep their defaults and kind -1.
    size_t mapWidth = 0;
    for (const std::string& r : rows) mapWidth = std::max(mapWidth, r.size());
    // A non-positive size is derived from offset plus map size, e.g. left 2 and widest row 5 give
    // width 7.
    if (width <= 0) width = left + static_cast<int>(mapWidth);
    if (height <= 0) height = top + static_cast<int>(rows.size());
    // The whole map must lie inside the level, and offsets cannot be negative.
    if (left < 0 || top < 0 || left + static_cast<int>(mapWidth) > width ||
        top + static_cast<int>(rows.size()) > height) {
        if (error) *error = "the map does not fit the level";
        return false;
    }
    // The result is built here and moved into out only after every character reads, so out is
    // unchanged on any failure.
    BoardMap map;
    map.level.Resize(width, height);
    // kinds parallels level.cells in row-major order, indexed y*width+x, with -1 meaning no kind
    // asked.
    map.kinds.assign(map.level.cells.size(), -1);
    for (size_t my = 0; my < rows.size(); ++my) {
        for (size_t mx = 0; mx < rows[my].size(); ++mx) {
            const int x = left + static_cast<int>(mx), y = top + static_cast<int>(my);
            LevelFileCell cell;
            int kind;
            bool tutorial, gate;
            if (!ReadCell(rows[my][mx], &cell, &kind, &tutorial, &gate)) {
                if (error) *error = std::string("unknown map character '") + rows[my][mx] + "'";
                return false;
            }
            // The tile layer is optional per cell: a digit '1'..'4' at the same row and column
            // overrides the cell kind, but not for empty cells.
            if (my < tiles.size() && mx < tiles[my].size() && cell.kind != 0) {
                const char t = tiles[my][mx];
                if (t >= '1' && t <= '4') cell.kind = static_cast<uint8_t>(t - '0');
            }
            map.level.Cell(x, y) = cell;
            map.kinds[static_cast<size_t>(y) * width + x] = kind;
            // If several characters mark a tutorial or gate cell, the last one read wins.
            if (tutorial) {
                map.level.tutorialX = x;
                map.level.tutorialY = y;
                map.hasTutorial = true;
            }
            if (gate) {
                map.level.gateX = x;
                map.level.gateY = y;
                map.hasGate = true;
            }
        }
    }
    *out = std::move(map);
    return true;
}

}  // namespace gen
