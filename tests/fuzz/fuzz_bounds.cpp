// Fuzzes the bounds on what the content may make the game read: the
// whole-file read stops at its limit counted in bytes read, and a name taken
// from a content file either is refused or, joined to the file's folder and
// its "." and ".." parts resolved as text, lies inside the data folder.
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Common.h"
#include "FuzzSupport.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The parts of a path, with "." and empty parts left out and ".." taking
// the part before it away; false when a ".." has nothing left to take.
bool Resolve(const std::u16string& path, std::vector<std::u16string>& parts) {
    std::u16string part;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i])) {
            part.push_back(path[i]);
            continue;
        }
        if (part == u"..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        part.clear();
    }
    return true;
}

void CheckRead(const std::u16string& file, const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes;
    ReadFailure why = ReadFailure::ReadError;
    if (!ReadWholeFileW(file.c_str(), bytes, size, &why) || why != ReadFailure::None) abort();
    if (bytes.size() != size || (size && !std::equal(bytes.begin(), bytes.end(), data))) abort();
    if (size == 0) return;
    if (ReadWholeFileW(file.c_str(), bytes, size - 1, &why) || why != ReadFailure::TooLarge || !bytes.empty())
        abort();
}

void CheckName(const uint8_t* data, size_t size) {
    std::u16string name = Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size).c_str());
    if (name.size() > 120) name.resize(120);
    const std::u16string data16 = g_DataFolder;
    const std::u16string file = data16 + u"\\interlevel\\sets\\a.bsx";
    WCHAR out[MAX_PATH];
    if (!ContentPathBeside(out, MAX_PATH, file.c_str(), name.c_str())) {
        if (out[0] != 0) abort();
        return;
    }
    std::vector<std::u16string> root, joined;
    if (!Resolve(data16, root) || !Resolve(out, joined)) abort();
    if (joined.size() < root.size()) abort();
    for (size_t i = 0; i < root.size(); ++i)
        if (joined[i] != root[i]) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    FuzzUseTempFolders();
    CheckRead(FuzzWriteFile("input.bin", data, size), data, size);
    CheckName(data, size);
    return 0;
}
