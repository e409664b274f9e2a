// Vertex and index buffers in the manner of Direct3D 9, kept in CPU memory.
// Nothing draws from them (all drawing goes through user-memory primitives and
// the sprite batch); they exist so that meshes can be built and kept the way
// the game's resource code expects: create, lock, fill, unlock, release.
//
// Creation is a free function taking the device (the device class belongs to
// the drawing layer). Reference counted: Release at 0 deletes the buffer.
#pragma once

#include "Platform/D3D.h"
#include "Platform/Types.h"

// Vertex format bits and usage/lock flags used with buffers (Direct3D 9's numbers).
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x00000008;
constexpr DWORD D3DLOCK_READONLY = 0x00000010;
constexpr DWORD D3DLOCK_DISCARD = 0x00002000;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x00001000;

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_A8R8G8B8;  // unused for vertex buffers
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_MANAGED;
    UINT Size = 0;
    DWORD FVF = 0;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_INDEX16;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_MANAGED;
    UINT Size = 0;
};

// The storage and locking shared by both kinds of buffer.
class D3DBufferStorage {
public:
    D3DBufferStorage(const D3DBufferStorage&) = delete;
    D3DBufferStorage& operator=(const D3DBufferStorage&) = delete;

    uint32_t AddRef();
    uint32_t Release();
    // offset and size in bytes; size 0 means from offset to the end. Locks
    // nest; each Lock needs its Unlock.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    UINT GetSize() const { return m_Size; }
    bool IsLocked() const { return m_LockCount > 0; }
    // The bytes, for tests and for whatever might one day read a buffer.
    const uint8_t* Data() const { return m_Data; }

protected:
    D3DBufferStorage(uint8_t* data, UINT size, DWORD usage, D3DPOOL pool);
    virtual ~D3DBufferStorage();

    uint8_t* m_Data;
    UINT m_Size;
    DWORD m_Usage;
    D3DPOOL m_Pool;
    uint32_t m_RefCount = 1;
    uint32_t m_LockCount = 0;
};

class IDirect3DVertexBuffer9 : public D3DBufferStorage {
public:
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;
    DWORD GetFVF() const { return m_FVF; }

private:
    friend HRESULT CreateVertexBuffer(IDirect3DDevice9*, UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9**);
    IDirect3DVertexBuffer9(uint8_t* data, UINT size, DWORD usage, DWORD fvf, D3DPOOL pool)
        : D3DBufferStorage(data, size, usage, pool), m_FVF(fvf) {}
    DWORD m_FVF;
};

class IDirect3DIndexBuffer9 : public D3DBufferStorage {
public:
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;
    D3DFORMAT GetFormat() const { return m_Format; }

private:
    friend HRESULT CreateIndexBuffer(IDirect3DDevice9*, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer9**);
    IDirect3DIndexBuffer9(uint8_t* data, UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : D3DBufferStorage(data, size, usage, pool), m_Format(format) {}
    D3DFORMAT m_Format;
};

// A zeroed buffer of length bytes. D3DERR_INVALIDCALL without a device or
// output pointer, for a length of 0 (or, for a vertex buffer with a vertex
// format, less than one vertex), or for an index format other than 16 or 32
// bits; E_OUTOFMEMORY when the memory cannot be had. *out is null on failure.
HRESULT CreateVertexBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                           IDirect3DVertexBuffer9** out);
HRESULT CreateIndexBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DIndexBuffer9** out);

// The size in bytes of one vertex of a format built from XYZ, NORMAL, DIFFUSE
// and TEX1/TEX2 (two floats per texture coordinate set); 0 for an empty format.
UINT VertexSizeOfFVF(DWORD fvf);
