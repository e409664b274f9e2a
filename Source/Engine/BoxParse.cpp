// The mini-game level file's parser and writer, and the polygon check the
// game and the content generator share (BoxLevelFile.h).
#include "Engine/BoxLevelFile.h"

std::vector<int32_t> BoxLevelDesc::Queue() const {
    std::vector<int32_t> q;
    for (uint16_t p : projectiles)
        if (p != 0) q.push_back(p);
    return q;
}

bool ParseBoxLevel(const uint8_t*, size_t, BoxLevelDesc*, std::string* error) {
    if (error) *error = "not read yet";
    return false;
}

std::vector<uint8_t> WriteBoxLevel(const BoxLevelDesc&) { return {}; }

bool IsValidBoxPolygon(const int32_t*, int32_t) { return false; }
