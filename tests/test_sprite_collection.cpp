// Sprite collections: loading the fixture into its animation frames, refusing
// files with indexes outside their tables, the queries outside the tables,
// CSprite's states, and what RenderTiled and RenderAlongSegment draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Engine/Common.h"
#include "Engine/Framework.h"
#include "Engine/SpriteCollection.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

namespace fs = std::filesystem;

std::string FixtureDir() { return std::string(VELMORA_TEST_DIR) + "/data/sprites"; }

std::u16string Game(const std::string& native) { return GamePath(native); }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh folder that is the user folder (the error log goes there) for the
// test's lifetime.
struct TempFolder {
    std::string path;
    TempFolder() {
        char tmpl[] = "/tmp/velmora_sprites_XXXXXX";
        path = mkdtemp(tmpl);
        StringCchCopyW(g_UserFolder, MAX_PATH, (Game(path) + u"\\").c_str());
    }
    ~TempFolder() {
        g_UserFolder[0] = 0;
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name, std::ios::binary) << text;
        return path + "/" + name;
    }
    std::string Log() const { return ReadText(path + "/error.log"); }
};

void ExpectRect(const IntRect& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

}  // namespace

// Loads the shared fixture and checks each parsed table against the values the fixture file holds.
// Each image path comes back as a native path under the fixture folder, so image names resolve
// against the folder of the .bsx file.
TEST(SpriteCollection, FixtureLoadsIntoAnimationFrames) {
    TempFolder tmp;
    SpriteCollection sc;
    std::u16string path = Game(FixtureDir() + "/fixture.bsx");
    // ASSERT rather than EXPECT, because every check below indexes tables that exist only after a
    // successful load.
    ASSERT_EQ(sc.loadSpriteXML(path.c_str()), S_OK);
    EXPECT_TRUE(sc.m_Loaded);
    ASSERT_EQ(sc.m_Images.size(), 2u);
    EXPECT_EQ(NativePath(sc.m_Images[1]->path), FixtureDir() + "/fixture_b.png");
    ASSERT_EQ(sc.m_FrameModules.size(), 3u);
    const FrameModule& fm2 = *sc.m_FrameModules[2];
    EXPECT_EQ(fm2.image, 1);
    EXPECT_EQ(fm2.src.left, 0);
    EXPECT_EQ(fm2.src.right, 8);
    EXPECT_EQ(fm2.src.bottom, 8);
    EXPECT_EQ(fm2.OX, 10);
    EXPECT_EQ(sc.m_FrameModules[0]->Flags, 7u);
    EXPECT_EQ(sc.m_FrameModules[1]->src.left, 8);
    EXPECT_EQ(sc.m_FrameModules[1]->src.right, 16);

    ASSERT_EQ(sc.m_AnimFrames.size(), 5u);
    const AnimationFrame& a0 = *sc.m_AnimFrames[0];
    ExpectRect(a0.bbox, -8, -6, 16, 12);
    ExpectRect(a0.moduleBounds, -8, -6, 16, 12);
    ASSERT_EQ(a0.moduleCount, 2);
    EXPECT_EQ(a0.modules[0], 0);
    EXPECT_EQ(a0.modules[1], 1);
    ASSERT_EQ(a0.pointCount, 2);
    EXPECT_EQ(a0.points[0].X, 1);
    EXPECT_EQ(a0.points[0].Y, 2);
    EXPECT_EQ(a0.points[0].Flags, 3);
    EXPECT_EQ(a0.points[1].X, -4);
    EXPECT_EQ(a0.DX, 3);
    EXPECT_EQ(a0.DY, -1);
    EXPECT_EQ(a0.Flags, 9u);
    EXPECT_EQ(a0.Duration, 10);
    ExpectRect(sc.m_AnimFrames[1]->moduleBounds, 10, 4, 8, 8);
    // A frame without modules.
    EXPECT_EQ(sc.m_AnimFrames[2]->moduleCount, 0);
    // A frame with no modules keeps its starting bounds untouched: left and top at 100000 and
    // width/height -200000, so the far edge sits at -100000. The bbox given in the file is still
    // read separately.
    ExpectRect(sc.m_AnimFrames[2]->moduleBounds, 100000, 100000, -200000, -200000);
    ExpectRect(sc.m_AnimFrames[2]->bbox, -1, -2, 3, 4);
    // Bounds are the union of the frame's modules: x runs from -8 to 18 (width 26) and y from -6
    // to 12 (height 18).
    ExpectRect(sc.m_AnimFrames[3]->moduleBounds, -8, -6, 26, 18);
    // Two animation frames naming one frame keep their own copies.
    EXPECT_NE(sc.m_AnimFrames[1]->modules, sc.m_AnimFrames[4]->modules);
    EXPECT_EQ(sc.m_AnimFrames[4]->modules[0], 2);

    ASSERT_EQ(sc.GetAnimCount(), 4);
    EXPECT_EQ(sc.GetAnimIdx(u"WALK"), 0);
    EXPECT_EQ(sc.GetAnimIdx(u"once"), 2);
    // An unknown name answers -1, not an index.
    EXPECT_EQ(sc.GetAnimIdx(u"missing"), -1);
    // The animation without an ID keeps its place, with id 0.
    EXPECT_EQ(sc.m_Animations[1]->id, 0u);
    EXPECT_EQ(sc.m_Animations[1]->name[0], 0);
    EXPECT_EQ(sc.m_Animations[2]->Flags, 6u);
    EXPECT_EQ(sc.GetAnimFrameCount(0), 3);
    ExpectRect(sc.GetFrameRect(0, 1), 0, 0, 8, 8);
    // The warning lands in error.log inside the TempFolder, because the constructor pointed
    // g_UserFolder there.
    EXPECT_NE(tmp.Log().find("Animation ID empty in file: "), std::string::npos);

    SpritePoint p;
    EXPECT_EQ(sc.GetPointCount(0, 0), 2);
    // Point 1 exists because pointCount is 2. Index 2 is one past the end, fails, and zeroes the
    // output point.
    EXPECT_EQ(sc.GetPoint(0, 0, 1, &p), S_OK);
    EXPECT_EQ(p.Y, 5);
    EXPECT_EQ(sc.GetPoint(0, 0, 2, &p), E_FAIL);
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 0);
    // A null output pointer is answered with E_FAIL rather than being written through.
    EXPECT_EQ(sc.GetPoint(0, 0, 2, nullptr), E_FAIL);

    // The same file in another letter case is loaded already.
    std::u16string upper = path;
    // ASCII upper-casing by subtracting 32 ('a' minus 'A') over the whole path. The loader must
    // therefore compare paths without regard to case for the reload to be skipped.
    for (auto& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    AnimationFrame* before = sc.m_AnimFrames[0];
    EXPECT_EQ(sc.loadSpriteXML(upper.c_str()), S_OK);
    // The same frame pointer shows the tables were not rebuilt by the second call.
    EXPECT_EQ(sc.m_AnimFrames[0], before);

    sc.Clear();
    EXPECT_FALSE(sc.m_Loaded);
    EXPECT_EQ(sc.GetAnimCount(), 0);
    EXPECT_EQ(sc.m_Path[0], 0);
}

// Every query with an animation, frame or point index outside the loaded tables answers zero, an
// empty rect or E_FAIL. This holds on a collection that never loaded anything too.
TEST(SpriteCollection, QueriesOutsideTheTablesAnswerEmpty) {
    TempFolder tmp;
    SpriteCollection empty;
    EXPECT_EQ(empty.GetAnimFrameCount(0), 0);
    ExpectRect(empty.GetFrameRect(3, 0), 0, 0, 0, 0);
    EXPECT_EQ(empty.GetPointCount(0, 0), 0);

    SpriteCollection sc;
    ASSERT_EQ(sc.loadSpriteXML(Game(FixtureDir() + "/fixture.bsx").c_str()), S_OK);
    const int n = sc.GetAnimCount();
    // n is one past the last animation, and frame 3 is one past animation 0's three frames.
    EXPECT_EQ(sc.GetPointCount(n, 0), 0);
    EXPECT_EQ(sc.GetPointCount(0, 3), 0);
    EXPECT_EQ(sc.GetPointCount(-1, 0), 0);
    EXPECT_EQ(sc.GetAnimFrameCount(n), 0);
    EXPECT_EQ(sc.GetAnimFrameCount(-1), 0);
    ExpectRect(sc.GetFrameRect(0, 3), 0, 0, 0, 0);
    ExpectRect(sc.GetFrameRect(n, 0), 0, 0, 0, 0);
    // The point is pre-filled with 9s so the test can see GetPoint clear it even when it fails.
    SpritePoint p{9, 9, 9};
    EXPECT_EQ(sc.GetPoint(n, 0, 0, &p), E_FAIL);
    EXPECT_EQ(p.X, 0);

    // A sprite outside the tables neither plays nor draws.
    CSprite s(n, 0, 0);
    // A sprite naming a missing animation ends on its first update. The render calls check nothing
    // and only have to return.
    EXPECT_EQ(s.Update(sc, 1.0f, true), SPRITE_ENDED);
    s.Render(sc);
    s.RenderTiled(sc, 100, 100);
}

// Each case edits the fixture's text in one place, so the file breaks exactly one rule. The loader
// must then fail, log the file's name and keep none of the partly built tables.
TEST(SpriteCollection, RefusesFilesThatBreakTheirTables) {
    const std::string fixture = ReadText(FixtureDir() + "/fixture.bsx");
    struct Case {
        const char* name;
        std::string from, to;
    };
    std::string tooMany = "<FModules>";
    // 256 entries, one past the 255 a frame may hold. The closing tag is appended in the case
    // itself.
    for (int i = 0; i < 256; ++i) tooMany += "<I Idx=\"0\"/>";
    const Case cases[] = {
        {"image index", "H=\"8\" ImageIdx=\"1\"", "H=\"8\" ImageIdx=\"2\""},
        {"module index", "ModuleIdx=\"2\"", "ModuleIdx=\"3\""},
        {"negative module index", "ModuleIdx=\"2\"", "ModuleIdx=\"-1\""},
        {"frame module index", "<FModules><I Idx=\"2\"/></FModules>", "<FModules><I Idx=\"3\"/></FModules>"},
        {"frame index", "FrameIdx=\"3\"", "FrameIdx=\"4\""},
        {"animation frame index", "<A Flags=\"0\"><I Idx=\"3\"/></A>", "<A Flags=\"0\"><I Idx=\"5\"/></A>"},
        {"animation without frames", "<A Flags=\"0\"><I Idx=\"3\"/></A>", "<A ID=\"Empty\"/>"},
        {"more than 255 frame modules", "<FModules><I Idx=\"2\"/></FModules>", tooMany + "</FModules>"},
        // Images named outside the file's folder: one that climbs out with
        // "..", and an absolute one (both would read for ever).
        {"image above its folder", "<Image>fixture_b.png</Image>",
         "<Image>../../../../../../proc/self/pagemap</Image>"},
        {"image by an absolute name", "<Image>fixture_b.png</Image>", "<Image>/proc/self/pagemap</Image>"},
        {"version 2.01", "Version=\"2\"", "Version=\"2.01\""},
        {"no root", "<SpriteCollection Version=\"2\">", "<Other Version=\"2\"><SpriteCollection>"},
        {"not XML", "</SpriteCollection>", "<"},
    };
    // A fresh TempFolder per case keeps each case's log apart, so the log check sees only that
    // case's message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        std::string text = fixture;
        size_t at = text.find(c.from);
        // Guards against the fixture changing: if the text to replace is gone, the case would test
        // nothing.
        ASSERT_NE(at, std::string::npos);
        // Only the first occurrence of the text is replaced.
        text.replace(at, c.from.size(), c.to);
        std::string file = tmp.Write("bad.bsx", text);
        SpriteCollection sc;
        EXPECT_EQ(sc.loadSpriteXML(Game(file).c_str()), E_FAIL);
        EXPECT_FALSE(sc.m_Loaded);
        EXPECT_EQ(sc.GetAnimCount(), 0);
        // Failure clears the frame modules and animation frames too, not only the flag.
        EXPECT_TRUE(sc.m_FrameModules.empty());
        EXPECT_TRUE(sc.m_AnimFrames.empty());
        EXPECT_NE(tmp.Log().find("bad.bsx"), std::string::npos) << tmp.Log();
    }
    TempFolder tmp;
    SpriteCollection sc;
    // A file that does not exist fails with its own message rather than a parse error.
    EXPECT_EQ(sc.loadSpriteXML(Game(tmp.path + "/missing.bsx").c_str()), E_FAIL);
    EXPECT_NE(tmp.Log().find("Unable to load Sprites XML:"), std::string::npos);
}

// Coordinates, sizes, offsets and moves beyond the sets' range are clamped
// with one warning for the file; the tables' sums (a module's far edge, a
// frame's bounds) and the drawing then stay inside 32 bits.
TEST(SpriteCollection, CoordinatesOutOfRangeAreClampedWithAWarning) {
    const std::string fixture = ReadText(FixtureDir() + "/fixture.bsx");
    // The clamp limit; every expected value below is derived from it.
    constexpr int32_t kMax = 65536;
    struct Case {
        const char* name;
        std::string from, to;
        // Reads the field that the edited attribute ends up in after loading.
        std::function<int32_t(const SpriteCollection&)> value;
        int32_t expected;
    };
    // Module place: X is clamped to kMax, and right is X plus the width 8, giving kMax + 8. Frame
    // box: 4294967296 is 2^32, which would read as 0 if cut to 32 bits, yet it comes back as kMax.
    // Move: DY at the 32-bit minimum is raised to -kMax.
    const Case cases[] = {
        {"module width", "<M X=\"0\" Y=\"0\" W=\"8\"", "<M X=\"0\" Y=\"0\" W=\"2147483647\"",
         [](const SpriteCollection& sc) { return sc.m_FrameModules[0]->src.right; }, kMax},
        {"module place", "<M X=\"8\"", "<M X=\"2147483647\"",
         [](const SpriteCollection& sc) { return sc.m_FrameModules[1]->src.right; }, kMax + 8},
        {"module offset", "OX=\"-8\" OY=\"-6\" Flags", "OX=\"-99999999999\" OY=\"-6\" Flags",
         [](const SpriteCollection& sc) { return sc.m_AnimFrames[0]->moduleBounds.x; }, -kMax},
        {"frame box", "BBoxW=\"16\"", "BBoxW=\"4294967296\"",
         [](const SpriteCollection& sc) { return sc.m_AnimFrames[0]->bbox.width; }, kMax},
        {"point", "<P X=\"1\" Y=\"2\"", "<P X=\"1\" Y=\"2147483647\"",
         [](const SpriteCollection& sc) { return sc.m_AnimFrames[0]->points[0].Y; }, kMax},
        {"move", "DY=\"-1\"", "DY=\"-2147483648\"", [](const SpriteCollection& sc) { return sc.m_AnimFrames[0]->DY; },
         -kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        std::string text = fixture;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        // The file's folder holds its images.
        fs::copy_file(FixtureDir() + "/fixture_a.png", tmp.path + "/fixture_a.png");
        fs::copy_file(FixtureDir() + "/fixture_b.png", tmp.path + "/fixture_b.png");
        SpriteCollection sc;
        ASSERT_EQ(sc.loadSpriteXML(Game(tmp.Write("far.bsx", text)).c_str()), S_OK);
        EXPECT_EQ(c.value(sc), c.expected);
        const std::string log = tmp.Log();
        EXPECT_NE(log.find("out of range, clamped:"), std::string::npos) << log;
        // The first and last match coincide only when "out of range" appears exactly once in the
        // log.
        EXPECT_EQ(log.find("out of range"), log.rfind("out of range")) << "told once:\n" << log;
        // Positions of ±3e9 lie beyond 32-bit range, and the clip and segment values are extreme.
        // Nothing is checked: the draws over the clamped tables only have to return.
        for (int32_t a = 0; a < sc.GetAnimCount(); ++a) {
            CSprite s(a, 3.0e9f, -3.0e9f);
            s.RenderTiled(sc, 4096, 23);
            s.RenderClipped(sc, 2147483000, -2147483000, 2147483647, 2147483647);
            s.RenderAlongSegment(sc, 0, 0, 3.0e38f, 1.0f);
        }
    }
}

// Each case drives one sprite through Update with fixed time steps and checks the returned state,
// the stored state and the frame after every step. The loop case is traced by cumulative time:
// 0.05 stays in frame 0; 0.11 passes 0.10 into frame 1; 0.29 stays; 0.31 passes 0.30 into frame 2;
// 0.41 passes 0.40 and wraps to frame 0.
TEST(CSprite, StatesOverAFrameSequence) {
    TempFolder tmp;
    SpriteCollection sc;
    ASSERT_EQ(sc.loadSpriteXML(Game(FixtureDir() + "/fixture.bsx").c_str()), S_OK);

    // Animation 0 loops over durations 0.10, 0.20, 0.10 s; animation 2 plays
    // 0.20 then 0.05 s once; animation 3 has Duration 0 frames.
    struct Step {
        float dt;
        bool move;
        int state, frame;
    };
    struct Case {
        const char* name;
        int animation;
        std::vector<Step> steps;
    };
    // In the long-dt case, 0.35 s would span two frames, yet each update advances at most one
    // frame. The leftover time carries the sprite into frame 2 on the next zero-dt update, where
    // it then stays.
    const Case cases[] = {
        {"loop", 0,
         {{0.05f, false, 1, 0},
          {0.06f, false, 2, 1},
          {0.18f, false, 1, 1},
          {0.02f, false, 2, 2},
          {0.10f, false, 4, 0},
          {0.00f, false, 1, 0}}},
        {"once", 2, {{0.22f, false, 2, 1}, {0.0f, false, 1, 1}, {0.1f, false, 3, 1}, {5.0f, false, 3, 1}}},
        {"duration 0 lasts one update", 3, {{0.0f, false, 2, 1}, {0.0f, false, 2, 2}, {0.0f, false, 1, 2}}},
        {"long dt worked off one frame per update", 0,
         {{0.35f, false, 2, 1}, {0.0f, false, 2, 2}, {0.0f, false, 1, 2}, {0.0f, false, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite s(c.animation, 0, 0);
        EXPECT_EQ(s.state, SPRITE_NEW);
        EXPECT_EQ(s.colour, 0xFFFFFFFFu);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(s.Update(sc, c.steps[i].dt, c.steps[i].move), c.steps[i].state);
            EXPECT_EQ(s.state, c.steps[i].state);
            EXPECT_EQ(s.frame, c.steps[i].frame);
        }
    }

    // An ended sprite keeps its time and frame.
    CSprite e(2, 0, 0);
    e.Update(sc, 0.21f, false);
    e.Update(sc, 0.07f, false);
    ASSERT_EQ(e.state, SPRITE_ENDED);
    float time = e.time;
    EXPECT_EQ(e.Update(sc, 1.0f, false), SPRITE_ENDED);
    EXPECT_EQ(e.time, time);
    EXPECT_EQ(e.frame, 1);

    // Moving: the frame's displacement is applied when it is left.
    CSprite m(0, 10, 20);
    m.Update(sc, 0.1f, true);
    EXPECT_EQ(m.x, 13.0f);
    EXPECT_EQ(m.y, 19.0f);
    // The same step with move false leaves the position alone.
    CSprite still(0, 10, 20);
    still.Update(sc, 0.1f, false);
    EXPECT_EQ(still.x, 10.0f);

    // The five-argument constructor takes the colour directly. It still starts at frame 0 with
    // zero time, like the three-argument form.
    CSprite full(1, 2.5f, 3.5f, 0, 0x80FF0000u);
    EXPECT_EQ(full.colour, 0x80FF0000u);
    EXPECT_EQ(full.frame, 0);
    EXPECT_EQ(full.time, 0.0f);
}
