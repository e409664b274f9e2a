// The texture manager: a list of textures made from image files, outside any
// sprite collection. The textures are made when the device is created and
// released when it is destroyed; they live in the managed pool, so a reset
// leaves them alone.
#pragma once

#include <vector>

#include "Platform/D3D.h"
#include "Platform/Types.h"

struct TextureEntry {
    WCHAR path[MAX_PATH] = {};
    IDirect3DTexture9* texture = nullptr;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    D3DXIMAGE_INFO info;
};

class CTextureManager {
public:
    CTextureManager();
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Appends an entry for the image file at path (game form; empty for an
    // entry that is skipped) and returns its index; the texture is made by
    // LoadTexture or the next device creation. -1 when the path does not fit.
    int32_t AddTexture(const WCHAR* path, D3DFORMAT format = D3DFMT_A8R8G8B8);
    // (Re)makes entry i's texture from its file: E_INVALIDARG for an index
    // outside the list, S_OK without doing anything for an empty path, else
    // the loader's result (failures are written to the error log).
    HRESULT LoadTexture(int32_t i);

    // Remembers the device and loads every entry, stopping at the first failure.
    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    void OnLostDevice();
    // Forgets the device and releases every texture (the entries stay).
    void OnDestroyDevice();
    // Releases and deletes every entry and frees the list.
    void ReleaseAll();

    int32_t GetCount() const { return static_cast<int32_t>(m_Textures.size()); }
    TextureEntry* GetEntry(int32_t i) const;
    IDirect3DTexture9* GetTexture(int32_t i) const;

    IDirect3DDevice9* m_pDevice;
    std::vector<TextureEntry*> m_Textures;
};

extern CTextureManager g_TextureManager;
