// The hundred board levels, chapter by chapter. Each chapter brings its own
// features and mixes them with the earlier ones: the first teaches lines,
// goals and special tiles of one and two layers; the second adds locks, ice
// and the clock; the third blockers, standing stones and three-layer tiles;
// the fourth the covered halls that a drop item opens; the fifth mixes
// everything. Each run of levels between two mini-games rises in difficulty
// and the next run starts a little above the last one's start (the
// calibration sets the moves and scores that make it so). The design
// alphabet is in BoardDesigns.h.
#include "BoardDesigns.h"

namespace gen {

namespace {
// Short aliases for the two level types passed to Level. Every kTime level in this file has a
// nonzero limit between 60 and 90 and an empty goal list. Most kMoves levels pass a limit of 0;
// only levels 1, 5 and 13 pass 20, 18 and 20.
constexpr int kMoves = LEVEL_MOVES, kTime = LEVEL_TIME;
using Rows = std::vector<std::string>;
using Goals = std::vector<LevelFileGoal>;

// Goal types of the file.
LevelFileGoal Colour(int n, int target) { return {static_cast<uint16_t>(n), static_cast<uint16_t>(target)}; }
// Each helper pairs a goal type with a target count, and both are narrowed to 16 bits; every
// target here is under 30. Colour alone takes its type from its first argument, which is a colour
// number from 1 to 5 in every call here, so Colour(2, 15) yields the pair {2, 15}. DoubleHits uses
// the fixed type GOAL_HITS3.
LevelFileGoal DoubleHits(int target) { return {GOAL_HITS3, static_cast<uint16_t>(target)}; }
// TripleHits uses GOAL_HITS4 as DoubleHits uses GOAL_HITS3. The maps with these goals carry '3'
// and '2' cells respectively: level 51 asks TripleHits(3) on a map holding four '3' cells.
LevelFileGoal TripleHits(int target) { return {GOAL_HITS4, static_cast<uint16_t>(target)}; }
// Ice goals first appear at level 26 and Blockers goals at level 49, so chapter one uses only
// Colour and DoubleHits goals.
LevelFileGoal Ice(int target) { return {GOAL_ICE, static_cast<uint16_t>(target)}; }
LevelFileGoal Blockers(int target) { return {GOAL_BLOCKERS, static_cast<uint16_t>(target)}; }

// Builds one design from a human level number. Goals and map arrive by value and are moved into
// the design, so each braced list in the chapters is built once and not copied again. Type, limit,
// goals and rows are stored as given, with no checking here.
BoardDesign Level(int number, const char* title, int type, int fixedLimit, Goals goals, Rows map) {
    BoardDesign d;
    // The stored index is zero-based, so level 7 gets index 6 although it is the sixth entry of
    // chapter one (position 5). No multiple of six appears as a level number, so the indices in
    // the final list have gaps and a design's index is not its position in BoardDesigns().
    d.index = number - 1;
    d.title = title;
    d.levelType = type;
    d.fixedLimit = fixedLimit;
    // For level 2 this stores one goal {1, 12}, then eight rows of eight characters whose corners
    // are '.'.
    d.goals = std::move(goals);
    d.map = std::move(map);
    return d;
}

// Chapter one, levels 1 to 23, uses only the map characters 'o', '.', '1', '2' and 'T', the last
// only in level 4. All of its levels are kMoves levels. Like every chapter, it holds twenty levels
// spread over a span of twenty-three numbers.
std::vector<BoardDesign> Chapter1() {
    // Entries are listed in ascending level number, and BoardDesigns keeps this order, so the
    // final list runs from level 1 to level 119. Level 19 is the only one here with three goals,
    // all of them colour goals.
    return {
        // The first level: a plain square, a score to reach, a hint at the start.
        Level(1, "First Steps", kMoves, 20, {},
              {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo"}),
        // The tutorial animation shows a swap; the first colour goal.
        Level(2, "Line Them Up", kMoves, 0, {Colour(1, 12)},
              {".oooooo.", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", ".oooooo."}),
        // Two bonus pieces wait at the middle of the fifth row.
        Level(3, "Bonus Pieces", kMoves, 0, {Colour(2, 15)},
              {"oooo..oooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo",
               "oooo..oooo"}),
        // Special tiles, with the tutorial on the last of them.
        Level(4, "Glowing Tiles", kMoves, 0, {},
              {"ooooooooo", "ooooooooo", "ooooooooo", "ooo111ooo", "ooo11Tooo", "ooooooooo", "ooooooooo",
               "ooooooooo"}),
        // The target score's tutorial: a ring around a hole.
        Level(5, "Eyes on the Target", kMoves, 18, {},
              {"ooooooooo", "ooooooooo", "ooo...ooo", "ooo...ooo", "ooooooooo", "ooooooooo", "ooooooooo",
               "ooooooooo"}),
        Level(7, "Diamond", kMoves, 0, {Colour(1, 15), Colour(3, 15)},
              {"...ooo...", "..ooooo..", ".ooooooo.", "ooooooooo", "ooooooooo", "ooooooooo", ".ooooooo.",
               "..ooooo..", "...ooo..."}),
        Level(8, "Meadow Floor", kMoves, 0, {},
              {"ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "111111111",
               "111111111"}),
        Level(9, "Two Wells", kMoves, 0, {Colour(4, 20)},
              {"oooooooooo", "o1oooooo1o", "oo..oo..oo", "oo..oo..oo", "oooo11oooo", "oooo11oooo", "o1oooooo1o",
               "oooooooooo"}),
        Level(10, "Double Layers", kMoves, 0, {DoubleHits(7)},
              {"ooooooooo", "ooooooooo", "oooo2oooo", "oooo2oooo", "oo22222oo", "oooo2oooo", "oooo2oooo",
               "ooooooooo", "ooooooooo"}),
        Level(11, "Crossroads", kMoves, 0, {Colour(2, 24)},
              {"...oooo...", "...oooo...", "...o11o...", "oooooooooo", "o1oooooo1o", "o1oooooo1o", "oooooooooo",
               "...o11o...", "...oooo...", "...oooo..."}),
        Level(13, "Hourglass", kMoves, 20, {},
              {"ooooooooo", "ooooooooo", "ooooooooo", ".ooooooo.", "..ooooo..", ".ooooooo.", "ooooooooo",
               "ooooooooo", "ooooooooo"}),
        Level(14, "Saltire", kMoves, 0, {},
              {"1oooooo1", "o1oooo1o", "oo1oo1oo", "ooo11ooo", "ooo11ooo", "oo1oo1oo", "o1oooo1o", "1oooooo1"}),
        Level(15, "Twin Fields", kMoves, 0, {Colour(1, 20), Colour(5, 20)},
              {"oooooooooo", "oooooooooo", "oooooooooo", ".oo....oo.", ".oo....oo.", "oooooooooo", "oooooooooo",
               "oooooooooo"}),
        Level(16, "Garden Ring", kMoves, 0, {DoubleHits(3)},
              {"ooooooooo", "o2111112o", "o1ooooo1o", "o1ooooo1o", "o1ooooo1o", "o2111112o", "ooooooooo",
               "ooooooooo"}),
        Level(17, "Narrow Waist", kMoves, 0, {DoubleHits(4)},
              {"ooooooooo", "o1111111o", ".ooooooo.", "..o222o..", "..o222o..", ".ooooooo.", "o1111111o",
               "ooooooooo"}),
        Level(19, "Market Day", kMoves, 0, {Colour(1, 18), Colour(2, 18), Colour(3, 18)},
              {".ooooooooo.", "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo", "ooooooooooo",
               "ooooooooooo", "ooooooooooo", ".ooooooooo."}),
        Level(20, "Furrows", kMoves, 0, {DoubleHits(3)},
              {"oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "1112222111",
               "1111111111"}),
        Level(21, "Clover Heart", kMoves, 0, {Colour(4, 20)},
              {".ooo.ooo.", "ooooooooo", "oo11o11oo", "oo11111oo", "ooo111ooo", ".ooo1ooo.", "..ooooo..",
               "...ooo..."}),
        Level(22, "Checkered Green", kMoves, 0, {DoubleHits(10)},
              {"ooooooooo", "ooooooooo", "oo2o2o2oo", "ooo2o2ooo", "oo2o2o2oo", "ooo2o2ooo", "oo2o2o2oo",
               "ooooooooo", "ooooooooo"}),
        Level(23, "Vale's End", kMoves, 0, {Colour(3, 25)},
              {"ooo...ooo", "o1o...o1o", "ooooooooo", "o1111111o", "ooooooooo", "..o111o..", "..ooooo..",
               "..o222o..", "..ooooo.."}),
    };
}

// Chapter two, levels 25 to 47, brings 'l', 'L', 'I' and 'i' into the maps and adds the Ice goal.
// It also has the first timed levels, 27, 33, 39 and 46, with limits of 90, 75, 80 and 60.
std::vector<BoardDesign> Chapter2() {
    // Goal lists here hold zero, one or two entries. A two-entry list such as level 26's {Ice(4),
    // Colour(4, 15)} is stored in the order written.
    return {
        // Locks, on the tiles of the bottom row.
        Level(25, "Chained", kMoves, 0, {Colour(2, 15)},
              {"ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "o1o1o1o1o",
               "olooloolo"}),
        // Ice.
        Level(26, "First Frost", kMoves, 0, {Ice(4), Colour(4, 15)},
              {"ooooooooo", "ooooooooo", "ooooIoooo", "oooIoIooo", "ooooIoooo", "ooooooooo", "ooooooooo",
               "ooooooooo"}),
        // The clock.
        Level(27, "Against the Clock", kTime, 90, {},
              {"oooooooooo", "oooooooooo", "oooooooooo", "oooo..oooo", "oooo..oooo", "oooooooooo", "oooooooooo",
               "oooooooooo"}),
        Level(28, "Frosted Tiles", kMoves, 0, {Ice(5)},
              {"ooooooooo", "ooooooooo", "oo1ooo1oo", "ooiiiiioo", "oo1ooo1oo", "ooooooooo", "ooooooooo",
               "ooooooooo"}),
        Level(29, "Cliff Path", kMoves, 0, {Colour(3, 18)},
              {"ooooo....", "ooooo....", "ooooooo..", ".1ooooo..", "..ooooooo", "..ooooo1o", "....ooooo",
               "....lo1ol"}),
        Level(31, "Breakwater", kMoves, 0, {Ice(5), Colour(1, 18)},
              {"ooooooooo", "ooooooooo", "ooooooooo", "IoIoIoIoI", "ooooooooo", "ooooooooo", "ooooooooo",
               "ooooooooo"}),
        Level(32, "Tidepools", kMoves, 0, {DoubleHits(6)},
              {"oooooooooo", "oooooooooo", "oo22oo22oo", "oo22oo22oo", "oooooooooo", "oooooooooo", "oooooooooo",
               "oLooLLooLo"}),
        Level(33, "Quick Tide", kTime, 75, {},
              {".ooooooo.", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo",
               ".LooLooL."}),
        Level(34, "Frozen Cove", kMoves, 0, {Ice(10)},
              {"oooooooooo", "oooooooooo", "oIIooooIIo", "oIIooooIIo", "oooooooooo", "oooIooIooo", "oooIooIooo",
               "oooooooooo"}),
        Level(35, "Lighthouse", kMoves, 0, {Colour(5, 18)},
              {"...ooo...", "...o1o...", "...o1o...", "..ooooo..", "..o111o..", ".ooooooo.", ".ooooooo.",
               "ooooooooo", "ooooooooo", "oLoooooLo"}),
        Level(37, "Anchors", kMoves, 0, {Colour(1, 15), Colour(3, 15)},
              {"oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "o1oo11oo1o",
               "oloolloolo"}),
        Level(38, "Sea Glass", kMoves, 0, {Ice(6)},
              {"ooooooooo", "ooooooooo", "oo1i1i1oo", "oo1i1i1oo", "ooooooooo", "oo1i1i1oo", "oo1i1i1oo",
               "ooooooooo", "ooooooooo"}),
        Level(39, "Gull's Race", kTime, 80, {},
              {"oooo.oooo", "oooo.oooo", "ooooooooo", "ooIoooIoo", "ooooooooo", "ooooooooo", "oooo.oooo",
               "oooo.oooo"}),
        Level(40, "Harbour Mix", kMoves, 0, {Ice(3), Colour(2, 16)},
              {"oooooooooo", "oooooooooo", "oo1oooo1oo", "oIooIIooIo", "oo1oooo1oo", "oooooooooo", "oooooooooo",
               "LooLooLooL"}),
        Level(41, "Ice Gate", kMoves, 0, {Ice(3)},
              {"ooooooooo", "ooooooooo", "ooooooooo", "...III...", "...ooo...", "ooooooooo", "o1111111o",
               "o1111111o"}),
        Level(43, "Spray", kMoves, 0, {DoubleHits(8), Colour(4, 20)},
              {"ooooooooooo", "ooooooooooo", "o22ooooo22o", "o22ooooo22o", "ooooooooooo", "ooooooooooo",
               "oooo222oooo", "ooooooooooo", "ooooooooooo"}),
        Level(44, "Lobster Pots", kMoves, 0, {DoubleHits(3), Colour(5, 18)},
              {"ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo", "o2o2o2o2o", "ooooooooo", "ololololo"}),
        Level(45, "Pack Ice", kMoves, 0, {Ice(9)},
              {"oooooooooo", "oooooooooo", "oooooooooo", "IIIooooIII", "oooIIIIooo", "oooooooooo", "oooooooooo",
               "oooooooooo"}),
        Level(46, "Storm Warning", kTime, 60, {},
              {"oo.ooooo.oo", "ooooooooooo", "ooooooooooo", "oooo...oooo", "ooooooooooo", "ooooooooooo",
               "oo.ooooo.oo"}),
        Level(47, "Saltwind Summit", kMoves, 0, {Ice(4), Colour(1, 20)},
              {"....oo....", "...oooo...", "..oo11oo..", ".oooIIooo.", "oo1oooo1oo", "ooooIIoooo", "oooooooooo",
               "oLoo11ooLo"}),
    };
}

// Chapter three, levels 49 to 71, brings 'x', 'y', 'z', '#', '3' and 'j' into the maps and adds
// the Blockers and TripleHits goals. Its timed levels are 52, 58, 64 and 70, with limits of 90,
// 75, 70 and 60.
std::vector<BoardDesign> Chapter3() {
    // Level 71 closes the chapter with its only three-goal list, {TripleHits(3), Blockers(3),
    // Ice(2)}, on a nine-row map.
    return {
        // Blockers.
        Level(49, "Woodpile", kMoves, 0, {Blockers(5), Colour(3, 18)},
              {"ooooooooo", "ooooooooo", "ooooooooo", "ooxoooyoo", "oooozoooo", "ooyoooxoo", "ooooooooo",
               "ooooooooo"}),
        // Standing stones.
        Level(50, "Standing Stones", kMoves, 0, {Colour(2, 18)},
              {"ooooooooo", "ooooooooo", "oo1o#o1oo", "oo11o11oo", "ooooooooo", "oo11o11oo", "oo1o#o1oo",
               "ooooooooo"}),
        // Three layers.
        Level(51, "Deep Roots", kMoves, 0, {TripleHits(3)},
              {"ooooooooo", "ooooooooo", "ooooooooo", "oo1ooo1oo", "ooo3o3ooo", "oo1ooo1oo", "ooo3o3ooo",
               "ooooooooo"}),
        Level(52, "Falling Leaves", kTime, 90, {},
              {"ooooooooo", "ooooooooo", "ooxoooxoo", "ooooooooo", "oooozoooo", "ooooooooo", "ooyoooyoo",
               "ooooooooo"}),
        Level(53, "Clearing", kMoves, 0, {Blockers(10)},
              {"oooooooooo", "oooooooooo", "oooxyyxooo", "ooox11xooo", "ooox11xooo", "oooxyyxooo", "oooooooooo",
               "oooooooooo"}),
        Level(55, "Stone Circle", kMoves, 0, {Colour(4, 20)},
              {"ooooooooo", "oo#ooo#oo", "ooooooooo", "oooo1oooo", "ooo111ooo", "oooo1oooo", "ooooooooo",
               "oo#ooo#oo", "oLooooooL"}),
        Level(56, "Old Oak Rings", kMoves, 0, {TripleHits(3), DoubleHits(8)},
              {"ooooooooo", "ooooooooo", "oo32223oo", "oo2ooo2oo", "oo2ooo2oo", "oo32223oo", "ooooooooo",
               "ooooooooo"}),
        Level(57, "Bramble Wall", kMoves, 0, {Blockers(8)},
              {"oooooooooo", "oooooooooo", "oooooooooo", "xyzxyzxyzx", "oooooooooo", "oooooooooo", "oo111111oo",
               "oooooooooo"}),
        Level(58, "Squirrel Dash", kTime, 75, {},
              {"ooooooooo", "ooooooooo", "oo#ooo#oo", "ooooooooo", "oooo#oooo", "ooooooooo", "oo#ooo#oo",
               "ooooooooo"}),
        Level(59, "Thicket", kMoves, 0, {Blockers(3), Ice(4)},
              {"oooooooooo", "oxoooooozo", "oooIooIooo", "ooo1111ooo", "ooo1111ooo", "oooIooIooo", "oyooooooyo",
               "oooooooooo"}),
        Level(61, "Buried Tiles", kMoves, 0, {Blockers(4)},
              {"ooooooooo", "ooooooooo", "ooooooooo", "ooxyzyxoo", "oo11111oo", "oo11111oo", "ooooooooo",
               "ooooooooo"}),
        Level(62, "Menhirs", kMoves, 0, {Colour(5, 22)},
              {"ooooooooooo", "o#ooooooo#o", "ooooooooooo", "ooooo#ooooo", "oo11ooo11oo", "o#ooooooo#o",
               "ooooooooooo", "ooooooooooo"}),
        Level(63, "Frost on Ember", kMoves, 0, {TripleHits(3), Ice(4)},
              {"ooooooooo", "ooooooooo", "oo3ooo3oo", "ooojojooo", "ooooooooo", "ooojojooo", "oo3ooo3oo",
               "ooooooooo"}),
        Level(64, "Hunter's Moon", kTime, 70, {},
              {"...ooooo...", ".ooooooooo.", "ooooooooooo", "oooxoooxooo", "ooooooooooo", "ooooooooooo",
               ".ooooooooo.", "...ooooo..."}),
        Level(65, "Tangleroot", kMoves, 0, {Blockers(5), DoubleHits(6)},
              {"oooooooooo", "ox2oooo2zo", "oo2oooo2oo", "oooxooyooo", "oo2oooo2oo", "oy2oooo2xo", "oooooooooo",
               "oooooooooo"}),
        Level(67, "Logjam", kMoves, 0, {Blockers(9)},
              {"oooooooooo", "oooooooooo", "xoyozoxoyo", "ozoxoyozox", "oooooooooo", "oooooooooo", "oooooooooo",
               "oooooooooo"}),
        Level(68, "Moss Steps", kMoves, 0, {DoubleHits(6), TripleHits(3)},
              {"ooooooooo", "1oooooooo", "21ooooooo", "321oooooo", "o321ooooo", "oo321oooo", "ooo321ooo",
               "oooo321oo"}),
        Level(69, "Fox Den", kMoves, 0, {Ice(4)},
              {"ooooooooo", "oo#ooo#oo", "ooooooooo", "ooIo1oIoo", "oo11111oo", "ooIo1oIoo", "ooooooooo",
               "ooooooooo"}),
        Level(70, "Ember Sprint", kTime, 60, {},
              {"oooo.oooo", "oooo.oooo", "ooooooooo", "ooo#o#ooo", "ooooooooo", "ooooooooo", "ooyooozoo",
               "ooooooooo"}),
        Level(71, "Emberleaf Heart", kMoves, 0, {TripleHits(3), Blockers(3), Ice(2)},
              {".ooo.ooo.", "ooooooooo", "oo33o33oo", "oo22222oo", "oIo222oIo", ".oxo2oyo.", "..ooooo..",
               "..xoooz..", "...ooo..."}),
    };
}

// Chapter four, levels 73 to 95, introduces 'v', '=', '&', '-', '%' and '+'. Fifteen of its
// sixteen move levels hold exactly one 'v' and one '&', with the 'v' in a higher row. Level 91 has
// a 'v' and a '+' instead.
std::vector<BoardDesign> Chapter4() {
    // Its timed levels 75, 81, 87 and 93 use limits of 90, 75, 70 and 60 and contain none of the
    // chapter's new characters.
    return {
        // The drop item opens the covered hall below.
        Level(73, "The Lantern", kMoves, 0, {},
              {"ooooooooo", "ooooooooo", "oooovoooo", "ooooooooo", "ooooooooo", "ooooooooo", "ooooooooo",
               "=========", "====&===="}),
        Level(74, "Hidden Hall", kMoves, 0, {},
              {"ooooo----", "ooooo----", "oooov----", "ooooo-=--", "ooooo-&-=", "ooooo----", "ooooo=---",
               "ooooo----"}),
        Level(75, "Frozen Lake Dash", kTime, 90, {},
              {"ooooooooooo", "ooooooooooo", "ooIoooooIoo", "ooooooooooo", "ooooooooooo", "ooooooooooo",
               "ooIoooooIoo", "ooooooooooo"}),
        Level(76, "Locked Gate", kMoves, 0, {Colour(2, 15)},
              {"ooooooooo", "ooooooooo", "oooovoooo", "ooooooooo", "ooooooooo", "ooooooooo", "Lo=====oL",
               "oo==&==oo"}),
        Level(77, "Ice Cellar", kMoves, 0, {Ice(4)},
              {"ooooooooo", "ooooooooo", "oIovoooIo", "ooooooooo", "oIoooooIo", "ooooooooo", "=========",
               "&========"}),
        Level(79, "Cellar Steps", kMoves, 0, {Colour(4, 18)},
              {"o........", "o........", "oooo.....", "oooovo...", "oooooooo.", "ooooooooo", "ooooooooo",
               "====&===="}),
        Level(80, "Trapdoor", kMoves, 0, {},
              {"oooovoooo", "ooooooooo", "ooooooooo", "ooo===ooo", "ooo=&=ooo", "ooo===ooo", "ooooooooo",
               "ooooooooo"}),
        Level(81, "Snowfall Sprint", kTime, 75, {},
              {".ooooooooo.", "ooooooooooo", "ooo.ooo.ooo", "ooooooooooo", "ooooooooooo", "ooo.ooo.ooo",
               "ooooooooooo", ".ooooooooo."}),
        Level(82, "Sealed Vault", kMoves, 0, {DoubleHits(6)},
              {"ooooooooo", "ooooooooo", "oooovoooo", "o2ooooo2o", "ooooooooo", "ooooooooo", "%%%%&%%%%"}),
        Level(83, "Frost Vault", kMoves, 0, {Ice(4)},
              {"ooooooooo", "ooovooooo", "oIoooooIo", "oo11o11oo", "ooooooooo", "oIoooooIo", "Lo=====oL",
               "oo==&==oo"}),
        Level(85, "Blocked Shaft", kMoves, 0, {Blockers(4)},
              {"ooooooooo", "ooooooooo", "oxoovoozo", "ooooooooo", "oyooooozo", "ooooooooo", "=========",
               "==-=&=-=="}),
        Level(86, "Standing Guard", kMoves, 0, {Colour(5, 20)},
              {"ooooooooo", "ooooooooo", "o#oooovoo", "ooooooooo", "ooo#ooooo", "ooooooooo", "-----====",
               "&----===="}),
        Level(87, "Peak Rush", kTime, 70, {},
              {"....o....", "...ooo...", "..ooooo..", ".ooooooo.", "ooooooooo", "ooo#o#ooo", "ooooooooo",
               "ooooooooo"}),
        Level(88, "Deep Vault", kMoves, 0, {TripleHits(3)},
              {"ooooooooo", "ooooooooo", "oo3ovo3oo", "ooooooooo", "oo3ooo3oo", "ooooooooo", "%%%%%%%%%",
               "====&===="}),
        Level(89, "Two Halls", kMoves, 0, {Colour(1, 18)},
              {"---ooo---", "---ooo---", "---ovo---", "=--ooo--=", "--=ooo=--", "---ooo---", "ooooooooo",
               "oooo&oooo"}),
        Level(91, "Island Bridge", kMoves, 0, {Ice(4)},
              {"oooo..oooo", "oooo..oooo", "oIov..ooIo", "oooooooooo", "oooooooooo", "oIoo..ooIo", "oooo..oooo",
               "--==..==+-"}),
        Level(92, "Keyhole", kMoves, 0, {Blockers(2), DoubleHits(4)},
              {"...ooo...", "..ooooo..", "..o2o2o..", "..oovoo..", "...ooo...", "ooooooooo", "oxooooozo",
               "ooooooooo", "%%%%&%%%%"}),
        Level(93, "Avalanche", kTime, 60, {},
              {"ooooooooooo", "ooooooooooo", "ooxoooooyoo", "ooooooooooo", "oooo#o#oooo", "ooooooooooo",
               "ooooooooooo"}),
        Level(94, "Crystal Cave", kMoves, 0, {TripleHits(1), Ice(4)},
              {"ooooooooooo", "ooooooooooo", "ooIoovooIoo", "ooo3ooo3ooo", "ooIoooooIoo", "ooooooooooo",
               "===========", "=====&====="}),
        Level(95, "The Summit Gate", kMoves, 0, {Blockers(3), Ice(3), Colour(3, 15)},
              {"oooooooooo", "oooovooooo", "oxIooooIyo", "oo2oooo2oo", "oooooooooo", "ozIooooIxo", "Loo====ooL",
               "ooo=&%=ooo"}),
    };
}

// Chapter five, levels 97 to 119, adds no new map character: every cell it uses already appears in
// an earlier chapter. It combines them with up to four goals, in level 119.
std::vector<BoardDesign> Chapter5() {
    // Its timed levels are 99, 105, 111 and 117, with limits of 90, 80, 70 and 60, again with
    // empty goal lists.
    return {
        Level(97, "Palace Gardens", kMoves, 0, {Colour(2, 20), Colour(4, 20)},
              {"ooo.ooo.ooo", "ooooooooooo", "oo1ooooo1oo", "ooooo#ooooo", "oo1ooooo1oo", "ooooooooooo",
               "ooo.ooo.ooo", "ooooooooooo"}),
        Level(98, "Blossom Walk", kMoves, 0, {Ice(4), DoubleHits(3)},
              {"ooooooooo", "o2ooooo2o", "ooIoooIoo", "ooooooooo", "ooIoooIoo", "o2ooooo2o", "ooooooooo",
               "oLoooooLo"}),
        Level(99, "Petal Storm", kTime, 90, {},
              {"ooooooooooo", "ooooooooooo", "oooIoooIooo", "oo#ooooo#oo", "ooooooooooo", "ooooooooooo",
               "ooyoooooxoo", "ooooooooooo"}),
        Level(100, "Mosaic", kMoves, 0, {DoubleHits(10)},
              {"oooooooooo", "o12o12o12o", "o21o21o21o", "oooooooooo", "oooooooooo", "o12o12o12o", "o21o21o21o",
               "oooooooooo"}),
        Level(101, "Domes", kMoves, 0, {TripleHits(4), Blockers(4)},
              {"..ooooo..", ".ooo3ooo.", "ooo333ooo", "ooooooooo", "oxoo3ooyo", "ooooooooo", "ozoooooxo",
               "ooooooooo"}),
        Level(103, "Courtyard", kMoves, 0, {Colour(1, 22)},
              {"oooooooooo", "oooooooooo", "oooooooooo", "ooo----ooo", "ovo-+--ooo", "ooo=--=ooo", "ooo----ooo",
               "oooooooooo"}),
        Level(104, "Fountains", kMoves, 0, {Ice(6)},
              {"ooooooooooo", "ooIoooooIoo", "oIiIoooIiIo", "ooIoooooIoo", "ooooooooooo", "ooooo1ooooo",
               "oooo111oooo", "ooooooooooo"}),
        Level(105, "Festival", kTime, 80, {},
              {".ooooooooo.", "ooooooooooo", "oo#ooooo#oo", "ooooooooooo", "ooooxoyoooo", "ooooooooooo",
               "ooooooooooo", "oLoooooooLo"}),
        Level(106, "Lattice", kMoves, 0, {Blockers(5), DoubleHits(5)},
              {"ooooooooo", "oxo2o2oyo", "ooooooooo", "o2ozoxo2o", "ooooooooo", "oyo2o2oxo", "ooooooooo",
               "ooooooooo"}),
        Level(107, "Throne Room", kMoves, 0, {TripleHits(4), Ice(4)},
              {"oooo.oooo", "oooo.oooo", "ooIo3oIoo", "oo33333oo", "ooIo3oIoo", "ooooooooo", "ooooooooo",
               "ooooooooo", "LoooooooL"}),
        Level(109, "Cloisters", kMoves, 0, {Colour(5, 24), Blockers(3)},
              {"ooooooooooo", "o.o.o.o.o.o", "ooooooooooo", "oxoooooooyo", "ooooooooooo", "o.o.o.o.o.o",
               "ooooooooooo", "ozoooooooxo"}),
        Level(110, "Treasury", kMoves, 0, {Ice(4), DoubleHits(5)},
              {"ooooooooo", "oooovoooo", "oIoo2ooIo", "ooo222ooo", "oIoo2ooIo", "ooooooooo", "%%%%&%%%%"}),
        Level(111, "Lantern Race", kTime, 70, {},
              {"ooo...ooo", "ooooooooo", "ooooooooo", "oIoooooIo", "ooooooooo", "ooooooooo", "ooo...ooo"}),
        Level(112, "Hall of Mirrors", kMoves, 0, {DoubleHits(8), TripleHits(3)},
              {"oooooooooo", "o2oooooo2o", "oo3oooo3oo", "ooo2oo2ooo", "ooo2oo2ooo", "oo3oooo3oo", "o2oooooo2o",
               "oooooooooo"}),
        Level(113, "Inner Keep", kMoves, 0, {Blockers(3), Ice(4), Colour(3, 18)},
              {"ooooooooo", "oooovoooo", "oxIoooIzo", "ooooooooo", "oyIoooIxo", "ooooooooo", "---===---",
               "---=&=---"}),
        Level(115, "Star Chamber", kMoves, 0, {TripleHits(3), DoubleHits(6)},
              {"....o....", "...o2o...", "..oo3oo..", "ooo232ooo", "o22o3o22o", "ooo232ooo", "..ooooo..",
               "..oo.oo.."}),
        Level(116, "Royal Vault", kMoves, 0, {Blockers(3), TripleHits(1)},
              {"ooooooooooo", "ooooooooooo", "oxo3ovo3oyo", "ooooooooooo", "ozoooooooxo", "ooooooooooo",
               "-=%==&==%=-"}),
        Level(117, "Last Light", kTime, 60, {},
              {"ooooooooooo", "oo#ooooo#oo", "ooooooooooo", "oooxoooyooo", "ooooooooooo", "oo#ooooo#oo",
               "ooooooooooo"}),
        Level(118, "The Long Stair", kMoves, 0, {DoubleHits(8), Ice(3)},
              {"2oooooooo", "o2ooooooo", "Io2oooooo", "ooo2ooooo", "ooIo2oooo", "ooooo2ooo", "ooooIo2oo",
               "ooooooo2o", "oooooooo2"}),
        Level(119, "Crown of Velmora", kMoves, 0, {TripleHits(1), Blockers(2), Ice(4), Colour(2, 15)},
              {"o.o.ovo.o.o", "ooooooooooo", "oIo3ooo3oIo", "ooooooooooo", "oxo2ooo2oyo", "ooooooooooo",
               "oIoo===ooIo", "Looo=&=oooL"}),
    };
}

}  // namespace

// Gathers the five chapters into one list in chapter order and returns a reference to it. The list
// is built on the first call only and lives until the program ends, so callers may keep the
// reference.
const std::vector<BoardDesign>& BoardDesigns() {
    // The static local is initialised by an immediately invoked lambda. C++ runs that
    // initialisation once, and concurrent first callers wait for it to finish.
    static const std::vector<BoardDesign> designs = [] {
        std::vector<BoardDesign> all;
        // Each chapter function has the type std::vector<BoardDesign>(*)(), so the braced list
        // deduces to a std::initializer_list of function pointers. The vector returned by
        // chapter() lives until the inner loop ends, which is why its designs can be moved into
        // all rather than copied.
        for (auto chapter : {Chapter1, Chapter2, Chapter3, Chapter4, Chapter5})
            for (BoardDesign& d : chapter()) all.push_back(std::move(d));
        // With twenty designs per chapter, all ends with 100 entries, from level 1 at position 0
        // to level 119 at position 99.
        return all;
    }();
    // Later calls skip the lambda and return the same vector.
    return designs;
}

}  // namespace gen
