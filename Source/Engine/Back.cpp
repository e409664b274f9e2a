// The scene object: state changes, the splash list, the maker's logo and the
// loading picture, the zoom and pan, and the device events. The main menu
// (BackMenu.cpp) and the level backgrounds (BackLevel.cpp) have files of
// their own.
#include "Engine/Back.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/Framework.h"
#include "Engine/MouseState.h"
#include "Engine/Progress.h"
#include "Engine/Shell.h"
#include "Engine/XmlFile.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {
constexpr const char* kSource = "Source\\Engine\\Back";

uint32_t AlphaOf(float a) {
    if (!(a > 0.0f)) return 0;
    if (a >= 255.0f) return 255;
    return static_cast<uint32_t>(a);
}

// Reads "durationSeconds" and "fileName" of one splash: attributes, or child
// elements holding the text.
std::string Field(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (a) return a.value();
    return node.child(name).text().get();
}

// A splash's duration in seconds. An infinite one (also one that becomes
// infinite as a float) would hold its splash for good, a click too, whose
// jump to the last half second is infinite as well; one that is not a number
// or negative would end it before it is seen. Such a value takes the
// default, with a warning.
float SplashDuration(const std::string& text, const std::u16string& splash) {
    constexpr float kDefaultSeconds = 3.0f;
    const float seconds = static_cast<float>(atof(text.c_str()));
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    ReportError(REPORT_WARNING, kSource, 0,
                u"The splash \"%s\" has the duration \"%s\", which is no number of seconds; it is shown for %.1f s.\n",
                splash.c_str(), Utf8ToUtf16(text).c_str(), static_cast<double>(kDefaultSeconds));
    return kDefaultSeconds;
}
}  // namespace

CBack::CBack()
    : m_Time(0.0f), m_pDevice(nullptr), m_pPicture(nullptr), m_TargetZoom(1.0f), m_Zoom(1.0f), m_PanX(0.0f),
      m_PanY(0.0f), m_OffsetX(0.0f), m_OffsetY(0.0f), m_BackgroundIndex(0), m_SpotFlags{}, m_SpotGlows{}, m_State(0),
      m_Phase(0), m_Fade(0.0f), m_PhaseTimer(0.0f), m_SplashCount(0), m_SplashIndex(0), m_SplashTimer(0.0f) {}

CBack::~CBack() { Unload(); }

void CBack::Unload() {
    if (m_pPicture) {
        m_pPicture->Release();
        m_pPicture = nullptr;
    }
    m_Sprites.Clear();
    m_WaveGrid.Release();
    m_State = 0;
}

HRESULT CBack::LoadPicture(const WCHAR* path) {
    if (m_pPicture) {
        m_pPicture->Release();
        m_pPicture = nullptr;
    }
    if (!m_pDevice) return E_FAIL;
    HRESULT hr = D3DXCreateTextureFromFileEx(m_pDevice, path, nullptr, &m_pPicture);
    if (FAILED(hr)) WriteErrorLogW(u"CBack::LoadPicture %s: %s\n", path, GetImageLoadFailure().c_str());
    return hr;
}

HRESULT CBack::SetState(int32_t state, int32_t level) {
    Unload();
    m_TargetZoom = m_Zoom = state == BACK_STATE_LEVEL ? 1.07f : 1.0f;
    m_PanX = m_PanY = m_OffsetX = m_OffsetY = 0.0f;
    for (int k = 0; k < 5; ++k) {
        m_SpotFlags[k] = 0;
        m_SpotGlows[k] = 0.0f;
    }
    switch (state) {
    case BACK_STATE_SPLASH:
        return EnterSplashes();
    case BACK_STATE_LOADING: {
        HRESULT hr = EnterLoading();
        if (FAILED(hr)) return hr;
        break;
    }
    case BACK_STATE_LOGO: {
        HRESULT hr = EnterLogo();
        if (FAILED(hr)) return hr;
        break;
    }
    case BACK_STATE_MAINMENU: {
        HRESULT hr = EnterMainMenu();
        if (FAILED(hr)) return hr;
        break;
    }
    case BACK_STATE_LEVEL:
        EnterLevel(level);
        break;
    default:
        break;
    }
    m_State = state;
    return S_OK;
}

// The splash list beside the executable. A missing list, an empty one or a
// first image that cannot be made goes straight on to the logo screen: the
// game never stops at its first screen for want of a picture.
HRESULT CBack::EnterSplashes() {
    m_SplashCount = 0;
    m_SplashIndex = 0;
    m_SplashTimer = 0.0f;
    WCHAR listPath[MAX_PATH];
    pugi::xml_document doc;
    bool parsed = SUCCEEDED(StringCchPrintfW(listPath, MAX_PATH, u"%sSplashes\\splashes.xml", g_ExeFolder)) &&
                  LoadXmlFile(listPath, doc);
    pugi::xml_node root = doc.child("Splashes");
    if (!parsed || !root) {
        ReportError(REPORT_WARNING, kSource, 0, u"The splash list \"%s\" could not be read; no splashes.\n",
                    listPath);
        SetScreen(SCREEN_LOGO, 0, 0);
        return S_OK;
    }
    for (pugi::xml_node n = root.first_child(); n && m_SplashCount < MAX_SPLASHES; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        SplashEntry& e = m_Splashes[m_SplashCount];
        std::u16string name = Utf8ToUtf16(Field(n, "fileName"));
        ContentPathBeside(e.path, MAX_PATH, listPath, name.c_str());
        e.duration = SplashDuration(Field(n, "durationSeconds"), name);
        ++m_SplashCount;
    }
    if (m_SplashCount == 0) {
        SetScreen(SCREEN_LOGO, 0, 0);
        return S_OK;
    }
    if (!m_Splashes[0].path[0] || FAILED(LoadPicture(m_Splashes[0].path))) {
        WriteErrorLogA("Failed loading first splash texture\n");
        SetScreen(SCREEN_LOGO, 0, 0);
        return S_OK;
    }
    m_State = BACK_STATE_SPLASH;
    return S_OK;
}

// The loading picture. Without it the state is entered all the same, so
// that its fade runs and the loading goes on over a black screen.
HRESULT CBack::EnterLoading() {
    m_Phase = 0;
    m_Fade = 0.0f;
    if (!m_pDevice) {
        WriteErrorLogA("CBack::Could not load loading texture!(Device is NULL)  Could not change state to LOADING\n");
        return S_OK;
    }
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\loading.png", g_DataFolder);
    HRESULT hr = LoadPicture(path);
    if (FAILED(hr))
        ReportError(REPORT_WARNING, kSource, 1143, u"CBack::Could not load LOADING texture! Could not change state to LOADING");
    return S_OK;
}

// The maker's logo; without its picture the timers run over a black screen.
HRESULT CBack::EnterLogo() {
    m_Phase = 0;
    m_PhaseTimer = 1.0f;
    m_Fade = 0.0f;
    if (!m_pDevice) {
        ReportError(REPORT_WARNING, kSource, 1054,
                    u"CBack::Could not load loading texture!(Device is NULL)  Could not change state to LUMETH\n");
        return S_OK;
    }
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\quillfen.jpg", g_DataFolder);
    if (FAILED(LoadPicture(path)))
        ReportError(REPORT_WARNING, kSource, 1054, u"CBack::Could not load the logo picture \"%s\"\n", path);
    return S_OK;
}

void CBack::SetZoom(float targetZoom, float panX, float panY) {
    m_TargetZoom = targetZoom;
    m_PanX = panX;
    m_PanY = panY;
}

void CBack::Update(float dt) {
    m_Time += dt;
    if (m_Zoom < m_TargetZoom) {
        m_Zoom += 0.1f * dt;
        if (m_Zoom > m_TargetZoom) m_Zoom = m_TargetZoom;
    } else if (m_Zoom > m_TargetZoom) {
        m_Zoom -= 0.1f * dt;
        if (m_Zoom < m_TargetZoom) m_Zoom = m_TargetZoom;
    }
    m_OffsetX = m_PanX - (m_Zoom - 1.0f) * kScreenWidth * 0.5f;
    m_OffsetY = m_PanY - (m_Zoom - 1.0f) * kScreenHeight * 0.5f;

    switch (m_State) {
    case BACK_STATE_SPLASH:
        UpdateSplashes(dt);
        break;
    case BACK_STATE_LOADING:
        if (m_Phase == 0) {
            m_Fade += dt;
            if (m_Fade >= 1.0f) {
                m_Fade = 1.0f;
                m_Phase = 1;
            }
        }
        break;
    case BACK_STATE_LOGO:
        UpdateLogo(dt);
        break;
    case BACK_STATE_MAINMENU:
        UpdateMainMenu(dt);
        break;
    case BACK_STATE_LEVEL:
        UpdateLevel(dt);
        break;
    default:
        break;
    }
}

void CBack::UpdateSplashes(float dt) {
    const float duration = m_Splashes[m_SplashIndex].duration;
    m_SplashTimer += dt;
    // A click skips to the fade-out.
    if (g_MouseLeft == 1 && m_SplashTimer < duration - 0.5f) m_SplashTimer = duration - 0.5f;
    if (m_SplashTimer < duration) return;
    m_SplashTimer = 0.0f;
    ++m_SplashIndex;
    if (m_SplashIndex >= m_SplashCount) {
        if (m_pPicture) {
            m_pPicture->Release();
            m_pPicture = nullptr;
        }
        SetScreen(SCREEN_LOGO, 0, 0);  // leaves this scene in its logo state
        return;
    }
    if (FAILED(LoadPicture(m_Splashes[m_SplashIndex].path))) {
        WriteErrorLogA("Failed loading splash texture\n");
        SetScreen(SCREEN_LOGO, 0, 0);
    }
}

void CBack::UpdateLogo(float dt) {
    if (m_PhaseTimer > 0.0f) m_PhaseTimer -= dt;
    if (m_PhaseTimer <= 0.0f) {
        ++m_Phase;
        m_PhaseTimer = 1.0f;
    }
    if (g_MouseLeft == 1 && m_Phase == 1) {
        m_Phase = 2;
        m_PhaseTimer = 1.0f;
    }
    if (m_Phase >= 4) {
        if (m_pPicture) {
            m_pPicture->Release();
            m_pPicture = nullptr;
        }
        SetScreen(SCREEN_LOADING, 0, 0);  // leaves this scene in its loading state
    }
}

void CBack::DrawPicture(int32_t w, int32_t h, float x, float y, D3DCOLOR colour) {
    if (!m_pPicture || !g_pSprite) return;
    RECT r;
    r.left = 0;
    r.top = 0;
    r.right = w;
    r.bottom = h;
    D3DXVECTOR3 pos(x, y, 0.0f);
    g_pSprite->Draw(m_pPicture, &r, nullptr, &pos, colour);
}

void CBack::Render() {
    if (!g_pSprite || !m_pDevice) return;
    g_pSprite->Flush();
    D3DXMATRIX scale, move, world;
    D3DXMatrixScaling(&scale, m_Zoom, m_Zoom, 1.0f);
    D3DXMatrixTranslation(&move, m_OffsetX, m_OffsetY, 0.0f);
    D3DXMatrixMultiply(&world, &scale, &move);
    m_pDevice->SetTransform(D3DTS_WORLD, &world);

    switch (m_State) {
    case BACK_STATE_SPLASH: {
        const float duration = m_Splashes[m_SplashIndex].duration;
        const float t = m_SplashTimer;
        if (t < duration) {
            float a = 255.0f;
            if (t < 0.5f) a = 255.0f * 2.0f * t;
            else if (t > duration - 0.5f) a = 255.0f * 2.0f * (duration - t);
            DrawPicture(kScreenWidth, kScreenHeight, 0.0f, 0.0f, D3DCOLOR_ARGB(AlphaOf(a), 255, 255, 255));
        }
        break;
    }
    case BACK_STATE_LOADING:
        DrawPicture(kScreenWidth, kScreenHeight, 0.0f, 0.0f, D3DCOLOR_ARGB(AlphaOf(255.0f * m_Fade), 0x4C, 0x4C, 0x4C));
        break;
    case BACK_STATE_LOGO: {
        float a = 255.0f;
        if (m_Phase == 0) a = 255.0f * (1.0f - m_PhaseTimer);
        else if (m_Phase == 3) a = 255.0f * m_PhaseTimer;
        DrawPicture(512, 512, 256.0f, 128.0f, D3DCOLOR_ARGB(AlphaOf(a), 255, 255, 255));
        break;
    }
    case BACK_STATE_MAINMENU:
        RenderMainMenu();
        break;
    case BACK_STATE_LEVEL:
        RenderLevel();
        break;
    default:
        break;
    }
    g_pSprite->Flush();
    m_pDevice->SetTransform(D3DTS_WORLD, &g_matIdentity);
}

HRESULT CBack::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) {
    m_pDevice = device;
    HRESULT hr = m_Sprites.OnCreateDevice(device, desc);
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, 1322, u"FAILED(hr) HRESULT=%x", hr);
    return hr;
}

HRESULT CBack::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc) {
    m_pDevice = device;
    HRESULT hr = m_Sprites.OnResetDevice(device, desc);
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, 1331, u"FAILED(hr) HRESULT=%x", hr);
    return hr;
}

void CBack::OnLostDevice() {
    m_pDevice = nullptr;
    m_Sprites.OnLostDevice();
}

void CBack::OnDestroyDevice() {
    m_pDevice = nullptr;
    m_Sprites.OnDestroyDevice();
}
