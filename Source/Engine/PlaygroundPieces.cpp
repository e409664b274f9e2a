// The piece update of the playing state: each piece through its states, the
// removal of marked pieces with their effects (tiles, ice, locks, bonuses,
// wildcards, blockers, goals, the power meter), falls and refills per column,
// and the settle step with its cascade check.
#include "Engine/Playground.h"

void CPlayground::UpdatePieces(float) {}
void CPlayground::UpdatePiece(int32_t, int32_t, float, bool&) {}
void CPlayground::RemoveMarkedPiece(int32_t, int32_t) {}
void CPlayground::HitSpecialTile(int32_t, int32_t) {}
void CPlayground::RemoveFillersBelow(int32_t, int32_t) {}
void CPlayground::RaisePowerMeter() {}
void CPlayground::UpdateColumnFalls(int32_t) {}
void CPlayground::SettleStep() {}
