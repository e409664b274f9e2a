// The shell's UI event handler: what every button, checkbox and slider of the
// menus does (players, options, high scores, quitting, the in-game menu, the
// credits button), and the level-end layer's continue, which turns the board's
// or the mini-game's outcome into the player's progress.
#pragma once

#include "Engine/Shell.h"
#include "Platform/Types.h"

// Every control's event arrives here (layer id, control id, event, value 1,
// value 2); always 0.
int32_t OnGUIEvent(uint32_t layer, uint32_t control, int32_t event, int32_t value1, int32_t value2);

// A finished level's outcome, read from the board or the mini-game: unless
// the level was lost, its record, best score and (when it was the next level
// to complete) the completed count and the total are stored and the
// progress saved. True when the level was not lost.
bool KeepLevelResult();

// The continue button of the level-end layer: stores the finished level's
// result in the progress (saved unless the level was lost) and fades to the
// map, to the credits after the last level the first time it is won.
void StoreLevelResult();

// The new-player box's text as a name: 1 when it is shorter than 3
// characters, 2 when its first 10 characters match (ignoring case) those of
// an existing player's name, 0 when it is free.
int32_t CheckNewPlayerName(const WCHAR* text);
