// The board's frame update: the order of one frame, the game states (intro,
// play, level over, results), the clock and the limits, the level-end
// sequence, the goal icons, the shake, the score bar and the board transform.
#include "Engine/Playground.h"

void CPlayground::Update(float, float) {}
void CPlayground::UpdateIntro(float) {}
void CPlayground::UpdatePlaying(float) {}
void CPlayground::UpdateClock(float) {}
void CPlayground::UpdateLevelEndBonus() {}
void CPlayground::ApplyEndRules() {}
void CPlayground::UpdateLevelOver(float) {}
void CPlayground::UpdateResults(float) {}
void CPlayground::UpdateGoalIcons(float) {}
void CPlayground::UpdateShake(float) {}
void CPlayground::UpdateScoreBar(float) {}
void CPlayground::UpdateBoardMatrix() {}
