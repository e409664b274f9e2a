// The way through the map in the running game (headless): from the main
// menu's play spot to the chapters and a chapter's levels, into a level and,
// once its result is continued, back to the level view with the level won
// and saved; the chapter view after a chapter's last level; back to the
// menu; and the ending after the last level, whose click opens the credits,
// which lead back to the map; a win whose save failed, kept through leaving a
// later level until a save writes it. Frames of both views are saved as
// pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Back.h"
#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Engine/Playground.h"
#include "Harness.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "MenuTestUtil.h"
#include "Platform/Text.h"

namespace fs = std::filesystem;

namespace {

// The level's end as the board or the mini-game leaves it: the outcome in
// its fields and the level-end layer, whose continue button is pressed.
void ContinueAfterLevel(GameHarness& h) {
    ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_LEVELEND", 0.0f, 512, 560), 0);
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_LEVELEND"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_LEVELEND", "CTRL_BUT_CONTINUELEVEL"));
}

// Plays mini-game level (a cell of the open chapter) to a win with these
// stars and score, and continues.
void WinMiniGame(GameHarness& h, int level, int32_t stars, int32_t score) {
    ClickLevel(h, level);
    ASSERT_TRUE(WaitScreen(h, SCREEN_MINIGAME)) << "level index " << level << " is a mini-game";
    if (g_ControlsManager.m_PopupState != 0) {
        ASSERT_TRUE(DismissPopup(h)) << "the mini-game's first-time popup";
    }
    g_Box.result = BOX_RESULT_WON;
    g_Box.stars = stars;
    g_Box.score = score;
    ContinueAfterLevel(h);
}


void ClickBack(GameHarness& h) {
    const IntRect back = g_Interlevel.m_Sprites.GetFrameRect(1, 0);
    h.Click(back.x + back.width / 2, back.y + back.height / 2);
}

}  // namespace

TEST(InterlevelFlow, PlaySpotChooseALevelWinItAndComeBackToTheMap) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Robin");
    ASSERT_EQ(g_CurrentUser, 0);

    const IntRect play = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_PLAY);
    h.Click(play.x + play.width / 2, play.y + play.height / 2);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_CHAPTERS)) << "the play spot opens the map";
    h.Run(20);  // the highlights settle
    h.SaveFrame("interlevel_chapters.png");

    ClickChapter(h, 0);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS));
    EXPECT_EQ(g_Interlevel.m_ChosenChapter, 0);
    ClickLevel(h, 1);
    h.Run(30);
    EXPECT_EQ(g_Screen, SCREEN_INTERLEVEL) << "level 2 is still locked";

    ClickLevel(h, 0);
    ASSERT_TRUE(WaitScreen(h, SCREEN_LEVEL));
    EXPECT_EQ(g_UserProgress.CurrentLevel, 0);
    EXPECT_EQ(SavedProgress(h, "Robin").CurrentLevel, 0);

    g_Playground.m_Result = BOARD_RESULT_WON;
    g_Playground.m_Stars = 3;
    g_Playground.m_Score = 1234.75f;
    ContinueAfterLevel(h);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS)) << "back at the same chapter's levels, without the intro";
    EXPECT_EQ(g_Interlevel.m_ChosenChapter, 0);
    const UserProgress saved = SavedProgress(h, "Robin");
    EXPECT_EQ(saved.LevelsCompleted, 1);
    EXPECT_EQ(saved.LevelResult[0], 7);
    EXPECT_EQ(saved.BestScore[0], 1234);

    // A few more won, the mini-game column among them, for the picture.
    g_UserProgress.LevelsCompleted = 9;
    for (int k = 1; k < 9; ++k) {
        g_UserProgress.LevelResult[k] = 1 + 2 * (1 + k % 3);
        g_UserProgress.BestScore[k] = 800 + 650 * k;
    }
    g_UserProgress.LevelResult[5] = 1 + 2 * 1;  // the mini-game won with one star so far
    h.Click(512, 20);  // nowhere: a click that changes nothing
    h.Run(40);
    h.SaveFrame("interlevel_levels.png");

    WinMiniGame(h, 5, 2, 5000);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS));
    EXPECT_EQ(g_UserProgress.LevelResult[5], 5);

    // Leaving a level through the in-game menu comes back to the map too.
    ClickLevel(h, 9);
    ASSERT_TRUE(WaitScreen(h, SCREEN_LEVEL));
    // The menu opens once the level's intro has brought the board into play.
    ASSERT_GT(h.RunUntil([] { return g_Playground.m_State == BOARD_STATE_PLAYING; }, 200), 0);
    ASSERT_TRUE(LeaveLevelThroughMenu(h));
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 9) << "nothing won by leaving";

    ClickBack(h);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_CHAPTERS));
    ClickBack(h);
    ASSERT_TRUE(WaitScreen(h, SCREEN_MAINMENU));
    h.Finish();
}

TEST(InterlevelFlow, LastLevelOfAChapterReturnsToTheChaptersAndTheLastOfAllToTheEnding) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Sage");

    // The second chapter done up to its last level, the mini-game level 47.
    g_UserProgress.LevelsCompleted = 47;
    g_UserProgress.CurrentLevel = 47;
    for (int k = 0; k < 47; ++k) g_UserProgress.LevelResult[k] = 3;
    const IntRect play = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_PLAY);
    h.Click(play.x + play.width / 2, play.y + play.height / 2);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_CHAPTERS));
    EXPECT_EQ(g_Interlevel.m_Page, 0);
    ClickChapter(h, 1);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS));
    WinMiniGame(h, 47, 3, 100);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_CHAPTERS)) << "a chapter's end shows the chapters";
    EXPECT_EQ(g_Interlevel.m_Ending, 0);
    h.Run(20);
    h.SaveFrame("interlevel_chapters_open.png");  // the first three chapters open

    // The last level, won for the first time.
    g_UserProgress.LevelsCompleted = 119;
    g_UserProgress.CurrentLevel = 119;
    g_Interlevel.m_Page = 2;
    h.Run(120);  // the carousel scrolls to the last page
    ASSERT_TRUE(g_Interlevel.Settled());
    ClickChapter(h, 4);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS));
    WinMiniGame(h, 119, 1, 100);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_CHAPTERS));
    EXPECT_NE(g_Interlevel.m_Ending, 0) << "the ending mode";
    h.Run(90);  // fireworks
    h.SaveFrame("interlevel_ending.png");

    h.Click(300, 700);
    ASSERT_TRUE(WaitScreen(h, SCREEN_CREDITS));
    EXPECT_TRUE(g_CreditsEnding);
    EXPECT_EQ(g_Interlevel.m_Ending, 0) << "the credits end the ending mode";
    h.Click(512, 384);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_CHAPTERS)) << "after the ending the credits lead to the map";
    EXPECT_EQ(g_Interlevel.m_Ending, 0);
    h.Finish();
}

// A win whose save fails (a folder stands where the new file would be
// written, as a full or read-only folder would refuse it) stays won: leaving
// a later level through the in-game menu undoes only what that level
// changed, and the quit box says the progress is not saved until a save of
// the win goes through.
TEST(InterlevelFlow, AWinWhoseSaveFailedOutlivesLeavingALaterLevel) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Robin");
    ASSERT_TRUE(OpenChapter(h, 0));
    ClickLevel(h, 0);
    ASSERT_TRUE(WaitScreen(h, SCREEN_LEVEL));

    const std::string blocker = h.UserFolder() + "Robin.sav.new";
    ASSERT_TRUE(fs::create_directory(blocker));
    g_Playground.m_Result = BOARD_RESULT_WON;
    g_Playground.m_Stars = 3;
    g_Playground.m_Score = 900.0f;
    ContinueAfterLevel(h);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS));
    EXPECT_EQ(SavedProgress(h, "Robin").LevelsCompleted, 0) << "the save failed";

    ClickLevel(h, 1);
    ASSERT_TRUE(WaitScreen(h, SCREEN_LEVEL)) << "level 2 is open to play";
    ASSERT_GT(h.RunUntil([] { return g_Playground.m_State == BOARD_STATE_PLAYING; }, 200), 0);
    ASSERT_TRUE(LeaveLevelThroughMenu(h));
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 1);
    EXPECT_EQ(g_UserProgress.LevelResult[0], 7);
    EXPECT_EQ(g_UserProgress.TotalScore, 900u);
    EXPECT_EQ(g_UserProgress.CurrentLevel, 1);
    EXPECT_NE(h.ErrorLog().find("could not be saved: the progress kept since is used"), std::string::npos)
        << h.ErrorLog();

    ClickBack(h);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_CHAPTERS));
    ClickBack(h);
    ASSERT_TRUE(WaitScreen(h, SCREEN_MAINMENU));
    const std::u16string unsaved = QuitQuestion(h);
    EXPECT_NE(unsaved.find(u"Your progress could not be saved!"), std::u16string::npos) << Utf16ToUtf8(unsaved);

    // The folder takes files again: the next save (entering the map) writes
    // the win, and only then is the progress told as saved.
    fs::remove(blocker);
    const IntRect play = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_PLAY);
    h.Click(play.x + play.width / 2, play.y + play.height / 2);
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_CHAPTERS));
    ClickBack(h);
    ASSERT_TRUE(WaitScreen(h, SCREEN_MAINMENU));
    const UserProgress saved = SavedProgress(h, "Robin");
    EXPECT_EQ(saved.LevelsCompleted, 1);
    EXPECT_EQ(saved.LevelResult[0], 7);
    const std::u16string question = QuitQuestion(h);
    EXPECT_NE(question.find(u"Your progress is saved."), std::u16string::npos) << Utf16ToUtf8(question);
    h.Finish();
}
