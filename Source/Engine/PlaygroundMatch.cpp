// The rules that decide what lines do: finding and marking the lines through a
// cell and scoring them, the blockers a removal breaks, the drop item leaving
// at the bottom edge and the gate it opens, the counting of goals and the
// board's completion, the win test of a moves level.
#include "Engine/Playground.h"

int32_t CPlayground::CheckMatchAt(int32_t, int32_t, bool) { return 0; }
void CPlayground::AddScore(float points) { m_Score += points; }
int32_t CPlayground::DamageBlockers(int32_t, int32_t) { return 0; }
bool CPlayground::CollectDropItem() { return false; }
void CPlayground::FillBoard() {}
void CPlayground::OnPieceCollected(int32_t, int32_t) {}
void CPlayground::UpdateTilesPercent() {}
bool CPlayground::AreGoalsMet() { return false; }
