// The pack file reader: finds a named entry in a pack ("Sounds\sounds.sfp"
// under the data folder) and reads one entry into memory, or copies it out
// into the temporary file g_TempFilePath. Pack layout, little-endian, no padding: u8 version (1),
// u32 count, count records {u8 length, name bytes, u32 size}, then the data
// back to back in directory order. Every call walks the directory again.
#pragma once

#include <cstdio>
#include <vector>

#include "Platform/Types.h"

class CFileLibrary {
public:
    CFileLibrary();
    ~CFileLibrary();
    CFileLibrary(const CFileLibrary&) = delete;
    CFileLibrary& operator=(const CFileLibrary&) = delete;

    // Index of the entry whose name equals name exactly, or -1.
    int32_t FindEntry(const WCHAR* packPath, const char* name);
    // Size of entry index, or -1; leaves the pack open at its first data byte.
    int64_t SeekEntry(const WCHAR* packPath, uint32_t index);
    // Reads entry index whole: S_OK, or E_FAIL (out is then empty). An entry
    // of no bytes fails as well.
    HRESULT ReadEntry(const WCHAR* packPath, uint32_t index, std::vector<uint8_t>& out);
    // Writes entry index to the temporary file: 0, or E_FAIL.
    HRESULT ExtractEntry(const WCHAR* packPath, uint32_t index);
    void Close();
    // The size the pack's file claims, or -1 when it cannot be opened. A
    // pack above kMaxSoundPackBytes finds and reads nothing.
    int64_t PackSize(const WCHAR* packPath);

    FILE* m_File;

private:
    bool Open(const WCHAR* packPath);
};

extern CFileLibrary g_FileLibrary;
