// The synthesizer's building blocks (see Synth.h).
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace gen::synth {

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Returns 0 outside [0, length). A linear attack rises from 0 to 1, hold keeps 1, then the level
// falls exponentially from 1 toward sustain with time constant decay. With the defaults (attack
// 0.002, hold 0, decay 0.2, sustain 0), t = 0.202 gives d = 0.2 and v = e^-1 ≈ 0.37. An attack of
// 0 skips the ramp, since t < 0 never reaches it.
double Env::At(double t, double length) const {
    if (t < 0 || t >= length) return 0.0;
    double v;
    if (t < attack) {
        v = t / attack;
    } else if (t < attack + hold) {
        v = 1.0;
    } else {
        double d = t - attack - hold;
        v = sustain + (1.0 - sustain) * std::exp(-d / decay);
    }
    double left = length - t;
    // The release multiplies on top of the shape: with length 1 and release 0.01, t = 0.995 leaves
    // 0.005 and halves v.
    if (release > 0 && left < release) v *= left / release;
    return v;
}

namespace {

// One period of a wave at phase p (0..1), band-limited to `harmonics`.
double WaveAt(Wave w, double p, int harmonics) {
    // The harmonics count matters only for Saw and Square. The triangle rises 0→1 over the first
    // quarter, falls to −1 at p = 0.75 and returns to 0 at p = 1.
    switch (w) {
        case Wave::Sine:
            return std::sin(2 * kPi * p);
        case Wave::Triangle: {
            double x = p < 0.25 ? 4 * p : (p < 0.75 ? 2 - 4 * p : 4 * p - 4);
            return x;  // few harmonics: aliasing is negligible at the levels used
        }
        case Wave::Saw: {
            double s = 0;
            for (int k = 1; k <= harmonics; ++k) s += std::sin(2 * kPi * k * p) / k;
            return s * 0.55;
        }
        case Wave::Square: {
            double s = 0;
            for (int k = 1; k <= harmonics; k += 2) s += std::sin(2 * kPi * k * p) / k;
            return s * 0.8;
        }
    }
    return 0;
}

}  // namespace

// Mixes into b rather than overwriting it, growing b to cover start + length, so calls may
// overlap. The frequency follows f0·(f1/f0)^(t/length): f0 = 220 and f1 = 440 give about 311 Hz
// halfway. Phase is accumulated per sample, not computed from t, so glides and vibrato stay
// continuous.
void AddTone(Buffer& b, double start, double length, const Tone& tone) {
    size_t s0 = Samples(start), n = Samples(length);
    if (b.size() < s0 + n) b.resize(s0 + n, 0.0f);
    double phase = 0;
    double ratio = tone.f1 / tone.f0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f = tone.f0 * std::pow(ratio, t / length);
        // Depth is in semitones: a depth of 0.5 swings f by a factor of 2^(±0.5/12), about ±2.9%.
        if (tone.vibratoDepth > 0) f *= std::pow(2.0, tone.vibratoDepth / 12.0 * std::sin(2 * kPi * tone.vibratoHz * t));
        // Caps the harmonics below maxHz, from 1 to 24: maxHz 8000 at 440 Hz keeps 18, and at 200
        // Hz the 40 is clamped to 24.
        int harmonics = std::max(1, std::min(24, static_cast<int>(tone.maxHz / f)));
        double v = WaveAt(tone.wave, phase, harmonics) * tone.amp * tone.env.At(t, length);
        b[s0 + i] += static_cast<float>(v);
        phase += f / kRate;
        // Keeps phase in [0, 1), the range WaveAt expects.
        phase -= std::floor(phase);
    }
}

// freqs, amps and decays are indexed together. The buffer grows to seven times the longest decay,
// where e^-7 leaves under 0.1% of the level. Each partial runs for its own seven decays, capped at
// that length.
void AddPartials(Buffer& b, double start, const std::vector<double>& freqs, const std::vector<double>& amps,
                 const std::vector<double>& decays, double attack) {
    double longest = 0;
    for (double d : decays) longest = std::max(longest, d);
    size_t s0 = Samples(start), n = Samples(longest * 7.0);
    if (b.size() < s0 + n) b.resize(s0 + n, 0.0f);
    for (size_t k = 0; k < freqs.size(); ++k) {
        // Skips partials at or above 19845 Hz (0.45·kRate).
        if (freqs[k] >= kRate * 0.45) continue;
        double w = 2 * kPi * freqs[k] / kRate;
        // A decaying rotor: cheap and exact.
        double c = std::cos(w), s = std::sin(w);
        // (re, im) is rotated by w each sample, so im traces sin(w·i) with no sin call in the
        // loop. g shrinks level by 1/e per decay seconds.
        double re = 1, im = 0;
        double g = std::exp(-1.0 / (decays[k] * kRate));
        double level = amps[k];
        size_t len = std::min(n, Samples(decays[k] * 7.0));
        for (size_t i = 0; i < len; ++i) {
            double t = static_cast<double>(i) / kRate;
            double a = t < attack ? t / attack : 1.0;
            b[s0 + i] += static_cast<float>(im * level * a);
            double nre = re * c - im * s;
            im = re * s + im * c;
            re = nre;
            level *= g;
        }
    }
}

// The coefficients are divided by a0 ahead of time, so Run needs no division. q = 0.707 gives a
// flat passband.
void Biquad::LowPass(double hz, double q) {
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    b0 = (1 - c) / 2 / a0;
    b1 = (1 - c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
}

void Biquad::HighPass(double hz, double q) {
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    b0 = (1 + c) / 2 / a0;
    b1 = -(1 + c) / a0;
    b2 = b0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
}

// With b0 = alpha and b2 = −alpha, the gain at the centre frequency is 1.
void Biquad::BandPass(double hz, double q) {
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    b0 = alpha / a0;
    b1 = 0;
    b2 = -alpha / a0;
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
}

// The band-pass centre glides exponentially like AddTone's pitch. It is recalculated every 32
// samples (about 0.7 ms) and capped below 0.45·kRate. The same Biquad keeps its state across
// updates, so a recalculation does not reset the filter.
void AddNoise(Buffer& b, double start, double length, double amp, const Env& env, double c0, double c1, double q,
              Rng& rng) {
    size_t s0 = Samples(start), n = Samples(length);
    if (b.size() < s0 + n) b.resize(s0 + n, 0.0f);
    Biquad f;
    double ratio = c1 / c0;
    // Band-pass gain falls with the bandwidth: compensate roughly.
    double comp = std::sqrt(q) * 1.5;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        if (i % 32 == 0) f.BandPass(std::min(c0 * std::pow(ratio, t / length), kRate * 0.45), q);
        // Maps rng.Unit() from 0..1 onto −1..1.
        float x = static_cast<float>(rng.Unit() * 2 - 1);
        b[s0 + i] += static_cast<float>(f.Run(x) * amp * comp * env.At(t, length));
    }
}

// Filters the whole buffer in place, starting from zero state.
void LowPass(Buffer& b, double hz, double q) {
    Biquad f;
    f.LowPass(hz, q);
    for (float& x : b) x = f.Run(x);
}

void HighPass(Buffer& b, double hz, double q) {
    Biquad f;
    f.HighPass(hz, q);
    for (float& x : b) x = f.Run(x);
}

// For example, a largest magnitude of 0.45 with peak 0.9 scales every sample by 2.
void Normalize(Buffer& b, double peak) {
    float m = 0;
    for (float x : b) m = std::max(m, std::fabs(x));
    if (m <= 0) return;
    float k = static_cast<float>(peak / m);
    for (float& x : b) x *= k;
}

void Normalize(Stereo& s, double peak) {
    float m = 0;
    for (size_t i = 0; i < s.size(); ++i) m = std::max({m, std::fabs(s.l[i]), std::fabs(s.r[i])});
    if (m <= 0) return;
    float k = static_cast<float>(peak / m);
    for (size_t i = 0; i < s.size(); ++i) {
        s.l[i] *= k;
        s.r[i] *= k;
    }
}

// tanh maps any level into (−1, 1): 0.1 is nearly unchanged, 1.0 becomes about 0.76.
void SoftClip(Stereo& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        s.l[i] = std::tanh(s.l[i]);
        s.r[i] = std::tanh(s.r[i]);
    }
}

// Both fade lengths are clamped to the buffer size, and the first and last samples become 0. When
// the fades overlap, their gains multiply.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    size_t in = std::min(b.size(), Samples(inSeconds)), out = std::min(b.size(), Samples(outSeconds));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

// The sample at length + i is added onto sample i. Taking the index modulo length also folds tails
// longer than one whole cycle.
void WrapTail(Stereo& s, size_t length) {
    for (size_t i = length; i < s.size(); ++i) {
        s.l[i % length] += s.l[i];
        s.r[i % length] += s.r[i];
    }
    s.l.resize(length);
    s.r.resize(length);
}

namespace {

// A feedback comb with a one-pole low-pass in its loop: store blends the delayed output with its
// previous value, so a higher damp darkens the echoes.
struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float feedback, damp, store = 0;
    Comb(size_t n, float fb, float d) : line(n, 0.0f), feedback(fb), damp(d) {}
    float Run(float x) {
        float y = line[pos];
        store = y * (1 - damp) + store * damp;
        line[pos] = x + store * feedback;
        if (++pos == line.size()) pos = 0;
        return y;
    }
};

// Returns the delayed sample minus the input and feeds back half of the delayed sample.
struct AllPass {
    std::vector<float> line;
    size_t pos = 0;
    explicit AllPass(size_t n) : line(n, 0.0f) {}
    float Run(float x) {
        float b = line[pos];
        float y = b - x;
        line[pos] = x + b * 0.5f;
        if (++pos == line.size()) pos = 0;
        return y;
    }
};

}  // namespace

// Both channels share one mono input, scaled by 0.1. On each side four combs are summed and then
// passed through two all-passes in series. The right side's delays are 23 samples longer so the
// channels differ. The first pass only fills the delay lines with the cycle's end, so the second
// pass starts with the loop's own tail. The dry signal stays at full level.
void CyclicReverb(Stereo& s, double wet) {
    const size_t combL[] = {1116, 1188, 1277, 1356}, allL[] = {556, 441};
    const size_t spread = 23;
    std::vector<Comb> cl, cr;
    std::vector<AllPass> al, ar;
    for (size_t n : combL) {
        cl.emplace_back(n, 0.80f, 0.3f);
        cr.emplace_back(n + spread, 0.80f, 0.3f);
    }
    for (size_t n : allL) {
        al.emplace_back(n);
        ar.emplace_back(n + spread);
    }
    const size_t n = s.size();
    Stereo out(n);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            float in = (s.l[i] + s.r[i]) * 0.5f * 0.1f;
            float yl = 0, yr = 0;
            for (auto& c : cl) yl += c.Run(in);
            for (auto& c : cr) yr += c.Run(in);
            for (auto& a : al) yl = a.Run(yl);
            for (auto& a : ar) yr = a.Run(yr);
            if (pass == 1) {
                out.l[i] = s.l[i] + static_cast<float>(wet) * yl;
                out.r[i] = s.r[i] + static_cast<float>(wet) * yr;
            }
        }
    }
    s = std::move(out);
}

namespace {
// Clamps to ±32767, so −32768 is never produced and inputs beyond ±1 saturate.
int16_t ToSample(float x) {
    float v = std::nearbyint(x * 32767.0f);
    return static_cast<int16_t>(std::clamp(v, -32767.0f, 32767.0f));
}
}  // namespace

std::vector<int16_t> ToPcm(const Buffer& b) {
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) out[i] = ToSample(b[i]);
    return out;
}

// Writes left then right for each frame.
std::vector<int16_t> ToPcm(const Stereo& s) {
    std::vector<int16_t> out(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        out[2 * i] = ToSample(s.l[i]);
        out[2 * i + 1] = ToSample(s.r[i]);
    }
    return out;
}

}  // namespace gen::synth
