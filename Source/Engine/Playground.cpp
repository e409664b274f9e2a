// The board: the interface the shell calls, still empty.
#include "Engine/Playground.h"

CPlayground::CPlayground() : m_pDevice(nullptr), m_State(0) {}
CPlayground::~CPlayground() = default;

HRESULT CPlayground::LoadSprites(const WCHAR*, const WCHAR*) { return S_OK; }
HRESULT CPlayground::LoadLevel(int32_t) { return S_OK; }
HRESULT CPlayground::UnloadLevel() { return S_OK; }
void CPlayground::Update(float, float) {}
void CPlayground::Render() {}
void CPlayground::ClearSelection(int32_t) {}
int32_t CPlayground::SpawnLabel(int32_t, float, float, int32_t, int32_t, float, float, uint32_t) { return 0; }
void CPlayground::UpdateActors(float) {}
void CPlayground::RenderActors(float, uint8_t) {}
void CPlayground::ClearActors() {}
HRESULT CPlayground::OnCreateDevice(IDirect3DDevice9* device) {
    m_pDevice = device;
    return S_OK;
}
HRESULT CPlayground::OnResetDevice(IDirect3DDevice9* device) {
    m_pDevice = device;
    return S_OK;
}
HRESULT CPlayground::OnLostDevice() {
    m_pDevice = nullptr;
    return S_OK;
}
HRESULT CPlayground::OnDestroyDevice() {
    m_pDevice = nullptr;
    return S_OK;
}
