// The UI event handler without the running game: storing a level's result
// from the board's or the mini-game's outcome (by continue, or by a restart
// over the results; a restart keeps the lessons seen), the rules for a new
// player's name, the continue button acting once per level end, no click
// taken from a level's menus while it fades out, and a win whose save failed
// kept through a restart.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Engine/Playground.h"
#include "Engine/Progress.h"
#include "Main/GUIEvents.h"
#include "Main/Screens.h"
#include "UserFilesFixture.h"

namespace {
uint32_t Id(const char* name) { return HashCharsA(name, static_cast<int32_t>(strlen(name))); }

void ClearTransition() {
    g_TransitionActive = false;
    g_TransitionPhase = 0;
    g_RequestedScreen = g_RequestedP1 = g_RequestedP2 = 0;
}

class LevelResultTest : public UserFilesTest {
protected:
    void SetUp() override {
        UserFilesTest::SetUp();
        AddPlayer(u"Anna");
        g_CurrentUser = 0;
        ClearTransition();
    }
    void TearDown() override {
        ClearTransition();
        g_Playground.m_Result = BOARD_RESULT_NONE;
        g_Playground.m_Stars = 1;
        g_Playground.m_Score = 0.0f;
        g_Box.result = g_Box.stars = g_Box.score = 0;
        UserFilesTest::TearDown();
    }
    static void Continue() {
        OnGUIEvent(Id("LAYER_ID_LEVELEND"), Id("CTRL_BUT_CONTINUELEVEL"), GUI_EVENT_CLICK, 0, 0);
    }
    // A player on this level, with 100 points in all.
    static void StartProgress(int32_t level, int32_t completed, int32_t oldRecord, int32_t oldBest) {
        g_UserProgress = UserProgress{};
        g_UserProgress.TotalScore = 100;
        g_UserProgress.CurrentLevel = level;
        g_UserProgress.LevelsCompleted = completed;
        g_UserProgress.LevelResult[level] = oldRecord;
        g_UserProgress.BestScore[level] = oldBest;
    }
    // The level's own mode ended so (the board's result 2 won, 1 failed; the
    // mini-game's 1 won, -1 lost); the other mode's fields hold a decoy win
    // that must not be read.
    static void EndLevel(int32_t level, int32_t result, int32_t stars, float score) {
        const bool minigame = IsMinigameLevel(level);
        g_Playground.m_Result = minigame ? BOARD_RESULT_WON : result;
        g_Playground.m_Stars = minigame ? 3 : stars;
        g_Playground.m_Score = minigame ? 99999.0f : score;
        g_Box.result = minigame ? result : BOX_RESULT_WON;
        g_Box.stars = minigame ? stars : 3;
        g_Box.score = minigame ? static_cast<int32_t>(score) : 99999;
    }
};
}  // namespace

TEST_F(LevelResultTest, ResultTable) {
    struct Case {
        const char* name;
        int32_t level, completed, oldRecord, oldBest, creditsSeen;
        int32_t result, stars, score;  // the board's (2 won, 1 failed) or the mini-game's (1 won, -1 lost)
        float boardScore;
        int32_t wantRecord, wantCompleted, wantBest, wantCreditsSeen, wantP2;
        uint32_t wantTotal;
        bool saved;
    };
    const Case cases[] = {
        {"a first board win", 3, 3, 0, 0, 0, 2, 2, 0, 1234.9f, 5, 4, 1234, 0, 0, 100 + 1234, true},
        {"a better replay of a board", 2, 7, 3, 900, 0, 2, 3, 0, 1500.2f, 7, 7, 1500, 0, 0, 100, true},
        {"a weaker replay keeps record and best", 2, 7, 7, 1500, 0, 2, 1, 0, 800.0f, 7, 7, 1500, 0, 0, 100, true},
        {"a lost board changes nothing", 3, 3, 0, 0, 0, 1, 3, 0, 5000.0f, 0, 3, 0, 0, 0, 100, false},
        {"a first mini-game win (level 5)", 5, 5, 0, 0, 0, 1, 2, 4200, 0.0f, 5, 6, 4200, 0, 0, 100 + 4200, true},
        {"a better mini-game replay", 5, 9, 3, 3000, 0, 1, 3, 6000, 0.0f, 7, 9, 6000, 0, 0, 100, true},
        {"a lost mini-game changes nothing", 11, 11, 0, 0, 0, -1, 0, 900, 0.0f, 0, 11, 0, 0, 0, 100, false},
        {"level 119 (a mini-game) won the first time: the ending", 119, 119, 0, 0, 0, 1, 3, 700, 0.0f, 7, 120, 700, 1, 1, 800, true},
        {"level 119 won again: no ending", 119, 120, 7, 700, 1, 1, 3, 900, 0.0f, 7, 120, 900, 1, 0, 100, true},
        {"level 119 lost: no ending", 119, 119, 0, 0, 0, -1, 1, 10, 0.0f, 0, 119, 0, 0, 0, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path("Anna.sav"));
        StartProgress(c.level, c.completed, c.oldRecord, c.oldBest);
        g_UserProgress.CreditsSeen = c.creditsSeen;
        EndLevel(c.level, c.result, c.stars, IsMinigameLevel(c.level) ? static_cast<float>(c.score) : c.boardScore);
        ClearTransition();

        Continue();

        EXPECT_EQ(g_UserProgress.LevelResult[c.level], c.wantRecord);
        EXPECT_EQ(g_UserProgress.LevelsCompleted, c.wantCompleted);
        EXPECT_EQ(g_UserProgress.TotalScore, c.wantTotal);
        EXPECT_EQ(g_UserProgress.BestScore[c.level], c.wantBest);
        EXPECT_EQ(g_UserProgress.CreditsSeen, c.wantCreditsSeen);
        EXPECT_EQ(Exists("Anna.sav"), c.saved);
        EXPECT_TRUE(g_TransitionActive);
        EXPECT_EQ(g_RequestedScreen, SCREEN_INTERLEVEL);
        EXPECT_EQ(g_RequestedP1, 1);
        EXPECT_EQ(g_RequestedP2, c.wantP2);
        if (c.saved) {
            UserProgress stored;
            Bytes b = Get("Anna.sav");
            ASSERT_TRUE(ParseProgress(b.data(), b.size(), stored));
            EXPECT_EQ(stored.LevelResult[c.level], c.wantRecord);
            EXPECT_EQ(stored.TotalScore, c.wantTotal);
        }
    }
}

// A restart confirmed over a finished level's results keeps what the level
// earned, as continue does, and then drops the rest of the attempt; from the
// in-game menu it drops the whole attempt. Either way the lessons seen in the
// attempt stay seen, and lessons seen before stay seen too.
TEST_F(LevelResultTest, RestartKeepsAWinShownInTheResultsAndTheLessonsSeen) {
    struct Case {
        const char* name;
        int32_t level, completed, oldRecord, oldBest;
        bool overResults;              // the level-end layer is up
        int32_t result, stars, score;  // of the level's own mode
        int32_t wantRecord, wantCompleted, wantBest;
        uint32_t wantTotal;
        bool stored;
    };
    const Case cases[] = {
        {"a board won the first time", 3, 3, 0, 0, true, 2, 2, 1234, 5, 4, 1234, 100 + 1234, true},
        {"a mini-game won the first time", 5, 5, 0, 0, true, 1, 3, 4200, 7, 6, 4200, 100 + 4200, true},
        {"an earlier board won again, weaker", 2, 7, 7, 1500, true, 2, 1, 800, 7, 7, 1500, 100, true},
        {"an earlier mini-game won again, better", 5, 9, 3, 3000, true, 1, 3, 6000, 7, 9, 6000, 100, true},
        // Stored, but the ending is left for the continue after a later win.
        {"the last level won the first time", 119, 119, 0, 0, true, 1, 3, 700, 7, 120, 700, 100 + 700, true},
        {"a board lost", 3, 3, 0, 0, true, 1, 3, 5000, 0, 3, 0, 100, false},
        {"a mini-game lost", 11, 11, 0, 0, true, -1, 0, 900, 0, 11, 0, 100, false},
        // The outcome fields hold a win here, which nothing may read.
        {"a board from the in-game menu", 3, 3, 0, 0, false, 2, 3, 900, 0, 3, 0, 100, false},
        {"a mini-game from the in-game menu", 5, 5, 0, 0, false, 1, 3, 900, 0, 5, 0, 100, false},
    };
    CLayer levelEnd;
    levelEnd.id = Id("LAYER_ID_LEVELEND");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartProgress(c.level, c.completed, c.oldRecord, c.oldBest);
        g_UserProgress.PieceStats[0] = 4;
        TutorialShown(g_UserProgress, TUTORIAL_SPECIAL_TILE) = 1;  // seen in an earlier session
        SaveProgress();
        // The attempt: a counter moved, two lessons seen.
        g_UserProgress.PieceStats[0] = 9;
        TutorialShown(g_UserProgress, TUTORIAL_FIRST_PLAY) = 1;
        TutorialShown(g_UserProgress, TUTORIAL_MINIGAME) = 1;
        EndLevel(c.level, c.result, c.stars, static_cast<float>(c.score));
        if (c.overResults) g_ControlsManager.m_Shown.push_back(&levelEnd);
        ClearTransition();

        OnGUIEvent(Id("LAYER_ID_IGM_RESTART"), Id("CTRL_BUT_IGM_RESTARTOK"), GUI_EVENT_CLICK, 0, 0);
        std::erase(g_ControlsManager.m_Shown, &levelEnd);

        EXPECT_EQ(g_UserProgress.LevelResult[c.level], c.wantRecord);
        EXPECT_EQ(g_UserProgress.LevelsCompleted, c.wantCompleted);
        EXPECT_EQ(g_UserProgress.TotalScore, c.wantTotal);
        EXPECT_EQ(g_UserProgress.BestScore[c.level], c.wantBest);
        EXPECT_EQ(g_UserProgress.PieceStats[0], c.stored ? 9 : 4) << "the attempt's counters: saved with a win";
        EXPECT_EQ(TutorialShown(g_UserProgress, TUTORIAL_FIRST_PLAY), 1);
        EXPECT_EQ(TutorialShown(g_UserProgress, TUTORIAL_MINIGAME), 1);
        EXPECT_EQ(TutorialShown(g_UserProgress, TUTORIAL_SPECIAL_TILE), 1);
        EXPECT_EQ(g_UserProgress.CreditsSeen, 0);
        EXPECT_TRUE(g_TransitionActive);
        EXPECT_EQ(g_RequestedScreen, IsMinigameLevel(c.level) ? SCREEN_MINIGAME : SCREEN_LEVEL);
        EXPECT_EQ(g_RequestedP1, c.level);
        UserProgress stored;
        Bytes b = Get("Anna.sav");
        ASSERT_TRUE(ParseProgress(b.data(), b.size(), stored));
        EXPECT_EQ(stored.LevelResult[c.level], c.wantRecord);
        EXPECT_EQ(stored.BestScore[c.level], c.wantBest);
        EXPECT_EQ(stored.TotalScore, c.wantTotal);
    }
}

// A win whose save fails (a folder stands where the new file would be
// written) is not undone by a restart: Try again over the win's results, and
// then a restart of the next level from the in-game menu, reload the
// progress the failed saves tried to write, not the older file; the
// attempt's own counters are still dropped, and the failure is told until a
// save goes through.
TEST_F(LevelResultTest, AWinWhoseSaveFailedOutlivesARestart) {
    StartProgress(3, 3, 0, 0);
    SaveProgress();  // the map saved the level chosen
    ASSERT_TRUE(std::filesystem::create_directory(Path("Anna.sav.new")));
    CLayer levelEnd;
    levelEnd.id = Id("LAYER_ID_LEVELEND");
    struct Attempt {
        const char* name;
        int32_t level;
        bool overResults;
        int32_t counter;  // what the attempt leaves in a statistics counter
    } attempts[] = {{"Try again over the win", 3, true, 9}, {"the next level restarted", 4, false, 11}};
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.name);
        ClearTransition();
        // The map saves when the level is chosen; the save fails.
        g_UserProgress.CurrentLevel = a.level;
        SaveProgress();
        g_UserProgress.PieceStats[0] = a.counter;
        EndLevel(a.level, BOARD_RESULT_WON, 2, 1234.0f);
        if (a.overResults) g_ControlsManager.m_Shown.push_back(&levelEnd);
        OnGUIEvent(Id("LAYER_ID_IGM_RESTART"), Id("CTRL_BUT_IGM_RESTARTOK"), GUI_EVENT_CLICK, 0, 0);
        std::erase(g_ControlsManager.m_Shown, &levelEnd);

        EXPECT_EQ(g_UserProgress.LevelResult[3], 5);
        EXPECT_EQ(g_UserProgress.LevelsCompleted, 4);
        EXPECT_EQ(g_UserProgress.TotalScore, 100u + 1234u);
        EXPECT_EQ(g_UserProgress.CurrentLevel, a.level);
        EXPECT_EQ(g_UserProgress.PieceStats[0], 9) << "kept with the win, dropped from the later attempt";
        EXPECT_EQ(g_RequestedP1, a.level);
        EXPECT_TRUE(LastPlayerSaveFailed());
        UserProgress stored;
        Bytes b = Get("Anna.sav");
        ASSERT_TRUE(ParseProgress(b.data(), b.size(), stored));
        EXPECT_EQ(stored.LevelsCompleted, 3) << "the file still holds the progress before the win";
    }
    std::filesystem::remove(Path("Anna.sav.new"));
    SaveProgress();
    EXPECT_FALSE(LastPlayerSaveFailed());
    UserProgress stored;
    Bytes b = Get("Anna.sav");
    ASSERT_TRUE(ParseProgress(b.data(), b.size(), stored));
    EXPECT_EQ(stored.LevelsCompleted, 4);
    EXPECT_EQ(stored.LevelResult[3], 5);
}

TEST_F(LevelResultTest, ContinuePressedTwiceDuringTheFadeKeepsTheEnding) {
    g_UserProgress.CurrentLevel = 119;
    g_UserProgress.LevelsCompleted = 119;
    g_Box.result = BOX_RESULT_WON;
    g_Box.stars = 2;
    g_Box.score = 500;
    Continue();
    ASSERT_EQ(g_RequestedP2, 1);
    UpdateScreenTransition(0.1f);  // the fade to black runs
    Continue();
    EXPECT_EQ(g_RequestedP2, 1) << "the second press must not replace the ending's request";
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 120);
    EXPECT_EQ(g_UserProgress.TotalScore, 500u);
}

// Once a level fades out, ended for the map or restarted, the menus still
// shown over it take no click: the level-end layer's other button, a
// confirmation's yes or the exit's neither reload the progress nor replace
// the request that runs, on the board and in the mini-game alike.
TEST_F(LevelResultTest, ALevelFadingOutTakesNoMoreClicks) {
    struct Click {
        const char* layer;
        const char* control;
    };
    const Click continueLevel{"LAYER_ID_LEVELEND", "CTRL_BUT_CONTINUELEVEL"};
    const Click restartOk{"LAYER_ID_IGM_RESTART", "CTRL_BUT_IGM_RESTARTOK"};
    const Click later[] = {continueLevel, restartOk, {"LAYER_ID_LEVELEND", "CTRL_BUT_RESTARTLEVEL"},
                           {"LAYER_ID_IGM_EXITGAME", "CTRL_BUT_IGM_EXITOK"}, {"LAYER_ID_INGAME", "CTRL_BUT_IGM_EXIT"}};
    const int32_t savedScreen = g_Screen;
    for (const int32_t level : {3, 5})
        for (const Click& first : {continueLevel, restartOk})
            for (const Click& second : later) {
                SCOPED_TRACE(std::string("level ") + std::to_string(level) + ": " + first.control + ", then " +
                             second.layer + " " + second.control);
                ClearTransition();
                g_LeavingLevel = false;
                g_Screen = IsMinigameLevel(level) ? SCREEN_MINIGAME : SCREEN_LEVEL;
                g_UserProgress = UserProgress{};
                g_UserProgress.CurrentLevel = level;
                g_UserProgress.LevelsCompleted = level;
                SaveProgress();
                g_Playground.m_Result = BOARD_RESULT_WON;
                g_Box.result = BOX_RESULT_WON;
                OnGUIEvent(Id(first.layer), Id(first.control), GUI_EVENT_CLICK, 0, 0);
                ASSERT_TRUE(g_TransitionActive);
                UpdateScreenTransition(0.1f);  // the fade to black runs
                const int32_t screen = g_RequestedScreen, p1 = g_RequestedP1, p2 = g_RequestedP2;
                const float progress = g_TransitionProgress;
                const UserProgress before = g_UserProgress;
                g_UserProgress.PieceStats[0] = 7;  // dropped by a reload of the saved progress

                OnGUIEvent(Id(second.layer), Id(second.control), GUI_EVENT_CLICK, 0, 0);

                EXPECT_EQ(g_RequestedScreen, screen);
                EXPECT_EQ(g_RequestedP1, p1);
                EXPECT_EQ(g_RequestedP2, p2);
                EXPECT_EQ(g_TransitionProgress, progress) << "the fade goes on";
                EXPECT_FALSE(g_LeavingLevel);
                EXPECT_EQ(g_UserProgress.PieceStats[0], 7) << "no reload";
                EXPECT_EQ(g_UserProgress.LevelsCompleted, before.LevelsCompleted);
            }
    g_Screen = savedScreen;
    g_LeavingLevel = false;
}

TEST_F(LevelResultTest, LevelEndEventsFromOtherLayersAreIgnored) {
    g_UserProgress.CurrentLevel = 0;
    g_Playground.m_Result = BOARD_RESULT_WON;
    OnGUIEvent(Id("LAYER_ID_INGAME"), Id("CTRL_BUT_CONTINUELEVEL"), GUI_EVENT_CLICK, 0, 0);
    OnGUIEvent(Id("LAYER_ID_LEVELEND"), Id("CTRL_BUT_CONTINUELEVEL"), GUI_EVENT_LISTBOX, 1, 0);
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 0);
    EXPECT_FALSE(g_TransitionActive);
}

TEST_F(UserFilesTest, NewPlayerNameRules) {
    AddPlayer(u"Abcdefghij");
    AddPlayer(u"Bob");
    struct Case {
        const char16_t* name;
        int32_t want;
    };
    const Case cases[] = {
        {u"", 1},
        {u"Al", 1},
        {u"Ali", 0},
        {u"bob", 2},            // taken, ignoring case
        {u"BOB", 2},
        {u"Bobby", 0},          // longer than a taken name: free
        {u"ABCDEFGHIJK", 2},    // only the first ten count
        {u"abcdefghi", 0},      // nine of the ten: free
        {u"Abcdefghix", 0},
        {u"Z123456789", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewPlayerName(c.name), c.want) << Utf16ToUtf8(c.name);
}

TEST_F(UserFilesTest, SliderChangesTheVolumeAtOnceButOnlyOkWritesTheSettings) {
    g_SoundsVolume = 1.0f;
    g_MusicVolume = 0.75f;
    OnGUIEvent(Id("LAYER_ID_OPTIONSMM"), Id("CTRL_SLIDER_SOUNDVOL"), GUI_EVENT_SLIDER, 250, 1000);
    OnGUIEvent(Id("LAYER_ID_OPTIONSMM"), Id("CTRL_SLIDER_MUSICVOL"), GUI_EVENT_SLIDER, 1500, 1000);
    EXPECT_FLOAT_EQ(g_SoundsVolume, 0.25f);
    EXPECT_FLOAT_EQ(g_MusicVolume, 1.0f) << "clamped to 1";
    EXPECT_FALSE(Exists("settings.dat"));
    OnGUIEvent(Id("LAYER_ID_OPTIONSMM"), Id("CTRL_SLIDER_MUSICVOL"), GUI_EVENT_SLIDER, -5, 1000);
    EXPECT_FLOAT_EQ(g_MusicVolume, 0.0f) << "clamped to 0";
    // OK of a layer that is not an options layer writes nothing either.
    OnGUIEvent(Id("LAYER_ID_USERS"), Id("CTRL_BUT_OK"), GUI_EVENT_CLICK, 0, 0);
    EXPECT_FALSE(Exists("settings.dat"));
    OnGUIEvent(Id("LAYER_ID_OPTIONSMM"), Id("CTRL_BUT_OK"), GUI_EVENT_CLICK, 0, 0);
    ASSERT_TRUE(Exists("settings.dat"));
    g_SoundsVolume = g_MusicVolume = 0.5f;
    LoadSettings();
    EXPECT_FLOAT_EQ(g_SoundsVolume, 0.25f);
    EXPECT_FLOAT_EQ(g_MusicVolume, 0.0f);
}
