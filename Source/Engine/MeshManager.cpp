// The mesh manager: the mesh file reader and the buffers built from it.
#include "Engine/MeshManager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

// The source name every warning from this file carries in its report.
const char* kSource = "Source\\Engine\\MeshManager";

// A bounded little-endian cursor over the file image: every read says whether
// the bytes were there.
class MeshCursor {
public:
    // The cursor starts at byte 0 and keeps only a pointer, so the bytes must outlive it.
    MeshCursor(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}

    // Every read checks Left first and moves only on success, so m_Pos never passes m_Size and
    // this never wraps.
    size_t Left() const { return m_Size - m_Pos; }
    // True when count items of itemSize bytes are still in the file.
    bool Holds(uint64_t count, uint64_t itemSize) const { return count <= Left() / itemSize; }

    bool U8(uint8_t* v) {
        if (Left() < 1) return false;
        *v = m_Bytes[m_Pos++];
        return true;
    }
    bool U16(uint16_t* v) {
        // The low byte comes first: bytes 0x34 then 0x12 give 0x1234.
        if (Left() < 2) return false;
        *v = static_cast<uint16_t>(m_Bytes[m_Pos] | (m_Bytes[m_Pos + 1] << 8));
        m_Pos += 2;
        return true;
    }
    bool U32(uint32_t* v) {
        if (Left() < 4) return false;
        *v = static_cast<uint32_t>(m_Bytes[m_Pos]) | (static_cast<uint32_t>(m_Bytes[m_Pos + 1]) << 8) |
             (static_cast<uint32_t>(m_Bytes[m_Pos + 2]) << 16) | (static_cast<uint32_t>(m_Bytes[m_Pos + 3]) << 24);
        m_Pos += 4;
        return true;
    }
    bool F32(float* v) {
        uint32_t bits;
        if (!U32(&bits)) return false;
        // The four bytes are copied as bits, not converted, so the float has exactly the bit
        // pattern of the u32 read.
        memcpy(v, &bits, sizeof bits);
        return true;
    }
    bool Bytes(void* out, size_t n) {
        if (Left() < n) return false;
        memcpy(out, m_Bytes + m_Pos, n);
        m_Pos += n;
        return true;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Pos = 0;
};

struct Vec3 {
    float x, y, z;
};
struct Vec2 {
    float u, v;
};

// A u32 count, then that many vectors of floats; false when the count or the
// vectors run past the end of the file.
template <typename T>
bool ReadBlock(MeshCursor& in, std::vector<T>& out) {
    // 3 for Vec3 and 2 for Vec2; T must be made only of floats for the memcpy below to fill it.
    constexpr size_t kFloats = sizeof(T) / sizeof(float);
    uint32_t count;
    // Holds divides instead of multiplying, so a huge count cannot overflow: with 100 bytes left
    // and 12-byte Vec3 items, a count of 8 passes and 9 fails.
    if (!in.U32(&count) || !in.Holds(count, sizeof(T))) return false;
    // Resizing only after the size check keeps a false count from allocating memory the file
    // cannot fill.
    out.resize(count);
    for (T& item : out) {
        float f[kFloats];
        for (size_t k = 0; k < kFloats; ++k)
            if (!in.F32(&f[k])) return false;
        memcpy(&item, f, sizeof item);
    }
    return true;
}

// The one warning for any read that runs out of bytes.
void ReportDamaged(const WCHAR* path) {
    ReportError(REPORT_WARNING, kSource, 170, u"Failed to open mesh:\n%s\nThe file is cut short or damaged!\n", path);
}

}  // namespace

// out's vertices and face count are cleared first and set only on success, so after any failure
// they stay empty and 0.
HRESULT ReadMeshFile(const uint8_t* bytes, size_t size, const WCHAR* path, MeshFileData* out) {
    out->vertices.clear();
    out->faceCount = 0;
    MeshCursor in(bytes, size);

    uint8_t flags;
    if (!in.U8(&flags)) {
        ReportDamaged(path);
        return E_FAIL;
    }
    // The mask 7 covers bits 0 to 2 only: a flag byte of 0x0F passes and reads the extra block,
    // 0x05 fails.
    if ((flags & 7) != 7) {
        ReportError(REPORT_WARNING, kSource, 130, u"Failed to open mesh:\n%s\nWrong flag %x!\n", path,
                    static_cast<uint32_t>(flags));
        return E_FAIL;
    }
    const bool hasExtra = (flags & 8) != 0;

    // Zeroing first keeps the name terminated, since the length byte allows at most 255 name
    // bytes.
    memset(out->name, 0, sizeof out->name);
    uint8_t nameLength;
    if (!in.U8(&nameLength) || !in.Bytes(out->name, nameLength)) {
        ReportDamaged(path);
        return E_FAIL;
    }
    // The hash stops at the first zero byte, so name bytes after an embedded zero do not change
    // the id.
    out->id = HashCharsA(out->name, static_cast<int32_t>(strlen(out->name)));

    uint8_t weights;
    if (!in.U8(&weights)) {
        ReportDamaged(path);
        return E_FAIL;
    }
    if (weights != 0) {
        ReportError(REPORT_WARNING, kSource, 155, u"Mesh file contains weights!\nFailed to open mesh:\n%s", path);
        return E_FAIL;
    }

    std::vector<Vec3> positions, normals, extras;
    std::vector<Vec2> coords;
    // The blocks are read in file order; the extra block is read only when flag bit 3 is set.
    if (!ReadBlock(in, positions) || !ReadBlock(in, normals) || !ReadBlock(in, coords) ||
        (hasExtra && !ReadBlock(in, extras))) {
        ReportDamaged(path);
        return E_FAIL;
    }

    uint32_t faces;
    if (!in.U32(&faces)) {
        ReportDamaged(path);
        return E_FAIL;
    }
    // The limit keeps three indexes per face within 16 bits: 21845 faces need 65535 vertices,
    // indexed 0 to 65534.
    if (faces > MESH_MAX_FACES) {
        ReportError(REPORT_WARNING, kSource, 195,
                    u"Failed to open mesh:\n%s\n%u faces are more than 16-bit indexes can address (%u)!\n", path,
                    faces, MESH_MAX_FACES);
        return E_FAIL;
    }
    // Each face holds one index triple per attribute block: three without the extra block, four
    // with it.
    const uint32_t triples = hasExtra ? 4 : 3;
    // The product is formed in 64 bits: 21845 faces with four triples ask for 87380 six-byte items
    // without overflow.
    if (!in.Holds(static_cast<uint64_t>(faces) * triples, 3 * sizeof(uint16_t))) {
        ReportDamaged(path);
        return E_FAIL;
    }

    out->vertices.resize(static_cast<size_t>(faces) * 3);
    for (uint32_t f = 0; f < faces; ++f) {
        uint16_t index[4][3];
        for (uint32_t t = 0; t < triples; ++t)
            for (int c = 0; c < 3; ++c) in.U16(&index[t][c]);  // the size was checked above
        for (int c = 0; c < 3; ++c) {
            const uint16_t p = index[0][c], n = index[1][c], tc = index[2][c];
            // An index equal to its block's count already fails, and one bad corner refuses the
            // whole file.
            if (p >= positions.size() || n >= normals.size() || tc >= coords.size()) {
                ReportError(REPORT_WARNING, kSource, 215,
                            u"Failed to open mesh:\n%s\nFace %u indexes past its vectors (%u, %u, %u)!\n", path, f,
                            static_cast<uint32_t>(p), static_cast<uint32_t>(n), static_cast<uint32_t>(tc));
                out->vertices.clear();
                return E_FAIL;
            }
            // Each corner gets its own vertex at 3f + c, so no vertex is shared between faces.
            MeshVertex& vx = out->vertices[static_cast<size_t>(f) * 3 + c];
            vx.x = positions[p].x;
            vx.y = positions[p].y;
            vx.z = positions[p].z;
            vx.nx = normals[n].x;
            vx.ny = normals[n].y;
            vx.nz = normals[n].z;
            vx.u = coords[tc].u;
            // v wraps into [0, 1): the fractional part of v + 1.
            const float v1 = coords[tc].v + 1.0f;
            // A v of -0.25 gives 0.75; a v of 1.5 gives 0.5.
            vx.v = v1 - std::floor(v1);
        }
    }
    out->faceCount = faces;
    return S_OK;
}

CMeshManager::CMeshManager() : m_pDevice(nullptr) {}

CMeshManager::~CMeshManager() { ReleaseAll(); }

// Null for any index outside the list.
MeshEntry* CMeshManager::GetEntry(int32_t i) const {
    if (i < 0 || i >= GetCount()) return nullptr;
    return m_Meshes[static_cast<size_t>(i)];
}

int32_t CMeshManager::AddMesh(const WCHAR* path) {
    // The nothrow form turns an allocation failure into -1 instead of an exception.
    MeshEntry* entry = new (std::nothrow) MeshEntry;
    if (!entry) return -1;
    // The copy fails for a path longer than MAX_PATH allows; the entry is then deleted, so every
    // listed entry has a path.
    if (!path || FAILED(StringCchCopyW(entry->path, MAX_PATH, path))) {
        delete entry;
        return -1;
    }
    m_Meshes.push_back(entry);
    return GetCount() - 1;
}

// The entry and its path stay, so CreateMeshBuffers can build the buffers again later.
void CMeshManager::ReleaseBuffers(MeshEntry* entry) {
    if (entry->vertexBuffer) entry->vertexBuffer->Release();
    if (entry->indexBuffer) entry->indexBuffer->Release();
    entry->vertexBuffer = nullptr;
    entry->indexBuffer = nullptr;
    entry->faceCount = 0;
    entry->indexCount = 0;
    entry->ready = false;
}

HRESULT CMeshManager::CreateMeshBuffers(int32_t i) {
    MeshEntry* entry = GetEntry(i);
    // Fails without a device: before OnCreateDevice, and after OnLostDevice or OnDestroyDevice.
    if (!entry || !m_pDevice || !entry->path[0]) return E_FAIL;

    std::vector<uint8_t> file;
    ReadFailure why = ReadFailure::None;
    if (!ReadWholeFileW(entry->path, file, kMaxMeshFileBytes, &why)) {
        ReportError(REPORT_WARNING, kSource, 118, u"Failed to open mesh:\n%s\n(%hs)", entry->path,
                    DescribeReadFailure(why, kMaxMeshFileBytes).c_str());
        return E_FAIL;
    }
    // The entry keeps its old name unless the file gets as far as its own.
    MeshFileData mesh;
    memcpy(mesh.name, entry->name, sizeof mesh.name);
    mesh.id = entry->id;
    // Copying the name and id back after the read keeps the old ones when the file fails before
    // its name, and the file's name otherwise.
    HRESULT hr = ReadMeshFile(file.data(), file.size(), entry->path, &mesh);
    memcpy(entry->name, mesh.name, sizeof entry->name);
    entry->id = mesh.id;
    // A failed read leaves the entry's old buffers untouched.
    if (FAILED(hr)) return hr;

    // Old buffers go only once a new mesh is in hand, and ready stays false until both new buffers
    // are filled.
    ReleaseBuffers(entry);
    const UINT vertexCount = mesh.faceCount * 3;
    hr = CreateVertexBuffer(m_pDevice, vertexCount * sizeof(MeshVertex), D3DUSAGE_WRITEONLY, MESH_FVF,
                            D3DPOOL_MANAGED, &entry->vertexBuffer);
    if (FAILED(hr)) {
        ReportError(REPORT_WARNING, kSource, 256, u"Failed to create mesh VB!\n%s\n", entry->path);
        return hr;
    }
    void* data = nullptr;
    // An offset and size of 0 lock the whole buffer.
    hr = entry->vertexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        ReportError(REPORT_WARNING, kSource, 269, u"Failed to lock mesh VB\n");
        ReleaseBuffers(entry);
        return hr;
    }
    memcpy(data, mesh.vertices.data(), vertexCount * sizeof(MeshVertex));
    entry->vertexBuffer->Unlock();

    // One 16-bit index per vertex: a mesh of 2 faces gets indexes 0 to 5 in order.
    hr = CreateIndexBuffer(m_pDevice, vertexCount * sizeof(uint16_t), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                           &entry->indexBuffer);
    if (FAILED(hr)) {
        ReportError(REPORT_CRITICAL, kSource, 292, u"FAILED(hr) HRESULT=%x", static_cast<uint32_t>(hr));
        return hr;
    }
    hr = entry->indexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        ReportError(REPORT_WARNING, kSource, 297, u"Failed to lock Skin IndexBuffer\n");
        entry->indexBuffer->Release();
        entry->indexBuffer = nullptr;
        return hr;
    }
    uint16_t* indexes = static_cast<uint16_t*>(data);
    for (UINT k = 0; k < vertexCount; ++k) indexes[k] = static_cast<uint16_t>(k);
    entry->indexBuffer->Unlock();

    // These are set last, so ready means both buffers hold the mesh.
    entry->faceCount = mesh.faceCount;
    entry->indexCount = vertexCount;
    entry->ready = true;
    return S_OK;
}

// The device is stored before building, since CreateMeshBuffers refuses without one; a failing
// mesh is reported, the others still load, and the call gives S_OK either way.
HRESULT CMeshManager::OnCreateDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    m_pDevice = device;
    for (int32_t i = 0; i < GetCount(); ++i) {
        HRESULT hr = CreateMeshBuffers(i);
        if (FAILED(hr)) ReportError(REPORT_CRITICAL, kSource, 325, u"FAILED(hr) HRESULT=%x", static_cast<uint32_t>(hr));
    }
    return S_OK;
}

// Managed-pool buffers survive a reset, so only the device pointer is taken back.
HRESULT CMeshManager::OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) {
    m_pDevice = device;
    return S_OK;
}

void CMeshManager::OnLostDevice() { m_pDevice = nullptr; }

void CMeshManager::OnDestroyDevice() {
    m_pDevice = nullptr;
    // The entries and their paths stay, so the next OnCreateDevice rebuilds every mesh.
    for (MeshEntry* entry : m_Meshes) ReleaseBuffers(entry);
}

void CMeshManager::ReleaseAll() {
    for (MeshEntry* entry : m_Meshes) {
        ReleaseBuffers(entry);
        delete entry;
    }
    m_Meshes.clear();
    m_Meshes.shrink_to_fit();
}
