// The program's entry and exit: the start-up steps in their order (single
// instance, folders, the DirectX version check, callbacks, InitApp, window
// and device, player files, cursor forcing, full screen, sound, the first
// screen), the loop, and the clean-up before the framework shuts down.
#pragma once

#include "Platform/App.h"

extern HINSTANCE g_hInstance;

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);

// WinMain in its three pieces, for the harness that drives the loop itself:
// the start-up up to the loop (false: the program ends now with *exitCode),
// then the loop, then the clean-up and shutdown, which returns the exit code.
bool StartGame(HINSTANCE instance, int* exitCode);
int EndGame();

bool CheckSingleInstance(const WCHAR* name);
HRESULT InitApp();
void InitSound();
void CleanupApp();

// 9.0c and later pass; a blank letter is too old.
bool IsDirectXVersionTooOld(int major, int minor, WCHAR letter);
// The text of the "Minimum Requirements" prompt for a too old version.
constexpr int DIRECTX_PROMPT_CHARS = 2048;
void FormatDirectXPrompt(WCHAR out[DIRECTX_PROMPT_CHARS], int major, int minor, WCHAR letter);
