// The particle benchmark's scene, shared by the benchmarks that run it: the
// particle manager kept at 2000 live particles from the presets (dead ones
// replaced), updated and drawn additively each frame on a headless device
// with the generated particle set, plus the 30 ribbon trails.
#pragma once

#include <cmath>
#include <cstdio>

#include "Engine/Framework.h"
#include "Engine/ParticlesManager.h"
#include "Platform/CrtRand.h"
#include "Platform/Files.h"

class ParticleScene {
public:
    static constexpr size_t kLive = 2000;

    // The device, the sprite batch and the particle set; false when one fails.
    bool Open() {
        m_Device = CreateHeadlessDevice();
        if (!m_Device) {
            std::fprintf(stderr, "no headless device\n");
            return false;
        }
        D3DXCreateSprite(m_Device, &g_pSprite);
        D3DXMATRIX id, proj;
        D3DXMatrixIdentity(&id);
        ScreenProjection(&proj);
        m_Device->SetTransform(D3DTS_WORLD, &id);
        m_Device->SetTransform(D3DTS_VIEW, &id);
        m_Device->SetTransform(D3DTS_PROJECTION, &proj);
        m_Particles = new CParticlesManager();
        m_Particles->OnCreateDevice(m_Device);
        const std::u16string path = GamePath(VELMORA_GAME_DIR "/Data/particles.bsx");
        if (FAILED(m_Particles->LoadSprites(path.c_str()))) {
            std::fprintf(stderr, "cannot load particles.bsx\n");
            return false;
        }
        CrtSRand(1);
        for (int32_t& t : m_Trails) t = m_Particles->AllocTrail(CrtRand() % 2, 30.0f, 1.0f);
        return true;
    }

    struct Times {
        double update = 0, total = 0;  // seconds: the update, the update and the drawing
    };
    // Frame f: the top-up, the update, the drawing and the present; the
    // times (by the clock now()) add up in *times when given.
    template <typename Clock>
    void Frame(int f, Clock now, Times* times) {
        TopUp();
        const double t0 = now();
        const float dt = 1.0f / 60.0f;
        m_Particles->Update(dt);
        for (int i = 0; i < TRAIL_COUNT; ++i) {
            const float a = static_cast<float>(f) * 0.05f + static_cast<float>(i);
            m_Particles->PushTrailPoint(m_Trails[i], 512 + 300 * std::cos(a), 384 + 200 * std::sin(a * 1.3f), 8);
        }
        m_Particles->FadeTrails(dt);
        const double t1 = now();
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF101820, 1.0f, 0);
        m_Device->BeginScene();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        m_Particles->RenderSprites(1, true);
        m_Particles->RenderTrails();
        g_pSprite->End();
        m_Device->EndScene();
        m_Device->Present();
        if (times) {
            times->update += t1 - t0;
            times->total += now() - t0;
        }
    }

    size_t Live() const { return m_Particles->m_SpriteParticles.size(); }
    IDirect3DDevice9* Device() const { return m_Device; }

    void Close() {
        if (m_Particles) {
            m_Particles->Destroy();
            m_Particles->OnDestroyDevice();
            delete m_Particles;
            m_Particles = nullptr;
        }
        if (g_pSprite) g_pSprite->Release();
        g_pSprite = nullptr;
        if (m_Device) DestroyHeadlessDevice(m_Device);
        m_Device = nullptr;
    }

private:
    void TopUp() {
        while (m_Particles->m_SpriteParticles.size() < kLive) {
            const float x = 100.0f + static_cast<float>(CrtRand() % 824);
            const float y = 100.0f + static_cast<float>(CrtRand() % 568);
            switch (CrtRand() % 4) {
                case 0: m_Particles->AddExplosion(x, y, 1.0f, 1); break;
                case 1: m_Particles->AddBigBurst(x, y, 0xFFFF8040, 1); break;
                case 2: m_Particles->AddFirework(x, y, 1); break;
                default: m_Particles->AddStarBurst(x, y, 1.0f, 0xFF40C0FF, 1); break;
            }
        }
    }

    IDirect3DDevice9* m_Device = nullptr;
    CParticlesManager* m_Particles = nullptr;
    int32_t m_Trails[TRAIL_COUNT] = {};
};
