// The match-3 board of one level. For now the interface the shell calls
// (level loading, update and render, the selection, the device events) with
// empty bodies, the level's outcome that the shell reads at the level's end,
// and the actor list with its text labels, which the credits screen borrows
// (Actors.cpp).
#pragma once

#include <vector>

#include "Engine/SpriteCollection.h"
#include "Platform/D3D.h"
#include "Platform/Types.h"

// Actor kinds built so far.
constexpr int32_t ACTOR_RISINGLABEL = 9;

// One short-lived animated event of the board. The text kinds keep their
// ARGB colour in sprite.colour.
struct BoardActor {
    int32_t kind = 0;
    int32_t phase = 0;
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float startX = 0.0f, startY = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    int32_t cellX = 0, cellY = 0;
    float time = 0.0f;
    float span = 0.0f;
    float hold = 0.0f;
    float angle = 0.0f;
    int32_t param = 0;
    int32_t param2 = 0;
    CSprite sprite;
    uint8_t layers = 0;
};

class CPlayground {
public:
    CPlayground();
    ~CPlayground();
    CPlayground(const CPlayground&) = delete;
    CPlayground& operator=(const CPlayground&) = delete;

    HRESULT LoadSprites(const WCHAR* tilesPath, const WCHAR* interfacePath);
    HRESULT LoadLevel(int32_t level);
    HRESULT UnloadLevel();
    void Update(float dt, float time);
    void Render();
    void ClearSelection(int32_t clearGlow);

    int32_t SpawnLabel(int32_t kind, float x, float y, int32_t string, int32_t font, float scale, float hold,
                       uint32_t colour);
    void UpdateActors(float dt);
    void RenderActors(float time, uint8_t layers);
    void ClearActors();
    int32_t ActorCount() const { return static_cast<int32_t>(m_Actors.size()); }

    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    HRESULT OnResetDevice(IDirect3DDevice9* device);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    IDirect3DDevice9* m_pDevice;
    int32_t m_State;  // 0 intro, 1 playing, 2 level over, 3 results
    // The level's outcome, read by the shell when the player continues.
    int32_t m_Result;  // 0 none, 1 failed, 2 won
    int32_t m_Stars;   // 1 to 3
    float m_Score;
    // The running actors in spawn order; owned here.
    std::vector<BoardActor*> m_Actors;
};

extern CPlayground g_Playground;
