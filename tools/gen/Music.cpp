// The two music loops: a small sequencer over chord progressions with a pad,
// an electric piano or marimba, a bass, a melody built from the chords, and
// soft drums. Each loop is rendered as one exact cycle: notes that ring past
// the end are folded onto the start and the reverb runs over the cycle twice,
// so the loop point joins without a seam.
#include <algorithm>
#include <cmath>

#include "Sounds.h"

namespace gen {

using namespace synth;

namespace {

struct Chord {
    int bass;                // MIDI note of the bass root
    std::vector<int> tones;  // the voicing for pad and keys
};

struct Song {
    double bpm;
    int beatsPerBar;
    std::vector<Chord> bars;  // one chord per bar
    double seconds() const { return bars.size() * beatsPerBar * 60.0 / bpm; }
    double Beat(double beats) const { return beats * 60.0 / bpm; }
};

// Adds a mono voice into the stereo mix with an equal-power pan (-1..1).
void Place(Stereo& mix, const Buffer& voice, size_t at, double pan, double gain) {
    double a = (pan + 1) * kPi / 4;
    float gl = static_cast<float>(std::cos(a) * gain * 1.41421356), gr = static_cast<float>(std::sin(a) * gain * 1.41421356);
    size_t n = std::min(voice.size(), mix.size() - std::min(mix.size(), at));
    for (size_t i = 0; i < n; ++i) {
        mix.l[at + i] += voice[i] * gl;
        mix.r[at + i] += voice[i] * gr;
    }
}

// A warm pad: three detuned triangles, slow attack and release, low-passed.
void Pad(Stereo& mix, double t, double len, int note, double gain, double pan) {
    const double release = 1.2, attack = 0.5;
    size_t n = Samples(len + release);
    Buffer v(n, 0.0f);
    double f = MidiHz(note);
    const double detune[] = {-0.07, 0.0, 0.07};
    for (double d : detune) {
        double inc = f * std::pow(2.0, d / 12.0) / kRate, p = d * 0.37 + 0.25;
        for (size_t i = 0; i < n; ++i) {
            double x = p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
            v[i] += static_cast<float>(x / 3.0);
            p += inc;
            if (p >= 1) p -= 1;
        }
    }
    Biquad lp;
    lp.LowPass(1400, 0.6);
    for (size_t i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / kRate;
        double e = std::min(1.0, s / attack);
        if (s > len) e *= std::max(0.0, 1.0 - (s - len) / release);
        v[i] = lp.Run(v[i]) * static_cast<float>(e);
    }
    Place(mix, v, Samples(t), pan, gain);
}

// An electric piano: two-operator FM whose brightness fades as the note decays.
void Keys(Stereo& mix, double t, double len, int note, double gain, double pan) {
    const double tail = 0.6;
    size_t n = Samples(len + tail);
    Buffer v(n, 0.0f);
    double w = 2 * kPi * MidiHz(note) / kRate;
    for (size_t i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / kRate;
        double index = 0.25 + 1.2 * std::exp(-s / 0.25);
        double env = std::min(1.0, s / 0.003) * std::exp(-s / 0.9);
        if (s > len) env *= std::max(0.0, 1.0 - (s - len) / tail);
        double m = std::sin(w * i) * index;
        v[i] = static_cast<float>(std::sin(w * i + m) * env);
    }
    Place(mix, v, Samples(t), pan, gain);
}

// A marimba: a woody fundamental and its fourth partial, quick decay.
void Marimba(Stereo& mix, double t, int note, double gain, double pan) {
    Buffer v;
    double f = MidiHz(note);
    AddPartials(v, 0.0, {f, 3.93 * f, 9.2 * f}, {1.0, 0.25, 0.05}, {0.45, 0.08, 0.02}, 0.001);
    Place(mix, v, Samples(t), pan, gain);
}

// A round bass: sine with a touch of triangle, plucked.
void Bass(Stereo& mix, double t, double len, int note, double gain) {
    const double tail = 0.08;
    size_t n = Samples(len + tail);
    Buffer v(n, 0.0f);
    double inc = MidiHz(note) / kRate, p = 0;
    for (size_t i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / kRate;
        double env = std::min(1.0, s / 0.006) * (0.55 + 0.45 * std::exp(-s / 0.18));
        if (s > len) env *= std::max(0.0, 1.0 - (s - len) / tail);
        double tri = p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        v[i] = static_cast<float>((std::sin(2 * kPi * p) * 0.8 + tri * 0.25) * env);
        p += inc;
        if (p >= 1) p -= 1;
    }
    Place(mix, v, Samples(t), 0.0, gain);
}

// A soft singing lead: sine with a little second and third harmonic and a
// delayed vibrato.
void Lead(Stereo& mix, double t, double len, int note, double gain, double pan) {
    const double tail = 0.25;
    size_t n = Samples(len + tail);
    Buffer v(n, 0.0f);
    double f = MidiHz(note), p = 0;
    for (size_t i = 0; i < n; ++i) {
        double s = static_cast<double>(i) / kRate;
        double vib = std::min(1.0, std::max(0.0, (s - 0.25) / 0.3)) * 0.12;
        double fi = f * std::pow(2.0, vib / 12.0 * std::sin(2 * kPi * 5.0 * s));
        double env = std::min(1.0, s / 0.04) * (0.7 + 0.3 * std::exp(-s / 0.3));
        if (s > len) env *= std::max(0.0, 1.0 - (s - len) / tail);
        double x = std::sin(2 * kPi * p) + 0.18 * std::sin(4 * kPi * p) + 0.06 * std::sin(6 * kPi * p);
        v[i] = static_cast<float>(x * env);
        p += fi / kRate;
        if (p >= 1) p -= 1;
    }
    Place(mix, v, Samples(t), pan, gain);
}

void Kick(Stereo& mix, double t, double gain) {
    Buffer v;
    Tone k;
    k.f0 = 110;
    k.f1 = 42;
    k.amp = 1.0;
    k.env.attack = 0.002;
    k.env.decay = 0.12;
    AddTone(v, 0.0, 0.3, k);
    Place(mix, v, Samples(t), 0.0, gain);
}

void Snare(Stereo& mix, double t, double gain, Rng& rng) {
    Buffer v;
    Env e;
    e.attack = 0.001;
    e.decay = 0.07;
    AddNoise(v, 0.0, 0.25, 1.0, e, 1900, 1600, 0.8, rng);
    AddPartials(v, 0.0, {190, 330}, {0.5, 0.2}, {0.05, 0.03});
    Place(mix, v, Samples(t), -0.1, gain);
}

void Hat(Stereo& mix, double t, double gain, double pan, Rng& rng, double decay = 0.02) {
    Buffer v;
    Env e;
    e.attack = 0.0005;
    e.decay = decay;
    AddNoise(v, 0.0, decay * 6, 1.0, e, 9000, 8000, 1.2, rng);
    Place(mix, v, Samples(t), pan, gain);
}

// A melody over the song's chords: rhythms from a plan, pitches from the
// scale, chord tones on strong beats, mostly stepwise, inside a range.
struct MelodyNote {
    double beat, dur;
    int note;
};

// copyOf[bar] >= 0 repeats that earlier bar's rhythm and shape (each note as
// close to its model as the new chord allows): phrases answer each other.
std::vector<MelodyNote> MakeMelody(const Song& song, const std::vector<int>& scale, int lo, int hi,
                                   const std::vector<std::vector<std::pair<double, double>>>& rhythms,
                                   const std::vector<int>& plan, const std::vector<int>& copyOf, uint32_t seed) {
    Rng rng(seed);
    std::vector<MelodyNote> out;
    std::vector<std::vector<int>> barNotes(song.bars.size());
    int prev = (lo + hi) / 2;
    for (size_t bar = 0; bar < song.bars.size(); ++bar) {
        int model = copyOf[bar % copyOf.size()];
        const auto& rhythm = rhythms[plan[model >= 0 ? model : static_cast<int>(bar % plan.size())]];
        const Chord& chord = song.bars[bar];
        // An arch over each four-bar phrase: up in the first half, down after.
        int phrasePos = static_cast<int>(bar % 4);
        int direction = phrasePos < 2 ? 1 : -1;
        for (size_t k = 0; k < rhythm.size(); ++k) {
            double beat = rhythm[k].first;
            bool strong = std::fmod(beat, 2.0) == 0.0 || rhythm[k].second >= 2.0;
            bool lastOfPhrase = phrasePos == 3 && k + 1 == rhythm.size();
            double best = 1e9;
            int pick = prev;
            for (int n = lo; n <= hi; ++n) {
                int pc = n % 12;
                if (std::find(scale.begin(), scale.end(), pc) == scale.end()) continue;
                bool chordTone = false;
                for (int c : chord.tones)
                    if (c % 12 == pc) chordTone = true;
                if ((strong || lastOfPhrase) && !chordTone) continue;
                int step = std::abs(n - prev);
                double cost;
                if (model >= 0 && k < barNotes[model].size()) {
                    cost = std::abs(n - barNotes[model][k]) * 0.8 + rng.Unit() * 0.5;
                } else {
                    const double stepCost[] = {2.6, 0.3, 0.3, 0.7, 0.8, 1.4, 2.5, 1.6};
                    cost = step < 8 ? stepCost[step] : 3.0 + (step - 7) * 0.8;
                    if ((n - prev) * direction < 0) cost += 0.6;
                    cost += rng.Unit() * 1.2;
                }
                if (lastOfPhrase && pc != chord.tones[0] % 12 && pc != chord.bass % 12) cost += 1.0;  // cadence
                if (cost < best) {
                    best = cost;
                    pick = n;
                }
            }
            out.push_back({static_cast<double>(bar * song.beatsPerBar) + beat, rhythm[k].second, pick});
            barNotes[bar].push_back(pick);
            prev = pick;
        }
    }
    return out;
}

Stereo Render(Stereo mix, size_t cycle, double reverb) {
    WrapTail(mix, cycle);
    CyclicReverb(mix, reverb);
    Normalize(mix, 0.75);
    SoftClip(mix);
    Normalize(mix, 0.6);
    return mix;
}

}  // namespace

// The menu: calm, in F major at 80 beats a minute, 16 bars (48 s).
Stereo MakeMenuMusic() {
    Song song;
    song.bpm = 80;
    song.beatsPerBar = 4;
    const Chord fmaj7{41, {53, 57, 60, 64}}, am7{45, {52, 57, 60, 67}}, bbmaj7{46, {53, 58, 62, 69}},
        csus{48, {55, 60, 62, 67}}, c7{48, {55, 58, 64, 67}}, dm7{50, {53, 57, 60, 62}}, gm7{43, {53, 58, 62, 67}};
    song.bars = {fmaj7, am7, bbmaj7, csus, dm7, am7, gm7, c7, fmaj7, am7, bbmaj7, csus, dm7, bbmaj7, gm7, c7};
    const double len = song.seconds();
    const size_t cycle = Samples(len);
    Stereo mix(cycle + Samples(4.0));
    Rng rng(0x4D454E55u);

    for (size_t bar = 0; bar < song.bars.size(); ++bar) {
        const Chord& c = song.bars[bar];
        double t0 = song.Beat(bar * 4.0);
        for (size_t k = 0; k < c.tones.size(); ++k)
            Pad(mix, t0, song.Beat(4.0), c.tones[k], 0.05, (k % 2 ? 0.5 : -0.5));
        // Bass: root, fifth, and a pickup to the next bar.
        Bass(mix, t0, song.Beat(1.5), c.bass, 0.3);
        Bass(mix, t0 + song.Beat(2.0), song.Beat(1.0), c.bass + 7, 0.24);
        Bass(mix, t0 + song.Beat(3.5), song.Beat(0.5), c.bass + 12, 0.18);
        // Keys: a slow broken chord in eighths.
        const int order[] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int e = 0; e < 8; ++e)
            Keys(mix, t0 + song.Beat(e * 0.5), song.Beat(0.5), c.tones[order[e]] + 12, e % 2 ? 0.045 : 0.06, -0.35);
        // Soft drums: a low kick, a brushed snare, a shaker.
        Kick(mix, t0, 0.28);
        Kick(mix, t0 + song.Beat(2.5), 0.16);
        Snare(mix, t0 + song.Beat(1.0), 0.06, rng);
        Snare(mix, t0 + song.Beat(3.0), 0.06, rng);
        for (int e = 0; e < 8; ++e) Hat(mix, t0 + song.Beat(e * 0.5), e % 2 ? 0.05 : 0.03, 0.4, rng, 0.03);
    }
    const std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 1.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
        {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 2}},
        {{0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
        {{0, 3}},
        {{0, 2}, {2, 1}, {3, 1}},
    };
    const std::vector<int> plan = {0, 1, 2, 3, 0, 1, 4, 3, 4, 2, 0, 3, 1, 2, 4, 3};
    // Phrases: A A' B A'' (the last bar of each phrase its own cadence).
    const std::vector<int> copyOf = {-1, -1, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1, 0, 1, 2, -1};
    auto melody = MakeMelody(song, {5, 7, 9, 10, 0, 2, 4}, 65, 81, rhythms, plan, copyOf, 0x4D454C31u);
    for (const auto& n : melody) Lead(mix, song.Beat(n.beat), song.Beat(n.dur) * 0.95, n.note, 0.17, 0.2);
    return Render(std::move(mix), cycle, 0.35);
}

// The levels: light and bouncy, in C major at 104 beats a minute, 16 bars.
Stereo MakeLevelMusic() {
    Song song;
    song.bpm = 104;
    song.beatsPerBar = 4;
    const Chord c{48, {55, 60, 64, 67}}, g{43, {55, 59, 62, 67}}, am{45, {57, 60, 64, 69}}, f{41, {57, 60, 65, 69}},
        dm7{50, {57, 60, 62, 65}}, g7{43, {53, 59, 62, 67}}, em{40, {55, 59, 64, 67}};
    song.bars = {c, g, am, f, c, g, f, g, am, em, f, c, am, f, dm7, g7};
    const double len = song.seconds();
    const size_t cycle = Samples(len);
    Stereo mix(cycle + Samples(3.0));
    Rng rng(0x4C45564Cu);

    for (size_t bar = 0; bar < song.bars.size(); ++bar) {
        const Chord& ch = song.bars[bar];
        double t0 = song.Beat(bar * 4.0);
        for (size_t k = 0; k < ch.tones.size(); ++k)
            Pad(mix, t0, song.Beat(4.0), ch.tones[k], 0.03, (k % 2 ? 0.6 : -0.6));
        // Bass in eighths: root, root, fifth, octave, with a rest for air.
        const int steps[] = {0, 0, 7, 12, 0, -1, 7, 5};
        for (int e = 0; e < 8; ++e) {
            if (steps[e] < 0) continue;
            Bass(mix, t0 + song.Beat(e * 0.5), song.Beat(0.4), ch.bass + steps[e], e % 2 ? 0.2 : 0.27);
        }
        // Offbeat chord stabs on the keys.
        for (int e = 1; e < 8; e += 2)
            for (size_t k = 1; k < ch.tones.size(); ++k)
                Keys(mix, t0 + song.Beat(e * 0.5), song.Beat(0.3), ch.tones[k] + 12, 0.035, -0.4);
        // Drums: kick on one and three, a soft clap on two and four, hats.
        Kick(mix, t0, 0.32);
        Kick(mix, t0 + song.Beat(2.0), 0.3);
        if (bar % 2 == 1) Kick(mix, t0 + song.Beat(3.5), 0.18);
        Snare(mix, t0 + song.Beat(1.0), 0.09, rng);
        Snare(mix, t0 + song.Beat(3.0), 0.09, rng);
        for (int e = 0; e < 16; ++e) Hat(mix, t0 + song.Beat(e * 0.25), e % 2 ? 0.025 : (e % 4 ? 0.04 : 0.05), 0.45, rng);
    }
    const std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
        {{0, 1}, {1, 0.5}, {1.5, 1}, {2.5, 0.5}, {3, 1}},
        {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
        {{0, 2}, {2.5, 0.5}, {3, 1}},
        {{0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 2}},
    };
    const std::vector<int> plan = {0, 1, 2, 3, 0, 4, 2, 3, 1, 0, 4, 3, 2, 1, 0, 3};
    const std::vector<int> copyOf = {-1, -1, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1, 0, 1, 2, -1};
    auto melody = MakeMelody(song, {0, 2, 4, 7, 9}, 67, 84, rhythms, plan, copyOf, 0x4C564C31u);
    for (const auto& n : melody) Marimba(mix, song.Beat(n.beat), n.note, 0.2, 0.25);
    return Render(std::move(mix), cycle, 0.25);
}

}  // namespace gen
