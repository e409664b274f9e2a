// Helpers for the mini-game's world tests: the generated data folder in
// place while a test runs; a small sprite set and level files of a test's
// own; and frames of the world's own rules (the start delay, the camera
// range, the fixed step with its state processing, the object rules) without
// the player's part of the update.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Box.h"
#include "TestSupport.h"

namespace test {

// While alive, g_DataFolder is the generated game's Data folder; g_Box is
// unloaded at both ends.
class MinigameData {
public:
    MinigameData();
    ~MinigameData();
    MinigameData(const MinigameData&) = delete;
    MinigameData& operator=(const MinigameData&) = delete;
    static std::string Dir();  // native form

private:
    std::u16string m_Saved;
};

// The generated strings table, once (the HUD's text slots live in it).
void LoadGameStrings();

// One animation of a test's sprite set: its Flags and its frames' boxes and
// points (frames carry no pictures).
struct FixtureAnim {
    uint32_t flags = 0;
    IntRect bbox{-5, -5, 10, 10};
    std::vector<std::pair<int32_t, int32_t>> points;
    int32_t frames = 1;
};

// Flags of a body animation: shape bits, material, kind.
constexpr uint32_t BoxFlags(uint32_t shape, int32_t material, int32_t kind) {
    return shape | static_cast<uint32_t>(material) << 4 | static_cast<uint32_t>(kind) << 7;
}

// The fixture set's animations: the fixed ones (scenery, a launcher whose
// row box is (-290, -100, 250, 100) with points (315, -124), (287, -128),
// (300, -120), an explosive crate, the dot, projectiles 4-8 as circles of
// 24, 36, 34 (35 high), 40 and 40), and these body types:
constexpr int32_t kStonePlank = 9;   // box 100x20, material 0
constexpr int32_t kWoodPlank = 10;   // box 100x20, material 1
constexpr int32_t kGlassBlock = 11;  // box 50x50, material 2
constexpr int32_t kMetalBlock = 12;  // box 50x50, material 3
constexpr int32_t kTarget = 13;      // box 40x40 target, material 2
constexpr int32_t kWoodRoof = 14;    // triangle (-50,25) (50,25) (0,-25), flags 4 | 2
constexpr int32_t kShock = 15;       // box 20x20, kind 3
constexpr int32_t kWoodBall = 16;    // circle 40 block, material 1
constexpr int32_t kNoMaterial = 17;  // box 50x50 block, material 5
constexpr int32_t kOddProjectile = 18;  // box 30x30 of kind 0
std::vector<FixtureAnim> FixtureAnims();

// A game folder with Data/levels/box.bsx written from the animations and
// level files written on request; g_Box is unloaded at both ends.
class MinigameFixture {
public:
    explicit MinigameFixture(const std::vector<FixtureAnim>& anims = FixtureAnims());
    ~MinigameFixture();
    MinigameFixture(const MinigameFixture&) = delete;
    MinigameFixture& operator=(const MinigameFixture&) = delete;

    // A level naming box.bsx: groundOffset 600, W 2000, viewStart 900,
    // launcherX 300, projectiles 4, 4, 1, 2, scoreScale 5000, twoStarScore
    // 2000, no objects.
    static BoxLevelDesc Level();
    // Writes test<number>.spl (loaded for level index 6 * number - 1).
    void WriteLevel(int number, const std::vector<uint8_t>& bytes) const;
    void WriteLevel(int number, const BoxLevelDesc& level) const { WriteLevel(number, WriteBoxLevel(level)); }
    // Writes the level as test1.spl and loads it.
    HRESULT Load(const BoxLevelDesc& level);
    std::string Log() const { return folders.user.Read("error.log"); }

    GameFolders folders;
};

// n frames of dt each (or the given list): the start delay runs out into
// the contact listener, the camera range follows the zoom, the accumulator
// runs at most one step with its state processing, then the object rules.
void BoxFrames(CBox& box, int n, float dt);
void BoxFrames(CBox& box, const std::vector<float>& dts);

// A hash of every body's pose and motion and every object's record.
uint64_t WorldHash(CBox& box);

}  // namespace test
