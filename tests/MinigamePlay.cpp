// Helpers for the mini-game's play tests (MinigamePlay.h).
#include "MinigamePlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/ParticlesManager.h"
#include "Engine/SpriteCollection.h"
#include "Engine/StringsManager.h"
#include "Main/Input.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace fs = std::filesystem;

namespace test {

namespace {

std::string GeneratedData() { return std::string(VELMORA_GAME_DIR) + "/Data"; }

// Links every entry of src into dst, descending (as real folders) only into
// the folders that lead to a replaced file, and leaving the replaced ones out.
void Mirror(const fs::path& src, const fs::path& dst, const std::string& rel,
            const std::map<std::string, std::vector<uint8_t>>& replaced) {
    fs::create_directories(dst);
    for (const auto& entry : fs::directory_iterator(src)) {
        const std::string name = entry.path().filename().string();
        const std::string path = rel.empty() ? name : rel + "/" + name;
        bool leads = false;
        // leads is true when a replaced path begins with this entry's path plus '/'. For example,
        // "levels" leads to "levels/rect/MinigameLevels/test1.spl". Such folders are rebuilt as
        // real folders, so a replaced file can be written into them without writing through a link
        // into the generated data. An entry equal to a replaced path is skipped; every other entry
        // becomes a symlink.
        for (const auto& r : replaced) leads = leads || r.first.rfind(path + "/", 0) == 0;
        if (leads && entry.is_directory()) Mirror(entry.path(), dst / name, path, replaced);
        else if (!replaced.count(path)) fs::create_symlink(entry.path(), dst / name);
    }
}

// A parse failure is a non-fatal test failure carrying the parser's reason, and the level is still
// returned. An unreadable file reaches the parser as zero bytes.
BoxLevelDesc GeneratedLevel() {
    std::ifstream in(GeneratedData() + "/" + BoxLevelPath(1), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BoxLevelDesc level;
    std::string why;
    EXPECT_TRUE(ParseBoxLevel(bytes.data(), bytes.size(), &level, &why)) << why;
    return level;
}

// Loaded once per process on first use and never freed. The sprite file is named by generated
// level 1.
const SpriteCollection& GeneratedSprites() {
    static SpriteCollection* sprites = [] {
        auto* s = new SpriteCollection;
        const std::u16string path = GamePath(GeneratedData() + "/levels/" + GeneratedLevel().spriteFile);
        EXPECT_EQ(s->loadSpriteXML(path.c_str()), S_OK);
        return s;
    }();
    return *sprites;
}

}  // namespace

// Replaced files are written after mirroring, into the real folders Mirror built; parents are
// created for any that are missing. An empty vector writes an empty file.
void MirrorGameData(const std::string& dataDir, const std::map<std::string, std::vector<uint8_t>>& replaced) {
    Mirror(GeneratedData(), dataDir, "", replaced);
    for (const auto& r : replaced) {
        const fs::path path = fs::path(dataDir) / r.first;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(r.second.data()), static_cast<std::streamsize>(r.second.size()));
    }
}

// BoxLevelPath(1) is "levels/rect/MinigameLevels/test1.spl".
std::string BoxLevelPath(int n) { return "levels/rect/MinigameLevels/test" + std::to_string(n) + ".spl"; }

// Queue entries past BOX_QUEUE_MAX are ignored, and slots past the queue's size get 0. Each entry
// is cast to uint16_t. Objects and joints are cleared, so the test adds its own.
BoxLevelDesc FixtureLevel(const std::vector<int>& queue) {
    BoxLevelDesc level = GeneratedLevel();
    level.worldWidth = 1700;
    level.viewStart = 1300;  // W - viewStart + 600 = 1000: the view opens at zoom 1
    for (int i = 0; i < BOX_QUEUE_MAX; ++i)
        level.projectiles[i] = static_cast<uint16_t>(i < static_cast<int>(queue.size()) ? queue[i] : 0);
    level.objects.clear();
    level.joints.clear();
    level.scoreScale = 3000;
    level.twoStarScore = 2000;
    return level;
}

// The stored y is the centre: bottom minus half the height of frame 0 of the type's sprite. For
// example, height 40 and bottom 600 give y = 580.
BoxObjectRecord Standing(int32_t type, int32_t x, int32_t bottom, bool isStatic) {
    const IntRect r = TypeRect(type);
    BoxObjectRecord o;
    o.type = static_cast<uint16_t>(type);
    o.x = static_cast<uint16_t>(x);
    o.y = static_cast<int16_t>(bottom - r.height / 2);
    o.isStatic = isStatic ? 1 : 0;
    return o;
}

// Returns the first animation between BOX_ANIM_SPLIT+5 and BOX_ANIM_HUD whose flags match the
// kind, and also the material when material is 0 or more. A negative material matches any. Returns
// -1 when nothing matches.
int32_t TypeOfKind(int32_t kind, int32_t material) {
    const SpriteCollection& s = GeneratedSprites();
    for (int32_t a = BOX_ANIM_SPLIT + 5; a < BOX_ANIM_HUD; ++a) {
        const uint32_t flags = s.m_Animations[static_cast<size_t>(a)]->Flags;
        if (BoxKindOf(flags) == kind && (material < 0 || BoxMaterialOf(flags) == material)) return a;
    }
    return -1;
}

IntRect TypeRect(int32_t type) { return GeneratedSprites().GetFrameRect(type, 0); }

// The progress is copied before being zeroed, so the destructor can restore it. Level file 1 is
// replaced with a real empty file, so Load can write it without touching the generated data.
// Strings are loaded only when not yet loaded. The mouse, its velocity and the step accumulator
// start at zero.
BoxPlayFixture::BoxPlayFixture() : m_SavedProgress(g_UserProgress) {
    g_Box.Unload();
    // Level file 1 is the test's own (a file, not a link to the generated one).
    MirrorGameData(folders.exe.Native() + "Data", {{BoxLevelPath(1), {}}});
    if (!g_StringsManager.m_Loaded) {
        const std::u16string strings = GamePath(GeneratedData() + "/strings.xml");
        EXPECT_EQ(g_StringsManager.LoadStringsXML(strings.c_str()), S_OK);
    }
    std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
    g_UserProgress.HintShown[26] = 1;
    g_ControlsManager.m_InputBlocked = false;
    g_ParticlesManager.Clear();
    MouseAt(0, 0, false);
    g_MouseLeft = 0;
    g_MouseVelocity[0] = g_MouseVelocity[1] = 0.0f;
    g_Box.stepAccumulator = 0.0f;
}

BoxPlayFixture::~BoxPlayFixture() {
    g_Box.Unload();
    g_ParticlesManager.Clear();
    MouseAt(0, 0, false);
    g_MouseLeft = 0;
    g_UserProgress = m_SavedProgress;
}

// The description is written before the box is unloaded and loaded again.
HRESULT BoxPlayFixture::Load(const BoxLevelDesc& level) {
    folders.exe.Write("Data/" + BoxLevelPath(1), WriteBoxLevel(level));
    g_Box.Unload();
    return g_Box.LoadLevel(5);
}

void MouseAt(int32_t x, int32_t y, bool down) { MouseProc(down, false, false, false, false, 0, x, y); }

void BoxFrame(float dt) {
    g_Ticker.Update(dt);
    UpdateMouseMovement();
    g_Box.Update(dt);
    UpdateMouseButtons();
}

// The frame count is rounded: BoxRun(1.0f, 1/60) runs 60 frames. Under half a frame it runs none.
void BoxRun(float seconds, float dt) {
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) BoxFrame(dt);
}

// Points are interpolated with integer division, and the last step lands exactly on the target.
// For example, x from 100 to 160 over 4 frames goes 115, 130, 145, 160. With frames 0 there is no
// move, and the release happens at the target.
void BoxDrag(int32_t x, int32_t y, int32_t toX, int32_t toY, int frames) {
    MouseAt(x, y, true);
    BoxFrame(1.0f / 60.0f);  // the press reported, then seen
    BoxFrame(1.0f / 60.0f);
    for (int i = 1; i <= frames; ++i) {
        MouseAt(x + (toX - x) * i / frames, y + (toY - y) * i / frames, true);
        BoxFrame(1.0f / 60.0f);
    }
    MouseAt(toX, toY, false);
    BoxFrame(1.0f / 60.0f);  // the held state, then the release
    BoxFrame(1.0f / 60.0f);
}

// Screen x is the world x minus cameraX, times zoom, plus 512. With cameraX 1000, zoom 1 and wx
// 1300, that gives 812. Screen y is scaled first, then shifted up by cameraYOffset.
void WorldToScreen(const CBox& box, float wx, float wy, int32_t* x, int32_t* y) {
    *x = static_cast<int32_t>(std::lround((wx - box.cameraX) * box.zoom + 512.0f));
    *y = static_cast<int32_t>(std::lround(wy * box.zoom - box.cameraYOffset));
}

}  // namespace test
