// The drawing tests' headless device.
#include "DrawingDevice.h"

#include "Engine/Framework.h"
#include "Engine/TexturedFont.h"

IDirect3DDevice9* CreateDrawingDevice() {
    IDirect3DDevice9* device = CreateHeadlessDevice();
    if (!device) return nullptr;
    // On failure the device is destroyed here, so the caller has nothing to release.
    if (D3DXCreateSprite(device, &g_pSprite) != S_OK) {
        DestroyHeadlessDevice(device);
        return nullptr;
    }
    D3DXMATRIX proj;
    ScreenProjection(&proj);
    device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    device->SetTransform(D3DTS_VIEW, &g_matIdentity);
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Matches the normal blend just set on the device.
    g_AdditiveBlend = false;
    return device;
}

// The reference is nulled, so a second call finds no device to destroy. The font's device pointer
// is cleared along with the sprite.
void DestroyDrawingDevice(IDirect3DDevice9*& device) {
    if (g_pSprite) g_pSprite->Release();
    g_pSprite = nullptr;
    TexturedFont::s_Device = nullptr;
    if (device) DestroyHeadlessDevice(device);
    device = nullptr;
}
