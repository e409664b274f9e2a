// The mini-game catalogue's table and its shape checks (MinigameCatalogue.h).
#include "MinigameCatalogue.h"

#include "Engine/BoxLevelFile.h"
#include "Gen.h"

namespace gen::minigame {

// Packs the shape into bits 1 to 2 (4 for a polygon, 2 for a box, 0 for a circle), the material
// into bits 4 to 6 and the kind from bit 7. For example, WOOD_ROOF is 4 | 1 << 4 | 2 << 7 = 276.
uint32_t ObjectType::Flags() const {
    uint32_t f = 0;
    if (shape == Shape::Polygon) f |= 4;
    if (shape == Shape::Box) f |= 2;
    return f | static_cast<uint32_t>(material) << 4 | static_cast<uint32_t>(kind) << 7;
}

namespace {

// Builds the table in animation order, from 2 up: the fixed bodies take 2 to 8, and the loop and
// the later entries take the following numbers.
std::vector<ObjectType> Build() {
    std::vector<ObjectType> t;
    auto add = [&t](int anim, std::string id, Shape shape, int w, int h, Material m, Kind k, Look look,
                    int frames = 1, std::vector<Corner> corners = {}) {
        // Bodies given no frame count get one frame and no corners.
        t.push_back({anim, std::move(id), shape, w, h, m, k, look, frames, std::move(corners)});
    };
    // The explosive is a crate; the game makes type 2 explosive whatever its
    // kind bits say, and gives it the wood's density.
    add(kAnimExplosive, "EXPLOSIVE", Shape::Box, 40, 40, kWood, kBlock, Look::Crate);
    add(kAnimDot, "DOT", Shape::Circle, 10, 10, kStone, kProjectile, Look::Dot);
    add(kAnimSplit, "SPLINTER", Shape::Circle, 24, 24, kStone, kProjectile, Look::Splinter);
    add(5, "SPLITTER", Shape::Circle, 36, 36, kStone, kProjectile, Look::Splitter);
    add(6, "SPEEDER", Shape::Circle, 34, 34, kStone, kProjectile, Look::Speeder);
    add(7, "BOMB", Shape::Circle, 40, 40, kStone, kProjectile, Look::Bomb);
    add(8, "SHOT", Shape::Circle, 40, 40, kStone, kProjectile, Look::Shot);

    // Building blocks: six shapes in each of the four materials, each with
    // four frames of growing cracks.
    const struct {
        Material m;
        const char* name;
    } materials[] = {{kStone, "STONE"}, {kWood, "WOOD"}, {kGlass, "GLASS"}, {kMetal, "METAL"}};
    // Numbering continues after SHOT at 8. The four materials take 9 to 32, six apiece, so the
    // targets get 33 to 36 and the rocks 37 to 41, below kAnimHud.
    int anim = 9;
    for (const auto& mat : materials) {
        const std::string n = mat.name;
        add(anim++, n + "_BEAM", Shape::Box, 200, 20, mat.m, kBlock, Look::Beam, 4);
        add(anim++, n + "_PLANK", Shape::Box, 100, 20, mat.m, kBlock, Look::Beam, 4);
        add(anim++, n + "_SQUARE", Shape::Box, 50, 50, mat.m, kBlock, Look::Square, 4);
        add(anim++, n + "_BRICK", Shape::Box, 100, 50, mat.m, kBlock, Look::Brick, 4);
        // The corners are relative to the centre and lie on the 100×50 box's edges: two at the
        // bottom corners and an apex at the top middle.
        add(anim++, n + "_ROOF", Shape::Polygon, 100, 50, mat.m, kBlock, Look::Roof, 4,
            {{-50, 25}, {50, 25}, {0, -25}});
        add(anim++, n + "_BALL", Shape::Circle, 40, 40, mat.m, kBlock, Look::Ball, 4);
    }
    // Targets: creatures in boxes of four sizes (their material gives the
    // colour of their chips).
    add(anim++, "TARGET_S", Shape::Box, 30, 30, kGlass, kTarget, Look::Critter);
    add(anim++, "TARGET_M", Shape::Box, 40, 40, kGlass, kTarget, Look::Critter);
    add(anim++, "TARGET_L", Shape::Box, 50, 50, kWood, kTarget, Look::Critter);
    add(anim++, "TARGET_XL", Shape::Box, 64, 56, kStone, kTarget, Look::Critter);
    // Rock for the levels to place as static ground features.
    add(anim++, "ROCK_LEDGE", Shape::Box, 200, 40, kStone, kBlock, Look::Ledge, 4);
    add(anim++, "ROCK_PILLAR", Shape::Box, 40, 160, kStone, kBlock, Look::Pillar, 4);
    add(anim++, "ROCK_PLINTH", Shape::Box, 100, 100, kStone, kBlock, Look::Plinth, 4);
    add(anim++, "ROCK_SLAB", Shape::Box, 100, 40, kStone, kBlock, Look::Ledge, 4);
    add(anim++, "ROCK_WEDGE", Shape::Polygon, 120, 60, kStone, kBlock, Look::Ledge, 4,
        {{-60, 30}, {60, 30}, {60, -30}});
    return t;
}

}  // namespace

const std::vector<ObjectType>& Catalogue() {
    // The table is built once, on the first call, and every later call returns that same vector.
    // This keeps the references from TypeAt stable.
    static const std::vector<ObjectType> table = Build();
    return table;
}

// This is a linear search over the table. An unknown index reaches Fail instead of returning.
const ObjectType& TypeAt(int animation) {
    for (const ObjectType& t : Catalogue())
        if (t.animation == animation) return t;
    Fail("mini-game catalogue: no type at animation " + std::to_string(animation));
}

int TypeOf(const std::string& id) {
    for (const ObjectType& t : Catalogue())
        if (t.id == id) return t.animation;
    Fail("mini-game catalogue: no type " + id);
}

void CheckCatalogue() {
    for (const ObjectType& t : Catalogue()) {
        const std::string what = "mini-game type " + t.id + ": ";
        // Animation 0 is the scenery, 1 is the launcher and kAnimHud onward is the HUD, so bodies
        // must lie in 2 to 59.
        if (t.animation < 2 || t.animation >= kAnimHud) Fail(what + "outside the object animations");
        if (t.w <= 0 || t.h <= 0) Fail(what + "no size");
        // The explosive has kind kBlock but only one frame, so it is exempted from the four-frame
        // rule.
        if (t.frames < 1 || (t.kind == kBlock && t.animation != kAnimExplosive && t.frames != 4))
            Fail(what + "blocks need four crack frames");
        if (t.shape == Shape::Circle && t.w != t.h) Fail(what + "a circle's box is square");
        if (t.shape == Shape::Polygon) {
            std::vector<int32_t> xy;
            for (const Corner& c : t.corners) {
                // The bounds use -w/2 and w - w/2 so that odd sizes still span exactly w. For
                // example, w = 5 allows x from -2 to 3.
                if (c.x < -t.w / 2 || c.x > t.w - t.w / 2 || c.y < -t.h / 2 || c.y > t.h - t.h / 2)
                    Fail(what + "a corner outside the box");
                xy.push_back(c.x);
                xy.push_back(c.y);
            }
            // The corners are flattened into x, y pairs, the layout that IsValidBoxPolygon reads
            // with the corner count.
            if (!IsValidBoxPolygon(xy.data(), static_cast<int32_t>(t.corners.size())))
                Fail(what + "not a convex polygon of 3 to 8 corners");
        }
        // Each entry is compared with every other one, skipping itself by address. A repeated
        // animation or id fails on the first of the two entries reached.
        for (const ObjectType& o : Catalogue())
            if (&o != &t && (o.animation == t.animation || o.id == t.id)) Fail(what + "listed twice");
    }
}

}  // namespace gen::minigame
