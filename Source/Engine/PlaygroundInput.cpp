// The player's side of the frame update: the in-game menu button, the
// power-up buttons and their tooltips, clicks and drags on cells that select
// pieces and start swaps or apply a power-up, the right button, the hint
// timer and the hint's display, the no-move reshuffle, the tutorials.
#include "Engine/Playground.h"

float g_MenuButtonHover = 0.0f;

void CPlayground::UpdateMenuButton(float) {}
void CPlayground::UpdateInput(float) {}
void CPlayground::UpdateRightButton() {}
void CPlayground::UpdateHintTimer(float) {}
void CPlayground::UpdateHintDisplay(float) {}
void CPlayground::Reshuffle() {}
void CPlayground::RunStartTutorials() {}
void CPlayground::UpdateTutorialAnimation(float) {}
void CPlayground::CheckPlayTutorial(BoardPiece&) {}
void CPlayground::CheckPowerMeterPopup() {}
