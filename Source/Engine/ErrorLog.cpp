#include "Engine/ErrorLog.h"

#include <cstdarg>
#include <cstdio>

#include "Engine/Common.h"
#include "Platform/Files.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {

FILE* OpenLog(const char* mode) {
    WCHAR path[MAX_PATH];
    if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%serror.log", g_UserFolder))) return nullptr;
    if (!g_UserFolder[0]) return nullptr;
    return OpenFileW(path, mode);
}

void WriteEntry(const std::string& text) {
    FILE* f = OpenLog("at");
    if (!f) return;
    char stamp[9];
    GetLocalTimeText(stamp);
    fprintf(f, "%s\t", stamp);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

}  // namespace

void ResetErrorLog() {
    FILE* f = OpenLog("wt");
    if (f) fclose(f);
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
        StringCchCatW(message, kMessage, u"\nThe Application will now exit!\n");
        ShowMessageBox(message, u"Critical Error!", MB_OK | MB_ICONERROR);
        PostQuitMessage(-3);
    } else {
        StringCchPrintfW(addition, MAX_PATH, u"\nWARNING in %s line %d\n", file, line);
        StringCchCatW(message, kMessage, addition);
        WriteErrorLogW(u"%s", message);
    }
}
