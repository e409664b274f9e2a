// The sprite batch: textured quads gathered between Begin and End and drawn
// through SDL_RenderGeometry. Each Draw takes the batch's transform at once;
// the device's world x view x projection is applied when the batch is
// flushed, and the device flushes every batch before any state change or
// direct draw, so sprites and other drawing stay in order.
#include <SDL.h>

#include "Platform/D3DInternal.h"

namespace {

// Draw applies the batch transform to a sprite's four corners at once and queues them, together
// with a reference to the texture. FlushSprite later turns the queue into SDL vertices and
// indices, making one DrawGeometry call per run of consecutive sprites that share a texture, and
// then empties the queue. Begin saves and sets the blend and colour-op states. End flushes and
// restores those states, so Draw is accepted only between the two. Each sprite joins its device's
// list when constructed, and once detached it refuses Begin and Draw and has no queue left.
struct PendingSprite {
    IDirect3DTexture9* texture;  // referenced until drawn
    float x[4], y[4], z[4];      // corners after the sprite transform: TL, TR, BL, BR
    float u0, v0, u1, v1;
    D3DCOLOR color;
};

// D3DCOLOR is laid out as 0xAARRGGBB, so 0x80FF2010 gives r 0xFF, g 0x20, b 0x10 and a 0x80.
SDL_Color ToSdlColor(D3DCOLOR c) {
    return SDL_Color{static_cast<Uint8>((c >> 16) & 0xFF), static_cast<Uint8>((c >> 8) & 0xFF),
                     static_cast<Uint8>(c & 0xFF), static_cast<Uint8>(c >> 24)};
}

}  // namespace

struct ID3DXSprite::Impl {
    IDirect3DDevice9* device = nullptr;
    uint32_t refCount = 1;
    bool begun = false;
    DWORD flags = 0;
    D3DXMATRIX transform;
    std::vector<PendingSprite> pending;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // States saved at Begin and put back at End.
    bool saved = false;
    DWORD savedBlendEnable = 0, savedSrc = 0, savedDest = 0, savedColorOp = 0;
};

namespace {

// Each queued sprite holds the reference that Draw took, so emptying the queue must release every
// one of them.
void DropPending(ID3DXSprite::Impl& s) {
    for (PendingSprite& p : s.pending) p.texture->Release();
    s.pending.clear();
}

}  // namespace

namespace d3d {

// With the device cleared, Begin and Draw return D3DERR_INVALIDCALL and the destructor no longer
// unregisters. Clearing begun makes End and Flush refuse as well.
void DetachSprite(ID3DXSprite* sprite) {
    DropPending(*sprite->m_Impl);
    sprite->m_Impl->device = nullptr;
    sprite->m_Impl->begun = false;
}

bool SpriteHasPending(const ID3DXSprite* sprite) { return !sprite->m_Impl->pending.empty(); }

HRESULT FlushSprite(ID3DXSprite* sprite) {
    ID3DXSprite::Impl& s = *sprite->m_Impl;
    if (s.pending.empty()) return S_OK;
    // A sprite detached between Draw and the flush has nowhere to draw, so its queue is dropped
    // and the call fails.
    if (!s.device) {
        DropPending(s);
        return D3DERR_INVALIDCALL;
    }
    IDirect3DDevice9::Impl& d = *s.device->m_Impl;
    const bool objectSpace = (s.flags & D3DXSPRITE_OBJECTSPACE) != 0;
    D3DXMATRIX wvp = d.world * d.view * d.projection;
    const float halfW = d.width * 0.5f, halfH = d.height * 0.5f;

    // Sprite corners to SDL pixel space. In object space the projection's
    // clip space maps to D3D screen pixels (centres at integers), then +0.5
    // to SDL; in screen space a position is already a pixel corner.
    auto toScreen = [&](float x, float y, float z, SDL_FPoint& out) {
        if (objectSpace) {
            float cx = x * wvp.m[0][0] + y * wvp.m[1][0] + z * wvp.m[2][0] + wvp.m[3][0];
            float cy = x * wvp.m[0][1] + y * wvp.m[1][1] + z * wvp.m[2][1] + wvp.m[3][1];
            float cw = x * wvp.m[0][3] + y * wvp.m[1][3] + z * wvp.m[2][3] + wvp.m[3][3];
            if (cw != 0.0f && cw != 1.0f) {
                cx /= cw;
                cy /= cw;
            }
            // With an 800-pixel-wide target halfW is 400, so clip x of -1 maps to 0.5, 0 maps to
            // 400.5 and 1 maps to 800.5. Y is flipped, so clip y of 1 lands on the top edge.
            out.x = (cx + 1.0f) * halfW + 0.5f;
            out.y = (1.0f - cy) * halfH + 0.5f;
        } else {
            out.x = x;
            out.y = y;
        }
        out.x = SnapCoord(out.x);
        out.y = SnapCoord(out.y);
    };

    // Corners are stored as TL 0, TR 1, BL 2, BR 3, giving the triangles 0-1-3 and 0-3-2. The
    // second sprite of a run adds 4, giving 4,5,7,4,7,6.
    static const int kQuad[6] = {0, 1, 3, 0, 3, 2};  // sharing the TL-BR diagonal
    HRESULT result = S_OK;
    size_t i = 0;
    while (i < s.pending.size()) {
        // One geometry call per run of sprites with the same texture (one per
        // sprite while recording, so that each sprite has its own record).
        size_t j = i + 1;
        // Only neighbouring sprites join a run. Textures A, A, B, A make three calls (two A
        // sprites, then B, then A), which keeps the order in which Draw was called.
        if (!d.recording)
            while (j < s.pending.size() && s.pending[j].texture == s.pending[i].texture) ++j;
        s.vertices.resize((j - i) * 4);
        s.indices.resize((j - i) * 6);
        for (size_t k = i; k < j; ++k) {
            const PendingSprite& p = s.pending[k];
            SDL_Vertex* v = &s.vertices[(k - i) * 4];
            const SDL_Color c = ToSdlColor(p.color);
            const float us[4] = {p.u0, p.u1, p.u0, p.u1};
            const float vs[4] = {p.v0, p.v0, p.v1, p.v1};
            for (int n = 0; n < 4; ++n) {
                toScreen(p.x[n], p.y[n], p.z[n], v[n].position);
                v[n].color = c;
                v[n].tex_coord.x = us[n];
                v[n].tex_coord.y = vs[n];
            }
            for (int n = 0; n < 6; ++n) s.indices[(k - i) * 6 + n] = static_cast<int>((k - i) * 4) + kQuad[n];
        }
        // The texture and colour passed along are those of the run's first sprite. Each sprite's
        // own colour is already in its vertices.
        HRESULT hr = DrawGeometry(s.device, s.pending[i].texture, s.vertices.data(), static_cast<int>(s.vertices.size()),
                                  s.indices.data(), static_cast<int>(s.indices.size()), DrawRecord::Sprite,
                                  s.pending[i].color);
        // A failing run does not stop the later runs: the last failure is returned and the whole
        // queue is still dropped.
        if (FAILED(hr)) result = hr;
        i = j;
    }
    DropPending(s);
    return result;
}

}  // namespace d3d

ID3DXSprite::ID3DXSprite(IDirect3DDevice9* device) : m_Impl(new Impl) {
    m_Impl->device = device;
    D3DXMatrixIdentity(&m_Impl->transform);
    if (device) device->m_Impl->sprites.push_back(this);
}

ID3DXSprite::~ID3DXSprite() {
    DropPending(*m_Impl);
    if (m_Impl->device) d3d::UnregisterSprite(m_Impl->device, this);
    delete m_Impl;
}

uint32_t ID3DXSprite::Release() {
    if (m_Impl->refCount == 0) return 0;
    uint32_t left = --m_Impl->refCount;
    if (left == 0) delete this;
    return left;
}

HRESULT ID3DXSprite::Begin(DWORD flags) {
    Impl& s = *m_Impl;
    if (!s.device || s.begun) return D3DERR_INVALIDCALL;
    IDirect3DDevice9* dev = s.device;
    s.flags = flags;
    // Unless D3DXSPRITE_DONOTSAVESTATE is set, the three blend states and stage 0's colour op are
    // read here so that End can put them back.
    s.saved = !(flags & D3DXSPRITE_DONOTSAVESTATE);
    if (s.saved) {
        dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &s.savedBlendEnable);
        dev->GetRenderState(D3DRS_SRCBLEND, &s.savedSrc);
        dev->GetRenderState(D3DRS_DESTBLEND, &s.savedDest);
        s.savedColorOp = dev->m_Impl->stageState[0][D3DTSS_COLOROP];
    }
    if (!(flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) {
        if (flags & D3DXSPRITE_ALPHABLEND) {
            dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        } else {
            dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        }
        dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    }
    s.begun = true;
    return S_OK;
}

HRESULT ID3DXSprite::End() {
    Impl& s = *m_Impl;
    if (!s.begun) return D3DERR_INVALIDCALL;
    // The queue is flushed before the saved states return, so the sprites still draw with the
    // states Begin set. The begun flag is cleared even if the flush fails.
    HRESULT hr = d3d::FlushSprite(this);
    s.begun = false;
    if (s.saved && s.device) {
        s.device->SetRenderState(D3DRS_ALPHABLENDENABLE, s.savedBlendEnable);
        s.device->SetRenderState(D3DRS_SRCBLEND, s.savedSrc);
        s.device->SetRenderState(D3DRS_DESTBLEND, s.savedDest);
        s.device->SetTextureStageState(0, D3DTSS_COLOROP, s.savedColorOp);
    }
    s.saved = false;
    return hr;
}

HRESULT ID3DXSprite::Flush() {
    if (!m_Impl->begun) return D3DERR_INVALIDCALL;
    return d3d::FlushSprite(this);
}

HRESULT ID3DXSprite::SetTransform(const D3DXMATRIX* m) {
    if (!m) return D3DERR_INVALIDCALL;
    m_Impl->transform = *m;
    return S_OK;
}

HRESULT ID3DXSprite::GetTransform(D3DXMATRIX* m) const {
    if (!m) return D3DERR_INVALIDCALL;
    *m = m_Impl->transform;
    return S_OK;
}

HRESULT ID3DXSprite::Draw(IDirect3DTexture9* texture, const RECT* src, const D3DXVECTOR3* center,
                          const D3DXVECTOR3* position, D3DCOLOR color) {
    Impl& s = *m_Impl;
    if (!s.begun || !texture || !s.device) return D3DERR_INVALIDCALL;
    RECT r;
    if (src) {
        r = *src;
    } else {
        r.left = 0;
        r.top = 0;
        r.right = static_cast<int32_t>(texture->m_Width);
        r.bottom = static_cast<int32_t>(texture->m_Height);
    }
    if (r.right == r.left || r.bottom == r.top) return S_OK;
    const D3DXVECTOR3 c = center ? *center : D3DXVECTOR3();
    const D3DXVECTOR3 p = position ? *position : D3DXVECTOR3();
    // Position (100, 50, 0) with center (16, 16, 0) and a 32x32 rectangle gives corners from (84,
    // 34) to (116, 66) before the transform.
    const float x0 = p.x - c.x, y0 = p.y - c.y, z = p.z - c.z;
    const float x1 = x0 + static_cast<float>(r.right - r.left), y1 = y0 + static_cast<float>(r.bottom - r.top);

    PendingSprite ps;
    ps.texture = texture;
    const float lx[4] = {x0, x1, x0, x1};
    const float ly[4] = {y0, y0, y1, y1};
    const D3DXMATRIX& m = s.transform;
    for (int n = 0; n < 4; ++n) {
        float tx = lx[n] * m.m[0][0] + ly[n] * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
        float ty = lx[n] * m.m[0][1] + ly[n] * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
        float tz = lx[n] * m.m[0][2] + ly[n] * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
        float tw = lx[n] * m.m[0][3] + ly[n] * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
        // The divide is skipped when w is 0, which has no finite result, and when w is 1, where it
        // changes nothing; an affine transform keeps w at 1.
        if (tw != 0.0f && tw != 1.0f) {
            tx /= tw;
            ty /= tw;
            tz /= tw;
        }
        ps.x[n] = tx;
        ps.y[n] = ty;
        ps.z[n] = tz;
    }
    const float invW = 1.0f / static_cast<float>(texture->m_Width);
    const float invH = 1.0f / static_cast<float>(texture->m_Height);
    // SDL refuses coordinates outside 0..1; a rectangle reaching past the
    // texture is clamped to its edge.
    auto unit = [](float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; };
    // With a 256-wide texture, a rectangle from 64 to 128 gives u0 0.25 and u1 0.5. A rectangle
    // from 64 to 300 has its u1 of 1.17 clamped to 1, while the quad stays 236 pixels wide, so the
    // texels are stretched across it.
    ps.u0 = unit(static_cast<float>(r.left) * invW);
    ps.u1 = unit(static_cast<float>(r.right) * invW);
    ps.v0 = unit(static_cast<float>(r.top) * invH);
    ps.v1 = unit(static_cast<float>(r.bottom) * invH);
    ps.color = color;
    texture->AddRef();
    s.pending.push_back(ps);
    return S_OK;
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device || !device->m_Impl) return D3DERR_INVALIDCALL;
    *out = new ID3DXSprite(device);
    return S_OK;
}
