// The interlevel screen: the interface the shell calls, still empty.
#include "Engine/Interlevel.h"

CInterlevel::CInterlevel()
    : m_pDevice(nullptr), m_View(0), m_Step(0), m_IntroAlpha(0.0f), m_ChapterAlpha(0.0f), m_LevelAlpha(0.0f),
      m_Ending(0), m_ChosenChapter(0) {}
CInterlevel::~CInterlevel() = default;

HRESULT CInterlevel::Load(const WCHAR*) {
    Unload();
    m_View = 1;
    m_Step = 0;
    return S_OK;
}
void CInterlevel::Unload() {}
void CInterlevel::Update(float, float, bool) {}
void CInterlevel::Render() {}
HRESULT CInterlevel::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*) {
    m_pDevice = device;
    return S_OK;
}
HRESULT CInterlevel::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC*) {
    m_pDevice = device;
    return S_OK;
}
HRESULT CInterlevel::OnLostDevice() {
    m_pDevice = nullptr;
    return S_OK;
}
HRESULT CInterlevel::OnDestroyDevice() {
    m_pDevice = nullptr;
    return S_OK;
}
