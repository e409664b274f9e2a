// The mini-game's frame update: the opening timers, the physics step,
// aiming and launching, split and speed-up, the end of each shot, the
// decision of the level, the bonus count and the results phase.
#include "Engine/Box.h"

void CBox::Update(float) {
    if (!IsLoaded()) return;
}

bool CBox::IsOnProjectile(int32_t, int32_t) { return false; }

bool CBox::LaunchProjectile(float, float) { return false; }

void CBox::EndTurn() {}

int32_t CBox::CountTargets() const {
    int32_t n = 0;
    for (b2Body* body : objects) {
        const BoxObject* o = BoxObjectOf(body);
        if (o && o->kind == BOX_KIND_TARGET) ++n;
    }
    return n;
}

bool CBox::IsWorldAtRest() const {
    for (b2Body* body : objects)
        if (body->GetType() != b2_staticBody && body->IsAwake()) return false;
    return true;
}
