// The subset of Direct3D 9 and D3DX9 the game draws with, as our own small
// layer over SDL_Renderer. Everything is 2D: sprites through one sprite batch
// with 2D affine transforms, and pre-transformed (XYZRHW) triangles from user
// memory. Two blend modes only (normal alpha and additive). Textures keep a
// CPU copy of their pixels (A8R8G8B8), so tests and the glint compositor can
// read them.
//
// Conventions as in Direct3D 9: row vectors (v' = v * M), pixel centres at
// integer coordinates (the layer shifts by half a pixel for SDL), texture
// coordinates = texel / texture size, colours 0xAARRGGBB.
#pragma once

#include <string>
#include <vector>

#include "Platform/Types.h"

using D3DCOLOR = uint32_t;
constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(uint32_t r, uint32_t g, uint32_t b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }
// Float channels 0..1 to a colour (clamped).
D3DCOLOR D3DCOLOR_COLORVALUE(float r, float g, float b, float a);

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// ---------------------------------------------------------------------------
// Math
struct D3DXVECTOR2 {
    float x = 0, y = 0;
    D3DXVECTOR2() = default;
    D3DXVECTOR2(float x_, float y_) : x(x_), y(y_) {}
    D3DXVECTOR2 operator+(const D3DXVECTOR2& o) const { return {x + o.x, y + o.y}; }
    D3DXVECTOR2 operator-(const D3DXVECTOR2& o) const { return {x - o.x, y - o.y}; }
    D3DXVECTOR2 operator*(float s) const { return {x * s, y * s}; }
    D3DXVECTOR2& operator+=(const D3DXVECTOR2& o) { x += o.x; y += o.y; return *this; }
    D3DXVECTOR2& operator-=(const D3DXVECTOR2& o) { x -= o.x; y -= o.y; return *this; }
    D3DXVECTOR2& operator*=(float s) { x *= s; y *= s; return *this; }
};

struct D3DXVECTOR3 {
    float x = 0, y = 0, z = 0;
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

struct D3DXVECTOR4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct D3DXMATRIX {
    float m[4][4] = {};
    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }
    D3DXMATRIX operator*(const D3DXMATRIX& o) const;
    bool operator==(const D3DXMATRIX& o) const;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf);
// Scaling, then rotation about rotationCenter, then translation; any pointer
// may be null (no scaling / centre at the origin / no translation).
D3DXMATRIX* D3DXMatrixAffineTransformation2D(D3DXMATRIX* out, float scaling, const D3DXVECTOR2* rotationCenter,
                                             float rotation, const D3DXVECTOR2* translation);
// Returns null when the matrix cannot be inverted.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);
// A zero vector normalises to zero.
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v);
float D3DXVec2Length(const D3DXVECTOR2* v);
// The cubic Hermite curve from p1 (tangent t1) to p2 (tangent t2) at s.
// Kept for the easing curve, which is this curve's form (EvalHermiteCurve
// works its one case out directly).
D3DXVECTOR2* D3DXVec2Hermite(D3DXVECTOR2* out, const D3DXVECTOR2* p1, const D3DXVECTOR2* t1, const D3DXVECTOR2* p2,
                             const D3DXVECTOR2* t2, float s);

// ---------------------------------------------------------------------------
// Device constants (Direct3D 9's numbers).
enum D3DPRIMITIVETYPE : uint32_t { D3DPT_TRIANGLELIST = 4, D3DPT_TRIANGLESTRIP = 5, D3DPT_TRIANGLEFAN = 6 };
enum D3DTRANSFORMSTATETYPE : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };
enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_SHADEMODE = 9,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
};
enum D3DBLEND : uint32_t { D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6 };
enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
};
constexpr DWORD D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2;
constexpr DWORD D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3;
enum D3DTEXTURESTAGESTATETYPE : uint32_t { D3DTSS_COLOROP = 1, D3DTSS_COLORARG1 = 2, D3DTSS_COLORARG2 = 3 };
constexpr DWORD D3DTOP_DISABLE = 1, D3DTOP_MODULATE = 4;
constexpr DWORD D3DCLEAR_TARGET = 1, D3DCLEAR_ZBUFFER = 2, D3DCLEAR_STENCIL = 4;
constexpr DWORD D3DFVF_XYZRHW = 0x004, D3DFVF_DIFFUSE = 0x040, D3DFVF_TEX1 = 0x100, D3DFVF_TEX2 = 0x200;
enum D3DFORMAT : uint32_t { D3DFMT_A8R8G8B8 = 21, D3DFMT_INDEX16 = 101, D3DFMT_INDEX32 = 102 };
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);      // image file missing or unreadable
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);  // image file damaged or unsupported

// Pre-transformed vertex: XYZRHW | DIFFUSE | TEX1.
struct D3DTLVERTEX {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD D3DFVF_TLVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Pre-transformed vertex with two texture coordinate pairs: XYZRHW | DIFFUSE | TEX2.
struct D3DTLVERTEX2 {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u1, v1, u2, v2;
};
constexpr DWORD D3DFVF_TLVERTEX2 = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2;

struct D3DMATERIAL9 {
    float diffuse[4], ambient[4], specular[4], emissive[4];
    float power;
};

struct D3DLIGHT9 {
    uint32_t type;  // 3 directional
    float diffuse[4];
    float direction[3];
    float range;
};

struct D3DSURFACE_DESC {
    uint32_t Width = 0, Height = 0;
    D3DFORMAT Format = D3DFMT_A8R8G8B8;
};

class IDirect3DDevice9;

// A texture: power-of-two size, one level, A8R8G8B8, with a CPU copy of its
// pixels. Reference counted (Release at 0 deletes).
class IDirect3DTexture9 {
public:
    uint32_t AddRef();
    uint32_t Release();
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
    // CPU pixels, row-major, m_Width * m_Height values of 0xAARRGGBB. The
    // writable view counts as a change of the pixels (draws still pending
    // from the old ones are made first).
    uint32_t* Pixels();
    const uint32_t* Pixels() const { return m_Pixels.data(); }
    // Uploads the CPU pixels again after they were changed (drawing may read
    // either copy: call it before drawing from changed pixels).
    HRESULT Update();

    // Layer internals.
    IDirect3DTexture9(IDirect3DDevice9* device, uint32_t w, uint32_t h);
    ~IDirect3DTexture9();
    void* m_Native = nullptr;  // SDL_Texture*
    IDirect3DDevice9* m_Device = nullptr;
    uint32_t m_Width = 0, m_Height = 0;
    uint32_t m_RefCount = 1;
    std::vector<uint32_t> m_Pixels;
    // Counts of transparent texels over every top-left rectangle, built when
    // first needed after an upload (the software renderer's opaque test).
    std::vector<uint32_t> m_ClearCounts;
    // One byte per block of 16 x 16 texels, 1 where all of them are wholly
    // transparent; built when first needed after an upload (the software
    // renderer skips what such blocks would blend).
    std::vector<uint8_t> m_ClearBlocks;
    // Row by row, the runs of texels that are not wholly transparent (short
    // gaps bridged), for the pixels of version m_RunsVersion: row y's runs
    // are the column pairs [first, end) m_Runs[2k], m_Runs[2k + 1] for k from
    // m_RowRuns[y] to m_RowRuns[y + 1]. Built when first needed (the software
    // renderer blends rectangles along them, reading nothing of the gaps).
    std::vector<uint32_t> m_RowRuns;
    std::vector<int32_t> m_Runs;
    uint64_t m_RunsVersion = 0;
    // What the pixels are at: a value of its own for every texture, every
    // upload and every writable view of its pixels, never given twice, so
    // that what the software renderer keeps worked out from them (stretched
    // copies, a frame's tiles) is known to be current.
    uint64_t m_Version = 0;
    // The device's frame whose pending draws read the pixels.
    uint64_t m_FrameUse = 0;
};

// One recorded draw call, for tests that check what was drawn rather than
// pixels (scaled or rotated sprites, additive blending).
struct DrawRecord {
    enum Kind { Clear, Triangles, Sprite } kind;
    uint32_t blendSrc, blendDest;
    const IDirect3DTexture9* texture;
    uint32_t vertexCount;        // indices drawn (6 a sprite), the triangles' corners for a two-texture draw
    D3DCOLOR color;              // Clear colour, or the first vertex's/sprite's colour
    // Screen bounds of what was drawn, in pixel edges: a sprite covering
    // pixels 0..9 spans 0..10 (a pre-transformed vertex at x lies at x + 0.5).
    float x0, y0, x1, y1;
};

// Where the drawing goes, per kind of draw and blend, while a profile is set
// on the device (the benchmarks' per-frame breakdown). Pixels are those each
// draw covers on screen; a full-screen draw covers nine tenths of it or more.
struct DrawProfile {
    enum Kind { Clear, RectCopy, Rect, RectScaled, Triangles, Untextured, Compose, KindCount };
    enum Blend { NoBlend, Normal, Additive, BlendCount };
    struct Entry {
        uint64_t draws = 0, fullScreen = 0;
        double pixels = 0, seconds = 0;
    };
    Entry entries[KindCount][BlendCount];
    static const char* KindName(int kind);
    static const char* BlendName(int blend);
};

class IDirect3DDevice9 {
public:
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present();

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX* m);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    // Stages 0 and 1; a bound texture is referenced until it is unbound.
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT SetFVF(DWORD fvf);
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light);

    // Pre-transformed vertices from user memory; the format is the last SetFVF
    // (D3DFVF_TLVERTEX, or D3DFVF_TLVERTEX2 for the two-texture draw).
    // Single-texture coordinates outside 0..1 are clamped (SDL refuses them);
    // the two-texture draw addresses its coordinates as sampler 0 says.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                   uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, uint32_t stride);

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** out);
    // The renderer's maximum texture size (0 = unlimited).
    uint32_t GetMaxTextureWidth() const;
    uint32_t GetMaxTextureHeight() const;

    // Back-buffer read-back (headless tests): 1024x768 0xAARRGGBB values,
    // pending sprites included. False when the output is scaled (a window
    // letterboxed in full screen).
    bool ReadPixels(std::vector<uint32_t>& out) const;
    // Draw-call recording for tests.
    void SetRecording(bool on);
    const std::vector<DrawRecord>& Records() const;
    void ClearRecords();
    // Draw profiling for benchmarks (null stops it); the profile adds up.
    void SetDrawProfile(DrawProfile* profile);

    // Layer internals: created by the framework (window) or headless.
    struct Impl;
    Impl* m_Impl = nullptr;
    IDirect3DDevice9();
    ~IDirect3DDevice9();
};

// A device over a software renderer onto an owned 1024x768 surface: used by
// the headless harness and by tests that draw or load textures.
IDirect3DDevice9* CreateHeadlessDevice();
void DestroyHeadlessDevice(IDirect3DDevice9* device);
// Writes an 0xAARRGGBB image as PNG (for test output and the harness).
bool SavePixelsPNG(const char* nativePath, const uint32_t* pixels, uint32_t w, uint32_t h);

// ---------------------------------------------------------------------------
// D3DX: textures from image files, and the sprite batch.
struct D3DXIMAGE_INFO {
    uint32_t Width = 0, Height = 0;  // the file's own size
    uint32_t Depth = 1, MipLevels = 1;
    D3DFORMAT Format = D3DFMT_A8R8G8B8;
};

// Loads a PNG or JPEG file into a texture whose size is the file's rounded up
// to powers of two: one level, A8R8G8B8, the image copied unscaled into the
// top left, the rest transparent; no filtering, no colour key. info (may be
// null) receives the file's own size.
HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* device, const WCHAR* path, D3DXIMAGE_INFO* info,
                                    IDirect3DTexture9** out);
// Why the last image file was refused (the decoder's reason, the size, the
// file that could not be read), for the caller's report; empty after a
// success.
std::u16string GetImageLoadFailure();

constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x01;
constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x02;
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 0x04;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;

// The sprite batch. Draw captures the sprite transform at the time of the
// call; the device's world * view * projection is applied when the batch is
// flushed. Any device state change or direct draw through the device flushes
// the pending sprites first, so drawing order is kept.
class ID3DXSprite {
public:
    HRESULT Begin(DWORD flags);
    HRESULT End();
    HRESULT Flush();
    HRESULT SetTransform(const D3DXMATRIX* m);
    HRESULT GetTransform(D3DXMATRIX* m) const;
    // src null = the whole texture; center null = (0,0,0); position null = (0,0,0).
    HRESULT Draw(IDirect3DTexture9* texture, const RECT* src, const D3DXVECTOR3* center, const D3DXVECTOR3* position,
                 D3DCOLOR color);
    uint32_t Release();

    struct Impl;
    Impl* m_Impl = nullptr;
    explicit ID3DXSprite(IDirect3DDevice9* device);
    ~ID3DXSprite();
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** out);
