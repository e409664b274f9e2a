// The player's input on a board in play, with a scripted mouse: the
// power-up buttons' reach, costs and selection, what a click or a drag
// selects and when it swaps, the power swap, the right button, the hint
// after five still seconds and the reshuffle of a board without a move.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "BoardPlay.h"
#include "Engine/ControlsManager.h"

namespace {

using test::BoardDriver;
using test::BoardSpec;
using test::LoadBoard;

constexpr float kDt = 0.03125f;
const std::vector<std::string> kOneLine = {"0102", "1213", "2324", "3430"};

struct BoardInputTest : test::BoardTest {
    void SetUp() override {
        test::BoardTest::SetUp();
        g_ControlsManager.HidePopup(true);
        g_ControlsManager.m_InputBlocked = false;
        // Every tutorial seen already: no popup takes the selection.
        for (int32_t& w : g_UserProgress.HintShown) w = 1;
    }
    // Loads the map and plays up to the moment input opens.
    ::testing::AssertionResult Play(const BoardSpec& spec) {
        const ::testing::AssertionResult loaded = LoadBoard(board, spec);
        if (!loaded) return loaded;
        driver = std::make_unique<BoardDriver>(board, std::vector<float>{kDt});
        return driver->StartPlay();
    }
    BoardPiece* At(int x, int y) { return board.PieceAt(x + 1, y + 1); }
    std::unique_ptr<BoardDriver> driver;
};

TEST_F(BoardInputTest, APowerUpButtonTakesPressesWithinItsRadius) {
    const struct {
        int dx, dy;
        float meter;
        int32_t selected;
    } cases[] = {
        {0, 31, 100.0f, 0},   // 31 px below the centre of power-up 0's button
        {0, 32, 100.0f, -1},  // 32 px: not the button
        {22, 22, 100.0f, 0},  // 31.1 px on the diagonal
        {0, 0, 99.0f, -1},    // the meter does not pay for it
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Play(BoardSpec{.map = kOneLine}));
        g_PowerUpsUnlocked = 1;
        board.m_PowerMeter = c.meter;
        driver->Click(990 + c.dx, 430 + c.dy);
        EXPECT_EQ(board.m_SelectedPowerUp, c.selected) << c.dx << ", " << c.dy << " meter " << c.meter;
        EXPECT_EQ(board.m_PowerMeter, c.meter) << "choosing costs nothing";
        board.UnloadLevel();
    }
}

TEST_F(BoardInputTest, APowerUpsCostIsTakenOnlyWhenItIsApplied) {
    ASSERT_TRUE(Play(BoardSpec{.map = {"0102", "1213", "2324", "34#0"}}));
    g_PowerUpsUnlocked = 2;
    board.m_PowerMeter = 200.0f;
    driver->Click(990, 356);
    ASSERT_EQ(board.m_SelectedPowerUp, 1);
    driver->Click(990, 356);
    EXPECT_EQ(board.m_SelectedPowerUp, -1) << "its button again deselects";
    driver->Click(990, 356);
    driver->ClickCell(3, 4);  // the immovable piece: refused
    EXPECT_EQ(board.m_SelectedPowerUp, 1) << "still chosen";
    EXPECT_EQ(board.m_PowerMeter, 200.0f);
    EXPECT_EQ(board.m_RunningPowerUp, -1);
    driver->ClickCell(1, 1);
    EXPECT_EQ(board.m_SelectedPowerUp, -1);
    EXPECT_EQ(board.m_PowerMeter, 0.0f);
    EXPECT_EQ(board.m_RunningPowerUp, 1);
}

TEST_F(BoardInputTest, TheRightButtonCancels) {
    ASSERT_TRUE(Play(BoardSpec{.map = kOneLine}));
    g_PowerUpsUnlocked = 1;
    board.m_PowerMeter = 100.0f;
    driver->Click(990, 430);
    ASSERT_EQ(board.m_SelectedPowerUp, 0);
    driver->RightClick();
    EXPECT_EQ(board.m_SelectedPowerUp, -1);
    driver->ClickCell(1, 1);
    ASSERT_EQ(board.m_SelectionCount, 1);
    driver->RightClick();
    EXPECT_EQ(board.m_SelectionCount, 0);
    EXPECT_EQ(At(0, 0)->selected, 0);
}

TEST_F(BoardInputTest, AFirstClickSelectsOnlyAFreePiece) {
    // a locked, A frozen, x a blocker, v a drop item.
    const struct {
        const char* name;
        int x, y;
        int state;
        bool selects;
    } cases[] = {
        {"a plain piece", 0, 0, PIECE_IDLE, true},
        {"a locked piece", 1, 3, PIECE_IDLE, false},
        {"a frozen piece", 2, 3, PIECE_IDLE, false},
        {"a blocker", 3, 3, PIECE_IDLE, false},
        {"a drop item", 3, 0, PIECE_IDLE, true},
        {"a falling piece", 0, 1, PIECE_FALLING, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Play(BoardSpec{.map = {"010v", "1213", "2324", "3aAx"}})) << c.name;
        At(c.x, c.y)->state = c.state;
        if (c.state == PIECE_FALLING) At(c.x, c.y)->py -= 200.0f;
        driver->MoveToCell(c.x + 1, c.y + 1);
        driver->Press();
        EXPECT_EQ(board.m_SelectionCount, c.selects ? 1 : 0) << c.name;
        if (c.selects) {
            EXPECT_EQ(board.m_Selection[0], At(c.x, c.y)) << c.name;
        }
        driver->Release();
        board.UnloadLevel();
    }
}

TEST_F(BoardInputTest, ASecondClickSwapsOrMovesTheSelection) {
    const struct {
        const char* name;
        std::vector<std::string> map;
        int bx, by;         // the second click (the first is on map cell (1, 1))
        int firstBonus, secondBonus;
        bool swaps;
    } cases[] = {
        {"a neighbour of another colour", kOneLine, 1, 0, 0, 0, true},
        {"a neighbour of the same colour", {"0102", "1113", "2324"}, 0, 1, 0, 0, false},
        {"the same colour, both with a bonus", {"0102", "1113", "2324"}, 0, 1, 3, 1, true},
        {"the same colour, one with a bonus", {"0102", "1113", "2324"}, 0, 1, 3, 0, false},
        {"two wildcards", {"0102", "1**3", "2324"}, 2, 1, 0, 0, true},
        {"a piece farther away", kOneLine, 3, 1, 0, 0, false},
        {"a diagonal neighbour", kOneLine, 2, 2, 0, 0, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Play(BoardSpec{.map = c.map})) << c.name;
        BoardPiece* first = At(1, 1);
        BoardPiece* second = At(c.bx, c.by);
        first->bonus = c.firstBonus;
        second->bonus = c.secondBonus;
        driver->ClickCell(2, 2);
        driver->ClickCell(c.bx + 1, c.by + 1);
        const bool swapping = board.FindActor(ACTOR_SWAP) != nullptr;
        EXPECT_EQ(swapping, c.swaps) << c.name;
        if (c.swaps) {
            EXPECT_EQ(board.m_SelectionCount, 0) << c.name;
            EXPECT_EQ(first->state, PIECE_SWAPPING) << c.name;
            EXPECT_EQ(second->state, PIECE_SWAPPING) << c.name;
        } else {
            EXPECT_EQ(board.m_SelectionCount, 1) << c.name;
            EXPECT_EQ(board.m_Selection[0], second) << c.name << ": the selection moves";
            EXPECT_EQ(first->selected, 0) << c.name;
            EXPECT_EQ(second->selected, 1) << c.name;
        }
        board.UnloadLevel();
    }
}

TEST_F(BoardInputTest, DraggingOntoANeighbourSwapsButNotAsAPowerSwap) {
    ASSERT_TRUE(Play(BoardSpec{.map = kOneLine, .limit = 10}));
    driver->DragCells(2, 1, 2, 2);
    EXPECT_NE(board.FindActor(ACTOR_SWAP), nullptr);
    driver->Frames(20);
    EXPECT_EQ(board.m_Limit, 9.0f) << "the drag made the line";
    board.UnloadLevel();

    ASSERT_TRUE(Play(BoardSpec{.map = kOneLine, .limit = 10}));
    g_PowerUpsUnlocked = 1;
    board.m_PowerMeter = 150.0f;
    driver->Click(990, 430);
    ASSERT_EQ(board.m_SelectedPowerUp, 0);
    driver->DragCells(2, 1, 2, 2);
    EXPECT_EQ(board.FindActor(ACTOR_POWERSWAP), nullptr);
    EXPECT_EQ(board.m_SelectionCount, 1) << "only the press selected";
    // A click on a neighbour makes the power swap, paid even without a line.
    driver->ClickCell(3, 1);
    EXPECT_NE(board.FindActor(ACTOR_POWERSWAP), nullptr);
    EXPECT_EQ(board.m_PowerMeter, 50.0f);
    EXPECT_EQ(board.m_SelectedPowerUp, -1);
    driver->Frames(20);
    EXPECT_EQ(At(1, 0)->kind, 0) << "it stands without a line";
    EXPECT_EQ(At(2, 0)->kind, 1);
    EXPECT_EQ(board.m_Limit, 10.0f);
}

TEST_F(BoardInputTest, ADragReachesFewerKindsThanAClick) {
    // Kind 10 plays in lines and can be clicked into a swap, but a drag onto
    // it does not swap: a drag stops at the wildcard's kind.
    for (bool drag : {false, true}) {
        ASSERT_TRUE(Play(BoardSpec{.map = kOneLine}));
        At(1, 1)->kind = PIECE_PLAYABLE_LAST;
        EXPECT_TRUE(board.CanSwap(2, 1, 2, 2));
        EXPECT_FALSE(CPlayground::DragReaches(*At(1, 1)));
        if (drag) driver->DragCells(2, 1, 2, 2);
        else {
            driver->ClickCell(2, 1);
            driver->ClickCell(2, 2);
        }
        EXPECT_EQ(board.FindActor(ACTOR_SWAP) != nullptr, !drag) << (drag ? "dragged" : "clicked");
        board.UnloadLevel();
    }
}

TEST_F(BoardInputTest, TheHintComesAfterFiveStillSecondsWithNothingSelected) {
    ASSERT_TRUE(Play(BoardSpec{.map = kOneLine}));
    board.m_HintTimer = 5.0f;
    driver->ClickCell(1, 1);
    driver->Frames(200);
    EXPECT_EQ(board.m_HintShown, 0) << "never while a piece is selected";
    driver->RightClick();
    const int frames = driver->RunUntil([&] { return board.m_HintShown != 0; }, 400);
    EXPECT_NEAR(frames * kDt, 5.0f, 0.1f);
    EXPECT_EQ(board.m_HintShown, 1);
    ASSERT_EQ(board.m_HintLength, 2);
    // The hinted swap makes the line.
    const BoardPiece* a = board.m_HintPath[0];
    const BoardPiece* b = board.m_HintPath[1];
    driver->ClickCell(a->x, a->y);
    EXPECT_EQ(board.m_HintShown, 0) << "a selection clears the hint";
    driver->ClickCell(b->x, b->y);
    driver->Frames(12);
    EXPECT_GT(board.m_Score, 0.0f);
}

TEST_F(BoardInputTest, ABoardWithoutAMoveIsReshuffledAndPlayOpensAfterIt) {
    // No two neighbours alike and no gap between two alike: no move at all.
    ASSERT_TRUE(LoadBoard(board, BoardSpec{.map = {"0123", "1230", "2301", "3012"}}));
    BoardDriver d(board, {kDt});
    bool banner = false, shuffled = false;
    int frame = 0;
    for (; frame < 600 && !(shuffled && board.m_RunningPowerUp == -1 && board.m_BusyCount == 0); ++frame) {
        d.Frame();
        ASSERT_TRUE(test::BoardInvariants(board)) << "frame " << frame;
        shuffled = shuffled || board.m_RunningPowerUp == 5;
        for (const BoardActor* a : board.m_Actors) banner = banner || (a->kind == ACTOR_BANNER && a->param == 84);
    }
    EXPECT_TRUE(shuffled);
    EXPECT_TRUE(banner);
    EXPECT_EQ(board.m_State, BOARD_STATE_PLAYING);
    EXPECT_EQ(board.m_BusyCount, 0) << "input opens once the reshuffle is over";
}

}  // namespace
