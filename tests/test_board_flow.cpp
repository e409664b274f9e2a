// The first level played in the running game (headless), as a new player
// does it: a player typed in, the main menu's play spot, the first chapter,
// level 1; then move after move, each the board's own hint clicked with the
// mouse (first piece, then second), popups dismissed as they come, until the
// level is won; the results' restart, which keeps the win, and the level's
// stars on the map and in the saved progress file. Before that, a first
// attempt restarted from the board's menu button drops what it scored but not
// the first-play popup it showed. Frames of the board, its results and the
// map are saved and checked for what must show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Back.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Engine/Playground.h"
#include "Harness.h"
#include "PixelUtil.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "MenuTestUtil.h"
#include "Platform/App.h"

namespace {

// Some pixel of the rectangle is nearly white: a text drawn in white.
bool HasWhiteText(const std::vector<uint32_t>& px, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb c = PixelAt(px, x, y);
            if (c.r > 220 && c.g > 220 && c.b > 220) return true;
        }
    return false;
}

// Where a piece shows on the screen.
void ScreenPoint(const BoardPiece* p, int32_t& x, int32_t& y) {
    D3DXVECTOR2 at(p->px + static_cast<float>(g_Playground.m_OriginX), p->py + static_cast<float>(g_Playground.m_OriginY));
    D3DXVec2TransformCoord(&at, &at, &g_Playground.m_BoardMatrix);
    x = static_cast<int32_t>(at.x);
    y = static_cast<int32_t>(at.y);
}

// A right click, held long enough to count as released (the board cancels
// a selection on the right button's release).
void RightClick(GameHarness& h, int32_t x, int32_t y) {
    AppInjectMouseMove(x, y);
    AppInjectMouseButton(1, true, x, y);
    h.Run(2);
    AppInjectMouseButton(1, false, x, y);
    h.Run(2);
}

// Runs until the board takes a move: past the intro, in play, nothing running, settled, no
// popup in the way (a popup that comes is dismissed, a stray selection its
// click made is cancelled). False when the level left play instead.
bool WaitForMove(GameHarness& h) {
    for (int frame = 0; frame < 25 * 60; ++frame) {
        if (g_ControlsManager.m_PopupState == 2 && !DismissPopup(h)) return false;
        const CPlayground& b = g_Playground;
        if (b.m_State >= BOARD_STATE_LEVEL_OVER || (b.m_State == BOARD_STATE_PLAYING && b.m_SubState != 0)) return false;
        if (b.m_SelectionCount > 0 && b.m_BusyCount == 0) RightClick(h, 512, 384);
        if (b.m_State == BOARD_STATE_PLAYING && b.m_BusyCount == 0 && b.m_CanPlay && b.m_Zoom >= 1.0f && !g_ControlsManager.m_InputBlocked &&
            g_ControlsManager.m_PopupState == 0 && b.m_SelectionCount == 0)
            return true;
        h.Step();
    }
    const CPlayground& b = g_Playground;
    ADD_FAILURE() << "no move taken: state " << b.m_State << "/" << b.m_SubState << " busy " << b.m_BusyCount
                  << " can play " << int(b.m_CanPlay) << " zoom " << b.m_Zoom << " blocked "
                  << g_ControlsManager.m_InputBlocked << " popup " << g_ControlsManager.m_PopupState << " selection "
                  << b.m_SelectionCount;
    return false;
}

// Clicks the hint's two pieces, first then second: true when the swap made
// its line and the move was counted (a popup that came up just then may take
// a click: the caller tries again).
bool PlayTheHint(GameHarness& h) {
    const BoardPiece* a = g_Playground.m_HintPath[0];
    const BoardPiece* b = g_Playground.m_HintPath[1];
    if (g_Playground.m_HintLength < 2 || !a || !b) return false;
    int32_t ax, ay, bx, by;
    ScreenPoint(a, ax, ay);
    ScreenPoint(b, bx, by);
    const float limit = g_Playground.m_Limit;
    h.Click(ax, ay);
    h.Click(bx, by);
    h.RunUntil([&] { return g_Playground.m_Limit < limit || g_Playground.m_Result != BOARD_RESULT_NONE; }, 100);
    return g_Playground.m_Limit == limit - 1;
}

// The level restarted: its screen back from the fade, at the intro.
bool Restarted() { return g_Screen == SCREEN_LEVEL && !g_TransitionActive && g_Playground.m_State == BOARD_STATE_INTRO; }

}  // namespace

TEST(BoardFlow, ANewPlayerWinsTheFirstLevelWithTheMouse) {
    GameHarness::Options options;
    options.frameStep = 0.04;  // the longest frame the game takes: the level runs in fewer frames
    GameHarness h(options);
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Robin");
    ASSERT_TRUE(OpenChapter(h, 0));
    ClickLevel(h, 0);
    ASSERT_TRUE(WaitScreen(h, SCREEN_LEVEL));
    EXPECT_TRUE(g_Playground.m_Tiles.m_Loaded && g_Playground.m_Interface.m_Loaded) << "both sprite sets";
    EXPECT_EQ(g_Playground.m_LevelType, LEVEL_MOVES);
    EXPECT_NE(g_Playground.m_State, BOARD_STATE_PLAYING) << "the intro comes first";

    // A first attempt: the first-play popup, a move, then the board's menu
    // button and a restart, which replays the level from its start with
    // the progress as saved, but for the popup seen: it does not come again.
    ASSERT_GE(h.RunUntil([] { return g_ControlsManager.m_PopupState == 2; }, 25 * 10), 0);
    EXPECT_EQ(g_ControlsManager.m_PopupString, STR_TUT_FIRSTPLAY);
    ASSERT_TRUE(WaitForMove(h));
    const float startMoves = g_Playground.m_Limit;
    bool moved = false;
    for (int i = 0; i < 3 && !moved; ++i) moved = WaitForMove(h) && g_Playground.FindHint(0) == 1 && PlayTheHint(h);
    ASSERT_TRUE(moved);
    ASSERT_TRUE(WaitForMove(h));
    EXPECT_GT(g_Playground.m_Score, 0.0f);
    const UserProgress before = SavedProgress(h, "Robin");
    ASSERT_NE(std::memcmp(g_UserProgress.PieceStats, before.PieceStats, sizeof before.PieceStats), 0)
        << "the move counted its pieces";
    const IntRect button = g_Playground.m_Interface.GetFrameRect(0, 1);
    h.Click(button.x + button.width / 2, button.y + button.height / 2);
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_INGAME")) << "the menu button opens the in-game menu";
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_INGAME", "CTRL_BUT_RESTARTLEVEL"));
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_IGM_RESTART"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_IGM_RESTART", "CTRL_BUT_IGM_RESTARTOK"));
    ASSERT_GE(h.RunUntil(Restarted, 25 * 5), 0);
    EXPECT_EQ(g_Playground.m_Score, 0.0f);
    EXPECT_EQ(g_Playground.m_Limit, startMoves) << "every move back";
    EXPECT_EQ(std::memcmp(g_UserProgress.PieceStats, before.PieceStats, sizeof before.PieceStats), 0)
        << "the attempt's counts dropped";
    EXPECT_EQ(TutorialShown(g_UserProgress, TUTORIAL_FIRST_PLAY), 1);
    g_ControlsManager.m_PopupString = STR_NONE;
    ASSERT_GE(h.RunUntil([] { return g_Playground.m_State == BOARD_STATE_PLAYING && g_Playground.m_BusyCount == 0; }, 25 * 10),
              0);
    h.Run(10);
    EXPECT_NE(g_ControlsManager.m_PopupString, STR_TUT_FIRSTPLAY) << "the first-play popup is shown once";

    int moves = 0, tries = 0;
    bool firstFrame = true;
    while (g_Playground.m_Result == BOARD_RESULT_NONE && tries < 60) {
        ++tries;
        if (!WaitForMove(h)) break;
        if (firstFrame) {
            firstFrame = false;
            ASSERT_TRUE(h.SaveFrame("board_level1.png"));
            const std::vector<uint32_t> px = h.Pixels();
            ASSERT_EQ(px.size(), 1024u * 768u);
            // Every open cell shows a coloured piece at its centre and the
            // board's violet tile in its corner (but where the hint's hand and
            // its marks may cover them: the hinted cells and those below).
            auto hinted = [](int x, int y) {
                const CPlayground& b = g_Playground;
                for (int i = 0; i < b.m_HintLength && b.m_HintLength >= 2; ++i)
                    if (b.m_HintPath[i] && b.m_HintPath[i]->x == x && (b.m_HintPath[i]->y == y || b.m_HintPath[i]->y == y - 1))
                        return true;
                return false;
            };
            int pieces = 0, tiles = 0, open = 0, seen = 0;
            for (int y = 0; y < g_Playground.m_Rows; ++y)
                for (int x = 0; x < g_Playground.m_Cols; ++x) {
                    if (!g_Playground.IsOpenTile(x, y)) continue;
                    ++open;
                    if (hinted(x, y)) continue;
                    ++seen;
                    const Rgb c = PixelAt(px, x * 50 + 25, y * 50 + 25);
                    pieces += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 60;
                    const Rgb t = PixelAt(px, x * 50 + 2, y * 50 + 2);
                    tiles += t.b > t.g && t.b > 40;
                }
            EXPECT_GT(open, 30);
            EXPECT_EQ(pieces, seen);
            EXPECT_GE(tiles, seen * 9 / 10);
            // The display's texts: the moves, the level and the score, the target.
            EXPECT_TRUE(HasWhiteText(px, 110, 9, 46, 30)) << "moves";
            EXPECT_TRUE(HasWhiteText(px, 490, 20, 44, 36)) << "level";
            EXPECT_TRUE(HasWhiteText(px, 490, 62, 44, 36)) << "score";
            EXPECT_TRUE(HasWhiteText(px, 250, 9, 60, 30)) << "target";
        }
        ASSERT_EQ(g_Playground.FindHint(0), 1) << "a move is left after " << moves << " moves";
        if (PlayTheHint(h)) ++moves;
    }
    ASSERT_EQ(g_Playground.m_Result, BOARD_RESULT_WON) << "won after " << moves << " moves in " << tries << " tries";
    EXPECT_LE(tries - moves, 4) << "clicks that took no move";

    // The level-end sequence runs to the results and the level-end layer.
    ASSERT_GE(h.RunUntil([] { return g_ControlsManager.FindShownLayer("LAYER_ID_LEVELEND") != nullptr; }, 25 * 90), 0);
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_LEVELEND"));
    // With one star the layer comes up while the star's burst still blazes
    // over it: let it fade.
    h.Run(50);
    EXPECT_EQ(g_Playground.m_State, BOARD_STATE_RESULTS);
    const int32_t stars = g_Playground.m_Stars;
    const int32_t score = static_cast<int32_t>(std::floor(g_Playground.m_Score));
    EXPECT_GE(stars, 1);
    EXPECT_LE(stars, 3);
    ASSERT_TRUE(h.SaveFrame("board_level1_results.png"));
    {
        const std::vector<uint32_t> px = h.Pixels();
        const Rgb first = PixelAt(px, 412, 240);
        EXPECT_TRUE(first.r > 200 && first.g > 140 && first.b < 120) << "the first star is earned";
    }

    // Tried again from the results: the win is stored as the continue button
    // stores it, then the level starts over.
    ASSERT_EQ(g_UserProgress.LevelsCompleted, 0) << "nothing stored before a button";
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_LEVELEND", "CTRL_BUT_RESTARTLEVEL"));
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_IGM_RESTART"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_IGM_RESTART", "CTRL_BUT_IGM_RESTARTOK"));
    ASSERT_GE(h.RunUntil(Restarted, 25 * 5), 0);
    EXPECT_EQ(g_Playground.m_Result, BOARD_RESULT_NONE);
    for (const UserProgress& p : {g_UserProgress, SavedProgress(h, "Robin")}) {
        EXPECT_EQ(p.LevelsCompleted, 1);
        EXPECT_EQ(p.TotalScore, static_cast<uint32_t>(score));
        EXPECT_EQ(p.LevelResult[0], 1 + 2 * stars);
        EXPECT_EQ(p.BestScore[0], score);
    }

    // Left through the in-game menu, which reloads the saved progress: the
    // map shows the win.
    ASSERT_GE(h.RunUntil([] { return g_Playground.m_State == BOARD_STATE_PLAYING; }, 25 * 10), 0);
    ASSERT_TRUE(LeaveLevelThroughMenu(h));
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 1);
    EXPECT_EQ(g_UserProgress.LevelResult[0], 1 + 2 * stars);
    h.Run(30);
    ASSERT_TRUE(h.SaveFrame("board_level1_map.png"));
    // The won level's cell carries its gold stars.
    const std::vector<uint32_t> px = h.Pixels();
    const IntRect cell = g_Interlevel.LevelCellRect(0, 0);
    int gold = 0;
    for (int y = cell.y + 20; y < cell.y + 48; ++y)
        for (int x = cell.x + 15; x < cell.x + 85; ++x) {
            const Rgb c = PixelAt(px, x, y);
            gold += c.r > 200 && c.g > 150 && c.b < 110;
        }
    EXPECT_GT(gold, 20 * stars);
}
