// Helpers for the shell's tests: solid-colour pictures and splash lists in a
// harness's own game folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Harness.h"

// Writes a w x h PNG of one colour (0xAARRGGBB).
bool WriteSolidPng(const std::string& path, uint32_t w, uint32_t h, uint32_t colour);
// Writes Splashes/splashes.xml with (file, duration) entries, and a solid
// 1024x768 picture for each file name that does not start with "missing".
void WriteSplashList(const std::string& gameDir, const std::vector<std::pair<std::string, float>>& splashes,
                     uint32_t colour = 0xFF336699);
