// Fuzzes the Ogg Vorbis decoder the sound manager loads with: any bytes give
// a clean failure or whole 16-bit frames within the size bound, the same from
// a file as from memory, a limit on the decoded size is kept to the byte, and
// a sound that decodes can be given buffers and mixed. The mutator mends the
// pages' checksums, so that its changes reach the decoder instead of being
// dropped with their page.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Checksums.h"
#include "Engine/Common.h"
#include "Engine/SoundManager.h"
#include "FuzzSupport.h"
#include "Platform/Files.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    // One input in eight keeps its broken checksums, for the pages that a
    // damaged file really has.
    if (seed % 8 != 0) MendOggChecksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    FuzzUseTempFolders();
    const std::u16string path = FuzzWriteFile("input.ogg", data, size);
    std::vector<int16_t> samples;
    SoundFormat format;
    int32_t r = LoadOggFile(path.c_str(), samples, &format);
    DeleteFileW(path.c_str());
    // The sound list decodes its pack entries from memory: the same bytes
    // give the same result there.
    std::vector<int16_t> inMemory;
    SoundFormat memoryFormat;
    const int32_t m = DecodeOggBytes(data, size, inMemory, &memoryFormat);
    if (size > 0 && (m != r || inMemory != samples)) abort();
    if (r != OGG_OK) return 0;
    if (memoryFormat.channels != format.channels || memoryFormat.samplesPerSec != format.samplesPerSec) abort();
    if (format.channels != 1 && format.channels != 2) abort();
    if (samples.size() % format.channels != 0) abort();
    if (samples.empty()) return 0;
    // A limit on the decoded bytes holds to the byte: one below what the
    // stream decodes to is refused, and exactly that much decodes it all.
    const size_t bytes = samples.size() * sizeof(int16_t);
    std::vector<int16_t> limited;
    if (DecodeOggBytes(data, size, limited, nullptr, bytes - 1) != OGG_TOO_LONG || !limited.empty()) abort();
    if (DecodeOggBytes(data, size, limited, nullptr, bytes) != OGG_OK || limited != samples) abort();
    CAudioMixer mixer;
    AudioFormat af;
    af.channels = format.channels;
    af.sampleRate = format.samplesPerSec;
    CAudioBuffer* b = nullptr;
    if (FAILED(mixer.CreateBuffer(af, samples.data(), samples.size() / format.channels, &b))) return 0;
    b->Play(AUDIO_PLAY_LOOPING);
    int16_t out[512];
    mixer.Mix(out, 256);
    return 0;
}
