// Fuzz target: the PNG/JPEG texture loader on arbitrary bytes, through a file
// as the game loads them. An accepted image must give a power-of-two texture
// holding the image's size, with transparent padding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Platform/D3D.h"
#include "Platform/D3DInternal.h"
#include "Platform/Files.h"

namespace {

bool IsPow2(uint32_t v) { return v && !(v & (v - 1)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    static IDirect3DDevice9* device = CreateHeadlessDevice();
    static const std::string path = "/tmp/velmora_fuzz_image_" + std::to_string(getpid());
    if (!device) abort();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    D3DXIMAGE_INFO info;
    IDirect3DTexture9* tex = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileEx(device, GamePath(path).c_str(), &info, &tex);
    unlink(path.c_str());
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
