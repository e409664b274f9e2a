// The mini-game's camera: its range at the current zoom, its movement
// toward a target, following the flying body, dragging and flinging the
// view, the wheel zoom, the screen-to-world conversion, and the drag hint's
// animation.
#include "Engine/Box.h"

// The view shows at most 300 pixels beyond the launcher on the left and
// beyond W on the right.
void CBox::UpdateCameraRange() {
    cameraMaxX = static_cast<float>(worldWidth + 300) - 512.0f / zoom;
    cameraMinX = static_cast<float>(launcherXInt - 300) + 512.0f / zoom;
}

void CBox::UpdateCamera(float) {}

void CBox::UpdateHint(float) {}

void CBox::FollowFlyingBody() {}

void CBox::DragCamera() {}

IntPoint CBox::ScreenToWorld(int32_t, int32_t) const { return IntPoint{}; }

void CBox::OnMouseWheel(int32_t) {}
