// A player for the board that needs no one at the screen: it plays a loaded
// level through the board's own input, as the shell hands it over (the mouse
// reported before a frame, the button states advanced after it, presses and
// releases in different frames, a fixed frame time), from the intro to the
// results. At each turn it makes the legal swap worth the most: the points
// its lines score, what it does for the goals, the bonus pieces it earns or
// sets off; and it spends the power meter on a power-up as soon as the meter
// pays for the best one unlocked. The level designs are calibrated with it and
// the tests prove with it that every level can be won.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPlayground;

namespace bot {

// How the bot plays.
struct Style {
    // Seconds it waits once the board takes input before it acts: a human's
    // pace on timed levels, next to nothing on moves levels.
    float thinkSeconds = 0.1f;
    bool powerUps = true;
    // Plays the move the board's hint shows instead of the best one, and no
    // power-up: a new player who follows the hints.
    bool followHints = false;
    // Stops as soon as the level is decided instead of playing the level-end
    // sequence to the results.
    bool stopAtDecision = false;
    int maxFrames = 60000;  // 40 minutes of play
};

// The usual pace for a level type (1 moves, 2 time).
Style StyleFor(int levelType);

struct Game {
    bool finished = false;  // reached the results (or the decision, when asked to stop there)
    int result = 0;         // the board's result: 1 failed, 2 won
    int stars = 0;
    float score = 0.0f;     // at the end
    int frames = 0;
    int swaps = 0;          // swaps started (power swaps included)
    int powerUps = 0;       // power-ups used
    int reshuffles = 0;     // no-move reshuffles seen
    // When the result was first set: the moves spent (moves levels), the
    // seconds on the clock spent (time levels) and the score then.
    int decidedMoves = -1;
    float decidedSeconds = -1.0f;
    float decidedScore = 0.0f;
    int gateMoves = -1;     // the moves spent when the drop item reached its gate
    std::string problem;    // why the game did not finish, with the board's state
};

// Sets up the game's shared state for one run of level index: both random
// generators seeded, the periodic ticks, the particles and any popup reset,
// and the player's progress as that of a player who has won every level
// before this one and seen every tutorial (so the power-ups unlock as they
// would).
void PrepareRun(int index, uint32_t seed);

// Loads level index from its file for a run, as the board screen does
// (PrepareRun with the seed, the board's sprite sets from the data folder,
// then LoadLevel): 0, or the loader's failure.
int32_t LoadForRun(CPlayground& board, int index, uint32_t seed);

// Plays the loaded board (LoadLevel has run) to its results.
Game Play(CPlayground& board, const Style& style);

// A swap the bot may make: the two cells and what it is worth.
struct Move {
    int ax = 0, ay = 0, bx = 0, by = 0;
    float value = 0.0f;
};
// Every swap a player can make that achieves something (a line or a special
// combination), the most valuable first.
std::vector<Move> RankSwaps(const CPlayground& board);

// The board's state in a few lines, for a report.
std::string Describe(const CPlayground& board);

}  // namespace bot
