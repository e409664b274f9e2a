#include "Platform/KeptFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Platform/Files.h"

namespace {

// The files kept this way are the player's own small files; anything larger
// than this is not copied by bytes.
constexpr off_t kMaxCopiedBytes = 64 << 20;

bool ReadAll(const std::string& native, std::vector<uint8_t>& out) {
    int fd = OpenRegularFile(native, O_RDONLY);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && st.st_size <= kMaxCopiedBytes;
    out.clear();
    uint8_t buf[65536];
    while (ok) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out.insert(out.end(), buf, buf + n);
        if (out.size() > static_cast<size_t>(kMaxCopiedBytes)) ok = false;
    }
    close(fd);
    return ok;
}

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
    return ReadAll(from, bytes) && WriteFileAtomicW(keptPath, bytes.data(), bytes.size());
}
