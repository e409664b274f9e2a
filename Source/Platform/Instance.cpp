// The single-instance lock file, held with flock for the life of the process.
#include "Platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Platform/Files.h"
#include "Platform/Text.h"
#include "Platform/UserFolder.h"

namespace {
int g_LockFd = -1;

std::string LockFolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    // No runtime folder: the per-user data folder (the same one the game
    // chooses later; choosing it creates only folders, never a file).
    std::u16string exe = GetExecutablePathW();
    size_t cut = exe.rfind(u'\\');
    exe = cut == std::u16string::npos ? std::u16string() : exe.substr(0, cut + 1);
    WCHAR user[MAX_PATH];
    if (!ChooseUserFolder(exe.c_str(), user, MAX_PATH)) return "";
    std::string native = NativePath(user);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}
}  // namespace

InstanceLock AcquireInstanceLock(const WCHAR* name) {
    if (g_LockFd >= 0) return InstanceLock::Acquired;
    std::string folder = LockFolder();
    if (folder.empty()) return InstanceLock::Unavailable;
    std::string path = folder + "/" + Utf16ToUtf8(name ? name : u"instance") + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return InstanceLock::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        return err == EWOULDBLOCK ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
    }
    g_LockFd = fd;
    return InstanceLock::Acquired;
}

void ReleaseInstanceLock() {
    if (g_LockFd >= 0) {
        flock(g_LockFd, LOCK_UN);
        close(g_LockFd);
        g_LockFd = -1;
    }
}
