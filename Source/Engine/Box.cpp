// The mini-game: the interface the shell calls, still empty.
#include "Engine/Box.h"

CBox::CBox()
    : device(nullptr), gameState(0), result(0), stars(0), score(0), cameraX(0.0f), cameraYOffset(0.0f), zoom(0.5f), zoomTarget(0.5f), minZoom(0.5f),
      maxZoom(1.0f) {}
CBox::~CBox() = default;

void CBox::Reset() {
    cameraX = 0.0f;
    cameraYOffset = 0.0f;
    zoom = 0.5f;
    gameState = 0;
    score = 0;
    stars = 0;
}
HRESULT CBox::LoadLevel(int32_t) { return S_OK; }
void CBox::Unload() { score = 0; }
void CBox::Update(float) {}
void CBox::Render(float) {}
void CBox::RenderHUD() {}
void CBox::OnMouseWheel(int32_t) {}
HRESULT CBox::OnCreateDevice(IDirect3DDevice9* d) {
    device = d;
    return S_OK;
}
HRESULT CBox::OnResetDevice(IDirect3DDevice9* d) {
    device = d;
    return S_OK;
}
HRESULT CBox::OnLostDevice() {
    device = nullptr;
    return S_OK;
}
HRESULT CBox::OnDestroyDevice() {
    device = nullptr;
    return S_OK;
}
