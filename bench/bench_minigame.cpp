// Benchmark: the heaviest generated mini-game level (the most bodies, among
// them explosives) played headless with every explosive set off at once, so
// that the blasts' particles fly among the structures. Runs the same three
// seconds three times: through the frame update, through the physics step
// (with the state processing after it) alone, and through the update with
// the frame drawn on the headless device (SDL's software renderer) at the
// widest view, the whole field with every body, blast and chip in sight; it
// prints the CPU time of each (mean and worst over the frames). Build in
// Release for meaningful numbers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchClock.h"
#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Engine/Framework.h"
#include "Engine/ParticlesManager.h"
#include "Main/UserFiles.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 180;  // three seconds from the blasts

int Explosives() {
    int n = 0;
    for (b2Body* b : g_Box.objects) n += BoxObjectOf(b)->kind == BOX_KIND_EXPLOSIVE;
    return n;
}

struct Times {
    double total = 0, worst = 0;
    int count = 0;
    void Add(double t) {
        total += t;
        worst = std::max(worst, t);
        ++count;
    }
};

IDirect3DDevice9* g_Device = nullptr;

// The device, the sprite batch and the particles' sprite set, as the shell
// has them when a level is drawn; false when one fails.
bool OpenDevice() {
    g_Device = CreateHeadlessDevice();
    if (!g_Device || FAILED(D3DXCreateSprite(g_Device, &g_pSprite))) return false;
    D3DXMATRIX proj;
    ScreenProjection(&proj);
    g_Device->SetTransform(D3DTS_VIEW, &g_matIdentity);
    g_Device->SetTransform(D3DTS_PROJECTION, &proj);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_Box.OnCreateDevice(g_Device);
    g_ParticlesManager.OnCreateDevice(g_Device);
    const std::u16string path = GamePath(std::string(VELMORA_GAME_DIR) + "/Data/particles.bsx");
    return SUCCEEDED(g_ParticlesManager.LoadSprites(path.c_str()));
}

// One frame as the shell's frame render draws the mini-game: the clear, the
// world under the camera's transform, the HUD in screen pixels, the present.
void DrawFrame() {
    g_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3793FF, 1.0f, 0);
    g_Device->BeginScene();
    g_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
    D3DXMATRIX world;
    g_Box.GetWorldTransform(&world);
    g_Device->SetTransform(D3DTS_WORLD, &world);
    g_Box.Render(1.0f);
    g_pSprite->Flush();
    g_Device->SetTransform(D3DTS_WORLD, &g_matIdentity);
    g_Box.RenderHUD();
    g_pSprite->End();
    g_Device->EndScene();
    g_Device->Present();
}

enum class Mode { Update, Step, Drawn };

// Loads the level, lets the start delay run out, sets off every explosive and
// times kFrames frames of the whole update, the step alone, or the update
// with the frame drawn (at the widest view). The largest number of bodies
// seen goes to *bodies.
bool Run(int level, Mode mode, Times* times, size_t* bodies) {
    g_Box.Unload();
    if (FAILED(g_Box.LoadLevel(level))) return false;
    if (mode == Mode::Drawn) {
        g_Box.zoom = g_Box.zoomTarget = g_Box.minZoom;
        g_Box.cameraTargetX = g_Box.cameraX = 0.5f * static_cast<float>(g_Box.worldWidth);
    }
    for (int i = 0; i < 40; ++i) g_Box.Update(kFrame);
    for (b2Body* b : g_Box.objects)
        if (BoxObjectOf(b)->kind == BOX_KIND_EXPLOSIVE) BoxObjectOf(b)->state = BOX_STATE_EXPLODE;
    for (int f = 0; f < kFrames; ++f) {
        const double t0 = CpuNow();
        if (mode == Mode::Step) g_Box.StepWorld(kFrame);
        else g_Box.Update(kFrame);
        if (mode == Mode::Drawn) DrawFrame();
        times->Add(CpuNow() - t0);
        if (mode == Mode::Step) {
            g_Box.UpdateCameraRange();
            g_Box.ApplyObjectRules();
        }
        *bodies = std::max(*bodies, g_Box.objects.size());
    }
    return g_Box.gameState == BOX_GAME_PLAYING;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    StringCchCopyW(g_DataFolder, MAX_PATH, GamePath(std::string(VELMORA_GAME_DIR) + "/Data").c_str());
    g_UserProgress.HintShown[26] = 1;  // no first-time popup

    // The level with the most bodies among those with explosives.
    int best = -1;
    size_t most = 0;
    for (int n = 1; n <= 20; ++n) {
        g_Box.Unload();
        if (FAILED(g_Box.LoadLevel(6 * n - 1))) continue;
        if (Explosives() > 0 && g_Box.objects.size() > most) {
            most = g_Box.objects.size();
            best = n;
        }
    }
    if (best < 0) {
        std::fprintf(stderr, "no generated mini-game level with an explosive\n");
        return 1;
    }

    if (!OpenDevice()) {
        std::fprintf(stderr, "no headless device, or the particles' sprite set did not load\n");
        return 1;
    }
    Times update, step, drawn;
    size_t bodies = 0;
    for (int r = 0; r < runs; ++r)
        if (!Run(6 * best - 1, Mode::Update, &update, &bodies) || !Run(6 * best - 1, Mode::Step, &step, &bodies) ||
            !Run(6 * best - 1, Mode::Drawn, &drawn, &bodies)) {
            std::fprintf(stderr, "the level did not load, or the blasts decided it\n");
            return 1;
        }
    g_Box.Unload();
    std::printf("level test%d.spl, %zu bodies at the start, up to %zu with the blasts; %d runs of %d frames\n", best,
                most, bodies, runs, kFrames);
    std::printf("physics step with its state processing: mean %.3f ms, worst %.3f ms\n", step.total / step.count * 1e3,
                step.worst * 1e3);
    std::printf("frame update: mean %.3f ms, worst %.3f ms\n", update.total / update.count * 1e3, update.worst * 1e3);
    std::printf("frame update and drawing at the widest view: mean %.3f ms, worst %.3f ms\n",
                drawn.total / drawn.count * 1e3, drawn.worst * 1e3);
    g_Box.OnLostDevice();
    g_Box.OnDestroyDevice();
    g_ParticlesManager.Clear();
    g_ParticlesManager.OnLostDevice();
    g_ParticlesManager.OnDestroyDevice();
    g_pSprite->Release();
    g_pSprite = nullptr;
    DestroyHeadlessDevice(g_Device);
    return 0;
}
