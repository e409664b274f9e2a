// The slingshot mini-game: a level's physics world (Box2D, 100 world pixels
// to the metre, y downward, the ground line at y = 0), its objects, the
// player's launches and turns, the camera, the drawing and the HUD.
//
// Files by concern:
//   Box.cpp         construction, reset, a level's start values, unload,
//                   the world's end, removing objects, the device events
//   BoxLevel.cpp    loading a level: the sprite set's checks, the derived
//                   values, the ground, the objects and the joints
//   BoxParse.cpp    the level file's parser and writer (BoxLevelFile.h)
//   BoxContact.cpp  contact damage, the state processing after each step,
//                   blasts, chips, the doomed effect, score popups, the
//                   per-frame object rules
//   BoxPlay.cpp     the frame update: timers, aiming and launching, split
//                   and speed-up, the end of a shot and of the level, the
//                   bonus and results phases
//   BoxCamera.cpp   the camera range, movement, follow, drag and fling, the
//                   wheel, screen-to-world, the drag hint's animation
//   BoxRender.cpp   drawing the world, the hint, the HUD and the results
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "Engine/BoxLevelFile.h"
#include "Engine/Common.h"
#include "Engine/ContentIds.h"
#include "Engine/Maths.h"
#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"
#include "Platform/Types.h"

// BoxObject::state
constexpr int32_t BOX_STATE_INTACT = -1;
constexpr int32_t BOX_STATE_DESTROYED = 0;
constexpr int32_t BOX_STATE_EXPLODE = 1;
constexpr int32_t BOX_STATE_DETONATE = 2;
constexpr int32_t BOX_STATE_DOOMED = 3;

// BoxObject::kind
constexpr int32_t BOX_KIND_PROJECTILE = 0;
constexpr int32_t BOX_KIND_TARGET = 1;
constexpr int32_t BOX_KIND_BLOCK = 2;
constexpr int32_t BOX_KIND_SHOCK = 3;
constexpr int32_t BOX_KIND_SPARK = 4;
constexpr int32_t BOX_KIND_EXPLOSIVE = 5;

// CBox::gameState
constexpr int32_t BOX_GAME_PLAYING = 0;
constexpr int32_t BOX_GAME_BONUS = 1;
constexpr int32_t BOX_GAME_RESULTS = 2;

// CBox::result
constexpr int32_t BOX_RESULT_LOST = -1;
constexpr int32_t BOX_RESULT_NONE = 0;
constexpr int32_t BOX_RESULT_WON = 1;

// Fixed animations of a level's sprite set.
constexpr int32_t BOX_ANIM_SCENERY = 0;    // frames 0-7: ground fill, ground edge, hills, sky, clouds
constexpr int32_t BOX_ANIM_LAUNCHER = 1;   // frame 0 launcher (points: band anchors, rest height), 1 band
constexpr int32_t BOX_ANIM_EXPLOSIVE = 2;  // object type 2 is always an explosive
constexpr int32_t BOX_ANIM_DOT = 3;        // trail and preview dots, blast particles
constexpr int32_t BOX_ANIM_SPLIT = 4;      // the split piece; projectile number k is type k + 4
constexpr int32_t BOX_ANIM_HUD = 60;       // panel, pause button, score bar, threshold ticks
constexpr int32_t BOX_ANIM_COUNT = 61;     // a set needs at least these

// Animation flags beyond the loop bit: the body's shape, material and kind.
constexpr uint32_t BOX_FLAG_BOX = 2;      // a box of the frame's bounding box
constexpr uint32_t BOX_FLAG_POLYGON = 4;  // a convex polygon through the frame's points (wins over BOX_FLAG_BOX)
inline int32_t BoxMaterialOf(uint32_t flags) { return static_cast<int32_t>((flags >> 4) & 7); }
inline int32_t BoxKindOf(uint32_t flags) { return static_cast<int32_t>((flags >> 7) & 3); }

constexpr float BOX_PIXELS_PER_METRE = 100.0f;

// The user data of every mini-game body, made with the body and deleted with it.
struct BoxObject {
    int32_t type = 0;      // the body's animation in levelSprites
    int32_t kind = 0;      // BOX_KIND_*
    uint8_t touched = 0;   // a projectile has touched something
    float maxHitPoints = 0.0f;
    float hitPoints = 0.0f;
    float doomTimer = 0.0f;  // 1.0 when doomed, running down at 2 per second
    int32_t isStatic = 0;    // the level file's static flag
    int32_t state = BOX_STATE_INTACT;
    int32_t material = 0;  // 0 stone, 1 wood, 2 glass, 3 metal; 4-7 none

    // Four chips of the body's material at (x, y) pixels, scattered over the
    // body's frame when spread, moving the way the body moves.
    void SpawnChips(float x, float y, b2Body* body, bool spread);
};

// The BoxObject of a body, or null (the ground, blast-free bodies of others).
inline BoxObject* BoxObjectOf(b2Body* body) {
    return body ? reinterpret_cast<BoxObject*>(body->GetUserData().pointer) : nullptr;
}

// The frame a body is drawn with: a block shows crack frames 0 to 3 as it
// loses each quarter of its strength (never beyond the animation's
// frameCount frames); everything else, and a block without strength, frame 0.
int32_t BoxBodyFrame(const BoxObject& o, int32_t frameCount);

// Damage from Box2D's contacts. Marks states only: nothing is created or
// destroyed inside a callback.
class CustomContactListener : public b2ContactListener {
public:
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
};

class CBox {
public:
    CBox();
    ~CBox();
    CBox(const CBox&) = delete;
    CBox& operator=(const CBox&) = delete;

    // --- Life cycle (Box.cpp, BoxLevel.cpp) ---
    // The play fields' starting values; once at the application's start.
    void Reset();
    // Loads level index L's file and sprite set and builds its world: 0, or
    // E_FAIL (after a report) with no level loaded.
    HRESULT LoadLevel(int32_t level);
    // score 0, the world destroyed, the sprite set emptied.
    void Unload();
    // Removes every object, frees the point arrays and destroys the world.
    void DestroyWorld();
    // A body of animation `type` (frame 0) at (x, y) metres and `angle` degrees,
    // with its BoxObject, appended to objects. Null when no world exists.
    b2Body* CreateObject(int32_t type, int32_t frame, float x, float y, int32_t angle, int32_t isStatic);
    // Deletes objects[index]'s BoxObject and body and removes the entry; an
    // index outside the list does nothing.
    void RemoveObject(int32_t index);
    // A world and a sprite set are loaded: update and render do nothing otherwise.
    bool IsLoaded() const { return world != nullptr; }

    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    HRESULT OnResetDevice(IDirect3DDevice9* device);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    // --- Play (BoxPlay.cpp) ---
    // One frame of the level: timers, physics, aiming and launching, turns,
    // the level's end, the bonus and results phases.
    void Update(float dt);
    // The screen point lies on the projectile waiting on the launcher.
    bool IsOnProjectile(int32_t x, int32_t y);
    // Creates the next queued projectile's body at (x, y) world pixels.
    bool LaunchProjectile(float x, float y);
    // Decides the level once the world rests (won, lost or nothing).
    void EndTurn();
    // Objects of kind target still in the world.
    int32_t CountTargets() const;
    // No dynamic body of objects is awake (static bodies never are).
    bool IsWorldAtRest() const;

    // --- Camera (BoxCamera.cpp) ---
    // cameraMinX and cameraMaxX for the current zoom.
    void UpdateCameraRange();
    // Zoom toward its target, the range, the target kept inside it, the
    // camera moved toward it (each frame, every game state).
    void UpdateCamera(float dt);
    // The drag hint's hand while hintDismissed is 0.
    void UpdateHint(float dt);
    // The camera on the flying body, zooming out when it nears the top.
    void FollowFlyingBody();
    // A held press that did not grab the projectile: drag or fling the view.
    void DragCamera();
    // World pixels under a screen point, truncating.
    IntPoint ScreenToWorld(int32_t x, int32_t y) const;
    // One wheel message: one zoom step in or out.
    void OnMouseWheel(int32_t delta);

    // --- Damage and destruction (BoxContact.cpp) ---
    // One physics step and the state processing after it.
    void StepWorld(float dt);
    // The state processing after a step: destroyed, exploding, detonating
    // and doomed objects.
    void ProcessObjectStates(float dt);
    // The per-frame object rules: leaving the field, projectiles at rest,
    // tipped targets, debris asleep.
    void ApplyObjectRules();
    // 30 blast particles from (x, y) metres at `speed` metres per second;
    // light: sparks that doom, heavy: shock particles that push.
    void SpawnBlast(float x, float y, int32_t speed, bool light);
    // Points and a floating text at (x, y) pixels: kind 0 1000, 1 500, 2 50.
    void AddScorePopup(int32_t kind, float x, float y);
    // The doomed effect's particles over a body.
    void SpawnDoomEffect(b2Body* body);

    // --- Drawing (BoxRender.cpp) ---
    // The world transform the frame render draws the world under: screen x =
    // (x - cameraX) * zoom + kScreenCentreX, screen y = y * zoom - cameraYOffset.
    void GetWorldTransform(D3DXMATRIX* out) const;
    // The world under the shell's world transform; time is the framework's.
    void Render(float time);
    // The drag hint: ghost bands, projectile, preview dots and the hand.
    void RenderHint();
    // The HUD (playing and bonus) or the results panel, in screen pixels.
    void RenderHUD();

    // --- Resources ---
    IDirect3DDevice9* device;
    SpriteCollection levelSprites;           // the level's art
    CSprite objectSprite;                    // every body is drawn through it
    CustomContactListener* contactListener;  // owned; attached when startDelay runs out
    b2World* world;                          // owned; null when no level is loaded
    b2Body* groundBody;                      // static, no user data, not in objects
    b2Vec2 gravity;                          // (0, 10)

    // --- Objects ---
    std::vector<b2Body*> objects;  // creation order, each with a BoxObject
    int32_t targetCount;           // bodies made with kind target since the load

    // --- Level constants ---
    int32_t worldWidth;    // W, the field's right end
    int32_t viewStart;     // left edge of the opening view
    float launcherX;
    int32_t launcherXInt;
    float launcherY;       // the projectile's rest height (launcher frame point 2)
    int32_t queue[BOX_QUEUE_MAX];  // projectile numbers 1-4
    int32_t queueCount;
    int32_t scoreScale;       // the score that fills the bar
    int32_t twoStarScore;
    float starThresholds[3];  // fractions of scoreScale

    // --- Play state ---
    int32_t score;
    float scoreBar;         // displayed fraction of scoreScale; only grows
    float stepAccumulator;  // time not yet stepped
    float timeStep;         // 1/60 s
    int32_t velocityIterations;
    int32_t positionIterations;
    float startDelay;  // the listener attaches and the rules start when it runs out
    float loadTimer;   // the next projectile hops to the launcher while above 0
    float panDelay;    // the opening pan starts when it runs out; then -1
    float turnTimer;   // 10 s from each launch
    float trailTimer;  // a trail dot every 0.05 s
    bool settling;     // the mouse does nothing on the field
    int32_t cameraMode;   // 1 free, 4 following flyingBody
    b2Body* flyingBody;   // the last launched body, or null
    int32_t abilityArmed;  // a click splits or speeds up the flying body
    bool grabbed;          // the last press began on the projectile
    int32_t hintDismissed;  // the player grabbed the projectile in this level
    int32_t hintState;      // 0 to 3
    float hintTime;
    float hintX, hintY;
    int32_t nextProjectile;  // the queue entry on the launcher
    int32_t bonusIndex;      // the next queue entry whose bonus is paid
    float projectileX, projectileY;  // the projectile on the launcher, pulled back while aiming
    std::vector<D3DXVECTOR2> queuePositions;      // where each queued projectile is drawn
    std::vector<D3DXVECTOR2> queueRestPositions;  // where each rests in the waiting row
    std::vector<D3DXVECTOR2> trailDots;
    std::vector<D3DXVECTOR2> previewDots;
    int32_t pressX, pressY;  // the mouse at the last press (pressX: the last frame's during a drag)
    int32_t gameState;       // BOX_GAME_*
    int32_t subState;
    float phaseTimer;
    float fadeTimer;  // the HUD's alpha
    // The level's outcome, read by the shell when the player continues.
    int32_t result;  // BOX_RESULT_LOST, _WON, or _NONE while not decided
    int32_t stars;   // 0 to 3

    // --- Camera ---
    float cameraX;  // world x at the screen's centre
    float cameraTargetX;
    float cameraMinX, cameraMaxX;
    int32_t cameraSpeed;   // pixels per second
    float cameraYOffset;   // -groundOffset
    float zoom;            // screen pixels per world pixel
    float zoomTarget;
    float minZoom;
    float maxZoom;

    // The pause button's glow, 0 to 1; kept across levels.
    static float pauseGlow;

private:
    // The values a level's world and turns start from, which the constructor
    // gives too: the sprite every body is drawn through, gravity, the field's
    // width, the queue, the launch and the opening delays.
    void SetLevelStartValues();
};

extern CBox g_Box;
