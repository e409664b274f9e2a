// POSIX files under the game's path convention.
#include "Platform/Files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Text.h"

// Game paths are converted to native ones and opened through OpenRegularFile. It opens without
// blocking, refuses anything but a regular file, restores blocking mode and makes a file opened
// for writing private. OpenFileW and OpenPrivateFileW build on it and truncate only after that
// check, and ReadWholeFileW reads through OpenFileW with a byte cap. WriteFileAtomicW writes and
// syncs a side file, renames it over the target, then syncs the folder. GetExecutablePathW reads
// /proc/self/exe unless an override has been set.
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

int OpenRegularFile(const std::string& nativePath, int flags) {
    if (nativePath.empty()) return -1;
    // O_NONBLOCK so that a named pipe or a device planted under the name
    // cannot hang the open; anything but a regular file is then refused.
    int fd = open(nativePath.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat st{};
    // EINVAL here makes ReadWholeFileW report CannotOpen rather than Missing when a folder or a
    // pipe sits under the name.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    int fl = fcntl(fd, F_GETFL);
    // Once the file is known to be regular, blocking mode is restored for later reads and writes.
    // If F_GETFL fails, the flag stays set.
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    // Every file the game writes lives in the user folder: an older one
    // keeps its mode on open, so it is made private as well.
    if ((flags & O_ACCMODE) != O_RDONLY && (st.st_mode & 077) != 0) fchmod(fd, 0600);
    return fd;
}

FILE* OpenFileW(const WCHAR* path, const char* mode) {
    if (!path || !*path || !mode) return nullptr;
    const bool update = strchr(mode, '+') != nullptr;
    int flags = 0;
    switch (mode[0]) {
    // "r" opens read only and "r+" read-write. "w" and "a" create the file and refuse a final
    // symbolic link, and "a" adds O_APPEND. Any other first letter fails.
    case 'r': flags = update ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_NOFOLLOW; break;
    case 'a': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_NOFOLLOW | O_APPEND; break;
    default: return nullptr;
    }
    int fd = OpenRegularFile(NativePath(path), flags);
    if (fd < 0) return nullptr;
    // Truncated only once it is known to be a regular file.
    if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    std::string m;
    // fdopen gets the mode without any 't', so "wt" becomes "w" and "r+t" becomes "r+".
    for (const char* p = mode; *p; ++p)
        if (*p != 't') m.push_back(*p);
    FILE* f = fdopen(fd, m.c_str());
    if (!f) close(fd);
    return f;
}

FILE* OpenPrivateFileW(const WCHAR* path) {
    int fd = OpenRegularFile(NativePath(path), O_WRONLY | O_CREAT | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
}

bool DeleteFileW(const WCHAR* path) { return unlink(NativePath(path).c_str()) == 0; }

bool CreateFolderW(const WCHAR* path) {
    std::string native = NativePath(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (mkdir(native.c_str(), 0700) == 0) return true;
    struct stat st{};
    // An existing folder counts as success. An existing file under that name, or any other mkdir
    // error, is a failure.
    return errno == EEXIST && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DescribeReadFailure(ReadFailure why, size_t maxBytes) {
    switch (why) {
    case ReadFailure::None: return "read";
    case ReadFailure::Missing: return "missing";
    case ReadFailure::CannotOpen: return "not a regular file, or not readable";
    case ReadFailure::TooLarge: return "larger than " + std::to_string(maxBytes) + " bytes";
    case ReadFailure::ReadError: return "a read error";
    }
    return "unknown";
}

bool ReadWholeFileW(const WCHAR* path, std::vector<uint8_t>& out, size_t maxBytes, ReadFailure* why) {
    out.clear();
    ReadFailure failure = ReadFailure::None;
    errno = ENOENT;
    FILE* f = path ? OpenFileW(path, "rb") : nullptr;
    if (!f) {
        // ENOENT and ENOTDIR mean nothing is there. Any other errno, including EINVAL from a
        // non-regular file, counts as CannotOpen.
        failure = errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing : ReadFailure::CannotOpen;
    } else {
        uint8_t buf[65536];
        for (;;) {
            // Near the limit one byte past it is asked for, so that a file of
            // exactly maxBytes passes and one byte more is seen.
            const size_t left = maxBytes - out.size();
            // With maxBytes 100, left is 100, so 101 bytes are asked for. A 100-byte file returns
            // 100, and the next call asks for 1 and returns 0. A 101-byte file returns 101, which
            // is above left, so it is TooLarge.
            const size_t n = fread(buf, 1, left < sizeof buf ? left + 1 : sizeof buf, f);
            if (n == 0) break;
            if (n > left) {
                failure = ReadFailure::TooLarge;
                break;
            }
            out.insert(out.end(), buf, buf + n);
        }
        if (failure == ReadFailure::None && ferror(f)) failure = ReadFailure::ReadError;
        fclose(f);
    }
    // Swapping with an empty vector also frees the capacity already filled, which clear would
    // keep.
    if (failure != ReadFailure::None) std::vector<uint8_t>().swap(out);
    if (why) *why = failure;
    return failure == ReadFailure::None;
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
    int error = ok ? 0 : errno;
    if (ok && fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // rename replaces the target in one step, so a reader sees either the old file or the complete
    // new one.
    if (ok && rename(fresh.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(fresh.c_str());
        errno = error;  // why, for the caller's report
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
