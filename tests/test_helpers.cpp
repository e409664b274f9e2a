// The small shared helpers: id hash, the board's Mersenne Twister, the
// runtime-style rand, easing, clamping, binary readers, hit tests, periodic
// ticks, the module folder and the paths beside a content file.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/Random.h"
#include "Main/Input.h"
#include "Platform/CrtRand.h"
#include "Platform/Files.h"
#include "TestSupport.h"

TEST(IdHash, KnownValues) {
    EXPECT_EQ(HashStringW(u"abc"), 193485963u);
    EXPECT_EQ(HashStringW(u"ABC"), 193485963u);
    EXPECT_EQ(HashCharsA("ABC", 3), 193485963u);
    EXPECT_EQ(HashStringW(u""), 5381u);
    EXPECT_EQ(HashCharsA("abc", 0), 5381u);
    EXPECT_EQ(HashCharsW(u"abc", -1), 5381u);
    EXPECT_EQ(HashCharsW(u"abcdef", 3), 193485963u);
    // Only ASCII folds; narrow bytes of 0x80 and above enter as negative numbers.
    EXPECT_EQ(HashCharsA("\xE9", 1), 177550u);
    EXPECT_EQ(HashCharsW(u"\u00E9", 1), 177806u);
    EXPECT_EQ(HashStringW(u"\u00C9"), 5381u * 33u + 0xC9u);
    EXPECT_EQ(HashStringW(u"LAYER_ID_INGAME"), HashCharsA("layer_id_ingame", 15));
}

TEST(MersenneTwister, UnseededUsesSeed4357) {
    CRandom r;
    const uint32_t expected[] = {3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};
    for (uint32_t v : expected) EXPECT_EQ(r.Next(), v);
    CRandom seeded;
    seeded.Seed(4357);
    CRandom fresh;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(seeded.Next(), fresh.Next()) << i;  // across a regeneration
}

TEST(MersenneTwister, RandomRanges) {
    CRandom a, b;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Random(1), 0u);
    // Random(0) is 0 and draws nothing: a and b stay in step.
    for (int i = 0; i < 100; ++i) b.Next();
    EXPECT_EQ(a.Random(0), 0u);
    EXPECT_EQ(a.Next(), b.Next());
    a.Seed(12345);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(a.Random(7), 7u);
    EXPECT_EQ(a.m_Seed, 12345u);
}

TEST(CrtRand, MatchesTheRuntimeGenerator) {
    CrtSRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int v : expected) EXPECT_EQ(CrtRand(), v);
    CrtSRand(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        int v = CrtRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRT_RAND_MAX);
    }
}

TEST(Easing, HermiteCurve) {
    EXPECT_FLOAT_EQ(EvalHermiteCurve(0.0f), 0.0f);
    EXPECT_EQ(EvalHermiteCurve(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(EvalHermiteCurve(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EvalHermiteCurve(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EvalHermiteCurve(2.0f), -4.0f);  // not clamped
}

TEST(Clamp, InPlace) {
    float v = -1.0f;
    ClampFloat(v, 0.0f, 1.0f);
    EXPECT_EQ(v, 0.0f);
    v = 3.0f;
    ClampFloat(v, 0.0f, 1.0f);
    EXPECT_EQ(v, 1.0f);
    v = 0.5f;
    ClampFloat(v, 0.0f, 1.0f);
    EXPECT_EQ(v, 0.5f);
    v = NAN;
    ClampFloat(v, 0.0f, 1.0f);
    EXPECT_TRUE(std::isnan(v));
}

namespace {

FILE* FileWith(const std::string& bytes) {
    FILE* f = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), f);
    rewind(f);
    return f;
}

}  // namespace

TEST(BinaryReaders, LittleEndianAndShortReads) {
    FILE* f = FileWith(std::string("\x01\x34\x12\x78\x56\x34\x12\xAA", 8));
    EXPECT_EQ(ReadU8(f), 0x01);
    EXPECT_EQ(ReadU16(f), 0x1234);
    EXPECT_EQ(ReadU32(f), 0x12345678u);
    EXPECT_EQ(ReadU32(f), 0u);  // one byte left: a short read gives 0
    EXPECT_EQ(ReadU8(f), 0);
    fclose(f);
}

TEST(BinaryReaders, ShortStringLengthIsSigned) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string want;
        long posAfter;
    } cases[] = {
        {"zero length", std::string("\x00" "abc", 4), "", 1},
        {"length 200 counts as negative", std::string("\xC8" "abc", 4), "", 1},
        {"length 128", std::string("\x80" "abc", 4), "", 1},
        {"three bytes", std::string("\x03" "abcd", 5), "abc", 4},
        {"127 bytes", std::string("\x7F") + std::string(127, 'q') + "z", std::string(127, 'q'), 128},
        {"file ends early", std::string("\x05" "ab", 3), "ab", 3},
    };
    for (const auto& c : cases) {
        FILE* f = FileWith(c.bytes);
        char buffer[128];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        ReadShortString(f, buffer);
        EXPECT_EQ(std::string(buffer), c.want) << c.what;
        EXPECT_EQ(ftell(f), c.posAfter) << c.what;
        fclose(f);
    }
}

TEST(HitTests, EdgesAreInclusive) {
    struct Case {
        int32_t x, y;
        bool inside;
    } cases[] = {
        {10, 20, true},   {40, 60, true},  {25, 40, true},  // corners and middle
        {9, 20, false},   {41, 20, false}, {10, 19, false}, {10, 61, false},
    };
    const IntRect r(10, 20, 30, 40);
    for (const auto& c : cases) {
        EXPECT_EQ(IsPointInRect(c.x, c.y, 10, 20, 30, 40), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(IsPointInRect(IntPoint{c.x, c.y}, r), c.inside) << c.x << "," << c.y;
        g_MouseX = c.x;
        g_MouseY = c.y;
        EXPECT_EQ(IsMouseInRect(r), c.inside ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(IsMouseInRect(10, 20, 30, 40), c.inside ? 1 : 0) << c.x << "," << c.y;
    }
    // A zero-size rectangle still holds its one point; huge sizes do not wrap.
    EXPECT_TRUE(IsPointInRect(5, 5, 5, 5, 0, 0));
    EXPECT_TRUE(IsPointInRect(INT32_MAX, 0, 1, 0, INT32_MAX, 0));
    EXPECT_FALSE(IsPointInRect(0, 0, 1, 0, INT32_MAX, 0));
    g_MouseX = g_MouseY = 0;
}

namespace {

// How often each slot's flag is set over n frames of dt.
std::vector<int> CountFires(CPeriodicTicks& t, float dt, int frames) {
    std::vector<int> fires(t.m_Count, 0);
    for (int f = 0; f < frames; ++f) {
        t.Update(dt);
        for (int i = 0; i < t.m_Count; ++i) fires[i] += t.m_Flags[i];
    }
    return fires;
}

}  // namespace

TEST(PeriodicTicks, FiringCountsAtSixtyFramesPerSecond) {
    CPeriodicTicks t(2000, 10);
    ASSERT_EQ(t.m_Count, 200);
    auto fires = CountFires(t, 1.0f / 60.0f, 600);  // ten seconds
    EXPECT_EQ(fires[0], 0);    // slot 0 never fires
    EXPECT_EQ(fires[1], 600);  // the 10 ms slot in every frame
    EXPECT_EQ(fires[25], 40);  // 250 ms: four times a second
    // Longer periods drift by a frame against the float sum of 1/60 s frames.
    EXPECT_NEAR(fires[50], 20, 1);
    EXPECT_NEAR(fires[100], 10, 1);
    for (int i = 1; i < t.m_Count; ++i) {
        EXPECT_GE(t.m_Accumulators[i], 0.0f) << i;
        EXPECT_LT(t.m_Accumulators[i], static_cast<float>(i) * t.m_StepSeconds) << i;
    }
    EXPECT_EQ(t.Flag(259), t.m_Flags[25]);  // periods map to slots by integer division
    EXPECT_EQ(t.Phase(1000), t.m_Accumulators[100]);
}

TEST(PeriodicTicks, LongFrameSetsTheFlagOnceAndKeepsTheRest) {
    CPeriodicTicks t(2000, 10);
    t.Update(0.095f);  // more than nine 10 ms periods in one frame
    EXPECT_EQ(t.Flag(10), 1);
    EXPECT_EQ(t.Flag(0), 0);
    EXPECT_EQ(t.Flag(100), 0);
    EXPECT_NEAR(t.Phase(10), 0.005f, 1e-4f);
    t.Update(0.0f);
    EXPECT_EQ(t.Flag(10), 0);  // cleared in the next frame
}

TEST(ModuleFolder, IsTheExecutablesFolderWithABackslash) {
    WCHAR folder[MAX_PATH];
    GetModuleFolder(folder, MAX_PATH);
    std::u16string f(folder);
    ASSERT_FALSE(f.empty());
    EXPECT_EQ(f.back(), u'\\');
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    std::string native(exe, static_cast<size_t>(n));
    EXPECT_EQ(NativePath(folder), native.substr(0, native.find_last_of('/') + 1));
    // Too small a buffer gives no folder rather than a cut one.
    WCHAR small[4] = u"xyz";
    GetModuleFolder(small, 4);
    EXPECT_EQ(small[0], 0);
}

TEST(PathBeside, ReplacesTheNameAfterTheLastBackslash) {
    struct Case {
        const char16_t* path;
        const char16_t* name;
        size_t cch;
        const char16_t* beside;
    };
    const Case cases[] = {
        {u"Data\\Sprites\\ui.bsx", u"ui.png", MAX_PATH, u"Data\\Sprites\\ui.png"},
        {u"ui.bsx", u"ui.png", MAX_PATH, u"ui.png"},               // no folder at all
        {u"\\ui.bsx", u"ui.png", MAX_PATH, u"\\ui.png"},           // the root's
        {u"Data\\", u"ui.png", MAX_PATH, u"Data\\ui.png"},         // a folder's own path
        {u"Data\\ui.bsx", u"", MAX_PATH, u"Data\\"},               // no name
        {u"Data\\Sprites\\ui.bsx", u"ui.png", 10, u"Data\\Spri"},  // cut to fit
    };
    for (const Case& c : cases) {
        WCHAR buffer[MAX_PATH];
        PathBeside(buffer, c.cch, c.path, c.name);
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.beside)) << NativePath(c.path);
    }
}

// Names read from content files stay inside the game folder that holds the
// file: the data folder, the splash folder, or the file's own folder.
TEST(ContentPathBeside, KeepsNamesInsideTheGameFolders) {
    test::GameFolders folders;
    ResetErrorLog();
    const std::u16string data = std::u16string(g_DataFolder) + u"\\";
    const std::u16string splashes = std::u16string(g_ExeFolder) + u"Splashes\\";
    const std::u16string elsewhere = folders.user.Game() + u"sets\\";
    struct Case {
        std::u16string file;
        const char16_t* name;
        bool kept;
    };
    const Case cases[] = {
        {data + u"interlevel\\interlevel.bsx", u"interlevel_0.png", true},
        {data + u"interlevel\\interlevel.bsx", u"art/a.png", true},
        {data + u"interlevel\\interlevel.bsx", u"../interfaces/ui.png", true},     // still in the data folder
        {data + u"interlevel\\interlevel.bsx", u"a/../../levels/./b.png", true},
        {data + u"interlevel\\interlevel.bsx", u"../../x.png", false},           // beside the data folder
        {data + u"interlevel\\interlevel.bsx", u"../../../../../../proc/self/pagemap", false},
        {data + u"interlevel\\interlevel.bsx", u"..\\..\\x.png", false},
        {data + u"interlevel\\interlevel.bsx", u"a/../../../x.png", false},
        {data + u"interlevel\\interlevel.bsx", u"/proc/self/pagemap", false},    // absolute
        {data + u"interlevel\\interlevel.bsx", u"\\etc\\passwd", false},
        {data + u"levels\\", u"minigame.bsx", true},
        {data + u"levels\\", u"../../Data/levels/minigame.bsx", false},
        {splashes + u"splashes.xml", u"title.png", true},
        {splashes + u"splashes.xml", u"../Data/loading.png", false},             // the splash folder's own
        {elsewhere + u"a.bsx", u"a.png", true},
        {elsewhere + u"a.bsx", u"../a.png", false},
    };
    for (const Case& c : cases) {
        WCHAR buffer[MAX_PATH] = u"left over";
        EXPECT_EQ(ContentPathBeside(buffer, MAX_PATH, c.file.c_str(), c.name), c.kept) << NativePath(c.name);
        WCHAR beside[MAX_PATH];
        PathBeside(beside, MAX_PATH, c.file.c_str(), c.name);
        EXPECT_EQ(std::u16string(buffer), c.kept ? std::u16string(beside) : std::u16string()) << NativePath(c.name);
    }
    const std::string log = folders.user.Read("error.log");
    EXPECT_NE(log.find("\"../../../../../../proc/self/pagemap\" leads outside"), std::string::npos) << log;
}
