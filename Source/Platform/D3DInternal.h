// Internals of the drawing layer shared by its .cpp files, and the one entry
// point the window framework uses to put a device on its SDL renderer.
//
// For the framework: create the SDL renderer yourself (accelerated, vsync,
// logical size 1024x768), then CreateDeviceForRenderer(renderer); on SDL's
// software renderer the device draws into a back buffer of its own and
// copies it to the window at Present. The device
// does not own the renderer: call DestroyDevice(device) before destroying the
// renderer. When SDL reports SDL_RENDER_TARGETS_RESET or SDL_RENDER_DEVICE_RESET,
// call RestoreDeviceTextures(device): every texture keeps its pixels on the CPU
// (the "managed pool") and is uploaded again. A full-screen toggle needs no
// call at all: the renderer and its textures survive it.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Platform/D3D.h"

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

// Why the last image load failed (for tests and diagnostics).
const std::string& GetLastImageLoadError();

// Largest image the loader accepts on each side, whatever the renderer allows.
constexpr uint32_t kMaxImageSide = 4096;

struct IDirect3DDevice9::Impl {
    SDL_Renderer* renderer = nullptr;
    bool ownsRenderer = false;
    // The software back buffer (owned), headless or in a window whose
    // renderer is SDL's software one: the layer draws here (renderer is a
    // software renderer onto it) and Present copies it to the window.
    SDL_Surface* surface = nullptr;
    SDL_Renderer* windowRenderer = nullptr;  // not owned
    SDL_Texture* presentTexture = nullptr;  // when the window's surface cannot be written
    std::vector<int> presentColumns;        // a scaled present's source column per pixel
    int width = 1024, height = 768;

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

    // The two-texture compositor's streaming texture.
    SDL_Texture* composeTexture = nullptr;
    int composeW = 0, composeH = 0;
    std::vector<uint32_t> composePixels;
};

namespace d3d {

// Adds a draw to the device's profile (when one is set): seconds since start
// (a ProfileClock value), the pixels it covered, its SDL blend mode.
double ProfileClock();
void Profile(IDirect3DDevice9::Impl& d, DrawProfile::Kind kind, int sdlBlend, double start, double pixels,
             uint64_t draws = 1);

// Present on SDL's software renderer: the back buffer written once into the
// window's own surface (when that takes its bytes as they are, XRGB or ARGB)
// and shown, with no texture and no second copy; in a larger full screen
// scaled by nearest pixels and letterboxed as the logical size does. False
// leaves it to the renderer.
bool PresentToWindowSurface(IDirect3DDevice9::Impl& d);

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
// mode is the SDL blend mode; linear whether the texture's filter is.
HRESULT DrawSoftware(IDirect3DDevice9* device, IDirect3DTexture9* texture, const SDL_Vertex* vertices, int count,
                     const int* indices, int indexCount, int mode, bool linear);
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
// The two-texture draw: composes the triangles on the CPU and draws the result.
HRESULT DrawTwoTextureTriangles(IDirect3DDevice9* device, const D3DTLVERTEX2* const* triangleVertices,
                                size_t triangleCount);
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

// Snaps a coordinate to 1/256 pixel, so that float noise never moves an edge
// that should sit on a pixel boundary.
inline float SnapCoord(float v) { return std::round(v * 256.0f) / 256.0f; }

}  // namespace d3d
