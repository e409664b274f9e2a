// The texture manager: the list of image-file textures and their device events.
#include "Engine/TextureManager.h"

#include <new>

#include "Engine/ErrorLog.h"
#include "Platform/Text.h"

CTextureManager::CTextureManager() : m_pDevice(nullptr) {}

CTextureManager::~CTextureManager() { ReleaseAll(); }

// Indexes outside the list give null, so GetTexture and LoadTexture need no range check of their
// own.
TextureEntry* CTextureManager::GetEntry(int32_t i) const {
    if (i < 0 || i >= GetCount()) return nullptr;
    return m_Textures[static_cast<size_t>(i)];
}

IDirect3DTexture9* CTextureManager::GetTexture(int32_t i) const {
    TextureEntry* entry = GetEntry(i);
    return entry ? entry->texture : nullptr;
}

// Returns -1 if the allocation fails, if path is null, or if StringCchCopyW fails on a path that
// does not fit MAX_PATH; in each case nothing is appended. The new entry starts without a texture.
int32_t CTextureManager::AddTexture(const WCHAR* path, D3DFORMAT format) {
    TextureEntry* entry = new (std::nothrow) TextureEntry;
    if (!entry) return -1;
    if (!path || FAILED(StringCchCopyW(entry->path, MAX_PATH, path))) {
        delete entry;
        return -1;
    }
    entry->format = format;
    m_Textures.push_back(entry);
    return GetCount() - 1;
}

HRESULT CTextureManager::LoadTexture(int32_t i) {
    TextureEntry* entry = GetEntry(i);
    if (!entry) return E_INVALIDARG;
    if (!entry->path[0]) return S_OK;

    // Releasing the old texture first keeps a reload from leaking the one made before it.
    if (entry->texture) entry->texture->Release();
    entry->texture = nullptr;
    // The drawing layer makes A8R8G8B8 textures only; without a device there
    // is nothing to make them on.
    HRESULT hr = D3DERR_INVALIDCALL;
    if (m_pDevice && entry->format == D3DFMT_A8R8G8B8)
        hr = D3DXCreateTextureFromFileEx(m_pDevice, entry->path, &entry->info, &entry->texture);
    if (FAILED(hr)) {
        // After a failure the entry keeps no texture, so GetTexture returns null for it.
        entry->texture = nullptr;
        // The reason is picked in the same order as the test above: a missing device first, then a
        // format other than A8R8G8B8, and otherwise the loader's own failure text.
        const std::u16string reason = !m_pDevice                         ? u"no device"
                                      : entry->format != D3DFMT_A8R8G8B8 ? u"only A8R8G8B8 textures are made"
                                                                         : GetImageLoadFailure();
        WriteErrorLogW(
            u"[CTextureManager::LoadTexture] D3DXCreateTextureFromFileEx\n -Could not load texture %s!\n -%s\n",
            entry->path, reason.c_str());
    }
    return hr;
}

HRESULT CTextureManager::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    m_pDevice = device;
    // The loop stops at the first failing entry, so the entries after it stay without a texture
    // until LoadTexture is called for them.
    for (int32_t i = 0; i < GetCount(); ++i) {
        HRESULT hr = LoadTexture(i);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// A reset only swaps the device pointer and remakes nothing.
HRESULT CTextureManager::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    m_pDevice = device;
    return S_OK;
}

// Without a device, LoadTexture fails with D3DERR_INVALIDCALL until OnResetDevice or
// OnCreateDevice sets the pointer again.
void CTextureManager::OnLostDevice() { m_pDevice = nullptr; }

// Paths and formats are kept, so the next OnCreateDevice remakes every texture from its file.
void CTextureManager::OnDestroyDevice() {
    m_pDevice = nullptr;
    for (TextureEntry* entry : m_Textures) {
        if (entry->texture) entry->texture->Release();
        entry->texture = nullptr;
    }
}

void CTextureManager::ReleaseAll() {
    for (TextureEntry* entry : m_Textures) {
        if (entry->texture) entry->texture->Release();
        delete entry;
    }
    m_Textures.clear();
    // shrink_to_fit also gives back the list's storage, not only its elements.
    m_Textures.shrink_to_fit();
}
