// The audio output device: SDL audio at 44100 Hz, 16-bit stereo, whose
// callback runs the mixer, paced by the output rate. SDL converts to the
// hardware's own format.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Platform/Audio.h"

namespace {

AudioDeviceMode g_Mode = AudioDeviceMode::Output;
size_t g_NullBlockFrames = 1024;

void SDLCALL FillAudio(void* user, Uint8* stream, int len) {
    static_cast<CAudioDevice*>(user)->Fill(reinterpret_cast<int16_t*>(stream),
                                           static_cast<size_t>(len) / (2 * sizeof(int16_t)));
}

int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void SetAudioDeviceMode(AudioDeviceMode mode, size_t nullBlockFrames) {
    g_Mode = mode;
    g_NullBlockFrames = nullBlockFrames > 0 ? nullBlockFrames : 1024;
}

int64_t CAudioPacer::Pace(int64_t nowNs, size_t frames) {
    const double perNs = static_cast<double>(AUDIO_OUTPUT_RATE) * kRateMargin / 1e9;
    if (!m_Started) {
        m_Started = true;
        m_OriginNs = nowNs;
        m_Frames = 0.0;
    }
    m_Frames += static_cast<double>(frames);
    const double ahead = m_Frames - static_cast<double>(nowNs - m_OriginNs) * perNs;
    if (ahead < -kLeadFrames) {
        // Behind by more than the lead: the clock starts again from here,
        // the lead ahead of the output.
        m_OriginNs = nowNs - static_cast<int64_t>((m_Frames + kLeadFrames) / perNs);
        return 0;
    }
    if (ahead <= kLeadFrames) return 0;
    return static_cast<int64_t>(std::ceil((ahead - kLeadFrames) / perNs));
}

void CAudioDevice::Fill(int16_t* out, size_t frames) {
    // The output holds its lock around this call (SDL its device lock), and
    // takes it again right after the block is handed over: a thread closing
    // the output waits for that lock, and would hardly ever get it from a
    // thread that spends nearly all its time waiting inside it. So the wait
    // ends as soon as the device closes, and a closing device hands over
    // silence at once.
    if (m_Closing.load()) {
        std::memset(out, 0, frames * 2 * sizeof(int16_t));
        return;
    }
    m_Mixer.Mix(out, frames);
    const int64_t wait = m_Pacer.Pace(MonotonicNs(), frames);
    if (wait <= 0) return;
    m_PacedWaits.fetch_add(1);
    std::unique_lock<std::mutex> hold(m_WaitLock);
    m_WaitWake.wait_for(hold, std::chrono::nanoseconds(wait), [this] { return m_Closing.load(); });
}

void CAudioDevice::StopPacing() {
    {
        std::lock_guard<std::mutex> hold(m_WaitLock);
        m_Closing = true;
    }
    m_WaitWake.notify_all();
}

void CAudioDevice::StartNullOutput() {
    m_NullThread = std::thread([this, frames = g_NullBlockFrames] {
        std::vector<int16_t> block(2 * frames);
        // As SDL's audio thread runs against an output that never blocks:
        // the lock around each block, taken again at once.
        for (;;) {
            std::lock_guard<std::mutex> hold(m_NullLock);
            if (m_NullStop) return;
            Fill(block.data(), frames);
        }
    });
}

CAudioDevice* CAudioDevice::CreateManual() {
    CAudioDevice* device = new CAudioDevice();
    device->m_Manual = true;
    return device;
}

HRESULT CAudioDevice::Create(CAudioDevice** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (g_Mode == AudioDeviceMode::NoDevice) return E_FAIL;
    if (g_Mode == AudioDeviceMode::Manual) {
        *out = CreateManual();
        return S_OK;
    }
    if (g_Mode == AudioDeviceMode::NullOutput) {
        *out = new CAudioDevice();
        (*out)->StartNullOutput();
        return S_OK;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "audio: SDL audio unavailable: %s\n", SDL_GetError());
        return E_FAIL;
    }
    CAudioDevice* device = new CAudioDevice();
    device->m_SubsystemStarted = true;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(AUDIO_OUTPUT_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = FillAudio;
    want.userdata = device;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        fprintf(stderr, "audio: no output device: %s\n", SDL_GetError());
        delete device;
        return E_FAIL;
    }
    device->m_DeviceId = id;
    SDL_PauseAudioDevice(id, 0);
    *out = device;
    return S_OK;
}

CAudioDevice::~CAudioDevice() {
    // First the wait in progress ends, so that the output's lock is free
    // again within one block.
    StopPacing();
    if (m_DeviceId != 0) {
        // Takes the device's lock, then waits for the audio thread to end.
        SDL_CloseAudioDevice(m_DeviceId);
        m_DeviceId = 0;
    }
    if (m_NullThread.joinable()) {
        {
            std::lock_guard<std::mutex> hold(m_NullLock);
            m_NullStop = true;
        }
        m_NullThread.join();
    }
    if (m_SubsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

HRESULT CAudioDevice::SetFormat(WORD channels, DWORD sampleRate, WORD bitsPerSample) {
    if ((channels != 1 && channels != 2) || bitsPerSample != 16 || sampleRate < AUDIO_FREQUENCY_MIN ||
        sampleRate > AUDIO_FREQUENCY_MAX)
        return E_INVALIDARG;
    return S_OK;
}
