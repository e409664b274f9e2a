// The sound manager over a manual audio device: the attenuation curve, the
// sound list and the pack, decoding, buffer parameters, round-robin plays,
// fades, restarting music that is fading out, and running with no device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Checksums.h"
#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/SoundManager.h"
#include "OggEncode.h"
#include "Platform/Files.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A tone of the given length in frames (mono or stereo), at 44100 Hz.
std::vector<uint8_t> ToneOgg(size_t frames, int channels = 1, double hz = 440.0) {
    std::vector<int16_t> pcm(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[i * channels + c] = static_cast<int16_t>(8000.0 * std::sin(6.283185307179586 * hz * i / 44100.0));
    return gen::EncodeOggVorbis(pcm, channels, 44100, 0.3f);
}

// Where each page of an Ogg stream begins.
std::vector<size_t> OggPageStarts(const std::vector<uint8_t>& ogg) {
    std::vector<size_t> pages;
    for (size_t i = 0; i + 4 <= ogg.size(); ++i)
        if (ogg[i] == 'O' && ogg[i + 1] == 'g' && ogg[i + 2] == 'g' && ogg[i + 3] == 'S') pages.push_back(i);
    return pages;
}

// The samples a page's granule position says the stream holds up to its end.
uint64_t Granule(const std::vector<uint8_t>& ogg, size_t page) {
    uint64_t g = 0;
    for (int i = 7; i >= 0; --i) g = (g << 8) | ogg[page + 6 + i];
    return g;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct NamedFile {
    std::string name;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> Pack(const std::vector<NamedFile>& files) {
    std::vector<uint8_t> out{1};
    PutU32(out, static_cast<uint32_t>(files.size()));
    for (const auto& f : files) {
        out.push_back(static_cast<uint8_t>(f.name.size()));
        out.insert(out.end(), f.name.begin(), f.name.end());
        PutU32(out, static_cast<uint32_t>(f.data.size()));
    }
    for (const auto& f : files) out.insert(out.end(), f.data.begin(), f.data.end());
    return out;
}

class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        fs::create_directories(m_Dir / "Data" / "Sounds");
        std::u16string game = GamePath(m_Dir.string() + "/");
        StringCchCopyW(g_ExeFolder, MAX_PATH, game.c_str());
        StringCchCopyW(g_UserFolder, MAX_PATH, game.c_str());
        StringCchPrintfW(g_DataFolder, MAX_PATH, u"%sData", g_ExeFolder);
        StringCchPrintfW(g_TempFilePath, MAX_PATH, u"%sdata.tmp", g_UserFolder);
        ResetErrorLog();
        SetAudioDeviceMode(AudioDeviceMode::Manual);
    }
    void TearDown() override {
        m_Sound.ReleaseAll();
        SetAudioDeviceMode(AudioDeviceMode::Output);
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }

    void WriteFile(const fs::path& rel, const std::vector<uint8_t>& bytes) {
        std::ofstream(m_Dir / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    void WriteText(const fs::path& rel, const std::string& text) { std::ofstream(m_Dir / rel) << text; }
    std::string Log() {
        std::ifstream in(m_Dir / "error.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    HRESULT LoadList(const std::string& xml) {
        WriteText("Data/Sounds/sounds.xml", xml);
        WCHAR path[MAX_PATH];
        StringCchPrintfW(path, MAX_PATH, u"%s\\Sounds\\sounds.xml", g_DataFolder);
        return m_Sound.LoadSoundsXML(path);
    }
    // A manager with one looping-capable sound of `frames` frames.
    void OneSound(const std::string& attrs, size_t frames = 4410) {
        WriteFile("Data/Sounds/sounds.sfp", Pack({{"a.ogg", ToneOgg(frames)}}));
        ASSERT_EQ(m_Sound.Init(nullptr, 2, 44100, 16), S_OK);
        ASSERT_EQ(LoadList("<Sounds Version=\"1.0\"><S path=\"a.ogg\" ID=\"A\" group=\"music\" " + attrs +
                           "/></Sounds>"),
                  S_OK);
        ASSERT_EQ(m_Sound.GetSoundCount(), 1);
    }
    void Mix(size_t frames) {
        std::vector<int16_t> out(frames * 2);
        m_Sound.m_pDevice->Mixer().Mix(out.data(), frames);
    }
    CAudioBuffer* Buffer(int sound, int slot) { return m_Sound.m_Sounds[sound]->buffers[slot]; }
    DWORD Position(int sound, int slot) {
        DWORD p = 0;
        Buffer(sound, slot)->GetCurrentPosition(&p);
        return p;
    }
    int32_t Volume(int sound, int slot) {
        int32_t v = 0;
        Buffer(sound, slot)->GetVolume(&v);
        return v;
    }
    bool BufferPlaying(int sound, int slot) {
        DWORD s = 0;
        Buffer(sound, slot)->GetStatus(&s);
        return (s & AUDIO_STATUS_PLAYING) != 0;
    }

    fs::path m_Dir;
    CSoundManager m_Sound;
};

}  // namespace

TEST(VolumeToAttenuation, FollowsTheCurve) {
    struct Case {
        float v;
        int32_t att;
    } cases[] = {{0.5f, -1053}, {0.1f, -3500}, {0.01f, -7000}, {0.001f, -10000}, {0.0001f, -10000}, {0.25f, -2107},
                 {0.0f, -10000}, {-0.5f, -10000}, {1.0f, 0},         {1.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(VolumeToAttenuation(c.v), c.att) << c.v;
    EXPECT_EQ(VolumeToAttenuation(std::nanf("")), -10000);
}

TEST_F(SoundManagerTest, ListIndexesOnlyTheSoundsThatLoad) {
    // Four sounds listed; the third is not in the pack, so the fourth takes index 2.
    WriteFile("Data/Sounds/sounds.sfp",
              Pack({{"one.ogg", ToneOgg(1000)}, {"two.ogg", ToneOgg(2000)}, {"four.ogg", ToneOgg(4000, 2)}}));
    ASSERT_EQ(m_Sound.Init(nullptr, 2, 44100, 16), S_OK);
    ASSERT_EQ(LoadList("<Sounds Version=\"1.0\">"
                       "<S path=\"one.ogg\" ID=\"ONE\" group=\"sounds\"/>"
                       "<S path=\"two.ogg\" ID=\"TWO\" group=\"sounds\" buffers=\"0\"/>"
                       "<S path=\"three.ogg\" ID=\"THREE\" group=\"sounds\"/>"
                       "<Other path=\"four.ogg\" ID=\"FOUR\" group=\"music\" buffers=\"1\" maxVolume=\"3\" pan=\"-7\" "
                       "frequency=\"1.5\"/>"
                       "</Sounds>"),
              S_OK);
    ASSERT_EQ(m_Sound.GetSoundCount(), 3);
    EXPECT_EQ(Buffer(0, 0)->Frames(), 1000u);
    EXPECT_EQ(Buffer(1, 0)->Frames(), 2000u);
    EXPECT_EQ(Buffer(2, 0)->Frames(), 4000u);
    EXPECT_EQ(Buffer(2, 0)->Format().channels, 2);
    EXPECT_EQ(m_Sound.m_Sounds[0]->bufferCount, 4);  // the default
    EXPECT_EQ(m_Sound.m_Sounds[1]->bufferCount, 1);
    const SoundEntry& four = *m_Sound.m_Sounds[2];
    EXPECT_EQ(four.maxVolume, 1.0f);
    EXPECT_EQ(four.pan, -1.0f);
    EXPECT_EQ(four.frequency, 1.5f);
    EXPECT_EQ(four.id, HashCharsA("FOUR", 4));
    EXPECT_EQ(four.group, HashCharsA("music", 5));
    EXPECT_EQ(four.format.samplesPerSec, 44100u);
    EXPECT_EQ(four.format.blockAlign, 4);
    EXPECT_EQ(four.format.avgBytesPerSec, 176400u);
    EXPECT_NE(Log().find("Could not find file in library: three.ogg"), std::string::npos);
}

// A file named again decodes once and shares its samples; all the decoded
// sound draws on one budget, past which the rest are refused with one report.
TEST_F(SoundManagerTest, ANameAgainSharesItsSamplesAndAllKeepToOneBudget) {
    constexpr size_t kFrames = 4410, kBytes = kFrames * 2;  // mono
    WriteFile("Data/Sounds/sounds.sfp", Pack({{"music.ogg", ToneOgg(kFrames)},
                                              {"b.ogg", ToneOgg(kFrames, 1, 660.0)},
                                              {"c.ogg", ToneOgg(kFrames, 1, 880.0)},
                                              {"d.ogg", ToneOgg(kFrames / 4, 1, 990.0)}}));
    ASSERT_EQ(m_Sound.Init(nullptr, 2, 44100, 16), S_OK);
    m_Sound.m_SoundBudget = 2 * kBytes + kBytes / 2;  // room for the music, b and half of c
    std::string list = "<Sounds Version=\"1.0\">";
    for (int i = 0; i < 400; ++i) list += "<S path=\"music.ogg\" ID=\"M\" group=\"music\" pan=\"0.5\"/>";
    list += "<S path=\"b.ogg\" ID=\"B\" group=\"sounds\"/><S path=\"c.ogg\" ID=\"C\" group=\"sounds\"/>"
            "<S path=\"d.ogg\" ID=\"D\" group=\"sounds\"/></Sounds>";
    ASSERT_EQ(LoadList(list), S_OK);
    // c would pass the budget; d, smaller, still fits.
    ASSERT_EQ(m_Sound.GetSoundCount(), 402);
    const int16_t* music = Buffer(0, 0)->SampleData();
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(Buffer(i, 0)->SampleData(), music) << i;
        ASSERT_EQ(Buffer(i, 3)->SampleData(), music) << i;
        ASSERT_EQ(m_Sound.m_Sounds[i]->pan, 0.5f) << i;
        ASSERT_EQ(Buffer(i, 0)->Frames(), kFrames) << i;
    }
    EXPECT_NE(Buffer(400, 0)->SampleData(), music);
    EXPECT_EQ(m_Sound.m_Sounds[400]->id, HashCharsA("B", 1));
    EXPECT_EQ(m_Sound.m_Sounds[401]->id, HashCharsA("D", 1));
    const std::string log = Log();
    EXPECT_NE(log.find("would pass 21 kB: 1 sounds not loaded, the first c.ogg"), std::string::npos) << log;
    EXPECT_EQ(log.find("would pass"), log.rfind("would pass")) << log;
    EXPECT_EQ(log.find("Could not load sound"), std::string::npos) << log;
}

// A pack larger than any the game reads (here a sparse file) gives one
// report and no sounds, without reading it.
TEST_F(SoundManagerTest, APackPastItsLimitIsNotRead) {
    WriteFile("Data/Sounds/sounds.sfp", Pack({{"a.ogg", ToneOgg(1000)}}));
    fs::resize_file(m_Dir / "Data/Sounds/sounds.sfp", kMaxSoundPackBytes + 1);
    ASSERT_EQ(m_Sound.Init(nullptr, 2, 44100, 16), S_OK);
    ASSERT_EQ(LoadList("<Sounds Version=\"1.0\"><S path=\"a.ogg\" ID=\"A\" group=\"sounds\"/></Sounds>"), S_OK);
    EXPECT_EQ(m_Sound.GetSoundCount(), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("is larger than 32 MB: no sounds."), std::string::npos) << log;
    EXPECT_EQ(log.find("Could not"), std::string::npos) << log;
}

// A pack that is not there, or is something other than a file, is told in
// one line instead of once for every sound of the list.
TEST_F(SoundManagerTest, APackThatCannotBeOpenedIsToldOnce) {
    const std::string list =
        "<Sounds Version=\"1.0\"><S path=\"a.ogg\" ID=\"A\" group=\"sounds\"/>"
        "<S path=\"b.ogg\" ID=\"B\" group=\"sounds\"/></Sounds>";
    ASSERT_EQ(m_Sound.Init(nullptr, 2, 44100, 16), S_OK);
    const fs::path pack = m_Dir / "Data/Sounds/sounds.sfp";
    for (const char* what : {"missing", "a named pipe"}) {
        if (std::string(what) == "a named pipe") {
            ASSERT_EQ(mkfifo(pack.c_str(), 0600), 0);
        }
        ResetErrorLog();
        ASSERT_EQ(LoadList(list), S_OK) << what;
        EXPECT_EQ(m_Sound.GetSoundCount(), 0) << what;
        const std::string log = Log();
        EXPECT_NE(log.find("is missing or not a regular file: no sounds."), std::string::npos) << what << log;
        EXPECT_EQ(log.find("Could not"), std::string::npos) << what << log;
    }
}

TEST_F(SoundManagerTest, BufferCountsBelowOneBecomeOne) {
    for (const char* value : {"0", "-3", ""}) {
        m_Sound.ReleaseAll();
        OneSound(std::string("buffers=\"") + value + "\"");
        EXPECT_EQ(m_Sound.m_Sounds[0]->bufferCount, 1) << '"' << value << '"';
    }
}

TEST_F(SoundManagerTest, HugeBufferCountsAreHeldToSixtyFour) {
    OneSound("buffers=\"2000000000\"");
    EXPECT_EQ(m_Sound.m_Sounds[0]->bufferCount, 64);
    EXPECT_NE(Log().find("2000000000 buffers for a.ogg: using 64"), std::string::npos) << Log();
}

// The sounds are decoded from the pack in memory: whatever stands where a
// temporary copy would go in the user folder, and a user folder that cannot
// be written at all, every sound of the list loads in its place.
TEST_F(SoundManagerTest, SoundsLoadWhateverTheUserFolderHolds) {
    WriteFile("Data/Sounds/sounds.sfp", Pack({{"a.ogg", ToneOgg(1000)}, {"b.ogg", ToneOgg(2000, 2)}}));
    const std::string list = "<Sounds Version=\"1.0\"><S path=\"a.ogg\" ID=\"A\" group=\"music\"/>"
                             "<S path=\"b.ogg\" ID=\"B\" group=\"sounds\"/></Sounds>";
    const fs::path tmp = m_Dir / "data.tmp";
    struct Case {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a folder", [&] { fs::create_directory(tmp); }},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(tmp.c_str(), 0600), 0); }},
        {"a link", [&] { fs::create_symlink(m_Dir / "elsewhere", tmp); }},
        {"a folder that is not there",
         [&] {
             std::u16string gone = GamePath((m_Dir / "gone" / "data.tmp").string());
             StringCchCopyW(g_TempFilePath, MAX_PATH, gone.c_str());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Sound.ReleaseAll();
        fs::remove(m_Dir / "error.log");
        c.plant();
        ASSERT_EQ(m_Sound.Init(nullptr, 2, 44100, 16), S_OK);
        ASSERT_EQ(LoadList(list), S_OK);
        ASSERT_EQ(m_Sound.GetSoundCount(), 2);
        EXPECT_EQ(Buffer(0, 0)->Frames(), 1000u);
        EXPECT_EQ(Buffer(1, 0)->Frames(), 2000u);
        EXPECT_EQ(Buffer(1, 0)->Format().channels, 2);
        EXPECT_EQ(Log().find("Could not load sound"), std::string::npos) << Log();
        std::error_code ec;
        fs::remove_all(tmp, ec);
        StringCchPrintfW(g_TempFilePath, MAX_PATH, u"%sdata.tmp", g_UserFolder);
    }
}

TEST_F(SoundManagerTest, ListProblemsAreWarnings) {
    WriteFile("Data/Sounds/sounds.sfp", Pack({{"bad.ogg", {'n', 'o', 't', ' ', 'o', 'g', 'g'}}, {"a.ogg", ToneOgg(500)}}));
    ASSERT_EQ(m_Sound.Init(nullptr, 2, 44100, 16), S_OK);
    ASSERT_EQ(LoadList("<Sounds Version=\"2.0\"><S path=\"bad.ogg\" ID=\"X\" group=\"sounds\"/>"
                       "<S path=\"a.ogg\" ID=\"\" group=\"\"/></Sounds>"),
              S_OK);
    EXPECT_EQ(m_Sound.GetSoundCount(), 1);
    // The entry with empty names keeps the previous entry's hashes.
    EXPECT_EQ(m_Sound.m_Sounds[0]->id, HashCharsA("X", 1));
    EXPECT_EQ(m_Sound.m_Sounds[0]->group, HashCharsA("sounds", 6));
    std::string log = Log();
    EXPECT_NE(log.find("Sounds XML wrong version:"), std::string::npos);
    EXPECT_NE(log.find("Could not load sound: bad.ogg"), std::string::npos);
    EXPECT_NE(log.find("Sounds XML - 0 length ID:1"), std::string::npos);
    WCHAR missing[MAX_PATH];
    StringCchPrintfW(missing, MAX_PATH, u"%s\\nothing.xml", g_DataFolder);
    EXPECT_EQ(m_Sound.LoadSoundsXML(missing), E_FAIL);
    EXPECT_NE(Log().find("Unable to load XML:"), std::string::npos);
}

// Each stream is decoded from a file and from memory (as the pack's entries
// are): both ways give the same result and the same samples.
TEST_F(SoundManagerTest, DecodingChecksTheStream) {
    std::vector<int16_t> samples;
    SoundFormat format;
    std::u16string path = GamePath((m_Dir / "t.ogg").string());
    auto decode = [&](const std::vector<uint8_t>& bytes) {
        WriteFile("t.ogg", bytes);
        const int32_t fromFile = LoadOggFile(path.c_str(), samples, &format);
        std::vector<int16_t> inMemory;
        SoundFormat memoryFormat;
        EXPECT_EQ(DecodeOggBytes(bytes.data(), bytes.size(), inMemory, &memoryFormat), fromFile);
        EXPECT_EQ(inMemory, samples);
        if (fromFile == OGG_OK) {
            EXPECT_EQ(memoryFormat.channels, format.channels);
            EXPECT_EQ(memoryFormat.samplesPerSec, format.samplesPerSec);
        }
        return fromFile;
    };
    auto ogg = ToneOgg(12345, 2);
    EXPECT_EQ(decode(ogg), OGG_OK);
    EXPECT_EQ(samples.size(), 12345u * 2);
    EXPECT_EQ(format.channels, 2);
    // Cut in half: the declared length no longer holds; whatever decodes is kept
    // or the decoder's error comes back, never a crash.
    int32_t r = decode(std::vector<uint8_t>(ogg.begin(), ogg.begin() + ogg.size() / 2));
    EXPECT_TRUE(r == OGG_OK || r == OGG_NOT_VORBIS || r < 0) << r;
    EXPECT_LE(samples.size(), 12345u * 2);
    // Two streams chained: the first declares only its own length, and the
    // buffer grows to hold both; a later part of another layout is left out.
    auto a = gen::EncodeOggVorbis(std::vector<int16_t>(5000, 1000), 1, 44100, 0.3f, 11);
    auto b = gen::EncodeOggVorbis(std::vector<int16_t>(3000, 1000), 1, 44100, 0.3f, 12);
    auto c = gen::EncodeOggVorbis(std::vector<int16_t>(4000, 1000), 2, 44100, 0.3f, 13);
    std::vector<uint8_t> chained = a;
    chained.insert(chained.end(), b.begin(), b.end());
    EXPECT_EQ(decode(chained), OGG_OK);
    EXPECT_EQ(samples.size(), 8000u);
    chained.insert(chained.end(), c.begin(), c.end());
    EXPECT_EQ(decode(chained), OGG_OK);
    EXPECT_EQ(samples.size(), 8000u);
    EXPECT_EQ(decode({'O', 'g', 'g', 'S', 0, 0}), OGG_NOT_VORBIS);
    std::u16string none = GamePath((m_Dir / "none.ogg").string());
    EXPECT_EQ(LoadOggFile(none.c_str(), samples, &format), OGG_CANNOT_OPEN);
    EXPECT_EQ(DecodeOggBytes(nullptr, 0, samples, &format), OGG_CANNOT_OPEN);
}

// A stream whose last page says it holds far fewer samples than its pages
// do (its checksums mended, so that the decoder takes the pages) sizes the
// first buffer from that length: the buffer grows, every read stays inside
// it, and the sound keeps what the decoder gives, from a file as from memory.
TEST_F(SoundManagerTest, AStreamDeclaringTooFewSamplesDecodesInsideItsBuffer) {
    constexpr size_t kFrames = 2000;
    const struct {
        int channels;
        uint64_t declared;
    } cases[] = {{1, 1}, {1, 2}, {1, 100}, {2, 1}, {2, 2}, {2, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.declared << " samples declared");
        const std::vector<uint8_t> whole = ToneOgg(kFrames, c.channels);
        std::vector<int16_t> full;
        SoundFormat format;
        ASSERT_EQ(DecodeOggBytes(whole.data(), whole.size(), full, &format), OGG_OK);
        ASSERT_EQ(full.size(), kFrames * c.channels);

        std::vector<uint8_t> ogg = whole;
        const size_t last = OggPageStarts(ogg).back();
        for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<uint8_t>(c.declared >> (8 * i));
        MendOggChecksums(ogg.data(), ogg.size());
        ASSERT_EQ(Granule(ogg, last), c.declared);
        WriteFile("t.ogg", ogg);

        std::vector<int16_t> fromFile, inMemory;
        ASSERT_EQ(LoadOggFile(GamePath((m_Dir / "t.ogg").string()).c_str(), fromFile, &format), OGG_OK);
        ASSERT_EQ(DecodeOggBytes(ogg.data(), ogg.size(), inMemory, &format), OGG_OK);
        EXPECT_EQ(inMemory, fromFile);
        // The pages before the last decode whole, and only the end is cut:
        // what is kept is the tone's beginning, sample for sample.
        EXPECT_EQ(fromFile.size() % c.channels, 0u);
        EXPECT_GT(fromFile.size(), c.declared * c.channels);
        ASSERT_LE(fromFile.size(), full.size());
        EXPECT_TRUE(std::equal(fromFile.begin(), fromFile.end(), full.begin()));
    }
}

// A limit on the decoded bytes (what is left of the sound budget) holds to
// the byte: a stream that fills it exactly decodes, one byte less refuses it,
// and so does a limit just past the first allocation, where a whole read no
// longer fits.
TEST_F(SoundManagerTest, TheDecodedSizeKeepsToItsLimitToTheByte) {
    constexpr size_t kFrames = 40000, kBytes = kFrames * 2;  // mono
    const std::vector<uint8_t> ogg = ToneOgg(kFrames);
    std::vector<int16_t> full;
    ASSERT_EQ(DecodeOggBytes(ogg.data(), ogg.size(), full, nullptr), OGG_OK);
    ASSERT_EQ(full.size(), kFrames);
    const struct {
        size_t limit;
        int32_t result;
    } cases[] = {
        {kBytes, OGG_OK},          {kBytes + 1, OGG_OK},        {kBytes - 1, OGG_TOO_LONG},  {kBytes - 2, OGG_TOO_LONG},
        {65536 + 1, OGG_TOO_LONG}, {65536 + 300, OGG_TOO_LONG}, {65536 + 511, OGG_TOO_LONG}, {65536, OGG_TOO_LONG},
        {0, OGG_TOO_LONG},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> samples;
        EXPECT_EQ(DecodeOggBytes(ogg.data(), ogg.size(), samples, nullptr, c.limit), c.result) << c.limit;
        if (c.result == OGG_OK) EXPECT_EQ(samples, full) << c.limit;
        else EXPECT_TRUE(samples.empty()) << c.limit;
    }
}

// One page of a music damaged on its way (its checksum no longer holds) is a
// hole in the stream: the decoder skips it and the sound keeps the rest,
// from a file as from memory.
TEST_F(SoundManagerTest, ADamagedPageIsSkippedAndTheRestDecodes) {
    constexpr size_t kFrames = 8 * 44100;
    std::vector<uint8_t> ogg = ToneOgg(kFrames);
    const std::vector<size_t> pages = OggPageStarts(ogg);
    ASSERT_GE(pages.size(), 6u) << "headers and several pages of sound";
    // A byte in the body of a page in the middle: past its 27-byte header
    // and its segment table.
    const size_t middle = pages.size() / 2;
    const size_t page = pages[middle];
    // The samples that page ends on and the page before it ends on: the
    // damaged page holds the ones between.
    const uint64_t lost = Granule(ogg, page) - Granule(ogg, pages[middle - 1]);
    ogg[page + 27 + ogg[page + 26] + 10] ^= 0x5A;
    WriteFile("t.ogg", ogg);

    std::vector<int16_t> fromFile, inMemory;
    SoundFormat format;
    EXPECT_EQ(LoadOggFile(GamePath((m_Dir / "t.ogg").string()).c_str(), fromFile, &format), OGG_OK);
    EXPECT_EQ(DecodeOggBytes(ogg.data(), ogg.size(), inMemory, &format), OGG_OK);
    EXPECT_EQ(inMemory, fromFile);
    // Only that page's samples are missing, and at most a packet about it.
    constexpr size_t kPacket = 2048;
    EXPECT_LT(fromFile.size(), kFrames);
    EXPECT_GE(fromFile.size() + lost + kPacket, kFrames) << lost << " in the damaged page";
}

TEST_F(SoundManagerTest, ParametersReachTheBuffers) {
    OneSound("buffers=\"2\" maxVolume=\"0.5\" pan=\"0.5\"");
    int32_t pan = 0;
    DWORD freq = 0;
    EXPECT_EQ(Volume(0, 0), -1053);
    EXPECT_EQ(Volume(0, 1), -1053);
    Buffer(0, 1)->GetPan(&pan);
    EXPECT_EQ(pan, 1750);
    m_Sound.m_Sounds[0]->pan = -1.0f;
    m_Sound.ApplyParams(0, true);
    Buffer(0, 0)->GetPan(&pan);
    EXPECT_EQ(pan, -3500);
    // The multiplier is clamped to the range a buffer plays, and set on the
    // buffer the next play uses.
    m_Sound.SetFrequency(test::SoundAt(0), 0.0001f);
    Buffer(0, 0)->GetFrequency(&freq);
    EXPECT_EQ(freq, 100u);
    Buffer(0, 1)->GetFrequency(&freq);
    EXPECT_EQ(freq, 44100u);
    m_Sound.SetFrequency(test::SoundAt(0), 10.0f);
    Buffer(0, 0)->GetFrequency(&freq);
    EXPECT_EQ(freq, 200000u);
    m_Sound.SetFrequency(test::SoundAt(0), -1.0f);  // ignored
    EXPECT_EQ(m_Sound.m_Sounds[0]->frequency, 10.0f);
    // Volumes outside 0..1 change nothing.
    m_Sound.SetVolume(test::SoundAt(0), 1.5f, false, true);
    m_Sound.SetVolume(test::SoundAt(0), -0.1f, false, true);
    EXPECT_EQ(m_Sound.m_Sounds[0]->volume, 1.0f);
    EXPECT_EQ(Volume(0, 0), -1053);
    m_Sound.SetGroupVolume("MUSIC", 0.2f, false);  // names fold case
    EXPECT_EQ(Volume(0, 0), VolumeToAttenuation(0.1f));
}

// A sounding buffer keeps what it plays with unless every buffer is asked
// for: the volume alone (SetVolume) and volume, frequency and pan together
// (ApplyParams) reach the same buffers.
TEST_F(SoundManagerTest, OnlyIdleBuffersTakeNewParametersUnlessAllAreAsked) {
    OneSound("buffers=\"2\" pan=\"0.5\"", 44100);
    m_Sound.Play(test::SoundAt(0), AUDIO_PLAY_LOOPING);
    ASSERT_TRUE(BufferPlaying(0, 0));
    ASSERT_FALSE(BufferPlaying(0, 1));
    auto pan = [&](int slot) {
        int32_t p = 0;
        Buffer(0, slot)->GetPan(&p);
        return p;
    };
    auto frequency = [&](int slot) {
        DWORD f = 0;
        Buffer(0, slot)->GetFrequency(&f);
        return f;
    };

    m_Sound.SetVolume(test::SoundAt(0), 0.5f, false, false);
    EXPECT_EQ(Volume(0, 0), 0);
    EXPECT_EQ(Volume(0, 1), -1053);
    m_Sound.m_Sounds[0]->pan = -1.0f;
    m_Sound.m_Sounds[0]->frequency = 2.0f;
    m_Sound.SetVolume(test::SoundAt(0), 0.1f, false, false);
    m_Sound.ApplyParams(0, false);
    EXPECT_EQ(Volume(0, 0), 0);
    EXPECT_EQ(pan(0), 1750);
    EXPECT_EQ(frequency(0), 44100u);
    EXPECT_EQ(Volume(0, 1), -3500);
    EXPECT_EQ(pan(1), -3500);
    EXPECT_EQ(frequency(1), 88200u);

    m_Sound.SetVolume(test::SoundAt(0), 0.01f, false, true);
    EXPECT_EQ(Volume(0, 0), -7000);
    EXPECT_EQ(Volume(0, 1), -7000);
    EXPECT_EQ(pan(0), 1750);  // the volume alone
    m_Sound.ApplyParams(0, true);
    EXPECT_EQ(pan(0), -3500);
    EXPECT_EQ(frequency(0), 88200u);
}

TEST_F(SoundManagerTest, PlaysRoundRobinAndRestartsTheOldest) {
    OneSound("buffers=\"4\"", 44100);
    for (int i = 0; i < 4; ++i) {
        m_Sound.Play(test::SoundAt(0), 0);
        Mix(100);
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(BufferPlaying(0, i));
    EXPECT_EQ(Position(0, 0), 400u);
    EXPECT_EQ(Position(0, 3), 100u);
    // The fifth play restarts the first buffer from the beginning.
    m_Sound.Play(test::SoundAt(0), 0);
    EXPECT_EQ(Position(0, 0), 0u);
    EXPECT_TRUE(BufferPlaying(0, 0));
    EXPECT_EQ(Position(0, 1), 300u);
    EXPECT_EQ(m_Sound.m_Sounds[0]->nextBuffer, 1);
    EXPECT_TRUE(m_Sound.IsPlaying(test::SoundAt(0)));
}

TEST_F(SoundManagerTest, FadesMoveInSteps) {
    OneSound("buffers=\"1\"", 44100);
    m_Sound.Play(test::SoundAt(0), AUDIO_PLAY_LOOPING);
    m_Sound.StopGroup("music", true, true);
    // One step of 0.05 every 0.1 s on average, the first at once: a second of
    // 0.04 s frames gives ten or eleven.
    for (int i = 0; i < 25; ++i) m_Sound.Update(0.04f);
    float v = m_Sound.m_Sounds[0]->volume;
    EXPECT_GE(v, 0.45f - 1e-4f);
    EXPECT_LE(v, 0.50f + 1e-4f);
    EXPECT_EQ(Volume(0, 0), VolumeToAttenuation(v));
    EXPECT_TRUE(BufferPlaying(0, 0));
    // The full range from volume 1 takes about two seconds.
    m_Sound.Stop(test::SoundAt(0), false, true);
    m_Sound.Play(test::SoundAt(0), AUDIO_PLAY_LOOPING);
    m_Sound.StopGroup("music", true, true);
    int steps = 0;
    while (BufferPlaying(0, 0) && steps < 40) {
        m_Sound.Update(0.1f);
        ++steps;
    }
    // It ends in a rewound stop back at the nominal volume.
    EXPECT_GE(steps, 20);
    EXPECT_LE(steps, 21);
    EXPECT_EQ(Position(0, 0), 0u);
    EXPECT_EQ(m_Sound.m_Sounds[0]->volume, 1.0f);
    EXPECT_EQ(Volume(0, 0), 0);
    EXPECT_FALSE(m_Sound.IsPlaying(test::SoundAt(0)));

    // A fade up from silence.
    m_Sound.SetVolume(test::SoundAt(0), 0.0f, false, true);
    m_Sound.SetVolume(test::SoundAt(0), 0.5f, true, true);
    EXPECT_EQ(m_Sound.m_Sounds[0]->volume, 0.0f);
    for (int i = 0; i < 15; ++i) m_Sound.Update(0.1f);
    EXPECT_EQ(m_Sound.m_Sounds[0]->volume, 0.5f);
    EXPECT_EQ(m_Sound.m_Sounds[0]->fading, 0);
}

TEST_F(SoundManagerTest, StopWithFadeAtZeroVolumeStopsAtOnce) {
    OneSound("buffers=\"2\"", 44100);
    m_Sound.SetVolume(test::SoundAt(0), 0.0f, false, true);
    m_Sound.Play(test::SoundAt(0), AUDIO_PLAY_LOOPING);
    m_Sound.Stop(test::SoundAt(0), true, false);
    EXPECT_FALSE(BufferPlaying(0, 0));
    // Not playing: nothing to stop, nothing reported.
    m_Sound.Stop(test::SoundAt(0), true, true);
    EXPECT_EQ(m_Sound.m_Sounds[0]->fading, 0);
}

TEST_F(SoundManagerTest, MusicFadingOutRestartsCleanly) {
    OneSound("buffers=\"1\"", 44100);
    m_Sound.Play(test::SoundAt(0), AUDIO_PLAY_LOOPING);
    Mix(1000);
    m_Sound.StopGroup("music", true, true);
    for (int i = 0; i < 5; ++i) m_Sound.Update(0.1f);
    // On its way out it no longer counts as playing, so the caller starts it
    // again: from the start, at its own volume, and the fade does not cut it.
    EXPECT_FALSE(m_Sound.IsPlaying(test::SoundAt(0)));
    m_Sound.Play(test::SoundAt(0), AUDIO_PLAY_LOOPING);
    EXPECT_EQ(Position(0, 0), 0u);
    EXPECT_EQ(m_Sound.m_Sounds[0]->volume, 1.0f);
    EXPECT_EQ(Volume(0, 0), 0);
    for (int i = 0; i < 40; ++i) m_Sound.Update(0.1f);
    EXPECT_TRUE(m_Sound.IsPlaying(test::SoundAt(0)));
    EXPECT_EQ(Volume(0, 0), 0);
}

// A sound that failed to load is asked for at every play: each operation
// tells each index once, so the log does not grow all session.
TEST_F(SoundManagerTest, OutOfRangeIndexesAreReported) {
    OneSound("");
    for (int i = 0; i < 3; ++i) {
        m_Sound.Play(test::SoundAt(5), 0);
        EXPECT_FALSE(m_Sound.IsPlaying(test::SoundAt(-1)));
        m_Sound.Stop(test::SoundAt(1), false, false);
    }
    m_Sound.Play(test::SoundAt(6), 0);
    const std::string log = Log();
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("CSoundManager::Play - sound index out of bounds! (sound 5 of 1; told once)\n"), 1u) << log;
    EXPECT_EQ(count("CSoundManager::Play - sound index out of bounds! (sound 6 of 1; told once)\n"), 1u) << log;
    EXPECT_EQ(count("CSoundManager::IsPlaying - sound index out of bounds!"), 1u) << log;
    EXPECT_EQ(count("CSoundManager::Stop - sound index out of bounds!"), 1u) << log;
}

TEST_F(SoundManagerTest, WithoutADeviceEverythingIsSilent) {
    SetAudioDeviceMode(AudioDeviceMode::NoDevice);
    WriteFile("Data/Sounds/sounds.sfp", Pack({{"a.ogg", ToneOgg(100)}}));
    EXPECT_TRUE(FAILED(m_Sound.Init(nullptr, 2, 44100, 16)));
    EXPECT_FALSE(m_Sound.IsInitialized());
    EXPECT_EQ(LoadList("<Sounds Version=\"1.0\"><S path=\"a.ogg\" ID=\"A\" group=\"sounds\"/></Sounds>"), E_FAIL);
    m_Sound.Play(test::SoundAt(0), 0);
    m_Sound.SetVolume(test::SoundAt(0), 0.5f, true, true);
    m_Sound.SetFrequency(test::SoundAt(0), 2.0f);
    m_Sound.SetGroupVolume("sounds", 0.5f, true);
    m_Sound.Stop(test::SoundAt(0), true, true);
    m_Sound.StopGroup("music", true, true);
    m_Sound.Update(1.0f);
    EXPECT_FALSE(m_Sound.IsPlaying(test::SoundAt(0)));
    EXPECT_EQ(m_Sound.GetSoundCount(), 0);
    std::string log = Log();
    EXPECT_NE(log.find("Sound->Init->DirectSoundCreate8 failed"), std::string::npos);
    EXPECT_NE(log.find("Sound System failed to initialize! LoadSoundsXML will now exit."), std::string::npos);
    // Calls on a silent manager report nothing.
    EXPECT_EQ(log.find("out of bounds"), std::string::npos);
}

TEST_F(SoundManagerTest, NoAudioDriverMeansSilence) {
    // SDL with a driver that cannot start: the real device path fails softly.
    SetAudioDeviceMode(AudioDeviceMode::Output);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(FAILED(m_Sound.Init(nullptr, 2, 44100, 16)));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(m_Sound.IsPlaying(test::SoundAt(0)));
    m_Sound.Play(test::SoundAt(1), 1);
    m_Sound.ReleaseAll();
}
