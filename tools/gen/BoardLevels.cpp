// The board's 100 level files (Data/levels/rect/m3-testNNN-v2.vbl, every
// level number but the mini-game's multiples of six). Each level is a shape
// from a small library of board outlines, dressed by its chapter's features:
// special tiles from the first chapter, locks, ice and timed levels from the
// second, blockers, immovable pieces and three-layer tiles from the third,
// the gate with its drop item from the fourth, and all of them mixed in the
// fifth. Within a chapter the levels rise and fall in a sawtooth. The first
// five levels are fixed for their tutorials.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Gen.h"
#include "LevelFormat.h"

namespace gen {
namespace {

constexpr int kFileW = 18, kFileH = 14;  // every file; tiles only in columns 1-16, rows 1-13
constexpr int kAreaLeft = 1, kAreaRight = 16, kAreaTop = 1, kAreaBottom = 13;

using Grid = std::vector<std::string>;

// Board outlines: 'o' a tile, '.' none.
const std::vector<Grid>& Shapes() {
    static const std::vector<Grid> shapes = {
        {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo"},
        {"ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo",
         "ooooooooo"},
        {"...ooo...", "..ooooo..", ".ooooooo.", "ooooooooo", "ooooooooo", "ooooooooo", ".ooooooo.", "..ooooo..",
         "...ooo..."},
        {"oooo..oooo", "oooo..oooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooo..oooo",
         "oooo..oooo"},
        {"ooooooooo", "ooooooooo", ".ooooooo.", "..ooooo..", "..ooooo..", ".ooooooo.", "ooooooooo", "ooooooooo"},
        {"...oooo...", "...oooo...", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "...oooo...",
         "...oooo..."},
        {"oooooooooo", "oooooooooo", "ooo....ooo", "ooo....ooo", "ooo....ooo", "oooooooooo", "oooooooooo",
         "oooooooooo"},
        {"ooo...ooo", "ooo...ooo", "ooo...ooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo"},
        {"ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo",
         "ooooooooooo"},
        {"oo......oo", "ooo....ooo", "oooo..oooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo",
         "oooooooooo", "oooooooooo"},
        {"..oooooo..", ".oooooooo.", "oooooooooo", "oooo..oooo", "oooo..oooo", "oooooooooo", ".oooooooo.",
         "..oooooo.."},
        {"ooooo.ooooo", "ooooo.ooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooo.ooooo",
         "ooooo.ooooo"},
        {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo",
         "oooooooo", "oooooooo"},
        {".oooooooo.", "oooooooooo", "oooooooooo", "ooo.oo.ooo", "oooooooooo", "oooooooooo", "oooooooooo",
         ".oooooooo."},
    };
    return shapes;
}

struct Design {
    Grid map;    // the board map, kFileW x kFileH
    Grid tiles;  // tile kinds '1'-'4' over it
};

int Width(const Grid& g) {
    size_t w = 0;
    for (const std::string& r : g) w = std::max(w, r.size());
    return static_cast<int>(w);
}

// The shape centred in the screen's board area.
Design Place(const Grid& shape) {
    Design d;
    d.map.assign(kFileH, std::string(kFileW, '.'));
    d.tiles.assign(kFileH, std::string(kFileW, '1'));
    const int w = Width(shape), h = static_cast<int>(shape.size());
    const int left = kAreaLeft + (kAreaRight - kAreaLeft + 1 - w) / 2;
    const int top = kAreaTop + (kAreaBottom - kAreaTop + 1 - h + 1) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < static_cast<int>(shape[y].size()); ++x) d.map[top + y][left + x] = shape[y][x];
    return d;
}

bool Plain(const Design& d, int x, int y) { return d.map[y][x] == 'o' && d.tiles[y][x] == '1'; }

// The cells of a design, top to bottom, left to right, that satisfy a test.
template <typename F>
std::vector<std::pair<int, int>> CellsWhere(const Design& d, F test) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < kFileH; ++y)
        for (int x = 0; x < kFileW; ++x)
            if (test(x, y)) cells.push_back({x, y});
    return cells;
}

// The mirror of a column about the shape's own axis.
int Mirror(const Design& d, int x) {
    int lo = kFileW, hi = -1;
    for (int y = 0; y < kFileH; ++y)
        for (int cx = 0; cx < kFileW; ++cx)
            if (d.map[y][cx] != '.') {
                lo = std::min(lo, cx);
                hi = std::max(hi, cx);
            }
    return lo + hi - x;
}

// Puts a feature on up to n plain cells (in mirrored pairs where the mirror
// is plain too); returns how many cells took it.
template <typename F>
int Scatter(Design& d, Rng& rng, int n, F allowed, char piece, char tile) {
    int placed = 0;
    for (int tries = 0; tries < 400 && placed < n; ++tries) {
        auto cells = CellsWhere(d, [&](int x, int y) { return Plain(d, x, y) && allowed(x, y); });
        if (cells.empty()) break;
        auto [x, y] = cells[rng.Next() % cells.size()];
        auto put = [&](int cx, int cy) {
            if (piece) d.map[cy][cx] = piece;
            if (tile) d.tiles[cy][cx] = tile;
            ++placed;
        };
        put(x, y);
        const int mx = Mirror(d, x);
        if (placed < n && mx != x && mx >= 0 && mx < kFileW && Plain(d, mx, y) && allowed(mx, y)) put(mx, y);
    }
    return placed;
}

// The lowest tile of a column, or -1.
int BottomOf(const Design& d, int x) {
    for (int y = kFileH - 1; y >= 0; --y)
        if (d.map[y][x] != '.') return y;
    return -1;
}

int TopOf(const Design& d, int x) {
    for (int y = 0; y < kFileH; ++y)
        if (d.map[y][x] != '.') return y;
    return -1;
}

// Locks sit on the lowest tile of a column, so no filler stands below them.
int PlaceLocks(Design& d, Rng& rng, int n) {
    std::vector<int> columns;
    for (int x = 0; x < kFileW; ++x) {
        const int y = BottomOf(d, x);
        if (y >= 0 && Plain(d, x, y) && (y + 1 >= kFileH || d.map[y + 1][x] == '.')) columns.push_back(x);
    }
    int placed = 0;
    while (placed < n && !columns.empty()) {
        const size_t i = rng.Next() % columns.size();
        const int x = columns[i];
        d.map[BottomOf(d, x)][x] = 'L';
        columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(i));
        ++placed;
    }
    return placed;
}

// The gate: the bottom rows of the shape covered, the gate cell among them,
// and one drop item at the top of a column that falls clear to the cover.
bool PlaceGate(Design& d, Rng& rng, int rows) {
    for (int x = 0; x < kFileW; ++x) {
        const int bottom = BottomOf(d, x);
        if (bottom < 0) continue;
        for (int y = bottom; y > bottom - rows && y >= 0 && d.map[y][x] != '.'; --y)
            if (d.map[y][x] == 'o') d.map[y][x] = '-';
    }
    auto covered = CellsWhere(d, [&](int x, int y) { return d.map[y][x] == '-'; });
    if (covered.empty()) return false;
    auto [gx, gy] = covered[covered.size() / 2 + rng.Next() % std::max<size_t>(1, covered.size() / 4)];
    d.map[gy][gx] = '+';
    // A column whose tiles run unbroken from its top to the cover, with
    // nothing on them that stops a fall.
    std::vector<int> columns;
    for (int x = 0; x < kFileW; ++x) {
        const int top = TopOf(d, x);
        if (top < 0) continue;
        int y = top;
        bool clear = true;
        while (y < kFileH && d.map[y][x] != '-' && d.map[y][x] != '+') {
            if (d.map[y][x] != 'o' || d.tiles[y][x] != '1') clear = false;
            ++y;
        }
        if (clear && y < kFileH && y - top >= 4) columns.push_back(x);
    }
    if (columns.empty()) return false;
    const int x = columns[rng.Next() % columns.size()];
    d.map[TopOf(d, x)][x] = 'v';
    return true;
}

struct LevelPlan {
    int index;
    Design design;
    VblLevel level;
};

uint16_t RoundTo(double v, int step) { return static_cast<uint16_t>(std::max(step, static_cast<int>(v / step + 0.5) * step)); }

// Limits, thresholds and the score factor from the level's size and hardness
// (0 easy to 1 hard): a rough pace of points a move, or a second, that the
// levels issue calibrates later.
void SetScoring(VblLevel& level, double hardness, bool timed) {
    if (timed) {
        level.levelType = 2;
        level.limit = RoundTo(150.0 - 60.0 * hardness, 5);
        const double perSecond = 22.0 + 8.0 * hardness;
        level.scoreFactor = RoundTo(perSecond * level.limit / 0.97, 50);
    } else {
        level.levelType = 1;
        level.limit = static_cast<uint16_t>(34 - static_cast<int>(12.0 * hardness));
        const double perMove = 75.0 + 25.0 * hardness;
        level.scoreFactor = RoundTo(perMove * level.limit / 0.97, 50);
    }
    level.thresholds[0] = static_cast<uint16_t>(35 + static_cast<int>(15.0 * hardness));
    level.thresholds[1] = static_cast<uint16_t>(65 + static_cast<int>(10.0 * hardness));
    level.thresholds[2] = 97;
}

void AddGoal(VblLevel& level, int type, int target) {
    if (target <= 0) return;
    for (VblGoal& g : level.goals)
        if (g.type == 0) {
            g.type = static_cast<uint16_t>(type);
            g.target = static_cast<uint16_t>(target);
            return;
        }
}

VblLevel Finish(const Design& d) {
    BoardMap map;
    std::string error;
    if (!ReadBoardMap(d.map, d.tiles, kFileW, kFileH, 0, 0, &map, &error)) Fail("board level: " + error);
    return map.level;
}

LevelPlan DesignLevel(int index) {
    const int chapter = index / 24, place = index % 24;
    Rng rng(0xB0A4D000u + static_cast<uint32_t>(index) * 7919u);
    // A sawtooth: each run of six rises, and the chapter rises under it.
    const double hardness = std::min(1.0, 0.15 + 0.5 * (place % 6) / 5.0 + 0.35 * place / 23.0 + 0.05 * chapter);
    const bool timed = chapter >= 1 && (place % 6 == 3 || place == 22) && index != 4;

    const auto& shapes = Shapes();
    size_t shapeIndex = (static_cast<size_t>(index) * 5 + static_cast<size_t>(chapter) * 3) % shapes.size();
    if (index <= 4) shapeIndex = index == 0 ? 0 : 1;  // the tutorials' plain squares
    LevelPlan plan{index, Place(shapes[shapeIndex]), VblLevel()};
    Design& d = plan.design;

    auto anywhere = [](int, int) { return true; };
    // Special tiles never stand under what cannot take a line.
    int specials = 0, hits3 = 0, hits4 = 0;
    if (!timed && index >= 3) {
        const int n = 4 + static_cast<int>(10.0 * hardness) + 2 * std::min(chapter, 2);
        char layers = '2';
        if (chapter >= 2 && place % 3 == 1) layers = '4';
        else if ((chapter == 0 && place >= 12 && place % 2 == 0) || (chapter >= 1 && place % 3 == 2)) layers = '3';
        const int placed = Scatter(d, rng, n, anywhere, 0, layers);
        specials = placed;
        if (layers == '3') hits3 = placed;
        if (layers == '4') hits4 = placed;
        if (layers != '2') specials += Scatter(d, rng, n / 2, anywhere, 0, '2');
    }
    int locks = 0, ice = 0, blockers = 0;
    if (chapter >= 1 && index != 2) {
        if (place % 2 == 1 || chapter >= 4) locks = PlaceLocks(d, rng, 2 + static_cast<int>(4.0 * hardness));
        if (place % 2 == 0 || chapter >= 4) {
            auto midRows = [](int, int y) { return y >= 3 && y <= 11; };
            ice = Scatter(d, rng, 2 + static_cast<int>(6.0 * hardness), midRows, 'I', 0);
        }
    }
    if (chapter >= 2) {
        auto notTop = [&](int x, int y) { return y > TopOf(d, x) + 1; };
        if (place % 3 != 2) blockers = Scatter(d, rng, 2 + static_cast<int>(5.0 * hardness), notTop, 'x', 0);
        for (int i = 0; i < blockers; ++i) {
            // Vary the blockers' looks among the three kinds.
            auto cells = CellsWhere(d, [&](int x, int y) { return d.map[y][x] == 'x'; });
            auto [x, y] = cells[rng.Next() % cells.size()];
            d.map[y][x] = "xyz"[rng.Next() % 3];
        }
        if (place % 4 == 0) Scatter(d, rng, 2, notTop, '#', 0);
    }
    if (chapter >= 3 && (place % 3 == 0 || chapter == 4) && !timed) PlaceGate(d, rng, 2 + static_cast<int>(place % 2));

    VblLevel& level = plan.level;
    level = Finish(d);
    SetScoring(level, hardness, timed);
    if (!timed) {
        const int colourGoals = index == 0 ? 0 : (specials == 0 ? 2 : 1);
        for (int i = 0; i < colourGoals; ++i)
            AddGoal(level, 1 + static_cast<int>((static_cast<uint32_t>(index) * 3 + static_cast<uint32_t>(i) * 2) % 5),
                    12 + static_cast<int>(14.0 * hardness) + 2 * chapter);
        if (hits3 + hits4 > 0) AddGoal(level, 7, std::max(1, (hits3 + hits4) * 3 / 4));
        if (hits4 > 1) AddGoal(level, 8, hits4 * 2 / 3);
        if (ice > 0) AddGoal(level, 9, std::max(1, ice - 1));
        if (blockers > 0) AddGoal(level, 10, std::max(1, blockers - 1));
        (void)locks;
    }
    // The fixed first levels.
    if (index == 0) {
        // A gentle start: a plain square, plenty of moves, a low target.
        level.limit = 30;
        level.scoreFactor = 2400;
        level.thresholds[0] = 25;
        level.thresholds[1] = 60;
    }
    if (index == 3) {
        // The tutorial points at a special tile.
        auto cells = CellsWhere(d, [&](int x, int y) { return d.tiles[y][x] != '1' && d.map[y][x] != '.'; });
        if (cells.empty()) Fail("board level 4 has no special tile for its tutorial");
        level.tutorialX = cells[cells.size() / 2].first;
        level.tutorialY = cells[cells.size() / 2].second;
    }
    return plan;
}

// What the game and its tutorials rely on, checked on every file.
void Check(const LevelPlan& plan) {
    const VblLevel& l = plan.level;
    char name[16];
    snprintf(name, sizeof name, "%d", plan.index + 1);
    auto fail = [&](const std::string& what) {
        for (size_t y = 0; y < plan.design.map.size(); ++y)
            fprintf(stderr, "  %s   %s\n", plan.design.map[y].c_str(), plan.design.tiles[y].c_str());
        Fail(std::string("board level ") + name + ": " + what);
    };
    if (l.width != kFileW || l.height != kFileH) fail("size");
    int drops = 0, open = 0;
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
            const VblCell& c = l.At(x, y);
            if (c.kind == 0) continue;
            if (x < kAreaLeft || x > kAreaRight || y < kAreaTop || y > kAreaBottom) fail("a tile outside the board area");
            if (!c.covered) ++open;
            if (c.kind >= 2 && (c.content == 7 || c.content == 8 || (c.content >= 9 && c.content <= 11)))
                fail("a special tile under a piece that never takes a line");
            if (c.content == 8) {
                ++drops;
                if (y + 1 >= l.height || l.At(x, y + 1).kind == 0 || l.At(x, y + 1).covered)
                    fail("a drop item without an open tile below it");
                for (int yy = y + 1; yy < l.height && l.At(x, yy).kind != 0 && !l.At(x, yy).covered; ++yy)
                    if (l.At(x, yy).content == 3 || l.At(x, yy).content == 4 || l.At(x, yy).content == 7)
                        fail("a drop item above a piece that stops its fall at " + std::to_string(x) + "," + std::to_string(yy));
            }
        }
    if (drops > 1) fail("more than one drop item");
    if (drops == 1 && !l.At(l.gateX, l.gateY).covered) fail("the gate is not on a covered cell");
    if (open < 30) fail("too few open tiles");
    if (plan.index == 0 && l.levelType != 1) fail("the first level must count moves");
    if (plan.index == 4 && l.levelType != 1) fail("the fifth level must count moves");
    if (plan.index == 2)
        for (int x : {8, 9}) {
            const VblCell& c = l.At(x, 7);
            if (c.kind == 0 || c.covered || c.content != 0) fail("cells (8,7) and (9,7) must hold plain pieces");
        }
}

}  // namespace

GEN_STAGE(65, "board levels") {
    std::set<std::vector<uint8_t>> seen;
    for (int index = 0; index < 120; ++index) {
        if ((index + 1) % 6 == 0) continue;  // the mini-game's levels
        LevelPlan plan = DesignLevel(index);
        Check(plan);
        std::vector<uint8_t> bytes = EncodeVbl(plan.level);
        if (!seen.insert(bytes).second) Fail("board level " + std::to_string(index + 1) + " repeats another");
        char path[64];
        snprintf(path, sizeof path, "Data/levels/rect/m3-test%03d-v2.vbl", index + 1);
        ctx.Write(path, bytes);
    }
}

}  // namespace gen
