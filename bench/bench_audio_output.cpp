// The audio thread against a real output: the device opened as the game
// opens it, a looping sound playing, the main thread asleep; the CPU time the
// process spends (all of it on the audio thread) over the run, as a share of
// one core, and how long closing the device then takes. Run it against an
// output that never blocks to see the pacing:
//   SDL_AUDIODRIVER=alsa AUDIODEV=null bench_audio_output 10
// and against the default device or SDL's dummy driver for comparison.
// Usage: bench_audio_output [SECONDS] (default 5).
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Platform/Audio.h"

namespace {
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    CAudioDevice* device = nullptr;
    if (FAILED(CAudioDevice::Create(&device))) {
        fprintf(stderr, "bench_audio_output: no output device\n");
        return 1;
    }
    // One second of a 440 Hz tone, stereo, looping; four voices of it.
    std::vector<int16_t> tone(2 * 44100);
    for (size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / 44100.0));
    CAudioBuffer* voice = nullptr;
    if (FAILED(device->Mixer().CreateBuffer(AudioFormat{2, 44100}, tone.data(), tone.size() / 2, &voice))) return 1;
    for (int i = 0; i < 4; ++i) {
        CAudioBuffer* copy = nullptr;
        device->Mixer().DuplicateBuffer(voice, &copy);
        if (copy) copy->Play(AUDIO_PLAY_LOOPING);
    }
    voice->Play(AUDIO_PLAY_LOOPING);

    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    const uint64_t waits = device->PacedWaits();
    // Closing: the audio thread is most likely in a paced wait.
    const auto c0 = std::chrono::steady_clock::now();
    device->Release();
    const double close = std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
    printf("bench_audio_output: %.2f s of CPU in %.2f s: %.1f %% of a core; %llu paced waits; closed in %.1f ms\n",
           cpu, wall, 100.0 * cpu / wall, static_cast<unsigned long long>(waits), 1000.0 * close);
    return 0;
}
