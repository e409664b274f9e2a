// The mini-game's life cycle: construction, the start-up reset, the values a
// level starts from, unloading, the world's end, removing objects, and the
// device events.
#include "Engine/Box.h"

float CBox::pauseGlow = 0.0f;

CBox::CBox()
    : device(nullptr), contactListener(new CustomContactListener), world(nullptr), groundBody(nullptr),
      targetCount(0), viewStart(0), launcherX(0.0f), launcherXInt(0), launcherY(0.0f), queue{}, scoreScale(0),
      twoStarScore(0), starThresholds{}, score(0), scoreBar(0.0f), stepAccumulator(0.0f), timeStep(0.0f),
      velocityIterations(0), positionIterations(0), turnTimer(0.0f), trailTimer(0.0f), settling(false),
      cameraMode(0), flyingBody(nullptr), hintDismissed(0), hintState(0), hintTime(0.0f), hintX(0.0f), hintY(0.0f),
      bonusIndex(0), projectileX(0.0f), projectileY(0.0f), pressX(0), pressY(0), gameState(0), subState(0),
      phaseTimer(0.0f), fadeTimer(0.0f), result(0), stars(0), cameraX(0.0f), cameraTargetX(0.0f),
      cameraMinX(0.0f), cameraMaxX(0.0f), cameraYOffset(0.0f), zoom(0.0f), zoomTarget(0.0f), minZoom(0.0f),
      maxZoom(0.0f) {
    SetLevelStartValues();
}

CBox::~CBox() {
    // The world goes before its listener: a world still pointing at a deleted
    // listener would call it for every touching contact of the bodies it
    // frees. This runs at exit also when the clean-up never came (an exit()
    // from inside a library), so it leans on nothing but the box itself.
    score = 0;
    DestroyWorld();
    delete contactListener;
    contactListener = nullptr;
    levelSprites.Clear();
}

void CBox::Reset() {
    objects.clear();
    objects.shrink_to_fit();
    cameraMode = 0;
    cameraX = 0.0f;
    score = 0;
    cameraYOffset = 0.0f;
    flyingBody = nullptr;
    zoom = 0.5f;
    gameState = BOX_GAME_PLAYING;
    subState = 0;
    timeStep = 1.0f / 60.0f;
    twoStarScore = 0;
    scoreScale = 0;
    stars = 0;
    phaseTimer = 1.0f;
    fadeTimer = 1.0f;
    velocityIterations = 6;
    positionIterations = 2;
    settling = true;
}

void CBox::SetLevelStartValues() {
    objectSprite = CSprite(BOX_ANIM_SCENERY, 0.0f, 0.0f, 0, 0xFFFFFFFF);
    gravity.Set(0.0f, 10.0f);
    worldWidth = 0;
    nextProjectile = 0;
    loadTimer = 0.0f;
    queueCount = 0;
    abilityArmed = 0;
    grabbed = false;
    cameraSpeed = 0;
    startDelay = 0.5f;
    panDelay = 2.0f;
}

void CBox::Unload() {
    score = 0;
    DestroyWorld();
    levelSprites.Clear();
}

void CBox::DestroyWorld() {
    // Nothing that goes with the world reaches the listener any more.
    if (world) world->SetContactListener(nullptr);
    while (!objects.empty()) RemoveObject(0);
    previewDots.clear();
    previewDots.shrink_to_fit();
    trailDots.clear();
    trailDots.shrink_to_fit();
    queueRestPositions.clear();
    queueRestPositions.shrink_to_fit();
    queuePositions.clear();
    queuePositions.shrink_to_fit();
    objects.shrink_to_fit();
    flyingBody = nullptr;
    if (world) {
        delete world;
        world = nullptr;
        groundBody = nullptr;
    }
}

void CBox::RemoveObject(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(objects.size())) return;
    b2Body* body = objects[index];
    delete BoxObjectOf(body);
    body->GetUserData().pointer = 0;
    if (body == flyingBody) flyingBody = nullptr;
    if (world) world->DestroyBody(body);
    objects.erase(objects.begin() + index);
}

HRESULT CBox::OnCreateDevice(IDirect3DDevice9* d) {
    device = d;
    return levelSprites.OnCreateDevice(d, nullptr);
}

HRESULT CBox::OnResetDevice(IDirect3DDevice9* d) {
    device = d;
    return levelSprites.OnResetDevice(d, nullptr);
}

HRESULT CBox::OnLostDevice() {
    device = nullptr;
    return levelSprites.OnLostDevice();
}

HRESULT CBox::OnDestroyDevice() {
    device = nullptr;
    return levelSprites.OnDestroyDevice();
}
