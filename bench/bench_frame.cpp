// Where a frame's time goes on the software renderer: the real game headless
// on its main menu (a new player made first; also with the window inactive)
// and on the chapter map, then the particle benchmark's scene. For each, the CPU time per frame and the
// drawing broken down by kind of draw and blend: draws, pixels covered and
// time per frame, and how many draws cover the whole screen.
//
//   build/release/bench/bench_frame [frames per scene]
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "Engine/Back.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Main/Screens.h"
#include "Main/Startup.h"
#include "ParticleScene.h"
#include "Platform/App.h"
#include "Platform/Files.h"
#include "Platform/Instance.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {

double Now(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (!DXUTMainLoopStep()) return false;
        if (done()) return true;
    }
    return false;
}

void Click(int32_t x, int32_t y) {
    AppInjectMouseMove(x, y);
    AppInjectMouseButton(0, true, x, y);
    DXUTMainLoopStep();
    AppInjectMouseButton(0, false, x, y);
    DXUTMainLoopStep();
    DXUTMainLoopStep();  // a button reports in the frame after the release
}

bool ClickControl(const char* layer, const char* control) {
    CLayer* l = g_ControlsManager.FindShownLayer(layer);
    CCtrlBase* c = l ? l->FindControl(control) : nullptr;
    if (!c) return false;
    const IntRect f0 = c->F(0);
    Click(l->X + c->X + c->W / 2, l->Y + c->Y + f0.y + (f0.height > 0 ? f0.height : c->H) / 2);
    return true;
}

void Report(const char* name, int frames, double cpu, const DrawProfile& p) {
    std::printf("%s: %.3f ms CPU per frame over %d frames\n", name, 1000.0 * cpu / frames, frames);
    std::printf("  %-18s %-12s %8s %10s %12s %9s\n", "draw", "blend", "draws", "full-scr.", "Mpixels", "ms");
    double drawn = 0;
    for (int k = 0; k < DrawProfile::KindCount; ++k)
        for (int b = 0; b < DrawProfile::BlendCount; ++b) {
            const DrawProfile::Entry& e = p.entries[k][b];
            if (!e.draws) continue;
            drawn += e.seconds;
            std::printf("  %-18s %-12s %8.1f %10.2f %12.3f %9.3f\n", DrawProfile::KindName(k),
                        DrawProfile::BlendName(b), static_cast<double>(e.draws) / frames,
                        static_cast<double>(e.fullScreen) / frames, e.pixels / frames / 1e6,
                        1000.0 * e.seconds / frames);
        }
    std::printf("  (per frame; the draws together %.3f ms)\n", 1000.0 * drawn / frames);
}

// Measures frames of the running game on the current screen.
void MeasureGame(const char* name, int frames) {
    IDirect3DDevice9* device = DXUTGetD3D9Device();
    DrawProfile profile;
    double cpu = 0;
    for (int i = 0; i < frames; ++i) {
        if (device) device->SetDrawProfile(&profile);
        const double c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        DXUTMainLoopStep();
        cpu += Now(CLOCK_PROCESS_CPUTIME_ID) - c0;
    }
    if (device) device->SetDrawProfile(nullptr);
    Report(name, frames, cpu, profile);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? atoi(argv[1]) : 600;
    char tmpl[] = "/tmp/velmora-bench-XXXXXX";
    const char* root = mkdtemp(tmpl);
    if (!root) return 1;
    setenv("XDG_DATA_HOME", (std::string(root) + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SetMessageBoxHandler([](const WCHAR* text, const WCHAR* caption, UINT) {
        fprintf(stderr, "[%s] %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
        return IDOK;
    });
    AppSetHeadless(HeadlessOptions{});
    SetExecutablePathOverride(GamePath(std::string(VELMORA_GAME_DIR) + "/Velmora"));

    int code = 0;
    if (!StartGame(nullptr, &code) || !DXUTMainLoopBegin()) {
        fprintf(stderr, "the game did not start (exit code %d)\n", code);
        return 1;
    }
    bool ok = RunUntil([] { return g_Screen == SCREEN_MAINMENU && !g_TransitionActive; }, 60 * 30);
    // A new player, as at a first start.
    ok = ok && RunUntil([] {
             CLayer* l = g_ControlsManager.FindShownLayer("LAYER_ID_ADDUSER");
             return l && l->alpha >= 1.0f;
         }, 120);
    if (ok) {
        AppInjectText("Bench");
        DXUTMainLoopStep();
        ok = ClickControl("LAYER_ID_ADDUSER", "CTRL_BUT_NEWPLAYER");
        for (int i = 0; i < 120; ++i) DXUTMainLoopStep();
    }
    if (!ok) {
        fprintf(stderr, "the main menu with a player was not reached\n");
        return 1;
    }
    MeasureGame("main menu", frames);
    // Focus elsewhere: the loop sleeps 100 ms before each frame (not slept
    // here: the headless clock is virtual), so a window costs ten of these a
    // second.
    AppInjectFocus(false);
    for (int i = 0; i < 5; ++i) DXUTMainLoopStep();
    MeasureGame("main menu, window inactive", frames / 4);
    AppInjectFocus(true);
    for (int i = 0; i < 30; ++i) DXUTMainLoopStep();

    const IntRect play = g_Back.m_Sprites.GetFrameRect(3, MENU_SPOT_PLAY);
    Click(play.x + play.width / 2, play.y + play.height / 2);
    if (!RunUntil(
            [] {
                return !g_TransitionActive && g_Screen == SCREEN_INTERLEVEL &&
                       g_Interlevel.m_View == INTERLEVEL_VIEW_CHAPTERS && g_Interlevel.m_Step == INTERLEVEL_STEP_ACTIVE;
            },
            60 * 5)) {
        fprintf(stderr, "the chapter map was not reached\n");
        return 1;
    }
    for (int i = 0; i < 30; ++i) DXUTMainLoopStep();  // the highlights settle
    MeasureGame("chapter map", frames);
    EndGame();
    ReleaseInstanceLock();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);

    ParticleScene scene;
    if (!scene.Open()) return 1;
    auto wall = [] { return Now(CLOCK_MONOTONIC); };
    for (int f = 0; f < 30; ++f) scene.Frame(f, wall, nullptr);  // warm-up
    DrawProfile profile;
    scene.Device()->SetDrawProfile(&profile);
    double cpu = 0;
    for (int f = 30; f < 30 + frames; ++f) {
        const double c0 = Now(CLOCK_PROCESS_CPUTIME_ID);
        scene.Frame(f, wall, nullptr);
        cpu += Now(CLOCK_PROCESS_CPUTIME_ID) - c0;
    }
    scene.Device()->SetDrawProfile(nullptr);
    Report("particle scene (2000 particles, 30 trails)", frames, cpu, profile);
    scene.Close();
    return 0;
}
