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
#include "MinigameSolutions.h"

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
    // n bodies of one type stacked on y = bottom: returns the top one.
    int Stack(const std::string& id, int cx, int bottom, int n) {
        int i = -1;
        for (int k = 0; k < n; ++k) i = Put(id, cx, i < 0 ? bottom : Top(i));
        return i;
    }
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
    // A frame with a target inside and a roof of the same material: returns
    // the lintel.
    int Hut(const std::string& mat, int cx, int bottom, const char* size, bool tall = false) {
        const int lintel = Frame(mat, cx, bottom, false, tall);
        Target(size, cx, bottom);
        Put(mat + "_ROOF", cx, Top(lintel));
        return lintel;
    }
    // A target of size S, M, L or XL standing on y = bottom.
    int Target(const char* size, int cx, int bottom) { return Put(std::string("TARGET_") + size, cx, bottom); }

    // The star scores come from the launch search's best score on this
    // very layout (MinigameSolutions.h); a level the search has not seen
    // yet gets an estimate: every target and block and all projectiles but
    // one left.
    BoxLevelDesc Finish(int number) {
        int targets = 0, blocks = 0;
        for (const BoxObjectRecord& o : m_Level.objects) {
            const ObjectType& t = TypeAt(o.type);
            if (t.kind == kTarget) ++targets;
            else if (!o.isStatic && o.type != kAnimExplosive) ++blocks;
        }
        const int queued = static_cast<int>(m_Level.Queue().size());
        int best = 500 * targets + 50 * blocks + 1000 * (queued - 1);
        const MinigameSolution* s = FindMinigameSolution(number);
        if (s && s->layout == MinigameLayoutHash(m_Level)) best = s->best;
        else std::fprintf(stderr, "mini-game level %d: not searched in this layout; star scores estimated\n", number);
        MinigameStarScores(targets, best, &m_Level.scoreScale, &m_Level.twoStarScore);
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
    // Static bodies hold themselves, and hold what hangs from them by joints.
    std::vector<bool> hung(ext.size());
    for (size_t i = 0; i < ext.size(); ++i) hung[i] = level.objects[i].isStatic != 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (const BoxJointRecord& j : level.joints)
            if (j.bodyA < hung.size() && j.bodyB < hung.size() && hung[j.bodyA] != hung[j.bodyB]) {
                hung[j.bodyA] = hung[j.bodyB] = true;
                grew = true;
            }
    }
    for (size_t i = 0; i < ext.size(); ++i) {
        bool supported = ext[i].y1 == 0;
        for (size_t j = 0; j < ext.size(); ++j) {
            if (i == j) continue;
            const bool acrossX = ext[i].x0 < ext[j].x1 && ext[j].x0 < ext[i].x1;
            const bool acrossY = ext[i].y0 < ext[j].y1 && ext[j].y0 < ext[i].y1;
            if (acrossX && acrossY) Fail(what + "objects " + std::to_string(i) + " and " + std::to_string(j) + " overlap");
            if (acrossX && ext[i].y1 == ext[j].y0) supported = true;
        }
        if (!supported && !hung[i]) Fail(what + "object " + std::to_string(i) + " floats");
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

// Five chapters of four levels, rising in difficulty: wooden frames and the
// splitter; stone, glass and the speeder; explosives and the bomb; metal and
// joints; and fortresses that need every projectile in its place.
std::vector<BoxLevelDesc> BuildLevels() {
    std::vector<BoxLevelDesc> levels;
    // --- Chapter 1: wood ---
    {  // 1: one wooden hut, a critter inside and one on its roof.
        Builder b(1700, 1000, {P, P, P});
        const int top = b.Frame("WOOD", 1300, 0);
        b.Target("M", 1300, 0);
        b.Target("S", 1300, b.Top(top));
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 2: a beam bridging two huts, a critter on it and one beneath.
        Builder b(1800, 1100, {P, P, P});
        const int left = b.Frame("WOOD", 1250, 0);
        b.Frame("WOOD", 1500, 0);
        b.Target("M", 1250, 0);
        b.Target("M", 1500, 0);
        b.Target("S", 1375, 0);
        const int bridge = b.Put("WOOD_BEAM", 1375, b.Top(left));
        b.Target("M", 1375, b.Top(bridge));
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 3: a three-storey wooden tower beside a stone block.
        Builder b(1800, 1100, {P, P, P});
        int floor = b.Top(b.Frame("WOOD", 1400, 0, true));
        b.Target("L", 1400, 0);
        for (const char* size : {"M", "S"}) {
            b.Target(size, 1400, floor);
            floor = b.Top(b.Frame("WOOD", 1400, floor));
        }
        b.Put("WOOD_ROOF", 1400, floor);
        const int block = b.Put("STONE_SQUARE", 1650, 0);
        b.Target("M", 1650, b.Top(block));
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 4: three huts far apart, one on a rock: the splitter's spread.
        Builder b(2100, 1300, {SPLIT, SPLIT, P});
        b.Hut("WOOD", 1250, 0, "M");
        b.Hut("WOOD", 1550, b.Top(b.Rock("ROCK_PLINTH", 1550)), "M");
        b.Hut("WOOD", 1850, 0, "L");
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    // --- Chapter 2: stone, glass and the speeder ---
    {  // 5: a glass hut, a stone hall with a wooden storey, a stone column.
        Builder b(1900, 1200, {P, P, P, P});
        b.Hut("GLASS", 1150, 0, "M");
        const int floor = b.Top(b.Frame("STONE", 1400, 0, true));
        b.Target("L", 1400, 0);
        b.Hut("WOOD", 1400, floor, "M");
        const int column = b.Stack("STONE_SQUARE", 1650, 0, 3);
        b.Target("S", 1650, b.Top(column));
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 6: critters under a rock overhang behind a wooden fence: a flat
       // fast shot gets in below the rock.
        Builder b(2300, 1500, {P, FAST, FAST});
        const int pillar = b.Rock("ROCK_PILLAR", 2080);
        const int ledge = b.Put("ROCK_LEDGE", 2000, b.Top(pillar), 0, true);
        b.Target("M", 2030, 0);
        b.Target("S", 1960, 0);
        b.Target("L", 2000, b.Top(ledge));
        b.Stack("WOOD_SQUARE", 1800, 0, 2);
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 7: glass towers on rock ledges of two heights.
        Builder b(2100, 1300, {P, P, SPLIT});
        const int low = b.Rock("ROCK_LEDGE", 1300);
        int top = b.Frame("GLASS", 1300, b.Top(low));
        b.Target("M", 1300, b.Top(low));
        b.Target("S", 1300, b.Top(top));
        const int plinth = b.Rock("ROCK_PLINTH", 1650);
        top = b.Frame("GLASS", 1650, b.Top(plinth), false, true);
        b.Target("L", 1650, b.Top(plinth));
        b.Put("GLASS_ROOF", 1650, b.Top(top));
        b.Hut("GLASS", 1900, 0, "M");
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 8: a stone keep behind a rock wall, a critter in a glass lookout
       // far behind it.
        Builder b(2400, 1500, {P, FAST, P, P});
        b.Rock("ROCK_PILLAR", 1300);
        int floor = b.Top(b.Frame("STONE", 1500, 0, true));
        b.Target("L", 1470, 0);
        b.Target("S", 1540, 0);
        b.Target("M", 1500, floor);
        floor = b.Top(b.Frame("STONE", 1500, floor));
        b.Put("STONE_ROOF", 1500, floor);
        const int plinth = b.Rock("ROCK_PLINTH", 2150);
        b.Hut("GLASS", 2150, b.Top(plinth), "S");
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    // --- Chapter 3: explosives and the bomb ---
    {  // 9: a stone storehouse with a powder crate at its door.
        Builder b(2000, 1200, {P, P});
        const int top = b.Frame("STONE", 1500, 0, true);
        b.Target("L", 1530, 0);
        b.Put("EXPLOSIVE", 1450, 0);
        b.Target("M", 1500, b.Top(top));
        b.Stack("STONE_SQUARE", 1300, 0, 2);
        b.Stack("STONE_SQUARE", 1700, 0, 2);
        b.Target("S", 1700, -100);
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 10: critters down three stone wells: the bomb's sparks reach in.
        Builder b(2100, 1300, {BOMB, BOMB, P});
        for (int cx : {1300, 1550, 1800}) {
            for (int side : {-55, 55}) b.Put("WOOD_SQUARE", cx + side, b.Top(b.Put("STONE_SQUARE", cx + side, 0)));
            b.Target("M", cx, 0);
        }
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 11: a row of crates under a stone fort: one blast sets off the next.
        Builder b(2200, 1300, {P, P, BOMB});
        for (int x = 1200; x <= 1360; x += 40) b.Put("EXPLOSIVE", x, 0);
        const int top = b.Frame("STONE", 1550, 0, true);
        b.Target("L", 1520, 0);
        b.Put("EXPLOSIVE", 1590, 0);
        b.Hut("STONE", 1550, b.Top(top), "M");
        b.Stack("METAL_SQUARE", 1800, 0, 2);
        b.Target("M", 1800, -100);
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 12: a wooden fort on a rock with crates in its cellar.
        Builder b(2200, 1400, {BOMB, P, BOMB, P});
        const int plinth = b.Rock("ROCK_LEDGE", 1600);
        const int cellar = b.Frame("WOOD", 1600, b.Top(plinth), true);
        b.Put("EXPLOSIVE", 1560, b.Top(plinth));
        b.Target("M", 1630, b.Top(plinth));
        b.Hut("WOOD", 1600, b.Top(cellar), "L");
        b.Stack("WOOD_SQUARE", 1300, 0, 3);
        b.Target("S", 1300, -150);
        b.Stack("WOOD_SQUARE", 1900, 0, 1);
        b.Target("M", 1900, -50);
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    // --- Chapter 4: metal and joints ---
    {  // 13: a metal cage: only sparks or a crate inside get at the critters.
        Builder b(2200, 1400, {BOMB, P, P});
        const int top = b.Frame("METAL", 1600, 0, true);
        b.Target("L", 1570, 0);
        b.Put("EXPLOSIVE", 1640, 0);
        b.Put("METAL_PLANK", 1600, b.Top(top));
        b.Target("M", 1600, b.Top(top) - 20);
        b.Stack("GLASS_SQUARE", 1300, 0, 2);
        b.Target("S", 1300, -100);
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 14: a drawbridge hinged on a rock, its far end on a post.
        Builder b(2200, 1400, {P, FAST, P});
        const int plinth = b.Rock("ROCK_PLINTH", 1400);
        b.Put("WOOD_PLANK", 1630, 0, 90);
        const int beam = b.Put("WOOD_BEAM", 1540, b.Top(plinth));
        b.Join(plinth, beam, 1445, b.Top(plinth));
        b.Target("L", 1700, 0);
        b.Target("M", 1540, b.Top(beam));
        b.Hut("GLASS", 1850, 0, "M");
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 15: a balance on a rock, a critter and a crate on each arm.
        Builder b(2200, 1400, {P, P, BOMB});
        const int plinth = b.Rock("ROCK_PLINTH", 1600);
        const int beam = b.Put("METAL_BEAM", 1600, b.Top(plinth));
        b.Join(plinth, beam, 1600, b.Top(plinth));
        b.Target("M", 1520, b.Top(beam));
        b.Target("M", 1680, b.Top(beam));
        b.Put("EXPLOSIVE", 1560, b.Top(beam));
        b.Put("EXPLOSIVE", 1640, b.Top(beam));
        b.Hut("GLASS", 1350, 0, "S");
        b.Hut("GLASS", 1850, 0, "S");
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 16: a metal ball hung from a rock ledge beside a glass tower.
        Builder b(2200, 1400, {P, P, SPLIT});
        const int pillar = b.Rock("ROCK_PILLAR", 1500);
        const int ledge = b.Put("ROCK_LEDGE", 1500, b.Top(pillar), 0, true);
        const int under = b.Top(pillar);
        const int rope = b.Put("WOOD_PLANK", 1580, under + 100, 90);
        b.Join(ledge, rope, 1580, under);
        const int ball = b.Put("METAL_BALL", 1580, under + 140);
        b.Join(rope, ball, 1580, under + 100);
        b.Target("S", 1440, 0);
        b.Target("M", 1500, b.Top(ledge));
        const int top = b.Frame("GLASS", 1700, 0, false, true);
        b.Target("L", 1700, 0);
        b.Target("S", 1700, b.Top(top));
        b.Stack("METAL_SQUARE", 1950, 0, 2);
        b.Target("M", 1950, -100);
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    // --- Chapter 5: fortresses ---
    {  // 17: a castle: stone walls around a wooden keep, crates at its gates.
        Builder b(2300, 1400, {BOMB, SPLIT, P, FAST});
        for (int x : {1300, 1800}) {
            const int wall = b.Stack("STONE_SQUARE", x, 0, 3);
            b.Target("S", x, b.Top(wall));
        }
        const int floor = b.Top(b.Frame("WOOD", 1550, 0, true));
        b.Target("L", 1550, 0);
        b.Hut("WOOD", 1550, floor, "M");
        b.Put("EXPLOSIVE", 1420, 0);
        b.Put("EXPLOSIVE", 1680, 0);
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 18: two towers of stone and glass joined by a hinged bridge.
        Builder b(2300, 1400, {P, SPLIT, BOMB, P});
        int tops[2];
        const int xs[2] = {1480, 1720};
        for (int i = 0; i < 2; ++i) {
            const int floor = b.Top(b.Frame("STONE", xs[i], 0));
            b.Target("M", xs[i], 0);
            tops[i] = b.Frame("GLASS", xs[i], floor);
            b.Target("S", xs[i], floor);
        }
        const int bridge = b.Put("WOOD_BEAM", 1600, b.Top(tops[0]));
        b.Join(tops[0], bridge, 1515, b.Top(tops[0]));
        b.Join(tops[1], bridge, 1685, b.Top(tops[1]));
        b.Target("M", 1600, b.Top(bridge));
        b.Target("S", 1450, b.Top(tops[0]));
        b.Target("S", 1750, b.Top(tops[1]));
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 19: a town of glass and metal, a crate pair in its square.
        Builder b(2500, 1600, {SPLIT, P, BOMB, FAST, P});
        b.Hut("GLASS", 1300, 0, "M", true);
        const int ledge = b.Rock("ROCK_LEDGE", 1600);
        const int top = b.Frame("METAL", 1600, b.Top(ledge), true);
        b.Target("L", 1600, b.Top(ledge));
        b.Target("S", 1600, b.Top(top));
        b.Put("EXPLOSIVE", 1850, 0);
        b.Put("EXPLOSIVE", 1890, 0);
        b.Hut("WOOD", 2150, 0, "M");
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
    }
    {  // 20: the last stand: towers of stone and wood, glass on a ledge, a
       // metal hall under a rock overhang.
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
        levels.push_back(b.Finish(static_cast<int>(levels.size()) + 1));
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
