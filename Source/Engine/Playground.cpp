// The board: the interface the shell calls, still empty.
#include "Engine/Playground.h"

CPlayground::CPlayground() : m_pDevice(nullptr), m_State(0), m_Result(0), m_Stars(1), m_Score(0.0f) {}
CPlayground::~CPlayground() { ClearActors(); }

HRESULT CPlayground::LoadSprites(const WCHAR*, const WCHAR*) { return S_OK; }
// Until the board is built, a loaded level is simply in play, so that the
// in-game menu opens over it and leads back out.
HRESULT CPlayground::LoadLevel(int32_t) {
    m_State = 1;
    return S_OK;
}
HRESULT CPlayground::UnloadLevel() { return S_OK; }
void CPlayground::Update(float, float) {}
void CPlayground::Render() {}
void CPlayground::ClearSelection(int32_t) {}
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
