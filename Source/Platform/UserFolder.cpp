#include "Platform/UserFolder.h"

#include <cstdlib>
#include <string>

#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

// Creates every level of an absolute native folder path.
bool CreateLevels(const std::string& native) {
    if (native.empty() || native[0] != '/') return false;
    size_t pos = 1;
    while (pos <= native.size()) {
        size_t next = native.find('/', pos);
        if (next == std::string::npos) next = native.size();
        std::u16string level = GamePath(native.substr(0, next));
        if (!CreateFolderW(level.c_str())) return false;
        pos = next + 1;
    }
    return true;
}

}  // namespace

bool ChooseUserFolder(const WCHAR* exeFolder, WCHAR* out, size_t cch) {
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
    if (!base.empty()) {
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        std::string folder = base + "/Quillfen/Velmora";
        std::u16string game = GamePath(folder) + u"\\";
        // A folder whose path does not fit is refused, never cut (a cut path
        // would name another folder); nothing is created for it.
        if (game.size() < cch && CreateLevels(folder) && SUCCEEDED(StringCchCopyW(out, cch, game.c_str())))
            return true;
    }
    // Fallback: beside the executable.
    std::u16string fallback = std::u16string(exeFolder ? exeFolder : u"") + u"UserData\\";
    if (FAILED(StringCchCopyW(out, cch, fallback.c_str()))) {
        if (cch) out[0] = 0;
        return false;
    }
    CreateFolderW(out);
    return true;
}
