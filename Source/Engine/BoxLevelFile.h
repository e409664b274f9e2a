// The mini-game's level file (".spl"): the description of one level, the
// parser that turns a file's bytes into a checked description or refuses it,
// the writer the content generator uses, and the body-shape check that the
// game and the generator share. Plain C++ with no engine or platform headers,
// so that the generator compiles the same code.
//
// Layout, little-endian, n the name length (a signed byte; 0 or negative is
// an empty name): u8 unused; i8 n; n name bytes; u16 groundOffset, worldWidth,
// viewStart, launcherX; 5 x u16 projectile numbers (0 skipped); u16 object
// count and 10-byte object records; u16 joint count and 10-byte joint
// records; i32 scoreScale; i32 twoStarScore. Bytes after that are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One object of the level: its sprite animation, pose in world pixels and
// whole degrees (y negative above the ground), and whether it is static.
struct BoxObjectRecord {
    uint16_t type = 0;
    uint16_t angle = 0;
    uint16_t x = 0;
    int16_t y = 0;
    uint16_t isStatic = 0;
};

// A revolute joint between two objects of the file (indexes in file order)
// at an anchor in world pixels; collideConnected is true only when exactly 1.
struct BoxJointRecord {
    uint16_t anchorX = 0;
    int16_t anchorY = 0;
    uint16_t bodyA = 0;
    uint16_t bodyB = 0;
    uint16_t collideConnected = 0;
};

constexpr int32_t BOX_QUEUE_MAX = 5;
constexpr int32_t BOX_PROJECTILE_MAX = 4;  // projectile numbers 1 to 4
constexpr int32_t BOX_NAME_MAX = 127;
// The most objects and joints a level may hold. Piled on one spot, every
// object touching every other, 64 objects with 64 joints still step in about
// 4 ms and take about a megabyte; the cost grows with the square of the
// count (bench/bench_minigame_pile.cpp, figures in bench/README.md). The
// generated levels use at most 22 objects and 2 joints.
constexpr int32_t BOX_OBJECT_MAX = 64;
constexpr int32_t BOX_JOINT_MAX = 64;

struct BoxLevelDesc {
    uint8_t unused = 0;
    std::string spriteFile;  // the name's bytes, at most 127
    uint16_t groundOffset = 0;
    uint16_t worldWidth = 0;
    uint16_t viewStart = 0;
    uint16_t launcherX = 0;
    uint16_t projectiles[BOX_QUEUE_MAX] = {};  // as stored, zeros included
    std::vector<BoxObjectRecord> objects;
    std::vector<BoxJointRecord> joints;
    int32_t scoreScale = 0;
    int32_t twoStarScore = 0;

    // The projectile numbers that are not 0, in order.
    std::vector<int32_t> Queue() const;
};

// Reads and checks a whole file: refused (false, with the reason in *error
// when given) when it ends early, holds more objects or joints than a level
// may (BOX_OBJECT_MAX, BOX_JOINT_MAX), a projectile number is above 4, a joint
// names an object index at or beyond the count or the same object twice,
// scoreScale is not positive, W - viewStart + 600 or W - launcherX + 600
// is not positive, or the camera's range at the largest zoom is empty
// (W - launcherX below 424, or viewStart left of launcherX). What the sprite
// set must provide is checked at load.
bool ParseBoxLevel(const uint8_t* data, size_t size, BoxLevelDesc* out, std::string* error);
// The file's bytes for a description (the name is cut to 127 bytes).
std::vector<uint8_t> WriteBoxLevel(const BoxLevelDesc& level);

// True when the points (x, y pairs in whole pixels) are 3 to 8 distinct
// corners of a convex polygon with none of them on the line between others:
// exactly what the physics library's polygon accepts, in any order.
bool IsValidBoxPolygon(const int32_t* xy, int32_t count);
