// Tick count, clock, sleeping, message boxes and the quit request on POSIX.
#include "Platform/System.h"

#include <csignal>
#include <cstdio>
#include <ctime>

#include "Platform/Text.h"

// Seconds and nanoseconds are combined in 64 bits and then cut to 32 bits, so the count wraps
// after about 49.7 days; for example, tv_sec 5 and tv_nsec 250000000 give 5250.
DWORD GetTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

double GetHighResTime() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void GetLocalTimeText(char out[9]) {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // Each field is reduced modulo its range so that it prints as two digits and the text fits the
    // 8 characters plus terminator; seconds use 61 because tm_sec may be 60 in a leap second.
    snprintf(out, 9, "%02u:%02u:%02u", unsigned(local.tm_hour) % 24u, unsigned(local.tm_min) % 60u, unsigned(local.tm_sec) % 61u);
}

void SleepMs(DWORD ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep stores the unslept rest in ts, so the loop
    // resumes with what remains rather than starting the whole delay again.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

namespace {
MessageBoxHandler& Handler() {
    // A function-local static is built on first use, so setting a handler does not depend on the
    // order in which files are statically initialised.
    static MessageBoxHandler handler;
    return handler;
}
bool g_QuitPosted = false;
int g_QuitCode = 0;
}  // namespace

int ShowMessageBox(const WCHAR* text, const WCHAR* caption, UINT type) {
    if (Handler()) return Handler()(text, caption, type);
    fprintf(stderr, "[%s]\n%s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
    // The low four bits hold the button set; MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0xF is
    // 4, so the answer is IDYES.
    return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }
bool HasMessageBoxHandler() { return static_cast<bool>(Handler()); }

void PostQuitMessage(int code) {
    // A later post replaces the earlier code, and the flag stays set until ClearQuitMessage.
    g_QuitPosted = true;
    g_QuitCode = code;
}
bool IsQuitPosted() { return g_QuitPosted; }
int PostedQuitCode() { return g_QuitCode; }
void ClearQuitMessage() {
    g_QuitPosted = false;
    g_QuitCode = 0;
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
