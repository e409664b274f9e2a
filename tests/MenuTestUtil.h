// Driving the running game's menus from tests (headless harness).
#pragma once

#include <string>

#include "Harness.h"
#include "Main/UserFiles.h"

// Starts the game with no player left from an earlier run in this process and
// runs it to the main menu; false when it does not get there.
bool ReachMainMenu(GameHarness& h);
// Waits until the layer is shown and fully faded in.
bool WaitShown(GameHarness& h, const char* layer);
// A real mouse click in the middle of a control of a shown layer, and the
// frame after it, in which the button reports.
bool ClickControl(GameHarness& h, const char* layer, const char* control);
// Waits for the popup box to be fully shown and clicks inside it; false when
// no popup came or it did not go.
bool DismissPopup(GameHarness& h);
// At the main menu of a new user folder: types the name and presses the
// new-player button.
void CreatePlayerByTyping(GameHarness& h, const char* name);
// Waits for the chapter map in the given view, settled and taking clicks.
bool WaitMap(GameHarness& h, int32_t view);
// Waits for a screen, its transition over.
bool WaitScreen(GameHarness& h, int32_t screen);
// A click on chapter card i of the settled carousel.
void ClickChapter(GameHarness& h, int chapter);
// A click on the cell of a level of the open chapter.
void ClickLevel(GameHarness& h, int level);
// From the main menu through the play spot to a chapter's levels, running
// settleFrames on the chapter cards first; false unless the levels show.
bool OpenChapter(GameHarness& h, int chapter, int settleFrames = 0);
// Leaves the level being played as a player does: Escape, the in-game menu's
// exit and its confirmation; false unless the fade to the map has begun.
bool ConfirmLeaveLevel(GameHarness& h);
// The same, then on to the map; false unless it ends on the map's level view.
bool LeaveLevelThroughMenu(GameHarness& h);
// The words of the quit box's question, the box opened through the main
// menu's quit spot as a player does and then closed again.
std::u16string QuitQuestion(GameHarness& h);
// A player's progress as saved in the user folder.
UserProgress SavedProgress(GameHarness& h, const char* name);
