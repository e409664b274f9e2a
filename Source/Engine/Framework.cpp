// The shared sprite batch, the identity transform, the screen's projection,
// the blend switch and the full-screen quad.
#include "Engine/Framework.h"

ID3DXSprite* g_pSprite = nullptr;
D3DXMATRIX g_matIdentity = [] {
    D3DXMATRIX m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}();
// Tracks the mode so that Begin and End do nothing when it is already set.
bool g_AdditiveBlend = false;
D3DTLVERTEX g_QuadVertices[4] = {};

D3DXMATRIX* ScreenProjection(D3DXMATRIX* out) {
    return D3DXMatrixOrthoOffCenterLH(out, 0.5f, kScreenWidth + 0.5f, kScreenHeight + 0.5f, 0.5f, 0.0f, 1.0f);
}

void BeginAdditiveBlend(IDirect3DDevice9* device) {
    if (g_AdditiveBlend) return;
    // Queued sprites are drawn under the blend they were issued with.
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
    // Only DESTBLEND goes back; SRCBLEND stays at source alpha, which normal alpha blending also
    // uses.
    if (device) device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_AdditiveBlend = false;
}

void InitQuadVertices() {
    const float xs[4] = {0.0f, kScreenWidth, 0.0f, kScreenWidth};
    const float ys[4] = {0.0f, 0.0f, kScreenHeight, kScreenHeight};
    const float us[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // u spans the whole width, while v stops at 0.75 of the height.
    const float vs[4] = {0.0f, 0.0f, 0.75f, 0.75f};
    for (int i = 0; i < 4; ++i) g_QuadVertices[i] = D3DTLVERTEX{xs[i], ys[i], 0.0f, 1.0f, 0, us[i], vs[i]};
}

void DrawFullScreenQuad(IDirect3DDevice9* device, D3DCOLOR colour) {
    if (!device) return;
    if (g_pSprite) g_pSprite->Flush();
    // The colour is written into the shared vertices, so they keep the last one drawn.
    for (auto& v : g_QuadVertices) v.color = colour;
    device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    device->SetTexture(0, nullptr);
    device->SetFVF(D3DFVF_TLVERTEX);
    // The strip's order, top-left, top-right, bottom-left, bottom-right, makes two triangles
    // covering the screen.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, g_QuadVertices, sizeof(D3DTLVERTEX));
}
