// A child process saves the four player files over and over and is killed at
// random moments; after every kill each file must still load whole, holding
// one complete version (the old or a newer one), never a mix and never lost.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <random>

#include "TestSupport.h"
#include "UserFilesFixture.h"

namespace {

std::u16string Tag(const char16_t* prefix, int v, int i) {
    return prefix + FormatW(u"%d", v) + std::u16string(1, static_cast<char16_t>(u'a' + i));
}

// Every file's content is a function of the version v.
void SaveVersion(int v) {
    FreeUsers();
    int players = 1 + v % 3;
    for (int i = 0; i < players; ++i) {
        UserRecord* u = new UserRecord();
        StringCchCopyW(u->Name, PLAYER_NAME_UNITS, Tag(u"V", v, i).c_str());
        g_Users.push_back(u);
    }
    g_CurrentUser = v % players;
    SaveUsers();

    UserRecord* anna = new UserRecord();
    StringCchCopyW(anna->Name, PLAYER_NAME_UNITS, u"Anna");
    g_Users.push_back(anna);
    int32_t saveCurrent = g_CurrentUser;
    g_CurrentUser = static_cast<int32_t>(g_Users.size()) - 1;
    g_UserProgress = UserProgress{};
    g_UserProgress.TotalScore = static_cast<uint32_t>(v);
    g_UserProgress.LevelsCompleted = v % 121;
    g_UserProgress.CurrentLevel = v % 120;
    for (int k = 0; k < LEVEL_COUNT; ++k) g_UserProgress.BestScore[k] = v + k;
    g_UserProgress.CreditsSeen = v;
    SaveProgress();
    g_CurrentUser = saveCurrent;

    int k = v % 1000;
    g_SoundsVolume = static_cast<float>(k) / 1000.0f;
    g_MusicVolume = 1.0f - static_cast<float>(k) / 1000.0f;
    g_CustomCursorOption = k % 2 != 0;
    g_Fullscreen = (k / 2) % 2 != 0;
    SaveSettings();

    for (int i = 0; i < HIGH_SCORE_ROWS; ++i) {
        g_HighScores[i] = HighScoreRecord{};
        StringCchCopyW(g_HighScores[i].Name, PLAYER_NAME_UNITS, Tag(u"H", v, i).c_str());
        g_HighScores[i].Score = static_cast<uint32_t>(v + i);
    }
    SaveHighScores();
}

// The version each file holds, or -1 when it does not load as one version.
struct Versions {
    int users = -1, progress = -1, settings = -1, scores = -1;
};

Versions LoadVersions() {
    Versions out;
    LoadUsers();
    if (!g_Users.empty()) {
        int v = std::stoi(Utf16ToUtf8(std::u16string(g_Users[0]->Name + 1)));
        bool same = static_cast<int>(g_Users.size()) == 1 + v % 3 && g_CurrentUser == v % (1 + v % 3);
        for (size_t i = 0; i < g_Users.size(); ++i)
            same = same && std::u16string(g_Users[i]->Name) == Tag(u"V", v, static_cast<int>(i));
        if (same) out.users = v;
    }

    FreeUsers();
    UserRecord* anna = new UserRecord();
    StringCchCopyW(anna->Name, PLAYER_NAME_UNITS, u"Anna");
    g_Users.push_back(anna);
    g_CurrentUser = 0;
    g_UserProgress.TotalScore = 0xFFFFFFFFu;
    if (ReloadProgress()) {
        int v = static_cast<int>(g_UserProgress.TotalScore);
        bool same = g_UserProgress.LevelsCompleted == v % 121 && g_UserProgress.CurrentLevel == v % 120 &&
                    g_UserProgress.CreditsSeen == v;
        for (int k = 0; k < LEVEL_COUNT; ++k) same = same && g_UserProgress.BestScore[k] == v + k;
        if (same) out.progress = v;
    }

    g_SoundsVolume = -1.0f;
    LoadSettings();
    int k = static_cast<int>(std::lround(g_SoundsVolume * 1000.0f));
    if (g_SoundsVolume == static_cast<float>(k) / 1000.0f &&
        g_MusicVolume == 1.0f - static_cast<float>(k) / 1000.0f && g_CustomCursorOption == (k % 2 != 0) &&
        g_Fullscreen == ((k / 2) % 2 != 0))
        out.settings = k;

    if (LoadHighScores()) {
        int v = static_cast<int>(g_HighScores[0].Score);
        bool same = true;
        for (int i = 0; i < HIGH_SCORE_ROWS; ++i)
            same = same && g_HighScores[i].Score == static_cast<uint32_t>(v + i) &&
                   std::u16string(g_HighScores[i].Name) == Tag(u"H", v, i);
        if (same) out.scores = v;
    }
    FreeUsers();
    return out;
}

}  // namespace

TEST_F(UserFilesTest, KilledWhileSavingNeverLosesAFile) {
    SaveVersion(0);
    Versions last = LoadVersions();
    ASSERT_EQ(last.users, 0);
    ASSERT_EQ(last.progress, 0);
    ASSERT_EQ(last.settings, 0);
    ASSERT_EQ(last.scores, 0);

    // A fixed number of rounds, however long they take on a loaded machine;
    // the deadline only catches a hang.
    constexpr int kRounds = 12;
    std::mt19937 rng(20261215);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(test::kHangMs);
    int rounds = 0, advanced = 0;
    for (int base = 1000; rounds < kRounds; base += 100000, ++rounds) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "hung after " << rounds << " rounds";
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(pipeFds[0]);
            for (int v = base; v < base + 90000; ++v) {
                SaveVersion(v);
                char done = 1;
                if (write(pipeFds[1], &done, 1) != 1) break;
            }
            _exit(0);
        }
        close(pipeFds[1]);
        // Let the child finish 0 to 2 whole versions (however loaded the
        // machine is), then kill it somewhere in the middle of the next ones.
        for (unsigned need = rng() % 3; need > 0; --need) {
            char done;
            if (read(pipeFds[0], &done, 1) != 1) break;
        }
        usleep(static_cast<useconds_t>(rng() % 6000));
        kill(pid, SIGKILL);
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);

        Versions now = LoadVersions();
        SCOPED_TRACE(rounds);
        // Every file loads as one whole version, never older than before.
        EXPECT_GE(now.users, last.users);
        EXPECT_GE(now.progress, last.progress);
        EXPECT_GE(now.scores, last.scores);
        EXPECT_GE(now.settings, 0);
        if (now.scores > last.scores) ++advanced;
        if (::testing::Test::HasFailure()) break;
        last = now;
    }
    EXPECT_GT(advanced, 0);  // the child did get to save
}
