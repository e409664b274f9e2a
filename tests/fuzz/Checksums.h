// Mends the checksums of Ogg pages and PNG chunks in place, so that bytes
// changed by a fuzzer or a test still reach the decoder behind the check.
#pragma once

#include <cstddef>
#include <cstdint>

// Every whole page found by scanning for "OggS" gets the checksum of what it
// holds now; the bytes between pages and a page cut short stay as they are.
void MendOggChecksums(uint8_t* data, size_t size);

// In a file that opens with the PNG signature, every whole chunk gets the
// checksum of its type and data now; the walk stops at a length that runs
// past the end.
void MendPngChecksums(uint8_t* data, size_t size);
