// The mesh manager: a list of meshes read from binary mesh files into vertex
// and index buffers, built at device creation and released at its destruction.
//
// The mesh file (little-endian): flags u8 (bit 0 positions, bit 1 normals,
// bit 2 texture coordinates, all three required; bit 3 an extra vector per
// vertex), name length u8 and the name's bytes, weights u8 (must be 0), then
// for each present attribute a u32 count and its vectors (3 f32, or 2 f32 for
// texture coordinates), then the face count u32 and per face one u16 index
// triple per present attribute, in the order positions, normals, texture
// coordinates, extra. Every face becomes three vertices of its own.
#pragma once

#include <vector>

#include "Platform/D3D.h"
#include "Platform/D3DBuffers.h"
#include "Platform/Types.h"

// One mesh vertex: position, normal, texture coordinate (32 bytes).
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 32, "mesh vertices are 32 bytes");
constexpr DWORD MESH_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Every vertex of a mesh gets its own 16-bit index, three per face.
constexpr uint32_t MESH_MAX_FACES = 65536 / 3;  // 21845

struct MeshEntry {
    char name[MAX_PATH] = {};
    uint32_t id = 0;
    WCHAR path[MAX_PATH] = {};
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    uint32_t indexCount = 0;
    uint32_t faceCount = 0;
    bool ready = false;
};

// What a mesh file holds once read and checked: its name and the expanded
// vertices (3 per face).
struct MeshFileData {
    char name[MAX_PATH] = {};
    uint32_t id = 0;
    uint32_t faceCount = 0;
    std::vector<MeshVertex> vertices;
};

// Reads a whole mesh file image. Every count is checked against the bytes
// that are left, the face count against the 16-bit index range, and every
// face index against its attribute's count. Failures are reported as
// warnings naming path and give E_FAIL. out's name and id are replaced as
// soon as the file's name is read, and kept when a later check fails.
HRESULT ReadMeshFile(const uint8_t* bytes, size_t size, const WCHAR* path, MeshFileData* out);

class CMeshManager {
public:
    CMeshManager();
    ~CMeshManager();
    CMeshManager(const CMeshManager&) = delete;
    CMeshManager& operator=(const CMeshManager&) = delete;

    // Appends an entry for the mesh file at path (game form) and returns its
    // index; the buffers are built by CreateMeshBuffers or the next device
    // creation. -1 when the path does not fit.
    int32_t AddMesh(const WCHAR* path);
    // Reads entry i's file and builds its buffers.
    HRESULT CreateMeshBuffers(int32_t i);

    HRESULT OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer);
    void OnLostDevice();
    void OnDestroyDevice();
    // Releases the buffers, deletes every entry and frees the list.
    void ReleaseAll();

    int32_t GetCount() const { return static_cast<int32_t>(m_Meshes.size()); }
    MeshEntry* GetEntry(int32_t i) const;

    IDirect3DDevice9* m_pDevice;
    std::vector<MeshEntry*> m_Meshes;

private:
    static void ReleaseBuffers(MeshEntry* entry);
};

extern CMeshManager g_MeshManager;
