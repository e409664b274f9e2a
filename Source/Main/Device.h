// The window, device and frame-loop policy of the game: the device callbacks
// with their fixed order over the managers and screens, the render states,
// the projection, the snapshot texture and the capability word, the
// pause-when-inactive flag and the monitor's work area.
// The sprite batch, the blend switch and the full-screen quad are in
// Engine/Framework.h.
#pragma once

#include "Engine/Framework.h"
#include "Platform/App.h"
#include "Platform/D3D.h"

extern D3DXMATRIX g_matProjection;
extern D3DMATERIAL9 g_Material;
extern IDirect3DTexture9* g_pSnapshotTexture;
constexpr uint16_t DEVCAPS_SNAPSHOT = 0x2;  // bit 1: the snapshot texture exists
extern uint16_t g_DeviceCaps;
extern bool g_AutoPause;
extern int32_t g_WorkAreaWidth, g_WorkAreaHeight;

bool IsDeviceAcceptable(const DeviceCaps* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool windowed);
bool ModifyDeviceSettings(DeviceSettings* settings, const DeviceCaps* caps);
HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
void OnLostDevice();
void OnDestroyDevice();
// After every full-screen toggle: the option follows the device's mode, the
// options layers' boxes follow it, and the settings are written.
void OnFullScreenToggled();

