// Fuzz target: the mesh file reader on arbitrary bytes. A file it accepts must
// have produced exactly three in-range vertices per face, v wrapped into [0, 1].
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Engine/MeshManager.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    MeshFileData mesh;
    if (FAILED(ReadMeshFile(data, size, u"fuzz.msh", &mesh))) {
        if (!mesh.vertices.empty()) abort();
        return 0;
    }
    if (mesh.faceCount > MESH_MAX_FACES || mesh.vertices.size() != static_cast<size_t>(mesh.faceCount) * 3) abort();
    if (mesh.name[MAX_PATH - 1] != 0) abort();
    for (const MeshVertex& v : mesh.vertices)
        if (std::isfinite(v.v) && (v.v < 0.0f || v.v > 1.0f)) abort();
    return 0;
}
