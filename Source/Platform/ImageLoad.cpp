// Image files: PNG (libpng) and JPEG (libjpeg-turbo) decoded into textures
// the way the game's loader expects them (power-of-two size, the image
// unscaled in the top left, transparent padding), and PNG writing for tests.
// A damaged file fails with an HRESULT; the reason is kept for diagnostics.
#include <SDL_endian.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "Platform/D3DInternal.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

// LoadImageFile reads the file under the picture size cap and picks a decoder from its leading
// bytes. The decoder checks the size and fills a zeroed buffer of the power-of-two texture size
// row by row, so the image sits at the top left and every padding pixel is 0, which is fully
// transparent. D3DXCreateTextureFromFileEx then checks that size against the renderer's limits,
// gives the buffer to a new texture and uploads it. Every failing step stores its reason in
// g_LastError, which each load clears first and GetLastImageLoadError returns, so it describes
// only the most recent load.
std::string g_LastError;

#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr png_uint_32 kPngFormat = PNG_FORMAT_BGRA;  // bytes B G R A = 0xAARRGGBB
constexpr J_COLOR_SPACE kJpegSpace = JCS_EXT_BGRA;
#else
// On big-endian hosts the bytes A R G B read as one uint32_t also give 0xAARRGGBB, so pixel values
// match on both byte orders.
constexpr png_uint_32 kPngFormat = PNG_FORMAT_ARGB;
constexpr J_COLOR_SPACE kJpegSpace = JCS_EXT_ARGB;
#endif

// Returns the smallest power of two at or above v: 300 gives 512, while 256 and 1 stay as they
// are.
uint32_t RoundUpPow2(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

struct Decoded {
    uint32_t width = 0, height = 0;  // the file's own size
    uint32_t texW = 0, texH = 0;     // rounded up to powers of two
};

bool CheckSize(Decoded& d) {
    // This runs before any pixel buffer exists, so a header that claims a huge size is refused
    // before memory is reserved.
    if (d.width == 0 || d.height == 0 || d.width > kMaxImageSide || d.height > kMaxImageSide) {
        g_LastError = FormatA("image size %ux%u is outside 1..%u", d.width, d.height, kMaxImageSide);
        return false;
    }
    d.texW = RoundUpPow2(d.width);
    d.texH = RoundUpPow2(d.height);
    return true;
}

// --- PNG --------------------------------------------------------------------
bool DecodePng(const std::vector<uint8_t>& bytes, Decoded& d, std::vector<uint32_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        g_LastError = std::string("PNG: ") + image.message;
        return false;
    }
    d.width = image.width;
    d.height = image.height;
    if (!CheckSize(d)) {
        png_image_free(&image);
        return false;
    }
    image.format = kPngFormat;
    // The buffer is zero-filled at the texture size. The decoder writes only the image's own rows
    // and columns, so everything else stays transparent black.
    pixels.assign(static_cast<size_t>(d.texW) * d.texH, 0u);
    // The stride is the texture width in bytes, so a 300x200 image in a 512x256 texture starts
    // each row 2048 bytes after the previous one.
    const png_int_32 stride = static_cast<png_int_32>(d.texW * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
        g_LastError = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    return true;
}

// --- JPEG -------------------------------------------------------------------
struct JpegError {
    jpeg_error_mgr mgr;  // first, so the library's pointer is ours
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit: it formats the library's message into the buffer, then jumps back to
// the setjmp in DecodeJpeg instead of returning.
void JpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

void JpegMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level < 0) {
        // A file cut short is damaged, not an image with a grey bottom.
        if (cinfo->err->msg_code == JWRN_JPEG_EOF) JpegFail(cinfo);
        cinfo->err->num_warnings++;
        return;
    }
    // Endless progressive scans are a known way to stall a decoder.
    if (cinfo->is_decompressor) {
        auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (dinfo->progressive_mode && dinfo->input_scan_number > 256) {
            std::snprintf(err->message, sizeof err->message, "too many progressive scans");
            longjmp(err->jump, 1);
        }
    }
}

// The decoder's failure text; out of line, so that no string lives in the
// frame that longjmp crosses.
[[gnu::noinline]] void SetJpegError(const char* message) { g_LastError = std::string("JPEG: ") + message; }

// Only trivially destructible locals live in this frame (longjmp crosses it).
bool DecodeJpeg(const std::vector<uint8_t>& bytes, Decoded& d, std::vector<uint32_t>& pixels) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::memset(&cinfo, 0, sizeof cinfo);
    err.message[0] = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegMessage;
    // setjmp returns nonzero after JpegFail or JpegMessage jumps here. The decompressor is then
    // destroyed and the message recorded.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        SetJpegError(err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    d.width = cinfo.image_width;
    d.height = cinfo.image_height;
    if (!CheckSize(d)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The output is four bytes per pixel in the same 0xAARRGGBB layout. The extended colour spaces
    // fill alpha with 0xFF, so image pixels are opaque.
    cinfo.out_color_space = kJpegSpace;
    jpeg_start_decompress(&cinfo);
    pixels.assign(static_cast<size_t>(d.texW) * d.texH, 0u);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline goes to row output_scanline of the texture, texW pixels apart, so padding
        // columns and rows stay zero.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + static_cast<size_t>(cinfo.output_scanline) * d.texW);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// --- Either -----------------------------------------------------------------
HRESULT LoadImageFile(const WCHAR* path, Decoded& d, std::vector<uint32_t>& pixels) {
    g_LastError.clear();
    if (!path) {
        g_LastError = "no path";
        return D3DERR_INVALIDCALL;
    }
    std::vector<uint8_t> bytes;
    ReadFailure why = ReadFailure::None;
    if (!ReadWholeFileW(path, bytes, kMaxPictureFileBytes, &why)) {
        g_LastError = "cannot read " + NativePath(path) + ": " + DescribeReadFailure(why, kMaxPictureFileBytes);
        // Every read failure, including a file over the limit, is reported as D3DERR_NOTFOUND,
        // with the reason kept in the text.
        return D3DERR_NOTFOUND;
    }
    static const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bool ok;
    // A PNG starts with its 8-byte signature; a JPEG starts with the FF D8 start-of-image marker
    // followed by another FF.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSig, 8) == 0) {
        ok = DecodePng(bytes, d, pixels);
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        ok = DecodeJpeg(bytes, d, pixels);
    } else {
        g_LastError = "neither PNG nor JPEG: " + NativePath(path);
        return D3DXERR_INVALIDDATA;
    }
    if (!ok) {
        g_LastError += " (" + NativePath(path) + ")";
        return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}

}  // namespace

const std::string& GetLastImageLoadError() { return g_LastError; }

HRESULT D3DXCreateTextureFromFileEx(IDirect3DDevice9* device, const WCHAR* path, D3DXIMAGE_INFO* info,
                                    IDirect3DTexture9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device || !device->m_Impl) return D3DERR_INVALIDCALL;
    Decoded d;
    std::vector<uint32_t> pixels;
    HRESULT hr = LoadImageFile(path, d, pixels);
    if (FAILED(hr)) return hr;
    const uint32_t maxW = device->GetMaxTextureWidth(), maxH = device->GetMaxTextureHeight();
    // A limit of zero means the renderer reports none, and that side of the check is skipped.
    if ((maxW && d.texW > maxW) || (maxH && d.texH > maxH)) {
        g_LastError = FormatA("texture %ux%u exceeds the renderer's %ux%u", d.texW, d.texH, maxW, maxH);
        return D3DERR_INVALIDCALL;
    }
    auto* texture = new IDirect3DTexture9(device, d.texW, d.texH);
    texture->m_Pixels.swap(pixels);
    if (!d3d::UploadTexture(texture)) {
        g_LastError = "cannot create the texture";
        texture->Release();
        return E_OUTOFMEMORY;
    }
    if (info) {
        *info = D3DXIMAGE_INFO{};
        info->Width = d.width;
        info->Height = d.height;
    }
    *out = texture;
    return S_OK;
}

bool SavePixelsPNG(const char* nativePath, const uint32_t* pixels, uint32_t w, uint32_t h) {
    if (!nativePath || !pixels || w == 0 || h == 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = kPngFormat;
    // pixels must hold w*h values packed without padding, in the same 0xAARRGGBB layout the loader
    // produces, with a stride of w*4 bytes.
    const int ok = png_image_write_to_file(&image, nativePath, 0, pixels, static_cast<png_int_32>(w * 4), nullptr);
    png_image_free(&image);
    return ok != 0;
}
