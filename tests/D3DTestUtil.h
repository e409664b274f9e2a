// Helpers for the drawing-layer tests: a fresh temporary folder, image
// fixtures written on the fly (PNG through SavePixelsPNG, JPEG through
// libjpeg), the half-pixel projection the game draws with, and its blends
// and filters.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "Engine/Framework.h"
#include "Platform/D3D.h"
#include "Platform/Files.h"

namespace d3dtest {

// mkdtemp fills in the trailing six X's of the writable array with a unique name and creates that
// folder. When it fails, the shared /tmp is returned instead, so callers always get a usable
// non-empty path.
inline std::string MakeTempFolder() {
    char tmpl[] = "/tmp/velmora_d3d_XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? std::string(dir) : std::string("/tmp");
}

// The folder is made when the object is constructed and removed with all its contents when the
// object goes out of scope. Removal errors are swallowed through the error_code overload, so the
// destructor does not throw.
struct TempFolder {
    std::string path = MakeTempFolder();
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Only builds the native path of a file inside the folder; nothing is created on disk.
    std::string File(const char* name) const { return path + "/" + name; }
};

inline std::u16string Game(const std::string& native) { return GamePath(native); }

// Each 32-bit pixel is split into R from bits 16-23, G from 8-15 and B from 0-7, and the top byte
// is dropped. For example, 0xFF336699 becomes the row bytes 0x33, 0x66, 0x99. pixels must hold at
// least w*h entries in rows w apart. False only when the file cannot be opened or closed.
inline bool WriteJpeg(const std::string& path, const uint32_t* pixels, uint32_t w, uint32_t h, int quality = 95) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // jpeg_set_defaults must follow the in_color_space assignment, because it chooses its defaults
    // from the colour space.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(w * 3);
    // next_scanline goes up by one with each jpeg_write_scanlines call. It both indexes the source
    // row and ends the loop after row h-1.
    while (c.next_scanline < h) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t p = pixels[c.next_scanline * w + x];
            row[x * 3] = (p >> 16) & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

// A missing or unreadable file gives an empty vector, the same result as an empty file.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int ch;
    while ((ch = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(ch));
    std::fclose(f);
    return out;
}

// Does nothing when the file cannot be opened. An empty vector still creates or truncates the
// file.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The per-frame state the game sets: identity world and view, the half-pixel
// orthographic projection.
inline void SetGameTransforms(IDirect3DDevice9* dev) {
    D3DXMATRIX id, proj;
    D3DXMatrixIdentity(&id);
    ScreenProjection(&proj);
    dev->SetTransform(D3DTS_WORLD, &id);
    dev->SetTransform(D3DTS_VIEW, &id);
    dev->SetTransform(D3DTS_PROJECTION, &proj);
}

// The blends the game switches between: 0 off, 1 normal, 2 additive.
inline void SetBlend(IDirect3DDevice9* dev, int blend) {
    // The source factor is always SRCALPHA and only the destination factor changes. Mode 2 adds
    // the alpha-weighted source onto the target. Every other value uses inverse source alpha, so
    // values other than 0 and 2 act as normal.
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, blend != 0);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, blend == 2 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
}

// Smooth or nearest filtering on sampler 0.
inline void SetFilter(IDirect3DDevice9* dev, bool linear) {
    const DWORD f = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, f);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, f);
}

// Channel(0xFF336699, 8) takes bits 8-15 and returns 0x66, which is 102.
inline int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace d3dtest
