// Operating-system services the game uses outside the window: the tick count,
// the high-resolution clock, the local time text, sleeping, modal message boxes
// and the quit request.
#pragma once

#include <functional>

#include "Platform/Types.h"

// Milliseconds from CLOCK_MONOTONIC: differs between runs, used for seeding.
DWORD GetTickCount();
// Seconds from an arbitrary start, high resolution.
double GetHighResTime();
// The local time of day as "HH:MM:SS" (8 characters and a terminator).
void GetLocalTimeText(char out[9]);
void SleepMs(DWORD ms);
// Writes beyond the process's file-size limit fail with an error (which the
// log and the saves handle) instead of the signal ending the process.
void IgnoreFileSizeSignal();

// Message boxes. Type flags and results use the Windows numbers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxHandler = std::function<int(const WCHAR* text, const WCHAR* caption, UINT type)>;
// Shows a modal box and returns the button pressed. Until a handler is set
// (the window layer sets SDL's; tests script their answers) the text goes to
// stderr and the answer is OK, or Yes for a Yes/No box.
int ShowMessageBox(const WCHAR* text, const WCHAR* caption, UINT type);
void SetMessageBoxHandler(MessageBoxHandler handler);
bool HasMessageBoxHandler();

// The quit request: posted by a critical report, the exit button, Alt+F4 and
// closing the window; the frame loop ends at its next message check.
void PostQuitMessage(int code);
bool IsQuitPosted();
int PostedQuitCode();
void ClearQuitMessage();
