// Helpers for the mini-game's world tests: the generated data folder in
// place while a test runs, and frames of the world's own rules (the start
// delay, the camera range, one physics step with its state processing, the
// object rules) without the player's part of the update.
#pragma once

#include <string>

#include "Engine/Box.h"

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

// n frames of dt: the start delay runs out into the contact listener, the
// camera range follows the zoom, one step and the state processing, then
// the object rules.
void BoxFrames(CBox& box, int n, float dt);

}  // namespace test
