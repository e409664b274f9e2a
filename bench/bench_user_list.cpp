// Loading a player list of many names as the start does: the list, every
// player's total from the progress files (mostly missing), the current
// player's progress, the player strings and the shown high-score table, timed.
// Usage: bench_user_list [NAMES] (default 100000). One name in fifty repeats
// an earlier one in another case, one in fifty is no player's name.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchClock.h"
#include "Engine/Common.h"
#include "Main/UserFiles.h"
#include "Platform/Files.h"
#include "Platform/System.h"
#include "Platform/Text.h"

namespace {

std::string NameOf(int i) {
    std::string name = "P";
    for (int n = i; n > 0 || name.size() == 1; n /= 26) name.push_back(static_cast<char>('a' + n % 26));
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    const int names = argc > 1 ? atoi(argv[1]) : 100000;
    char user[] = "/tmp/velmora-bench-XXXXXX";
    if (!mkdtemp(user) || names < 1) return 1;
    StringCchCopyW(g_UserFolder, MAX_PATH, GamePath(std::string(user) + "/").c_str());

    std::u16string text = FormatW(u"%d\n", names);
    for (int i = 0; i < names; ++i) {
        std::string name = NameOf(i);
        if (i % 50 == 17) name = "bad.name";
        if (i % 50 == 33) {
            name = NameOf(i - 1);
            for (char& c : name) c = static_cast<char>(toupper(c));
        }
        text += Utf8ToUtf16(name) + u"\n";
    }
    text += u"0\n";
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char16_t c : text) {
        if (c == u'\n') bytes.insert(bytes.end(), {'\r', 0});
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    WCHAR path[MAX_PATH];
    StringCchPrintfW(path, MAX_PATH, u"%susers.dat", g_UserFolder);
    if (!WriteFileAtomicW(path, bytes.data(), bytes.size())) return 1;

    const int runs = 5;
    double best = 1e9, bestCpu = 1e9;
    size_t players = 0;
    for (int r = 0; r < runs; ++r) {
        const double t0 = GetHighResTime(), c0 = CpuNow();
        LoadUsers();
        LoadProgress();
        UpdateUserStrings();
        UpdateHighScores();
        const double t = GetHighResTime() - t0, c = CpuNow() - c0;
        players = g_Users.size();
        best = t < best ? t : best;
        bestCpu = c < bestCpu ? c : bestCpu;
        FreeUsers();
    }
    printf("bench_user_list: %d names, %zu players; best %.3f s (%.3f s of CPU) over %d runs\n", names, players, best,
           bestCpu, runs);
    std::string cleanup = std::string("rm -rf ") + user;
    return system(cleanup.c_str()) == 0 ? 0 : 1;
}
