// Fuzzes the pack reader: any bytes as "Data\Sounds\sounds.sfp". Lookups,
// seeks and extractions must fail cleanly or agree with each other: a found
// index can be sought, a sought size fits in the file, and an extraction
// writes exactly that many bytes.
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Engine/Common.h"
#include "Engine/PackFile.h"
#include "FuzzSupport.h"
#include "Platform/Files.h"

namespace {

const WCHAR* kPack = u"Sounds\\sounds.sfp";

int64_t TempSize() {
    struct stat st{};
    if (stat(NativePath(g_TempFilePath).c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// A successful seek names bytes that are really there.
int64_t CheckSeek(CFileLibrary& lib, uint32_t index, size_t packSize) {
    int64_t size = lib.SeekEntry(kPack, index);
    if (size < -1 || size > static_cast<int64_t>(packSize)) abort();
    if (size > 0) {
        if (!lib.m_File) abort();
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        if (fread(bytes.data(), 1, bytes.size(), lib.m_File) != bytes.size()) abort();
    }
    lib.Close();
    return size;
}

// An extraction writes exactly the sought size, or fails.
void CheckExtract(CFileLibrary& lib, uint32_t index, size_t packSize) {
    int64_t size = CheckSeek(lib, index, packSize);
    HRESULT hr = lib.ExtractEntry(kPack, index);
    if (lib.m_File) abort();  // closed after every extraction attempt
    if (hr == S_OK) {
        if (size <= 0 || TempSize() != size) abort();
    } else if (hr != E_FAIL || size > 0) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    FuzzUseTempFolders();
    FuzzWriteFile("Data/Sounds/sounds.sfp", data, size);

    CFileLibrary lib;
    // Names to look for: a few fixed ones and the first record's own name.
    std::string names[3] = {"s03_click.ogg", "a", ""};
    if (size > 5 && data[5] > 0 && size >= 6u + data[5]) names[2].assign(reinterpret_cast<const char*>(data + 6), data[5]);
    int32_t found = -1;
    for (const std::string& name : names) {
        if (name.find('\0') != std::string::npos) continue;
        int32_t idx = lib.FindEntry(kPack, name.c_str());
        if (lib.m_File) abort();  // lookups leave the reader closed
        if (idx < -1) abort();
        if (idx >= 0 && found < 0) found = idx;
    }
    CheckExtract(lib, found >= 0 ? static_cast<uint32_t>(found) : 0u, size);
    for (uint32_t i = 1; i < 3; ++i) CheckSeek(lib, i, size);
    uint32_t count = 0;
    if (size >= 5) memcpy(&count, data + 1, 4);
    // The index equal to the count names no entry, nor does any beyond it.
    if (CheckSeek(lib, count, size) != -1) abort();
    if (count < UINT32_MAX && CheckSeek(lib, count + 1, size) != -1) abort();
    return 0;
}
