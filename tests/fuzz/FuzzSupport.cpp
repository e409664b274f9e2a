// Set-up shared by the fuzz targets (linked into every one of them): quiet
// reports and a private temporary folder for the files a target reads.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Engine/Common.h"
#include "Platform/Files.h"
#include "Platform/System.h"

void FuzzQuietReports() {
    // Without a user folder the error log is not written.
    g_UserFolder[0] = 0;
    SetMessageBoxHandler([](const WCHAR*, const WCHAR*, UINT type) { return type == MB_YESNO ? IDYES : IDOK; });
}

namespace {

std::string& Root() {
    static std::string root;
    return root;
}

void RemoveRoot() {
    std::error_code ec;
    if (!Root().empty()) std::filesystem::remove_all(Root(), ec);
}

}  // namespace

void FuzzUseTempFolders() {
    if (Root().empty()) {
        const char* base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/velmora-fuzz-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (!mkdtemp(buf.data())) abort();
        Root() = std::string(buf.data()) + "/";
        atexit(RemoveRoot);
    }
    StringCchCopyW(g_ExeFolder, MAX_PATH, GamePath(Root()).c_str());
    StringCchPrintfW(g_DataFolder, MAX_PATH, u"%sData", g_ExeFolder);
    StringCchPrintfW(g_TempFilePath, MAX_PATH, u"%sdata.tmp", g_ExeFolder);
    g_UserFolder[0] = 0;
}

std::u16string FuzzWriteFile(const std::string& relPath, const uint8_t* data, size_t size) {
    std::filesystem::path p(Root() + relPath);
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    FILE* f = fopen(p.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
    return GamePath(p.string());
}
