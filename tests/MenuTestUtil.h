// Driving the running game's menus from tests (headless harness).
#pragma once

#include "Harness.h"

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
