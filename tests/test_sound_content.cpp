// The generated sounds: the list and the pack load all 43 sounds through the
// game's own loader; every effect sounds (peak and loudness) without
// clipping; the music loops are stereo, 30 to 60 s long and join without a
// click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/PackFile.h"
#include "Engine/SoundManager.h"
#include "Platform/Files.h"

namespace fs = std::filesystem;

namespace {

// Sounds the game never plays (silent placeholders).
bool Unused(int i) {
    // Indices 2, 4, 15, 17 to 21, 23 to 25 and 30 return true. EffectsSoundWithoutClipping still
    // holds these to mono and the headroom limit, but skips their loudness and length floors.
    return i == 2 || i == 4 || i == 15 || (i >= 17 && i <= 21) || (i >= 23 && i <= 25) || i == 30;
}

// Points the game's folder globals at the built game directory for data and at a fresh temporary
// folder for user files, so each test reads the shipped list and pack. The manual device mode lets
// tests drive the mixer themselves through Mix.
class GeneratedSounds : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/velmora-sounds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_User = pattern;
        std::u16string exe = GamePath(std::string(VELMORA_GAME_DIR) + "/");
        std::u16string user = GamePath(m_User.string() + "/");
        StringCchCopyW(g_ExeFolder, MAX_PATH, exe.c_str());
        // The data folder and temp path are built from the exe and user folders, so those two must
        // be set first.
        StringCchPrintfW(g_DataFolder, MAX_PATH, u"%sData", g_ExeFolder);
        StringCchCopyW(g_UserFolder, MAX_PATH, user.c_str());
        StringCchPrintfW(g_TempFilePath, MAX_PATH, u"%sdata.tmp", g_UserFolder);
        // Log reads error.log from the temporary user folder, so the log is reset only after that
        // folder is in place.
        ResetErrorLog();
        SetAudioDeviceMode(AudioDeviceMode::Manual);
    }
    void TearDown() override {
        // Restores the default device mode so later tests in the same binary are unaffected; the
        // error_code form keeps a failed removal from throwing.
        SetAudioDeviceMode(AudioDeviceMode::Output);
        std::error_code ec;
        fs::remove_all(m_User, ec);
    }
    std::string Log() {
        std::ifstream in(m_User / "error.log");
        // If nothing was logged, the file is absent and this returns an empty string, which
        // LoadAllFortyThree relies on.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Decodes pack entry `index` as the loader does.
    bool Decode(int index, std::vector<int16_t>& samples, SoundFormat& format) {
        // Pack entries are indexed in pack order, and these tests take that to be the list order.
        // A failed extraction yields false before any decode.
        if (FAILED(g_FileLibrary.ExtractEntry(u"Sounds\\sounds.sfp", static_cast<uint32_t>(index)))) return false;
        return LoadOggFile(g_TempFilePath, samples, &format) == OGG_OK;
    }
    fs::path m_User;
};

struct Level {
    int peak = 0;
    double rms = 0;
};

// For samples {3, -4}: peak 4 and rms sqrt(25/2), about 3.54.
Level Measure(const std::vector<int16_t>& s) {
    Level l;
    double sum = 0;
    for (int16_t v : s) {
        // Widening to int before abs keeps -32768 from overflowing; it measures 32768.
        l.peak = std::max(l.peak, std::abs(static_cast<int>(v)));
        sum += static_cast<double>(v) * v;
    }
    // An empty buffer gives rms 0 instead of dividing by zero.
    l.rms = s.empty() ? 0 : std::sqrt(sum / s.size());
    return l;
}

}  // namespace

TEST_F(GeneratedSounds, LoadAllFortyThree) {
    CSoundManager sound;
    ASSERT_EQ(sound.Init(nullptr, 2, 44100, 16), S_OK);
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\Sounds\\sounds.xml", g_DataFolder);
    ASSERT_EQ(sound.LoadSoundsXML(path), S_OK);
    EXPECT_EQ(sound.GetSoundCount(), 43);
    EXPECT_EQ(Log(), "");
    // The first two entries must be in the music group and every other entry in the effects group.
    const uint32_t music = HashCharsA("music", 5), effects = HashCharsA("sounds", 6);
    for (int i = 0; i < sound.GetSoundCount(); ++i) {
        EXPECT_EQ(sound.m_Sounds[i]->group, i < 2 ? music : effects) << i;
        EXPECT_EQ(sound.m_Sounds[i]->format.samplesPerSec, 44100u) << i;
    }
    EXPECT_EQ(sound.m_Sounds[0]->bufferCount, 1);
    EXPECT_EQ(sound.m_Sounds[1]->bufferCount, 1);
    // Entry 3 keeps several buffers so that repeated plays can overlap.
    EXPECT_GE(sound.m_Sounds[3]->bufferCount, 4);
    // The menu music plays looped, and the results' star at 1.5 times.
    sound.Play(SND_MUSIC_MENU, AUDIO_PLAY_LOOPING);
    sound.SetFrequency(SND_BONUS_APPLIED, 1.5f);
    sound.Play(SND_BONUS_APPLIED, 0);
    // 4410 frames is 0.1 s at 44100 Hz; the output is interleaved stereo, so it needs twice as
    // many samples.
    std::vector<int16_t> out(4410 * 2);
    sound.m_pDevice->Mixer().Mix(out.data(), 4410);
    EXPECT_TRUE(sound.IsPlaying(SND_MUSIC_MENU));
    // A peak above 1000 shows the mix carried sound rather than silence.
    EXPECT_GT(Measure(out).peak, 1000);
    sound.ReleaseAll();
}

TEST_F(GeneratedSounds, EffectsSoundWithoutClipping) {
    // Starts at 2 because entries 0 and 1 are the stereo music checked in
    // MusicLoopsJoinWithoutAClick.
    for (int i = 2; i < 43; ++i) {
        std::vector<int16_t> s;
        SoundFormat format;
        ASSERT_TRUE(Decode(i, s, format)) << i;
        EXPECT_EQ(format.channels, 1) << i;
        Level l = Measure(s);
        // The sound is mono, so samples equal frames: 22050 samples is 0.5 s.
        double seconds = static_cast<double>(s.size()) / 44100.0;
        SCOPED_TRACE(testing::Message() << "sound " << i << " peak " << l.peak << " rms " << l.rms << " length "
                                        << seconds);
        EXPECT_LT(l.peak, 32000);  // headroom: nothing reaches full scale
        if (Unused(i)) continue;
        EXPECT_GT(l.peak, 12000);
        EXPECT_GT(l.rms, 600.0);
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 4.0);
    }
}

TEST_F(GeneratedSounds, RisingToneStaysCleanRaised) {
    // Sound 10 is played at 3 to 4.5 times its rate: through the mixer at 4.5x
    // it must not clip and must stay short.
    CSoundManager sound;
    ASSERT_EQ(sound.Init(nullptr, 2, 44100, 16), S_OK);
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%s\\Sounds\\sounds.xml", g_DataFolder);
    ASSERT_EQ(sound.LoadSoundsXML(path), S_OK);
    ASSERT_EQ(sound.GetSoundCount(), 43);
    for (float raise : {3.0f, 4.5f}) {
        sound.SetFrequency(SND_COMBO_RISE, raise);
        sound.Play(SND_COMBO_RISE, 0);
        std::vector<int16_t> out(44100 * 2);
        // One second of output, so the sound must have finished within it.
        sound.m_pDevice->Mixer().Mix(out.data(), 44100);
        EXPECT_FALSE(sound.IsPlaying(SND_COMBO_RISE)) << raise;  // over within a second
        Level l = Measure(out);
        EXPECT_LT(l.peak, 32000) << raise;
        EXPECT_GT(l.peak, 8000) << raise;
    }
    sound.ReleaseAll();
}

TEST_F(GeneratedSounds, MusicLoopsJoinWithoutAClick) {
    for (int i = 0; i < 2; ++i) {
        std::vector<int16_t> s;
        SoundFormat format;
        ASSERT_TRUE(Decode(i, s, format)) << i;
        ASSERT_EQ(format.channels, 2);
        // The buffer is interleaved stereo; sample 2*k+c is frame k of channel c.
        size_t frames = s.size() / 2;
        double seconds = static_cast<double>(frames) / 44100.0;
        EXPECT_GE(seconds, 30.0) << i;
        EXPECT_LE(seconds, 60.0) << i;
        Level l = Measure(s);
        EXPECT_LT(l.peak, 32000) << i;
        EXPECT_GT(l.rms, 2000.0) << i;
        for (int c = 0; c < 2; ++c) {
            // The step across the loop point against the steps around it.
            int biggest = 0;
            // Finds the largest step between neighbouring frames within the first and last 2000
            // frames of the channel. The int16 difference is promoted to int, so it cannot
            // overflow.
            for (size_t k = 1; k < 2000; ++k) {
                biggest = std::max(biggest, std::abs(s[2 * k + c] - s[2 * (k - 1) + c]));
                size_t e = frames - k;
                biggest = std::max(biggest, std::abs(s[2 * e + c] - s[2 * (e - 1) + c]));
            }
            // This is the jump heard when the loop wraps from the last frame to the first. If the
            // biggest step is 1500, a seam up to 1700 passes; either way it must stay under 3000.
            int seam = std::abs(s[c] - s[2 * (frames - 1) + c]);
            EXPECT_LE(seam, biggest + 200) << "music " << i << " channel " << c << " seam " << seam;
            EXPECT_LT(seam, 3000) << "music " << i << " channel " << c;
        }
    }
}
