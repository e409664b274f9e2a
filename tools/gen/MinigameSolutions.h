// The mini-game levels' launch lists found by the launch search
// (tools/search/MinigameSearch.cpp): for each level the list that wins it
// with the best score the search reached, that score, and how many of the
// lists it tried won. The generator sets each level's score bar and star
// scores from it; a test replays every list and expects the win. The table
// itself (MinigameSolutions.inc) is written by the search and committed.
//
// A launch is what the player does with the mouse: the pull's direction and
// length from the launcher, and for the splitter and the speeder the frame
// after the release at which a click uses the ability.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/BoxLevelFile.h"

struct BoxShot {
    int16_t angle = 0;     // tenths of a degree above the horizontal (the launch goes right)
    int16_t pull = 125;    // world pixels from the launcher; 125 and more is the full pull
    int16_t ability = -1;  // frames after the release until the click; -1 none
};

struct MinigameSolution {
    int32_t level = 0;     // file number, 1 to 20
    uint32_t layout = 0;   // MinigameLayoutHash of the level it was found on
    int32_t best = 0;      // the final score of the stored list, bonus included
    int32_t tried = 0;     // launch lists the search played to their end
    int32_t won = 0;       // and how many of them won
    int32_t count = 0;     // shots in the stored list
    BoxShot shots[BOX_QUEUE_MAX] = {};
};

inline constexpr MinigameSolution kMinigameSolutions[] = {
    {},  // level 0: none; keeps the table non-empty before the first search
#include "MinigameSolutions.inc"
};

// The stored result for a level file number, or null.
inline const MinigameSolution* FindMinigameSolution(int32_t level) {
    for (const MinigameSolution& s : kMinigameSolutions)
        if (s.level == level && level > 0) return &s;
    return nullptr;
}

// A hash of what the physics sees in a level: its bytes with the two scores
// left out (they only place the stars), so that a stale result is known.
inline uint32_t MinigameLayoutHash(BoxLevelDesc level) {
    level.scoreScale = 1;
    level.twoStarScore = 0;
    uint32_t h = 2166136261u;
    for (uint8_t b : WriteBoxLevel(level)) h = (h ^ b) * 16777619u;
    return h;
}

// The two star scores from the best score: the bar fills at it (three stars
// from 97 % of it), and the second star lies halfway between destroying the
// targets alone and the third star, in steps of 50.
inline void MinigameStarScores(int32_t targets, int32_t best, int32_t* scoreScale, int32_t* twoStarScore) {
    *scoreScale = best;
    const double low = 500.0 * targets, high = 0.97 * best;
    int32_t two = static_cast<int32_t>((low + 0.5 * (high - low)) / 50.0) * 50;
    if (two < 500 * targets) two = 500 * targets;
    *twoStarScore = two;
}
