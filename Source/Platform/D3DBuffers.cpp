// CPU-memory vertex and index buffers: creation, reference counting, locking.
#include "Platform/D3DBuffers.h"

#include <cstring>
#include <new>

namespace {

uint8_t* AllocateZeroed(UINT size) {
    // Returns null instead of throwing when memory runs out; the creators turn that into
    // E_OUTOFMEMORY. Zeroing means a new buffer reads as zeros before its first fill.
    uint8_t* data = new (std::nothrow) uint8_t[size];
    if (data) memset(data, 0, size);
    return data;
}

}  // namespace

D3DBufferStorage::D3DBufferStorage(uint8_t* data, UINT size, DWORD usage, D3DPOOL pool)
    : m_Data(data), m_Size(size), m_Usage(usage), m_Pool(pool) {}

// The storage owns the byte array it was given and frees it here.
D3DBufferStorage::~D3DBufferStorage() { delete[] m_Data; }

uint32_t D3DBufferStorage::AddRef() { return ++m_RefCount; }

uint32_t D3DBufferStorage::Release() {
    uint32_t left = --m_RefCount;
    // The destructor is virtual, so deleting through the base also destroys the vertex or index
    // part.
    if (left == 0) delete this;
    return left;
}

HRESULT D3DBufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // An offset equal to the size is accepted and gives a zero-length lock at the end.
    if (offset > m_Size) return D3DERR_INVALIDCALL;
    // Size 0 means the rest of the buffer: offset 16 into 64 bytes locks 48.
    if (size == 0) size = m_Size - offset;
    // Compares against the remaining bytes instead of computing offset + size, which could
    // overflow.
    if (size > m_Size - offset) return D3DERR_INVALIDCALL;
    ++m_LockCount;
    *data = m_Data + offset;
    return S_OK;
}

HRESULT D3DBufferStorage::Unlock() {
    // Each Unlock must match an earlier Lock; an extra Unlock fails and leaves the count at zero.
    if (m_LockCount == 0) return D3DERR_INVALIDCALL;
    --m_LockCount;
    return S_OK;
}

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) const {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Usage = m_Usage;
    desc->Pool = m_Pool;
    desc->Size = m_Size;
    desc->FVF = m_FVF;
    return S_OK;
}

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc) const {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = m_Format;
    desc->Usage = m_Usage;
    desc->Pool = m_Pool;
    desc->Size = m_Size;
    return S_OK;
}

UINT VertexSizeOfFVF(DWORD fvf) {
    UINT size = 0;
    if (fvf & D3DFVF_XYZ) size += 12;
    if (fvf & D3DFVF_XYZRHW) size += 16;
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    // Bits 8 to 11 count the texture coordinate sets, at 8 bytes each. XYZRHW | DIFFUSE | TEX1
    // gives 16 + 4 + 8 = 28 bytes, the size of D3DTLVERTEX.
    size += ((fvf >> 8) & 0xF) * 8;
    return size;
}

HRESULT CreateVertexBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                           IDirect3DVertexBuffer9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device || length == 0) return D3DERR_INVALIDCALL;
    // A format of 0 skips the one-vertex minimum.
    if (fvf != 0 && length < VertexSizeOfFVF(fvf)) return D3DERR_INVALIDCALL;
    uint8_t* data = AllocateZeroed(length);
    if (!data) return E_OUTOFMEMORY;
    *out = new (std::nothrow) IDirect3DVertexBuffer9(data, length, usage, fvf, pool);
    // The bytes are freed here because no storage object took ownership of them.
    if (!*out) {
        delete[] data;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CreateIndexBuffer(IDirect3DDevice9* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DIndexBuffer9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device || length == 0) return D3DERR_INVALIDCALL;
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    uint8_t* data = AllocateZeroed(length);
    if (!data) return E_OUTOFMEMORY;
    *out = new (std::nothrow) IDirect3DIndexBuffer9(data, length, usage, format, pool);
    if (!*out) {
        delete[] data;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
