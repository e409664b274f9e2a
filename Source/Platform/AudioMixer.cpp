// The software mixer behind the sound buffers: voices over shared samples,
// each with its own position, loop flag, volume, pan and frequency, resampled
// by linear interpolation to the output rate and summed with clipping.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Audio.h"

// Converts hundredths of a decibel to a linear amplitude factor as 10^(dB/20). For example, -600
// gives 10^(-0.3), about 0.501. Any non-negative value gives full gain, and anything at or below
// AUDIO_VOLUME_MIN gives exact silence rather than a tiny factor.
float AttenuationToGain(int32_t hundredthsDb) {
    if (hundredthsDb >= 0) return 1.0f;
    if (hundredthsDb <= AUDIO_VOLUME_MIN) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0));
}

// ---------------------------------------------------------------------------
// CAudioBuffer

CAudioBuffer::CAudioBuffer(CAudioMixer* mixer, std::shared_ptr<const std::vector<int16_t>> samples, AudioFormat format)
    : m_Mixer(mixer), m_Samples(std::move(samples)), m_Format(format), m_Frequency(format.sampleRate) {}

// Whole frames in the shared sample vector: the interleaved sample count divided by the channel
// count.
DWORD CAudioBuffer::Frames() const {
    return static_cast<DWORD>(m_Samples->size() / m_Format.channels);
}

// Recomputes the cached per-side gains that Mix reads, so it must run after every volume or pan
// change. Pan only ever attenuates the opposite side: a pan of 600 multiplies the left gain by
// about 0.501 and leaves the right untouched.
void CAudioBuffer::UpdateGains() {
    float gain = AttenuationToGain(m_Volume);
    m_GainLeft = gain;
    m_GainRight = gain;
    if (m_Pan > 0) m_GainLeft *= AttenuationToGain(-m_Pan);
    else if (m_Pan < 0) m_GainRight *= AttenuationToGain(m_Pan);
}

// Keeps the current position, so playing again after Stop resumes where the voice was. The looping
// flag is taken anew from each call's flags.
HRESULT CAudioBuffer::Play(DWORD flags) {
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    m_Playing = true;
    m_Looping = (flags & AUDIO_PLAY_LOOPING) != 0;
    return S_OK;
}

// Only clears the playing flag; the position stays where Mix left it.
HRESULT CAudioBuffer::Stop() {
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    m_Playing = false;
    return S_OK;
}

// The frame must lie inside the buffer. The position is stored as a double because Mix advances it
// by fractional steps.
HRESULT CAudioBuffer::SetCurrentPosition(DWORD frame) {
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    if (frame >= Frames()) return E_INVALIDARG;
    m_Position = static_cast<double>(frame);
    return S_OK;
}

HRESULT CAudioBuffer::GetCurrentPosition(DWORD* frame) const {
    if (!frame) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    *frame = static_cast<DWORD>(m_Position);
    return S_OK;
}

HRESULT CAudioBuffer::GetStatus(DWORD* status) const {
    if (!status) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    *status = m_Playing ? (AUDIO_STATUS_PLAYING | (m_Looping ? AUDIO_STATUS_LOOPING : 0)) : 0;
    return S_OK;
}

HRESULT CAudioBuffer::SetVolume(int32_t hundredthsDb) {
    // The range check comes before the lock, so rejected values never touch the mixer. The gains
    // are recomputed under the lock, so Mix never sees a volume without its matching gains.
    if (hundredthsDb < AUDIO_VOLUME_MIN || hundredthsDb > AUDIO_VOLUME_MAX) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    m_Volume = hundredthsDb;
    UpdateGains();
    return S_OK;
}

HRESULT CAudioBuffer::GetVolume(int32_t* hundredthsDb) const {
    if (!hundredthsDb) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    *hundredthsDb = m_Volume;
    return S_OK;
}

HRESULT CAudioBuffer::SetPan(int32_t hundredthsDb) {
    if (hundredthsDb < AUDIO_PAN_LEFT || hundredthsDb > AUDIO_PAN_RIGHT) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    m_Pan = hundredthsDb;
    UpdateGains();
    return S_OK;
}

HRESULT CAudioBuffer::GetPan(int32_t* hundredthsDb) const {
    if (!hundredthsDb) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    *hundredthsDb = m_Pan;
    return S_OK;
}

// The frequency sets the resampling step in Mix (frequency / AUDIO_OUTPUT_RATE). A frequency of
// half the output rate gives a step of 0.5, so each source frame feeds two output frames.
HRESULT CAudioBuffer::SetFrequency(DWORD hz) {
    if (hz < AUDIO_FREQUENCY_MIN || hz > AUDIO_FREQUENCY_MAX) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    m_Frequency = hz;
    return S_OK;
}

HRESULT CAudioBuffer::GetFrequency(DWORD* hz) const {
    if (!hz) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Mixer->m_Lock);
    *hz = m_Frequency;
    return S_OK;
}

// ---------------------------------------------------------------------------
// CAudioMixer

CAudioMixer::CAudioMixer() = default;
CAudioMixer::~CAudioMixer() = default;

HRESULT CAudioMixer::CreateBuffer(const AudioFormat& format, const int16_t* samples, size_t frames,
                                  CAudioBuffer** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The last test keeps frames * channels within 32 bits, so the frame count still fits the
    // DWORD that Frames returns.
    if (!samples || frames == 0 || (format.channels != 1 && format.channels != 2) ||
        format.sampleRate < AUDIO_FREQUENCY_MIN || format.sampleRate > AUDIO_FREQUENCY_MAX ||
        frames > 0xFFFFFFFFu / format.channels)
        return E_INVALIDARG;
    auto data = std::make_shared<std::vector<int16_t>>(samples, samples + frames * format.channels);
    // The buffer is built and its gains set before the lock is taken. Only the insertion into the
    // voice list needs the mixer's lock.
    std::unique_ptr<CAudioBuffer> buffer(new CAudioBuffer(this, std::move(data), format));
    buffer->UpdateGains();
    std::lock_guard<std::mutex> hold(m_Lock);
    *out = buffer.get();
    m_Buffers.push_back(std::move(buffer));
    return S_OK;
}

HRESULT CAudioMixer::DuplicateBuffer(CAudioBuffer* original, CAudioBuffer** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!original || original->m_Mixer != this) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(m_Lock);
    // The copy shares the original's sample vector through the shared pointer instead of copying
    // the samples. Volume, pan and frequency are carried over; position, playing and looping are
    // not.
    std::unique_ptr<CAudioBuffer> copy(new CAudioBuffer(this, original->m_Samples, original->m_Format));
    copy->m_Volume = original->m_Volume;
    copy->m_Pan = original->m_Pan;
    copy->m_Frequency = original->m_Frequency;
    copy->UpdateGains();
    *out = copy.get();
    m_Buffers.push_back(std::move(copy));
    return S_OK;
}

// Erasing the owning pointer destroys the buffer. A pointer the mixer does not hold is ignored.
// The lock keeps this from happening during a Mix.
void CAudioMixer::ReleaseBuffer(CAudioBuffer* buffer) {
    if (!buffer) return;
    std::lock_guard<std::mutex> hold(m_Lock);
    auto it = std::find_if(m_Buffers.begin(), m_Buffers.end(),
                           [buffer](const std::unique_ptr<CAudioBuffer>& b) { return b.get() == buffer; });
    if (it != m_Buffers.end()) m_Buffers.erase(it);
}

size_t CAudioMixer::BufferCount() const {
    std::lock_guard<std::mutex> hold(m_Lock);
    return m_Buffers.size();
}

namespace {

// Adds one voice's output into the float accumulator (interleaved stereo).
void MixVoice(const int16_t* data, size_t sourceFrames, WORD channels, double step, float gainLeft,
              float gainRight, bool looping, double& position, bool& playing, float* acc, size_t frames) {
    const double length = static_cast<double>(sourceFrames);
    for (size_t i = 0; i < frames; ++i) {
        size_t index = static_cast<size_t>(position);
        // Keeps index in range should the position ever reach or pass the last frame.
        if (index >= sourceFrames) index = sourceFrames - 1;
        // The fraction between this frame and the next weights the linear interpolation. At
        // position 3.25, index is 3 and frac is 0.25, so the output is a + (b - a) * 0.25.
        float frac = static_cast<float>(position - static_cast<double>(index));
        // The frame after the last is the first when looping; a one-shot
        // holds its last frame.
        size_t next = index + 1 < sourceFrames ? index + 1 : (looping ? 0 : index);
        float left, right;
        if (channels == 1) {
            float a = data[index], b = data[next];
            left = right = a + (b - a) * frac;
        } else {
            float al = data[2 * index], bl = data[2 * next];
            float ar = data[2 * index + 1], br = data[2 * next + 1];
            left = al + (bl - al) * frac;
            right = ar + (br - ar) * frac;
        }
        // The output is added rather than assigned, so all voices sum in the accumulator.
        acc[2 * i] += left * gainLeft;
        acc[2 * i + 1] += right * gainRight;
        position += step;
        if (position >= length) {
            if (looping) {
                // Wraps while keeping any overshoot. With 100 frames, a position of 100.5 becomes
                // 0.5.
                position = std::fmod(position, length);
            } else {
                // A one-shot at its end is idle again, back at its start.
                playing = false;
                position = 0.0;
                // Returning early leaves the rest of this call's frames without this voice.
                return;
            }
        }
    }
}

}  // namespace

void CAudioMixer::Mix(int16_t* out, size_t frames) {
    if (!out || frames == 0) return;
    // The lock is held for the whole mix, so buffer setters and releases wait until it ends.
    std::lock_guard<std::mutex> hold(m_Lock);
    // The output is always interleaved stereo: 2 * frames floats, zeroed for summing. The out
    // buffer must hold 2 * frames samples.
    m_Scratch.assign(frames * 2, 0.0f);
    for (auto& voice : m_Buffers) {
        CAudioBuffer& v = *voice;
        if (!v.m_Playing) continue;
        size_t sourceFrames = v.m_Samples->size() / v.m_Format.channels;
        if (sourceFrames == 0) {
            v.m_Playing = false;
            continue;
        }
        double step = static_cast<double>(v.m_Frequency) / static_cast<double>(AUDIO_OUTPUT_RATE);
        MixVoice(v.m_Samples->data(), sourceFrames, v.m_Format.channels, step, v.m_GainLeft, v.m_GainRight,
                 v.m_Looping, v.m_Position, v.m_Playing, m_Scratch.data(), frames);
    }
    for (size_t i = 0; i < frames * 2; ++i) {
        // Rounds the summed value, then clips it to the int16 range, since several loud voices can
        // exceed it.
        float s = std::nearbyint(m_Scratch[i]);
        if (s > 32767.0f) s = 32767.0f;
        if (s < -32768.0f) s = -32768.0f;
        out[i] = static_cast<int16_t>(s);
    }
}
