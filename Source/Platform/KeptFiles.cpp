// Copies of refused per-user files under names of their own (KeptFiles.h):
// the search for a free name, the test for a copy made already, and the
// copy itself, by a link or by the bytes.
#include "Platform/KeptFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

// The files kept this way are the player's own small files; anything larger
// than this is not copied (or compared) by bytes.
constexpr size_t kMaxCopiedBytes = size_t(64) << 20;

std::u16string SeriesName(const std::u16string& base, int n) {
    return n <= 1 ? base : base + u"." + Utf8ToUtf16(std::to_string(n));
}

// Whether the copy at kept holds what the file (its stat and, when it could
// be read, its bytes) holds.
bool SameContent(const struct stat& file, const std::vector<uint8_t>* bytes, const std::u16string& kept) {
    struct stat st{};
    if (stat(NativePath(kept.c_str()).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_dev == file.st_dev && st.st_ino == file.st_ino) return true;
    if (!bytes || st.st_size != file.st_size) return false;
    std::vector<uint8_t> other;
    return ReadWholeFileW(kept.c_str(), other, kMaxCopiedBytes) && other == *bytes;
}

// Makes the copy at the free name to: the bytes, written through a file of a
// passing name that is then linked into place (a link never replaces); else,
// for a file that cannot be read or a disk with no room for the bytes, a
// second link to the file itself.
bool MakeCopy(const std::string& from, const std::vector<uint8_t>* bytes, const std::u16string& to) {
    const std::string target = NativePath(to.c_str());
    if (bytes) {
        const std::u16string passing = to + u".part";
        if (WriteFileAtomicW(passing.c_str(), bytes->data(), bytes->size())) {
            const std::string passingNative = NativePath(passing.c_str());
            const bool linked = link(passingNative.c_str(), target.c_str()) == 0;
            unlink(passingNative.c_str());
            if (linked) return true;
        }
    }
    return link(from.c_str(), target.c_str()) == 0;
}

}  // namespace

bool IsStoredFileW(const WCHAR* path) {
    struct stat st{};
    return path && stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

KeptCopy KeepFileCopyW(const WCHAR* path, const std::u16string& base, int limit, std::u16string& keptPath) {
    keptPath.clear();
    const std::string from = NativePath(path);
    struct stat file{};
    if (from.empty() || base.empty() || limit < 1 || stat(from.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return KeptCopy::Failed;
    // The bytes, for a comparison and for a copy where no link can be made;
    // a file that cannot be read can still be linked.
    std::vector<uint8_t> bytes;
    const bool readable = ReadWholeFileW(path, bytes, kMaxCopiedBytes);

    std::u16string free;
    for (int n = 1; n <= limit; ++n) {
        const std::u16string name = SeriesName(base, n);
        struct stat st{};
        if (lstat(NativePath(name.c_str()).c_str(), &st) != 0) {
            if (free.empty()) free = name;
            continue;
        }
        if (SameContent(file, readable ? &bytes : nullptr, name)) {
            keptPath = name;
            return KeptCopy::AlreadyKept;
        }
    }
    if (free.empty()) {
        keptPath = SeriesName(base, limit);
        return KeptCopy::NoRoom;
    }
    if (!MakeCopy(from, readable ? &bytes : nullptr, free)) return KeptCopy::Failed;
    keptPath = free;
    return KeptCopy::Made;
}
