// The board's drawing: tiles and borders, pieces with their states and
// bonuses, the hint, particles and actors, the head-up display, the level-over
// band, the results panel, the running power-up; the batch of glint quads
// that draws the shine wave.
#include "Engine/Playground.h"

BoardQuadVertex g_QuadBatch[QUAD_BATCH_VERTICES];
int32_t g_QuadBatchCount = 0;

void CPlayground::Render() {}
void CPlayground::RenderGoals(float) {}
void CPlayground::RenderPowerUp() {}
bool CPlayground::AddQuad(const RECT&, const RECT&, const RECT&) { return false; }
