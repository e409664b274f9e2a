// The device callbacks: every manager and screen gets the created, reset,
// lost and destroyed events in a fixed order; the reset also makes the sprite
// batch, the projection and the snapshot texture.
#include "Main/Device.h"

#include <cmath>

#include "Engine/Back.h"
#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Engine/ErrorLog.h"
#include "Engine/Framework.h"
#include "Engine/Interlevel.h"
#include "Engine/MeshManager.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/TextureManager.h"
#include "Engine/TexturedFont.h"
#include "Main/UserFiles.h"

// ScreenProjection fills this on every reset, and the frame render sets it on the device each
// frame.
D3DXMATRIX g_matProjection;
D3DMATERIAL9 g_Material = {};
// Created on each reset and released on each loss. It is null whenever creation failed.
IDirect3DTexture9* g_pSnapshotTexture = nullptr;
// Bit flags. DEVCAPS_SNAPSHOT is set or cleared on every reset, according to whether the snapshot
// texture was created.
uint16_t g_DeviceCaps = 0;
// Stays false until the loading screen reaches stage 2. After that, a paused clock shows the pause
// overlay.
bool g_AutoPause = false;
int32_t g_WorkAreaWidth = 0, g_WorkAreaHeight = 0;

namespace {
constexpr const char* kSource = "Source\\Main";

// Runs on both create and reset, because a D3D9 reset returns device state to its defaults. The
// ambient is grey and light 0 is a white directional light.
void SetLights(IDirect3DDevice9* device) {
    device->SetRenderState(D3DRS_AMBIENT, 0xFF505050);
    D3DLIGHT9 light{};
    light.type = 3;  // directional
    for (int i = 0; i < 4; ++i) light.diffuse[i] = 1.0f;
    // Normalises (0.1, 0.2, 1): the length is sqrt(1.05), about 1.025, so the direction is about
    // (0.098, 0.195, 0.976).
    const float len = sqrtf(0.1f * 0.1f + 0.2f * 0.2f + 1.0f);
    light.direction[0] = 0.1f / len;
    light.direction[1] = 0.2f / len;
    light.direction[2] = 1.0f / len;
    light.range = 100000.0f;
    device->SetLight(0, &light);
}

void SetStates(IDirect3DDevice9* device) {
    // With no culling, triangles of either winding show. With lighting and depth off, drawing
    // order alone decides what is on top. Mirror addressing reflects coordinates outside 0 to 1.
    device->SetRenderState(D3DRS_CULLMODE, 1);  // none
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
}

// Reports a failed step as critical, with its code, and hands the code back so the callback can
// return it unchanged.
HRESULT Fail(HRESULT hr) {
    ReportError(REPORT_CRITICAL, kSource, __LINE__, u"FAILED(hr) HRESULT=%x", hr);
    return hr;
}
}  // namespace

bool IsDeviceAcceptable(const DeviceCaps* caps, D3DFORMAT, D3DFORMAT backBufferFormat, bool) {
    // The back buffer must blend as a texture after the pixel shader.
    return caps && caps->postPixelShaderBlending && backBufferFormat == D3DFMT_A8R8G8B8;
}

bool ModifyDeviceSettings(DeviceSettings* settings, const DeviceCaps* caps) {
    // Null inputs leave the settings untouched and still accept the device.
    if (!settings || !caps) return true;
    // A pure device is asked for only when hardware transform and lighting is available. Otherwise
    // vertices are processed in software.
    if (caps->hardwareTransformAndLight)
        settings->vertexProcessing = caps->pureDevice ? VertexProcessing::HardwarePure : VertexProcessing::Hardware;
    else
        settings->vertexProcessing = VertexProcessing::Software;
    settings->presentInterval = PRESENT_INTERVAL_DEFAULT;
    return true;
}

// The managers are created in a fixed order. The first failure stops the chain and returns its
// code, so later managers are not created and the render states are not set.
HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) {
    SetLights(device);
    HRESULT hr;
    if (FAILED(hr = g_TextureManager.OnCreateDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_ControlsManager.OnCreateDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_TexturedFontsManager.OnCreateDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_ParticlesManager.OnCreateDevice(device))) return Fail(hr);
    if (FAILED(hr = g_Back.OnCreateDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_Playground.OnCreateDevice(device))) return Fail(hr);
    if (FAILED(hr = g_Box.OnCreateDevice(device))) return Fail(hr);
    if (FAILED(hr = g_Interlevel.OnCreateDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_MeshManager.OnCreateDevice(device, desc))) return Fail(hr);
    SetStates(device);
    return S_OK;
}

HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) {
    SetLights(device);
    // The sprite batch is created on each reset and released in OnLostDevice, so the two calls
    // must stay paired.
    HRESULT hr = D3DXCreateSprite(device, &g_pSprite);
    if (FAILED(hr)) return Fail(hr);
    ScreenProjection(&g_matProjection);
    if (FAILED(hr = g_TextureManager.OnResetDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_ControlsManager.OnResetDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_TexturedFontsManager.OnResetDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_ParticlesManager.OnResetDevice(device))) return Fail(hr);
    if (FAILED(hr = g_Back.OnResetDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_Playground.OnResetDevice(device))) return Fail(hr);
    if (FAILED(hr = g_Box.OnResetDevice(device))) return Fail(hr);
    if (FAILED(hr = g_Interlevel.OnResetDevice(device, desc))) return Fail(hr);
    if (FAILED(hr = g_MeshManager.OnResetDevice(device, desc))) return Fail(hr);
    // After each reset, the full-screen option follows the device's actual mode.
    g_Fullscreen = !DXUTIsWindowed();
    SetStates(device);
    // A 512 x 512 managed texture. Failing to create it is not fatal: the pointer stays null and
    // the capability bit is cleared, so other code can check g_DeviceCaps before using it.
    if (SUCCEEDED(device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_pSnapshotTexture)) &&
        g_pSnapshotTexture) {
        g_DeviceCaps |= DEVCAPS_SNAPSHOT;
    } else {
        g_pSnapshotTexture = nullptr;
        g_DeviceCaps &= static_cast<uint16_t>(~DEVCAPS_SNAPSHOT);
    }
    return S_OK;
}

// The managers are told in the same order as on reset, except that the interlevel screen comes
// before the mini-game. The sprite batch and snapshot texture are released last. Setting them to
// null makes a second call harmless.
void OnLostDevice() {
    g_TextureManager.OnLostDevice();
    g_ControlsManager.OnLostDevice();
    g_TexturedFontsManager.OnLostDevice();
    g_ParticlesManager.OnLostDevice();
    g_Back.OnLostDevice();
    g_Playground.OnLostDevice();
    g_Interlevel.OnLostDevice();  // the interlevel before the mini-game here only
    g_Box.OnLostDevice();
    g_MeshManager.OnLostDevice();
    if (g_pSprite) {
        g_pSprite->Release();
        g_pSprite = nullptr;
    }
    if (g_pSnapshotTexture) {
        g_pSnapshotTexture->Release();
        g_pSnapshotTexture = nullptr;
    }
}

// The sprite batch and snapshot texture are not touched here. OnLostDevice is the only place that
// releases them.
void OnDestroyDevice() {
    g_TextureManager.OnDestroyDevice();
    g_ControlsManager.OnDestroyDevice();
    g_TexturedFontsManager.OnDestroyDevice();
    g_ParticlesManager.OnDestroyDevice();
    g_Back.OnDestroyDevice();
    g_Playground.OnDestroyDevice();
    g_Box.OnDestroyDevice();
    g_Interlevel.OnDestroyDevice();
    g_MeshManager.OnDestroyDevice();
}

// Both options layers are checked, because either may be the one shown. A layer that is not shown,
// or that has no full-screen box, is skipped.
void OnFullScreenToggled() {
    g_Fullscreen = !DXUTIsWindowed();
    for (const char* layer : {"LAYER_ID_OPTIONS", "LAYER_ID_OPTIONSMM"}) {
        CLayer* shown = g_ControlsManager.FindShownLayer(layer);
        CCtrlBase* box = shown ? shown->FindControl("CTRL_CHECK_FULLSCREEN") : nullptr;
        if (box) box->SetParam(CTRL_PARAM_CHECKED, g_Fullscreen ? 1 : 0, 0);
    }
    SaveSettings();
}
