// The shell's UI event handler: the click table, the checkbox and slider
// events, the players (create, choose, delete), the options controls and the
// level results.
#include "Main/GUIEvents.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "Engine/Back.h"
#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/Playground.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Main/Input.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/App.h"
#include "Platform/Files.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {
// The main menu's hot spots whose flags the handler clears.
constexpr int32_t SPOT_HIGHSCORES = 0;
constexpr int32_t SPOT_PLAYERS = 1;
constexpr int32_t SPOT_OPTIONS = 2;
constexpr int32_t SPOT_QUIT = 4;

uint32_t Id(const char* name) { return HashCharsA(name, static_cast<int32_t>(std::char_traits<char>::length(name))); }

bool Is(uint32_t id, const char* name) { return id == Id(name); }

void ShowCentred(const char* layer) { g_ControlsManager.ShowLayer(layer, 0.0f, kScreenCentreX, kScreenCentreY); }

float ClampVolume(int32_t value1, int32_t value2) {
    const float v = static_cast<float>(value1) / static_cast<float>(value2);
    return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);  // not a number gives 0
}

// The selection of the players' list in the shown players layer, or -1.
int32_t SelectedPlayer() {
    CLayer* users = g_ControlsManager.FindShownLayer("LAYER_ID_USERS");
    CCtrlBase* c = users ? users->FindControl("CTRL_LISTBOX_USERS") : nullptr;
    if (!c || c->kind != CTRL_KIND_LISTBOX) return -1;
    const int32_t row = static_cast<CCtrlListbox*>(c)->selected;
    return row < static_cast<int32_t>(g_Users.size()) ? row : -1;
}

void RefreshUsersList(CLayer* users) {
    users->SetControlParam("CTRL_LISTBOX_USERS", CTRL_PARAM_STRING, STR_SLOT_PLAYERLIST, 0);
    users->SetControlParam("CTRL_LISTBOX_USERS", CTRL_PARAM_SELECTION, g_CurrentUser,
                           static_cast<int32_t>(g_Users.size()));
}

void CreatePlayer(uint32_t layer) {
    CLayer* shown = g_ControlsManager.FindLayer(layer);
    CCtrlBase* c = shown ? shown->FindControl("CTRL_INPUT_NEWPLAYER") : nullptr;
    if (!c || c->kind != CTRL_KIND_INPUTBOX) return;  // Enter on a layer without the box
    const WCHAR* text = static_cast<CCtrlInputbox*>(c)->text;
    const int32_t check = CheckNewPlayerName(text);
    if (check != 0) {
        g_ControlsManager.ShowLayerAt(check == 1 ? "LAYER_ID_MSG_NAMESHORT" : "LAYER_ID_MSG_NAMEEXISTS", 0.0f,
                                      kScreenCentreX, kScreenCentreY);
        return;
    }
    UserRecord* user = new UserRecord();
    StringCchCopyNW(user->Name, PLAYER_NAME_UNITS, text, PLAYER_NAME_CHARS);
    g_Users.push_back(user);
    g_CurrentUser = static_cast<int32_t>(g_Users.size()) - 1;
    ResetPlayerProgress();
    KeepProgressFoundForNewPlayer();
    SaveUsers();
    SaveProgress();
    UpdateUserStrings();
    g_ControlsManager.CloseLayer(layer, false);
    if (CLayer* users = g_ControlsManager.FindShownLayer("LAYER_ID_USERS")) RefreshUsersList(users);
    g_Back.m_SpotFlags[SPOT_PLAYERS] = 0;
    g_ControlsManager.CloseAllLayers(false);
}

void DeletePlayer(uint32_t layer) {
    const int32_t index = SelectedPlayer();
    if (index < 0) return;
    g_CurrentUser = index;
    DeleteUserSave();
    delete g_Users[static_cast<size_t>(index)];
    g_Users.erase(g_Users.begin() + index);
    if (g_Users.empty()) g_CurrentUser = -1;
    else if (g_CurrentUser >= static_cast<int32_t>(g_Users.size())) g_CurrentUser = 0;
    LoadProgress();
    SaveUsers();
    UpdateUserStrings();
    g_Back.m_SpotFlags[SPOT_PLAYERS] = 0;
    g_ControlsManager.CloseLayer(layer, false);
    if (CLayer* users = g_ControlsManager.FindShownLayer("LAYER_ID_USERS")) {
        RefreshUsersList(users);
        users->SetControlParam("CTRL_BUT_DELPLAYERWND", CTRL_PARAM_DISABLED, g_Users.size() <= 1 ? 1 : 0, 0);
    }
}

void ChoosePlayer(uint32_t layer) {
    const int32_t index = SelectedPlayer();
    if (index < 0) return;
    SaveProgress();
    g_CurrentUser = index;
    SaveUsers();
    LoadProgress();
    UpdateUserStrings();
    g_Back.m_SpotFlags[SPOT_PLAYERS] = 0;
    g_ControlsManager.CloseLayer(layer, false);
}

// The words of the unsaved-progress entry as the strings file gives them, and
// the text last written into it (those words and the folder): the entry is
// written anew each time, from its own words.
std::u16string s_UnsavedWords;
std::u16string s_UnsavedShown;

}  // namespace

void SetQuitQuestion(CLayer* quitBox) {
    if (!quitBox || !LastPlayerSaveFailed()) return;
    const WCHAR* now = g_StringsManager.GetText(STR_LBL_QUIT_UNSAVED);
    // A strings file loaded since the last write brings its own words.
    if (s_UnsavedShown != now) s_UnsavedWords = now;
    const std::u16string text = s_UnsavedWords + u"\n" + Utf8ToUtf16(NativePath(g_UserFolder));
    if (g_StringsManager.FormatString(STR_LBL_QUIT_UNSAVED, u"%s", text.c_str()) < 0) return;
    s_UnsavedShown = g_StringsManager.GetText(STR_LBL_QUIT_UNSAVED);
    const int32_t asked = g_StringsManager.getStrIdx("STR_LBL_QUIT_ASK");
    for (CCtrlBase* c : quitBox->controls)
        if (c->kind == CTRL_KIND_LABEL && c->string == asked) c->SetParam(CTRL_PARAM_STRING, STR_LBL_QUIT_UNSAVED, 0);
}

namespace {

// Leaving or restarting a level drops what it changed in memory. A level
// left stops where it is: a move or a shot made under the fade would be
// played out there, with its sounds, its score and the first-time boxes it
// raises (whose seen marks the map's save would keep).
void LeaveLevel() {
    g_LeavingLevel = true;
    ReloadProgress();
    g_ControlsManager.CloseAllLayers(true);
    g_pSoundManager->StopGroup("music", true, true);
    RequestScreen(SCREEN_INTERLEVEL, 1, 0, 0);
}

// The one-time lessons (the board's tutorial popups, the mini-game's first
// hint) are marked seen the moment they show. A restart drops the rest of
// what the attempt changed, but not these: the player is taught each lesson
// once, not again on every retry.
void ReloadProgressKeepingLessons() {
    int32_t seen[std::size(g_UserProgress.HintShown)];
    std::copy(std::begin(g_UserProgress.HintShown), std::end(g_UserProgress.HintShown), seen);
    ReloadProgress();
    std::copy(std::begin(seen), std::end(seen), g_UserProgress.HintShown);
}

// A restart confirmed over the results of a finished level first keeps what
// that level earned, as the continue button would: the player who tries a
// won level again must not lose the win (a lost level stores nothing). From
// the in-game menu nothing has been earned yet.
void RestartLevel() {
    if (g_ControlsManager.FindShownLayer("LAYER_ID_LEVELEND")) KeepLevelResult();
    ReloadProgressKeepingLessons();
    const int32_t level = g_UserProgress.CurrentLevel;
    RequestScreen(IsMinigameLevel(level) ? SCREEN_MINIGAME : SCREEN_LEVEL, level, 0, 0);
}

void OnClick(uint32_t layer, uint32_t control) {
    // A level fading out (ended for the map, restarted or left) takes no more
    // clicks from the menus still shown over it: the level-end layer and a
    // confirmation stay up during the fade, and another button there would
    // raise a layer over the fading screen or replace the request running.
    if (FadingToBlack() && (g_Screen == SCREEN_LEVEL || g_Screen == SCREEN_MINIGAME)) return;
    const bool options = Is(layer, "LAYER_ID_OPTIONS") || Is(layer, "LAYER_ID_OPTIONSMM");
    const bool users = Is(layer, "LAYER_ID_USERS");
    const bool ingame = Is(layer, "LAYER_ID_INGAME");
    const bool levelEnd = Is(layer, "LAYER_ID_LEVELEND");

    if (Is(control, "CTRL_BUT_CANCEL")) {
        g_Back.m_SpotFlags[SPOT_HIGHSCORES] = 0;
        g_Back.m_SpotFlags[SPOT_QUIT] = 0;
        g_ControlsManager.CloseLayer(layer, false);
    } else if (Is(control, "CTRL_BUT_EXITGAME")) {
        SaveProgress();
        SaveHighScores();
        g_QuitRequested = true;
        PostQuitMessage(0);
    } else if (Is(control, "CTRL_BUT_NEWPLAYER")) {
        CreatePlayer(layer);
    } else if (Is(control, "CTRL_BUT_DEL_OK")) {
        DeletePlayer(layer);
    } else if (options && Is(control, "CTRL_BUT_OK")) {
        SaveSettings();
        g_Back.m_SpotFlags[SPOT_OPTIONS] = 0;
        g_ControlsManager.CloseLayer(layer, false);
    } else if (users && Is(control, "CTRL_BUT_OK")) {
        ChoosePlayer(layer);
    } else if (users && Is(control, "CTRL_BUT_ADDPLAYERWND")) {
        ShowCentred("LAYER_ID_ADDUSERCANCEL");
    } else if (users && Is(control, "CTRL_BUT_DELPLAYERWND")) {
        if (g_Users.size() >= 2) ShowCentred("LAYER_ID_DELUSER");
    } else if (ingame && Is(control, "CTRL_BUT_IGM_EXIT")) {
        ShowCentred("LAYER_ID_IGM_EXITGAME");
    } else if (ingame && Is(control, "CTRL_BUT_RESTARTLEVEL")) {
        ShowCentred("LAYER_ID_IGM_RESTART");
    } else if (ingame && Is(control, "CTRL_BUT_IGM_OPTIONS")) {
        if (g_ControlsManager.ShowLayer("LAYER_ID_OPTIONS", 0.0f, kScreenCentreX, kScreenCentreY) >= 0)
            SetOptionsControls("LAYER_ID_OPTIONS");
    } else if (Is(control, "CTRL_BUT_CREDITS")) {
        RequestScreen(SCREEN_CREDITS, 0, 0, 0);
    } else if (Is(control, "CTRL_BUT_IGM_EXITOK")) {
        LeaveLevel();
    } else if (levelEnd && Is(control, "CTRL_BUT_CONTINUELEVEL")) {
        // The fade to the map runs already: this level's end was handled, and
        // a second request would lose the one-time ending.
        if (FadingToBlack() && g_RequestedScreen == SCREEN_INTERLEVEL) return;
        StoreLevelResult();
    } else if (levelEnd && Is(control, "CTRL_BUT_RESTARTLEVEL")) {
        ShowCentred("LAYER_ID_IGM_RESTART");
    } else if (Is(control, "CTRL_BUT_IGM_RESTARTOK")) {
        RestartLevel();
    }
}
}  // namespace

int32_t CheckNewPlayerName(const WCHAR* text) {
    if (WStrNLen(text, 3) < 3) return 1;
    for (const UserRecord* user : g_Users)
        if (WStrNICmp(text, user->Name, PLAYER_NAME_CHARS) == 0) return 2;
    return 0;
}

void SetOptionsControls(const char* layerName) {
    CLayer* layer = g_ControlsManager.FindShownLayer(layerName);
    if (!layer) return;
    layer->SetControlParam("CTRL_SLIDER_SOUNDVOL", CTRL_PARAM_VALUE,
                           static_cast<int32_t>(std::ceil(g_SoundsVolume * 1000.0f)), 1000);
    layer->SetControlParam("CTRL_SLIDER_MUSICVOL", CTRL_PARAM_VALUE,
                           static_cast<int32_t>(std::ceil(g_MusicVolume * 1000.0f)), 1000);
    layer->SetControlParam("CTRL_CHECK_FULLSCREEN", CTRL_PARAM_CHECKED, g_Fullscreen ? 1 : 0, 0);
    layer->SetControlParam("CTRL_CHECK_CUSTOMCURSOR", CTRL_PARAM_CHECKED, g_CustomCursor ? 1 : 0, 0);
}

bool KeepLevelResult() {
    const int32_t level = g_UserProgress.CurrentLevel;
    int32_t stars, score;
    bool lost;
    if (IsMinigameLevel(level)) {
        stars = g_Box.stars;
        score = g_Box.score;
        lost = g_Box.result == BOX_RESULT_LOST;
    } else {
        stars = g_Playground.m_Stars;
        score = static_cast<int32_t>(std::floor(g_Playground.m_Score));
        lost = g_Playground.m_Result == BOARD_RESULT_FAILED;
    }
    const bool inRange = level >= 0 && level < LEVEL_COUNT;
    if (!lost && inRange) {
        const int32_t record = 1 + 2 * stars;
        if (g_UserProgress.LevelResult[level] < record) g_UserProgress.LevelResult[level] = record;
        if (g_UserProgress.LevelsCompleted == level) {
            g_UserProgress.LevelsCompleted += 1;
            g_UserProgress.TotalScore += static_cast<uint32_t>(score);
        }
        if (g_UserProgress.BestScore[level] < score) g_UserProgress.BestScore[level] = score;
        SaveProgress();
    }
    return !lost;
}

void StoreLevelResult() {
    const bool lost = !KeepLevelResult();
    if (g_UserProgress.CurrentLevel == LEVEL_COUNT - 1 && !lost && g_UserProgress.CreditsSeen == 0) {
        g_UserProgress.CreditsSeen = 1;
        RequestScreen(SCREEN_INTERLEVEL, 1, 1, 0);
    } else {
        RequestScreen(SCREEN_INTERLEVEL, 1, 0, 0);
    }
}

int32_t OnGUIEvent(uint32_t layer, uint32_t control, int32_t event, int32_t value1, int32_t value2) {
    switch (event) {
    case GUI_EVENT_CHECKBOX:
        if (Is(control, "CTRL_CHECK_FULLSCREEN")) {
            g_Fullscreen = value1 != 0;
            DXUTToggleFullScreen();  // the option, both boxes and the settings follow the new mode
        } else if (Is(control, "CTRL_CHECK_CUSTOMCURSOR")) {
            g_CustomCursor = value1 != 0;
            SaveSettings();
        }
        break;
    case GUI_EVENT_SLIDER:
        if (Is(control, "CTRL_SLIDER_SOUNDVOL")) {
            g_SoundsVolume = ClampVolume(value1, value2);
            g_pSoundManager->SetGroupVolume("sounds", g_SoundsVolume, false);
        } else if (Is(control, "CTRL_SLIDER_MUSICVOL")) {
            g_MusicVolume = ClampVolume(value1, value2);
            g_pSoundManager->SetGroupVolume("music", g_MusicVolume, false);
        }
        break;
    case GUI_EVENT_CLICK:
        OnClick(layer, control);
        break;
    default:
        break;  // list selections act only when a button is pressed
    }
    return 0;
}
