// POSIX files under the game's path convention.
#include "Platform/Files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Text.h"

std::string NativePath(const WCHAR* path) {
    std::string s = Utf16ToUtf8(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::u16string GamePath(const std::string& nativePath) {
    std::u16string s = Utf8ToUtf16(nativePath);
    for (char16_t& c : s)
        if (c == u'/') c = u'\\';
    return s;
}

FILE* OpenFileW(const WCHAR* path, const char* mode) {
    if (!path || !*path) return nullptr;
    std::string m;
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m.push_back(*p);
    std::string native = NativePath(path);
    FILE* f = fopen(native.c_str(), m.c_str());
    if (!f) return nullptr;
    // A folder opens for reading on Linux; the game expects a failure.
    struct stat st{};
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        return nullptr;
    }
    return f;
}

FILE* OpenPrivateFileW(const WCHAR* path) {
    std::string native = NativePath(path);
    if (native.empty()) return nullptr;
    // O_NONBLOCK so that a FIFO planted under the name cannot hang the open;
    // anything but a regular file is refused before it is written.
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return nullptr;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    // An older file keeps its mode on open: make it private as well.
    if ((st.st_mode & 077) != 0) fchmod(fd, 0600);
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
}

bool FileExistsW(const WCHAR* path) {
    struct stat st{};
    return stat(NativePath(path).c_str(), &st) == 0;
}

bool DeleteFileW(const WCHAR* path) { return unlink(NativePath(path).c_str()) == 0; }

bool CreateFolderW(const WCHAR* path) {
    std::string native = NativePath(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (mkdir(native.c_str(), 0700) == 0) return true;
    struct stat st{};
    return errno == EEXIST && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFileW(const WCHAR* path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = OpenFileW(path, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

bool WriteFileAtomicW(const WCHAR* path, const void* data, size_t size) {
    std::string target = NativePath(path);
    if (target.empty()) return false;
    std::string fresh = target + ".new";
    unlink(fresh.c_str());  // a leftover of an interrupted save
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        ssize_t w = write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(fresh.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        unlink(fresh.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = target.substr(0, target.find_last_of('/') + 1);
    if (dir.empty()) dir = ".";
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

namespace {
std::u16string& ExecutablePathOverride() {
    static std::u16string path;
    return path;
}
}  // namespace

void SetExecutablePathOverride(const std::u16string& path) { ExecutablePathOverride() = path; }

std::u16string GetExecutablePathW() {
    if (!ExecutablePathOverride().empty()) return ExecutablePathOverride();
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return u"";
    buf[n] = 0;
    return GamePath(buf);
}
