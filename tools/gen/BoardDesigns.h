// The board levels as designed: each level's board drawn as a map, its goals,
// whether moves or a clock limit it and, for a clock or a level won by its
// score alone, how long it lasts. The numbers that depend on how a level
// plays (its moves, its score thresholds and score factor) come from the
// calibration table beside the designs (BoardCalibration.inc), which the
// calibration tool (tools/calibrate) writes from the bot's games on the real
// board. Standalone (the level format only), so that the calibration tool and
// the tests build the same level files as the generator.
//
// Design map characters (one a cell):
//   .  no tile                     o  a tile with a piece of any colour
//   1 2 3  a special tile of one, two or three layers
//   T  the tutorial cell, on a one-layer special tile
//   L  a locked piece              l  a locked piece on a one-layer tile
//   I  a frozen piece              i j  a frozen piece on a one- or two-layer tile
//   x y z  the three blockers      #  the immovable stone
//   v  the drop item
//   -  a covered tile              = %  a covered special tile of one or two layers
//   +  the gate, on a covered tile &  the gate on a covered one-layer tile
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelFormat.h"

namespace gen {

constexpr int kBoardFileW = 18, kBoardFileH = 14;  // every file: tiles in columns 1-16 and rows 1-13

struct BoardDesign {
    int index = 0;             // level index 0-119 (the file is index + 1)
    const char* title = "";
    int levelType = 1;         // 1 moves, 2 time
    // Seconds of a time level, or the moves of a level won by its score
    // alone; 0 when the calibration sets the moves.
    int fixedLimit = 0;
    std::vector<LevelFileGoal> goals;  // the file's goals (the special tiles' goal comes by itself)
    std::vector<std::string> map;

    bool ScoreOnly() const;    // no goal but the score: nothing to clear or collect
    bool HasSpecialTiles() const;
};

// What the calibration found for a level: the numbers its file takes and the
// bot's results with them.
struct BoardCalibration {
    int number = 0;            // the level's file number (index + 1)
    int limit = 0;             // moves, or seconds
    int win = 0, second = 0;   // thresholds: winning score and second star, % of the factor
    int factor = 0;            // the score factor (the third star at 97 %)
    uint32_t seed = 0;         // a seed with which the bot wins the level
    int winRate = 0;           // % of the bot's games won
    int medianScore = 0;       // the bot's median score
};

// The hundred designs in index order (every index but the mini-game's).
const std::vector<BoardDesign>& BoardDesigns();

// The committed calibration of a level, or null.
const BoardCalibration* FindBoardCalibration(int index);

// Where a level stands in the game's difficulty, 0 to 1: it rises with the
// chapter and, in a sawtooth, through each run of levels between two
// mini-games.
double BoardDifficulty(int index);

// The share of its games the bot should win, from the difficulty: the limit
// and the winning score are set so that it does.
double BoardTargetWinRate(int index);

// The level file a design makes with the given numbers.
LevelFile BuildBoardLevel(const BoardDesign& design, const BoardCalibration& numbers);
// With the committed calibration (defaults where there is none).
LevelFile BuildBoardLevel(const BoardDesign& design);

// What is wrong with a design and the level it makes, or an empty text: the
// map's size and alphabet, the rules every element needs (a drop item with a
// clear fall and its gate, locks low, nothing special under a stone), goals
// that the board can meet, and what the first levels' tutorials need.
std::string CheckBoardDesign(const BoardDesign& design, const LevelFile& level);

// The features of a design in a few words, for the levels' table.
std::string DescribeBoardDesign(const BoardDesign& design);

}  // namespace gen
