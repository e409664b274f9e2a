// The real game started for a benchmark: a temporary user and runtime folder,
// message boxes printed instead of shown, the generated data beside a stand-in
// executable, headless unless a window is asked for; the way to the main menu
// with a new player; and its end, which removes the folder.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "Engine/ControlsManager.h"
#include "Main/Screens.h"

#include "Main/Startup.h"
#include "Platform/App.h"
#include "Platform/Files.h"
#include "Platform/Instance.h"
#include "Platform/System.h"
#include "Platform/Text.h"

class BenchGame {
public:
    // Starts the game up to its loop; false (with a message) when it does not.
    bool Start(bool headless = true) {
        char tmpl[] = "/tmp/velmora-bench-XXXXXX";
        const char* root = mkdtemp(tmpl);
        if (!root) return false;
        m_Root = root;
        setenv("XDG_DATA_HOME", (m_Root + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SetMessageBoxHandler([](const WCHAR* text, const WCHAR* caption, UINT) {
            fprintf(stderr, "[%s] %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
            return IDOK;
        });
        if (headless) AppSetHeadless(HeadlessOptions{});
        SetExecutablePathOverride(GamePath(std::string(VELMORA_GAME_DIR) + "/Velmora"));
        int code = 0;
        if (!StartGame(nullptr, &code) || !DXUTMainLoopBegin()) {
            fprintf(stderr, "the game did not start (exit code %d)\n", code);
            return false;
        }
        m_Running = true;
        return true;
    }
    // Loop passes until done() holds (checked after each); false when it did
    // not within maxFrames or the loop ended.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (!DXUTMainLoopStep()) return false;
            if (done()) return true;
        }
        return false;
    }
    // Runs to the main menu and makes a player there as at a first start: the
    // name typed into the new-player box and confirmed with Return. False
    // (with a message) when it does not get there.
    static bool ReachMenuWithNewPlayer(const char* name) {
        bool ok = RunUntil([] { return g_Screen == SCREEN_MAINMENU && !g_TransitionActive; }, 60 * 30);
        ok = ok && RunUntil([] {
                 CLayer* l = g_ControlsManager.FindShownLayer("LAYER_ID_ADDUSER");
                 return l && l->alpha >= 1.0f;
             }, 120);
        if (ok) {
            AppInjectText(name);
            DXUTMainLoopStep();
            AppInjectKey(VK_RETURN, true, false);
            AppInjectKey(VK_RETURN, false, false);
            ok = RunUntil([] { return !g_ControlsManager.FindShownLayer("LAYER_ID_ADDUSER"); }, 120);
            for (int i = 0; i < 60; ++i) DXUTMainLoopStep();  // the layer's fade and the greeting
        }
        if (!ok) fprintf(stderr, "the main menu with a new player was not reached\n");
        return ok;
    }
    // Cleans the game up and removes the folder.
    void End() {
        if (m_Running) {
            EndGame();
            ReleaseInstanceLock();
            m_Running = false;
        }
        std::error_code ec;
        if (!m_Root.empty()) std::filesystem::remove_all(m_Root, ec);
        m_Root.clear();
    }

private:
    std::string m_Root;
    bool m_Running = false;
};
