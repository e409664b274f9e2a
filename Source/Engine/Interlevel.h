// The interlevel screen: chapters and levels between the levels. For now the
// interface the shell calls, with empty bodies.
#pragma once

#include "Platform/D3D.h"
#include "Platform/Types.h"

class CInterlevel {
public:
    CInterlevel();
    ~CInterlevel();
    CInterlevel(const CInterlevel&) = delete;
    CInterlevel& operator=(const CInterlevel&) = delete;

    HRESULT Load(const WCHAR* path);
    void Unload();
    void Update(float dt, float time, bool blocked);
    void Render();

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc);
    HRESULT OnLostDevice();
    HRESULT OnDestroyDevice();

    IDirect3DDevice9* m_pDevice;
    int32_t m_View;            // 1 intro, 0 chapter view, 2 level view
    int32_t m_Step;            // 0 fading in, 1 interactive, 2 fading out, 3 done
    float m_IntroAlpha;
    float m_ChapterAlpha;
    float m_LevelAlpha;
    int32_t m_Ending;          // non-zero in the ending mode
    int32_t m_ChosenChapter;
};

extern CInterlevel g_Interlevel;
