// The mini-game's frame update: the opening timers, the pause button, the
// waiting row and the hop to the launcher, the score bar, the flight trail,
// the physics step, aiming and launching, split and speed-up, the end of
// each shot, the decision of the level, the bonus count and the results
// phase with its stars.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Engine/MouseState.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Progress.h"
#include "Engine/Shell.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"

namespace {

constexpr Sound kSoundSplit = SND_BONUS;
constexpr Sound kSoundStar = SND_BONUS_APPLIED;
constexpr Sound kSoundLaunch = SND_STRIKE;
constexpr Sound kSoundSpeedUp = SND_SPEED_UP;
constexpr Sound kSoundThreshold = SND_MINI_THRESHOLD;

constexpr int32_t kTypeSplitPiece = BOX_ANIM_SPLIT;  // 4
constexpr int32_t kTypeSplitter = 5;
constexpr int32_t kTypeSpeeder = 6;

constexpr float kMaxPull = 125.0f;     // pixels
constexpr float kLaunchFactor = 0.12f;  // metres per second per pixel of pull
constexpr float kSplitSpread = 3.5f;    // metres per second aside
constexpr float kSpeedUp = 25.0f;       // metres per second
constexpr float kTurnTime = 10.0f;
constexpr float kTrailPeriod = 0.05f;
constexpr float kRowSpeed = 25.0f;  // the waiting row closes up, pixels per second
constexpr float kHopHeight = 100.0f;

// A camera speed from a float, kept within what an integer holds.
int32_t SpeedOf(float pixelsPerSecond) {
    return static_cast<int32_t>(std::min(pixelsPerSecond, 1.0e6f));
}

int32_t Index(const CBox& box, const b2Body* body) {
    for (size_t i = 0; i < box.objects.size(); ++i)
        if (box.objects[i] == body) return static_cast<int32_t>(i);
    return -1;
}

// The drawn position of queue entry i, when the entry exists.
void SetDrawnPosition(CBox& box, int32_t i, float x, float y) {
    if (i >= 0 && i < static_cast<int32_t>(box.queuePositions.size())) box.queuePositions[i] = D3DXVECTOR2(x, y);
}

void Impulse(b2Body* body, const b2Vec2& impulse) { body->ApplyLinearImpulse(impulse, body->GetWorldCenter(), true); }

void UpdatePauseButton(CBox& box, float dt) {
    const IntRect r = box.levelSprites.GetFrameRect(BOX_ANIM_HUD, 1);
    float& glow = CBox::pauseGlow;
    if (box.gameState == BOX_GAME_PLAYING && IsMouseInRect(r)) {
        if (glow < 1.0f) glow = std::min(1.0f, glow + 10.0f * dt);
        if (g_MouseLeft == 1) {
            ShowInGameMenu();
            glow = 0.0f;
        }
    } else if (glow > 0.0f) {
        glow = std::max(0.0f, glow - 10.0f * dt);
    }
}

// The waiting row closes up toward its rest places, and the next projectile
// hops from its place in the row onto the launcher while loadTimer runs.
void MoveQueue(CBox& box, float dt) {
    const int32_t count = std::min(box.queueCount, static_cast<int32_t>(box.queuePositions.size()));
    for (int32_t i = box.nextProjectile + 1; i < count; ++i) {
        D3DXVECTOR2& p = box.queuePositions[i];
        const float rest = box.queueRestPositions[i].x;
        if (p.x < rest) p.x = std::min(rest, p.x + kRowSpeed * dt);
    }
    if (box.loadTimer <= 0.0f) return;
    box.loadTimer = std::max(0.0f, box.loadTimer - dt);
    const int32_t next = box.nextProjectile;
    if (next >= count) return;
    if (box.loadTimer == 0.0f) {
        SetDrawnPosition(box, next, box.launcherX, box.launcherY);
        return;
    }
    const D3DXVECTOR2 rest = box.queueRestPositions[next];
    const float u = 1.0f - box.loadTimer;
    SetDrawnPosition(box, next, rest.x + u * std::fabs(rest.x - box.launcherX),
                     rest.y - u * std::fabs(rest.y - box.launcherY) - kHopHeight * std::sin(u * kPi));
}

// The displayed bar climbs toward the score at half the bar a second; each
// star threshold it passes flashes on the bar and sounds.
void UpdateScoreBar(CBox& box, float dt) {
    if (box.scoreScale <= 0) return;
    const float t = static_cast<float>(box.score) / static_cast<float>(box.scoreScale);
    if (box.scoreBar >= t) return;
    const float p = box.scoreBar;
    box.scoreBar = std::min(t, box.scoreBar + 0.5f * dt);
    const IntRect bar = box.levelSprites.GetFrameRect(BOX_ANIM_HUD, 3);
    for (float s : box.starThresholds) {
        if (!(p < s && s <= box.scoreBar)) continue;
        const float x = static_cast<float>(bar.width) * s + static_cast<float>(bar.x);
        const float y = static_cast<float>(bar.height) * 0.5f + static_cast<float>(bar.y);
        g_ParticlesManager.AddGlowRing(x, y, 0xFFFFFFFF, 10.0f, 0x40);
        g_ParticlesManager.AddStarBurst(x, y, 0.7f, 0xFFFFFFFF, 0x40);
        PlaySound(kSoundThreshold);
    }
}

bool Trails(const BoxObject* o) { return o && o->kind == BOX_KIND_PROJECTILE && !o->touched; }

void AddTrailDot(CBox& box, const b2Body* body) {
    const b2Vec2& p = body->GetPosition();
    box.trailDots.emplace_back(p.x * BOX_PIXELS_PER_METRE, p.y * BOX_PIXELS_PER_METRE);
}

// A dot every 0.05 s behind the flying body, or behind each of the three
// pieces of a split projectile.
void UpdateTrail(CBox& box, float dt) {
    box.trailTimer += dt;
    if (box.trailTimer <= kTrailPeriod) return;
    box.trailTimer -= kTrailPeriod;
    if (!box.flyingBody) return;
    const BoxObject* flying = BoxObjectOf(box.flyingBody);
    if (!flying) return;
    if ((flying->type == kTypeSplitter || flying->type == kTypeSplitPiece) && box.abilityArmed == 0) {
        const size_t n = box.objects.size();
        for (size_t k = 1; k <= 3 && k <= n; ++k) {
            b2Body* body = box.objects[n - k];
            const BoxObject* o = BoxObjectOf(body);
            if (Trails(o) && o->type == kTypeSplitPiece) AddTrailDot(box, body);
        }
    } else if (Trails(flying)) {
        AddTrailDot(box, box.flyingBody);
    }
}

// The flying splitter becomes three pieces going on at its speed, two of
// them turned aside.
void Split(CBox& box) {
    b2Body* parent = box.flyingBody;
    const b2Vec2 v = parent->GetLinearVelocity();
    const b2Vec2 p = parent->GetPosition();
    box.RemoveObject(Index(box, parent));
    box.flyingBody = nullptr;
    b2Vec2 n(-v.y, v.x);
    n.Normalize();  // a body at rest has no direction: no spread
    b2Body* pieces[3];
    for (b2Body*& piece : pieces) {
        piece = box.CreateObject(kTypeSplitPiece, 0, p.x, p.y, 0, 0);
        if (!piece) return;
        BoxObjectOf(piece)->kind = BOX_KIND_PROJECTILE;
    }
    box.flyingBody = pieces[0];
    const float m = pieces[0]->GetMass();
    Impulse(pieces[2], m * (v + kSplitSpread * n));
    Impulse(pieces[1], m * (v - kSplitSpread * n));
    Impulse(pieces[0], m * v);
    PlaySound(kSoundSplit);
}

// The flying speeder goes on in the same direction at 25 m/s. A body with no
// speed has no direction and is left as it is.
void SpeedUp(CBox& box) {
    b2Body* body = box.flyingBody;
    b2Vec2 v = body->GetLinearVelocity();
    if (v.Normalize() < b2_epsilon) return;
    const float m = body->GetMass();
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    Impulse(body, kSpeedUp * m * v);
    PlaySound(kSoundSpeedUp);
}

// The projectile follows the mouse backwards from the launcher, at most 125
// pixels, with the preview of its first tenths of a second of flight.
void Aim(CBox& box) {
    const IntPoint w = box.ScreenToWorld(g_MouseX, g_MouseY);
    b2Vec2 pull(box.launcherX - static_cast<float>(w.x), box.launcherY - static_cast<float>(w.y));
    if (pull.x < 5.0f) pull.x = 5.0f;
    float length = pull.Normalize();
    if (length > kMaxPull) length = kMaxPull;
    box.projectileX = box.launcherX - pull.x * length;
    box.projectileY = box.launcherY - pull.y * length;
    SetDrawnPosition(box, box.nextProjectile, box.projectileX, box.projectileY);
    const float qx = box.launcherX - box.projectileX, qy = box.launcherY - box.projectileY;
    box.previewDots.clear();
    for (int32_t i = 0; i <= 5; ++i) {
        const float k = static_cast<float>(i);
        box.previewDots.emplace_back(box.projectileX + k * 1.2f * qx, box.projectileY + k * 1.2f * qy + 4.9f * k * k);
    }
}

void Launch(CBox& box) {
    if (!box.LaunchProjectile(box.projectileX, box.projectileY)) return;
    b2Body* body = box.objects.back();
    const float m = body->GetMass();
    const b2Vec2 q(box.launcherX - box.projectileX, box.launcherY - box.projectileY);
    Impulse(body, (m * kLaunchFactor) * q);
    box.flyingBody = body;
    box.cameraMode = 4;
    PlaySound(kSoundLaunch);
    box.loadTimer = 1.0f;
    box.turnTimer = kTurnTime;
    const int32_t type = BoxObjectOf(body)->type;
    if (type == kTypeSplitter || type == kTypeSpeeder) box.abilityArmed = 1;
}

void PutProjectileBack(CBox& box) {
    box.previewDots.clear();
    box.projectileX = box.launcherX;
    box.projectileY = box.launcherY;
    SetDrawnPosition(box, box.nextProjectile, box.launcherX, box.launcherY);
}

void UpdateMouse(CBox& box) {
    switch (g_MouseLeft) {
    case 1:
        if (box.panDelay > 0.0f) box.panDelay = 0.0f;
        if (box.settling) return;
        box.grabbed = box.IsOnProjectile(g_MouseX, g_MouseY);
        box.pressX = g_MouseX;
        box.pressY = g_MouseY;
        if (box.flyingBody && box.abilityArmed == 1) {
            const int32_t type = BoxObjectOf(box.flyingBody)->type;
            if (type == kTypeSplitter) Split(box);
            else if (type == kTypeSpeeder) SpeedUp(box);
        } else if (box.grabbed) {
            box.hintDismissed = 1;
        } else {
            box.cameraMode = 1;
        }
        box.abilityArmed = 0;
        break;
    case 2:
        if (box.settling) return;
        if (box.grabbed && box.CountTargets() > 0) Aim(box);
        else box.DragCamera();
        break;
    case 3:
        if (box.settling || !box.grabbed) return;
        if ((std::abs(box.pressX - g_MouseX) > 10 || std::abs(box.pressY - g_MouseY) > 10) && box.CountTargets() > 0) {
            box.trailDots.clear();
            box.previewDots.clear();
            Launch(box);
        } else {
            PutProjectileBack(box);
        }
        break;
    default:
        break;
    }
}

// A shot ends when the world rests or its 10 seconds run out; the camera
// then returns to the launcher while projectiles remain.
void EndShot(CBox& box) {
    const bool awake = !box.IsWorldAtRest();
    if (box.cameraMode == 4 && !(awake && box.turnTimer != 0.0f) && box.nextProjectile > 0) {
        if (box.nextProjectile < box.queueCount) {
            box.cameraMode = 1;
            box.cameraTargetX = box.cameraMinX;
            box.cameraSpeed = SpeedOf(box.zoom * 2000.0f);
        }
        box.turnTimer = kTurnTime;
    }
    if (!awake || box.turnTimer == 0.0f) box.EndTurn();
}

void AwardStar(CBox& box, float x, float y) {
    box.stars += 1;
    g_ParticlesManager.AddGlowRing(x, y, 0xFFFFFFFF, 30.0f, 0x20);
    g_ParticlesManager.AddStarBurst(x, y, 2.0f, 0xFFFFFFFF, 0x20);
    if (g_pSoundManager) g_pSoundManager->SetFrequency(kSoundStar, 1.5f);
    PlaySound(kSoundStar);
}

// The camera returns to the launcher at the largest zoom, then every
// projectile not launched pays 1000 points, one every 750 ms; then a
// second's pause and a second in which the HUD fades out.
void UpdateBonus(CBox& box, float dt) {
    switch (box.subState) {
    case 0:
        if (box.cameraX == box.cameraTargetX && box.zoom == box.maxZoom) box.subState = 1;
        break;
    case 1:
        if (box.result == BOX_RESULT_WON && g_Ticker.Flag(750) && box.bonusIndex < box.queueCount) {
            if (box.bonusIndex < static_cast<int32_t>(box.queuePositions.size())) {
                const D3DXVECTOR2 p = box.queuePositions[box.bonusIndex];
                box.AddScorePopup(BOX_KIND_PROJECTILE, p.x, p.y - 50.0f);
            }
            box.bonusIndex += 1;
        }
        if (box.bonusIndex >= box.queueCount) box.subState = 2;
        break;
    case 2:
        box.phaseTimer = std::max(0.0f, box.phaseTimer - dt);
        if (box.phaseTimer == 0.0f) box.subState = 3;
        break;
    case 3:
        box.fadeTimer = std::max(0.0f, box.fadeTimer - dt);
        if (box.fadeTimer == 0.0f) {
            box.phaseTimer = 0.0f;
            box.gameState = BOX_GAME_RESULTS;
            box.subState = 0;
        }
        break;
    default:
        break;
    }
}

// The panel fades in, the first star for a won level, the score counts up
// over two seconds with the second and third stars on the way, and the
// level-end layer opens.
void UpdateResults(CBox& box, float dt) {
    const float total = static_cast<float>(g_UserProgress.TotalScore);
    switch (box.subState) {
    case 0:
        g_StringsManager.FormatString(STR_SLOT_RESULT_SCORE, u"0");
        g_StringsManager.FormatString(STR_SLOT_RESULT_TOTAL, u"%d", static_cast<int32_t>(g_UserProgress.TotalScore));
        if (box.phaseTimer < 1.0f) box.phaseTimer = std::min(1.0f, box.phaseTimer + 2.0f * dt);
        if (box.phaseTimer == 1.0f) {
            if (box.CountTargets() == 0) AwardStar(box, 412.0f, 230.0f);
            box.subState = 1;
            box.phaseTimer = 0.0f;
        }
        break;
    case 1: {
        if (box.result == BOX_RESULT_LOST) box.phaseTimer = 1.0f;
        const float p = box.phaseTimer;
        if (box.phaseTimer < 1.0f) box.phaseTimer = std::min(1.0f, box.phaseTimer + 0.5f * dt);
        const float s = static_cast<float>(box.score) * box.phaseTimer;
        g_StringsManager.FormatString(STR_SLOT_RESULT_SCORE, u"%d", static_cast<int32_t>(s));
        g_StringsManager.FormatString(STR_SLOT_RESULT_TOTAL, u"%d", static_cast<int32_t>(total + s));
        // The second star at twoStarScore itself: its fraction of the bar
        // times scoreScale can come out a little above it.
        if (p < 0.5f && box.phaseTimer >= 0.5f && box.twoStarScore <= box.score) AwardStar(box, 512.0f, 205.0f);
        const float score = static_cast<float>(box.score), scale = static_cast<float>(box.scoreScale);
        if (p < 1.0f && box.phaseTimer >= 1.0f && box.starThresholds[2] * scale <= score) AwardStar(box, 612.0f, 230.0f);
        if (box.phaseTimer == 1.0f) {
            const int32_t shown = g_ControlsManager.ShowLayer("LAYER_ID_LEVELEND", 0.0f, kScreenCentreX, 560);
            if (box.result == BOX_RESULT_LOST && shown >= 0)
                g_ControlsManager.GetShown(shown)->SetControlParam("CTRL_BUT_CONTINUELEVEL", CTRL_PARAM_STRING,
                                                                   STR_BTN_BACKTOMAP, 0);
            box.subState = 2;
            box.phaseTimer = 0.0f;
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace

void CBox::Update(float dt) {
    if (g_ControlsManager.m_InputBlocked || !IsLoaded()) return;
    UpdatePauseButton(*this, dt);

    if (startDelay > 0.0f) {
        startDelay = std::max(0.0f, startDelay - dt);
        if (startDelay == 0.0f) {
            settling = false;
            world->SetContactListener(contactListener);
        }
    }
    if (panDelay > 0.0f) {
        panDelay = std::max(0.0f, panDelay - dt);
        if (panDelay == 0.0f) {
            cameraTargetX = cameraMinX;
            cameraSpeed = SpeedOf(zoom * 1500.0f);
            panDelay = -1.0f;
        }
    }
    if (turnTimer > 0.0f) turnTimer = std::max(0.0f, turnTimer - dt);

    UpdateCamera(dt);
    if (hintDismissed == 0) UpdateHint(dt);
    MoveQueue(*this, dt);
    UpdateScoreBar(*this, dt);
    UpdateTrail(*this, dt);
    stepAccumulator += dt;

    if (TutorialShown(g_UserProgress, TUTORIAL_MINIGAME) == 0) {
        g_ControlsManager.ShowPopup(STR_TUT_MINIGAME, nullptr, nullptr, true, 0.0f);
        TutorialShown(g_UserProgress, TUTORIAL_MINIGAME) = 1;
    }

    if (gameState == BOX_GAME_BONUS) {
        UpdateBonus(*this, dt);
    } else if (gameState == BOX_GAME_RESULTS) {
        UpdateResults(*this, dt);
    } else {
        if (stepAccumulator > timeStep) {
            StepWorld(dt);
            stepAccumulator -= timeStep;
        }
        FollowFlyingBody();
        ApplyObjectRules();
        if (flyingBody) {
            const BoxObject* o = BoxObjectOf(flyingBody);
            if (o && o->touched) abilityArmed = 0;
        }
        UpdateMouse(*this);
        if (gameState == BOX_GAME_PLAYING) EndShot(*this);
    }
    g_ParticlesManager.Update(dt);
}

bool CBox::IsOnProjectile(int32_t x, int32_t y) {
    if (nextProjectile >= queueCount || abilityArmed != 0 || loadTimer > 0.0f) return false;
    const IntRect r = levelSprites.GetFrameRect(queue[nextProjectile] + BOX_ANIM_SPLIT, 0);
    const float hw = static_cast<float>(r.width / 2), hh = static_cast<float>(r.height / 2);
    const IntPoint w = ScreenToWorld(x, y);
    const float wx = static_cast<float>(w.x), wy = static_cast<float>(w.y);
    return launcherX - hw < wx && wx < launcherX + hw && launcherY - hh < wy && wy < launcherY + hh;
}

bool CBox::LaunchProjectile(float x, float y) {
    if (nextProjectile >= queueCount) return false;
    b2Body* body = CreateObject(queue[nextProjectile] + BOX_ANIM_SPLIT, 0, x / BOX_PIXELS_PER_METRE,
                                y / BOX_PIXELS_PER_METRE, 0, 0);
    if (!body) return false;
    nextProjectile += 1;
    // The row closes up over the places left.
    const IntRect launcher = levelSprites.GetFrameRect(BOX_ANIM_LAUNCHER, 0);
    const int32_t slots = queueCount - nextProjectile + 2;
    const int32_t count = std::min(queueCount, static_cast<int32_t>(queueRestPositions.size()));
    for (int32_t j = nextProjectile + 1; j < count; ++j)
        queueRestPositions[j].x =
            static_cast<float>((queueCount - j + 1) * launcher.width / slots + launcher.x + launcherXInt);
    BoxObjectOf(body)->kind = BOX_KIND_PROJECTILE;
    return true;
}

void CBox::EndTurn() {
    if (startDelay > 0.0f) return;
    const int32_t n = CountTargets();
    const bool projectilesLeft = nextProjectile < queueCount;
    if (n == 0 || !projectilesLeft) {
        phaseTimer = 1.0f;
        gameState = BOX_GAME_BONUS;
        bonusIndex = nextProjectile;
        if (projectilesLeft) {
            // Back to the launcher at the largest zoom, the pan and the zoom
            // (1 per second) ending together.
            subState = 0;
            cameraTargetX = launcherX;
            const float d = maxZoom - zoomTarget;
            if (d > 0.0f) cameraSpeed = SpeedOf((cameraX - launcherX) / d);
            // The bonus waits for the camera: it must be able to get there.
            if (cameraSpeed <= 0) cameraSpeed = SpeedOf(zoom * 1500.0f);
            zoomTarget = maxZoom;
        } else {
            subState = 2;
        }
    }
    if (n > 0 && !projectilesLeft) {
        result = BOX_RESULT_LOST;
        settling = true;
    } else if (n == 0) {
        result = BOX_RESULT_WON;
        settling = true;
    }
}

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
