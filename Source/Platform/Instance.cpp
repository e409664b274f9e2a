// The single-instance lock files, held with flock for the life of the
// process: the instance's own and the user folder's.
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
int g_LockFd = -1;        // the instance lock
int g_FolderLockFd = -1;  // the user folder's lock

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

// Takes the lock file at path into fd (kept open for the run).
InstanceLock Acquire(const std::string& path, int& fd) {
    if (fd >= 0) return InstanceLock::Acquired;
    int f = OpenRegularFile(path, O_RDWR | O_CREAT | O_NOFOLLOW);
    if (f < 0) return InstanceLock::Unavailable;
    if (flock(f, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(f);
        return err == EWOULDBLOCK ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
    }
    fd = f;
    return InstanceLock::Acquired;
}

void Release(int& fd) {
    if (fd >= 0) {
        flock(fd, LOCK_UN);
        close(fd);
        fd = -1;
    }
}
}  // namespace

InstanceLock AcquireInstanceLock(const WCHAR* name) {
    if (g_LockFd >= 0) return InstanceLock::Acquired;
    std::string folder = LockFolder();
    if (folder.empty()) return InstanceLock::Unavailable;
    return Acquire(folder + "/" + Utf16ToUtf8(name ? name : u"instance") + ".lock", g_LockFd);
}

InstanceLock AcquireUserFolderLock(const WCHAR* userFolder) {
    if (!userFolder || !*userFolder) return InstanceLock::Unavailable;
    std::string folder = NativePath(userFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return Acquire(folder + "/Velmora.lock", g_FolderLockFd);
}

void ReleaseInstanceLock() {
    Release(g_LockFd);
    Release(g_FolderLockFd);
}
