// Internals of the drawing layer shared by its .cpp files, and the one entry
// point the window framework uses to put a device on its SDL renderer.
//
// For the framework: create the SDL renderer yourself (vsync, no logical
// size), then CreateDeviceForRenderer(renderer), and tell the device the
// window's size (SetDeviceOutputSize) whenever it may have changed. The
// device letterboxes its 1024x768 into the window itself, the same box on
// every renderer: on SDL's software renderer it draws into a back buffer of
// its own and scales what changed of it into the window at Present; on an
// accelerated one it draws through the renderer's viewport and scale. The
// device
// does not own the renderer: call DestroyDevice(device) before destroying the
// renderer. When SDL reports SDL_RENDER_TARGETS_RESET or SDL_RENDER_DEVICE_RESET,
// call RestoreDeviceTextures(device): every texture keeps its pixels on the CPU
// (the "managed pool") and is uploaded again. A full-screen toggle needs no
// call at all: the renderer and its textures survive it.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/D3D.h"
#include "Platform/Letterbox.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

// A device drawing through an existing renderer (not owned). Null on failure.
IDirect3DDevice9* CreateDeviceForRenderer(void* sdlRenderer);
// Destroys a device from CreateDeviceForRenderer or CreateHeadlessDevice.
// Textures and sprite batches still alive afterwards become inert (their
// Release still frees them; drawing with them fails).
void DestroyDevice(IDirect3DDevice9* device);
// Uploads every live texture again (after the renderer lost its textures).
void RestoreDeviceTextures(IDirect3DDevice9* device);
// The size the window really has, in pixels, which the device letterboxes
// the back buffer into (from the top left of the renderer's output, which
// may be larger: SDL can believe in a size the window never got). 0 x 0, the
// start, takes the renderer's output as it is.
void SetDeviceOutputSize(IDirect3DDevice9* device, int width, int height);
// Where the device last put its back buffer in the window (window pixels);
// false before it knows (nothing presented or sized yet).
bool GetDeviceLetterbox(const IDirect3DDevice9* device, Letterbox* box);

// Why the last image load failed (for tests and diagnostics).
const std::string& GetLastImageLoadError();

// Largest image the loader accepts on each side, whatever the renderer allows.
constexpr uint32_t kMaxImageSide = 4096;

// How a draw samples its texture on the software back buffer: by nearest
// texels; smoothly where SDL's software renderer scales smoothly (upright
// quads), turned triangles by nearest texels as it draws them; or smoothly
// both (turned sprites, which SDL's software renderer cannot draw so).
enum class Filter : uint8_t { Nearest, Scaled, Smooth };

// One draw of a deferred frame on the software back buffer (see
// D3DFrame.cpp): a copy of what its pixels depend on, where they can land,
// and a hash of it all.
struct FramePiece {
    enum Kind : uint8_t { Geometry, Block, Clear, ClearRect };
    Kind kind = Geometry;
    // Drawn (or possibly drawn) by SDL, whose clipped draws would not give
    // the unclipped draw's pixels: redrawn over its whole box or not at all.
    bool wholeBox = false;
    Filter filter = Filter::Nearest;
    int mode = 0;                          // SDL blend mode
    IDirect3DTexture9* texture = nullptr;  // Geometry
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    uint32_t firstPixel = 0;               // Block: w x h pixels of a texW x texH texture
    int w = 0, h = 0, texW = 0, texH = 0;
    D3DCOLOR colour = 0;                   // clears
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;    // what it can touch, cut to the back buffer
    // Block: an additive block laid one to one with its top left here; each
    // tile takes into its key only the block's pixels over it, and none
    // where they add nothing (hash then holds the blend alone).
    bool perTile = false;
    int ox = 0, oy = 0;
    uint64_t hash = 0;
};

// What the frames presented into a window cost beyond their drawing, counted
// since the device was made (benchmarks read differences).
struct PresentCounts {
    uint64_t presents = 0;       // presents into the window
    uint64_t wholePresents = 0;  // of them, the whole window sent
    uint64_t pixelsSent = 0;     // window pixels sent to the window system
    uint64_t directFrames = 0;   // frames drawn directly, not deferred
    uint64_t redrawnPixels = 0;  // back-buffer pixels deferred frames worked out
};

struct IDirect3DDevice9::Impl {
    SDL_Renderer* renderer = nullptr;
    bool ownsRenderer = false;
    // The software back buffer (owned), headless or in a window whose
    // renderer is SDL's software one: the layer draws here (renderer is a
    // software renderer onto it) and Present copies it to the window.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* windowRenderer = nullptr;  // not owned
    SDL_Texture* presentTexture = nullptr;  // when the window's surface cannot be written
    LetterboxScaler presentScaler;          // the back buffer into the window's surface
    std::vector<SDL_Rect> presentedRects;   // the window's pixels the last present sent
    std::vector<uint32_t> presented;        // the back buffer as last scaled into the window
    bool presentedValid = false;            // (not kept up to date one to one)
    int outputW = 0, outputH = 0;           // the window's real size (SetDeviceOutputSize)
    Letterbox letterbox;                    // where the back buffer last went in the window
    bool scaledOutput = false;              // an accelerated renderer draws it scaled
    bool barsShown = false;                 // an accelerated renderer draws bars around it
    int width = kScreenWidth, height = kScreenHeight;

    D3DXMATRIX world, view, projection;
    DWORD renderState[256] = {};
    DWORD samplerState[2][16] = {};
    DWORD stageState[2][32] = {};
    IDirect3DTexture9* texture[2] = {nullptr, nullptr};  // bound (referenced)
    DWORD fvf = 0;
    bool inScene = false;

    std::vector<ID3DXSprite*> sprites;          // batches made on this device
    std::vector<IDirect3DTexture9*> textures;   // live textures

    bool recording = false;
    std::vector<DrawRecord> records;
    DrawProfile* profile = nullptr;

    // Scratch buffers reused between draws.
    std::vector<SDL_Vertex> vertexScratch;
    std::vector<int> indexScratch;

    // The software back buffer's own rasteriser (on whenever there is one;
    // tests turn it off to compare with SDL's own drawing).
    bool cpuRaster = true;
    // A clear of the whole back buffer waits for the next drawing, which
    // makes it unless that drawing covers everything anyway (an opaque
    // full-screen background): SDL would fill the same colour.
    bool clearPending = false;
    uint32_t clearColour = 0;
    std::vector<SDL_Vertex> passVertices;
    std::vector<int> passIndices;

    // Frames drawn only where they change (D3DFrame.cpp): the draws since the
    // last resolve, what they hold, and the previous resolve's tile keys.
    // Tests turn deferFrames off to draw a reference frame by frame.
    bool deferFrames = true;
    std::vector<FramePiece> pieces;
    std::vector<SDL_Vertex> frameVertices;
    std::vector<int> frameIndices;
    std::vector<uint32_t> framePixels;
    uint64_t frameSerial = 1;              // textures used by pending pieces carry it
    std::vector<uint64_t> tileKeys;
    bool tileKeysValid = false;
    bool drawnDirectly = false;            // drawn on the back buffer without deferring
    bool resolvedSincePresent = false;
    std::vector<uint8_t> presentTiles;     // tiles changed since the last present
    bool presentAll = true;                // the window wants everything again
    SDL_Surface* presentSurface = nullptr; // the window surface last presented into, its size
    int presentW = 0, presentH = 0;
    uint32_t lastPresentTicks = 0, vsyncInterval = 0;
    uint64_t damagedPixels = 0;            // pixels the last resolve worked out
    // Frames that change (nearly) everything gain nothing by deferring: after
    // a few in a row the device draws directly for a while, then defers again
    // (the first deferred frame after that is drawn whole).
    uint64_t frameDamage = 0;              // pixels this frame's resolves worked out
    uint64_t frameChanged = 0;             // of them, in tiles whose draws changed
    bool frameDamageKnown = true;          // every resolve of this frame compared tiles
    int fullFrames = 0;                    // deferred frames in a row that changed nearly everything
    int directFrames = 0;                  // frames still to draw directly
    uint64_t deferredFrames = 0;           // frames presented deferred (a count for tests and benchmarks)
    // The back buffer as the pieces before a frame's glint block (its first
    // per-tile block) left it, tile by tile, with the key of those pieces
    // over each tile (0 for none): taken where they are redrawn, so that a
    // tile damaged by the block alone is copied back from here instead.
    // Kept only over tiles a clear among those pieces covers.
    std::vector<uint32_t> prefixPixels;
    std::vector<uint64_t> prefixKeys;
    uint64_t restoredTiles = 0;            // tiles copied back (a count for tests and benchmarks)
    std::vector<uint8_t> tileScratch;
    std::vector<SDL_Rect> damageRects;
    std::vector<int> runIndices;
    PresentCounts counts;

    // The two-texture compositor's streaming texture.
    SDL_Texture* composeTexture = nullptr;
    int composeW = 0, composeH = 0;
    std::vector<uint32_t> composePixels;
    // Where the compositor's textures show, for the two last read: for each
    // texel (x, y), whether any of the 2 x 2 texels from it on has alpha
    // (a bilinear sample there, or a nearest one at either, is clear when it
    // has none), and how many such texels lie above and left of each
    // position, to ask the same of a rectangle. Made for the pixels of
    // version `version`; the last column and row count as showing.
    struct Footprints {
        uint64_t version = 0;
        int w = 0, h = 0;
        std::vector<uint8_t> shows;    // w x h
        std::vector<uint32_t> counts;  // (w + 1) x (h + 1), counts[(y) (w + 1) + x] over [0, x) x [0, y)
    };
    Footprints footprints[2];
    std::vector<const D3DTLVERTEX2*> composeKept;  // the triangles a composition draws
    // Additive triangles composed onto black before, by what their pixels
    // depend on (their corners against a whole pixel, the textures and the
    // states): the runs of pixels each wrote, copied where the same triangle
    // comes again over pixels still black (the shine wave's glints, the same
    // few again and again as the stripe crosses each row of pieces).
    struct ComposedRun {
        int dx, dy, n;  // from the triangle's whole-pixel corner
    };
    struct ComposedTriangle {
        uint64_t key[20];
        uint32_t firstRun, runCount, firstPixel;
    };
    struct ComposedTriangles {
        std::vector<ComposedTriangle> entries;
        std::unordered_map<uint64_t, uint32_t> index;  // a key's hash: its entry
        std::vector<ComposedRun> runs;
        std::vector<uint32_t> pixels;
        std::vector<uint32_t> scratch;  // a triangle composed alone
        std::vector<ComposedRun> scratchRuns;
    };
    ComposedTriangles composed;
};

namespace d3d {

// Adds a draw to the device's profile (when one is set): seconds since start
// (a ProfileClock value), the pixels it covered, its SDL blend mode.
double ProfileClock();
void Profile(IDirect3DDevice9::Impl& d, DrawProfile::Kind kind, int sdlBlend, double start, double pixels,
             uint64_t draws = 1);

// Present on SDL's software renderer: the back buffer written into the
// window's own surface (when that takes its bytes as they are, XRGB or ARGB)
// and shown, with no texture and no second copy; letterboxed, and in a
// larger window scaled smoothly. Only what changed since the last present is
// scaled and sent, and the bars only when the window's size or surface
// changed or it was exposed. False leaves it to the renderer.
bool PresentToWindowSurface(IDirect3DDevice9::Impl& d);
// On an accelerated renderer: the renderer's viewport and scale set to the
// letterbox of the window's size.
void ApplyRendererLetterbox(IDirect3DDevice9::Impl& d);

// Fills the back buffer with a waiting clear's colour (see clearPending),
// outside the rectangle the next drawing overwrites when it is given.
void ResolveClear(IDirect3DDevice9::Impl& d, const SDL_Rect* overwritten = nullptr);

// Flushes every sprite batch of the device that holds pending sprites.
void FlushSprites(IDirect3DDevice9* device);
// True when the blend states give a pair the layer can draw (normal, additive,
// or blending off); the SDL blend mode goes to *mode (an SDL_BlendMode).
bool CurrentBlendMode(const IDirect3DDevice9::Impl& d, int* mode);
// True when sampler 0 filters smoothly (the textures are then scaled so).
bool LinearFilter(const IDirect3DDevice9::Impl& d);
// Draws an indexed triangle list of SDL vertices (already in SDL's pixel
// space) with the given texture (may be null) and the current blend state,
// and records it. kind is the record kind; colour the record's colour.
HRESULT DrawGeometry(IDirect3DDevice9* device, IDirect3DTexture9* texture, const SDL_Vertex* vertices, int count,
                     const int* indices, int indexCount, DrawRecord::Kind kind, D3DCOLOR colour);
// Same, with an SDL texture of the layer's own (the compositor's).
HRESULT DrawGeometryNative(IDirect3DDevice9* device, SDL_Texture* native, const IDirect3DTexture9* recordTexture,
                           const SDL_Vertex* vertices, int count, const int* indices, int indexCount,
                           DrawRecord::Kind kind, D3DCOLOR colour);
// The same onto the software back buffer, drawing what SDL's software
// renderer would draw there, mostly by the layer's own loops (D3DRaster.cpp).
// mode is the SDL blend mode; filter how the texture is sampled.
HRESULT DrawSoftware(IDirect3DDevice9* device, IDirect3DTexture9* texture, const SDL_Vertex* vertices, int count,
                     const int* indices, int indexCount, int mode, Filter filter);
// Adds a draw to the device's record (when it records), as the draws above do.
void RecordGeometry(IDirect3DDevice9::Impl& d, const IDirect3DTexture9* recordTexture, const SDL_Vertex* vertices,
                    int count, int indexCount, DrawRecord::Kind kind, D3DCOLOR colour);
// Draws the two triangles (6 indices) of a rectangle mapping a block of
// w x h pixels (0xAARRGGBB, w to a row), the top left of a texW x texH
// texture that holds it, on the software back buffer as SDL's software
// renderer would draw them from that texture, with the SDL blend mode
// given; false (nothing drawn) when SDL would not take them for a rectangle
// or the layer leaves it to SDL.
bool DrawBlockSoftware(IDirect3DDevice9::Impl& d, const uint32_t* pixels, int w, int h, int texW, int texH,
                       const SDL_Vertex* vertices, const int* indices, int mode);
// True when DrawBlockSoftware puts the block's pixel (i, j) on the back
// buffer's pixel (*x + i, *y + j), no other, unscaled and unmodulated.
bool BlockOneToOne(const SDL_Vertex* vertices, const int* indices, int w, int h, int texW, int texH, int* x, int* y);
// The two-texture draw: composes the triangles on the CPU and draws the result.
HRESULT DrawTwoTextureTriangles(IDirect3DDevice9* device, const D3DTLVERTEX2* const* triangleVertices,
                                size_t triangleCount);
// Whether it samples smoothly filtered textures in fixed point (the default)
// or in floats, as the tests compare them.
void SetFixedPointGlints(bool on);
// Whether additive two-texture draws pass over what adds nothing (triangles,
// and pixels at the ends of their rows, where either sample is clear; the
// default) or compose every pixel, as the tests compare them.
void SetPassOverClearSamples(bool on);
// Whether additive two-texture draws copy the pixels of triangles composed
// before (the default) or compose every one again, as the tests compare them.
void SetReuseComposedTriangles(bool on);
// A table of counts over the rectangles of a w x h grid of marks (such as
// the texels of a texture that are not opaque): counts[y (w + 1) + x] holds
// the marks in [0, x) x [0, y), so any rectangle's count takes four reads.
template <typename Mark>
void BuildCountTable(int w, int h, std::vector<uint32_t>& counts, Mark marked) {
    const size_t stride = static_cast<size_t>(w) + 1;
    counts.assign(stride * (static_cast<size_t>(h) + 1), 0u);
    for (int y = 0; y < h; ++y) {
        uint32_t along = 0;
        const uint32_t* above = &counts[static_cast<size_t>(y) * stride];
        uint32_t* row = &counts[static_cast<size_t>(y + 1) * stride];
        for (int x = 0; x < w; ++x) {
            along += marked(x, y) ? 1u : 0u;
            row[x + 1] = above[x + 1] + along;
        }
    }
}
// The marks in [x0, x1) x [y0, y1), within the table's grid of width w.
inline uint32_t CountIn(const std::vector<uint32_t>& counts, int w, int x0, int y0, int x1, int y1) {
    const size_t stride = static_cast<size_t>(w) + 1;
    auto at = [&](int x, int y) { return counts[static_cast<size_t>(y) * stride + x]; };
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
}
// Texture bookkeeping.
void RegisterTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture);
void UnregisterTexture(IDirect3DDevice9* device, IDirect3DTexture9* texture);
void UnregisterSprite(IDirect3DDevice9* device, ID3DXSprite* sprite);
// Uploads a layer texture's pixels to its SDL texture, made here when SDL
// draws it (on the software back buffer it is made only when SDL must draw
// it: see NativeTexture).
bool UploadTexture(IDirect3DTexture9* texture);
// The texture's SDL texture, made and filled first when there is none yet.
SDL_Texture* NativeTexture(IDirect3DTexture9* texture);
// Sprite batch internals used by the device.
void DetachSprite(ID3DXSprite* sprite);
bool SpriteHasPending(const ID3DXSprite* sprite);
HRESULT FlushSprite(ID3DXSprite* sprite);

// Deferred frames (D3DFrame.cpp). Deferring: the device's draws go to its
// pending pieces (the software back buffer with the layer's rasteriser on).
// DeferOrMark says the same, and otherwise notes a draw made straight onto
// the back buffer (the next resolve then redraws everything).
bool Deferring(const IDirect3DDevice9::Impl& d);
bool DeferOrMark(IDirect3DDevice9::Impl& d);
// At a present, after the last resolve: counts the frame, and decides from
// how much of the screen the last frames changed whether the next defer.
void EndFrame(IDirect3DDevice9::Impl& d);
// Adds a draw of DrawSoftware's (copies of the vertices and indices used).
HRESULT DeferGeometry(IDirect3DDevice9::Impl& d, IDirect3DTexture9* texture, const SDL_Vertex* vertices,
                      const int* indices, int indexCount, int mode, Filter filter);
// Adds a composed block (as DrawBlockSoftware takes it; its pixels copied).
void DeferBlock(IDirect3DDevice9::Impl& d, const uint32_t* pixels, int w, int h, int texW, int texH,
                const SDL_Vertex* vertices, const int* indices, int mode);
// Adds a clear of the whole back buffer (rect null) or of a rectangle.
void DeferClear(IDirect3DDevice9::Impl& d, const SDL_Rect* rect, D3DCOLOR colour);
// Draws the pending pieces where the back buffer can differ from what the
// previous resolve left, exactly as drawing them all would.
void ResolveFrame(IDirect3DDevice9* device);
// Resolves first when pending pieces read the texture (it is about to change
// or go).
void ResolveIfUsing(IDirect3DTexture9* texture);
// Appends the n (at most 6) corners of a piece of a draw to a vertex and an
// index list, the shared ones once, so that a pairing test sees them shared
// as in the draw; the indices count from base. The vertices added.
int AppendCorners(const SDL_Vertex* vertices, const int* corners, int n, int base, std::vector<SDL_Vertex>& outVertices,
                  std::vector<int>& outIndices);
// A new content version for a texture (see m_Version; D3DTexture.cpp).
uint64_t NextTextureVersion();
// The changed tiles since the last present as rectangles of the back buffer
// (none when nothing changed); false when everything must be presented.
bool TakePresentRects(IDirect3DDevice9::Impl& d, std::vector<SDL_Rect>& rects);
// Waits as SDL's simulated vsync would at a present, when the window's
// renderer asks for vsync.
void PaceLikeVsync(IDirect3DDevice9::Impl& d);
// Watches the window for what makes X want it whole again (exposure, size).
void WatchWindow(IDirect3DDevice9::Impl& d, bool on);

// The pieces a triangle list is drawn as, in order: a triangle and the next
// one together when takePair(prev, cur) takes them for one rectangle, every
// other triangle alone through single(corners). Drawing and deferring walk
// a list the same way, so that a deferred frame holds the pieces a direct
// one draws.
template <class TakePair, class Single>
void WalkTrianglePairs(const int* indices, int indexCount, TakePair takePair, Single single) {
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int* cur = &indices[i];
        if (prev[0] == -1) {
            std::copy(cur, cur + 3, prev);
            continue;
        }
        if (takePair(static_cast<const int*>(prev), cur)) {
            prev[0] = -1;
            continue;
        }
        single(static_cast<const int*>(prev));
        std::copy(cur, cur + 3, prev);
    }
    if (prev[0] != -1) single(static_cast<const int*>(prev));
}

// How DrawSoftware takes the triangle pair (prev, cur): false when not as
// one rectangle; *toSdl true when the layer may leave that rectangle to SDL
// (flipped, or a blend it does not draw itself). texW 0: untextured.
bool SoftwareQuad(const SDL_Vertex* vertices, const int* prev, const int* cur, int texW, int texH, int mode,
                  bool* toSdl);
// The compositor's streaming texture, made when first needed; null on failure.
SDL_Texture* ComposeTexture(IDirect3DDevice9::Impl& d);

// Snaps a coordinate to 1/256 pixel, so that float noise never moves an edge
// that should sit on a pixel boundary.
inline float SnapCoord(float v) { return std::round(v * 256.0f) / 256.0f; }

}  // namespace d3d
