// Ribbon trails: a history of 15 points sampled at a fixed rate behind a
// moving head, each point fading on its own, drawn as a textured band whose
// texture is one of the 32 ribbon cells at the top of the particle set's
// first image.
#include <algorithm>

#include "Engine/Framework.h"
#include "Engine/ParticlesManager.h"

namespace {

// Marks a history point no push has reached yet; being below zero, it counts as invisible when
// fading and drawing, and PushTrailPoint can tell it from a point that faded to exactly 0.
constexpr float kNeverSet = -0.01f;
// The ribbon band's rows, in texture coordinates of the first image.
constexpr float kBandTop = 0.001f;
constexpr float kBandBottom = 0.1245f;

// Clamps first, so -0.01 gives alpha byte 0 and 1.2 gives 255; 0.5 gives 127, so the colour is
// 0x7FFFFFFF.
D3DCOLOR WhiteWithAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    return (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
}

D3DXVECTOR2 Direction(const D3DXVECTOR2& from, const D3DXVECTOR2& to) {
    D3DXVECTOR2 d = to - from, n;
    D3DXVec2Normalize(&n, &d);
    return n;
}

D3DXVECTOR2 Perp(const D3DXVECTOR2& d) { return D3DXVECTOR2(d.y, -d.x); }

D3DTLVERTEX Vertex(const D3DXVECTOR2& p, D3DCOLOR colour, float u, float v) {
    return D3DTLVERTEX{p.x, p.y, 0.0f, 1.0f, colour, u, v};
}

}  // namespace

// Takes the first inactive slot. The timer at 0 makes the first push record a history point at
// once. A trail that gets no push before the next FadeTrails has no positive alpha and is freed
// there.
int32_t CParticlesManager::AllocTrail(int32_t cell, float sampleRate, float fadeSpeed) {
    for (int32_t i = 0; i < TRAIL_COUNT; ++i) {
        ParticleTrail& t = m_Trails[i];
        if (t.active) continue;
        t.sampleTimer = 0.0f;
        t.sampleRate = sampleRate;
        t.fadeSpeed = fadeSpeed;
        t.cell = static_cast<float>(cell);
        for (float& a : t.alphas) a = kNeverSet;
        t.active = 1;
        return i;
    }
    return -1;
}

void CParticlesManager::PushTrailPoint(int32_t trail, float x, float y, float halfWidth) {
    // A failed allocation hands out -1: pushes with it are dropped like any
    // other index outside the array.
    if (trail < 0 || trail >= TRAIL_COUNT) return;
    ParticleTrail& t = m_Trails[trail];
    t.halfWidth = halfWidth;
    t.alphas[0] = 1.0f;
    t.points[0] = D3DXVECTOR2(x, y);
    // On the first push, point 1 is seeded at the head with alpha 0. The shift below then moves it
    // down behind the new sample, so the tail starts transparent.
    if (t.alphas[1] < 0.0f) {
        t.alphas[1] = 0.0f;
        t.points[1] = D3DXVECTOR2(x, y);
    }
    // FadeTrails lowers the timer by dt times sampleRate, so a rate of 10 takes a history point
    // every 0.1 s; between samples only the head moves.
    if (t.sampleTimer <= 0.0f) {
        for (int32_t i = TRAIL_POINTS - 1; i > 0; --i) {
            t.points[i] = t.points[i - 1];
            t.alphas[i] = t.alphas[i - 1];
        }
        t.sampleTimer = 1.0f;
        t.alphas[0] = 1.0f;
        t.points[0] = D3DXVECTOR2(x, y);
    }
}

void CParticlesManager::FadeTrails(float dt) {
    for (ParticleTrail& t : m_Trails) {
        if (!t.active) continue;
        t.sampleTimer -= dt * t.sampleRate;
        bool visible = false;
        for (float& a : t.alphas) {
            if (a <= 0.0f) continue;
            visible = true;
            a = std::max(0.0f, a - dt * t.fadeSpeed);
        }
        // Never-set points (-0.01) and fully faded ones both fail the test above, so a trail frees
        // itself once every point is gone.
        if (!visible) t.active = 0;
    }
}

void CParticlesManager::RenderTrails() {
    IDirect3DDevice9* dev = m_pDevice;
    if (!dev) return;
    BeginAdditiveBlend(dev);
    dev->SetFVF(D3DFVF_TLVERTEX);
    IDirect3DTexture9* texture = m_Sprites.m_Images.empty() ? nullptr : m_Sprites.m_Images[0]->texture;
    dev->SetTexture(0, texture);

    D3DTLVERTEX vertices[TRAIL_MAX_SEGMENTS * 6];
    for (const ParticleTrail& t : m_Trails) {
        if (!t.active) continue;
        int32_t n = 0;
        while (n < TRAIL_POINTS && t.alphas[n] > 0.0f) ++n;
        n = std::min(n, TRAIL_MAX_SEGMENTS);
        if (n == 0) continue;
        // Each cell is a 1/32-wide column of the texture: cell 3 spans u 0.09375 to 0.125.
        const float uA = t.cell / static_cast<float>(TRAIL_CELLS);
        const float uB = (t.cell + 1.0f) / static_cast<float>(TRAIL_CELLS);
        const float h = t.halfWidth;
        D3DTLVERTEX* v = vertices;
        for (int32_t s = 0; s < n; ++s) {
            const D3DXVECTOR2& p0 = t.points[s];
            const D3DXVECTOR2& p1 = t.points[s + 1];
            const D3DXVECTOR2 d0 = Direction(p0, p1);
            // The far end's normal uses the next segment's direction, which is what that segment
            // uses at its near end, so neighbouring quads meet edge to edge; the last two segments
            // reuse their own direction.
            const D3DXVECTOR2 d1 = s < n - 2 ? Direction(p1, t.points[s + 2]) : d0;
            const D3DXVECTOR2 n0 = Perp(d0) * h, n1 = Perp(d1) * h;
            const D3DCOLOR c0 = WhiteWithAlpha(t.alphas[s]), c1 = WhiteWithAlpha(t.alphas[s + 1]);
            const D3DTLVERTEX A0 = Vertex(p0 - n0, c0, uA, kBandTop);
            const D3DTLVERTEX B0 = Vertex(p0 + n0, c0, uB, kBandTop);
            const D3DTLVERTEX A1 = Vertex(p1 - n1, c1, uA, kBandBottom);
            const D3DTLVERTEX B1 = Vertex(p1 + n1, c1, uB, kBandBottom);
            *v++ = A0;
            *v++ = B0;
            *v++ = A1;
            *v++ = B0;
            *v++ = A1;
            *v++ = B1;
        }
        // Two triangles per segment: 13 segments use all 78 vertices.
        dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(2 * n), vertices, sizeof(D3DTLVERTEX));
    }
    EndAdditiveBlend(dev);
}
