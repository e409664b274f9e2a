// The first level played in the running game (headless): chosen on the map,
// won by a player who follows the board's hints with real mouse clicks, its
// results shown, and its stars and score stored through the level-end
// layer's continue button.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Back.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Engine/Playground.h"
#include "Engine/Random.h"
#include "Harness.h"
#include "Main/Screens.h"
#include "MenuTestUtil.h"
#include "Platform/CrtRand.h"

namespace {

// A click on a board cell's centre, through the board's transform.
void ClickCell(GameHarness& h, int32_t x, int32_t y) {
    // Cells are 50 units square, so cell (2, 3) has its centre at (125, 175) in board space; the
    // board matrix then turns that point into the screen pixels that get clicked.
    const D3DXVECTOR2 centre(static_cast<float>(x * 50 + 25), static_cast<float>(y * 50 + 25));
    D3DXVECTOR2 screen;
    D3DXVec2TransformCoord(&screen, &centre, &g_Playground.m_BoardMatrix);
    h.Click(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
}

// The loop clicks only when this holds: open play with no sub-state, no busy pieces, a playable
// board, no swap actor and no input block. Otherwise it just steps a frame.
bool TakesInput() {
    CPlayground& b = g_Playground;
    return b.m_State == BOARD_STATE_PLAYING && b.m_SubState == 0 && b.m_BusyCount == 0 && b.m_CanPlay && !b.FindActor(ACTOR_SWAP) &&
           !g_ControlsManager.m_InputBlocked;
}

}  // namespace

TEST(BoardPlay, TheFirstLevelWonByFollowingTheHintsStoresItsStars) {
    GameHarness::Options options;
    options.frameStep = 0.04;
    GameHarness h(options);
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Robin");
    ASSERT_TRUE(OpenChapter(h, 0));
    // Both random sources get the same seed before the level opens, so the level starts from a
    // fixed random state.
    g_Random.Seed(11);
    CrtSRand(11);
    ClickLevel(h, 0);
    ASSERT_TRUE(WaitScreen(h, SCREEN_LEVEL));

    int swaps = 0;
    // This cap is 6000 frames at 0.04 s each, or 240 seconds of game time. Reaching results
    // sub-state 4 ends the loop early.
    for (int frame = 0; frame < 6000 && !(g_Playground.m_State == BOARD_STATE_RESULTS && g_Playground.m_SubState == 4); ++frame) {
        // Tutorial popups block input, so they are dismissed first. That pass skips the frame
        // step.
        if (g_ControlsManager.m_InputBlocked && g_ControlsManager.m_PopupState != 0) {
            ASSERT_TRUE(DismissPopup(h)) << "a tutorial's popup";
            continue;
        }
        // A hint only counts when FindHint(0) returns 1 with at least two pieces in the path. The
        // first two pieces are then clicked as a swap.
        if (TakesInput() && g_Playground.FindHint(0) == 1 && g_Playground.m_HintLength >= 2) {
            const BoardPiece* a = g_Playground.m_HintPath[0];
            const BoardPiece* b = g_Playground.m_HintPath[1];
            const int32_t ax = a->x, ay = a->y, bx = b->x, by = b->y;
            ClickCell(h, ax, ay);
            ClickCell(h, bx, by);
            ++swaps;
            continue;
        }
        h.Step();
    }
    ASSERT_EQ(g_Playground.m_State, BOARD_STATE_RESULTS) << "the results after " << swaps << " swaps";
    ASSERT_EQ(g_Playground.m_Result, BOARD_RESULT_WON) << "won with " << g_Playground.m_Score << " points";
    const int32_t stars = g_Playground.m_Stars;
    // The score is floored because the stored best and total scores are whole numbers.
    const int32_t score = static_cast<int32_t>(std::floor(g_Playground.m_Score));
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 3);

    ASSERT_TRUE(WaitShown(h, "LAYER_ID_LEVELEND"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_LEVELEND", "CTRL_BUT_CONTINUELEVEL"));
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS)) << "back at the chapter's levels";
    const UserProgress saved = SavedProgress(h, "Robin");
    EXPECT_EQ(saved.LevelsCompleted, 1);
    // The stored result is 1 + 2 * stars, so a two-star win stores 5.
    EXPECT_EQ(saved.LevelResult[0], 1 + 2 * stars);
    EXPECT_EQ(saved.BestScore[0], score);
    EXPECT_EQ(saved.TotalScore, static_cast<uint32_t>(score));
    h.Finish();
}
