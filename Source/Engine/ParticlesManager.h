// Short-lived visual effects: sprite particles (a frame or animation of the
// particle sprite set that flies, spins, grows and fades), floating text
// particles (a text in a bitmap font), and 30 ribbon trails (a fading band
// drawn along the recent path of a moving point). Every particle carries a
// layer mask so that a screen can draw groups of particles at different
// depths. The preset bursts (explosions, stars, puffs...) spawn fixed
// recipes of sprite particles and draw their random values from CrtRand().
// Coordinates are screen pixels (y down), times seconds.
//
// Files by concern:
//   ParticlesManager.cpp  spawning, moving, fading and drawing sprite and text
//                         particles, the device events, the clean-up
//   ParticleTrails.cpp    the ribbon trails
//   ParticlePresets.cpp   the preset bursts
#pragma once

#include <vector>

#include "Engine/SpriteCollection.h"
#include "Engine/StringsManager.h"
#include "Platform/D3D.h"
#include "Platform/Types.h"

class TexturedFont;

struct SpriteParticle {
    D3DXVECTOR2 position;
    D3DXVECTOR2 velocity;
    float rotation = 0, angularSpeed = 0;
    D3DCOLOR colour = 0;  // its alpha byte / 255 is the base alpha
    float lifetime = 0;
    float fadeOutTime = 0, fadeInTime = 0;
    D3DXVECTOR2 acceleration;
    float scale = 1, scaleSpeed = 0;
    bool animate = false;
    uint8_t layerMask = 0;
    CSprite sprite;  // at the particle's local origin
    float age = 0;
    float baseAlpha = 0;
};

struct TextParticle {
    TextParticle() = default;
    TextParticle(const TextParticle&) = delete;
    TextParticle& operator=(const TextParticle&) = delete;

    D3DXVECTOR2 position;
    D3DXVECTOR2 velocity;
    float rotation = 0, angularSpeed = 0;
    float lifetime = 0;
    float fadeOutTime = 0, fadeInTime = 0;
    D3DXVECTOR2 acceleration;
    float scale = 1, scaleSpeed = 0;
    CTextString text;               // own copy, indexed against the strings' alphabet
    TexturedFont* font = nullptr;   // not owned
    D3DCOLOR colour = 0;            // the update rewrites its alpha byte
    uint8_t layerMask = 0;
    float age = 0;
    float baseAlpha = 0;
};

constexpr int32_t TRAIL_COUNT = 30;
constexpr int32_t TRAIL_POINTS = 15;
constexpr int32_t TRAIL_MAX_SEGMENTS = 13;
constexpr int32_t TRAIL_CELLS = 32;  // ribbon cells across the top band of the set's first image

struct ParticleTrail {
    int32_t active = 0;
    D3DXVECTOR2 points[TRAIL_POINTS];  // 0 is the head, the newest position
    float alphas[TRAIL_POINTS] = {};   // -0.01: never set
    float halfWidth = 0;
    float sampleTimer = 0;
    float sampleRate = 0;  // history points per second
    float fadeSpeed = 0;   // alpha lost per second
    float cell = 0;        // ribbon cell 0..31
};

class CParticlesManager {
public:
    CParticlesManager();
    ~CParticlesManager();
    CParticlesManager(const CParticlesManager&) = delete;
    CParticlesManager& operator=(const CParticlesManager&) = delete;

    HRESULT LoadSprites(const WCHAR* path);

    // Position, acceleration and velocity may be null: (0, 0).
    HRESULT AddSprite(int32_t animation, bool animate, int32_t startFrame, const D3DXVECTOR2* position,
                      const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float lifetime, float scale,
                      float scaleSpeed, float rotation, float angularSpeed, float fadeOutTime, float fadeInTime,
                      D3DCOLOR colour, uint8_t layerMask);
    HRESULT AddText(TexturedFont* font, const WCHAR* text, const D3DXVECTOR2* position,
                    const D3DXVECTOR2* acceleration, const D3DXVECTOR2* velocity, float lifetime, float scale,
                    float scaleSpeed, float rotation, float angularSpeed, float fadeOutTime, float fadeInTime,
                    D3DCOLOR colour, uint8_t layerMask);

    void Update(float dt);
    void RenderSprites(uint8_t layerMask, bool additive);
    void RenderTexts(uint8_t layerMask, bool additive);

    // A free trail's index, or -1 when all 30 are in use.
    int32_t AllocTrail(int32_t cell, float sampleRate, float fadeSpeed);
    // Any index outside 0..29 (such as a failed allocation's -1) is ignored.
    void PushTrailPoint(int32_t trail, float x, float y, float halfWidth);
    void FadeTrails(float dt);
    void RenderTrails();

    // Deletes every sprite and text particle; the trails stay.
    void Clear();
    // Clear, then unload the sprite set.
    void Destroy();

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer = nullptr);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer = nullptr);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    // The presets (fixed recipes of sprite particles around a point).
    void AddBigBurst(float x, float y, D3DCOLOR colour, uint8_t layerMask);
    void AddStarBurst(float x, float y, float k, D3DCOLOR colour, uint8_t layerMask);
    void AddGlowRing(float x, float y, D3DCOLOR colour, float size, uint8_t layerMask);
    void AddExplosion(float x, float y, float size, uint8_t layerMask);
    void AddPuff(float x, float y, uint8_t layerMask);
    void AddShards(float x, float y, uint8_t layerMask);
    void AddFirework(float x, float y, uint8_t layerMask);
    void AddFlare(float x, float y, D3DCOLOR colour, uint8_t layerMask);

    IDirect3DDevice9* m_pDevice;  // not owned
    std::vector<SpriteParticle*> m_SpriteParticles;
    std::vector<TextParticle*> m_TextParticles;
    SpriteCollection m_Sprites;
    ParticleTrail m_Trails[TRAIL_COUNT];
};

extern CParticlesManager g_ParticlesManager;
