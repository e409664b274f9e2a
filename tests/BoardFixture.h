// Boards for the board's rule tests, drawn as maps (one character a cell, the
// alphabet of the generator's LevelFormat.h): the map becomes a level file,
// the file is loaded through the board's own loader, and the pieces then take
// the kinds the map names. Map cell (x, y) is board cell (x + 1, y + 1).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/Playground.h"
#include "Main/UserFiles.h"
#include "TestSupport.h"

namespace test {

struct BoardSpec {
    std::vector<std::string> map;
    std::vector<std::string> tiles = {};  // tile kinds 1-4 over the map
    int index = 5;                        // the level index it loads as (kinds 0-4, nothing fixed)
    int levelType = LEVEL_MOVES;
    int limit = 20;
    int scoreFactor = 1000;
    std::vector<std::pair<int, int>> goals = {};  // file goals {type, target}, up to four
    int thresholds[3] = {50, 75, 97};
    uint32_t seed = 1;  // both random generators are seeded with it before loading
};

// The level file this board description makes.
std::vector<uint8_t> LevelBytes(const BoardSpec& spec);

// Loads the described board and gives its pieces the map's kinds; the
// pieces are then fully shown (appear 1).
::testing::AssertionResult LoadBoard(CPlayground& board, const BoardSpec& spec);

// The board's pieces as map rows: a digit for a colour kind, '*' a
// wildcard, 'v' a drop item, '#' the immovable piece, 'x' 'y' 'z' blockers,
// 'f' a filler, ' ' no piece; '.' a cell without a tile.
std::vector<std::string> DescribeBoard(const CPlayground& board);
std::string Joined(const std::vector<std::string>& rows);

// Seeds the board's generator and the runtime's.
void SeedRandom(uint32_t seed);

// A board of the test's own over temporary folders (reports go to the user
// folder's log), with the game's strings loaded and a fresh player's progress
// (restored afterwards).
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A strings entry's text as UTF-8.
    static std::string Text(StringSlot entry);
    // The error log written so far.
    std::string ErrorLog() const { return folders.user.Read("error.log"); }

    GameFolders folders;
    UserProgress savedProgress{};
    CPlayground board;
};

}  // namespace test
