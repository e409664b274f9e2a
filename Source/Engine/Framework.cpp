// The shared sprite batch, the identity transform and the blend switch.
#include "Engine/Framework.h"

ID3DXSprite* g_pSprite = nullptr;
D3DXMATRIX g_matIdentity = [] {
    D3DXMATRIX m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}();
bool g_AdditiveBlend = false;

void BeginAdditiveBlend(IDirect3DDevice9* device) {
    if (g_AdditiveBlend) return;
    if (g_pSprite) g_pSprite->Flush();
    if (device) {
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
    g_AdditiveBlend = true;
}

void EndAdditiveBlend(IDirect3DDevice9* device) {
    if (!g_AdditiveBlend) return;
    if (g_pSprite) g_pSprite->Flush();
    if (device) device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_AdditiveBlend = false;
}
