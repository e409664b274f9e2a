// Shots (to a cell, the level-end move shot's flight, the time shot), sweeps
// along a row or column, the pointers that strike or charge a piece, and the
// bomb-and-line combination actor.
#include "Engine/Playground.h"

bool CPlayground::UpdateShotActor(BoardActor&, float) { return true; }
bool CPlayground::UpdateSweepActor(BoardActor&, float) { return true; }
bool CPlayground::UpdatePointerActor(BoardActor&, float) { return true; }
bool CPlayground::UpdateComboActor(BoardActor&, float) { return true; }
