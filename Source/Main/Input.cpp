// Mouse and keyboard input of the shell: the polled mouse state, the button
// state machine, the smoothed movement, keys, typed characters, the cursor
// policy, Alt+F4 and the in-game menu opener.
#include "Main/Input.h"

#include "Engine/Box.h"
#include "Engine/ControlsManager.h"
#include "Engine/Playground.h"
#include "Main/Screens.h"
#include "Platform/System.h"

bool g_CustomCursor = false;
bool g_QuitRequested = false;

namespace {
int32_t g_PrevMouseX = 0, g_PrevMouseY = 0;

// 0 -> 1 -> 2 while down (2 and 3 stay); 2 -> 3 and anything else -> 0 while up.
// True when the state went from 0 to 1.
bool Advance(int32_t& state, bool down) {
    if (down) {
        if (state == 0) {
            state = 1;
            return true;
        }
        if (state == 1) state = 2;
        return false;
    }
    state = state == 2 ? 3 : 0;
    return false;
}

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_XBUTTONUP; }
}  // namespace

void MouseProc(bool left, bool right, bool, bool, bool, int32_t wheelDelta, int32_t x, int32_t y) {
    g_MouseX = x;
    g_MouseY = y;
    g_MouseXf = static_cast<float>(x);
    g_MouseYf = static_cast<float>(y);
    g_MouseLeftDown = left;
    g_MouseRightDown = right;
    if (wheelDelta != 0) g_Box.OnMouseWheel(wheelDelta);
}

void UpdateMouseButtons() {
    if (Advance(g_MouseLeft, g_MouseLeftDown)) g_MouseVelocity[0] = 0.0f;
    Advance(g_MouseRight, g_MouseRightDown);
}

void UpdateMouseMovement() {
    const int32_t dx = g_MouseX - g_PrevMouseX;
    const int32_t dy = g_MouseY - g_PrevMouseY;
    g_PrevMouseX = g_MouseX;
    g_PrevMouseY = g_MouseY;
    g_MouseVelocity[0] = 0.8f * g_MouseVelocity[0] + 0.2f * static_cast<float>(dx);
    g_MouseVelocity[1] = 0.8f * g_MouseVelocity[1] + 0.2f * static_cast<float>(dy);
}

void KeyboardProc(UINT key, bool keyDown, bool altDown) {
    if (!keyDown) return;
    if (altDown && key == VK_F4 && !g_QuitRequested) {
        // Quits at once; nothing is saved.
        g_QuitRequested = true;
        PostQuitMessage(0);
        return;
    }
    g_ControlsManager.OnKey(static_cast<int32_t>(key));
    if (key == VK_ESCAPE) ShowInGameMenu();
}

LRESULT MsgProc(HWND, UINT message, WPARAM wParam, LPARAM, bool*) {
    switch (message) {
    case WM_CREATE:
        TrackMouseLeave();
        return 0;
    case WM_CLOSE:
        g_QuitRequested = true;
        DXUTSetShortcutKeySettings(true, true);
        return 0;
    case WM_SETCURSOR:
        if (g_CustomCursor && !g_MouseOutside) RemoveSystemCursor();
        else SetArrowCursor();
        return 1;
    case WM_CHAR:
        g_ControlsManager.OnChar(static_cast<WCHAR>(wParam));
        return 0;
    case WM_MOUSELEAVE:
        g_MouseOutside = true;
        SetArrowCursor();
        g_ControlsManager.HideTooltip(true);
        return 0;
    default:
        break;
    }
    if (IsMouseMessage(message)) {
        if (g_CustomCursor) RemoveSystemCursor();
        if (g_MouseOutside) {
            g_MouseOutside = false;
            RemoveSystemCursor();
            TrackMouseLeave();
            return 1;
        }
    }
    return 0;
}

void ShowInGameMenu() {
    const bool allowed = (g_Screen == SCREEN_LEVEL && g_Playground.m_State == BOARD_STATE_PLAYING) ||
                         (g_Screen == SCREEN_MINIGAME && g_Box.gameState == 0);
    // While the fade to black runs the screen is being left (the level was
    // exited): the menu would open over it and could send it elsewhere.
    if (!allowed || FadingToBlack()) return;
    if (!g_ControlsManager.m_InputBlocked) {
        g_Playground.ClearSelection(1);
        g_ControlsManager.ShowLayer("LAYER_ID_INGAME", 0.0f, kScreenCentreX, kScreenCentreY);
    }
    g_ControlsManager.HideTooltip(false);
}
