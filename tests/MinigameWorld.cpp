// Helpers for the mini-game's world tests (MinigameWorld.h).
#include "MinigameWorld.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/StringsManager.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace test {

// Saves the current data folder for the destructor to restore, and unloads before switching so
// nothing from the previous folder carries into the test.
MinigameData::MinigameData() : m_Saved(g_DataFolder) {
    g_Box.Unload();
    StringCchCopyW(g_DataFolder, MAX_PATH, GamePath(Dir()).c_str());
}

// Unloads before restoring, so no level read from the generated folder outlives this object.
MinigameData::~MinigameData() {
    g_Box.Unload();
    StringCchCopyW(g_DataFolder, MAX_PATH, m_Saved.c_str());
}

std::string MinigameData::Dir() { return std::string(VELMORA_GAME_DIR) + "/Data"; }

// Loads only while the manager reports nothing loaded, so later calls reuse the table in place.
void LoadGameStrings() {
    if (!g_StringsManager.m_Loaded)
        g_StringsManager.LoadStringsXML(GamePath(MinigameData::Dir() + "/strings.xml").c_str());
}

namespace {
FixtureAnim Anim(uint32_t flags, IntRect bbox, std::vector<std::pair<int32_t, int32_t>> points = {}, int32_t frames = 1) {
    FixtureAnim a;
    a.flags = flags;
    a.bbox = bbox;
    a.points = std::move(points);
    a.frames = frames;
    return a;
}
}  // namespace

// Every index left unset below keeps FixtureAnim's default: flags 0, a 10x10 box centred on the
// origin, one frame.
std::vector<FixtureAnim> FixtureAnims() {
    std::vector<FixtureAnim> a(BOX_ANIM_COUNT);
    a[BOX_ANIM_SCENERY] = Anim(0, {0, 0, 64, 64}, {}, 8);
    a[BOX_ANIM_LAUNCHER] = Anim(0, {-290, -100, 250, 100}, {{315, -124}, {287, -128}, {300, -120}}, 2);
    // BoxFlags(2, 1, 2) packs shape bits 2, material 1 shifted by 4 and kind 2 shifted by 7: 2 +
    // 16 + 256 = 274.
    a[BOX_ANIM_EXPLOSIVE] = Anim(BoxFlags(2, 1, 2), {-20, -20, 40, 40});
    a[BOX_ANIM_DOT] = Anim(0, {-5, -5, 10, 10});
    a[4] = Anim(0, {-12, -12, 24, 24});
    a[5] = Anim(0, {-18, -18, 36, 36});
    a[6] = Anim(0, {-17, -17, 34, 35});
    a[7] = Anim(0, {-20, -20, 40, 40});
    a[8] = Anim(0, {-20, -20, 40, 40});
    a[kStonePlank] = Anim(BoxFlags(2, 0, 2), {-50, -10, 100, 20});
    a[kWoodPlank] = Anim(BoxFlags(2, 1, 2), {-50, -10, 100, 20});
    a[kGlassBlock] = Anim(BoxFlags(2, 2, 2), {-25, -25, 50, 50});
    a[kMetalBlock] = Anim(BoxFlags(2, 3, 2), {-25, -25, 50, 50});
    a[kTarget] = Anim(BoxFlags(2, 2, 1), {-20, -20, 40, 40});
    // Shape bits 4 | 2 give 6, so the flags are 6 + 16 + 256 = 278; the three points are the
    // triangle's corners.
    a[kWoodRoof] = Anim(BoxFlags(4 | 2, 1, 2), {-50, -25, 100, 50}, {{-50, 25}, {50, 25}, {0, -25}});
    a[kShock] = Anim(BoxFlags(2, 0, 3), {-10, -10, 20, 20});
    a[kWoodBall] = Anim(BoxFlags(0, 1, 2), {-20, -20, 40, 40});
    a[kNoMaterial] = Anim(BoxFlags(2, 5, 2), {-25, -25, 50, 50});
    a[kOddProjectile] = Anim(BoxFlags(2, 0, 0), {-15, -15, 30, 30});
    a[BOX_ANIM_HUD] = Anim(0, {0, 0, 100, 20}, {}, 7);
    return a;
}

namespace {

std::string SpriteXml(const std::vector<FixtureAnim>& anims) {
    std::ostringstream x, frames, steps;
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SpriteCollection Version=\"2\">\n<Animations>\n";
    // k numbers frames across all animations, so each animation's frames follow the previous
    // one's: 8 frames at index 0 and 2 at index 1 take 0-7 and 8-9; frames and steps are gathered
    // apart and appended after the animation list.
    int k = 0;
    for (size_t i = 0; i < anims.size(); ++i) {
        const FixtureAnim& a = anims[i];
        x << "<A ID=\"A" << i << "\" Flags=\"" << a.flags << "\">";
        for (int f = 0; f < a.frames; ++f, ++k) {
            x << "<I Idx=\"" << k << "\"/>";
            frames << "<F BBoxX=\"" << a.bbox.x << "\" BBoxY=\"" << a.bbox.y << "\" BBoxW=\"" << a.bbox.width
                   << "\" BBoxH=\"" << a.bbox.height << "\"><Points>";
            for (const auto& p : a.points) frames << "<P X=\"" << p.first << "\" Y=\"" << p.second << "\"/>";
            frames << "</Points></F>\n";
            steps << "<AF FrameIdx=\"" << k << "\" Duration=\"10\"/>\n";
        }
        x << "</A>\n";
    }
    x << "</Animations>\n<Frames>\n" << frames.str() << "</Frames>\n<AnimationFrames>\n" << steps.str()
      << "</AnimationFrames>\n</SpriteCollection>\n";
    return x.str();
}

}  // namespace

MinigameFixture::MinigameFixture(const std::vector<FixtureAnim>& anims) {
    g_Box.Unload();
    folders.exe.Write("Data/levels/box.bsx", SpriteXml(anims));
    ResetErrorLog();
}

MinigameFixture::~MinigameFixture() { g_Box.Unload(); }

// Copies five values, the trailing 0 included, into the first five projectile slots.
BoxLevelDesc MinigameFixture::Level() {
    BoxLevelDesc d;
    d.spriteFile = "box.bsx";
    d.groundOffset = 600;
    d.worldWidth = 2000;
    d.viewStart = 900;
    d.launcherX = 300;
    const uint16_t q[5] = {4, 4, 1, 2, 0};
    std::copy(q, q + 5, d.projectiles);
    d.scoreScale = 5000;
    d.twoStarScore = 2000;
    return d;
}

void MinigameFixture::WriteLevel(int number, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories(folders.exe.Path("Data/levels/rect/MinigameLevels"));
    folders.exe.Write("Data/levels/rect/MinigameLevels/test" + std::to_string(number) + ".spl", bytes);
}

// Level index 5 is the one that reads test1.spl (6 * 1 - 1); unloading first keeps an earlier
// level from lingering.
HRESULT MinigameFixture::Load(const BoxLevelDesc& level) {
    g_Box.Unload();
    WriteLevel(1, level);
    return g_Box.LoadLevel(5);
}

void BoxFrames(CBox& box, int n, float dt) { BoxFrames(box, std::vector<float>(static_cast<size_t>(n), dt)); }

void BoxFrames(CBox& box, const std::vector<float>& dts) {
    for (float dt : dts) {
        // The delay is clamped at zero and the listener is installed only on the frame it reaches
        // zero: with 0.02 left and dt 1/60, the first frame leaves about 0.0033 and the second
        // installs it.
        if (box.startDelay > 0.0f) {
            box.startDelay = std::max(0.0f, box.startDelay - dt);
            if (box.startDelay == 0.0f) {
                box.settling = false;
                box.world->SetContactListener(box.contactListener);
            }
        }
        box.UpdateCameraRange();
        box.stepAccumulator += dt;
        // At most one step runs per frame, and only once the accumulator strictly exceeds
        // timeStep: from an empty accumulator with dt equal to timeStep, the first frame leaves
        // exactly timeStep and skips, then every frame steps once. The step is given dt.
        if (box.stepAccumulator > box.timeStep) {
            box.StepWorld(dt);
            box.stepAccumulator -= box.timeStep;
        }
        // The object rules run every frame, stepped or not.
        box.ApplyObjectRules();
    }
}

uint64_t WorldHash(CBox& box) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (b2Body* body : box.objects) {
        const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
        const float a = body->GetAngle(), w = body->GetAngularVelocity();
        mix(&p, sizeof p);
        mix(&v, sizeof v);
        mix(&a, sizeof a);
        mix(&w, sizeof w);
        const BoxObject* o = BoxObjectOf(body);
        mix(&o->type, sizeof o->type);
        mix(&o->kind, sizeof o->kind);
        mix(&o->state, sizeof o->state);
        mix(&o->hitPoints, sizeof o->hitPoints);
    }
    mix(&box.score, sizeof box.score);
    return h;
}

}  // namespace test
