// Ogg Vorbis encoding of 16-bit PCM with libvorbisenc: variable bit rate at
// a given quality, a fixed stream serial, so the same samples always give the
// same bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace gen {

// interleaved: frames x channels samples. quality: -0.1 .. 1.0.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate, float quality,
                                     int serial = 0x56454C4D);

}  // namespace gen
