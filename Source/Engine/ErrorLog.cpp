#include "Engine/ErrorLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

void ReportError(int32_t level, const char* sourceFile, int32_t line, const WCHAR* format, ...) {
    constexpr size_t kMessage = 2048;
    WCHAR message[kMessage];
    va_list ap;
    va_start(ap, format);
    int n = VSNWPrintf(message, kMessage - 1, format ? format : u"", ap);
    va_end(ap);
    if (n < 0 || n >= static_cast<int>(kMessage - 1)) message[kMessage - 1] = 0;
    if (n >= 0 && n < static_cast<int>(kMessage - 1)) message[n] = 0;

    WCHAR file[MAX_PATH];
    StringCchCopyW(file, MAX_PATH, NarrowToWide(sourceFile ? sourceFile : "").c_str());

    WCHAR addition[MAX_PATH];
    if (level == REPORT_CRITICAL) {
        StringCchPrintfW(addition, MAX_PATH, u"\nCRITICAL ERROR in %s line %d\n", file, line);
        StringCchCatW(message, kMessage, addition);
        WriteErrorLogW(u"%s", message);
        // One failure, one box: the game is already on its way out after the
        // first critical report of a run (a loader's, say), so a caller that
        // reports the same failure again (the screen switcher) is logged only.
        if (!g_CriticalReported) {
            StringCchCatW(message, kMessage, u"\nThe Application will now exit!\n");
            ShowMessageBox(message, u"Critical Error!", MB_OK | MB_ICONERROR);
        }
        g_CriticalReported = true;
        PostQuitMessage(-3);
    } else {
        StringCchPrintfW(addition, MAX_PATH, u"\nWARNING in %s line %d\n", file, line);
        StringCchCatW(message, kMessage, addition);
        WriteErrorLogW(u"%s", message);
    }
}

void ClearCriticalErrorFlag() { g_CriticalReported = false; }

int ExitCodeAfterReports(int code) {
    // Only an ordinary end becomes a failure: a code that tells of a failure
    // of its own (no device) stays as it is.
    return code == 0 && g_CriticalReported ? EXIT_CODE_CRITICAL_ERROR : code;
}
