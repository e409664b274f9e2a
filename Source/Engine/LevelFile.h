// The board's level file (".vbl"): its records and content codes, the reader
// that turns a file's bytes into a checked level or refuses them with a
// reason, the writer the content generator uses, and the files' names. Plain
// C++ with no engine or platform headers, so that the generator compiles the
// same code.
//
// Layout, little-endian: an unused byte, the width and height (bytes), the
// tutorial and gate cells (four u16, 0-based file cells), four goals {u16 type,
// u16 target}, three u16 thresholds (percent of the score factor), the level
// type (u16: 1 moves, 2 time), the limit (u16: moves or seconds), the score
// factor (u16), then height rows of width cells: a byte covered, a byte tile
// kind and, only when the kind is not 0, a byte content. Bytes after the last
// cell are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t LEVEL_HEADER_SIZE = 39;
// The largest board the screen can play: cell (x, y) is drawn at (50x, 50y)
// with the ring around it, and a click beyond x 950 goes to the power-up
// buttons, so column 19 could never be clicked.
constexpr int32_t LEVEL_MAX_WIDTH = 18;
constexpr int32_t LEVEL_MAX_HEIGHT = 14;
constexpr int32_t LEVEL_MAX_TILE_KIND = 4;  // 2-4: special tiles of 1-3 layers

// Level types.
constexpr int32_t LEVEL_MOVES = 1;
constexpr int32_t LEVEL_TIME = 2;

// Goal types. A colour goal counts the pieces of colour
// m_ColourTable[type - GOAL_COLOUR_FIRST] of the board.
constexpr int32_t GOAL_NONE = 0;  // in a file: no goal
constexpr int32_t GOAL_COLOUR_FIRST = 1;
constexpr int32_t GOAL_COLOUR_LAST = 5;
constexpr int32_t GOAL_SPECIAL_TILES = 6;  // special tiles cleared; always goal 0, never in a file
constexpr int32_t GOAL_HITS3 = 7;          // hits on tiles of kind 3
constexpr int32_t GOAL_HITS4 = 8;          // hits on tiles of kind 4
constexpr int32_t GOAL_ICE = 9;            // ice broken
constexpr int32_t GOAL_BLOCKERS = 10;      // blockers removed

// Cell contents: the piece a cell with a tile starts with. Any other value
// is a colour piece.
constexpr uint8_t LEVEL_CONTENT_PIECE = 0;      // a colour piece
constexpr uint8_t LEVEL_CONTENT_LOCKED = 3;     // a colour piece with one lock
constexpr uint8_t LEVEL_CONTENT_FROZEN = 4;     // a frozen colour piece
constexpr uint8_t LEVEL_CONTENT_PERMANENT = 7;  // the immovable piece
constexpr uint8_t LEVEL_CONTENT_DROPITEM = 8;
constexpr uint8_t LEVEL_CONTENT_BLOCKER1 = 9;  // blockers 1 to 3: contents 9, 10, 11
constexpr uint8_t LEVEL_CONTENT_BLOCKER2 = 10;
constexpr uint8_t LEVEL_CONTENT_BLOCKER3 = 11;

struct LevelFileCell {
    uint8_t covered = 0;  // 0 or 1 (any non-zero byte reads as 1)
    uint8_t kind = 0;     // 0 no tile, 1 normal, 2-4 special
    uint8_t content = 0;  // LEVEL_CONTENT_*
};

struct LevelFileGoal {
    uint16_t type = 0;  // GOAL_NONE, the colours, GOAL_HITS3 ... GOAL_BLOCKERS
    uint16_t target = 0;
};

struct LevelFile {
    uint8_t width = 0, height = 0;
    uint16_t tutorialX = 0, tutorialY = 0;
    uint16_t gateX = 0, gateY = 0;
    LevelFileGoal goals[4];
    uint16_t thresholds[3] = {};
    uint16_t levelType = 0;
    uint16_t limit = 0;
    uint16_t scoreFactor = 0;
    std::vector<LevelFileCell> cells;  // height rows of width cells, top row first

    // Sizes the board, every cell without a tile.
    void Resize(int32_t w, int32_t h) {
        width = static_cast<uint8_t>(w);
        height = static_cast<uint8_t>(h);
        cells.assign(static_cast<size_t>(width) * height, LevelFileCell());
    }
    LevelFileCell& Cell(int32_t x, int32_t y) { return cells[static_cast<size_t>(y) * width + x]; }
    const LevelFileCell& Cell(int32_t x, int32_t y) const { return cells[static_cast<size_t>(y) * width + x]; }
};

// True for goal types a level file may hold (GOAL_SPECIAL_TILES is the
// board's own goal 0).
bool IsFileGoalType(uint32_t type);

// Reads and validates a level file's bytes. On a refusal returns false and
// points *reason (when given) at a short English text.
bool ParseLevelFile(const uint8_t* data, size_t size, LevelFile* out, const char16_t** reason);
// The file's bytes: the header, then each cell as covered, kind and, for a
// cell with a tile, its content.
std::vector<uint8_t> WriteLevelFile(const LevelFile& level);

// The file name of board level index n (0 to 119) in the levels' folder: its
// number n + 1 in three digits, "m3-test001-v2.vbl" for index 0.
std::string BoardLevelFileName(int32_t index);
