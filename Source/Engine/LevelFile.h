// The board level file (".vbl"): its records and the reader that turns the
// file's bytes into a validated level or refuses them with a reason.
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
#include <vector>

#include "Platform/Types.h"

constexpr size_t LEVEL_HEADER_SIZE = 39;
// The largest board the screen can play: cell (x, y) is drawn at (50x, 50y)
// with the ring around it, and a click beyond x 950 goes to the power-up
// buttons, so column 19 could never be clicked.
constexpr int32_t LEVEL_MAX_WIDTH = 18;
constexpr int32_t LEVEL_MAX_HEIGHT = 14;
constexpr int32_t LEVEL_MAX_TILE_KIND = 4;  // 2-4: special tiles of 1-3 layers

struct LevelFileCell {
    uint8_t covered = 0;  // 0 or 1 (any non-zero byte reads as 1)
    uint8_t kind = 0;     // 0 no tile, 1 normal, 2-4 special
    uint8_t content = 0;  // the first piece: 3 locked, 4 frozen, 7 permanent, 8 drop item, 9-11 blockers
};

struct LevelFileGoal {
    uint16_t type = 0;  // 0 none, 1-5 colours, 7/8 tile hits, 9 ice, 10 blockers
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

    const LevelFileCell& Cell(int32_t x, int32_t y) const { return cells[static_cast<size_t>(y) * width + x]; }
};

// True for goal types a level file may hold (6 is the code's own goal 0).
bool IsFileGoalType(uint32_t type);

// Reads and validates a level file's bytes. On a refusal returns false and
// points *reason (when given) at a short English text.
bool ParseLevelFile(const uint8_t* data, size_t size, LevelFile* out, const WCHAR** reason);
