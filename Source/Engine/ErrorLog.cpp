// The error log and ReportError: the log's path, its entries (a time stamp,
// a tab, the message), the once-told failure of a log that cannot be written,
// and the report's message with its addition, cut to fit.
#include "Engine/ErrorLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Engine/Common.h"
#include "Platform/Files.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {

bool g_CriticalReported = false;
// A log that cannot be written is told once per run on the error stream:
// the run's reports then reach nobody else.
bool g_LogFailureTold = false;

void TellLogFailure(const WCHAR* path, const char* what, int error) {
    if (g_LogFailureTold) return;
    g_LogFailureTold = true;
    if (!path) {
        fprintf(stderr, "error log: no user folder; this run keeps no error log\n");
        return;
    }
    fprintf(stderr, "error log: cannot %s %s: %s; this run keeps no error log\n", what, NativePath(path).c_str(),
            strerror(error));
}

// The log's path, false when there is none (no user folder, or a folder
// whose path leaves no room for the name).
bool LogPath(WCHAR (&path)[MAX_PATH]) {
    return g_UserFolder[0] && SUCCEEDED(StringCchPrintfW(path, MAX_PATH, u"%serror.log", g_UserFolder));
}

// Opens the log, or tells why it cannot be had.
FILE* OpenLog(const char* mode, WCHAR (&path)[MAX_PATH]) {
    if (!LogPath(path)) {
        TellLogFailure(nullptr, "open", 0);
        return nullptr;
    }
    errno = 0;
    FILE* f = OpenFileW(path, mode);
    if (!f) TellLogFailure(path, "open", errno);
    return f;
}

// Closes the log after writing (errno cleared before the writes): a write
// that failed on its way is told; a full disk shows only here, when the
// buffered bytes go out.
void CloseLog(FILE* f, const WCHAR* path, bool written) {
    written = written && !ferror(f);
    int error = written ? 0 : errno;
    if (fclose(f) != 0) {
        if (written) error = errno;
        written = false;
    }
    if (!written) TellLogFailure(path, "write", error ? error : EIO);
}

void WriteEntry(const std::string& text) {
    WCHAR path[MAX_PATH];
    FILE* f = OpenLog("at", path);
    if (!f) return;
    char stamp[9];
    GetLocalTimeText(stamp);
    errno = 0;
    bool written = fprintf(f, "%s\t", stamp) >= 0;
    written = fwrite(text.data(), 1, text.size(), f) == text.size() && written;
    CloseLog(f, path, written);
}

}  // namespace

void ResetErrorLog() {
    // A new run: a log that still cannot be had is told again.
    g_LogFailureTold = false;
    WCHAR path[MAX_PATH];
    FILE* f = OpenLog("wt", path);
    if (f) CloseLog(f, path, true);
}

void WriteErrorLogA(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = VFormatA(format, ap);
    va_end(ap);
    WriteEntry(text);
}

void WriteErrorLogW(const WCHAR* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::u16string text = VFormatW(format, ap);
    va_end(ap);
    WriteEntry(Utf16ToUtf8(text));
}

namespace {

// A message of more than room characters loses its middle, marked, so that
// both ends stay: what the message is about and its reason, which most
// messages give after the name or path they insert. A pair of surrogates is
// never split.
void FitMessage(std::u16string& message, size_t room) {
    static const std::u16string kMark = u" [...] ";
    if (message.size() <= room) return;
    if (room <= kMark.size()) {
        message.resize(room);
        return;
    }
    const size_t keep = room - kMark.size();
    size_t head = keep / 2;
    size_t tail = keep - head;
    auto high = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    auto low = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    if (head > 0 && high(message[head - 1])) --head;
    if (tail > 0 && low(message[message.size() - tail])) --tail;
    message = message.substr(0, head) + kMark + message.substr(message.size() - tail);
}

}  // namespace

void ReportError(int32_t level, const char* sourceFile, int32_t line, const WCHAR* format, ...) {
    // A message and its addition take at most 2047 characters.
    constexpr size_t kMessage = 2048;
    va_list ap;
    va_start(ap, format);
    std::u16string message = VFormatW(format ? format : u"", ap);
    va_end(ap);

    WCHAR file[MAX_PATH];
    StringCchCopyW(file, MAX_PATH, NarrowToWide(sourceFile ? sourceFile : "").c_str());

    WCHAR addition[MAX_PATH];
    const bool critical = level == REPORT_CRITICAL;
    if (critical) StringCchPrintfW(addition, MAX_PATH, u"\nCRITICAL ERROR in %s line %d\n", file, line);
    else StringCchPrintfW(addition, MAX_PATH, u"\nWARNING in %s line %d\n", file, line);
    static const std::u16string kExitLine = u"\nThe Application will now exit!\n";
    // The message gives way to the addition (and, for the box, the exit
    // line), which say where the report comes from.
    const size_t used = WStrLen(addition) + (critical ? kExitLine.size() : 0);
    FitMessage(message, kMessage - 1 - used);
    message += addition;
    WriteErrorLogW(u"%s", message.c_str());
    if (critical) {
        // One failure, one box: the game is already on its way out after the
        // first critical report of a run (a loader's, say), so a caller that
        // reports the same failure again (the screen switcher) is logged only.
        if (!g_CriticalReported) {
            message += kExitLine;
            ShowMessageBox(message.c_str(), u"Critical Error!", MB_OK | MB_ICONERROR);
        }
        g_CriticalReported = true;
        PostQuitMessage(-3);
    }
}

void ClearCriticalErrorFlag() { g_CriticalReported = false; }

int ExitCodeAfterReports(int code) {
    // Only an ordinary end becomes a failure: a code that tells of a failure
    // of its own (no device) stays as it is.
    return code == 0 && g_CriticalReported ? EXIT_CODE_CRITICAL_ERROR : code;
}
