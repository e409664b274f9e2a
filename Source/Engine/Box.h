// The physics mini-game. For now the interface the shell calls (reset, level
// loading, update and render, the wheel zoom, the camera fields, the device
// events), with empty bodies.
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
    float cameraX;
    float cameraYOffset;
    float zoom;
    float zoomTarget;
    float minZoom;
    float maxZoom;
};

extern CBox g_Box;
