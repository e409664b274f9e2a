// The board's helping and destroying rules: the search for a possible move
// (the hint, and whether the board must be reshuffled), clearing the hint and
// the selection, the reshuffle's colour map and phases, the bomb blast and the
// paid power-ups.
#include "Engine/Playground.h"

int32_t CPlayground::FindHint(int32_t) { return 0; }
void CPlayground::ClearHint() {}
void CPlayground::ClearSelection(bool) {}
void CPlayground::ShuffleColourMap() {}
int32_t CPlayground::ExplodeBomb(int32_t, int32_t, uint8_t, bool, bool) { return 0; }
bool CPlayground::ApplyPowerUp(int32_t, int32_t, int32_t) { return true; }
void CPlayground::UpdatePowerUp(float, float) {}
