// Benchmark: one headless frame as the game draws it: a clear, ~2000 sprites
// through the sprite batch from one atlas (a third of them scaled and turned),
// an additive run in the middle, a few pre-transformed strips, a small batch
// of two-texture glints, and the end of the scene. Prints frames per second
// and CPU time per frame, and where it goes. Build in Release for meaningful
// numbers; --sdl draws through SDL's software renderer alone, for a before
// and after:
//
//   build/release/bench/bench_draw [frames] [--sdl]
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DrawReport.h"
#include "Engine/Framework.h"
#include "Platform/D3D.h"

namespace {

// Reads the given clock as seconds in a double; the benchmark uses the monotonic clock for frames
// per second and the process CPU clock for CPU time per frame.
double Now(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = bench::FramesArgument(argc, argv, 300);
    const bool sdl = bench::SdlDrawingAsked(argc, argv);
    IDirect3DDevice9* dev = CreateHeadlessDevice();
    if (!dev) {
        std::fprintf(stderr, "no headless device\n");
        return 1;
    }
    // With --sdl the device draws through SDL's software renderer alone; the profile set next
    // collects every draw by kind and blend until it is cleared after the timed loop.
    bench::UseSdlDrawing(dev, sdl);
    DrawProfile profile;
    dev->SetDrawProfile(&profile);
    IDirect3DTexture9* atlas = nullptr;
    // The atlas is 512 by 512 and cut into 50-pixel cells: alpha is 255 where x % 50 is below 46
    // and 0 in the last four columns, so the 46-wide source rectangles drawn below take only
    // opaque texels.
    dev->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &atlas);
    for (uint32_t y = 0; y < 512; ++y)
        for (uint32_t x = 0; x < 512; ++x)
            atlas->Pixels()[y * 512 + x] = D3DCOLOR_ARGB((x % 50) < 46 ? 255 : 0, x / 2, y / 2, (x ^ y) & 255);
    atlas->Update();
    ID3DXSprite* sprite = nullptr;
    D3DXCreateSprite(dev, &sprite);

    D3DXMATRIX id, proj;
    D3DXMatrixIdentity(&id);
    ScreenProjection(&proj);
    // World and view are identity and the projection maps screen pixels, so sprite positions and
    // the pre-transformed strips share one pixel space.
    dev->SetTransform(D3DTS_WORLD, &id);
    dev->SetTransform(D3DTS_VIEW, &id);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);

    constexpr int kSprites = 2000;
    std::vector<D3DTLVERTEX2> glints;
    // Thirty glint quads in a 10 by 3 grid of 50-pixel squares from (100,100); each is two
    // triangles (tl, tr, bl) and (bl, tr, br), six vertices, with both stages sampling the atlas
    // from -0.5/512 to 49.5/512.
    for (int i = 0; i < 30; ++i) {
        float x0 = 100.0f + (i % 10) * 50, y0 = 100.0f + (i / 10) * 50, x1 = x0 + 50, y1 = y0 + 50;
        float a = -0.5f / 512, b = 49.5f / 512;
        D3DTLVERTEX2 tl{x0, y0, 0, 1, 0xFFFFFFFF, a, a, a, a}, tr{x1, y0, 0, 1, 0xFFFFFFFF, b, a, b, a};
        D3DTLVERTEX2 bl{x0, y1, 0, 1, 0xFFFFFFFF, a, b, a, b}, br{x1, y1, 0, 1, 0xFFFFFFFF, b, b, b, b};
        glints.insert(glints.end(), {tl, tr, bl, bl, tr, br});
    }

    // Timing starts after the setup, so the numbers cover only the frames.
    const double wall0 = Now(CLOCK_MONOTONIC), cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID);
    for (int f = 0; f < frames; ++f) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        dev->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_OBJECTSPACE);
        for (int i = 0; i < kSprites; ++i) {
            // One of the atlas's 100 cells; for example i = 123 gives column 3, row 2, the
            // rectangle (150,100) to (196,146).
            RECT src{(i % 10) * 50, ((i / 10) % 10) * 50, (i % 10) * 50 + 46, ((i / 10) % 10) * 50 + 46};
            // Sprites 1000 to 1199 are drawn additively; the batch is flushed before each blend
            // change so the sprites already queued draw with the blend they were queued under.
            if (i == kSprites / 2) {
                sprite->Flush();
                dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            } else if (i == kSprites / 2 + 200) {
                sprite->Flush();
                dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            }
            // x moves one pixel per frame and wraps at 1000; y stays fixed for each sprite.
            const float x = static_cast<float>((i * 37 + f) % 1000), y = static_cast<float>((i * 53) % 740);
            // Every third sprite is scaled between 0.4 and 1.2 and turned about its position, with
            // (23,23), half the 46-pixel cell, as the centre; the transform is set back to
            // identity for the plain sprites.
            if (i % 3 == 0) {
                D3DXMATRIX m;
                D3DXVECTOR2 at(x, y);
                D3DXMatrixAffineTransformation2D(&m, 0.8f + 0.4f * std::sin(i + f * 0.05f), nullptr, i * 0.1f + f * 0.02f,
                                                 &at);
                sprite->SetTransform(&m);
                D3DXVECTOR3 centre(23, 23, 0);
                sprite->Draw(atlas, &src, &centre, nullptr, 0xFFFFFFFF);
                sprite->SetTransform(&id);
            } else {
                D3DXVECTOR3 pos(x, y, 0);
                sprite->Draw(atlas, &src, nullptr, &pos, 0xFFFFFFFF);
            }
        }
        sprite->Flush();
        // Strips: a fade quad and some untextured bars.
        dev->SetFVF(D3DFVF_TLVERTEX);
        dev->SetTexture(0, nullptr);
        // Eight full-width bars 20 pixels tall at y = 0, 90, ..., 630, white at alpha 0x40.
        for (int s = 0; s < 8; ++s) {
            const float y0 = s * 90.0f;
            const D3DCOLOR c = 0x40FFFFFFu;
            D3DTLVERTEX q[4] = {{0, y0, 0, 1, c, 0, 0}, {1024, y0, 0, 1, c, 1, 0}, {0, y0 + 20, 0, 1, c, 0, 1},
                                {1024, y0 + 20, 0, 1, c, 1, 1}};
            dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(D3DTLVERTEX));
        }
        // Glints: additive, both stages on the atlas.
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        dev->SetFVF(D3DFVF_TLVERTEX2);
        dev->SetTexture(0, atlas);
        dev->SetTexture(1, atlas);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(glints.size() / 3), glints.data(),
                             sizeof(D3DTLVERTEX2));
        dev->SetTexture(1, nullptr);
        dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        dev->SetFVF(D3DFVF_TLVERTEX);
        sprite->End();
        dev->EndScene();
        dev->Present();
    }
    // Both clocks are read before the profile is detached and the report printed, so neither is
    // counted.
    const double wall = Now(CLOCK_MONOTONIC) - wall0, cpu = Now(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    dev->SetDrawProfile(nullptr);
    std::printf("bench_draw: %d frames of %d sprites, 8 strips, %zu glint quads (software renderer%s)\n", frames,
                kSprites, glints.size() / 6, sdl ? ", drawn through SDL alone" : "");
    std::printf("  %.1f frames/s, %.2f ms CPU per frame\n", frames / wall, cpu * 1000.0 / frames);
    bench::Report("the frame", frames, cpu, profile);
    dev->SetTexture(0, nullptr);
    sprite->Release();
    atlas->Release();
    DestroyHeadlessDevice(dev);
    return 0;
}
