// Driving the running game's menus from tests: reaching the main menu, waiting
// for a layer, clicking a control, dismissing a popup, creating a player by
// typing, the chapter map's views and clicks, leaving a level through the
// in-game menu, the quit box's question, the saved progress.
#include "MenuTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Engine/Back.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Engine/StringsManager.h"
#include "Main/Screens.h"
#include "Main/UserFiles.h"
#include "Platform/App.h"

bool ReachMainMenu(GameHarness& h) {
    // No player from an earlier run of the game in this process.
    FreeUsers();
    g_CurrentUser = -1;
    if (!h.Start()) return false;
    return h.RunUntil([] { return g_Screen == SCREEN_MAINMENU && !g_TransitionActive; }, 60 * 30) > 0;
}

// Waits until the layer is shown and fully faded in.
bool WaitShown(GameHarness& h, const char* layer) {
    return h.RunUntil(
               [layer] {
                   CLayer* l = g_ControlsManager.FindShownLayer(layer);
                   return l && l->alpha >= 1.0f;
               },
               120) > 0;
}

// A real mouse click in the middle of a control of a shown layer.
bool ClickControl(GameHarness& h, const char* layer, const char* control) {
    CLayer* l = g_ControlsManager.FindShownLayer(layer);
    CCtrlBase* c = l ? l->FindControl(control) : nullptr;
    if (!c) return false;
    const IntRect f0 = c->F(0);
    const int32_t h0 = f0.height > 0 ? f0.height : c->H;
    h.Click(l->X + c->X + c->W / 2, l->Y + c->Y + f0.y + h0 / 2);
    h.Step();  // the button reports in the frame after the release
    return true;
}

bool DismissPopup(GameHarness& h) {
    if (h.RunUntil([] { return g_ControlsManager.m_PopupState == 2; }, 120) < 0) return false;
    const IntRect r = g_ControlsManager.m_PopupRect;
    h.Click(r.x + r.width / 2, r.y + r.height / 2);
    return h.RunUntil([] { return g_ControlsManager.m_PopupState == 0; }, 120) >= 0;
}

// At the main menu of a new user folder: types the name and presses the
// new-player button.
void CreatePlayerByTyping(GameHarness& h, const char* name) {
    ASSERT_TRUE(WaitShown(h, "LAYER_ID_ADDUSER"));
    AppInjectText(name);
    h.Step();
    ASSERT_TRUE(ClickControl(h, "LAYER_ID_ADDUSER", "CTRL_BUT_NEWPLAYER"));
    h.Run(30);
}

bool WaitMap(GameHarness& h, int32_t view) {
    return h.RunUntil(
               [view] {
                   return !g_TransitionActive && g_Screen == SCREEN_INTERLEVEL && g_Interlevel.m_View == view &&
                          g_Interlevel.m_Step == INTERLEVEL_STEP_ACTIVE;
               },
               60 * 5) > 0;
}

bool WaitScreen(GameHarness& h, int32_t screen) {
    return h.RunUntil([screen] { return !g_TransitionActive && g_Screen == screen; }, 60 * 5) > 0;
}

void ClickChapter(GameHarness& h, int chapter) { h.Click(512 + (chapter - g_Interlevel.m_Page - 1) * 290, 384); }

void ClickLevel(GameHarness& h, int level) { h.Click(175 + 135 * (level % 6), 200 + 135 * ((level % 24) / 6)); }

bool OpenChapter(GameHarness& h, int chapter, int settleFrames) {
    const IntRect play = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_PLAY);
    h.Click(play.x + play.width / 2, play.y + play.height / 2);
    if (!WaitMap(h, INTERLEVEL_VIEW_CHAPTERS)) return false;
    if (settleFrames > 0) h.Run(settleFrames);
    ClickChapter(h, chapter);
    return WaitMap(h, INTERLEVEL_VIEW_LEVELS);
}

bool ConfirmLeaveLevel(GameHarness& h) {
    AppInjectKey(VK_ESCAPE, true, false);
    AppInjectKey(VK_ESCAPE, false, false);
    return WaitShown(h, "LAYER_ID_INGAME") && ClickControl(h, "LAYER_ID_INGAME", "CTRL_BUT_IGM_EXIT") &&
           WaitShown(h, "LAYER_ID_IGM_EXITGAME") && ClickControl(h, "LAYER_ID_IGM_EXITGAME", "CTRL_BUT_IGM_EXITOK") &&
           g_TransitionActive && g_TransitionPhase == 0 && g_RequestedScreen == SCREEN_INTERLEVEL;
}

bool LeaveLevelThroughMenu(GameHarness& h) { return ConfirmLeaveLevel(h) && WaitMap(h, INTERLEVEL_VIEW_LEVELS); }

std::u16string QuitQuestion(GameHarness& h) {
    const IntRect spot = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_QUIT);
    h.Click(spot.x + spot.width / 2, spot.y + spot.height / 2);
    if (!WaitShown(h, "LAYER_ID_EXITGAME")) return u"(no quit box)";
    CLayer* box = g_ControlsManager.FindShownLayer("LAYER_ID_EXITGAME");
    std::u16string text;
    for (const CCtrlBase* c : box->controls)
        if (c->kind == CTRL_KIND_LABEL) text = g_StringsManager.GetText(c->string);
    if (!ClickControl(h, "LAYER_ID_EXITGAME", "CTRL_BUT_CANCEL")) return u"(the box does not close)";
    h.Run(30);
    return text;
}

UserProgress SavedProgress(GameHarness& h, const char* name) {
    UserProgress p{};
    std::ifstream in(h.UserFolder() + name + ".sav", std::ios::binary);
    in.read(reinterpret_cast<char*>(&p), sizeof p);
    return p;
}
