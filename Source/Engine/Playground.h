// The match-3 board of one level. For now the interface the shell calls
// (level loading, update and render, the selection, the actor list that the
// credits screen borrows, the device events), with empty bodies.
#pragma once

#include "Platform/D3D.h"
#include "Platform/Types.h"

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

    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    HRESULT OnResetDevice(IDirect3DDevice9* device);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    IDirect3DDevice9* m_pDevice;
    int32_t m_State;  // 0 intro, 1 playing, 2 level over, 3 results
};

extern CPlayground g_Playground;
