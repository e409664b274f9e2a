// The slingshot mini-game's catalogue: every animation of its sprite set with
// the body it stands for (shape, size, material, kind, polygon corners), the
// launcher's geometry and the layout every level shares. The painting of the
// pictures (MinigameArt.cpp) and the levels (MinigameLevels.cpp) both build on
// this table, so a repaint changes no shape and no level.
//
// Shapes follow the game's reading of an animation's Flags: value 4 a convex
// polygon through frame 0's points, value 2 a box of frame 0's bounding box,
// neither a circle of half its width; (Flags >> 4) & 7 the material, (Flags >>
// 7) & 3 the kind. Every frame is centred on the body's centre: its bounding
// box is (-w/2, -h/2, w, h) and polygon corners are relative to the centre.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Gen.h"

namespace gen::minigame {

// Materials and kinds as the game numbers them.
enum Material { kStone = 0, kWood = 1, kGlass = 2, kMetal = 3 };
enum Kind { kProjectile = 0, kTarget = 1, kBlock = 2, kShock = 3 };
enum class Shape { Circle, Box, Polygon };

// How the painter draws a body (the catalogue says nothing about colours).
enum class Look {
    Beam,        // a long bar
    Square,      // a square block
    Brick,       // a wide block
    Roof,        // a triangle
    Ball,        // a round block
    Critter,     // a target: a round-eyed creature in a box
    Crate,       // the explosive
    Ledge,       // a static rock shelf
    Pillar,      // a static rock column
    Plinth,      // a static rock base
    Shot,        // a plain projectile
    Splitter,    // the projectile that splits
    Splinter,    // a split piece
    Speeder,     // the projectile that speeds up
    Bomb,        // the bomb
    Dot,         // trail and preview dot
};

struct Corner {
    int x, y;
};

struct ObjectType {
    int animation;  // index in the set, the type of the level file
    std::string id;
    Shape shape;
    int w, h;  // the bounding box, centred on the body
    Material material;
    Kind kind;
    Look look;
    int frames;                   // 4 crack frames for blocks, else 1
    std::vector<Corner> corners;  // polygons: 3 to 8 convex corners
    uint32_t Flags() const;
};

// The fixed animations and the types the levels use.
constexpr int kAnimScenery = 0;
constexpr int kAnimLauncher = 1;
constexpr int kAnimExplosive = 2;
constexpr int kAnimDot = 3;
constexpr int kAnimSplit = 4;  // projectile number k is animation k + 4
constexpr int kAnimHud = 60;
constexpr int kAnimCount = 61;

// Every body type of the set, by animation (2 to 8 and the object types).
const std::vector<ObjectType>& Catalogue();
// The type at an animation index, and the animation of a type's id; both
// fail the generator for an unknown one.
const ObjectType& TypeAt(int animation);
int TypeOf(const std::string& id);

// The layout shared by every level: the launcher's x, the screen row of the
// ground line, and the launcher frame (drawn at (kLauncherX, 0)) whose points
// are world pixels and whose bounding box lays out the waiting row.
constexpr int kLauncherX = 300;
constexpr int kGroundOffset = 600;
// The band's anchors (drawing only) sit on the prong tips either side of the
// projectile resting at kRestY, so that the fork holds it between them.
constexpr int kFrontAnchorX = kLauncherX + 24, kFrontAnchorY = -142;
constexpr int kBackAnchorX = kLauncherX - 22, kBackAnchorY = -146;
constexpr int kRestY = -120;  // launcherY: the projectile's rest height
constexpr int kRowX = -290, kRowY = -100, kRowW = 250, kRowH = 100;  // bounding box, relative to the launcher

// The score bar in the HUD (animation 60, screen pixels): the fill's box; its
// rim and trough reach 14 px further right (the last star's place).
constexpr int kBarX = 642, kBarY = 738, kBarW = 186, kBarH = 18;

// Checks each type's shape the way the game will (polygons convex with 3-8
// corners, boxes and circles of a positive size, the frame count); fails the
// generator on the first bad one.
void CheckCatalogue();

// Paints the set over the catalogue and writes it (MinigameArt.cpp).
void WriteMinigameSprites(Context& ctx, const std::string& relPath);
// The name every level file gives for its sprite set, under Data/levels/.
constexpr const char* kSpriteFile = "minigame.bsx";

}  // namespace gen::minigame
