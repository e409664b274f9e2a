// The mini-game level file: the writer and parser agree, the parser refuses
// every file that would break the world (short files, counts beyond the
// data, bad joints, projectile numbers, score and zoom divisors), and the
// polygon check accepts exactly the convex shapes the physics library takes.
#include <gtest/gtest.h>

#include "Engine/BoxLevelFile.h"

namespace {

// Every field holds a value that tests an edge: an unused field of 7, zeros between projectiles,
// an object at x 65535 and y -32768 with angle 359, a joint anchor at -32768, and a negative
// two-star score.
BoxLevelDesc FullLevel() {
    BoxLevelDesc d;
    d.unused = 7;
    d.spriteFile = "sets/minigame.bsx";
    d.groundOffset = 600;
    d.worldWidth = 2200;
    d.viewStart = 1300;
    d.launcherX = 300;
    const uint16_t q[5] = {1, 0, 3, 0, 0};
    std::copy(q, q + 5, d.projectiles);
    // Objects are type, angle, x, y and static flag; joints are anchor x and y, body A, body B and
    // collide flag.
    d.objects = {{9, 0, 1200, -10, 0}, {13, 90, 1400, -300, 1}, {2, 359, 65535, -32768, 2}};
    d.joints = {{1250, -20, 0, 1, 1}, {1300, -32768, 2, 0, 2}};
    d.scoreScale = 4500;
    d.twoStarScore = -5;
    return d;
}

// Compares field by field; the ASSERT on sizes returns before indexing past the shorter list.
void ExpectSame(const BoxLevelDesc& a, const BoxLevelDesc& b) {
    EXPECT_EQ(a.unused, b.unused);
    EXPECT_EQ(a.spriteFile, b.spriteFile);
    EXPECT_EQ(a.groundOffset, b.groundOffset);
    EXPECT_EQ(a.worldWidth, b.worldWidth);
    EXPECT_EQ(a.viewStart, b.viewStart);
    EXPECT_EQ(a.launcherX, b.launcherX);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.projectiles[i], b.projectiles[i]);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    for (size_t i = 0; i < a.objects.size(); ++i) {
        EXPECT_EQ(a.objects[i].type, b.objects[i].type);
        EXPECT_EQ(a.objects[i].angle, b.objects[i].angle);
        EXPECT_EQ(a.objects[i].x, b.objects[i].x);
        EXPECT_EQ(a.objects[i].y, b.objects[i].y);
        EXPECT_EQ(a.objects[i].isStatic, b.objects[i].isStatic);
    }
    ASSERT_EQ(a.joints.size(), b.joints.size());
    for (size_t i = 0; i < a.joints.size(); ++i) {
        EXPECT_EQ(a.joints[i].anchorX, b.joints[i].anchorX);
        EXPECT_EQ(a.joints[i].anchorY, b.joints[i].anchorY);
        EXPECT_EQ(a.joints[i].bodyA, b.joints[i].bodyA);
        EXPECT_EQ(a.joints[i].bodyB, b.joints[i].bodyB);
        EXPECT_EQ(a.joints[i].collideConnected, b.joints[i].collideConnected);
    }
    EXPECT_EQ(a.scoreScale, b.scoreScale);
    EXPECT_EQ(a.twoStarScore, b.twoStarScore);
}

TEST(MinigameFile, WriterAndParserAgreeAndTrailingBytesAreIgnored) {
    const BoxLevelDesc level = FullLevel();
    std::vector<uint8_t> bytes = WriteBoxLevel(level);
    // 2 + name + 18 header bytes, 2 + 30 object bytes, 2 + 20 joint bytes, 8 score bytes.
    EXPECT_EQ(bytes.size(), 2 + level.spriteFile.size() + 18 + 32 + 22 + 8);
    // The second byte holds the name's length.
    EXPECT_EQ(bytes[1], level.spriteFile.size());
    BoxLevelDesc back;
    std::string error;
    ASSERT_TRUE(ParseBoxLevel(bytes.data(), bytes.size(), &back, &error)) << error;
    ExpectSame(level, back);
    EXPECT_EQ(back.Queue(), (std::vector<int32_t>{1, 3})) << "zeros are skipped";

    // Five extra bytes after the data change nothing that is parsed.
    bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0});
    ASSERT_TRUE(ParseBoxLevel(bytes.data(), bytes.size(), &back, &error)) << error;
    ExpectSame(level, back);
}

TEST(MinigameFile, AZeroOrNegativeNameLengthIsAnEmptyName) {
    // As signed bytes 0xFF is -1 and 0x80 is -128, so all three lengths mean an empty name; with
    // the name cleared no name bytes follow.
    for (uint8_t length : {uint8_t{0}, uint8_t{0xFF}, uint8_t{0x80}}) {
        BoxLevelDesc level = FullLevel();
        level.spriteFile.clear();
        std::vector<uint8_t> bytes = WriteBoxLevel(level);
        bytes[1] = length;  // nothing follows it either way
        BoxLevelDesc back;
        // A null error pointer is taken.
        ASSERT_TRUE(ParseBoxLevel(bytes.data(), bytes.size(), &back, nullptr)) << int{length};
        EXPECT_TRUE(back.spriteFile.empty());
        ExpectSame(level, back);
    }
}

TEST(MinigameFile, TheLongestNameIs127Bytes) {
    BoxLevelDesc level = FullLevel();
    // 200 bytes in, 127 back: the largest length a signed byte holds, as 0x80 and above read as
    // empty in the test before.
    level.spriteFile = std::string(200, 'n');
    const std::vector<uint8_t> bytes = WriteBoxLevel(level);
    BoxLevelDesc back;
    ASSERT_TRUE(ParseBoxLevel(bytes.data(), bytes.size(), &back, nullptr));
    EXPECT_EQ(back.spriteFile, std::string(127, 'n'));
}

TEST(MinigameFile, AFileCutShortAnywhereIsRefused) {
    const std::vector<uint8_t> bytes = WriteBoxLevel(FullLevel());
    // Every prefix from 0 bytes to one short of the whole must fail with a message; the level
    // pointer is null, since a refused parse fills nothing.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string error;
        EXPECT_FALSE(ParseBoxLevel(bytes.data(), n, nullptr, &error)) << "cut at " << n;
        EXPECT_FALSE(error.empty());
    }
}

TEST(MinigameFile, RefusesWhatWouldBreakTheWorld) {
    struct Case {
        const char* what;
        void (*edit)(BoxLevelDesc&);
        bool accepted;
    };
    // Bounds these cases pin down: projectile numbers up to 4; joint bodies below the object count
    // of 3 and different from each other; scoreScale at least 1; viewStart under W + 600 and not
    // short of launcherX; launcherX at least 424 short of W; at most BOX_OBJECT_MAX objects and
    // BOX_JOINT_MAX joints. resize adds zero objects and copies of the first joint, whose bodies 0
    // and 1 stay valid.
    const Case cases[] = {
        {"projectile number 5", [](BoxLevelDesc& d) { d.projectiles[4] = 5; }, false},
        {"projectile number 4", [](BoxLevelDesc& d) { d.projectiles[4] = 4; }, true},
        {"a joint naming the object count", [](BoxLevelDesc& d) { d.joints[0].bodyB = 3; }, false},
        {"a joint naming far beyond", [](BoxLevelDesc& d) { d.joints[1].bodyA = 65535; }, false},
        {"a joint joining an object to itself", [](BoxLevelDesc& d) { d.joints[0].bodyB = 0; }, false},
        {"scoreScale 0", [](BoxLevelDesc& d) { d.scoreScale = 0; }, false},
        {"scoreScale negative", [](BoxLevelDesc& d) { d.scoreScale = -100; }, false},
        {"scoreScale 1", [](BoxLevelDesc& d) { d.scoreScale = 1; }, true},
        {"viewStart 600 beyond W", [](BoxLevelDesc& d) { d.viewStart = d.worldWidth + 600; }, false},
        {"viewStart 599 beyond W", [](BoxLevelDesc& d) { d.viewStart = d.worldWidth + 599; }, true},
        {"launcherX far beyond W", [](BoxLevelDesc& d) { d.launcherX = 60000; }, false},
        // The view must find room, at the largest zoom, within 300 pixels of
        // both the launcher and W: else the camera has nowhere to stand.
        {"launcherX 423 short of W", [](BoxLevelDesc& d) { d.viewStart = d.launcherX = d.worldWidth - 423; }, false},
        {"launcherX 424 short of W", [](BoxLevelDesc& d) { d.viewStart = d.launcherX = d.worldWidth - 424; }, true},
        {"viewStart short of launcherX", [](BoxLevelDesc& d) { d.viewStart = d.launcherX - 1; }, false},
        {"viewStart at launcherX", [](BoxLevelDesc& d) { d.viewStart = d.launcherX; }, true},
        {"no objects and no joints", [](BoxLevelDesc& d) { d.objects.clear(), d.joints.clear(); }, true},
        // A pile of objects on one spot costs the physics every pair of them.
        {"the most objects a level may hold", [](BoxLevelDesc& d) { d.objects.resize(BOX_OBJECT_MAX); }, true},
        {"one object more", [](BoxLevelDesc& d) { d.objects.resize(BOX_OBJECT_MAX + 1); }, false},
        {"the most joints a level may hold", [](BoxLevelDesc& d) { d.joints.resize(BOX_JOINT_MAX, d.joints[0]); },
         true},
        {"one joint more", [](BoxLevelDesc& d) { d.joints.resize(BOX_JOINT_MAX + 1, d.joints[0]); }, false},
        {"an empty queue", [](BoxLevelDesc& d) { std::fill(d.projectiles, d.projectiles + 5, 0); }, true},
    };
    for (const Case& c : cases) {
        BoxLevelDesc level = FullLevel();
        c.edit(level);
        // Each edited level goes through the writer unchanged, so only the parser's checks decide
        // the outcome.
        const std::vector<uint8_t> bytes = WriteBoxLevel(level);
        std::string error;
        EXPECT_EQ(ParseBoxLevel(bytes.data(), bytes.size(), nullptr, &error), c.accepted) << c.what << ": " << error;
        // A refusal must also say why.
        if (!c.accepted) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(MinigameFile, ObjectCountsBeyondTheDataAreRefused) {
    std::vector<uint8_t> bytes = WriteBoxLevel(FullLevel());
    // The object count starts right after the 2 + name + 18 header bytes.
    const size_t countAt = 2 + FullLevel().spriteFile.size() + 18;
    bytes[countAt] = 0xFF;  // 255 objects announced, 3 present
    EXPECT_FALSE(ParseBoxLevel(bytes.data(), bytes.size(), nullptr, nullptr));
    // Restored before the joint count is raised, so only one count is wrong at a time; the joint
    // count follows the 2 count bytes and 30 object bytes.
    bytes[countAt] = 3;
    bytes[countAt + 32] = 9;  // 9 joints announced, 2 present
    EXPECT_FALSE(ParseBoxLevel(bytes.data(), bytes.size(), nullptr, nullptr));
}

TEST(MinigameFile, PolygonsAreConvexWithThreeToEightCorners) {
    struct Case {
        const char* what;
        std::vector<int32_t> xy;
        bool valid;
    };
    // The order of the points does not matter: the square in no order and the bow tie, the same
    // four corners, pass. Any point that is not a strict corner of the hull (on a line, on an
    // edge, inside or repeated) fails, as do more than 8 corners, fewer than 3, and a coordinate
    // far out of range.
    const Case cases[] = {
        {"a triangle", {-50, 25, 50, 25, 0, -25}, true},
        {"a square, clockwise", {-10, -10, 10, -10, 10, 10, -10, 10}, true},
        {"a square, counter-clockwise", {-10, -10, -10, 10, 10, 10, 10, -10}, true},
        {"a square in no order", {10, 10, -10, -10, 10, -10, -10, 10}, true},
        {"an octagon", {2, 0, 5, 0, 7, 2, 7, 5, 5, 7, 2, 7, 0, 5, 0, 2}, true},
        {"nine corners", {3, 0, 6, 0, 8, 2, 9, 5, 8, 8, 5, 9, 2, 8, 0, 5, 1, 2}, false},
        {"two points", {0, 0, 10, 10}, false},
        {"three points on a line", {0, 0, 5, 5, 10, 10}, false},
        {"a point on an edge", {0, 0, 10, 0, 20, 0, 10, 10}, false},
        {"a point inside", {0, 0, 20, 0, 10, 20, 10, 5}, false},
        {"an arrow (not convex)", {0, 0, 10, 5, 0, 10, 3, 5}, false},
        {"a bow tie", {0, 0, 10, 10, 10, 0, 0, 10}, true},
        {"a repeated corner", {0, 0, 10, 0, 10, 0, 0, 10}, false},
        {"a corner beyond any sprite", {0, 0, 100000, 0, 0, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidBoxPolygon(c.xy.data(), static_cast<int32_t>(c.xy.size() / 2)), c.valid) << c.what;
    // A null array is refused even with a count of 3.
    EXPECT_FALSE(IsValidBoxPolygon(nullptr, 3));
}

}  // namespace
