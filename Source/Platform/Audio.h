// The audio layer in place of DirectSound: a software mixer of sound buffers
// (volume and pan in hundredths of a decibel, a playback frequency with
// linear-interpolating resampling, duplicates that share their samples) and
// the output device that feeds it to SDL audio at 44100 Hz, 16-bit stereo.
//
// The mixer itself knows nothing of SDL: CAudioMixer::Mix fills a block of
// interleaved stereo frames and is called by the device's audio callback, or
// directly by tests, sample by sample.
//
// Files by concern:
//   AudioMixer.cpp   the mixer and its sound buffers
//   AudioDevice.cpp  the output device and its pacing
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Types.h"

// Buffer status bits.
constexpr DWORD AUDIO_STATUS_PLAYING = 0x1;
constexpr DWORD AUDIO_STATUS_BUFFERLOST = 0x2;  // never set here: buffers are never lost
constexpr DWORD AUDIO_STATUS_LOOPING = 0x4;
constexpr DWORD AUDIO_STATUS_TERMINATED = 0x20;
// Play flags.
constexpr DWORD AUDIO_PLAY_LOOPING = 0x1;

// Volume and pan ranges, hundredths of a decibel; frequency range in Hz.
constexpr int32_t AUDIO_VOLUME_MIN = -10000;
constexpr int32_t AUDIO_VOLUME_MAX = 0;
constexpr int32_t AUDIO_PAN_LEFT = -10000;
constexpr int32_t AUDIO_PAN_RIGHT = 10000;
constexpr DWORD AUDIO_FREQUENCY_MIN = 100;
constexpr DWORD AUDIO_FREQUENCY_MAX = 200000;

// The output rate of the mixer and the device.
constexpr DWORD AUDIO_OUTPUT_RATE = 44100;

// The sample format of a buffer: signed 16-bit PCM, interleaved.
struct AudioFormat {
    WORD channels = 2;        // 1 or 2
    DWORD sampleRate = 44100;  // the buffer's own frequency at creation
};

// Linear gain of an attenuation in hundredths of a decibel (0 gives 1,
// -10000 and below give silence).
float AttenuationToGain(int32_t hundredthsDb);

class CAudioMixer;

// One voice: shared sample memory plus its own position, state, volume, pan
// and frequency. Created and released through its mixer; every call may run
// while the mixer is mixing on the audio thread.
class CAudioBuffer {
public:
    HRESULT Play(DWORD flags);  // from the current position; AUDIO_PLAY_LOOPING loops
    HRESULT Stop();             // keeps the position
    HRESULT SetCurrentPosition(DWORD frame);
    HRESULT GetCurrentPosition(DWORD* frame) const;
    HRESULT GetStatus(DWORD* status) const;
    HRESULT SetVolume(int32_t hundredthsDb);  // -10000 .. 0
    HRESULT GetVolume(int32_t* hundredthsDb) const;
    HRESULT SetPan(int32_t hundredthsDb);  // -10000 (left only) .. 10000 (right only)
    HRESULT GetPan(int32_t* hundredthsDb) const;
    HRESULT SetFrequency(DWORD hz);  // 100 .. 200000
    HRESULT GetFrequency(DWORD* hz) const;
    const AudioFormat& Format() const { return m_Format; }
    DWORD Frames() const;
    // The voice's sample memory, the same for a voice and its duplicates.
    const int16_t* SampleData() const { return m_Samples->data(); }

private:
    friend class CAudioMixer;
    CAudioBuffer(CAudioMixer* mixer, std::shared_ptr<const std::vector<int16_t>> samples, AudioFormat format);

    CAudioMixer* m_Mixer;
    std::shared_ptr<const std::vector<int16_t>> m_Samples;
    AudioFormat m_Format;
    double m_Position = 0.0;  // in source frames
    bool m_Playing = false;
    bool m_Looping = false;
    int32_t m_Volume = 0;
    int32_t m_Pan = 0;
    DWORD m_Frequency;
    float m_GainLeft = 1.0f, m_GainRight = 1.0f;  // from volume and pan
    void UpdateGains();
};

class CAudioMixer {
public:
    CAudioMixer();
    ~CAudioMixer();
    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

    // A buffer holding a copy of the given interleaved samples (frames x
    // channels values). E_INVALIDARG for an empty buffer or a channel count
    // other than 1 or 2.
    HRESULT CreateBuffer(const AudioFormat& format, const int16_t* samples, size_t frames, CAudioBuffer** out);
    // A new voice over the same samples, idle at position 0, with the
    // original's volume, pan and frequency.
    HRESULT DuplicateBuffer(CAudioBuffer* original, CAudioBuffer** out);
    // Stops and frees a voice (the samples live on while a duplicate uses them).
    void ReleaseBuffer(CAudioBuffer* buffer);
    size_t BufferCount() const;

    // Mixes every playing voice into frames interleaved stereo frames at
    // AUDIO_OUTPUT_RATE, clipping to 16 bits. Advances the voices.
    void Mix(int16_t* out, size_t frames);

private:
    friend class CAudioBuffer;
    mutable std::mutex m_Lock;
    std::vector<std::unique_ptr<CAudioBuffer>> m_Buffers;
    std::vector<float> m_Scratch;
};

// Paces an output by the output rate. SDL asks for the next block as soon
// as the device has taken the last one: a real device takes blocks only as
// fast as it plays them, but an output that never blocks (a null device)
// would have the audio thread mix without a pause. The pacer counts the
// frames handed to the output against those its clock allows since the
// first block: the output rate with a margin (a device whose clock runs a
// little fast is never held back) and a lead (the device's own buffering);
// when more have gone, the audio thread waits for the clock to catch up.
// An output that falls behind (a stall) makes up at most the lead at once.
class CAudioPacer {
public:
    // The frames the output may run ahead of (or behind) the clock.
    static constexpr double kLeadFrames = 8192.0;
    // The rate the clock allows, a little above the output rate.
    static constexpr double kRateMargin = 1.05;

    // `frames` were just mixed at nowNs (a monotonic clock, in nanoseconds):
    // how long to wait, in nanoseconds, before handing them over.
    int64_t Pace(int64_t nowNs, size_t frames);

private:
    bool m_Started = false;
    int64_t m_OriginNs = 0;  // the clock's start, moved on after a stall
    double m_Frames = 0.0;   // frames handed out since then
};

// The output device: SDL audio on the default device, pulling from a mixer.
class CAudioDevice {
public:
    ~CAudioDevice();
    CAudioDevice(const CAudioDevice&) = delete;
    CAudioDevice& operator=(const CAudioDevice&) = delete;

    // Opens the default output device at 44100 Hz, 16-bit stereo and starts
    // it. Fails (E_FAIL, nothing created) when no device can be opened.
    static HRESULT Create(CAudioDevice** out);
    // A device with no output at all: its mixer runs only when Mix is called
    // (tests and benchmarks drive it by hand).
    static CAudioDevice* CreateManual();
    // The output format asked for by the game; only 16-bit PCM with 1 or 2
    // channels is accepted (the device itself always runs 44100 Hz stereo).
    HRESULT SetFormat(WORD channels, DWORD sampleRate, WORD bitsPerSample);
    // Closes the output: a paced wait in progress ends at once, so closing
    // takes no longer than the block being mixed.
    void Release() { delete this; }

    CAudioMixer& Mixer() { return m_Mixer; }
    bool IsManual() const { return m_Manual; }
    // How many blocks the pacer has held back so far.
    uint64_t PacedWaits() const { return m_PacedWaits.load(); }

    // The output's callback on the audio thread: mixes the block, then waits
    // as the pacer says before the output takes it. The output holds its
    // lock around the call, which closing the output has to take: the wait
    // ends early once the device closes, and no block waits after that.
    void Fill(int16_t* out, size_t frames);

private:
    CAudioDevice() = default;
    void StartNullOutput();
    void StopPacing();

    CAudioMixer m_Mixer;
    CAudioPacer m_Pacer;
    bool m_Manual = false;
    uint32_t m_DeviceId = 0;
    bool m_SubsystemStarted = false;
    // Wakes a paced wait when the device closes.
    std::mutex m_WaitLock;
    std::condition_variable m_WaitWake;
    std::atomic<bool> m_Closing{false};
    std::atomic<uint64_t> m_PacedWaits{0};
    // The null output's thread and the lock it holds around each block.
    std::thread m_NullThread;
    std::mutex m_NullLock;
    bool m_NullStop = false;
};

// What CAudioDevice::Create makes: the real SDL output (the default), a
// manual device (tests and benchmarks that drive the mixer by hand), a
// failure as if no device were present (tests of the silent run), or an
// output of the device's own that takes every block at once, holding a lock
// around each as SDL does, the way a null sound device behaves (tests of the
// pacing and of closing) in blocks of nullBlockFrames (SDL's are 1024; a
// block of seconds makes each paced wait that long).
enum class AudioDeviceMode { Output, Manual, NoDevice, NullOutput };
void SetAudioDeviceMode(AudioDeviceMode mode, size_t nullBlockFrames = 1024);
