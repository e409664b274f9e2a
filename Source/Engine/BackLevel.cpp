// The scene object's level background: the chapter's picture, and the
// ambient particles each chapter raises (its waterfall, glittering water,
// light from above, falling petals). The board owns the update of the
// particles and draws them.
#include "Engine/Back.h"
#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/Maths.h"
#include "Engine/ParticlesManager.h"
#include "Platform/CrtRand.h"
#include "Platform/Text.h"

namespace {
// Each of the three scene files has its own kSource, all with the same text, so reports from the
// menu, the level and the rest of the scene carry one source name.
constexpr const char* kSource = "Source\\Engine\\Back";

// Rand01 divides CrtRand by 32767, and Between maps that onto lo..hi. For example, Between(1.5,
// 2.5) with a Rand01 of 0.5 gives 2.0.
float Rand01() { return static_cast<float>(CrtRand()) / 32767.0f; }
float Between(float lo, float hi) { return lo + Rand01() * (hi - lo); }

// Drops falling from a waterfall over x0..x1.
void Drip(float x0, float x1, float y0, float y1, float life0, float life1) {
    // The low bit of CrtRand picks frame 4 or 5, so each drop uses one of two shapes.
    const int32_t frame = 4 + (CrtRand() & 1);
    const D3DXVECTOR2 pos(Between(x0, x1), Between(y0, y1));
    const D3DXVECTOR2 vel(0.0f, 100.0f);
    const float life = Between(life0, life1), scale = Between(1.5f, 2.5f);
    g_ParticlesManager.AddSprite(23, false, frame, &pos, nullptr, &vel, life, scale, 0.2f, 0.0f, 0.0f, 0.5f, 1.0f,
                                 0x88FFFFFFu, 2);
}

// A glint on water in the box.
void Glitter(float x0, float x1, float y0, float y1) {
    const D3DXVECTOR2 pos(Between(x0, x1), Between(y0, y1));
    const D3DXVECTOR2 vel(Between(-10.0f, 10.0f), Between(-10.0f, 10.0f));
    const float life = Between(1.0f, 2.2f), scale = Between(0.5f, 1.5f);
    g_ParticlesManager.AddSprite(2, false, 3, &pos, nullptr, &vel, life, scale, 0.0f, 0.0f, 0.0f, 0.25f, 0.25f,
                                 0xFFFFFFFFu, 2);
}

// A ray of light from the top edge over x0..x1.
void Ray(float x0, float x1, float life0, float life1, float scale0, float scale1, float angle, uint8_t layer) {
    // Rays start a little above or below the top edge, from -5 to 15, and spread along x0..x1.
    const D3DXVECTOR2 pos(Between(x0, x1), Between(-5.0f, 15.0f));
    const float life = Between(life0, life1), scale = Between(scale0, scale1);
    g_ParticlesManager.AddSprite(14, false, 1, &pos, nullptr, nullptr, life, scale, 1.0f, angle, 0.0f, 0.6f, 0.4f,
                                 0x88FFFFFFu, layer);
}

// A petal drifting down.
void Petal(float x0, float x1, float y0, float y1) {
    // The frame is CrtRand modulo 3, which picks one of three petal shapes.
    const int32_t frame = CrtRand() % 3;
    const D3DXVECTOR2 pos(Between(x0, x1), Between(y0, y1));
    const D3DXVECTOR2 vel(Between(-20.0f, 20.0f), Between(30.0f, 50.0f));
    const float life = Between(10.0f, 12.0f), scale = Between(0.8f, 1.2f);
    // Each petal starts at a random angle from 0 to kPi and spins at a rate from -1 to 1.
    const float rot = Between(0.0f, kPi), spin = Between(-1.0f, 1.0f);
    g_ParticlesManager.AddSprite(31, false, frame, &pos, nullptr, &vel, life, scale, 0.0f, rot, spin, 0.1f, 0.25f,
                                 0xFFFFFFFFu, 2);
}
}  // namespace

HRESULT CBack::EnterLevel(int32_t level) {
    // Every 24 levels share one chapter background, because integer division truncates. For
    // example, level 50 gives index 2, and the path built next uses index + 1, so it loads
    // back3.bsx.
    m_BackgroundIndex = level / 24;
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\backgrounds\\back%d.bsx", g_DataFolder, m_BackgroundIndex + 1);
    HRESULT hr = m_Sprites.loadSpriteXML(path);
    // A set that fails to load is reported but still returns S_OK, so SetState still enters the
    // level state. UpdateLevel then sees an empty set and does nothing.
    if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, 1184, u"CRITICAL - FAILED(hr) HR=%x", hr);
    return S_OK;
}

// dt is not used because this only spawns particles; the header says the board advances and draws
// them.
void CBack::UpdateLevel(float) {
    // A chapter whose set failed to load shows nothing, not even its particles.
    if (m_Sprites.GetAnimCount() == 0) return;
    // Only chapters 0 to 4 have particles. Any other index, including a negative one, shows its
    // picture with no particles.
    switch (m_BackgroundIndex) {
    case 0:
        if (g_Ticker.Flag(200)) Drip(132.0f, 222.0f, -20.0f, 180.0f, 3.0f, 5.0f);
        if (g_Ticker.Flag(1000)) Ray(800.0f, 1000.0f, 3.0f, 4.0f, 3.0f, 5.0f, 3.0f * kPi / 4.0f, 2);
        break;
    case 1:
        // Both glitter boxes share one flag, so chapter 1's two pools always glint in pairs.
        if (g_Ticker.Flag(100)) {
            Glitter(815.0f, 1015.0f, 330.0f, 660.0f);
            Glitter(140.0f, 370.0f, 200.0f, 450.0f);
        }
        break;
    case 2:
        if (g_Ticker.Flag(50)) Drip(45.0f, 95.0f, 90.0f, 290.0f, 1.0f, 2.2f);
        if (g_Ticker.Flag(100)) Glitter(815.0f, 1015.0f, 330.0f, 660.0f);
        if (g_Ticker.Flag(1000)) Ray(500.0f, 700.0f, 3.0f, 4.0f, 3.0f, 5.0f, 3.0f * kPi / 4.0f, 2);
        break;
    case 3:
        if (g_Ticker.Flag(1000)) Ray(550.0f, 750.0f, 3.0f, 4.0f, 3.0f, 5.0f, kPi / 2.0f, 2);
        break;
    case 4:
        // Chapter 4's rays are shorter-lived and smaller than the other chapters' rays, and they
        // go to layer 4 instead of 2.
        if (g_Ticker.Flag(1000)) Ray(660.0f, 860.0f, 2.0f, 3.0f, 2.0f, 4.0f, 3.0f * kPi / 4.0f, 4);
        if (g_Ticker.Flag(400)) {
            Petal(15.0f, 315.0f, 110.0f, 210.0f);
            Petal(790.0f, 1010.0f, 110.0f, 200.0f);
        }
        break;
    default:
        break;
    }
}

// Animation 0, frame 0 of the chapter's set is drawn at the origin. It uses the zoomed world
// transform that Render set just before.
void CBack::RenderLevel() { DrawSpriteFrame(m_Sprites, 0.0f, 0.0f, 0, 0, 0xFFFFFFFFu); }
