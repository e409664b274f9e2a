// Comets out of a double-wildcard swap, the storm that schedules the meteors,
// the meteors, the reshuffle's sweep and the drop item's flight to the gate.
#include "Engine/Playground.h"

bool CPlayground::UpdateCometActor(BoardActor&, float) { return true; }
bool CPlayground::UpdateStormActor(BoardActor&, float) { return true; }
bool CPlayground::UpdateMeteorActor(BoardActor&, float) { return true; }
bool CPlayground::UpdateReshuffleActor(BoardActor&, float) { return true; }
bool CPlayground::UpdateDropItemActor(BoardActor&, float) { return true; }
