// The swap actors: the slide of two pieces into each other's cells, the check
// on arrival (special combinations, lines, nothing), the special-piece
// marking of long lines, the move count and the slide back.
#include "Engine/Playground.h"

bool CPlayground::UpdateSwapActor(BoardActor&, float) { return true; }
