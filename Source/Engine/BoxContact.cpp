// The mini-game's damage and destruction: the contact listener's damage per
// kind and material, the state processing after each physics step, blasts,
// chips, the doomed effect, score popups and the per-frame object rules.
#include "Engine/Box.h"

void CustomContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}

void BoxObject::SpawnChips(float, float, b2Body*, bool) {}

void CBox::StepWorld(float) {}
void CBox::ProcessObjectStates(float) {}
void CBox::ApplyObjectRules() {}
void CBox::SpawnBlast(float, float, int32_t, bool) {}
void CBox::AddScorePopup(int32_t, float, float) {}
void CBox::SpawnDoomEffect(b2Body*) {}
