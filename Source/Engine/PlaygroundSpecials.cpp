// What special pieces do when they go off: the bonuses of removed pieces
// (bomb, shots, line sweeps, time shots) and the wildcard with its strikes
// and charges; the special combinations of a swap (two wildcards, a wildcard
// with an ordinary piece, two line pieces, two bombs, a bomb with a line
// piece); the level-end shots of a moves level and the time bonuses at a time
// level's end.
#include "Engine/Playground.h"

void CPlayground::FireBonus(BoardPiece&) {}
void CPlayground::FireBomb(BoardPiece&) {}
void CPlayground::FireShots(BoardPiece&) {}
void CPlayground::FireLineSweeps(BoardPiece&) {}
void CPlayground::FireTimeShots(BoardPiece&) {}
void CPlayground::FireWildcard(BoardPiece&) {}
bool CPlayground::ApplySwapCombination(int32_t, int32_t, int32_t, int32_t) { return false; }
void CPlayground::UpdateLevelEndShots(float) {}
void CPlayground::FireTimeBonus() {}
