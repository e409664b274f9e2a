// Textures of the drawing layer: A8R8G8B8 pixels kept on the CPU (the
// "managed pool") and mirrored into an SDL texture for drawing.
#include <SDL.h>

#include "Platform/D3DInternal.h"
#include "Platform/Text.h"

IDirect3DTexture9::IDirect3DTexture9(IDirect3DDevice9* device, uint32_t w, uint32_t h)
    : m_Device(device), m_Width(w), m_Height(h), m_Pixels(static_cast<size_t>(w) * h, 0u),
      m_Version(d3d::NextTextureVersion()) {
    if (m_Device) d3d::RegisterTexture(m_Device, this);
}

IDirect3DTexture9::~IDirect3DTexture9() {
    d3d::ResolveIfUsing(this);
    if (m_Native) SDL_DestroyTexture(static_cast<SDL_Texture*>(m_Native));
    m_Native = nullptr;
    if (m_Device) d3d::UnregisterTexture(m_Device, this);
}

uint32_t* IDirect3DTexture9::Pixels() {
    d3d::ResolveIfUsing(this);
    m_Version = d3d::NextTextureVersion();
    return m_Pixels.data();
}

uint32_t IDirect3DTexture9::AddRef() { return ++m_RefCount; }

uint32_t IDirect3DTexture9::Release() {
    if (m_RefCount == 0) return 0;
    uint32_t left = --m_RefCount;
    if (left == 0) delete this;
    return left;
}

HRESULT IDirect3DTexture9::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
    if (level != 0 || !desc) return D3DERR_INVALIDCALL;
    desc->Width = m_Width;
    desc->Height = m_Height;
    desc->Format = D3DFMT_A8R8G8B8;
    return S_OK;
}

HRESULT IDirect3DTexture9::Update() {
    if (!m_Device) return D3DERR_INVALIDCALL;
    // Pending sprites drawn from this texture must show its old pixels.
    d3d::FlushSprites(m_Device);
    d3d::ResolveIfUsing(this);
    m_Version = d3d::NextTextureVersion();
    return d3d::UploadTexture(this) ? S_OK : E_FAIL;
}

namespace d3d {

uint64_t NextTextureVersion() {
    static uint64_t version = 0;
    return ++version;
}

bool UploadTexture(IDirect3DTexture9* texture) {
    if (!texture->m_Device || !texture->m_Device->m_Impl) return false;
    texture->m_ClearCounts.clear();
    texture->m_ClearBlocks.clear();
    const IDirect3DDevice9::Impl& d = *texture->m_Device->m_Impl;
    // The software back buffer draws from the CPU pixels: SDL's own copy is
    // made only once SDL has to draw the texture (NativeTexture), and kept
    // up to date from then on.
    if (d.surface && d.cpuRaster && !texture->m_Native) return true;
    SDL_Renderer* renderer = d.renderer;
    auto* native = static_cast<SDL_Texture*>(texture->m_Native);
    if (!native) {
        native = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                   static_cast<int>(texture->m_Width), static_cast<int>(texture->m_Height));
        if (!native) return false;
        texture->m_Native = native;
    }
    return SDL_UpdateTexture(native, nullptr, texture->m_Pixels.data(), static_cast<int>(texture->m_Width * 4)) == 0;
}

SDL_Texture* NativeTexture(IDirect3DTexture9* texture) {
    if (!texture->m_Native) {
        if (!texture->m_Device || !texture->m_Device->m_Impl) return nullptr;
        SDL_Texture* native =
            SDL_CreateTexture(texture->m_Device->m_Impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              static_cast<int>(texture->m_Width), static_cast<int>(texture->m_Height));
        if (!native) return nullptr;
        texture->m_Native = native;
        if (!UploadTexture(texture)) return nullptr;
    }
    return static_cast<SDL_Texture*>(texture->m_Native);
}

}  // namespace d3d

std::u16string GetImageLoadFailure() { return Utf8ToUtf16(GetLastImageLoadError()); }
