// The slingshot mini-game's 20 level files
// "Data/levels/rect/MinigameLevels/test1.spl" to "test20.spl" and the stage
// that writes them with their sprite set. Structures are built from the
// catalogue's sizes so that every body rests exactly on what is under it, and
// each level is checked before it is written: the placement rules (the field,
// the launcher's reach, targets upright and dynamic, nothing overlapping,
// everything standing on something, joints inside both bodies) and a read
// back through the game's own parser.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/BoxLevelFile.h"
#include "Gen.h"
#include "MinigameCatalogue.h"

namespace gen::minigame {

namespace {

// A level being built: bodies placed by their centre x and their bottom.
class Builder {
public:
    Builder(int width, int viewStart, std::vector<int> queue) {
        m_Level.spriteFile = kSpriteFile;
        m_Level.groundOffset = kGroundOffset;
        m_Level.launcherX = kLauncherX;
        m_Level.worldWidth = static_cast<uint16_t>(width);
        m_Level.viewStart = static_cast<uint16_t>(viewStart);
        if (queue.empty() || queue.size() > 5) Fail("mini-game level: a queue of 1 to 5 projectiles");
        for (size_t i = 0; i < queue.size(); ++i) m_Level.projectiles[i] = static_cast<uint16_t>(queue[i]);
    }

    // A body of catalogue type `id` standing with its bottom on y = bottom
    // (0 the ground, negative above it), turned by 0 or 90 degrees.
    int Put(const std::string& id, int cx, int bottom, int angle = 0, bool isStatic = false) {
        const ObjectType& t = TypeAt(TypeOf(id));
        if (angle != 0 && angle != 90) Fail("mini-game level: bodies stand at 0 or 90 degrees");
        const int h = angle == 90 ? t.w : t.h;
        m_Level.objects.push_back({static_cast<uint16_t>(t.animation), static_cast<uint16_t>(angle),
                                   static_cast<uint16_t>(cx), static_cast<int16_t>(bottom - h / 2),
                                   static_cast<uint16_t>(isStatic ? 1 : 0)});
        return static_cast<int>(m_Level.objects.size()) - 1;
    }
    int Rock(const std::string& id, int cx) { return Put(id, cx, 0, 0, true); }
    // The top edge of a placed body.
    int Top(int i) const {
        const Extent e = ExtentOf(m_Level.objects[i]);
        return e.y0;
    }
    // A revolute joint at (x, y) between two placed bodies.
    void Join(int a, int b, int x, int y, bool collide = false) {
        m_Level.joints.push_back({static_cast<uint16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(a),
                                  static_cast<uint16_t>(b), static_cast<uint16_t>(collide ? 1 : 0)});
    }

    // Two posts and a lintel: returns the lintel's index. A 60-pixel room
    // between posts of a plank's length (or a beam's when tall); wide frames
    // span a beam with the posts under its ends.
    int Frame(const std::string& mat, int cx, int bottom, bool wide = false, bool tall = false) {
        const int post = tall ? TypeOf(mat + "_BEAM") : TypeOf(mat + "_PLANK");
        const int postLen = TypeAt(post).w;
        const int half = wide ? 90 : 40;
        Put(TypeAt(post).id, cx - half, bottom, 90);
        Put(TypeAt(post).id, cx + half, bottom, 90);
        return Put(mat + (wide ? "_BEAM" : "_PLANK"), cx, bottom - postLen);
    }
    // A target of size S, M, L or XL standing on y = bottom.
    int Target(const char* size, int cx, int bottom) { return Put(std::string("TARGET_") + size, cx, bottom); }

    // Scores: 500 a target, 50 a breakable block, 1000 a projectile left
    // after the first; the bar fills at that best score.
    BoxLevelDesc Finish(double twoStarShare) {
        int targets = 0, blocks = 0;
        for (const BoxObjectRecord& o : m_Level.objects) {
            const ObjectType& t = TypeAt(o.type);
            if (t.kind == kTarget) ++targets;
            else if (!o.isStatic && o.type != kAnimExplosive) ++blocks;
        }
        const int queued = static_cast<int>(m_Level.Queue().size());
        const int best = 500 * targets + 50 * blocks + 1000 * (queued - 1);
        m_Level.scoreScale = best;
        const double two = 500.0 * targets + twoStarShare * (0.97 * best - 500.0 * targets);
        m_Level.twoStarScore = std::max(500 * targets, static_cast<int>(two / 50) * 50);
        return m_Level;
    }

    struct Extent {
        int x0, y0, x1, y1;
    };
    static Extent ExtentOf(const BoxObjectRecord& o) {
        const ObjectType& t = TypeAt(o.type);
        const int w = o.angle == 90 ? t.h : t.w, h = o.angle == 90 ? t.w : t.h;
        return {o.x - w / 2, o.y - h / 2, o.x - w / 2 + w, o.y - h / 2 + h};
    }

private:
    BoxLevelDesc m_Level;
};

// The placement rules every level keeps (see the file's comment).
void CheckLevel(int number, const BoxLevelDesc& level) {
    const std::string what = "mini-game level " + std::to_string(number) + ": ";
    const int W = level.worldWidth;
    if (W - kLauncherX < 424) Fail(what + "the field is too short for the widest zoom");
    if (level.viewStart < kLauncherX || level.viewStart > W) Fail(what + "viewStart outside the field");
    const std::vector<int32_t> queue = level.Queue();
    if (queue.empty()) Fail(what + "no projectile");
    std::vector<Builder::Extent> ext;
    int targets = 0;
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const BoxObjectRecord& o = level.objects[i];
        const ObjectType& t = TypeAt(o.type);
        const Builder::Extent e = Builder::ExtentOf(o);
        ext.push_back(e);
        const std::string body = what + "object " + std::to_string(i) + " (" + t.id + "): ";
        if (t.kind == kProjectile) Fail(body + "no projectile is placed in advance");
        if (e.x0 < kLauncherX + 600 || e.x1 > W - 100) Fail(body + "outside the launcher's reach");
        if (e.y1 > 0) Fail(body + "below the ground");
        if (t.kind == kTarget) {
            ++targets;
            if (o.isStatic) Fail(body + "a static target cannot be destroyed");
            if (o.angle >= 45) Fail(body + "a target tipped over at the start");
        }
    }
    if (targets == 0) Fail(what + "no target");
    for (size_t i = 0; i < ext.size(); ++i) {
        bool supported = ext[i].y1 == 0;
        for (size_t j = 0; j < ext.size(); ++j) {
            if (i == j) continue;
            const bool acrossX = ext[i].x0 < ext[j].x1 && ext[j].x0 < ext[i].x1;
            const bool acrossY = ext[i].y0 < ext[j].y1 && ext[j].y0 < ext[i].y1;
            if (acrossX && acrossY) Fail(what + "objects " + std::to_string(i) + " and " + std::to_string(j) + " overlap");
            if (acrossX && ext[i].y1 == ext[j].y0) supported = true;
        }
        if (!supported && !level.objects[i].isStatic) Fail(what + "object " + std::to_string(i) + " floats");
    }
    for (const BoxJointRecord& j : level.joints) {
        for (uint16_t b : {j.bodyA, j.bodyB}) {
            const Builder::Extent& e = ext.at(b);
            if (j.anchorX < e.x0 || j.anchorX > e.x1 || j.anchorY < e.y0 || j.anchorY > e.y1)
                Fail(what + "a joint's anchor outside its body");
        }
    }
    const int best = level.scoreScale;
    if (level.twoStarScore < 500 * targets || level.twoStarScore >= 0.97 * best) Fail(what + "star scores out of order");
    BoxLevelDesc back;
    std::string error;
    const std::vector<uint8_t> bytes = WriteBoxLevel(level);
    if (!ParseBoxLevel(bytes.data(), bytes.size(), &back, &error)) Fail(what + "the game refuses it: " + error);
}

// Plain 4, splitter 1, speeder 2, bomb 3.
constexpr int P = 4, SPLIT = 1, FAST = 2, BOMB = 3;

std::vector<BoxLevelDesc> BuildLevels() {
    std::vector<BoxLevelDesc> levels;
    {  // 1: one wooden frame with a critter inside and one on top.
        Builder b(1700, 1000, {P, P, P});
        const int top = b.Frame("WOOD", 1300, 0);
        b.Target("M", 1300, 0);
        b.Target("S", 1300, b.Top(top));
        levels.push_back(b.Finish(0.4));
    }
    {  // 2: two frames side by side, a plank bridge over them.
        Builder b(1800, 1100, {P, P, P});
        const int l = b.Frame("WOOD", 1250, 0);
        b.Frame("WOOD", 1450, 0);
        b.Target("M", 1250, 0);
        b.Target("M", 1450, 0);
        b.Target("S", 1350, 0);
        b.Put("WOOD_ROOF", 1250, b.Top(l));
        levels.push_back(b.Finish(0.4));
    }
    {  // 3: a glass house on a rock plinth.
        Builder b(1800, 1100, {P, P, P});
        const int plinth = b.Rock("ROCK_PLINTH", 1350);
        const int top = b.Frame("GLASS", 1350, b.Top(plinth));
        b.Target("M", 1350, b.Top(plinth));
        b.Put("GLASS_ROOF", 1350, b.Top(top));
        b.Put("GLASS_SQUARE", 1520, 0);
        b.Target("S", 1520, -50);
        levels.push_back(b.Finish(0.4));
    }
    {  // 4: the splitter: three low huts in a row.
        Builder b(1900, 1150, {SPLIT, SPLIT, P});
        for (int i = 0; i < 3; ++i) {
            const int top = b.Frame("WOOD", 1250 + 170 * i, 0);
            b.Target(i == 1 ? "L" : "M", 1250 + 170 * i, 0);
            b.Put("WOOD_ROOF", 1250 + 170 * i, b.Top(top));
        }
        levels.push_back(b.Finish(0.45));
    }
    {  // 5: a two-storey wooden tower.
        Builder b(1800, 1100, {P, P, FAST});
        const int floor = b.Top(b.Frame("WOOD", 1400, 0, true));
        b.Target("L", 1400, 0);
        const int top = b.Frame("WOOD", 1400, floor);
        b.Target("M", 1400, floor);
        b.Put("WOOD_ROOF", 1400, b.Top(top));
        levels.push_back(b.Finish(0.45));
    }
    {  // 6: stone walls and an explosive crate between two critters.
        Builder b(2000, 1200, {P, P, P, FAST});
        b.Put("STONE_BRICK", 1300, 0);
        b.Put("STONE_BRICK", 1300, -50);
        b.Target("M", 1300, -100);
        b.Put("EXPLOSIVE", 1450, 0);
        b.Target("M", 1510, 0);
        b.Target("S", 1390, 0);
        b.Put("STONE_BRICK", 1650, 0);
        b.Put("STONE_SQUARE", 1650, -50);
        b.Target("L", 1650, -100);
        levels.push_back(b.Finish(0.45));
    }
    {  // 7: the bomb: a stone fort with critters behind thick walls.
        Builder b(2000, 1200, {BOMB, BOMB, P});
        const int top = b.Frame("STONE", 1450, 0, true);
        b.Target("L", 1420, 0);
        b.Target("S", 1480, 0);
        b.Put("STONE_SQUARE", 1320, 0);
        b.Put("STONE_SQUARE", 1580, 0);
        b.Put("WOOD_ROOF", 1450, b.Top(top));
        levels.push_back(b.Finish(0.45));
    }
    {  // 8: glass towers on rock ledges of two heights.
        Builder b(2100, 1300, {P, P, SPLIT, P});
        const int low = b.Rock("ROCK_LEDGE", 1300);
        const int pillar = b.Rock("ROCK_PILLAR", 1600);
        int top = b.Frame("GLASS", 1300, b.Top(low));
        b.Target("M", 1300, b.Top(low));
        b.Target("S", 1300, b.Top(top));
        b.Target("M", 1600, b.Top(pillar));
        top = b.Frame("GLASS", 1850, 0, false, true);
        b.Target("L", 1850, 0);
        b.Put("GLASS_ROOF", 1850, b.Top(top));
        levels.push_back(b.Finish(0.45));
    }
    {  // 9: a metal cage: only a good hit or a spark gets in.
        Builder b(2000, 1200, {BOMB, P, P, FAST});
        const int top = b.Frame("METAL", 1500, 0, true);
        b.Target("L", 1500, 0);
        b.Put("METAL_PLANK", 1500, b.Top(top));
        b.Put("WOOD_SQUARE", 1300, 0);
        b.Target("M", 1300, -50);
        b.Put("WOOD_SQUARE", 1700, 0);
        b.Target("M", 1700, -50);
        levels.push_back(b.Finish(0.45));
    }
    {  // 10: a long wooden hall of three rooms.
        Builder b(2200, 1300, {P, SPLIT, P, FAST});
        for (int i = 0; i < 3; ++i) b.Target(i == 1 ? "XL" : "M", 1350 + 200 * i, 0);
        int top = 0;
        for (int i = 0; i < 3; ++i) top = b.Frame("WOOD", 1350 + 200 * i, 0, true);
        for (int i = 0; i < 3; ++i) b.Put("WOOD_ROOF", 1350 + 200 * i, b.Top(top));
        levels.push_back(b.Finish(0.5));
    }
    {  // 11: explosive stacks beside a stone house.
        Builder b(2100, 1300, {P, P, BOMB});
        b.Put("EXPLOSIVE", 1250, 0);
        b.Put("EXPLOSIVE", 1250, -40);
        const int top = b.Frame("STONE", 1450, 0, true);
        b.Target("L", 1450, 0);
        b.Target("M", 1450, b.Top(top));
        b.Put("EXPLOSIVE", 1650, 0);
        b.Target("S", 1720, 0);
        levels.push_back(b.Finish(0.5));
    }
    {  // 12: a beam hinged on a rock plinth, its far end on a post.
        Builder b(2100, 1300, {P, FAST, P});
        const int plinth = b.Rock("ROCK_PLINTH", 1300);
        b.Put("WOOD_PLANK", 1530, 0, 90);
        const int beam = b.Put("WOOD_BEAM", 1440, b.Top(plinth));
        b.Join(plinth, beam, 1345, b.Top(plinth));
        b.Target("L", 1440, 0);
        b.Target("M", 1440, b.Top(beam));
        b.Put("WOOD_SQUARE", 1700, 0);
        b.Target("S", 1700, -50);
        levels.push_back(b.Finish(0.5));
    }
    {  // 13: a stone pyramid with critters on its steps.
        Builder b(2100, 1300, {P, P, SPLIT, BOMB});
        for (int i = 0; i < 4; ++i) b.Put("STONE_BRICK", 1300 + 100 * i, 0);
        for (int i = 0; i < 3; ++i) b.Put("STONE_BRICK", 1350 + 100 * i, -50);
        for (int i = 0; i < 2; ++i) b.Put("WOOD_BRICK", 1400 + 100 * i, -100);
        b.Target("L", 1450, -150);
        b.Target("S", 1270, -50);
        b.Target("S", 1630, -50);
        b.Target("M", 1325, -100);
        levels.push_back(b.Finish(0.5));
    }
    {  // 14: a glass tower of three rooms on a rock plinth.
        Builder b(2000, 1200, {FAST, P, P, P});
        int floor = b.Top(b.Rock("ROCK_PLINTH", 1500));
        for (int i = 0; i < 3; ++i) {
            b.Target(i == 2 ? "S" : "M", 1500, floor);
            floor = b.Top(b.Frame("GLASS", 1500, floor));
        }
        b.Put("GLASS_ROOF", 1500, floor);
        b.Put("GLASS_SQUARE", 1300, 0);
        b.Target("M", 1300, -50);
        levels.push_back(b.Finish(0.5));
    }
    {  // 15: metal halls holding explosive crates.
        Builder b(2200, 1300, {P, BOMB, P});
        for (int i = 0; i < 2; ++i) {
            const int cx = 1350 + 300 * i;
            const int top = b.Frame("METAL", cx, 0, true);
            b.Put("EXPLOSIVE", cx - 40, 0);
            b.Target("L", cx + 30, 0);
            b.Target("M", cx, b.Top(top));
        }
        levels.push_back(b.Finish(0.5));
    }
    {  // 16: a bridge hinged on two rock pillars.
        Builder b(2100, 1300, {P, FAST, SPLIT});
        const int left = b.Rock("ROCK_PILLAR", 1400);
        const int right = b.Rock("ROCK_PILLAR", 1560);
        const int bridge = b.Put("WOOD_BEAM", 1480, b.Top(left));
        b.Join(left, bridge, 1400, b.Top(left));
        b.Join(right, bridge, 1560, b.Top(right));
        b.Target("M", 1440, b.Top(bridge));
        b.Target("S", 1530, b.Top(bridge));
        b.Target("L", 1480, 0);
        b.Put("STONE_SQUARE", 1750, 0);
        b.Put("STONE_SQUARE", 1750, -50);
        b.Target("M", 1750, -100);
        levels.push_back(b.Finish(0.5));
    }
    {  // 17: a castle: stone walls around a wooden keep.
        Builder b(2300, 1400, {BOMB, SPLIT, P, FAST});
        for (int y = 0; y < 3; ++y) {
            b.Put("STONE_SQUARE", 1300, -50 * y);
            b.Put("STONE_SQUARE", 1800, -50 * y);
        }
        b.Target("S", 1300, -150);
        b.Target("S", 1800, -150);
        const int floor = b.Top(b.Frame("WOOD", 1550, 0, true));
        b.Target("L", 1550, 0);
        const int top = b.Frame("WOOD", 1550, floor);
        b.Target("M", 1550, floor);
        b.Put("WOOD_ROOF", 1550, b.Top(top));
        b.Put("EXPLOSIVE", 1420, 0);
        b.Put("EXPLOSIVE", 1680, 0);
        levels.push_back(b.Finish(0.5));
    }
    {  // 18: a balance hinged on a rock plinth, a critter at each end.
        Builder b(2200, 1300, {P, P, FAST});
        const int plinth = b.Rock("ROCK_PLINTH", 1500);
        const int beam = b.Put("WOOD_BEAM", 1500, b.Top(plinth));
        b.Join(plinth, beam, 1500, b.Top(plinth));
        b.Target("M", 1420, b.Top(beam));
        b.Target("M", 1580, b.Top(beam));
        b.Put("WOOD_SQUARE", 1500, b.Top(beam));
        b.Target("S", 1500, b.Top(beam) - 50);
        b.Put("GLASS_BRICK", 1300, 0);
        b.Put("GLASS_BRICK", 1700, 0);
        levels.push_back(b.Finish(0.5));
    }
    {  // 19: a town of glass and metal.
        Builder b(2500, 1600, {SPLIT, P, BOMB, FAST, P});
        int top = b.Frame("GLASS", 1300, 0, false, true);
        b.Target("M", 1300, 0);
        b.Put("GLASS_ROOF", 1300, b.Top(top));
        const int ledge = b.Rock("ROCK_LEDGE", 1600);
        top = b.Frame("METAL", 1600, b.Top(ledge), true);
        b.Target("L", 1600, b.Top(ledge));
        b.Target("S", 1600, b.Top(top));
        b.Put("EXPLOSIVE", 1850, 0);
        b.Put("EXPLOSIVE", 1890, 0);
        top = b.Frame("WOOD", 2100, 0);
        b.Target("M", 2100, 0);
        b.Put("WOOD_ROOF", 2100, b.Top(top));
        levels.push_back(b.Finish(0.55));
    }
    {  // 20: the last stand: towers of stone and wood, glass on a ledge, a metal hall.
        Builder b(2600, 1700, {SPLIT, BOMB, FAST, P, P});
        int floor = b.Top(b.Frame("STONE", 1350, 0, true));
        b.Target("XL", 1350, 0);
        b.Target("M", 1350, floor);
        floor = b.Top(b.Frame("WOOD", 1350, floor));
        b.Put("WOOD_ROOF", 1350, floor);
        const int ledge = b.Rock("ROCK_LEDGE", 1750);
        floor = b.Top(b.Frame("GLASS", 1750, b.Top(ledge), false, true));
        b.Target("L", 1750, b.Top(ledge));
        b.Target("S", 1750, floor);
        const int hall = b.Frame("METAL", 2200, 0, true);
        b.Put("EXPLOSIVE", 2150, 0);
        b.Target("M", 2230, 0);
        b.Put("METAL_ROOF", 2200, b.Top(hall));
        b.Target("S", 2280, b.Top(hall));
        levels.push_back(b.Finish(0.55));
    }
    return levels;
}

}  // namespace

GEN_STAGE(70, "mini-game") {
    WriteMinigameSprites(ctx, std::string("Data/levels/") + kSpriteFile);
    const std::vector<BoxLevelDesc> levels = BuildLevels();
    for (size_t i = 0; i < levels.size(); ++i) {
        CheckLevel(static_cast<int>(i) + 1, levels[i]);
        ctx.Write("Data/levels/rect/MinigameLevels/test" + std::to_string(i + 1) + ".spl", WriteBoxLevel(levels[i]));
    }
}

}  // namespace gen::minigame
