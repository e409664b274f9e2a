// Benchmark: the particle manager with 2000 live particles, each frame
// updated and drawn additively on the headless device with the generated
// particle set, plus the 30 ribbon trails. Particles that die are replaced
// from the presets so the count stays at 2000. Prints the time per frame
// (update, and update + draw). Build in Release for meaningful numbers.
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Engine/Framework.h"
#include "Engine/ParticlesManager.h"
#include "Platform/CrtRand.h"
#include "Platform/Files.h"

namespace {

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

constexpr size_t kLive = 2000;

void TopUp(CParticlesManager& pm) {
    while (pm.m_SpriteParticles.size() < kLive) {
        const float x = 100.0f + static_cast<float>(CrtRand() % 824), y = 100.0f + static_cast<float>(CrtRand() % 568);
        switch (CrtRand() % 4) {
            case 0: pm.AddExplosion(x, y, 1.0f, 1); break;
            case 1: pm.AddBigBurst(x, y, 0xFFFF8040, 1); break;
            case 2: pm.AddFirework(x, y, 1); break;
            default: pm.AddStarBurst(x, y, 1.0f, 0xFF40C0FF, 1); break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    IDirect3DDevice9* dev = CreateHeadlessDevice();
    if (!dev) {
        std::fprintf(stderr, "no headless device\n");
        return 1;
    }
    D3DXCreateSprite(dev, &g_pSprite);
    D3DXMATRIX id, proj;
    D3DXMatrixIdentity(&id);
    D3DXMatrixOrthoOffCenterLH(&proj, 0.5f, 1024.5f, 768.5f, 0.5f, 0.0f, 1.0f);
    dev->SetTransform(D3DTS_WORLD, &id);
    dev->SetTransform(D3DTS_VIEW, &id);
    dev->SetTransform(D3DTS_PROJECTION, &proj);

    auto* pm = new CParticlesManager();
    pm->OnCreateDevice(dev);
    const std::u16string path = GamePath(VELMORA_GAME_DIR "/Data/particles.bsx");
    if (FAILED(pm->LoadSprites(path.c_str()))) {
        std::fprintf(stderr, "cannot load particles.bsx\n");
        return 1;
    }
    CrtSRand(1);
    int32_t trails[TRAIL_COUNT];
    for (int32_t& t : trails) t = pm->AllocTrail(CrtRand() % 2, 30.0f, 1.0f);

    const float dt = 1.0f / 60.0f;
    double updateTime = 0, total = 0;
    size_t live = 0;
    for (int f = 0; f < frames + 30; ++f) {
        const bool measured = f >= 30;  // warm-up frames first
        TopUp(*pm);
        const double t0 = Now();
        pm->Update(dt);
        for (int i = 0; i < TRAIL_COUNT; ++i) {
            const float a = static_cast<float>(f) * 0.05f + static_cast<float>(i);
            pm->PushTrailPoint(trails[i], 512 + 300 * std::cos(a), 384 + 200 * std::sin(a * 1.3f), 8);
        }
        pm->FadeTrails(dt);
        const double t1 = Now();
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF101820, 1.0f, 0);
        dev->BeginScene();
        g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        pm->RenderSprites(1, true);
        pm->RenderTrails();
        g_pSprite->End();
        dev->EndScene();
        dev->Present();
        const double t2 = Now();
        if (measured) {
            updateTime += t1 - t0;
            total += t2 - t0;
            live += pm->m_SpriteParticles.size();
        }
    }
    std::printf("%d frames, %.0f live particles on average: update %.3f ms, update + draw %.3f ms per frame\n", frames,
                static_cast<double>(live) / frames, updateTime / frames * 1e3, total / frames * 1e3);
    pm->Destroy();
    pm->OnDestroyDevice();
    delete pm;
    g_pSprite->Release();
    DestroyHeadlessDevice(dev);
    return 0;
}
