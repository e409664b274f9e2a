// Helpers for the mini-game's play tests: a data folder that mirrors the
// generated one with mini-game level files of the test's own, a level of the
// shared layout to build them from, the generated sprite set's body types
// picked by role, and the shell's frame with a scripted mouse.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/Box.h"
#include "Engine/BoxLevelFile.h"
#include "Main/UserFiles.h"
#include "TestSupport.h"

namespace test {

// dataDir becomes a mirror of the generated Data folder (links to its
// files), with the files named by their path under Data replaced.
void MirrorGameData(const std::string& dataDir, const std::map<std::string, std::vector<uint8_t>>& replaced);

// The path under Data of mini-game level file n (level index 6n - 1).
std::string BoxLevelPath(int n);

// A level of the layout every generated level shares (sprite set, ground
// row, launcher) over a 1700-pixel field whose view opens at zoom 1, with
// this queue of projectile numbers and no objects; scores 500 a target.
BoxLevelDesc FixtureLevel(const std::vector<int>& queue);
// An object record standing on the ground (its bottom at y = bottom) at x.
BoxObjectRecord Standing(int32_t type, int32_t x, int32_t bottom = 0, bool isStatic = false);

// The first animation of the generated set whose body has this kind (a
// BOX_KIND_*) and, when material >= 0, this material; -1 when none has.
int32_t TypeOfKind(int32_t kind, int32_t material = -1);
// The bounding box of frame 0 of an animation of the generated set.
IntRect TypeRect(int32_t type);

// While alive: g_DataFolder is a mirror of the generated data in a folder
// of its own, g_Box is unloaded at both ends, the player's progress is
// blank with the mini-game's first-time popup already seen, and the mouse,
// the particles and the UI's input block are clear.
class BoxPlayFixture {
public:
    BoxPlayFixture();
    ~BoxPlayFixture();
    BoxPlayFixture(const BoxPlayFixture&) = delete;
    BoxPlayFixture& operator=(const BoxPlayFixture&) = delete;

    // Writes the level as file 1 and loads it (level index 5).
    HRESULT Load(const BoxLevelDesc& level);

    GameFolders folders;

private:
    UserProgress m_SavedProgress;
};

// The mouse as the shell's callback leaves it: position and left button.
void MouseAt(int32_t x, int32_t y, bool down);
// One frame as the shell's frame move runs it on the mini-game's screen:
// the ticks, the smoothed mouse movement, the update, the button states.
void BoxFrame(float dt);
// Frames of dt until `seconds` have passed.
void BoxRun(float seconds, float dt = 1.0f / 60.0f);
// A press at (x, y), a slow move to (toX, toY) held over `frames` frames,
// and the release, each as the shell's input would report it; the update
// has seen the release when this returns.
void BoxDrag(int32_t x, int32_t y, int32_t toX, int32_t toY, int frames = 20);
// The screen point of a world point under the current camera.
void WorldToScreen(const CBox& box, float wx, float wy, int32_t* x, int32_t* y);

}  // namespace test
