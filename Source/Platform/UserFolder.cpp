// The choice of the per-user folder: $XDG_DATA_HOME (or ~/.local/share)
// followed by Quillfen/Velmora, each level created, else UserData beside the
// game, with a note that says why the first could not be used.
#include "Platform/UserFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

// Why the folder level at native could not be had (mkdir's error was error).
std::string LevelFault(const std::string& native, int error) {
    struct stat st{};
    if (lstat(native.c_str(), &st) == 0) {
        struct stat target{};
        if (S_ISLNK(st.st_mode) && stat(native.c_str(), &target) != 0)
            return native + " is a symbolic link to nothing";
        if (S_ISREG(st.st_mode)) return native + " is a plain file, not a folder";
        if (S_ISLNK(st.st_mode) && !S_ISDIR(target.st_mode)) return native + " is a symbolic link to something not a folder";
        if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) return native + " is not a folder";
    }
    return native + " cannot be created: " + strerror(error);
}

// Creates every level of an absolute native folder path; on failure, why.
bool CreateLevels(const std::string& native, std::string& fault) {
    if (native.empty() || native[0] != '/') return false;
    size_t pos = 1;
    while (pos <= native.size()) {
        size_t next = native.find('/', pos);
        if (next == std::string::npos) next = native.size();
        const std::string level = native.substr(0, next);
        errno = 0;
        if (!CreateFolderW(GamePath(level).c_str())) {
            fault = LevelFault(level, errno);
            return false;
        }
        pos = next + 1;
    }
    return true;
}

}  // namespace

bool ChooseUserFolder(const WCHAR* exeFolder, WCHAR* out, size_t cch, std::string* note) {
    if (note) note->clear();
    std::string base;
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = getenv("HOME");
        if (home && home[0] == '/') {
            std::string h = home;
            while (!h.empty() && h.back() == '/') h.pop_back();
            base = h + "/.local/share";
        }
    }
    std::string wanted, fault;
    if (base.empty()) {
        wanted = "$XDG_DATA_HOME/Quillfen/Velmora";
        fault = "neither XDG_DATA_HOME nor HOME names an absolute folder";
    } else {
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        wanted = base + "/Quillfen/Velmora";
        std::u16string game = GamePath(wanted) + u"\\";
        // A folder whose path does not fit is refused, never cut (a cut path
        // would name another folder); nothing is created for it.
        if (game.size() >= cch) fault = "its path is too long";
        else if (CreateLevels(wanted, fault) && SUCCEEDED(StringCchCopyW(out, cch, game.c_str()))) return true;
        if (fault.empty()) fault = "it cannot be created";
    }
    // Fallback: beside the executable.
    std::u16string fallback = std::u16string(exeFolder ? exeFolder : u"") + u"UserData\\";
    if (FAILED(StringCchCopyW(out, cch, fallback.c_str()))) {
        if (cch) out[0] = 0;
        if (note) *note = "The user folder " + wanted + " cannot be used (" + fault + "), nor the folder beside the game.\n";
        return false;
    }
    const bool made = CreateFolderW(out);
    if (note)
        *note = "The user folder " + wanted + " cannot be used (" + fault + "); using " + NativePath(out) +
                (made ? " instead.\n" : " instead, which cannot be created either.\n");
    return true;
}
