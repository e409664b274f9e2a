// Helpers for the mini-game's world tests (MinigameWorld.h).
#include "MinigameWorld.h"

#include "Engine/Common.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace test {

MinigameData::MinigameData() : m_Saved(g_DataFolder) {
    g_Box.Unload();
    StringCchCopyW(g_DataFolder, MAX_PATH, GamePath(Dir()).c_str());
}

MinigameData::~MinigameData() {
    g_Box.Unload();
    StringCchCopyW(g_DataFolder, MAX_PATH, m_Saved.c_str());
}

std::string MinigameData::Dir() { return std::string(VELMORA_GAME_DIR) + "/Data"; }

void BoxFrames(CBox& box, int n, float dt) {
    for (int i = 0; i < n; ++i) {
        if (box.startDelay > 0.0f) {
            box.startDelay = std::max(0.0f, box.startDelay - dt);
            if (box.startDelay == 0.0f) {
                box.settling = false;
                box.world->SetContactListener(box.contactListener);
            }
        }
        box.UpdateCameraRange();
        box.StepWorld(dt);
        box.ApplyObjectRules();
    }
}

}  // namespace test
