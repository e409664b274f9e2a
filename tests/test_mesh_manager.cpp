// The mesh manager: the mesh file reader's checks, the buffers it builds and
// the device events, on small hand-made mesh files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/MeshManager.h"
#include "Platform/D3D.h"
#include "Platform/D3DBuffers.h"
#include "Platform/Files.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {

// A mesh file as its fields; Bytes() lays it out as the reader expects.
struct MeshSpec {
    // Bits 0 to 2 are set. The reader refuses 0x06 and 0x0B, and 0x0F (bit 3 added) makes Bytes()
    // write the extras block.
    uint8_t flags = 0x07;
    std::string name = "Pebble";
    // Any nonzero value makes the reader refuse the file with "Mesh file contains weights!".
    uint8_t weights = 0;
    // Positions and extras hold three floats each, coordinates two. Bytes() writes whatever each
    // inner vector holds, so lengths are not checked here.
    std::vector<std::vector<float>> positions, normals, coords, extras;
    // Per face: positions, normals, coordinates and (with bit 3) extra triples.
    std::vector<std::vector<uint16_t>> faces;
    // When set, written in place of faces.size().
    int64_t faceCountOverride = -1;

    // All multi-byte values come out little-endian. The order is flags, name length, name,
    // weights, then each block as a u32 count followed by its raw floats, then the face count and
    // each face's u16 indexes.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> b;
        auto u8 = [&](uint32_t v) { b.push_back(static_cast<uint8_t>(v)); };
        // The comma operator runs its left side first, so the low byte is always pushed before the
        // high one.
        auto u16 = [&](uint32_t v) { u8(v & 0xFF), u8(v >> 8); };
        auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        auto block = [&](const std::vector<std::vector<float>>& items) {
            u32(static_cast<uint32_t>(items.size()));
            for (const auto& item : items)
                for (float f : item) {
                    uint32_t bits;
                    // memcpy takes the float's bit pattern without breaking aliasing rules, so the
                    // file holds the exact IEEE-754 value, -1e-9 included.
                    memcpy(&bits, &f, 4);
                    u32(bits);
                }
        };
        u8(flags);
        // One length byte: "Pebble" is written as 6 and then its six characters, with no
        // terminator.
        u8(static_cast<uint32_t>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        u8(weights);
        block(positions);
        block(normals);
        block(coords);
        // Bit 3 (0x08) alone decides whether the extras block is written at all.
        if (flags & 8) block(extras);
        // Lets a case claim more faces than follow, e.g. 3 over two faces' bytes, or a count too
        // large for 16-bit indexes.
        u32(faceCountOverride >= 0 ? static_cast<uint32_t>(faceCountOverride) : static_cast<uint32_t>(faces.size()));
        for (const auto& face : faces)
            for (uint16_t i : face) u16(i);
        return b;
    }
};

// Two faces over four positions, two normals and three coordinates whose v
// values need wrapping.
MeshSpec SmallMesh() {
    MeshSpec m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2.5f}};
    m.normals = {{0, 0, 1}, {0, 0, -1}};
    m.coords = {{0.25f, -0.25f}, {1.0f, 1.5f}, {0.5f, -1e-9f}};
    // Face 1 corner 0 reads position 2, normal 1 and coordinate 2. Every index stays below its
    // block's count (4, 2, 3), and the damaged cases push exactly one index up to that count.
    m.faces = {{0, 1, 2, 0, 0, 0, 0, 1, 2}, {2, 3, 0, 1, 1, 0, 2, 2, 1}};
    return m;
}

// The same mesh with bit 3: two extra vectors and an extra triple per face.
MeshSpec SmallMeshWithExtras() {
    MeshSpec m = SmallMesh();
    m.flags = 0x0F;
    m.extras = {{9, 9, 9}, {7, 7, 7}};
    // Extra indexes 0 and 1 stay below the two extras, so the file stays valid.
    m.faces[0].insert(m.faces[0].end(), {1, 0, 1});
    m.faces[1].insert(m.faces[1].end(), {0, 0, 1});
    return m;
}

class MeshManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so tmpl then holds the folder actually made.
        char tmpl[] = "/tmp/velmora-mesh-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_Dir = tmpl;
        // The user folder points into the test folder with a trailing backslash, so the error log
        // lands as m_Dir/error.log, where Log() reads it.
        StringCchCopyW(g_UserFolder, MAX_PATH, (GamePath(m_Dir) + u"\\").c_str());
        ResetErrorLog();
        ClearQuitMessage();
        ClearCriticalErrorFlag();
        // Counting boxes and answering IDOK keeps a critical error from waiting on a dialog and
        // lets tests check how many were shown.
        SetMessageBoxHandler([this](const WCHAR*, const WCHAR*, UINT) {
            ++m_Boxes;
            return IDOK;
        });
        m_Device = CreateHeadlessDevice();
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override {
        // Runs before the device is destroyed, so the entries' buffers are released first.
        m_Manager.ReleaseAll();
        if (m_Device) DestroyHeadlessDevice(m_Device);
        SetMessageBoxHandler(nullptr);
        ClearQuitMessage();
        // Cleared so nothing after this test writes into the folder removed on the next line.
        g_UserFolder[0] = 0;
        std::filesystem::remove_all(m_Dir);
    }

    // Writes a mesh file into the test folder; returns its game path.
    std::u16string Write(const std::string& file, const std::vector<uint8_t>& bytes) {
        std::u16string path = GamePath(m_Dir + "/" + file);
        EXPECT_TRUE(WriteFileAtomicW(path.c_str(), bytes.data(), bytes.size()));
        return path;
    }
    // An empty string means nothing was logged, which several tests expect.
    std::string Log() const {
        std::vector<uint8_t> bytes;
        std::u16string path = GamePath(m_Dir + "/error.log");
        ReadWholeFileW(path.c_str(), bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    // Reads indexCount vertices straight from the buffer's storage. This equals the vertex count
    // because the index buffer is 0, 1, 2, ..., one vertex per face corner.
    static std::vector<MeshVertex> Vertices(const MeshEntry* e) {
        std::vector<MeshVertex> out(e->indexCount);
        memcpy(out.data(), e->vertexBuffer->Data(), out.size() * sizeof(MeshVertex));
        return out;
    }

    std::string m_Dir;
    IDirect3DDevice9* m_Device = nullptr;
    CMeshManager m_Manager;
    int m_Boxes = 0;
};

// A byte compare also tells 0.0 from -0.0, so a wrapped v must come out as +0.
bool SameVertex(const MeshVertex& a, const MeshVertex& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST_F(MeshManagerTest, DeviceEventsOnEmptyListsDoNothing) {
    // With no entries, creation succeeds and only keeps the device pointer; lost clears it and
    // reset stores it again.
    EXPECT_EQ(m_Manager.OnCreateDevice(m_Device, nullptr), S_OK);
    EXPECT_EQ(m_Manager.m_pDevice, m_Device);
    m_Manager.OnLostDevice();
    EXPECT_EQ(m_Manager.m_pDevice, nullptr);
    EXPECT_EQ(m_Manager.OnResetDevice(m_Device, nullptr), S_OK);
    EXPECT_EQ(m_Manager.m_pDevice, m_Device);
    m_Manager.OnLostDevice();
    m_Manager.OnDestroyDevice();
    EXPECT_EQ(m_Manager.m_pDevice, nullptr);
    m_Manager.ReleaseAll();
    EXPECT_EQ(m_Manager.GetCount(), 0);
    EXPECT_EQ(m_Manager.GetEntry(0), nullptr);
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(IsQuitPosted());
}

TEST_F(MeshManagerTest, BuildsOneVertexPerFaceCornerAndExtraVectorsChangeNothing) {
    std::u16string plain = Write("plain.msh", SmallMesh().Bytes());
    std::u16string extra = Write("extra.msh", SmallMeshWithExtras().Bytes());
    ASSERT_EQ(m_Manager.AddMesh(plain.c_str()), 0);
    ASSERT_EQ(m_Manager.AddMesh(extra.c_str()), 1);
    EXPECT_EQ(m_Manager.OnCreateDevice(m_Device, nullptr), S_OK);
    EXPECT_EQ(Log(), "");

    const MeshEntry* a = m_Manager.GetEntry(0);
    const MeshEntry* b = m_Manager.GetEntry(1);
    for (const MeshEntry* e : {a, b}) {
        ASSERT_TRUE(e->ready);
        EXPECT_EQ(e->faceCount, 2u);
        EXPECT_EQ(e->indexCount, 6u);
        EXPECT_STREQ(e->name, "Pebble");
        // The id is hashed from the lowercased name, six characters.
        EXPECT_EQ(e->id, HashCharsA("pebble", 6));
        // Each vertex is 32 bytes: three position floats, three normal floats and two coordinates.
        // Two faces of three corners give 192.
        EXPECT_EQ(e->vertexBuffer->GetSize(), 6 * 32u);
        EXPECT_EQ(e->vertexBuffer->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
        EXPECT_FALSE(e->vertexBuffer->IsLocked());
        ASSERT_EQ(e->indexBuffer->GetSize(), 6 * 2u);
        EXPECT_EQ(e->indexBuffer->GetFormat(), D3DFMT_INDEX16);
        const uint16_t* idx = reinterpret_cast<const uint16_t*>(e->indexBuffer->Data());
        for (uint16_t k = 0; k < 6; ++k) EXPECT_EQ(idx[k], k);
    }

    // Face 1 corner 0: position 2, normal 1, coordinate 2 (v just below 0
    // wraps to 0, not to 1: the fraction is taken of v + 1).
    // Face 0 corner 0: coordinate 0 (v -0.25 wraps to 0.75); corner 1: v 1.5 to 0.5.
    std::vector<MeshVertex> va = Vertices(a), vb = Vertices(b);
    const MeshVertex f1c0 = {1, 1, 0, 0, 0, -1, 0.5f, 0.0f};
    EXPECT_TRUE(SameVertex(va[3], f1c0));
    EXPECT_EQ(va[0].v, 0.75f);
    // u is not wrapped: 1.0 stays 1.0 where taking its fraction would give 0.
    EXPECT_EQ(va[1].u, 1.0f);
    EXPECT_EQ(va[1].v, 0.5f);
    // va[4] is face 1 corner 1, which reads position 3.
    EXPECT_EQ(va[4].z, 2.5f);
    // With bit 3 the extras are read and dropped, so both meshes give byte-identical vertices.
    for (size_t k = 0; k < va.size(); ++k) EXPECT_TRUE(SameVertex(va[k], vb[k])) << "vertex " << k;
}

TEST_F(MeshManagerTest, DamagedFilesAreRefusedWithAReport) {
    struct Case {
        const char* what;
        MeshSpec spec;
        const char* report;
    };
    std::vector<Case> cases;
    // Each case starts from the valid SmallMesh and changes one thing, so its report can only come
    // from that change.
    auto add = [&](const char* what, auto change, const char* report) {
        MeshSpec m = SmallMesh();
        change(m);
        cases.push_back({what, m, report});
    };
    // The report shows the flag byte in lowercase hex without a prefix, so 0x0B appears as "b".
    add("flags 0x06", [](MeshSpec& m) { m.flags = 0x06; }, "Wrong flag 6!");
    add("flags 0x0B", [](MeshSpec& m) { m.flags = 0x0B; }, "Wrong flag b!");
    add("weights", [](MeshSpec& m) { m.weights = 1; }, "Mesh file contains weights!");
    // With four positions, 4 is one past the last; this is face 1's second position index.
    add("position index = count", [](MeshSpec& m) { m.faces[1][1] = 4; }, "Face 1 indexes past its vectors");
    // faces[0][5] is face 0's third normal index; there are two normals.
    add("normal index = count", [](MeshSpec& m) { m.faces[0][5] = 2; }, "Face 0 indexes past its vectors");
    // faces[1][8] is face 1's third coordinate index; there are three coordinates.
    add("coordinate index = count", [](MeshSpec& m) { m.faces[1][8] = 3; }, "Face 1 indexes past its vectors");
    // With no positions every position index is out of range, so only the common part of the
    // report is matched.
    add("no positions at all", [](MeshSpec& m) { m.positions.clear(); }, "indexes past its vectors");
    add("face count past the file", [](MeshSpec& m) { m.faceCountOverride = 3; }, "cut short or damaged");
    // 21846 faces need 21846 x 3 = 65538 indexes, past the 65535 that 21845 faces use.
    add("face count wraps 16-bit indexes", [](MeshSpec& m) { m.faceCountOverride = 21846; },
        "21846 faces are more than 16-bit indexes can address (21845)");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshFileData out;
        std::vector<uint8_t> bytes = c.spec.Bytes();
        ResetErrorLog();
        EXPECT_EQ(ReadMeshFile(bytes.data(), bytes.size(), u"Data\\bad.msh", &out), E_FAIL);
        EXPECT_TRUE(out.vertices.empty());
        std::string log = Log();
        EXPECT_NE(log.find("Failed to open mesh:\nData\\bad.msh"), std::string::npos) << log;
        EXPECT_NE(log.find(c.report), std::string::npos) << log;
    }

    // A count far past the file is refused before anything is allocated.
    std::vector<uint8_t> huge = SmallMesh().Bytes();
    // Flags, name length, the six bytes of "Pebble" and the weights byte come before the position
    // count, so the count starts at byte 9.
    const size_t positionCountAt = 1 + 1 + 6 + 1;
    // This is the count's high byte: 4 becomes 0x7F000004, far more positions than the file can
    // hold.
    huge[positionCountAt + 3] = 0x7F;
    MeshFileData out;
    ResetErrorLog();
    EXPECT_EQ(ReadMeshFile(huge.data(), huge.size(), u"x", &out), E_FAIL);
    EXPECT_NE(Log().find("cut short or damaged"), std::string::npos);

    // Every cut of a good file is refused, and only the whole file is read.
    std::vector<uint8_t> good = SmallMeshWithExtras().Bytes();
    // n runs over every length shorter than the file, from 0 bytes up.
    for (size_t n = 0; n < good.size(); ++n) {
        ResetErrorLog();
        EXPECT_EQ(ReadMeshFile(good.data(), n, u"x", &out), E_FAIL) << n << " bytes";
        EXPECT_NE(Log().find("cut short or damaged"), std::string::npos) << n << " bytes";
    }
    EXPECT_EQ(ReadMeshFile(good.data(), good.size(), u"x", &out), S_OK);
    EXPECT_EQ(out.vertices.size(), 6u);
}

TEST_F(MeshManagerTest, LargestMeshUsesEverySixteenBitIndex) {
    MeshSpec m = SmallMesh();
    // MESH_MAX_FACES faces whose indexes are all zero, each valid against the first position,
    // normal and coordinate.
    m.faces.assign(MESH_MAX_FACES, std::vector<uint16_t>(9, 0));
    std::u16string path = Write("big.msh", m.Bytes());
    ASSERT_EQ(m_Manager.AddMesh(path.c_str()), 0);
    // Setting the device directly lets entry 0 be built on its own, without OnCreateDevice.
    m_Manager.m_pDevice = m_Device;
    ASSERT_EQ(m_Manager.CreateMeshBuffers(0), S_OK);
    const MeshEntry* e = m_Manager.GetEntry(0);
    EXPECT_EQ(e->faceCount, 21845u);
    ASSERT_EQ(e->indexCount, 65535u);
    const uint16_t* idx = reinterpret_cast<const uint16_t*>(e->indexBuffer->Data());
    // The last index is 65534: 65535 indexes counted from 0 never reach 0xFFFF.
    EXPECT_EQ(idx[65534], 65534);
}

TEST_F(MeshManagerTest, CreateDeviceReportsEachFailingMeshAndBuildsTheRest) {
    MeshSpec weighted = SmallMesh();
    weighted.weights = 2;
    MeshSpec empty = SmallMesh();
    empty.faces.clear();
    m_Manager.AddMesh(Write("weighted.msh", weighted.Bytes()).c_str());
    m_Manager.AddMesh(GamePath(m_Dir + "/missing.msh").c_str());
    m_Manager.AddMesh(Write("good.msh", SmallMesh().Bytes()).c_str());
    // No faces means no vertices, and a zero-byte vertex buffer is refused, which gives "Failed to
    // create mesh VB!".
    m_Manager.AddMesh(Write("empty.msh", empty.Bytes()).c_str());
    // An empty path, the fourth failing entry.
    m_Manager.AddMesh(u"");

    EXPECT_EQ(m_Manager.OnCreateDevice(m_Device, nullptr), S_OK);
    EXPECT_FALSE(m_Manager.GetEntry(0)->ready);
    EXPECT_FALSE(m_Manager.GetEntry(1)->ready);
    EXPECT_TRUE(m_Manager.GetEntry(2)->ready);
    EXPECT_FALSE(m_Manager.GetEntry(3)->ready);
    EXPECT_FALSE(m_Manager.GetEntry(4)->ready);
    // A file refused after its name was read still names its entry.
    EXPECT_STREQ(m_Manager.GetEntry(0)->name, "Pebble");

    std::string log = Log();
    EXPECT_NE(log.find("Mesh file contains weights!"), std::string::npos);
    EXPECT_NE(log.find("Failed to open mesh:\n" + Utf16ToUtf8(GamePath(m_Dir + "/missing.msh"))), std::string::npos);
    EXPECT_NE(log.find("Failed to create mesh VB!"), std::string::npos);
    // One critical report per failing entry, four in all.
    size_t critical = 0;
    for (size_t at = log.find("FAILED(hr) HRESULT="); at != std::string::npos;
         at = log.find("FAILED(hr) HRESULT=", at + 1))
        ++critical;
    EXPECT_EQ(critical, 4u);
    // 80004005 is E_FAIL's value printed in hex.
    EXPECT_NE(log.find("FAILED(hr) HRESULT=80004005"), std::string::npos);
    // The first shows its box; the game is then on its way out.
    EXPECT_EQ(m_Boxes, 1);
    EXPECT_TRUE(IsQuitPosted());
}

TEST_F(MeshManagerTest, DestroyReleasesBuffersAndCreateRebuildsThem) {
    m_Manager.AddMesh(Write("good.msh", SmallMesh().Bytes()).c_str());
    ASSERT_EQ(m_Manager.OnCreateDevice(m_Device, nullptr), S_OK);
    MeshEntry* e = m_Manager.GetEntry(0);
    ASSERT_TRUE(e->ready);

    // Lost and reset leave the buffers alone.
    m_Manager.OnLostDevice();
    EXPECT_EQ(m_Manager.OnResetDevice(m_Device, nullptr), S_OK);
    EXPECT_TRUE(e->ready);
    EXPECT_NE(e->vertexBuffer, nullptr);

    m_Manager.OnLostDevice();
    m_Manager.OnDestroyDevice();
    // Destroy releases both buffers and resets the entry's face count, but the entry itself stays
    // in the list.
    EXPECT_FALSE(e->ready);
    EXPECT_EQ(e->vertexBuffer, nullptr);
    EXPECT_EQ(e->indexBuffer, nullptr);
    EXPECT_EQ(e->faceCount, 0u);
    // Without a device nothing can be built, and nothing is reported.
    EXPECT_EQ(m_Manager.CreateMeshBuffers(0), E_FAIL);
    // Index 1 is past the only entry and fails the same way.
    EXPECT_EQ(m_Manager.CreateMeshBuffers(1), E_FAIL);

    ASSERT_EQ(m_Manager.OnCreateDevice(m_Device, nullptr), S_OK);
    EXPECT_TRUE(e->ready);
    EXPECT_EQ(e->faceCount, 2u);
    // Nothing was logged through the whole lost, reset, destroy and create cycle.
    EXPECT_EQ(Log(), "");
    m_Manager.ReleaseAll();
    EXPECT_EQ(m_Manager.GetCount(), 0);
}

TEST(D3DBuffers, CreateLockAndRelease) {
    IDirect3DDevice9* device = CreateHeadlessDevice();
    ASSERT_NE(device, nullptr);
    IDirect3DVertexBuffer9* vb = nullptr;
    // Less than one vertex, or nothing at all, is refused.
    EXPECT_EQ(CreateVertexBuffer(device, 31, 0, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, D3DPOOL_MANAGED, &vb),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(vb, nullptr);
    EXPECT_EQ(CreateVertexBuffer(device, 0, 0, 0, D3DPOOL_MANAGED, &vb), D3DERR_INVALIDCALL);
    EXPECT_EQ(CreateVertexBuffer(nullptr, 64, 0, 0, D3DPOOL_MANAGED, &vb), D3DERR_INVALIDCALL);
    ASSERT_EQ(CreateVertexBuffer(device, 64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb), S_OK);
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(vb->GetDesc(&desc), S_OK);
    EXPECT_EQ(desc.Size, 64u);
    EXPECT_EQ(desc.FVF, D3DFVF_XYZ);
    EXPECT_EQ(desc.Usage, D3DUSAGE_WRITEONLY);

    void* p = nullptr;
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    // 60 + 8 = 68 runs past the 64-byte end.
    EXPECT_EQ(vb->Lock(60, 8, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(p, nullptr);
    // Offset 65 starts past the end, even with size 0.
    EXPECT_EQ(vb->Lock(65, 0, &p, 0), D3DERR_INVALIDCALL);
    // Size 0 locks from the offset to the end: bytes 16 to 63, the 48 that the memset fills.
    ASSERT_EQ(vb->Lock(16, 0, &p, 0), S_OK);
    EXPECT_EQ(p, vb->Data() + 16);
    memset(p, 0xAB, 48);
    EXPECT_TRUE(vb->IsLocked());
    EXPECT_EQ(vb->Unlock(), S_OK);
    EXPECT_FALSE(vb->IsLocked());
    // Byte 15 lies before the locked range and is still zero, so a new buffer starts zeroed.
    EXPECT_EQ(vb->Data()[15], 0);
    EXPECT_EQ(vb->Data()[63], 0xAB);
    // A new buffer starts with one reference, so the second Release frees it.
    EXPECT_EQ(vb->AddRef(), 2u);
    EXPECT_EQ(vb->Release(), 1u);
    EXPECT_EQ(vb->Release(), 0u);

    IDirect3DIndexBuffer9* ib = nullptr;
    // Index buffers take only index formats; a color format is refused.
    EXPECT_EQ(CreateIndexBuffer(device, 12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib), D3DERR_INVALIDCALL);
    ASSERT_EQ(CreateIndexBuffer(device, 12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), S_OK);
    D3DINDEXBUFFER_DESC idesc;
    ASSERT_EQ(ib->GetDesc(&idesc), S_OK);
    EXPECT_EQ(idesc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(idesc.Size, 12u);
    EXPECT_EQ(ib->Release(), 0u);
    DestroyHeadlessDevice(device);
}

}  // namespace
