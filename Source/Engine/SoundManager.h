// The sound manager: starts the audio device, reads the sound list
// ("Sounds\sounds.xml" under the data folder), decodes every listed Ogg Vorbis
// sound from the pack into 16-bit PCM, gives each sound a buffer plus
// duplicates so it can sound several times at once, and plays, stops, pans,
// tunes and fades sounds by index. Sounds belong to groups ("sounds" for
// effects, "music" for the two music loops) with their own volumes; fades
// advance in steps of 0.05 every 0.1 s from Update.
//
// Files by concern:
//   SoundManager.cpp  the device start, playback, volumes, fades, release
//   SoundLoading.cpp  the sound list, the pack lookup and extraction, the Ogg
//                     Vorbis decoding, the buffers of a new sound
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Engine/ContentIds.h"
#include "Platform/Audio.h"
#include "Platform/Types.h"

// The PCM format of a sound's data.
struct SoundFormat {
    WORD formatTag = 1;  // PCM
    WORD channels = 0;
    DWORD samplesPerSec = 0;
    DWORD avgBytesPerSec = 0;
    WORD blockAlign = 0;
    WORD bitsPerSample = 16;
    WORD extraSize = 0;
};

struct SoundEntry {
    float frequency = 1.0f;  // playback rate = sample rate x this
    float pan = 0.0f;        // -1 left .. 1 right
    float volume = 1.0f;     // the current level, moved by fades
    float targetVolume = 1.0f;
    int32_t fading = 0;      // 1 while a fade runs
    int32_t nextBuffer = 0;  // the buffer the next play uses
    int32_t bufferCount = 1;
    CAudioBuffer** buffers = nullptr;  // bufferCount voices; 0 the original, the rest duplicates
    SoundFormat format;
    float maxVolume = 1.0f;      // every volume is multiplied by it
    float nominalVolume = 1.0f;  // the last volume asked for; a hard stop returns to it
    uint32_t id = 0;
    uint32_t group = 0;
};

// Results of LoadOggFile.
constexpr int32_t OGG_OK = 0;
constexpr int32_t OGG_CANNOT_OPEN = -1;
constexpr int32_t OGG_NOT_VORBIS = 1;
constexpr int32_t OGG_NO_MEMORY = 2;
constexpr int32_t OGG_TOO_LONG = 3;  // more samples than the decode may hold

// All the sound that one sound list decodes, together. The game's own list
// decodes 17.2 MiB (its two music loops 14.3 MiB of it): this leaves room
// for nearly three times that.
constexpr size_t kSoundBudgetBytes = size_t(48) << 20;

// Decodes a whole Ogg Vorbis file into 16-bit PCM (interleaved samples):
// OGG_OK, OGG_CANNOT_OPEN, OGG_NOT_VORBIS (also: not seekable, or a channel
// count other than 1 or 2), OGG_NO_MEMORY, OGG_TOO_LONG (more than maxBytes
// of samples), or the decoder's negative error.
int32_t LoadOggFile(const WCHAR* path, std::vector<int16_t>& samples, SoundFormat* format,
                    size_t maxBytes = kSoundBudgetBytes);
// The same for a stream held in memory (OGG_CANNOT_OPEN when there are no bytes).
int32_t DecodeOggBytes(const uint8_t* data, size_t size, std::vector<int16_t>& samples, SoundFormat* format,
                       size_t maxBytes = kSoundBudgetBytes);

// Volume 0..1 to an attenuation in hundredths of a decibel: 3500 x log10(v),
// truncated toward zero, -10000 at or below 0 (and never below), 0 at or above 1.
int32_t VolumeToAttenuation(float v);

class CSoundManager {
public:
    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Starts the audio device. The mixer needs no window; the start-up passes
    // its own, which is not used.
    HRESULT Init(void* window, WORD channels, DWORD samplesPerSec, WORD bitsPerSample);
    HRESULT LoadSoundsXML(const WCHAR* path);
    HRESULT AddSound(const WCHAR* path, uint32_t id, uint32_t group, int32_t bufferCount, float maxVolume, float pan,
                     float frequency, int32_t* outIndex = nullptr);
    // The same for samples already decoded (interleaved, in format's layout).
    HRESULT AddSound(const SoundFormat& format, const std::vector<int16_t>& samples, uint32_t id, uint32_t group,
                     int32_t bufferCount, float maxVolume, float pan, float frequency, int32_t* outIndex = nullptr);
    // A new sound over the samples of sound `original` (no copy of them).
    HRESULT AddSoundSharing(int32_t original, uint32_t id, uint32_t group, int32_t bufferCount, float maxVolume,
                            float pan, float frequency, int32_t* outIndex = nullptr);

    // flags: AUDIO_PLAY_LOOPING (1) loops.
    void Play(Sound index, DWORD flags);
    // A sound fading out toward silence (a stop with fade under way) counts as
    // not playing, so that a caller that starts it again when it is not
    // playing gets a clean restart from Play.
    bool IsPlaying(Sound index);
    void SetVolume(Sound index, float volume, bool fade, bool allBuffers);
    void SetFrequency(Sound index, float multiplier);
    void SetGroupVolume(const char* group, float volume, bool fade);
    void Stop(Sound index, bool fade, bool rewind);
    void StopGroup(const char* group, bool fade, bool rewind);
    // Once per frame with the elapsed seconds: advances the fades.
    void Update(float dt);
    void ReleaseAll();

    int32_t GetSoundCount() const { return static_cast<int32_t>(m_Sounds.size()); }
    bool IsInitialized() const { return m_Initialized; }

    // Pushes volume, frequency and pan to the sound's buffers (all, or only
    // the idle ones).
    void ApplyParams(int32_t index, bool allBuffers);
    HRESULT RestoreBuffer(CAudioBuffer* buffer, bool* restored);

    CAudioDevice* m_pDevice;
    bool m_Initialized;
    std::vector<SoundEntry*> m_Sounds;
    float m_FadeTimer;
    // The budget of decoded samples for one sound list, in bytes.
    size_t m_SoundBudget = kSoundBudgetBytes;

private:
    // False for an index outside the sounds, told once per operation and
    // index: a sound that failed to load is asked for at every play.
    bool ValidIndex(int32_t index, const WCHAR* operation);
    std::set<std::pair<std::u16string, int32_t>> m_BadIndexesTold;
    bool IsAnyBufferPlaying(const SoundEntry& s) const;
    bool IsFadingOut(const SoundEntry& s) const;
    // What ApplyParams gives each buffer besides the volume.
    struct BufferTuning {
        float frequency = 0.0f;  // samples per second
        float pan = 0.0f;        // hundredths of a decibel, -3500 to 3500
    };
    // Sets the attenuation, and the tuning when there is one, on the sound's
    // buffers (all, or only the idle ones), in slot order.
    void SetBuffers(SoundEntry& s, bool allBuffers, int32_t attenuation, const BufferTuning* tuning);
    void FreeEntry(SoundEntry* s);
    // The sound entry over a first voice, made by AddSound and AddSoundSharing.
    HRESULT AddEntry(CAudioBuffer* first, const SoundFormat& format, uint32_t id, uint32_t group, int32_t bufferCount,
                     float maxVolume, float pan, float frequency, int32_t* outIndex);
};

extern CSoundManager* g_pSoundManager;

// Plays a sound once through the game's sound manager; nothing when there is
// none (tools and tests that run without one).
void PlaySound(Sound sound);
// The same, unless the sound is already playing.
void PlaySoundUnlessPlaying(Sound sound);
