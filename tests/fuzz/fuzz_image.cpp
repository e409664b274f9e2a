// Fuzz target: the PNG/JPEG texture loader on arbitrary bytes, through a file
// as the game loads them. An accepted image must give a power-of-two texture
// holding the image's size, with transparent padding. The mutator mends the
// PNG chunks' checksums, so that its changes reach the decoder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Checksums.h"
#include "FuzzSupport.h"
#include "Platform/D3D.h"
#include "Platform/D3DInternal.h"
#include "Platform/Files.h"

namespace {

bool IsPow2(uint32_t v) { return v && !(v & (v - 1)); }

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    // One input in eight keeps its broken checksums, for the chunks that a
    // damaged file really has.
    if (seed % 8 != 0) MendPngChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    static IDirect3DDevice9* device = CreateHeadlessDevice();
    if (!device) abort();
    FuzzUseTempFolders();
    const std::u16string path = FuzzWriteFile("input.img", data, size);

    D3DXIMAGE_INFO info;
    IDirect3DTexture9* tex = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileEx(device, path.c_str(), &info, &tex);
    DeleteFileW(path.c_str());
    if (FAILED(hr)) {
        if (tex) abort();
        return 0;
    }
    if (!tex || info.Width == 0 || info.Height == 0 || info.Width > kMaxImageSide || info.Height > kMaxImageSide)
        abort();
    const uint32_t w = tex->GetWidth(), h = tex->GetHeight();
    if (!IsPow2(w) || !IsPow2(h) || w < info.Width || h < info.Height || (w > 1 && w / 2 >= info.Width) || (h > 1 && h / 2 >= info.Height)) abort();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = (y < info.Height ? info.Width : 0); x < w; ++x)
            if (tex->Pixels()[static_cast<size_t>(y) * w + x] != 0) abort();
    tex->Release();
    return 0;
}
