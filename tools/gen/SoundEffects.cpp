// The game's sound effects, each synthesized for its moment: clicks, chimes,
// a low rising tone that is played raised 3 to 4.5 times, explosions, glass,
// wood, stone and metal breaking, whooshes and a fanfare.
#include <algorithm>
#include <cmath>

#include "Engine/ContentIds.h"
#include "Sounds.h"

namespace gen {

using namespace synth;

namespace {

// Builds an envelope from the given decay, with a 2 ms attack, a sustain of 0 so the sound dies
// away fully, and a 20 ms release unless the caller passes other values.
Env Decay(double decay, double attack = 0.002, double sustain = 0.0, double release = 0.02) {
    Env e;
    e.attack = attack;
    e.decay = decay;
    e.sustain = sustain;
    e.release = release;
    return e;
}

// Packs wave, start and end frequency, amplitude, envelope and the maxHz ceiling into one Tone; f0
// equal to f1 gives a steady pitch, and different values give a glide.
Tone MakeTone(Wave w, double f0, double f1, double amp, const Env& env, double maxHz = 8000.0) {
    Tone t;
    t.wave = w;
    t.f0 = f0;
    t.f1 = f1;
    t.amp = amp;
    t.env = env;
    t.maxHz = maxHz;
    return t;
}

// A soft bell or chime: near-harmonic partials, the higher ones shorter.
void Bell(Buffer& b, double t, double f, double amp, double decay) {
    // The partials sit slightly off whole multiples (2.004, 3.01 and 4.2 times f). Each higher one
    // is quieter and its decay halves step by step, so the top partial lasts only 0.12 of the
    // given decay.
    AddPartials(b, t, {f, 2.0 * f * 1.002, 3.01 * f, 4.2 * f}, {amp, amp * 0.35, amp * 0.15, amp * 0.07},
                {decay, decay * 0.5, decay * 0.25, decay * 0.12}, 0.002);
}

// A plucked note: fundamental and octave, quick decay.
void Pluck(Buffer& b, double t, double f, double amp, double decay) {
    // Unlike Bell, the partials are exact multiples (1, 2 and 3 times f), and their decays drop
    // faster, to 0.4 and 0.2 of the given one.
    AddPartials(b, t, {f, 2.0 * f, 3.0 * f}, {amp, amp * 0.3, amp * 0.1}, {decay, decay * 0.4, decay * 0.2}, 0.002);
}

// A short bright noise tick (the attack of a hit).
void Tick(Buffer& b, double t, double centre, double amp, Rng& rng, double decay = 0.004) {
    // The noise lasts eight decay times and has a 0.5 ms attack. Its band stays at `centre` from
    // start to end, so the tick has one colour.
    AddNoise(b, t, decay * 8, amp, Decay(decay, 0.0005), centre, centre, 1.0, rng);
}

// Cuts the inaudible end of a decay (below -60 dB of the peak), then fades
// both ends and sets the level.
Buffer Finish(Buffer b, double peak) {
    // top is the largest absolute sample. The cut line top * 0.001 is the -60 dB level, for
    // example 0.0008 for a peak of 0.8.
    float top = 0;
    for (float x : b) top = std::max(top, std::fabs(x));
    // Scans back from the end to the last sample at or above the cut line. An all-zero buffer has
    // top 0, no sample is below 0, so nothing is cut.
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < top * 0.001f) --end;
    // Keeps Samples(0.01) past the last audible sample, with Samples(0.03) as the minimum total.
    // resize pads with zeros when the buffer is shorter, so even an empty buffer comes out at the
    // minimum length.
    b.resize(std::max<size_t>(end + Samples(0.01), Samples(0.03)), 0.0f);
    // Fading comes after trimming, so the end fade lands on the new, shorter tail and not on
    // samples that were cut.
    FadeEdges(b, 0.0005, 0.01);
    Normalize(b, peak);
    return b;
}

Buffer Click(Rng& rng) {
    Buffer b;
    // Two short partials near 1.8 and 3.65 kHz make the body of the click. The 4.2 kHz tick gives
    // the bright edge.
    AddPartials(b, 0.0, {1800, 3650}, {0.6, 0.2}, {0.012, 0.006});
    Tick(b, 0.0, 4200, 0.5, rng);
    return Finish(b, 0.7);
}

Buffer Explosion(Rng& rng) {
    Buffer b;
    // A 1.6 s noise burst whose band centre falls from 1400 to 140, the same slot order that
    // Whoosh passes as c0 and c1. Under it, a sine drops from 95 to 32 Hz for the boom.
    AddNoise(b, 0.0, 1.6, 1.0, Decay(0.35, 0.004), 1400, 140, 0.6, rng);
    AddTone(b, 0.0, 0.7, MakeTone(Wave::Sine, 95, 32, 1.0, Decay(0.18, 0.003)));
    for (int i = 0; i < 14; ++i) {
        // Fourteen debris ticks fall at random times from 0.02 to 0.55 s. Each is quieter the
        // later it comes, at 0.35 * (1 - t), so a tick at 0.5 s has amplitude 0.175.
        double t = rng.Range(0.02, 0.55);
        Tick(b, t, rng.Range(800, 3000), 0.35 * (1.0 - t), rng, 0.006);
    }
    // The low pass runs after all the layers are added, so it also softens the brightest debris
    // ticks.
    LowPass(b, 5000);
    return Finish(b, 0.9);
}

Buffer GlassBreak(Rng& rng) {
    Buffer b;
    // The opening crack is a tick with a 10 ms decay, longer than the 4 ms default, so it rings a
    // little.
    Tick(b, 0.0, 5200, 0.9, rng, 0.01);
    for (int i = 0; i < 16; ++i) {
        double t = rng.Range(0.0, 0.35) * rng.Unit();
        double f = rng.Range(2500, 6800);
        // Each of the 16 shards is three inharmonic partials (1, 1.53 and 2.41 times a random 2.5
        // to 6.8 kHz). Only the lowest partial gets a random decay, from 50 to 150 ms.
        AddPartials(b, t, {f, f * 1.53, f * 2.41}, {0.3, 0.15, 0.08},
                    {rng.Range(0.05, 0.15), 0.05, 0.03});
    }
    return Finish(b, 0.8);
}

Buffer SpecialHit(Rng& rng) {
    Buffer b;
    AddPartials(b, 0.0, {1250, 3140, 5020}, {0.6, 0.3, 0.15}, {0.12, 0.06, 0.03});
    Tick(b, 0.0, 6000, 0.3, rng);
    return Finish(b, 0.75);
}

Buffer PowerShimmer(Rng& rng) {
    Buffer b;
    const double notes[] = {72, 74, 76, 79, 81, 84, 86};
    // Seven bells climb MIDI notes 72 to 86, one every 70 ms, so the last starts at 0.42 s. The
    // noise under them has a 0.3 s attack, so it swells in instead of striking.
    for (int i = 0; i < 7; ++i) Bell(b, i * 0.07, MidiHz(notes[i]), 0.5, 0.25);
    AddNoise(b, 0.0, 0.8, 0.25, Decay(0.3, 0.3), 2000, 8000, 2.0, rng);
    return Finish(b, 0.75);
}

Buffer LineChime() {
    Buffer b;
    // Two bells 40 ms apart, MIDI 79 then 86, seven semitones higher and a little quieter.
    Bell(b, 0.0, MidiHz(79), 0.6, 0.25);
    Bell(b, 0.04, MidiHz(86), 0.45, 0.22);
    return Finish(b, 0.7);
}

// Played at 3x to 4.5x its own rate: a low, smooth upward glide with few
// harmonics, so that raised it stays clean and short.
Buffer RisingTone() {
    Buffer b;
    // The 12 ms attack and the sustain of 0.3 keep the glide audible through its full 0.6 s.
    Env e = Decay(0.28, 0.012, 0.3, 0.12);
    // Three sine partials at 1, 2 and 3 times a glide from 200 to 330 Hz, each quieter than the
    // last. Raised 3x, the fundamental runs 600 to 990 Hz; raised 4.5x, it runs 900 to 1485 Hz.
    AddTone(b, 0.0, 0.6, MakeTone(Wave::Sine, 200, 330, 0.7, e));
    AddTone(b, 0.0, 0.6, MakeTone(Wave::Sine, 400, 660, 0.22, e));
    AddTone(b, 0.0, 0.6, MakeTone(Wave::Sine, 600, 990, 0.08, e));
    return Finish(b, 0.75);
}

Buffer WoodBreak(Rng& rng) {
    Buffer b;
    // The wooden body is four partials whose decays shorten from 70 to 20 ms going up.
    AddPartials(b, 0.0, {210, 520, 890, 1400}, {0.8, 0.5, 0.35, 0.2}, {0.07, 0.05, 0.035, 0.02});
    // Three sharp noise cracks at 0, 50 and 120 ms, each with a 10 ms decay.
    for (double t : {0.0, 0.05, 0.12}) AddNoise(b, t, 0.05, 0.7, Decay(0.01, 0.0005), 1800, 2400, 2.0, rng);
    AddNoise(b, 0.03, 0.35, 0.3, Decay(0.07), 3000, 2000, 1.0, rng);
    // A second, weaker knock lands with the last crack at 0.12 s.
    AddPartials(b, 0.12, {300, 760}, {0.4, 0.2}, {0.05, 0.03});
    return Finish(b, 0.85);
}

Buffer StoneBreak(Rng& rng) {
    Buffer b;
    // The thud is a sine falling from 120 to 60 Hz. A 0.75 s noise rumble lies under it.
    AddTone(b, 0.0, 0.3, MakeTone(Wave::Sine, 120, 60, 0.9, Decay(0.08, 0.002)));
    AddNoise(b, 0.0, 0.75, 0.8, Decay(0.18, 0.002), 700, 400, 0.7, rng);
    for (int i = 0; i < 9; ++i) {
        // Nine chips come at random times from 0.05 to 0.5 s. Their main partial weakens as 0.25 *
        // (1 - t), as with the explosion's debris.
        double t = rng.Range(0.05, 0.5);
        double f = rng.Range(900, 2000);
        AddPartials(b, t, {f, f * 1.7}, {0.25 * (1.0 - t), 0.1}, {0.02, 0.012});
    }
    LowPass(b, 6000);
    return Finish(b, 0.85);
}

Buffer Whoosh(Rng& rng, double length, double c0, double c1, double q, double attack) {
    Buffer b;
    // The decay is 30% of the length, with the given attack. The result is not finished here,
    // because PowerStart and SpeedUp layer a tone on top and finish it themselves, and Swish
    // finishes it directly.
    AddNoise(b, 0.0, length, 1.0, Decay(length * 0.3, attack), c0, c1, q, rng);
    return b;
}

Buffer PowerStart(Rng& rng) {
    // The 0.35 s attack makes the noise swell. The sine rising from 300 to 900 Hz underneath uses
    // the same attack, so both build together.
    Buffer b = Whoosh(rng, 0.8, 400, 3000, 1.5, 0.35);
    AddTone(b, 0.0, 0.8, MakeTone(Wave::Sine, 300, 900, 0.2, Decay(0.3, 0.35)));
    return Finish(b, 0.75);
}

Buffer Sparkle(Rng& rng) {
    Buffer b;
    const int scale[] = {84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 7; ++i) {
        // Seven notes 50 ms apart, each delayed by up to 20 ms at random. Pitches are drawn from
        // the six-entry scale, so a note may repeat.
        double t = i * 0.05 + rng.Range(0.0, 0.02);
        double f = MidiHz(scale[rng.Int(0, 5)]);
        // The fundamental weakens note by note, from 0.4 for the first to 0.22 for the seventh.
        AddPartials(b, t, {f, 2.01 * f}, {0.4 - i * 0.03, 0.12}, {0.12, 0.05});
    }
    return Finish(b, 0.7);
}

// Played at 1.5x for the results' stars: authored a fifth low.
Buffer StarDing() {
    Buffer b;
    // Played at 1.5x, MIDI 76 and 88 come out a fifth higher. The upper bell, an octave above, is
    // faint.
    Bell(b, 0.0, MidiHz(76), 0.7, 0.6);
    Bell(b, 0.0, MidiHz(88), 0.12, 0.3);
    return Finish(b, 0.75);
}

Buffer Land(Rng& rng) {
    Buffer b;
    // A short knock: two partials of 25 ms and 10 ms with a soft 2 kHz tick.
    AddPartials(b, 0.0, {520, 1300}, {0.7, 0.15}, {0.025, 0.01});
    Tick(b, 0.0, 2000, 0.2, rng, 0.003);
    return Finish(b, 0.6);
}

Buffer Refused() {
    Buffer b;
    // The sustain of 0.5 keeps each buzz steady for its whole length, not fading.
    Env e = Decay(0.1, 0.005, 0.5, 0.03);
    // Two square notes: 220 Hz for 0.14 s, then 185 Hz after a 20 ms gap, a falling step. maxHz
    // 2000 and the 2500 Hz low pass keep the harmonics dull.
    AddTone(b, 0.0, 0.14, MakeTone(Wave::Square, 220, 220, 0.5, e, 2000));
    AddTone(b, 0.16, 0.16, MakeTone(Wave::Square, 185, 185, 0.5, e, 2000));
    LowPass(b, 2500);
    return Finish(b, 0.6);
}

Buffer Deselect() {
    Buffer b;
    AddTone(b, 0.0, 0.15, MakeTone(Wave::Sine, 900, 500, 0.6, Decay(0.06, 0.003)));
    return Finish(b, 0.55);
}

Buffer PopupPop() {
    Buffer b;
    // A 70 ms sweep from 300 up to 900 Hz. From 30 ms, a single 1568 Hz partial rings on.
    AddTone(b, 0.0, 0.07, MakeTone(Wave::Sine, 300, 900, 0.7, Decay(0.03, 0.002)));
    AddPartials(b, 0.03, {1568}, {0.25}, {0.12});
    return Finish(b, 0.6);
}

Buffer LockBreak(Rng& rng) {
    Buffer b;
    // Two metallic strikes 80 ms apart, each paired with its own tick, the second weaker.
    AddPartials(b, 0.0, {820, 1930, 3350, 4880}, {0.6, 0.4, 0.25, 0.15}, {0.15, 0.1, 0.06, 0.04});
    AddPartials(b, 0.08, {1100, 2700}, {0.35, 0.2}, {0.1, 0.05});
    Tick(b, 0.0, 5000, 0.5, rng);
    Tick(b, 0.08, 4000, 0.3, rng);
    return Finish(b, 0.8);
}

Buffer Swish(Rng& rng) { return Finish(Whoosh(rng, 0.45, 800, 6000, 1.2, 0.12), 0.75); }

Buffer Zap(Rng& rng) {
    Buffer b;
    // A sawtooth dives from 1200 to 150 Hz with a 6000 Hz ceiling, over noise falling from 2000 to
    // 500.
    AddTone(b, 0.0, 0.25, MakeTone(Wave::Saw, 1200, 150, 0.5, Decay(0.1, 0.002), 6000));
    AddNoise(b, 0.0, 0.2, 0.4, Decay(0.05), 2000, 500, 1.0, rng);
    LowPass(b, 7000);
    return Finish(b, 0.75);
}

Buffer Affordable() {
    Buffer b;
    Bell(b, 0.0, MidiHz(84), 0.5, 0.25);
    // Two bells 90 ms apart, the second louder and longer than the first.
    Bell(b, 0.09, MidiHz(91), 0.55, 0.3);
    return Finish(b, 0.7);
}

Buffer Pew() {
    Buffer b;
    // Two sines rise together in a 1:2 ratio, the upper one quieter and shorter.
    AddTone(b, 0.0, 0.22, MakeTone(Wave::Sine, 600, 1600, 0.5, Decay(0.12, 0.003)));
    AddTone(b, 0.0, 0.22, MakeTone(Wave::Sine, 1200, 3200, 0.12, Decay(0.08, 0.003)));
    return Finish(b, 0.65);
}

Buffer BlockerPop(Rng& rng) {
    Buffer b;
    // A falling thud, a noise burst and five random pings from 50 to 300 ms.
    AddTone(b, 0.0, 0.15, MakeTone(Wave::Sine, 180, 80, 0.8, Decay(0.05)));
    AddNoise(b, 0.0, 0.4, 0.5, Decay(0.1), 900, 600, 0.8, rng);
    for (int i = 0; i < 5; ++i) {
        double f = rng.Range(1000, 1800);
        AddPartials(b, rng.Range(0.05, 0.3), {f}, {0.15}, {0.02});
    }
    return Finish(b, 0.8);
}

Buffer Collect() {
    Buffer b;
    const double notes[] = {84, 88, 91, 96};
    // Four plucks every 60 ms up MIDI 84, 88, 91 and 96, a major arpeggio that ends an octave
    // above its first note.
    for (int i = 0; i < 4; ++i) Pluck(b, i * 0.06, MidiHz(notes[i]), 0.5, 0.15);
    return Finish(b, 0.7);
}

Buffer Threshold() {
    Buffer b;
    AddPartials(b, 0.0, {1760, 3527, 5280}, {0.6, 0.25, 0.1}, {0.4, 0.2, 0.1});
    Bell(b, 0.05, 2637, 0.3, 0.3);
    return Finish(b, 0.7);
}

// A short brass fanfare in C: a rising call, then a held chord with a drum.
Buffer Fanfare(Rng& rng) {
    // Starts with 3 s of silence so the held chord and its noise fit. Finish trims whatever stays
    // below the cut line.
    Buffer b(Samples(3.0), 0.0f);
    auto brass = [&](double t, double len, double note, double amp) {
        Tone tone = MakeTone(Wave::Saw, MidiHz(note), MidiHz(note), amp, Decay(0.35, 0.025, 0.6, 0.08), 4000);
        // Only notes longer than 0.5 s get the 5 Hz vibrato, which means the four-note chord at
        // 0.93 s. The short notes of the call stay straight.
        if (len > 0.5) {
            tone.vibratoHz = 5.0;
            tone.vibratoDepth = 0.08;
        }
        AddTone(b, t, len, tone);
    };
    // The call climbs MIDI 67, 72, 76 and 79 in 0.15 s steps and dips to 76. Then the chord
    // 79/72/64/48 holds from 0.93 s to 2.53 s.
    brass(0.00, 0.14, 67, 0.5);
    brass(0.15, 0.14, 72, 0.5);
    brass(0.30, 0.14, 76, 0.5);
    brass(0.45, 0.30, 79, 0.55);
    brass(0.78, 0.14, 76, 0.5);
    brass(0.93, 1.6, 79, 0.55);
    brass(0.93, 1.6, 72, 0.35);
    brass(0.93, 1.6, 64, 0.3);
    brass(0.93, 1.6, 48, 0.35);
    // The low pass runs before the drum and the noise are added. So only the brass is filtered at
    // 3200 Hz, and the 6 to 7 kHz noise keeps its shimmer.
    LowPass(b, 3200);
    // The drum hits land at 0.45 and 0.93 s, on the two long notes of the call.
    for (double t : {0.45, 0.93})
        AddTone(b, t, 0.9, MakeTone(Wave::Sine, 98, 88, 0.6, Decay(0.35, 0.003)));
    AddNoise(b, 0.93, 1.5, 0.12, Decay(0.5, 0.002), 7000, 6000, 0.5, rng);
    return Finish(b, 0.85);
}

Buffer TimeShot(Rng& rng) {
    Buffer b;
    AddPartials(b, 0.0, {1000, 2500}, {0.5, 0.15}, {0.02, 0.01});
    Tick(b, 0.0, 3000, 0.2, rng, 0.003);
    // A soft tick and knock, then a MIDI 88 bell 50 ms later.
    Bell(b, 0.05, MidiHz(88), 0.5, 0.2);
    return Finish(b, 0.7);
}

Buffer SpeedUp(Rng& rng) {
    // Like PowerStart, but shorter (0.7 s) with a wider noise sweep, and a sine rising from 200 to
    // 800 Hz.
    Buffer b = Whoosh(rng, 0.7, 300, 4000, 2.0, 0.4);
    AddTone(b, 0.0, 0.7, MakeTone(Wave::Sine, 200, 800, 0.3, Decay(0.25, 0.4)));
    return Finish(b, 0.75);
}

Buffer MetalBreak(Rng& rng) {
    Buffer b;
    // Both hits share these five inharmonic ratios and their amplitude and decay shapes.
    const double ratios[] = {1, 2.32, 4.25, 6.63, 9.38};
    const double amps[] = {0.7, 0.5, 0.35, 0.25, 0.15};
    const double decays[] = {0.5, 0.35, 0.25, 0.15, 0.1};
    for (int hit = 0; hit < 2; ++hit) {
        // The second hit starts 0.1 s later from 520 Hz instead of 380, at half amplitude and with
        // decays times 0.6. For example, its top partial is about 4878 Hz, at amplitude 0.075,
        // decaying over 0.06 s.
        double base = hit == 0 ? 380 : 520;
        double k = hit == 0 ? 1.0 : 0.5;
        std::vector<double> f, a, d;
        for (int i = 0; i < 5; ++i) {
            f.push_back(base * ratios[i]);
            a.push_back(amps[i] * k);
            d.push_back(decays[i] * (hit == 0 ? 1.0 : 0.6));
        }
        AddPartials(b, hit * 0.1, f, a, d);
        Tick(b, hit * 0.1, 3000, 0.6 * k, rng, 0.005);
    }
    return Finish(b, 0.85);
}

Buffer MiniThreshold() {
    Buffer b;
    Bell(b, 0.0, MidiHz(88), 0.5, 0.22);
    // Two bells 80 ms apart, MIDI 88 then 95.
    Bell(b, 0.08, MidiHz(95), 0.45, 0.28);
    return Finish(b, 0.7);
}

}  // namespace

Buffer MakeEffect(int index) {
    // Each sound gets its own generator, seeded from a base constant plus the index times 7919
    // (wrapping in 32 bits). So an effect's random parts never depend on which other sounds were
    // made before it or on which thread.
    Rng rng(0x5EED0000u + static_cast<uint32_t>(index) * 7919u);
    switch (index) {
        case SND_CLICK: return Click(rng);
        case SND_EXPLOSION: return Explosion(rng);
        case SND_GLASS_BREAK: return GlassBreak(rng);
        case SND_SPECIAL_HIT: return SpecialHit(rng);
        case SND_POWERUP_EFFECT: return PowerShimmer(rng);
        case SND_LINE: return LineChime();
        case SND_COMBO_RISE: return RisingTone();
        case SND_WOOD_BREAK: return WoodBreak(rng);
        case SND_STONE_BREAK: return StoneBreak(rng);
        case SND_POWERUP_START: return PowerStart(rng);
        case SND_BONUS: return Sparkle(rng);
        case SND_BONUS_APPLIED: return StarDing();
        case SND_LAND: return Land(rng);
        case SND_REFUSED: return Refused();
        case SND_DESELECT: return Deselect();
        case SND_POPUP: return PopupPop();
        case SND_LOCK_BREAK: return LockBreak(rng);
        case SND_SWEEP: return Swish(rng);
        case SND_STRIKE: return Zap(rng);
        case SND_AFFORDABLE: return Affordable();
        case SND_SHOT: return Pew();
        case SND_BLOCKER: return BlockerPop(rng);
        case SND_COLLECT: return Collect();
        case SND_THRESHOLD: return Threshold();
        case SND_FANFARE: return Fanfare(rng);
        case SND_TIME_SHOT: return TimeShot(rng);
        case SND_SPEED_UP: return SpeedUp(rng);
        case SND_METAL_BREAK: return MetalBreak(rng);
        case SND_MINI_THRESHOLD: return MiniThreshold();
        // Indices without a case get 0.1 s of silence; these are the music slots and the unused
        // rows.
        default: return Buffer(Samples(0.1), 0.0f);  // never played
    }
}

}  // namespace gen
