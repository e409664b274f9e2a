// The board's 100 level files (Data/levels/rect, BoardLevelFileName), every
// level number but the mini-game's multiples of six, built from the
// designs (BoardDesignList.cpp) with the numbers of the committed
// calibration, each checked against the rules its elements need.
#include <cstdio>
#include <set>
#include <string>

#include "BoardDesigns.h"
#include "Engine/Progress.h"
#include "Gen.h"

namespace gen {

GEN_STAGE(65, "board levels") {
    std::set<int> indexes;
    std::set<std::vector<uint8_t>> seen;
    for (const BoardDesign& design : BoardDesigns()) {
        const std::string name = "board level " + std::to_string(design.index + 1);
        if (design.index < 0 || design.index >= 120 || IsMinigameLevel(design.index) || !indexes.insert(design.index).second)
            Fail(name + ": not a board level's number, or designed twice");
        const LevelFile level = BuildBoardLevel(design);
        const std::string problem = CheckBoardDesign(design, level);
        if (!problem.empty()) {
            for (const std::string& row : design.map) fprintf(stderr, "  %s\n", row.c_str());
            Fail(name + " (" + design.title + "): " + problem);
        }
        if (!FindBoardCalibration(design.index))
            fprintf(stderr, "warning: %s has no calibration; run velmora_calibrate\n", name.c_str());
        std::vector<uint8_t> bytes = WriteLevelFile(level);
        if (!seen.insert(bytes).second) Fail(name + " repeats another level");
        ctx.Write("Data/levels/rect/" + BoardLevelFileName(design.index), bytes);
    }
    if (indexes.size() != 100) Fail("the board levels are not all designed: " + std::to_string(indexes.size()));
}

}  // namespace gen
