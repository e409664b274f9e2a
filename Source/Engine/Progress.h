// The players' records and the current player's progress record, which the
// board, the mini-game, the map and the menus read and update, and the level
// numbering it is laid out by. The shell's user files load and save them.
#pragma once

#include <cstddef>
#include <vector>

#include "Platform/Types.h"

// A player name holds at most 10 characters; records keep 12 units.
constexpr int32_t PLAYER_NAME_CHARS = 10;
constexpr int32_t PLAYER_NAME_UNITS = 12;

struct UserRecord {
    WCHAR Name[PLAYER_NAME_UNITS] = {};
    uint32_t TotalScore = 0;  // word 0 of the player's progress file
};

// The player list in file order (records owned by the shell's user files:
// FreeUsers releases them) and the index of the current player, -1 for none.
extern std::vector<UserRecord*> g_Users;
extern int32_t g_CurrentUser;

constexpr int32_t PROGRESS_WORDS = 400;
constexpr size_t PROGRESS_FILE_SIZE = PROGRESS_WORDS * 4;  // 1600 bytes
constexpr int32_t LEVEL_COUNT = 120;

// Every sixth level (indexes 5, 11, ... from 0) is the slingshot mini-game;
// the others are board levels.
constexpr bool IsMinigameLevel(int32_t level) { return (level + 1) % 6 == 0; }

// The current player's progress: exactly the 400 little-endian words of the
// player's progress file. Words not named are kept at 0.
struct UserProgress {
    uint32_t TotalScore;          // 0: the sum of the scores of levels won in order
    int32_t LevelsCompleted;      // 1: levels won in order, the next to unlock (0-120)
    int32_t Word2;                // 2: always 0
    int32_t CurrentLevel;         // 3: the level last chosen (0-119)
    int32_t Unused4[46];          // 4-49
    int32_t HintShown[31];        // 50-80: one-time hint flags
    int32_t Unused81[20];         // 81-100
    int32_t LevelResult[LEVEL_COUNT];  // 101-220: 1 + 2 * stars for a won level
    int32_t Unused221[4];         // 221-224
    int32_t PieceStats[15];       // 225-239: the board's statistics counters
    int32_t BestScore[LEVEL_COUNT];    // 240-359
    int32_t Unused360[10];        // 360-369
    int32_t CreditsSeen;          // 370: the ending has been shown
    int32_t Unused371[29];        // 371-399
};
static_assert(sizeof(UserProgress) == PROGRESS_FILE_SIZE, "the progress block is the file");

extern UserProgress g_UserProgress;

// The one-time tutorials among words 50 to 80 of the progress record (1 once
// shown), by the popup or animation each word stands for. The board sets all
// but the mini-game's.
enum TutorialWord : int32_t {
    TUTORIAL_FIRST_PLAY = 51,    // the first board: how to swap
    TUTORIAL_POWER_METER = 52,   // the power meter has filled
    TUTORIAL_BLOCKER = 53,       // the first blocker on a board
    TUTORIAL_LOCK = 55,          // the first locked piece
    TUTORIAL_ICE = 56,           // the first frozen piece
    TUTORIAL_SPECIAL_TILE = 60,  // level 4: the special tiles
    TUTORIAL_ANIMATION = 74,     // level 2: the animated tutorial card
    TUTORIAL_MINIGAME = 76,      // the mini-game's first-time popup
    TUTORIAL_MOVES_BOX = 78,     // the moves counter, after the first-play popup
    TUTORIAL_BONUS_PIECES = 79,  // level 3: the bonus pieces
    TUTORIAL_TARGET = 80,        // level 5: the target
};
constexpr int32_t TUTORIAL_FIRST_WORD = 50;  // HintShown[0]

// The flag of one tutorial in a progress record.
inline int32_t& TutorialShown(UserProgress& progress, TutorialWord word) {
    return progress.HintShown[word - TUTORIAL_FIRST_WORD];
}
