// The mini-game's camera: its range at the current zoom, its movement
// toward a target, following the flying body, dragging and flinging the
// view, the wheel zoom, the screen-to-world conversion, and the drag hint's
// animation.
#include <algorithm>
#include <cmath>

#include "Engine/Box.h"
#include "Engine/MouseState.h"

namespace {

// v moves toward target by at most step, without passing it.
float Approach(float v, float target, float step) {
    if (v < target) return std::min(target, v + step);
    if (v > target) return std::max(target, v - step);
    return v;
}

constexpr float kFlingSpeed = 25.0f;  // pixels per frame of smoothed mouse movement
constexpr float kHintPull = 90.0f;    // the hand's pull, down and to the left
constexpr float kHintSwing = 45.0f;   // its swing back, up and to the left

}  // namespace

// The view shows at most 300 pixels beyond the launcher on the left and
// beyond W on the right.
void CBox::UpdateCameraRange() {
    cameraMaxX = static_cast<float>(worldWidth + 300) - kScreenCentreX / zoom;
    cameraMinX = static_cast<float>(launcherXInt - 300) + kScreenCentreX / zoom;
}

void CBox::UpdateCamera(float dt) {
    zoom = Approach(zoom, zoomTarget, dt);
    UpdateCameraRange();
    // The target where the view can rest once the zoom has arrived.
    const float low = static_cast<float>(launcherXInt - 300) + kScreenCentreX / zoomTarget;
    const float high = static_cast<float>(worldWidth + 300) - kScreenCentreX / zoomTarget;
    if (cameraTargetX < low) cameraTargetX = low;
    if (cameraTargetX > high) cameraTargetX = high;
    cameraX = Approach(cameraX, cameraTargetX, static_cast<float>(cameraSpeed) * dt);
    // Clamped as the target is, the far end last: should the range ever be
    // empty, both come to rest at the same place.
    if (cameraX < cameraMinX) cameraX = cameraMinX;
    if (cameraX > cameraMaxX) cameraX = cameraMaxX;
}

void CBox::UpdateHint(float dt) {
    if (hintState == 0) {
        hintX = projectileX;
        hintY = projectileY;
        hintState = 1;
        return;
    }
    if (hintState < 1 || hintState > 3) return;
    hintTime = std::min(1.0f, hintTime + dt);
    const float t = hintTime;
    switch (hintState) {
    case 1:  // the pull back from the projectile
        hintX = projectileX - kHintPull * t;
        hintY = projectileY + kHintPull * t;
        break;
    case 2:  // the swing out from the pulled point
        hintX = projectileX - kHintPull - kHintSwing * t;
        hintY = projectileY + kHintPull - kHintSwing * t;
        break;
    default:  // 3: and back
        hintX = projectileX - kHintPull - kHintSwing * (1.0f - t);
        hintY = projectileY + kHintPull - kHintSwing * (1.0f - t);
        break;
    }
    if (t == 1.0f) {
        hintState = hintState == 2 ? 3 : 2;
        hintTime = 0.0f;
    }
}

void CBox::FollowFlyingBody() {
    if (cameraMode != 4 || !flyingBody) return;
    const b2Vec2& p = flyingBody->GetPosition();
    float x = BOX_PIXELS_PER_METRE * p.x;
    if (x < cameraMinX) x = cameraMinX;
    if (x > cameraMaxX) x = cameraMaxX;
    cameraX = x;
    cameraTargetX = cameraX;
    // Near the top of the view at the target zoom, or above it: zoom out.
    if (BOX_PIXELS_PER_METRE * p.y - 50.0f < cameraYOffset / zoomTarget && minZoom < zoomTarget)
        zoomTarget = std::max(minZoom, zoomTarget - 0.3f);
}

void CBox::DragCamera() {
    const float v = g_MouseVelocity[0];
    if (std::fabs(v) <= kFlingSpeed) {
        // The field follows the mouse; vertical movement is ignored.
        cameraX += static_cast<float>(pressX - g_MouseX);
        if (cameraX < cameraMinX) cameraX = cameraMinX;
        if (cameraX > cameraMaxX) cameraX = cameraMaxX;
        cameraTargetX = cameraX;
        pressX = g_MouseX;
    } else {
        // A fling: the view glides to the end opposite to the movement.
        cameraTargetX = v >= 0.0f ? cameraMinX : cameraMaxX;
        cameraSpeed = static_cast<int32_t>(2000.0f * zoom);
    }
}

IntPoint CBox::ScreenToWorld(int32_t x, int32_t y) const {
    IntPoint w;
    w.x = static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(static_cast<float>(x - kScreenCentreX) / zoom)) +
                               cameraX);
    w.y = static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(static_cast<float>(y) + cameraYOffset)) / zoom);
    return w;
}

void CBox::OnMouseWheel(int32_t delta) {
    // The shell passes the wheel on every screen; without a level there is
    // no camera to move.
    if (!IsLoaded() || gameState > BOX_GAME_PLAYING) return;
    cameraMode = 1;
    panDelay = 0.0f;
    if (delta > 0) {
        if (zoomTarget < maxZoom) {
            cameraTargetX = static_cast<float>(ScreenToWorld(g_MouseX, g_MouseY).x);
            cameraSpeed = 1500;
            zoomTarget = std::min(maxZoom, zoomTarget + 0.2f);
        }
    } else if (minZoom < zoomTarget) {
        zoomTarget = std::max(minZoom, zoomTarget - 0.2f);
    }
}
