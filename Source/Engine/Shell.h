// What the engine asks of the application shell, which defines all of this
// (Source/Main): the screens and their changes, the in-game menu, saving the
// player's progress, the players' and high scores' text slots, and the
// options layers' controls. The engine reaches the shell only through this
// header; the shell's own headers include it, so that each is declared once.
#pragma once

#include "Platform/Types.h"

constexpr int32_t SCREEN_SPLASH = 1;
constexpr int32_t SCREEN_LOGO = 2;
constexpr int32_t SCREEN_LOADING = 3;
constexpr int32_t SCREEN_MAINMENU = 4;
constexpr int32_t SCREEN_CREDITS = 5;
constexpr int32_t SCREEN_LEVEL = 6;
constexpr int32_t SCREEN_INTERLEVEL = 7;
constexpr int32_t SCREEN_MINIGAME = 8;

extern int32_t g_Screen;  // 0 before the first screen

// The screen transition (one at a time; a request overwrites a running one).
extern bool g_TransitionActive;

// Leaves the current screen and enters the new one at once.
void SetScreen(int32_t screen, int32_t p1, int32_t p2);
// Starts a fade; the screen is entered at its darkest point. Type 0 is the
// fade through black, the only transition.
void RequestScreen(int32_t screen, int32_t p1, int32_t p2, int32_t type);

// Opens the in-game menu during play, unless the UI blocks input.
void ShowInGameMenu();

// Writes the current player's progress file.
void SaveProgress();
// Rebuilds the shown high-score table and its text slots; the current
// player's row, or 10 when the current player is not in it.
int32_t UpdateHighScores();
// The player list and the greeting in their text slots, then the totals.
void UpdateUserStrings();

class CLayer;
// The quit box just shown: when the last save of the progress or the player
// list failed, its question gives way to the words that say so and name the
// folder the game tried to save in.
void SetQuitQuestion(CLayer* quitBox);

// Sets the volume sliders and the two boxes of a shown options layer from the
// options.
void SetOptionsControls(const char* layerName);
