// The physics mini-game. For now the interface the shell calls (reset, level
// loading, update and render, the wheel zoom, the camera fields, the device
// events) with empty bodies, and the level's outcome.
#pragma once

#include "Platform/D3D.h"
#include "Platform/Types.h"

class CBox {
public:
    CBox();
    ~CBox();
    CBox(const CBox&) = delete;
    CBox& operator=(const CBox&) = delete;

    void Reset();
    HRESULT LoadLevel(int32_t level);
    void Unload();
    void Update(float dt);
    void Render(float time);
    void RenderHUD();
    void OnMouseWheel(int32_t delta);

    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    HRESULT OnResetDevice(IDirect3DDevice9* device);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    IDirect3DDevice9* device;
    int32_t gameState;  // 0 playing
    // The level's outcome, read by the shell when the player continues.
    int32_t result;  // -1 lost, 1 won, 0 not decided
    int32_t stars;   // 0 to 3
    int32_t score;
    float cameraX;
    float cameraYOffset;
    float zoom;
    float zoomTarget;
    float minZoom;
    float maxZoom;
};

extern CBox g_Box;
