// Drawing the mini-game: sky, clouds, hills, bodies, the waiting row, the
// launcher and its bands, dots, particles, the ground and the drag hint
// under the world transform; the HUD and the results panel in screen pixels.
#include "Engine/Box.h"

void CBox::Render(float) {
    if (!IsLoaded()) return;
}

void CBox::RenderHint() {}

void CBox::RenderHUD() {
    if (!IsLoaded()) return;
}
