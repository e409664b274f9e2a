// CFileLibrary: opening a pack under the data folder, walking its directory
// to find an entry by name or place, reading an entry into memory and copying
// one out into the temporary file.
#include "Engine/PackFile.h"

#include <cstring>
#include <vector>

#include "Engine/Common.h"
#include "Platform/Files.h"

namespace {

// Reads exactly n bytes; false at the end of the file.
bool ReadExact(FILE* f, void* dst, size_t n) { return fread(dst, 1, n, f) == n; }

bool ReadU32Exact(FILE* f, uint32_t& v) {
    uint8_t b[4];
    if (!ReadExact(f, b, 4)) return false;
    v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
        (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

// One directory record; false when the directory ends early, or runs past
// the largest pack read (a file that claims no size and never ends).
bool ReadRecord(FILE* f, char* name, uint8_t& len, uint32_t& size) {
    const long pos = ftell(f);
    if (pos < 0 || static_cast<uint64_t>(pos) > kMaxSoundPackBytes) return false;
    if (!ReadExact(f, &len, 1)) return false;
    if (len && !ReadExact(f, name, len)) return false;
    name[len] = 0;
    return ReadU32Exact(f, size);
}

int64_t FileSize(FILE* f) {
    long pos = ftell(f);
    if (pos < 0 || fseek(f, 0, SEEK_END) != 0) return -1;
    long end = ftell(f);
    fseek(f, pos, SEEK_SET);
    return end;
}

// The pack's file under the data folder, open for reading, or null.
FILE* OpenPack(const WCHAR* packPath) {
    WCHAR path[MAX_PATH];
    if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\%s", g_DataFolder, packPath))) return nullptr;
    return OpenFileW(path, "rb");
}

}  // namespace

CFileLibrary::CFileLibrary() : m_File(nullptr) {}

CFileLibrary::~CFileLibrary() { Close(); }

void CFileLibrary::Close() {
    if (m_File) {
        fclose(m_File);
        m_File = nullptr;
    }
}

bool CFileLibrary::Open(const WCHAR* packPath) {
    Close();
    m_File = OpenPack(packPath);
    if (m_File && FileSize(m_File) > static_cast<int64_t>(kMaxSoundPackBytes)) Close();
    return m_File != nullptr;
}

int64_t CFileLibrary::PackSize(const WCHAR* packPath) {
    Close();
    FILE* f = OpenPack(packPath);
    if (!f) return -1;
    const int64_t size = FileSize(f);
    fclose(f);
    return size;
}

int32_t CFileLibrary::FindEntry(const WCHAR* packPath, const char* name) {
    if (!Open(packPath)) return -1;
    uint8_t version = 0;
    uint32_t count = 0;
    int32_t found = -1;
    if (ReadExact(m_File, &version, 1) && version == 1 && ReadU32Exact(m_File, count) && name && name[0]) {
        size_t wanted = strlen(name);
        char stored[260];
        for (uint32_t i = 0; i < count && i < 0x7FFFFFFFu; ++i) {
            uint8_t len = 0;
            uint32_t size = 0;
            if (!ReadRecord(m_File, stored, len, size)) break;  // directory ends early
            if (len == wanted && memcmp(stored, name, len) == 0) {
                found = static_cast<int32_t>(i);
                break;
            }
        }
    }
    Close();
    return found;
}

int64_t CFileLibrary::SeekEntry(const WCHAR* packPath, uint32_t index) {
    if (!Open(packPath)) return -1;
    uint8_t version = 0;  // not tested here
    uint32_t count = 0;
    if (!ReadExact(m_File, &version, 1) || !ReadU32Exact(m_File, count) || index > count) {
        Close();
        return -1;
    }
    const int64_t fileSize = FileSize(m_File);
    uint64_t offset = 0;  // data bytes of the entries before index
    int64_t kept = -1;
    char stored[260];
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t len = 0;
        uint32_t size = 0;
        // A directory that ends early has no trustworthy data positions.
        if (!ReadRecord(m_File, stored, len, size)) {
            Close();
            return -1;
        }
        if (i < index) offset += size;
        else if (i == index) kept = size;
        // Nothing lies beyond the end of the file (this also keeps the sum
        // from wrapping).
        if (fileSize < 0 || offset > static_cast<uint64_t>(fileSize)) {
            Close();
            return -1;
        }
    }
    const int64_t dataStart = ftell(m_File);
    const uint64_t begin = static_cast<uint64_t>(dataStart) + offset;
    const uint64_t end = begin + static_cast<uint64_t>(kept < 0 ? 0 : kept);
    if (dataStart < 0 || end > static_cast<uint64_t>(fileSize) ||
        fseek(m_File, static_cast<long>(begin), SEEK_SET) != 0) {
        Close();
        return -1;
    }
    // The index equal to the count names no entry: -1, with the pack left
    // open behind the last entry's data.
    return kept;
}

HRESULT CFileLibrary::ReadEntry(const WCHAR* packPath, uint32_t index, std::vector<uint8_t>& out) {
    out.clear();
    int64_t size = SeekEntry(packPath, index);
    if (size <= 0) {
        Close();
        return E_FAIL;
    }
    out.resize(static_cast<size_t>(size));
    const bool read = fread(out.data(), 1, out.size(), m_File) == out.size();
    Close();
    if (!read) {
        out.clear();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CFileLibrary::ExtractEntry(const WCHAR* packPath, uint32_t index) {
    std::vector<uint8_t> bytes;
    if (FAILED(ReadEntry(packPath, index, bytes))) return E_FAIL;
    FILE* out = OpenPrivateFileW(g_TempFilePath);
    if (!out) return E_FAIL;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (fclose(out) != 0) ok = false;
    return ok ? S_OK : E_FAIL;
}
