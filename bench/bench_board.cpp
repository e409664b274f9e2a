// Benchmark: the board's frame update on the busiest generated levels (the
// most open cells), played headless from the intro to the results by a
// player who follows the board's hints with the mouse. Prints the CPU time
// of CPlayground::Update per frame, mean and worst, per level and over all.
// Build in Release for meaningful numbers; the argument caps the frames per
// level (default 6000).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Common.h"
#include "Engine/Playground.h"
#include "Engine/Random.h"
#include "Engine/StringsManager.h"
#include "Main/Input.h"
#include "Main/UserFiles.h"
#include "Platform/CrtRand.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

double CpuNow() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A player who, whenever the board takes input, clicks the two pieces of
// the board's own hint; the mouse states advance as the shell's frame does.
class HintPlayer {
public:
    explicit HintPlayer(CPlayground& b) : m_Board(b) {}

    // The mouse for the coming frame.
    void Act() {
        if (m_Step > 0) {
            Script();
            return;
        }
        CPlayground& b = m_Board;
        const bool ready = b.m_State == BOARD_STATE_PLAYING && b.m_SubState == 0 && b.m_BusyCount == 0 && b.m_CanPlay &&
                           !b.FindActor(ACTOR_SWAP) && !b.FindActor(ACTOR_POWERSWAP);
        if (!ready || b.FindHint(0) != 1) return;
        const BoardPiece* first = b.m_HintPath[0];
        const BoardPiece* second = b.m_HintLength > 1 ? b.m_HintPath[1] : nullptr;
        m_Cells[0][0] = first->x;
        m_Cells[0][1] = first->y;
        // A wildcard alone: any neighbour that is there.
        m_Cells[1][0] = second ? second->x : first->x + (b.PieceAt(first->x + 1, first->y) ? 1 : -1);
        m_Cells[1][1] = second ? second->y : first->y;
        m_Step = 1;
        Script();
    }

private:
    // Two clicks: down and up on the first cell, then on the second, a
    // frame apart.
    void Script() {
        const int click = (m_Step - 1) / 3, phase = (m_Step - 1) % 3;
        const int32_t x = m_Cells[click][0] * m_Board.m_CellW + m_Board.m_OriginX;
        const int32_t y = m_Cells[click][1] * m_Board.m_CellH + m_Board.m_OriginY;
        MouseProc(phase == 0, false, false, false, false, 0, x, y);
        m_Step = m_Step == 6 ? 0 : m_Step + 1;
    }

    CPlayground& m_Board;
    int32_t m_Cells[2][2] = {};
    int m_Step = 0;
};

struct Stats {
    int frames = 0;
    double total = 0.0, worst = 0.0;
    void Add(double t) {
        ++frames;
        total += t;
        worst = std::max(worst, t);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int maxFrames = argc > 1 ? std::atoi(argv[1]) : 6000;
    const std::u16string data = GamePath(std::string(VELMORA_GAME_DIR) + "/Data");
    StringCchPrintfW(g_DataFolder, MAX_PATH, u"%s", data.c_str());
    const std::u16string strings = data + u"\\strings.xml";
    if (FAILED(g_StringsManager.LoadStringsXML(strings.c_str()))) {
        std::fprintf(stderr, "the game's content is missing: build the content target first\n");
        return 1;
    }
    // Every tutorial seen and every power-up unlocked, as for a seasoned player.
    std::memset(&g_UserProgress, 0, sizeof g_UserProgress);
    for (int32_t& w : g_UserProgress.HintShown) w = 1;

    // The busiest levels: the most open cells.
    std::vector<std::pair<int, int>> sizes;
    for (int index = 0; index < LEVEL_COUNT; ++index) {
        if ((index + 1) % 6 == 0) continue;
        CPlayground probe;
        if (FAILED(probe.LoadLevel(index))) continue;
        int open = 0;
        for (int32_t x = 0; x < probe.m_Cols; ++x)
            for (int32_t y = 0; y < probe.m_Rows; ++y) open += probe.CellAt(x, y)->kind != 0;
        sizes.push_back({open, index});
        probe.UnloadLevel();
    }
    std::sort(sizes.rbegin(), sizes.rend());
    if (sizes.size() > 5) sizes.resize(5);

    Stats all;
    for (const auto& [open, index] : sizes) {
        g_UserProgress.LevelsCompleted = 119;
        g_UserProgress.CurrentLevel = index;
        g_Random.Seed(static_cast<uint32_t>(index + 1));
        CrtSRand(static_cast<UINT>(index + 1));
        CPlayground board;
        if (FAILED(board.LoadLevel(index))) continue;
        HintPlayer player(board);
        Stats level;
        float time = 0.0f;
        for (int f = 0; f < maxFrames && !(board.m_State == BOARD_STATE_RESULTS && board.m_SubState == 4); ++f) {
            player.Act();
            g_Ticker.Update(0.04f);
            const double start = CpuNow();
            board.Update(0.04f, time);
            const double spent = CpuNow() - start;
            UpdateMouseButtons();
            time += 0.04f;
            level.Add(spent);
            all.Add(spent);
        }
        std::printf("level %3d (%3d open cells, %s): %5d frames, score %6.0f, update %.3f ms mean, %.3f ms worst\n",
                    index + 1, open, board.m_LevelType == LEVEL_TIME ? "time " : "moves", level.frames, board.m_Score,
                    level.total / level.frames * 1e3, level.worst * 1e3);
        board.UnloadLevel();
    }
    if (all.frames > 0)
        std::printf("all: %d frames, update %.3f ms mean, %.3f ms worst per frame\n", all.frames,
                    all.total / all.frames * 1e3, all.worst * 1e3);
    return 0;
}
