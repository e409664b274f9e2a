// The checksum mending of Checksums.h, with libogg's page checksum and
// zlib's CRC-32.
#include "Checksums.h"

#include <ogg/ogg.h>
#include <zlib.h>

#include <cstring>

namespace {

// Byte 26 of a page header is its segment count, and that many lacing bytes follow from offset 27.
constexpr size_t kOggHeader = 27;  // up to and with the segment count

}  // namespace

void MendOggChecksums(uint8_t* data, size_t size) {
    size_t at = 0;
    while (at + kOggHeader <= size) {
        // A position that does not start "OggS" moves on one byte, so bytes between pages are left
        // alone.
        if (data[at] != 'O' || data[at + 1] != 'g' || data[at + 2] != 'g' || data[at + 3] != 'S') {
            ++at;
            continue;
        }
        const size_t segments = data[at + 26];
        const size_t header = kOggHeader + segments;
        if (at + header > size) {
            ++at;
            continue;
        }
        size_t body = 0;
        // The body length is the sum of the lacing values; for example, 255 and 10 give 265 bytes.
        for (size_t i = 0; i < segments; ++i) body += data[at + kOggHeader + i];
        if (at + header + body > size) {
            ++at;
            continue;
        }
        ogg_page page;
        page.header = data + at;
        page.header_len = static_cast<long>(header);
        page.body = data + at + header;
        page.body_len = static_cast<long>(body);
        // libogg computes the CRC over header and body and stores it in the header's checksum
        // field.
        ogg_page_checksum_set(&page);
        // Skipping the whole page keeps an "OggS" inside a body from being taken as a page.
        at += header + body;
    }
}

void MendPngChecksums(uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return;
    size_t at = sizeof kSignature;
    while (at + 12 <= size) {
        const size_t length = static_cast<size_t>(data[at]) << 24 | static_cast<size_t>(data[at + 1]) << 16 |
                              static_cast<size_t>(data[at + 2]) << 8 | data[at + 3];
        // Testing against size - at - 12 never adds the untrusted length, and the loop condition
        // keeps this subtraction from wrapping.
        if (length > size - at - 12) break;
        // The CRC covers the 4 type bytes and the data, but not the length field.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), data + at + 4, static_cast<uInt>(length + 4));
        uint8_t* out = data + at + 8 + length;
        // The CRC is stored big-endian, like the length.
        out[0] = static_cast<uint8_t>(crc >> 24);
        out[1] = static_cast<uint8_t>(crc >> 16);
        out[2] = static_cast<uint8_t>(crc >> 8);
        out[3] = static_cast<uint8_t>(crc);
        at += 12 + length;
    }
}
