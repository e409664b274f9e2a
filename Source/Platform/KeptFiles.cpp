#include "Platform/KeptFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Platform/Files.h"

namespace {

// The files kept this way are the player's own small files; anything larger
// than this is not copied by bytes.
constexpr size_t kMaxCopiedBytes = size_t(64) << 20;

}  // namespace

bool IsStoredFileW(const WCHAR* path) {
    struct stat st{};
    return path && stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool KeepFileCopyW(const WCHAR* path, const WCHAR* keptPath) {
    const std::string from = NativePath(path);
    const std::string to = NativePath(keptPath);
    if (from.empty() || to.empty() || !IsStoredFileW(path)) return false;
    // The link is made under a passing name and renamed into place, so an
    // older copy is replaced in one step.
    const std::string fresh = to + ".new";
    unlink(fresh.c_str());
    if (link(from.c_str(), fresh.c_str()) == 0) {
        const bool renamed = rename(fresh.c_str(), to.c_str()) == 0;
        // When the copy is already a link to this very file, the rename does
        // nothing and leaves the passing name behind.
        unlink(fresh.c_str());
        return renamed;
    }
    std::vector<uint8_t> bytes;
    return ReadWholeFileW(path, bytes, kMaxCopiedBytes) && WriteFileAtomicW(keptPath, bytes.data(), bytes.size());
}
