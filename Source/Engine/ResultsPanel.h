// The results panel at a level's end, the same for the board and the
// mini-game: the veil over the game, the strip with the level's title on its
// plate, the three star slots, the frame and in it the lines of a won level
// (the level's score and the total) or of a lost one (why, and the scores
// that tell it). Each game fills in what differs and draws it once a frame.
#pragma once

#include <string>

#include "Engine/ContentIds.h"
#include "Platform/D3D.h"
#include "Platform/Types.h"

// A line under a lost level's reason: "(label : value)".
struct ResultsDetail {
    StringSlot label;
    std::u16string value;
};

struct ResultsPanel {
    float appear = 1.0f;      // 0 to 1 while the panel fades in: the veil to half black, the panel opaque
    bool shown = false;       // faded in: drawn as at appear 1 (the veil at 0x7F)
    int32_t levelNumber = 0;  // the title's number, the level index + 1
    bool won = false;
    int32_t stars = 0;                  // the stars earned, drawn filled (0 on a lost level)
    StringSlot reason = STR_LOST_GOAL;  // a lost level: the line that says why
    ResultsDetail details[2];           // a lost level: up to two lines under it
    int32_t detailCount = 0;
};

// Draws the panel; the veil through the device, the rest through the sprite
// batch (flushed first, so that what was drawn before stays under the veil).
void DrawResultsPanel(IDirect3DDevice9* device, const ResultsPanel& panel);
