// A small synthesizer for the game's sounds and music: float buffers at
// 44100 Hz, oscillators with pitch glides, decaying partials (bells, glass,
// wood, metal), filtered noise, RBJ biquad filters, envelopes, a cyclic
// reverb for loops, and conversion to 16-bit PCM. Deterministic: all noise
// comes from seeded generators.
#pragma once

#include <cstdint>
#include <vector>

#include "Gen.h"

namespace gen::synth {

constexpr int kRate = 44100;

using Buffer = std::vector<float>;

struct Stereo {
    Buffer l, r;
    explicit Stereo(size_t n = 0) : l(n, 0.0f), r(n, 0.0f) {}
    size_t size() const { return l.size(); }
};

inline size_t Samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }
double MidiHz(double note);

enum class Wave { Sine, Triangle, Saw, Square };

// Amplitude envelope: linear attack, then exponential decay with time
// constant `decay` (seconds); hold > 0 keeps the level for that long first;
// release fades linearly to zero over the last `release` seconds of `length`.
struct Env {
    double attack = 0.002;
    double hold = 0.0;
    double decay = 0.2;
    double sustain = 0.0;  // level the decay settles to
    double release = 0.01;
    double At(double t, double length) const;
};

// A tone whose frequency glides exponentially from f0 to f1 over the length,
// band-limited by keeping Saw/Square harmonics below maxHz.
struct Tone {
    Wave wave = Wave::Sine;
    double f0 = 440.0, f1 = 440.0;
    double amp = 0.5;
    Env env;
    double vibratoHz = 0.0, vibratoDepth = 0.0;  // depth in semitones
    double maxHz = 8000.0;
};
void AddTone(Buffer& b, double start, double length, const Tone& tone);

// A sum of exponentially decaying sines: freqs[i] at amps[i], decaying with
// time constants decays[i] (seconds); the attack is a short ramp.
void AddPartials(Buffer& b, double start, const std::vector<double>& freqs, const std::vector<double>& amps,
                 const std::vector<double>& decays, double attack = 0.001);

// White noise through a band-pass whose centre glides from c0 to c1 (Hz),
// quality q, shaped by env.
void AddNoise(Buffer& b, double start, double length, double amp, const Env& env, double c0, double c1, double q,
              Rng& rng);

// RBJ biquad.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void LowPass(double hz, double q);
    void HighPass(double hz, double q);
    void BandPass(double hz, double q);
    float Run(float x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};
void LowPass(Buffer& b, double hz, double q = 0.707);
void HighPass(Buffer& b, double hz, double q = 0.707);

// Scales so that the largest magnitude becomes peak (silence stays silent).
void Normalize(Buffer& b, double peak);
void Normalize(Stereo& s, double peak);
// Gentle saturation for the music bus (keeps peaks below 1).
void SoftClip(Stereo& s);
// Short linear fades at both ends (no clicks at the start or end of a one-shot).
void FadeEdges(Buffer& b, double inSeconds, double outSeconds);

// Folds everything past `length` back onto the start, so the buffer becomes
// one seamless cycle of that length.
void WrapTail(Stereo& s, size_t length);
// A small stereo reverb run over the cycle twice, keeping the second pass, so
// that the reverb's state at the loop point is continuous.
void CyclicReverb(Stereo& s, double wet);

std::vector<int16_t> ToPcm(const Buffer& b);
std::vector<int16_t> ToPcm(const Stereo& s);  // interleaved

}  // namespace gen::synth
