// The menus in the running game (headless): a new player typed in and
// created with the button, options that survive a restart, options opened
// again from the menu showing the cursor choice in effect, the high-score
// layer, the credits screen and its return, and the exit button, which saves
// and quits; a button pressed twice during its fade, Enter pressed twice on a
// new name, and Escape or a move while a level that was left fades out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/Back.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Harness.h"
#include "MenuTestUtil.h"
#include "Main/GUIEvents.h"
#include "Main/Input.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/Text.h"

namespace fs = std::filesystem;

namespace {
uint32_t Id(const char* name) { return HashCharsA(name, static_cast<int32_t>(strlen(name))); }

std::string PlayerName(int32_t i) { return Utf16ToUtf8(g_Users[static_cast<size_t>(i)]->Name); }
}  // namespace

TEST(Menus, NewPlayerIsTypedInAndCreatedWithTheButton) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_ADDUSER")) << "no player yet: the new-player layer opens";
    AppInjectText("Al");
    h.Step();
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_ADDUSER", "CTRL_BUT_NEWPLAYER"));
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_MSG_NAMESHORT"));
    EXPECT_TRUE(g_Users.empty());
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_MSG_NAMESHORT", "CTRL_BUT_CANCEL"));
    h.Run(30);
    EXPECT_EQ(g_ControlsManager.FindShownLayer("LAYER_ID_MSG_NAMESHORT"), nullptr);

    AppInjectText("ice");
    h.Step();
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_ADDUSER", "CTRL_BUT_NEWPLAYER"));
    h.Run(30);
    ASSERT_EQ(g_Users.size(), 1u);
    EXPECT_EQ(PlayerName(0), "Alice");
    EXPECT_EQ(g_CurrentUser, 0);
    EXPECT_TRUE(fs::exists(h.UserFolder() + "users.dat"));
    EXPECT_TRUE(fs::exists(h.UserFolder() + "Alice.sav"));
    EXPECT_EQ(g_ControlsManager.GetShownCount(), 0) << "every layer closes";
    h.Finish();
}

// A progress file already stands under the new name (its player was lost with
// a refused list): it is kept as "<name>.sav.replaced" before the new
// player's reset progress is saved over it.
TEST(Menus, ANewPlayerKeepsTheProgressFileFoundUnderItsName) {
    GameHarness h;
    fs::create_directories(h.UserFolder());
    std::string old(PROGRESS_FILE_SIZE, '\0');
    old[0] = 0x34, old[1] = 0x12, old[4] = 30;  // a total of 0x1234, 30 levels won
    {
        std::ofstream f(h.UserFolder() + "Robin.sav", std::ios::binary);
        f << old;
    }
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Robin");
    ASSERT_EQ(g_Users.size(), 1u);
    std::ifstream kept(h.UserFolder() + "Robin.sav.replaced", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), old);
    EXPECT_EQ(SavedProgress(h, "Robin").LevelsCompleted, 0) << "the new player starts afresh";
    EXPECT_NE(h.ErrorLog().find("Robin.sav.replaced"), std::string::npos) << h.ErrorLog();
    h.Finish();
}

// A save that failed (here a folder stands where the new file would be
// written) is not told as a saved one: the quit box says the progress could
// not be saved and where the game tried; once a save goes through again, it
// asks as before.
TEST(Menus, TheQuitBoxTellsAFailedSave) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Dora");
    const std::u16string saved = QuitQuestion(h);
    EXPECT_NE(saved.find(u"Your progress is saved."), std::u16string::npos) << Utf16ToUtf8(saved);

    for (const char* file : {"Dora.sav", "users.dat"}) {
        SCOPED_TRACE(file);
        const std::string blocker = h.UserFolder() + file + ".new";
        fs::create_directory(blocker);
        SaveProgress();
        SaveUsers();
        const std::u16string unsaved = QuitQuestion(h);
        EXPECT_EQ(unsaved.find(u"is saved"), std::u16string::npos) << Utf16ToUtf8(unsaved);
        EXPECT_NE(unsaved.find(u"Your progress could not be saved!"), std::u16string::npos) << Utf16ToUtf8(unsaved);
        EXPECT_NE(unsaved.find(Utf8ToUtf16(h.UserFolder())), std::u16string::npos) << Utf16ToUtf8(unsaved);
        EXPECT_NE(h.ErrorLog().find("Could not save " + h.UserFolder() + file), std::string::npos) << h.ErrorLog();
        // Shown again, the words do not pile up.
        EXPECT_EQ(QuitQuestion(h), unsaved);
        fs::remove(blocker);
        SaveProgress();
        SaveUsers();
        EXPECT_EQ(QuitQuestion(h), saved);
    }
    h.Finish();
}

// Enter makes the player and the layer fades out; Enter again (a second tap,
// a held key's repeats) and letters typed meanwhile reach no closing layer:
// one player, and no "name already taken" over the menu.
TEST(Menus, EnterPressedAgainWhileTheNewPlayerLayerFadesOutMakesNoSecondPlayer) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_ADDUSER"));
    AppInjectText("Nora");
    AppInjectKey(VK_RETURN, true, false);
    AppInjectKey(VK_RETURN, false, false);
    h.Step();
    ASSERT_EQ(g_Users.size(), 1u);
    AppInjectText("x");
    AppInjectKey(VK_RETURN, true, false);
    AppInjectKey(VK_RETURN, true, false, true);
    AppInjectKey(VK_RETURN, false, false);
    h.Step();
    ASSERT_NE(g_ControlsManager.FindLayer(Id("LAYER_ID_ADDUSER")), nullptr) << "still fading out";
    h.Run(30);
    EXPECT_EQ(g_Users.size(), 1u);
    EXPECT_EQ(PlayerName(0), "Nora");
    EXPECT_EQ(g_ControlsManager.FindShownLayer("LAYER_ID_MSG_NAMEEXISTS"), nullptr);
    EXPECT_EQ(g_ControlsManager.GetShownCount(), 0);
    h.Finish();
}

TEST(Menus, DeletingTheLastPlayerOfTheListMakesTheFirstCurrent) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Anna");
    g_UserProgress.TotalScore = 4321;  // Anna's own progress, saved when another is chosen
    SaveProgress();
    for (const char* name : {"Bert", "Cleo"}) {
        // The players layer opens the new-player layer with a cancel.
        ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_ADDUSERCANCEL", 0.0f, 512, 384), 0);
        ASSERT_TRUE(WaitShown(h, "LAYER_ID_ADDUSERCANCEL"));
        AppInjectText(name);
        h.Step();
        AppInjectKey(VK_RETURN, true, false);  // Enter clicks the new-player button
        AppInjectKey(VK_RETURN, false, false);
        h.Run(30);
    }
    ASSERT_EQ(g_Users.size(), 3u);
    ASSERT_EQ(g_CurrentUser, 2);
    ASSERT_TRUE(fs::exists(h.UserFolder() + "Cleo.sav"));

    // The players layer as the main menu's spot opens it, Cleo selected.
    ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_USERS", 0.0f, 512, 384), 0);
    CLayer* users = g_ControlsManager.FindShownLayer("LAYER_ID_USERS");
    users->SetControlParam("CTRL_LISTBOX_USERS", CTRL_PARAM_STRING, 27, 0);
    users->SetControlParam("CTRL_LISTBOX_USERS", CTRL_PARAM_SELECTION, 2, 3);
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_USERS"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_USERS", "CTRL_BUT_DELPLAYERWND"));
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_DELUSER"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_DELUSER", "CTRL_BUT_DEL_OK"));
    h.Run(30);

    ASSERT_EQ(g_Users.size(), 2u);
    EXPECT_EQ(PlayerName(0), "Anna");
    EXPECT_EQ(PlayerName(1), "Bert");
    EXPECT_EQ(g_CurrentUser, 0) << "the first player becomes current";
    EXPECT_EQ(g_UserProgress.TotalScore, 4321u) << "and her progress is loaded";
    EXPECT_FALSE(fs::exists(h.UserFolder() + "Cleo.sav"));
    EXPECT_NE(g_ControlsManager.FindShownLayer("LAYER_ID_USERS"), nullptr) << "the players layer stays";
    h.Finish();
}

TEST(Menus, OptionsPersistAcrossARestartAndExitSavesAndQuits) {
    bool cursorChosen = false;
    const std::string keep = fs::temp_directory_path() / ("velmora-menus-" + std::to_string(getpid()));
    fs::remove_all(keep);
    {
        GameHarness h;
        ASSERT_TRUE(ReachMainMenu(h));
        CreatePlayerByTyping(h, "Dora");
        ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_OPTIONSMM", 0.0f, 512, 384), 0);
        SetOptionsControls("LAYER_ID_OPTIONSMM");
        ASSERT_TRUE(WaitShown(h, "LAYER_ID_OPTIONSMM"));
        const std::string settingsBefore = ReadTextFile(h.UserFolder() + "settings.dat");
        // The sliders report as they are dragged.
        OnGUIEvent(Id("LAYER_ID_OPTIONSMM"), Id("CTRL_SLIDER_SOUNDVOL"), GUI_EVENT_SLIDER, 300, 1000);
        OnGUIEvent(Id("LAYER_ID_OPTIONSMM"), Id("CTRL_SLIDER_MUSICVOL"), GUI_EVENT_SLIDER, 200, 1000);
        EXPECT_FLOAT_EQ(g_SoundsVolume, 0.3f);
        // The sounds take the new volume at once, without a fade.
        for (const SoundEntry* sound : g_pSoundManager->m_Sounds) {
            if (sound->group == Id("sounds")) {
                EXPECT_FLOAT_EQ(sound->volume, 0.3f);
            } else if (sound->group == Id("music")) {
                EXPECT_FLOAT_EQ(sound->volume, 0.2f);
            }
        }
        EXPECT_FALSE(fs::exists(h.UserFolder() + "settings.dat") &&
                     ReadTextFile(h.UserFolder() + "settings.dat") != settingsBefore)
            << "nothing written before OK";
        const bool cursorBefore = g_CustomCursor;
        ASSERT_TRUE(ClickControl(h, "LAYER_ID_OPTIONSMM", "CTRL_CHECK_CUSTOMCURSOR"));
        EXPECT_NE(g_CustomCursor, cursorBefore);
        cursorChosen = g_CustomCursor;
        ASSERT_TRUE(ClickControl(h, "LAYER_ID_OPTIONSMM", "CTRL_BUT_OK"));
        h.Run(30);
        EXPECT_EQ(g_ControlsManager.FindShownLayer("LAYER_ID_OPTIONSMM"), nullptr);

        g_UserProgress.LevelsCompleted = 4;  // changed in memory only, until the exit button
        ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_EXITGAME", 0.0f, 512, 384), 0);
        ASSERT_TRUE(WaitShown(h, "LAYER_ID_EXITGAME"));
        fs::remove(h.UserFolder() + "hs.dat");
        ASSERT_TRUE(ClickControl(h, "LAYER_ID_EXITGAME", "CTRL_BUT_EXITGAME"));
        h.Run(5);
        EXPECT_FALSE(h.Running()) << "the exit button quits";
        EXPECT_TRUE(g_QuitRequested);
        EXPECT_EQ(h.Finish(), 0);
        EXPECT_TRUE(fs::exists(h.UserFolder() + "hs.dat")) << "the exit button saves the high scores";
        fs::copy(h.UserFolder(), keep, fs::copy_options::recursive);
        // The next start must find the stored choices, not the ones in memory.
        g_SoundsVolume = g_MusicVolume = 1.0f;
        g_CustomCursor = g_CustomCursorOption = cursorBefore;
        g_CustomCursorApplied = false;
        g_QuitRequested = false;
        g_UserProgress = UserProgress{};
    }
    {
        GameHarness h;
        fs::create_directories(h.UserFolder());
        fs::copy(keep, h.UserFolder(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ASSERT_TRUE(ReachMainMenu(h));
        EXPECT_NEAR(g_SoundsVolume, 0.3f, 1e-6);
        EXPECT_NEAR(g_MusicVolume, 0.2f, 1e-6);
        EXPECT_EQ(g_CustomCursorOption, cursorChosen);
        ASSERT_EQ(g_Users.size(), 1u);
        EXPECT_EQ(PlayerName(0), "Dora");
        EXPECT_EQ(g_UserProgress.LevelsCompleted, 4) << "the exit button saved the progress";
        h.Finish();
    }
    fs::remove_all(keep);
}

namespace {
// Opens the main menu's options through its hot spot, as a player does.
bool OpenOptionsFromTheMenu(GameHarness& h) {
    const IntRect spot = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_OPTIONS);
    h.Click(spot.x + spot.width / 2, spot.y + spot.height / 2);
    return WaitShown(h, "LAYER_ID_OPTIONSMM");
}

bool CursorBoxTicked() {
    CLayer* l = g_ControlsManager.FindShownLayer("LAYER_ID_OPTIONSMM");
    CCtrlBase* c = l ? l->FindControl("CTRL_CHECK_CUSTOMCURSOR") : nullptr;
    return c && c->kind == CTRL_KIND_CHECKBOX && static_cast<CCtrlCheckbox*>(c)->checked;
}
}  // namespace

TEST(Menus, OptionsOpenedAgainShowTheCursorChoiceInEffect) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Gwen");
    ASSERT_TRUE(OpenOptionsFromTheMenu(h));
    const bool atStart = g_CustomCursor;
    EXPECT_EQ(CursorBoxTicked(), atStart);
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_OPTIONSMM", "CTRL_CHECK_CUSTOMCURSOR"));
    ASSERT_NE(g_CustomCursor, atStart);
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_OPTIONSMM", "CTRL_BUT_OK"));
    ASSERT_GT(h.RunUntil([] { return g_ControlsManager.GetShownCount() == 0; }, 120), 0);

    // The option read at start-up still holds the old choice; the box must
    // show the one in effect (and saved).
    ASSERT_TRUE(OpenOptionsFromTheMenu(h));
    EXPECT_EQ(CursorBoxTicked(), !atStart);
    const std::string settings = ReadTextFile(h.UserFolder() + "settings.dat");
    ASSERT_EQ(settings.size(), 10u);
    EXPECT_EQ(settings[8] != 0, !atStart);
    h.Finish();
    g_CustomCursor = g_CustomCursorOption = false;
}

TEST(Menus, HighScoreTableShowsAndCancelCloses) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Emil");
    const int32_t row = UpdateHighScores();
    ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_HIGHSCORES", 0.0f, 512, 364), 0);
    g_ControlsManager.FindShownLayer("LAYER_ID_HIGHSCORES")
        ->SetControlParam("CTRL_SCORESLIST_HIGHSCORES", CTRL_PARAM_SELECTION, row, 10);
    g_Back.m_SpotFlags[0] = 1;
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_HIGHSCORES"));
    h.Device()->SetRecording(true);
    h.Step();
    EXPECT_GT(h.Device()->Records().size(), 20u) << "the table's rows are drawn";
    h.Device()->SetRecording(false);
    h.SaveFrame("menus_highscores.png");
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_HIGHSCORES", "CTRL_BUT_CANCEL"));
    h.Run(30);
    EXPECT_EQ(g_ControlsManager.FindShownLayer("LAYER_ID_HIGHSCORES"), nullptr);
    EXPECT_EQ(g_Back.m_SpotFlags[0], 0);
    h.Finish();
}

namespace {
// A new player on the main menu opens the options and presses Credits.
void PressCreditsInTheOptions(GameHarness& h, const char* player) {
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, player);
    ASSERT_GE(g_ControlsManager.ShowLayer("LAYER_ID_OPTIONSMM", 0.0f, 512, 384), 0);
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_OPTIONSMM"));
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_OPTIONSMM", "CTRL_BUT_CREDITS"));
}
}  // namespace

TEST(Menus, CreditsRunAndReturnToTheMenu) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(PressCreditsInTheOptions(h, "Finn"));
    ASSERT_GT(h.RunUntil([] { return g_Screen == SCREEN_CREDITS && !g_TransitionActive; }, 120), 0);
    EXPECT_EQ(g_ControlsManager.GetShownCount(), 0);
    h.Run(60 * 3);  // the first lines have risen into view
    EXPECT_GE(g_Playground.ActorCount(), 4);
    h.SaveFrame("menus_credits.png");
    h.Click(512, 384);
    ASSERT_GT(h.RunUntil([] { return g_Screen == SCREEN_MAINMENU && !g_TransitionActive; }, 120), 0);
    EXPECT_EQ(g_Playground.ActorCount(), 0) << "leaving the credits clears the lines";
    h.Finish();
}

// The options stay up while the fade to the credits runs: a second press of
// the button must not start the fade over from full light.
TEST(Menus, CreditsPressedTwiceFadeOnce) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(PressCreditsInTheOptions(h, "Hugo"));
    h.Run(6);
    ASSERT_TRUE(g_TransitionActive);
    ASSERT_EQ(g_TransitionPhase, 0);
    const float progress = g_TransitionProgress;
    ASSERT_GT(progress, 0.3f);
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_OPTIONSMM", "CTRL_BUT_CREDITS"));
    EXPECT_GT(g_TransitionProgress, progress) << "the fade went on darkening";
    // The screen changes when the first fade would have changed it.
    EXPECT_GT(h.RunUntil([] { return g_Screen == SCREEN_CREDITS; }, 20), 0);
    h.Finish();
}

namespace {
// Where a piece shows on the screen.
void PieceOnScreen(const BoardPiece* p, int32_t& x, int32_t& y) {
    D3DXVECTOR2 at(p->px + static_cast<float>(g_Playground.m_OriginX), p->py + static_cast<float>(g_Playground.m_OriginY));
    D3DXVec2TransformCoord(&at, &at, &g_Playground.m_BoardMatrix);
    x = static_cast<int32_t>(at.x);
    y = static_cast<int32_t>(at.y);
}
}  // namespace

// Leaving a level through the in-game menu: while the level fades out, it
// stands as it stood under the menu. Escape (or the board's menu button)
// does not open the menu again over it, and a move clicked piece by piece
// selects nothing and swaps nothing (it would be played out under the fade).
TEST(Menus, ALeftLevelFadesOutTakingNoMenuAndNoMove) {
    GameHarness h;
    ASSERT_TRUE(ReachMainMenu(h));
    CreatePlayerByTyping(h, "Iris");
    ASSERT_TRUE(OpenChapter(h, 0));
    ClickLevel(h, 0);
    ASSERT_TRUE(WaitScreen(h, SCREEN_LEVEL));
    ASSERT_GT(h.RunUntil([] { return g_Playground.m_State == BOARD_STATE_PLAYING; }, 400), 0);
    // Until play has opened and the board takes a move: the first-time box
    // dismissed, and a selection its click made cancelled.
    auto ready = [] {
        const CPlayground& b = g_Playground;
        return b.m_BusyCount == 0 && b.m_CanPlay && b.m_Zoom > 0.999f && !g_ControlsManager.m_InputBlocked &&
               g_ControlsManager.m_PopupState == 0 && b.m_SelectionCount == 0;
    };
    for (int frame = 0; frame < 600 && !ready(); ++frame) {
        if (g_ControlsManager.m_PopupState == 2) ASSERT_TRUE(DismissPopup(h));
        else if (g_Playground.m_SelectionCount > 0 && g_Playground.m_BusyCount == 0) g_Playground.ClearSelection(true);
        else h.Step();
    }
    ASSERT_TRUE(ready()) << "busy " << g_Playground.m_BusyCount << " can play " << int(g_Playground.m_CanPlay)
                         << " zoom " << g_Playground.m_Zoom << " popup " << g_ControlsManager.m_PopupState
                         << " selection " << g_Playground.m_SelectionCount << " state " << g_Playground.m_State;
    ASSERT_EQ(g_Playground.FindHint(0), 1);
    int32_t ax, ay, bx, by;
    PieceOnScreen(g_Playground.m_HintPath[0], ax, ay);
    PieceOnScreen(g_Playground.m_HintPath[1], bx, by);

    ASSERT_TRUE(ConfirmLeaveLevel(h));
    h.Run(3);  // the menu's layers are gone: nothing blocks the board's input
    ASSERT_FALSE(g_ControlsManager.m_InputBlocked);
    ASSERT_EQ(g_Playground.m_State, BOARD_STATE_PLAYING);
    const float limit = g_Playground.m_Limit, score = g_Playground.m_Score, time = g_Playground.m_Time;
    AppInjectKey(VK_ESCAPE, true, false);
    AppInjectKey(VK_ESCAPE, false, false);
    h.Click(ax, ay);
    EXPECT_EQ(g_Playground.m_SelectionCount, 0) << "the first piece is not selected";
    h.Click(bx, by);
    EXPECT_EQ(g_Playground.FindActor(ACTOR_SWAP), nullptr) << "no swap starts";
    // Up to the last frame before the screen changes.
    ASSERT_GT(h.RunUntil([] { return g_TransitionProgress >= 0.85f || g_TransitionPhase != 0; }, 60), 0);
    ASSERT_EQ(g_Screen, SCREEN_LEVEL);
    EXPECT_EQ(g_ControlsManager.GetShownCount(), 0) << "no menu over the level";
    EXPECT_EQ(g_RequestedScreen, SCREEN_INTERLEVEL);
    EXPECT_EQ(g_Playground.m_Limit, limit) << "no move counted";
    EXPECT_EQ(g_Playground.m_Score, score);
    EXPECT_EQ(g_Playground.m_Time, time) << "the level stands still";
    ASSERT_TRUE(WaitMap(h, INTERLEVEL_VIEW_LEVELS));
    h.Finish();
}
