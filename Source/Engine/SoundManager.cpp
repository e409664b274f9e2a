// The sound manager's device start, playback, volumes, fades and release.
// Loading (the sound list and the Ogg decoding) is in SoundLoading.cpp.
#include "Engine/SoundManager.h"

#include <cmath>
#include <cstring>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"

namespace {

// Drives the audio device for the sound manager. Init creates the device and sets its format, and
// until it succeeds Play, IsPlaying, Stop, Update and the volume, frequency and group calls return
// at once. Each sound keeps its level, pan and rate in its SoundEntry, and ApplyParams and
// SetBuffers push these to the entry's buffers. A fade only sets a target and a flag; Update steps
// the level toward the target and ends a fade-out with a hard Stop. ReleaseAll frees every entry's
// buffers before it releases the device.
const char kSource[] = "Source\\Engine\\SoundManager";
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
// A full fade from 1 to 0 takes 20 steps, so about 2 seconds of Update time.
constexpr float kFadeStep = 0.05f;
constexpr float kFadeInterval = 0.1f;

// A null buffer or a failed status query counts as idle, so callers never need to check either
// case.
bool BufferPlaying(CAudioBuffer* b) {
    DWORD status = 0;
    if (!b || FAILED(b->GetStatus(&status))) return false;
    return status != 0 && status != AUDIO_STATUS_BUFFERLOST && status != AUDIO_STATUS_TERMINATED;
}

// Gives the playback rate in samples per second. For example, a 22050 Hz sound at multiplier 2
// gives 44100, while multiplier 20 would give 441000, which is cut to 200000.
float ClampedFrequency(const SoundEntry& s, float multiplier) {
    float f = static_cast<float>(s.format.samplesPerSec) * multiplier;
    if (!(f >= 100.0f)) f = 100.0f;  // also a multiplier that is not a number
    if (f > 200000.0f) f = 200000.0f;
    return f;
}

}  // namespace

int32_t VolumeToAttenuation(float v) {
    if (!(v > 0.0f)) return AUDIO_VOLUME_MIN;  // also not a number
    if (v >= 1.0f) return 0;
    // In single precision, as the curve's stated points (0.1 gives exactly
    // -3500) come out.
    float att = -3500.0f * std::log10(1.0f / v);
    int32_t a = att < -10000.0f ? AUDIO_VOLUME_MIN : static_cast<int32_t>(att);  // truncated toward zero
    return a < AUDIO_VOLUME_MIN ? AUDIO_VOLUME_MIN : a;
}

CSoundManager::CSoundManager() : m_pDevice(nullptr), m_Initialized(false), m_FadeTimer(0.0f) {}

CSoundManager::~CSoundManager() { ReleaseAll(); }

// The window argument is not used. Calling Init again first drops the device and every loaded
// sound. If the device cannot be created or its format cannot be set, m_pDevice stays null and
// m_Initialized stays false.
HRESULT CSoundManager::Init(void* window, WORD channels, DWORD samplesPerSec, WORD bitsPerSample) {
    if (m_pDevice) ReleaseAll();
    m_Initialized = false;
    HRESULT hr = CAudioDevice::Create(&m_pDevice);
    if (FAILED(hr)) {
        m_pDevice = nullptr;
        ReportError(REPORT_WARNING, kSource, __LINE__, u"Sound->Init->DirectSoundCreate8 failed (hr: %x)\n", hr);
        return hr;
    }
    hr = m_pDevice->SetFormat(channels, samplesPerSec, bitsPerSample);
    if (FAILED(hr)) {
        ReportError(REPORT_WARNING, kSource, __LINE__, u"Sound->Init->SetFormat failed (hr: %x)\n", hr);
        m_pDevice->Release();
        m_pDevice = nullptr;
        return hr;
    }
    m_Initialized = true;
    return S_OK;
}

// Reports go by the pair of operation and index, because emplace returns false for a pair that has
// already been told. ReleaseAll empties the set.
bool CSoundManager::ValidIndex(int32_t index, const WCHAR* operation) {
    if (index >= 0 && index < GetSoundCount()) return true;
    if (m_BadIndexesTold.emplace(operation, index).second)
        ReportError(REPORT_WARNING, kSource, __LINE__,
                    u"CSoundManager::%s - sound index out of bounds! (sound %d of %d; told once)\n", operation, index,
                    GetSoundCount());
    return false;
}

bool CSoundManager::IsAnyBufferPlaying(const SoundEntry& s) const {
    for (int32_t i = 0; i < s.bufferCount; ++i)
        if (BufferPlaying(s.buffers[i])) return true;
    return false;
}

bool CSoundManager::IsFadingOut(const SoundEntry& s) const { return s.fading == 1 && s.targetVolume <= 0.0f; }

void CSoundManager::ApplyParams(int32_t index, bool allBuffers) {
    if (index < 0 || index >= GetSoundCount()) return;
    SoundEntry& s = *m_Sounds[index];
    const int32_t attenuation = s.volume > 0.0f ? VolumeToAttenuation(s.maxVolume * s.volume) : AUDIO_VOLUME_MIN;
    BufferTuning tuning;
    tuning.frequency = ClampedFrequency(s, s.frequency);
    tuning.pan = (s.pan + 1.0f) * 0.5f * 7000.0f - 3500.0f;
    if (!(tuning.pan >= -3500.0f && tuning.pan <= 3500.0f)) tuning.pan = 0.0f;
    SetBuffers(s, allBuffers, attenuation, &tuning);
}

void CSoundManager::SetBuffers(SoundEntry& s, bool allBuffers, int32_t attenuation, const BufferTuning* tuning) {
    for (int32_t i = 0; i < s.bufferCount; ++i) {
        CAudioBuffer* b = s.buffers[i];
        if (!b) continue;
        // With allBuffers false, voices that are still sounding keep their settings, and only the
        // idle voices that a later Play may use are changed.
        if (!allBuffers && BufferPlaying(b)) continue;
        // A duplicate is given a different value first, so that it takes
        // the new one.
        if (i > 0) b->SetVolume(attenuation - 1);
        b->SetVolume(attenuation);
        if (!tuning) continue;
        b->SetFrequency(static_cast<DWORD>(tuning->frequency));
        b->SetPan(static_cast<int32_t>(tuning->pan));
    }
}

// The buffers are used in turn. With three of them, successive plays use 0, 1, 2, 0, so the fourth
// play cuts off the first if it is still sounding.
void CSoundManager::Play(Sound index, DWORD flags) {
    if (!m_Initialized) return;
    if (!ValidIndex(index, u"Play")) return;
    SoundEntry& s = *m_Sounds[index];
    // A sound on its way out (a stop with fade) would be cut by the fade's end:
    // stop it at once, rewound and back at its nominal volume, then play.
    if (IsFadingOut(s) && IsAnyBufferPlaying(s)) Stop(index, false, true);
    CAudioBuffer* b = s.buffers[s.nextBuffer];
    if (!b) {
        ReportError(REPORT_WARNING, kSource, __LINE__, u"pDSB is null!\n");
        return;
    }
    // Stopping the voice first makes it idle, so ApplyParams with allBuffers false also gives it
    // the current volume, rate and pan before it restarts from the beginning.
    if (BufferPlaying(b)) {
        b->Stop();
        ApplyParams(index, false);
        b->SetCurrentPosition(0);
    }
    if (FAILED(b->Play(flags))) ReportError(REPORT_WARNING, kSource, __LINE__, u"Could not play sound !!!\n");
    s.nextBuffer = (s.nextBuffer + 1) % s.bufferCount;
}

bool CSoundManager::IsPlaying(Sound index) {
    if (!m_Initialized) return false;
    if (!ValidIndex(index, u"IsPlaying")) return false;
    const SoundEntry& s = *m_Sounds[index];
    if (IsFadingOut(s)) return false;
    return IsAnyBufferPlaying(s);
}

// A volume outside 0..1, or not a number, is ignored. With fade set, only the target moves, and
// the buffers keep the level the sound is at now until Update steps it.
void CSoundManager::SetVolume(Sound index, float volume, bool fade, bool allBuffers) {
    if (!m_Initialized) return;
    if (!ValidIndex(index, u"SetVolume")) return;
    if (!(volume >= 0.0f && volume <= 1.0f)) return;
    SoundEntry& s = *m_Sounds[index];
    s.nominalVolume = volume;
    s.targetVolume = volume;
    if (!fade) {
        s.volume = volume;
        s.fading = 0;
    } else {
        s.fading = 1;
    }
    SetBuffers(s, allBuffers, VolumeToAttenuation(s.maxVolume * s.volume), nullptr);
}

// Only the voice that the next Play uses gets the new rate now. The others take it when
// ApplyParams next runs for this sound.
void CSoundManager::SetFrequency(Sound index, float multiplier) {
    if (!m_Initialized) return;
    if (!ValidIndex(index, u"SetFrequency")) return;
    if (!(multiplier > 0.0f)) return;
    SoundEntry& s = *m_Sounds[index];
    s.frequency = multiplier;
    CAudioBuffer* b = s.buffers[s.nextBuffer];
    if (b) b->SetFrequency(static_cast<DWORD>(ClampedFrequency(s, multiplier)));
}

// Groups are matched by the hash of the name. Every matching sound is set on all its buffers.
void CSoundManager::SetGroupVolume(const char* group, float volume, bool fade) {
    if (!m_Initialized || !group) return;
    uint32_t hash = HashCharsA(group, static_cast<int32_t>(strlen(group)));
    for (int32_t i = 0; i < GetSoundCount(); ++i)
        if (m_Sounds[i]->group == hash) SetVolume(static_cast<Sound>(i), volume, fade, true);
}

// If no buffer is playing, nothing changes, so a silent sound keeps its fade state. With fade set,
// the call only starts the fade and Update later finishes it. A sound whose level is already zero
// is stopped hard at once.
void CSoundManager::Stop(Sound index, bool fade, bool rewind) {
    if (!m_Initialized) return;
    if (!ValidIndex(index, u"Stop")) return;
    SoundEntry& s = *m_Sounds[index];
    if (!IsAnyBufferPlaying(s)) return;
    if (fade && s.volume > 0.0f) {
        s.targetVolume = 0.0f;
        s.fading = 1;
        return;
    }
    s.volume = s.nominalVolume;
    s.targetVolume = s.nominalVolume;
    s.fading = 0;
    for (int32_t i = 0; i < s.bufferCount; ++i) {
        CAudioBuffer* b = s.buffers[i];
        if (!b) continue;
        b->Stop();
        if (rewind) b->SetCurrentPosition(0);
    }
    // The next play sounds at the nominal volume, not where a fade left it.
    ApplyParams(index, true);
}

void CSoundManager::StopGroup(const char* group, bool fade, bool rewind) {
    if (!m_Initialized || !group) return;
    uint32_t hash = HashCharsA(group, static_cast<int32_t>(strlen(group)));
    for (int32_t i = 0; i < GetSoundCount(); ++i)
        if (m_Sounds[i]->group == hash) Stop(static_cast<Sound>(i), fade, rewind);
}

// The timer is topped up by one interval rather than reset, so any surplus time carries over. For
// example, a 0.25 s frame leaves the timer at -0.15, so the next call steps again. At most one
// step happens per call.
void CSoundManager::Update(float dt) {
    if (!m_Initialized) return;
    m_FadeTimer -= dt;
    if (m_FadeTimer > 0.0f) return;
    m_FadeTimer += kFadeInterval;
    for (int32_t i = 0; i < GetSoundCount(); ++i) {
        SoundEntry& s = *m_Sounds[i];
        if (s.fading != 1) continue;
        if (s.targetVolume > s.volume) {
            s.volume += kFadeStep;
            if (s.volume > s.targetVolume) {
                s.volume = s.targetVolume;
                s.fading = 0;
            }
            ApplyParams(i, true);
        } else if (s.targetVolume < s.volume) {
            s.volume -= kFadeStep;
            if (s.volume < s.targetVolume) {
                s.volume = s.targetVolume;
                s.fading = 0;
                // A fade-out that reaches silence ends in a hard, rewinding Stop. That Stop resets
                // the level to nominal, and the ApplyParams below pushes that level.
                if (s.volume <= 0.0f) Stop(static_cast<Sound>(i), false, true);
            }
            ApplyParams(i, true);
        }
    }
}

// Returns S_FALSE before Init, CO_E_NOTINITIALIZED for a null buffer, and E_FAIL when the status
// is unreadable or shows no loss. restored may be null.
HRESULT CSoundManager::RestoreBuffer(CAudioBuffer* buffer, bool* restored) {
    if (!m_Initialized) return S_FALSE;
    if (!buffer) return CO_E_NOTINITIALIZED;
    if (restored) *restored = false;
    DWORD status = 0;
    if (FAILED(buffer->GetStatus(&status))) return E_FAIL;
    // Our buffers keep their samples in memory: they are never lost.
    if (!(status & AUDIO_STATUS_BUFFERLOST)) return E_FAIL;
    if (restored) *restored = true;
    return S_OK;
}

// Each voice is handed back through m_pDevice's mixer, which is why ReleaseAll frees the entries
// before it releases the device.
void CSoundManager::FreeEntry(SoundEntry* s) {
    if (!s) return;
    for (int32_t i = 0; i < s->bufferCount && s->buffers; ++i) {
        if (!s->buffers[i]) continue;
        s->buffers[i]->Stop();
        if (m_pDevice) m_pDevice->Mixer().ReleaseBuffer(s->buffers[i]);
    }
    delete[] s->buffers;
    delete s;
}

// Clearing the told indexes means a newly loaded list reports bad indexes afresh.
void CSoundManager::ReleaseAll() {
    for (SoundEntry* s : m_Sounds) FreeEntry(s);
    m_Sounds.clear();
    m_BadIndexesTold.clear();
    if (m_pDevice) {
        m_pDevice->Release();
        m_pDevice = nullptr;
    }
    m_Initialized = false;
}

void PlaySound(Sound sound) {
    if (g_pSoundManager) g_pSoundManager->Play(sound, 0);
}

void PlaySoundUnlessPlaying(Sound sound) {
    if (g_pSoundManager && !g_pSoundManager->IsPlaying(sound)) g_pSoundManager->Play(sound, 0);
}
