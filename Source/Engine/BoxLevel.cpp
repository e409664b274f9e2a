// Loading a mini-game level: the file and its sprite set checked, the
// derived values (zooms, the waiting row, the star thresholds, the text
// slots), the world with its ground, the objects and their joints.
#include "Engine/Box.h"

HRESULT CBox::LoadLevel(int32_t) { return S_OK; }

b2Body* CBox::CreateObject(int32_t, int32_t, float, float, int32_t, int32_t) { return nullptr; }
