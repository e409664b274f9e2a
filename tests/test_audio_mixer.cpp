// The software mixer and the audio output device: gain and pan, resampling,
// looping, the end of a one-shot, duplicates, clipping, the pacing of an
// output by the output rate on a clock of the test's own, closing a paced
// output, and a device that cannot be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Audio.h"
#include "TestSupport.h"

namespace {

CAudioBuffer* MakeBuffer(CAudioMixer& mixer, const std::vector<int16_t>& samples, WORD channels = 1,
                         DWORD rate = 44100) {
    AudioFormat format;
    format.channels = channels;
    format.sampleRate = rate;
    CAudioBuffer* b = nullptr;
    EXPECT_EQ(mixer.CreateBuffer(format, samples.data(), samples.size() / channels, &b), S_OK);
    return b;
}

std::vector<int16_t> Ramp(size_t n, int step) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(static_cast<int>(i) * step);
    return v;
}

std::vector<int16_t> MixFrames(CAudioMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2, 12345);
    mixer.Mix(out.data(), frames);
    return out;
}

int16_t Expected(double value, int32_t volume, int32_t pan, bool left) {
    double g = volume <= -10000 ? 0.0 : std::pow(10.0, volume / 2000.0);
    if (left && pan > 0) g *= std::pow(10.0, -pan / 2000.0);
    if (!left && pan < 0) g *= std::pow(10.0, pan / 2000.0);
    return static_cast<int16_t>(std::lround(value * g));
}

}  // namespace

TEST(AudioMixer, GainAndPanInHundredthsOfDecibel) {
    struct Case {
        int32_t volume, pan;
    } cases[] = {{0, 0}, {-600, 0}, {-2000, 0}, {0, 2000}, {0, -2000}, {-1000, 3500}, {0, 10000}, {0, -10000}, {-10000, 0}};
    for (const Case& c : cases) {
        CAudioMixer mixer;
        CAudioBuffer* b = MakeBuffer(mixer, std::vector<int16_t>(64, 10000));
        ASSERT_EQ(b->SetVolume(c.volume), S_OK);
        ASSERT_EQ(b->SetPan(c.pan), S_OK);
        b->Play(0);
        auto out = MixFrames(mixer, 8);
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        EXPECT_NEAR(out[0], Expected(10000, c.volume, c.pan, true), 1);
        EXPECT_NEAR(out[1], Expected(10000, c.volume, c.pan, false), 1);
    }
    // Silence and full scale are exact.
    EXPECT_EQ(AttenuationToGain(0), 1.0f);
    EXPECT_EQ(AttenuationToGain(-10000), 0.0f);
}

TEST(AudioMixer, StereoChannelsStaySeparate) {
    CAudioMixer mixer;
    std::vector<int16_t> s;
    for (int i = 0; i < 16; ++i) {
        s.push_back(1000);
        s.push_back(-3000);
    }
    CAudioBuffer* b = MakeBuffer(mixer, s, 2);
    b->SetPan(-2000);  // right channel down 20 dB
    b->Play(0);
    auto out = MixFrames(mixer, 4);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -300);
}

TEST(AudioMixer, DoubleFrequencyHalvesTheDuration) {
    CAudioMixer mixer;
    CAudioBuffer* b = MakeBuffer(mixer, std::vector<int16_t>(1000, 5000));
    ASSERT_EQ(b->SetFrequency(88200), S_OK);
    b->Play(0);
    auto out = MixFrames(mixer, 600);
    for (size_t i = 0; i < 500; ++i) ASSERT_EQ(out[2 * i], 5000) << i;
    for (size_t i = 500; i < 600; ++i) ASSERT_EQ(out[2 * i], 0) << i;
    DWORD status = 99;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
}

TEST(AudioMixer, LowerFrequencyInterpolatesLinearly) {
    CAudioMixer mixer;
    CAudioBuffer* b = MakeBuffer(mixer, Ramp(100, 100));
    b->SetFrequency(22050);  // half speed: every other output sample lies between two
    b->Play(0);
    auto out = MixFrames(mixer, 20);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(out[2 * i], static_cast<int16_t>(50 * i)) << i;
    // A buffer recorded at 22050 Hz plays at its own rate the same way.
    CAudioMixer slow;
    CAudioBuffer* c = MakeBuffer(slow, Ramp(100, 100), 1, 22050);
    c->Play(0);
    auto out2 = MixFrames(slow, 20);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(out2[2 * i], out[2 * i]);
}

TEST(AudioMixer, LoopingBufferWraps) {
    CAudioMixer mixer;
    auto ramp = Ramp(100, 7);
    CAudioBuffer* b = MakeBuffer(mixer, ramp);
    b->Play(AUDIO_PLAY_LOOPING);
    auto out = MixFrames(mixer, 250);
    for (size_t i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], ramp[i % 100]) << i;
    DWORD status = 0, pos = 0;
    b->GetStatus(&status);
    b->GetCurrentPosition(&pos);
    EXPECT_EQ(status, AUDIO_STATUS_PLAYING | AUDIO_STATUS_LOOPING);
    EXPECT_EQ(pos, 50u);
    // Between the last frame and the first, a resampled loop interpolates
    // toward the start, not toward silence.
    CAudioMixer m2;
    CAudioBuffer* c = MakeBuffer(m2, std::vector<int16_t>(10, 8000));
    c->SetFrequency(30000);
    c->Play(AUDIO_PLAY_LOOPING);
    auto out2 = MixFrames(m2, 100);
    for (size_t i = 0; i < 100; ++i) ASSERT_EQ(out2[2 * i], 8000) << i;
}

TEST(AudioMixer, FinishedBufferIsIdleAtItsStart) {
    CAudioMixer mixer;
    auto ramp = Ramp(100, 3);
    CAudioBuffer* b = MakeBuffer(mixer, ramp);
    b->Play(0);
    MixFrames(mixer, 150);
    DWORD status = 99, pos = 99;
    b->GetStatus(&status);
    b->GetCurrentPosition(&pos);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(pos, 0u);
    // Played again it starts from the beginning.
    b->Play(0);
    auto out = MixFrames(mixer, 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 3);
}

TEST(AudioMixer, StopKeepsThePositionAndRewindResetsIt) {
    CAudioMixer mixer;
    auto ramp = Ramp(100, 3);
    CAudioBuffer* b = MakeBuffer(mixer, ramp);
    b->Play(0);
    MixFrames(mixer, 40);
    b->Stop();
    auto silent = MixFrames(mixer, 10);
    EXPECT_EQ(silent[0], 0);
    DWORD pos = 0;
    b->GetCurrentPosition(&pos);
    EXPECT_EQ(pos, 40u);
    b->Play(0);
    EXPECT_EQ(MixFrames(mixer, 1)[0], ramp[40]);
    b->Stop();
    EXPECT_EQ(b->SetCurrentPosition(0), S_OK);
    b->Play(0);
    EXPECT_EQ(MixFrames(mixer, 1)[0], ramp[0]);
    EXPECT_EQ(b->SetCurrentPosition(100), E_INVALIDARG);
}

TEST(AudioMixer, DuplicatePlaysOnItsOwn) {
    CAudioMixer mixer;
    auto ramp = Ramp(200, 10);
    CAudioBuffer* original = MakeBuffer(mixer, ramp);
    original->SetVolume(-600);
    CAudioBuffer* dup = nullptr;
    ASSERT_EQ(mixer.DuplicateBuffer(original, &dup), S_OK);
    int32_t v = 0;
    dup->GetVolume(&v);
    EXPECT_EQ(v, -600);  // starts with the original's settings
    dup->SetVolume(0);
    DWORD status = 1, pos = 1;
    dup->GetStatus(&status);
    dup->GetCurrentPosition(&pos);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(pos, 0u);

    original->SetVolume(0);
    original->Play(0);
    MixFrames(mixer, 50);
    dup->Play(0);
    auto out = MixFrames(mixer, 10);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], ramp[50 + i] + ramp[i]) << i;
    // Its own volume, and it outlives the original it shares samples with.
    dup->SetVolume(-10000);
    out = MixFrames(mixer, 1);
    EXPECT_EQ(out[0], ramp[60]);
    dup->SetVolume(0);
    mixer.ReleaseBuffer(original);
    out = MixFrames(mixer, 1);
    EXPECT_EQ(out[0], ramp[11]);
    EXPECT_EQ(mixer.BufferCount(), 1u);
}

TEST(AudioMixer, SumClipsToSixteenBits) {
    CAudioMixer mixer;
    CAudioBuffer* a = MakeBuffer(mixer, std::vector<int16_t>(10, 30000));
    CAudioBuffer* b = MakeBuffer(mixer, std::vector<int16_t>(10, 30000));
    CAudioBuffer* c = MakeBuffer(mixer, std::vector<int16_t>(10, -30000));
    a->Play(0);
    b->Play(0);
    auto out = MixFrames(mixer, 2);
    EXPECT_EQ(out[0], 32767);
    a->Stop();
    b->Stop();
    c->Play(0);
    CAudioBuffer* d = MakeBuffer(mixer, std::vector<int16_t>(10, -30000));
    d->Play(0);
    out = MixFrames(mixer, 2);
    EXPECT_EQ(out[0], -32768);
}

TEST(AudioMixer, RejectsOutOfRangeSettingsAndFormats) {
    CAudioMixer mixer;
    CAudioBuffer* b = MakeBuffer(mixer, std::vector<int16_t>(10, 1));
    EXPECT_EQ(b->SetVolume(1), E_INVALIDARG);
    EXPECT_EQ(b->SetVolume(-10001), E_INVALIDARG);
    EXPECT_EQ(b->SetPan(10001), E_INVALIDARG);
    EXPECT_EQ(b->SetFrequency(99), E_INVALIDARG);
    EXPECT_EQ(b->SetFrequency(200001), E_INVALIDARG);
    EXPECT_EQ(b->SetFrequency(200000), S_OK);
    std::vector<int16_t> s(30, 0);
    AudioFormat three;
    three.channels = 3;
    CAudioBuffer* none = reinterpret_cast<CAudioBuffer*>(1);
    EXPECT_EQ(mixer.CreateBuffer(three, s.data(), 10, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    AudioFormat mono;
    mono.channels = 1;
    EXPECT_EQ(mixer.CreateBuffer(mono, s.data(), 0, &none), E_INVALIDARG);
}

// An output on a clock of the test's own: each call of the callback mixes
// a block, which takes the thread mixNs, and then waits as the pacer says.
struct SimulatedOutput {
    CAudioPacer pacer;
    int64_t now = 0;
    int64_t busy = 0;   // the thread's time spent mixing
    double frames = 0;  // frames handed to the output
    int64_t Call(size_t block, int64_t mixNs) {
        now += mixNs;
        busy += mixNs;
        const int64_t wait = pacer.Pace(now, block);
        now += wait;
        frames += static_cast<double>(block);
        return wait;
    }
};

constexpr int64_t kSecond = 1000000000;

// An output that takes every block at once (a null device): the audio is
// handed out at about the output rate, and the thread mixes for a small
// share of the time instead of all of it.
TEST(AudioPacer, AnOutputThatNeverBlocksIsHeldToTheOutputRate) {
    SimulatedOutput o;
    while (o.now < 60 * kSecond) o.Call(1024, 20000);
    const double seconds = static_cast<double>(o.now) / 1e9;
    EXPECT_GE(o.frames, 44100.0 * seconds) << "never short of the output rate";
    EXPECT_LE(o.frames, 44100.0 * seconds * CAudioPacer::kRateMargin + CAudioPacer::kLeadFrames + 1024.0);
    EXPECT_LT(o.busy * 20, o.now) << "under 5 % of the thread's time mixing";
}

// A device that takes its buffer's blocks at once and then one block each
// time one has played is never made to wait, whether its clock runs a
// little slow or fast against ours, and whatever its buffer holds.
TEST(AudioPacer, ADeviceThatTakesBlocksAsItPlaysThemIsNeverHeldBack) {
    for (double drift : {-0.02, 0.0, 0.01, 0.04}) {
        for (int buffered : {2, 8}) {
            SCOPED_TRACE(testing::Message() << "clock " << drift << ", " << buffered << " blocks of buffer");
            CAudioPacer pacer;
            int64_t waited = 0;
            for (int i = 0; i < buffered; ++i) waited += pacer.Pace(0, 1024);
            const double block = 1024.0 / (44100.0 * (1.0 + drift)) * 1e9;
            for (int i = 1; i <= 10 * 60 * 44100 / 1024; ++i)
                waited += pacer.Pace(static_cast<int64_t>(i * block), 1024);
            EXPECT_EQ(waited, 0);
        }
    }
}

// An output that stalls for seconds and then takes blocks at once again
// makes up at most the lead before it is paced again.
TEST(AudioPacer, AfterAStallTheOutputCatchesUpByTheLeadAtMost) {
    SimulatedOutput o;
    while (o.now < kSecond) o.Call(1024, 20000);
    o.now += 5 * kSecond;
    const double before = o.frames;
    for (int i = 0; i < 1000 && o.Call(1024, 20000) == 0; ++i) {
    }
    EXPECT_LE(o.frames - before, 2.0 * CAudioPacer::kLeadFrames + 4 * 1024.0) << "the lead behind and ahead, and a few blocks";
    EXPECT_GE(o.frames - before, CAudioPacer::kLeadFrames) << "it may catch up";
}

TEST(AudioDevice, MissingDeviceFailsCleanly) {
    CAudioDevice* device = reinterpret_cast<CAudioDevice*>(1);
    SetAudioDeviceMode(AudioDeviceMode::NoDevice);
    EXPECT_TRUE(FAILED(CAudioDevice::Create(&device)));
    EXPECT_EQ(device, nullptr);
    SetAudioDeviceMode(AudioDeviceMode::Output);
    // SDL itself finding no usable driver.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(FAILED(CAudioDevice::Create(&device)));
    EXPECT_EQ(device, nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(AudioDevice, DummyOutputRunsTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CAudioDevice* device = nullptr;
    ASSERT_EQ(CAudioDevice::Create(&device), S_OK);
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsManual());
    EXPECT_EQ(device->SetFormat(2, 44100, 16), S_OK);
    EXPECT_EQ(device->SetFormat(2, 44100, 8), E_INVALIDARG);
    CAudioBuffer* b = MakeBuffer(device->Mixer(), std::vector<int16_t>(64, 100));
    b->Play(AUDIO_PLAY_LOOPING);
    b->Stop();
    device->Release();
}

// An output that never blocks (a null sound device) has the audio thread
// spend nearly all its time in the pacer's wait, inside the output's lock,
// which closing the output has to take. On the device's own null output
// each block holds 4 s of sound, so a wait lasts seconds and a close that
// waited for it would take them; the close comes once the first wait has
// begun, and is held to half the block. SDL's output is tried through
// ALSA's null device, where that is there, in SDL's blocks of 23 ms: there
// a wait that the close did not end left the closing thread only the moment
// between two blocks to take the lock, which took seconds on a busy
// machine. But SDL's own thread takes that lock again right after each
// block even when nothing waits, and with eight busy processes alongside a
// close that ended the wait took 2.9 s as well: there the close is only
// held to end, within a hang's time.
TEST(AudioDevice, ClosingAPacedOutputEndsItsWaitAtOnce) {
    struct Case {
        const char* name;
        AudioDeviceMode mode;
        const char* driver;  // SDL_AUDIODRIVER for the SDL output
        uint64_t waits;      // paced waits before the close
        double seconds;      // the longest the close may take
    } cases[] = {
        {"the device's own null output", AudioDeviceMode::NullOutput, "dummy", 1, 2.0},
        {"ALSA's null device through SDL", AudioDeviceMode::Output, "alsa", 12, test::kHangMs / 4000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("AUDIODEV", "null", 1);
        SetAudioDeviceMode(c.mode, 4 * 44100);
        for (int round = 0; round < 3; ++round) {
            CAudioDevice* device = nullptr;
            if (FAILED(CAudioDevice::Create(&device))) {
                ASSERT_EQ(c.mode, AudioDeviceMode::Output) << "the own output always opens";
                printf("(no ALSA null device here: %s not tried)\n", c.name);
                break;
            }
            CAudioBuffer* b = MakeBuffer(device->Mixer(), Ramp(4410, 3), 1);
            b->Play(AUDIO_PLAY_LOOPING);
            test::WaitUntil([&] { return device->PacedWaits() >= c.waits; });
            EXPECT_GE(device->PacedWaits(), c.waits) << "the output is paced";
            const auto t0 = std::chrono::steady_clock::now();
            device->Release();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            printf("%s: closed in %.4f s\n", c.name, seconds);
            EXPECT_LT(seconds, c.seconds);
        }
    }
    SetAudioDeviceMode(AudioDeviceMode::Output);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("AUDIODEV");
}
