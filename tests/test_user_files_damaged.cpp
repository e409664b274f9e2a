// Damaged, short, long and hand-edited player files: each loads to its
// defined state and leaves a line in the error log; a failed save keeps the
// old file; a name from a file never reaches a path.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "UserFilesFixture.h"

namespace {

// A progress file of a player with won levels: total, levels completed and
// the results of the first levels won with three stars.
Bytes WonProgress(uint32_t levelsWon) {
    Bytes b(PROGRESS_FILE_SIZE, 0);
    b[0] = 0x34;
    b[1] = 0x12;
    b[4] = static_cast<uint8_t>(levelsWon);
    for (uint32_t level = 0; level < levelsWon; ++level) b[4 * (101 + level)] = 7;
    return b;
}

struct UsersCase {
    const char* what;
    Bytes file;
    std::vector<std::u16string> names;
    int32_t current;
};

std::vector<UsersCase> UsersCases() {
    const std::string forty(40, 'n');
    return {
        {"empty file", {}, {}, -1},
        {"one byte", {0xFF}, {}, -1},
        {"only the byte-order mark", {0xFF, 0xFE}, {}, -1},
        {"no byte-order mark", UsersText("1\nAnna\n0\n", false), {u"Anna"}, 0},
        {"a name of 40 characters is skipped, the current player follows its record",
         UsersText("3\nAnna\n" + forty + "\nBob\n2\n"), {u"Anna", u"Bob"}, 1},
        {"the current player was the skipped name", UsersText("2\nAnna\n" + forty + "\n1\n"), {u"Anna"}, 0},
        // A count that cannot be read drops no player: the names the file
        // holds are read, as for the largest count.
        {"the largest count", UsersText("2147483647\nAnn\nBob9\n1\n"), {u"Ann", u"Bob9"}, 1},
        {"a count of 2^31", UsersText("2147483648\nAnn\nBob9\n1\n"), {u"Ann", u"Bob9"}, 1},
        {"a count of 2^31 and no index", UsersText("2147483648\nAnn\nBob9\n"), {u"Ann", u"Bob9"}, 0},
        {"a count that is no number", UsersText("two\nAnna\n0\n"), {u"Anna"}, 0},
        {"a negative count", UsersText("-2\nAnna\nBob\n1\n"), {u"Anna", u"Bob"}, 1},
        {"a count line alone", UsersText("2147483648\n"), {}, -1},
        // A count below the names leaves out no player either: every name
        // up to the line that is a number is read, and that line is the index.
        {"a count below the names", UsersText("1\nAnna\nBob\n0\n"), {u"Anna", u"Bob"}, 0},
        {"a count below the names, the index on the last of them",
         UsersText("1\nAnn\nBob9\n1\n"),
         {u"Ann", u"Bob9"},
         1},
        {"a count of 0 and names", UsersText("0\nAnn\nBob9\n1\n"), {u"Ann", u"Bob9"}, 1},
        {"a count below the names and no index line", UsersText("1\nAnn\nBob9\n"), {u"Ann", u"Bob9"}, 0},
        {"a count below the names and a word after the index",
         UsersText("1\nAnn\nBob9\nCleo\n2\nx\n"),
         {u"Ann", u"Bob9", u"Cleo"},
         2},
        {"a count of 0 and no names", UsersText("0\n-1\n"), {}, -1},
        {"a count of 0 and seven names",
         UsersText("0\nNa\nNb\nNc\nNd\nNe\nNf\nNg\n6\n"),
         {u"Na", u"Nb", u"Nc", u"Nd", u"Ne", u"Nf", u"Ng"},
         6},
        {"a count above the names: the last line is still the index",
         UsersText("5\nAnna\nBob\nCleo\n2\n"), {u"Anna", u"Bob", u"Cleo"}, 2},
        {"a count one above the names", UsersText("3\nAnna\nBob\n1\n"), {u"Anna", u"Bob"}, 1},
        {"a count above the names and an index outside them",
         UsersText("5\nAnna\nBob\nCleo\n7\n"), {u"Anna", u"Bob", u"Cleo"}, 0},
        {"a count above the names and no index line", UsersText("3\nAnna\nBob\n"), {u"Anna", u"Bob"}, 0},
        {"names of one and two characters are read", UsersText("2\nA\nBo\n1\n"), {u"A", u"Bo"}, 1},
        {"a repeated name is skipped", UsersText("2\nAnn\nAnn\n1\n"), {u"Ann"}, 0},
        {"a name repeated in another case is skipped, the index follows the first",
         UsersText("3\nAnn\nBob\nANN\n2\n"), {u"Ann", u"Bob"}, 0},
        {"index -5", UsersText("2\nAnna\nBob\n-5\n"), {u"Anna", u"Bob"}, 0},
        {"index 99", UsersText("2\nAnna\nBob\n99\n"), {u"Anna", u"Bob"}, 0},
        {"index -1 with players", UsersText("1\nAnna\n-1\n"), {u"Anna"}, 0},
        {"index missing", UsersText("2\nAnna\nBob\n"), {u"Anna", u"Bob"}, 0},
        {"a path in place of a name", UsersText("1\n../x\n0\n"), {}, -1},
        {"separators and dots", UsersText("4\na\\b\nc/d\ne.f\nGood\n3\n"), {u"Good"}, 0},
        {"a Latin-1 letter is a letter", {0xFF, 0xFE, '1', 0, '\n', 0, 'Z', 0, 'o', 0, 0xEB, 0, '\n', 0, '0', 0},
         {u"Zo\u00EB"}, 0},
        {"ten characters fit, eleven do not", UsersText("2\nAbcdefghij\nAbcdefghijk\n0\n"), {u"Abcdefghij"}, 0},
        {"an odd trailing byte is ignored", [] {
             Bytes b = UsersText("1\nAnna\n0\n");
             b.push_back('7');
             return b;
         }(), {u"Anna"}, 0},
    };
}

}  // namespace

TEST_F(UserFilesTest, DamagedPlayerListsLoadToTheirDefinedState) {
    for (const UsersCase& c : UsersCases()) {
        SCOPED_TRACE(c.what);
        Put("users.dat", c.file);
        g_CurrentUser = 7;
        LoadUsers();
        std::vector<std::u16string> names;
        for (const UserRecord* u : g_Users) names.emplace_back(u->Name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(g_CurrentUser, c.current);
        // What was read writes back as a clean list.
        SaveUsers();
        FreeUsers();
        LoadUsers();
        EXPECT_EQ(g_Users.size(), c.names.size());
        EXPECT_EQ(g_CurrentUser, c.current);
    }
    EXPECT_NE(Log().find("is not a player name"), std::string::npos);
    EXPECT_NE(Log().find("repeats an earlier player's"), std::string::npos);
    EXPECT_NE(Log().find("promises 5 players but holds 3 names"), std::string::npos);
    EXPECT_NE(Log().find("the ones it leaves out are read as well: Na, Nb, Nc, Nd, Ne and 2 more."), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("the number of players (\"2147483648\") cannot be read: the names the file holds are read"),
              std::string::npos);
}

// A count line that does not match the names (one number too large, or too
// small, or 0) loses neither player nor their progress; the list as it was
// is kept aside, and the log says what the count left out.
TEST_F(UserFilesTest, AWrongCountKeepsEveryPlayerAndTheirProgress) {
    struct Case {
        const char* count;
        const char* told;
    } cases[] = {
        {"2147483648", "the number of players (\"2147483648\") cannot be read"},
        {"1",
         "users.dat gives 1 as the number of players but holds 2 names; the ones it leaves out are read as "
         "well: Bob9."},
        {"0",
         "users.dat gives 0 as the number of players but holds 2 names; the ones it leaves out are read as "
         "well: Ann, Bob9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::filesystem::remove(Path("users.dat.damaged"));
        std::filesystem::remove(Path("error.log"));
        const Bytes list = UsersText(std::string(c.count) + "\nAnn\nBob9\n1\n");
        Put("users.dat", list);
        Put("Bob9.sav", WonProgress(30));
        LoadUsers();
        LoadProgress();
        ASSERT_EQ(g_Users.size(), 2u);
        EXPECT_EQ(std::u16string(g_Users[1]->Name), u"Bob9");
        EXPECT_EQ(g_CurrentUser, 1);
        EXPECT_EQ(g_UserProgress.LevelsCompleted, 30);
        EXPECT_EQ(g_Users[1]->TotalScore, 0x1234u);
        SaveUsers();
        EXPECT_EQ(Get("users.dat"), UsersText("2\nAnn\nBob9\n1\n"));
        EXPECT_EQ(Get("users.dat.damaged"), list);
        EXPECT_NE(Log().find(c.told), std::string::npos) << Log();
        EXPECT_NE(Log().find("users.dat is not read whole: it is kept as " + Path("users.dat.damaged")),
                  std::string::npos)
            << Log();
    }
}

// A list past the size a list is read to is read for the names in its first
// part, kept aside, and the log says why.
TEST_F(UserFilesTest, AListPastTheLimitIsReadForItsFirstNames) {
    Bytes list = UsersText("2\nAnn\nBob9\n1\n");
    list.resize(list.size() + (size_t(17) << 20), 0);
    for (size_t i = UsersText("2\nAnn\nBob9\n1\n").size(); i < list.size(); i += 2) list[i] = ' ';
    Put("users.dat", list);
    LoadUsers();
    ASSERT_EQ(g_Users.size(), 2u);
    EXPECT_EQ(g_CurrentUser, 1);
    EXPECT_NE(Log().find("users.dat holds " + std::to_string(list.size()) +
                         " bytes, more than a player list is read to: only the names in its first 16 MB are read"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("users.dat is read only in part: it is kept as"), std::string::npos) << Log();
    EXPECT_EQ(std::filesystem::file_size(Path("users.dat.damaged")), list.size());
}

// A repeated name would make two players of one progress file (deleting
// either would delete the other's progress): the one player left is current
// when the index named the repeat, with that file's progress.
TEST_F(UserFilesTest, ARepeatedNameLeavesOnePlayerWithItsProgress) {
    Put("users.dat", UsersText("3\nAnn\nann\nBob\n1\n"));
    PutProgress("Ann", 900);
    LoadUsers();
    LoadProgress();
    ASSERT_EQ(g_Users.size(), 2u);
    EXPECT_EQ(g_CurrentUser, 0);
    EXPECT_EQ(g_Users[0]->TotalScore, 900u);
    EXPECT_EQ(g_UserProgress.TotalScore, 900u);
    SaveUsers();
    EXPECT_EQ(Get("users.dat"), UsersText("2\nAnn\nBob\n0\n"));
}

TEST_F(UserFilesTest, MissingPlayerListKeepsTheCurrentIndex) {
    g_CurrentUser = -1;
    LoadUsers();
    EXPECT_TRUE(g_Users.empty());
    EXPECT_EQ(g_CurrentUser, -1);
}

TEST_F(UserFilesTest, NameFromTheFileNeverReachesAPath) {
    Put("users.dat", UsersText("1\n../x\n0\n"));
    LoadUsers();
    LoadProgress();
    SaveProgress();
    DeleteUserSave();
    EXPECT_FALSE(std::filesystem::exists(m_Dir + "/../x.sav"));

    // A record with such a name (however it came) gets no path either.
    AddPlayer(u"../x");
    g_CurrentUser = 0;
    WCHAR path[MAX_PATH];
    EXPECT_FALSE(GetProgressPath(g_Users[0], path));
    g_UserProgress.TotalScore = 5;
    SaveProgress();
    LoadProgress();
    EXPECT_FALSE(std::filesystem::exists(m_Dir + "/../x.sav"));
    for (const auto& entry : std::filesystem::directory_iterator(m_Dir))
        EXPECT_NE(entry.path().extension(), ".sav") << entry.path();
}

// A file longer than 1600 bytes is read for its first 1600; a shorter one is
// refused and the player starts afresh. Either way the file as it was is
// kept beside it before the next save replaces it.
TEST_F(UserFilesTest, ProgressFileOfTheWrongSizeIsKeptBeforeItIsReplaced) {
    struct Case {
        const char* what;
        Bytes file;
        bool read;
    } cases[] = {
        {"empty", {}, false},
        {"one byte", {0x11}, false},
        {"one byte short", [] { Bytes b = WonProgress(30); b.pop_back(); return b; }(), false},
        {"one byte appended", [] { Bytes b = WonProgress(30); b.push_back(0x0A); return b; }(), true},
        {"twice the size", [] { Bytes b = WonProgress(30); b.insert(b.end(), 1600, 0xEE); return b; }(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path("Anna.sav.damaged"));
        std::filesystem::remove(Path("error.log"));
        Put("Anna.sav", c.file);
        FreeUsers();
        AddPlayer(u"Anna", 99);
        g_CurrentUser = 0;
        // The previous player's progress must not leak into this one's.
        memset(&g_UserProgress, 0x5A, sizeof g_UserProgress);
        LoadProgress();
        EXPECT_EQ(Get("Anna.sav.damaged"), c.file);
        EXPECT_NE(Log().find("kept as " + m_Dir + "/Anna.sav.damaged"), std::string::npos) << Log();
        // Kept again (the next start): one copy, nothing else left behind.
        LoadProgress();
        EXPECT_EQ(Get("Anna.sav.damaged"), c.file);
        EXPECT_FALSE(Exists("Anna.sav.damaged.new"));
        LoadUserTotals();
        if (c.read) {
            EXPECT_EQ(g_UserProgress.TotalScore, 0x1234u);
            EXPECT_EQ(g_UserProgress.LevelsCompleted, 30);
            EXPECT_EQ(g_UserProgress.LevelResult[29], 7);
            EXPECT_EQ(g_Users[0]->TotalScore, 0x1234u);
        } else {
            UserProgress zero{};
            EXPECT_EQ(memcmp(&g_UserProgress, &zero, sizeof zero), 0);
            EXPECT_EQ(g_Users[0]->TotalScore, 0u);
        }
        // Entering the map saves: the progress as read, the copy untouched.
        SaveProgress();
        EXPECT_EQ(Get("Anna.sav"), c.read ? WonProgress(30) : Bytes(PROGRESS_FILE_SIZE, 0));
        EXPECT_EQ(Get("Anna.sav.damaged"), c.file);
    }
}

// Each refusal of one file keeps its own copy: an earlier copy, which may be
// the only record of a player's levels, is never replaced. The same bytes
// refused again make no second copy, and the copies of one file stop at ten.
TEST_F(UserFilesTest, EachRefusalOfAFileKeepsACopyOfItsOwn) {
    AddPlayer(u"Anna");
    g_CurrentUser = 0;
    Bytes first = WonProgress(30);
    first.pop_back();
    Put("Anna.sav", first);
    LoadProgress();
    SaveProgress();
    Put("Anna.sav", {1, 2, 3});
    LoadProgress();
    EXPECT_EQ(Get("Anna.sav.damaged"), first);
    EXPECT_EQ(Get("Anna.sav.damaged.2"), Bytes({1, 2, 3}));
    EXPECT_NE(Log().find("kept as " + Path("Anna.sav.damaged.2")), std::string::npos) << Log();
    LoadProgress();
    EXPECT_FALSE(Exists("Anna.sav.damaged.3")) << "the same bytes are kept once";
    EXPECT_NE(Log().find("it is kept already as " + Path("Anna.sav.damaged.2")), std::string::npos) << Log();

    for (uint8_t i = 3; i <= 12; ++i) {
        Put("Anna.sav", {i});
        LoadProgress();
    }
    for (int i = 3; i <= 10; ++i) EXPECT_EQ(Get("Anna.sav.damaged." + std::to_string(i)), Bytes({static_cast<uint8_t>(i)}));
    EXPECT_FALSE(Exists("Anna.sav.damaged.11"));
    EXPECT_EQ(Get("Anna.sav.damaged"), first) << "the first copies stay";
    EXPECT_NE(Log().find("is not kept: 10 earlier copies of it are kept (" + Path("Anna.sav.damaged") + " to " +
                         Path("Anna.sav.damaged.10") + "), and no more are made"),
              std::string::npos)
        << Log();
    // Past the tenth the file is still saved over: the player's progress goes on.
    g_UserProgress.TotalScore = 5;
    SaveProgress();
    EXPECT_EQ(Get("Anna.sav").size(), PROGRESS_FILE_SIZE);
}

// A level index out of its range cannot stand: a completed count that no
// game writes is taken from the results the file holds (the run of won
// levels from the first), and a current level past the last one open is set
// to the last one open. The file as it was is kept, and the log gives both
// numbers. A count in range stands as it is.
TEST_F(UserFilesTest, ProgressLevelIndexesOutOfRangeAreMended) {
    struct Case {
        int32_t levelsCompleted, currentLevel;
        int32_t won;  // levels won from the first
        int32_t gap;  // a level of that run left unwon, or -1
        int32_t wantCompleted, wantCurrent;
    } cases[] = {
        // In range: as they stand.
        {0, 0, 0, -1, 0, 0},
        {120, 119, 0, -1, 120, 119},
        {10, 5, 30, -1, 10, 5},
        // Out of range, with no level won.
        {121, 120, 0, -1, 0, 0},
        {-3, -5, 0, -1, 0, 0},
        {500, 99999, 0, -1, 0, 0},
        // The count from the run of won levels, up to a gap in it.
        {-1, 29, 30, -1, 30, 29},
        {-1, 0, 30, -1, 30, 0},
        {-1, 200, 30, -1, 30, 30},
        {121, 120, 120, -1, 120, 119},
        {INT32_MIN, 3, 30, 10, 10, 3},
        // A current level past the end: the last one open.
        {30, 150, 30, -1, 30, 30},
        {10, 150, 30, -1, 10, 10},
        {120, 500, 120, -1, 120, 119},
    };
    AddPlayer(u"Anna");
    g_CurrentUser = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelsCompleted) + " completed, level " + std::to_string(c.currentLevel));
        for (const auto& entry : std::filesystem::directory_iterator(m_Dir)) std::filesystem::remove(entry.path());
        Bytes b = WonProgress(static_cast<uint32_t>(c.won));
        if (c.gap >= 0) b[4 * (101 + c.gap)] = 0;
        memcpy(&b[4], &c.levelsCompleted, 4);
        memcpy(&b[12], &c.currentLevel, 4);
        Put("Anna.sav", b);
        LoadProgress();
        EXPECT_EQ(g_UserProgress.TotalScore, 0x1234u);
        EXPECT_EQ(g_UserProgress.LevelsCompleted, c.wantCompleted);
        EXPECT_EQ(g_UserProgress.CurrentLevel, c.wantCurrent);
        const bool mended = c.wantCompleted != c.levelsCompleted || c.wantCurrent != c.currentLevel;
        EXPECT_EQ(Exists("Anna.sav.damaged"), mended);
        if (c.wantCompleted != c.levelsCompleted) {
            EXPECT_NE(Log().find(std::to_string(c.levelsCompleted) + " levels completed cannot be: " +
                                 std::to_string(c.wantCompleted) + " levels are won in order"),
                      std::string::npos)
                << Log();
        }
        if (c.wantCurrent != c.currentLevel) {
            EXPECT_NE(Log().find("the current level " + std::to_string(c.currentLevel) + " cannot be: level " +
                                 std::to_string(c.wantCurrent) + " is taken instead"),
                      std::string::npos)
                << Log();
        }
    }
}

TEST_F(UserFilesTest, DamagedSettingsTakeTheDefaultPerField) {
    auto f32 = [](float v) {
        Bytes b(4);
        memcpy(b.data(), &v, 4);
        return b;
    };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        const char* what;
        Bytes file;
        float sounds, music;
        bool cursor, fullscreen;
    } cases[] = {
        {"empty", {}, 1.0f, 0.75f, false, true},
        {"one byte", {0x00}, 1.0f, 0.75f, false, true},
        {"only the sounds volume", f32(0.25f), 0.25f, 0.75f, false, true},
        {"nine bytes", join({f32(0.25f), f32(0.5f), {1}}), 0.25f, 0.5f, true, true},
        {"not a number", join({f32(NAN), f32(INFINITY), {0, 0}}), 1.0f, 0.75f, false, false},
        {"out of range", join({f32(2.5f), f32(-1.0f), {0, 0}}), 1.0f, 0.0f, false, false},
        {"any non-zero byte is on", join({f32(0.5f), f32(0.5f), {7, 255}}), 0.5f, 0.5f, true, true},
        {"eleven bytes", join({f32(0.5f), f32(0.5f), {1, 0, 9}}), 0.5f, 0.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("settings.dat", c.file);
        g_SoundsVolume = g_MusicVolume = 0.33f;
        LoadSettings();
        EXPECT_EQ(g_SoundsVolume, c.sounds);
        EXPECT_EQ(g_MusicVolume, c.music);
        EXPECT_EQ(g_CustomCursorOption, c.cursor);
        EXPECT_EQ(g_Fullscreen, c.fullscreen);
    }
    EXPECT_NE(Log().find("settings.dat is damaged"), std::string::npos);
}

TEST_F(UserFilesTest, ShortHighScoreFileIsRebuilt) {
    LoadTestStrings();
    const size_t sizes[] = {0, 1, 279};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        Put("hs.dat", Bytes(size, 'A'));
        EXPECT_FALSE(LoadHighScores());
        LoadHighScoreTable();
        Bytes rebuilt = Get("hs.dat");
        ASSERT_EQ(rebuilt.size(), 280u);
        EXPECT_EQ(rebuilt[0], 'C');  // "Championes"
        EXPECT_EQ(g_HighScores[9].Score, 100000u);
    }
    // A longer file is read for its first 280 bytes.
    Bytes longer = Get("hs.dat");
    longer.resize(300, 0xEE);
    Put("hs.dat", longer);
    EXPECT_TRUE(LoadHighScores());
    EXPECT_EQ(std::u16string(g_HighScores[0].Name), u"Championes");
}

// Something other than a regular file in a player file's place (a named
// pipe would block the open for good, a device would read without end, a
// folder cannot be read as a file) gives the defaults at once, and the log
// says it is there but is no file that can be read; a file that is simply
// not there is told as missing.
TEST_F(UserFilesTest, NonRegularFilesGiveTheDefaultsAndAreToldForWhatTheyAre) {
    struct Case {
        const char* file;
        std::function<void()> load;
        std::function<bool()> defaults;
        const char* missing;  // the line of a file that is not there
        const char* outcome;
    } cases[] = {
        {"users.dat", [] { LoadUsers(); }, [] { return g_Users.empty() && g_CurrentUser == -1; }, "No player list",
         "starting without players"},
        {"settings.dat", [] { LoadSettings(); }, [] { return g_SoundsVolume == 1.0f && g_MusicVolume == 0.75f; },
         "No settings file", "the default options are used"},
        {"Anna.sav",
         [] {
             AddPlayer(u"Anna");
             g_CurrentUser = 0;
             g_UserProgress.TotalScore = 77;
             LoadProgress();
         },
         [] { return g_UserProgress.TotalScore == 0; }, "No progress file", "the player starts afresh"},
        {"hs.dat", [] { EXPECT_FALSE(LoadHighScores()); }, [] { return true; }, "No high-score file",
         "the default table is used"},
    };
    for (const char* kind : {"nothing", "a named pipe", "a link to a device", "a folder"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " as " + kind);
            ResetUserGlobals();
            g_SoundsVolume = 0.5f;
            std::filesystem::remove(Path("error.log"));
            std::filesystem::remove(Path("settings.dat"));  // written by the defaults
            const std::string what = kind;
            if (what == "a named pipe") {
                ASSERT_EQ(mkfifo(Path(c.file).c_str(), 0600), 0);
            } else if (what == "a link to a device") {
                std::filesystem::create_symlink("/dev/zero", Path(c.file));
            } else if (what == "a folder") {
                ASSERT_EQ(mkdir(Path(c.file).c_str(), 0700), 0);
            }
            c.load();
            EXPECT_TRUE(c.defaults());
            const std::string log = Log();
            if (what == "nothing") {
                EXPECT_NE(log.find(std::string(c.missing) + " " + Path(c.file)), std::string::npos) << log;
            } else {
                EXPECT_EQ(log.find(c.missing), std::string::npos) << log;
                EXPECT_NE(log.find(Path(c.file) + " is there but is not a file that can be read (a folder, a named "
                                                  "pipe or a device): " + c.outcome + "."),
                          std::string::npos)
                    << log;
            }
            std::error_code ec;
            std::filesystem::remove_all(Path(c.file), ec);
        }
    }
}

// A damaged file is told with its own size, not the bytes the reader took.
TEST_F(UserFilesTest, ADamagedSettingsFileIsToldWithItsRealSize) {
    Put("settings.dat", Bytes(size_t(1) << 20, 0x3F));
    LoadSettings();
    EXPECT_NE(Log().find("settings.dat is damaged (1048576 bytes)"), std::string::npos) << Log();
}

// A save whose new file cannot be made (a folder stands in its way) fails
// before the rename: the old file stays and loads as before.
TEST_F(UserFilesTest, FailedSaveKeepsTheOldFile) {
    LoadTestStrings();
    AddPlayer(u"Anna");
    g_CurrentUser = 0;
    struct Case {
        const char* file;
        std::function<void(int)> save;      // writes version v
        std::function<int()> load;          // the version read back
    } cases[] = {
        {"users.dat",
         [](int v) {
             FreeUsers();
             for (int i = 0; i < v; ++i) AddPlayer((u"P" + std::u16string(1, static_cast<char16_t>(u'a' + i))).c_str());
             g_CurrentUser = 0;
             SaveUsers();
         },
         [] {
             LoadUsers();
             int n = static_cast<int>(g_Users.size());
             return n;
         }},
        {"Anna.sav",
         [](int v) {
             FreeUsers();
             AddPlayer(u"Anna");
             g_CurrentUser = 0;
             g_UserProgress.TotalScore = static_cast<uint32_t>(v);
             SaveProgress();
         },
         [] {
             FreeUsers();
             AddPlayer(u"Anna");
             g_CurrentUser = 0;
             LoadProgress();
             return static_cast<int>(g_UserProgress.TotalScore);
         }},
        {"settings.dat",
         [](int v) {
             g_SoundsVolume = static_cast<float>(v) / 10.0f;
             SaveSettings();
         },
         [] {
             LoadSettings();
             return static_cast<int>(std::lround(g_SoundsVolume * 10.0f));
         }},
        {"hs.dat",
         [](int v) {
             BuildDefaultHighScores();
             g_HighScores[0].Score = static_cast<uint32_t>(v);
             SaveHighScores();
         },
         [] { return LoadHighScores() ? static_cast<int>(g_HighScores[0].Score) : -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.save(2);
        ASSERT_EQ(c.load(), 2);
        std::string blocker = Path(std::string(c.file) + ".new");
        ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
        c.save(3);
        EXPECT_EQ(c.load(), 2);
        rmdir(blocker.c_str());
        c.save(3);
        EXPECT_EQ(c.load(), 3);
    }
    // The log names the file as the file system does, and why.
    EXPECT_NE(Log().find("Could not save " + Path("hs.dat") + " ("), std::string::npos) << Log();
    FreeUsers();
}

TEST_F(UserFilesTest, ASaveWhosePathDoesNotFitWritesNothingAndSaysSo) {
    // A user folder 249 units long: "error.log" still fits after it in
    // MAX_PATH, "settings.dat" does not.
    const size_t length = MAX_PATH - 1 - 10;
    const std::string sub(length - (GamePath(m_Dir).size() + 1) - 1, 'd');
    ASSERT_EQ(mkdir(Path(sub).c_str(), 0700), 0);
    const std::u16string folder = GamePath(Path(sub)) + u"\\";
    ASSERT_EQ(folder.size(), length);
    StringCchCopyW(g_UserFolder, MAX_PATH, folder.c_str());
    SaveSettings();
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(Path(sub)))
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"error.log"});
    const Bytes log = Get(sub + "/error.log");
    EXPECT_NE(std::string(log.begin(), log.end()).find("The path of settings.dat is too long."), std::string::npos);
}

TEST_F(UserFilesTest, ReloadAfterALevelKeepsTheStartWhenTheFileIsGone) {
    AddPlayer(u"Anna");
    g_CurrentUser = 0;
    g_UserProgress.TotalScore = 10;
    g_UserProgress.CurrentLevel = 4;
    SaveProgress();  // choosing the level saves

    // During the level the board changes the block in memory.
    g_UserProgress.HintShown[3] = 1;
    g_UserProgress.PieceStats[2] = 77;
    EXPECT_TRUE(ReloadProgress());
    EXPECT_EQ(g_UserProgress.HintShown[3], 0);
    EXPECT_EQ(g_UserProgress.TotalScore, 10u);

    // The file has gone (or is damaged): the progress the level started with
    // stays, instead of a reset block that the next save would store.
    g_UserProgress.HintShown[3] = 1;
    std::filesystem::remove(Path("Anna.sav"));
    EXPECT_FALSE(ReloadProgress());
    EXPECT_EQ(g_UserProgress.TotalScore, 10u);
    EXPECT_EQ(g_UserProgress.CurrentLevel, 4);
    EXPECT_EQ(g_UserProgress.HintShown[3], 0);

    Put("Anna.sav", Bytes(100, 0));
    g_UserProgress.PieceStats[2] = 5;
    EXPECT_FALSE(ReloadProgress());
    EXPECT_EQ(g_UserProgress.PieceStats[2], 0);
    EXPECT_EQ(g_UserProgress.TotalScore, 10u);

    // Plain loading of such a file still starts the player afresh.
    LoadProgress();
    EXPECT_EQ(g_UserProgress.TotalScore, 0u);
}

// The progress a failed save tried to write belongs to its player: a reload
// of that player takes it instead of the older file, another player chosen
// meanwhile loads and reloads their own file, and the failure is told until
// a later save (whoever's it is) writes the waiting progress.
TEST_F(UserFilesTest, AFailedSaveIsKeptForItsPlayerUntilItIsWritten) {
    AddPlayer(u"Anna");
    AddPlayer(u"Bob");
    const auto choose = [](int32_t player) {  // the players' OK button's order
        SaveProgress();
        g_CurrentUser = player;
        SaveUsers();
        LoadProgress();
    };
    const auto stored = [this](const char* file) {
        UserProgress p;
        const Bytes b = Get(file);
        EXPECT_TRUE(ParseProgress(b.data(), b.size(), p));
        return p.LevelsCompleted;
    };
    g_CurrentUser = 1;
    g_UserProgress.LevelsCompleted = 2;
    SaveProgress();
    g_CurrentUser = 0;
    g_UserProgress.LevelsCompleted = 6;
    SaveProgress();

    ASSERT_TRUE(std::filesystem::create_directory(Path("Anna.sav.new")));
    g_UserProgress.LevelsCompleted = 7;  // a win, whose save fails
    SaveProgress();
    ASSERT_TRUE(LastPlayerSaveFailed());
    g_UserProgress.PieceStats[0] = 5;  // a later level's own change
    EXPECT_FALSE(ReloadProgress()) << "not the file";
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 7);
    EXPECT_EQ(g_UserProgress.PieceStats[0], 0);
    EXPECT_NE(Log().find("The progress of Anna could not be saved: the progress kept since is used"), std::string::npos)
        << Log();

    // Bob's own progress, loaded and reloaded, and saved: Anna's still waits.
    choose(1);
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 2);
    EXPECT_TRUE(ReloadProgress());
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 2);
    SaveProgress();
    EXPECT_TRUE(LastPlayerSaveFailed());
    EXPECT_EQ(stored("Anna.sav"), 6);

    // Anna again, her save still failing: the progress she had, not the file.
    choose(0);
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 7);
    choose(1);
    EXPECT_TRUE(LastPlayerSaveFailed());

    // Bob's next save, once the folder takes Anna's file, writes hers too.
    std::filesystem::remove(Path("Anna.sav.new"));
    SaveProgress();
    EXPECT_FALSE(LastPlayerSaveFailed());
    EXPECT_EQ(stored("Anna.sav"), 7);
    EXPECT_EQ(stored("Bob.sav"), 2);
    choose(0);
    EXPECT_EQ(g_UserProgress.LevelsCompleted, 7);

    // A player deleted with a save waiting leaves nothing to be told.
    ASSERT_TRUE(std::filesystem::create_directory(Path("Anna.sav.new")));
    SaveProgress();
    ASSERT_TRUE(LastPlayerSaveFailed());
    DeleteUserSave();
    EXPECT_FALSE(LastPlayerSaveFailed());
}

// Each per-user file that its reader refuses or reads only in part, loaded
// and then saved the way the game does: the copy beside it holds the file
// byte for byte, and the log says where it went. A list of players that
// loses none keeps no copy.
TEST_F(UserFilesTest, RefusedFilesAreKeptBeforeTheFirstSave) {
    LoadTestStrings();
    const auto createPlayer = [] {
        AddPlayer(u"Newbie");
        g_CurrentUser = static_cast<int32_t>(g_Users.size()) - 1;
        SaveUsers();
    };
    struct Case {
        const char* what;
        const char* file;
        Bytes bytes;
        std::function<void()> loadAndSave;
        bool kept;
    } cases[] = {
        {"a player list whose count is no number", "users.dat", UsersText("two\nAnna\n0\n"),
         [&] { LoadUsers(); createPlayer(); }, true},
        {"a player list with a name that is skipped", "users.dat", UsersText("2\nAnna\n../x\n0\n"),
         [&] { LoadUsers(); createPlayer(); }, true},
        {"a clean player list", "users.dat", UsersText("1\nAnna\n0\n"), [&] { LoadUsers(); createPlayer(); }, false},
        {"a player list whose current index is outside it", "users.dat", UsersText("2\nAnna\nBob\n9\n"),
         [&] { LoadUsers(); createPlayer(); }, true},
        {"a player list without its index", "users.dat", UsersText("2\nAnna\nBob\n"),
         [&] { LoadUsers(); createPlayer(); }, true},
        {"a player list with words after the index", "users.dat", UsersText("1\nAnna\n0\nBob\n"),
         [&] { LoadUsers(); createPlayer(); }, true},
        {"a progress file with its level indexes out of range", "Anna.sav",
         [] {
             Bytes b = WonProgress(30);
             b[4] = 200;  // levels completed past the last level
             return b;
         }(),
         [] {
             AddPlayer(u"Anna");
             g_CurrentUser = 0;
             LoadProgress();
             SaveProgress();
         },
         true},
        {"a clean progress file", "Anna.sav", WonProgress(30),
         [] {
             AddPlayer(u"Anna");
             g_CurrentUser = 0;
             LoadProgress();
             g_UserProgress.TotalScore = 1;
             SaveProgress();
         },
         false},
        {"settings of three bytes", "settings.dat", {1, 2, 3}, [] { LoadSettings(); SaveSettings(); }, true},
        {"settings of ten good bytes", "settings.dat", {0, 0, 0x80, 0x3F, 0, 0, 0x40, 0x3F, 1, 0},
         [] {
             LoadSettings();
             g_SoundsVolume = 0.5f;
             SaveSettings();
         },
         false},
        {"a high-score table of 100 bytes", "hs.dat", Bytes(100, 'A'), [] { LoadHighScoreTable(); SaveHighScores(); },
         true},
        {"a high-score table of 300 bytes", "hs.dat",
         [] {
             BuildDefaultHighScores();
             Bytes b(HIGH_SCORE_FILE_SIZE);
             SerializeHighScores(g_HighScores, b.data());
             b.resize(300, 0xEE);
             return b;
         }(),
         [] { LoadHighScoreTable(); SaveHighScores(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetUserGlobals();
        const std::string kept = std::string(c.file) + ".damaged";
        std::filesystem::remove(Path(kept));
        std::filesystem::remove(Path("error.log"));
        Put(c.file, c.bytes);
        c.loadAndSave();
        EXPECT_NE(Get(c.file), c.bytes) << "the file is saved anew";
        EXPECT_EQ(Exists(kept), c.kept);
        if (!c.kept) continue;
        EXPECT_EQ(Get(kept), c.bytes);
        EXPECT_NE(Log().find("kept as " + Path(kept)), std::string::npos) << Log();
    }
}

// A file that is there but cannot be read (here a link to a file whose first
// byte gives a read error) is kept rather than taken for a missing one.
TEST_F(UserFilesTest, AnUnreadableFileIsKeptNotTakenForMissing) {
    std::filesystem::create_symlink("/proc/self/mem", Path("users.dat"));
    LoadUsers();
    EXPECT_TRUE(g_Users.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(Path("users.dat.damaged")));
    EXPECT_NE(Log().find("users.dat cannot be read (starting without players): it is kept as"), std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("No player list"), std::string::npos);
}

namespace {
// Sets or clears the immutable flag of a file (no link to it can be made);
// false where the file system has no such flag.
bool SetImmutable(const std::string& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}
}  // namespace

// When no copy can be made (no room for its bytes, here a folder where they
// would be written, and no link to the file allowed), the refused file is
// not saved over; once the copy can be made, the save goes ahead.
TEST_F(UserFilesTest, ARefusedFileWithoutACopyIsNotSavedOver) {
    const Bytes damaged = {9, 9, 9};
    Put("settings.dat", damaged);
    if (!SetImmutable(Path("settings.dat"), true)) GTEST_SKIP() << "no immutable files here";
    ASSERT_EQ(mkdir(Path("settings.dat.damaged.part.new").c_str(), 0700), 0);
    LoadSettings();
    SaveSettings();
    SetImmutable(Path("settings.dat"), false);
    EXPECT_EQ(Get("settings.dat"), damaged);
    EXPECT_FALSE(Exists("settings.dat.damaged"));
    EXPECT_NE(Log().find("no copy of it can be kept: nothing will be saved over it"), std::string::npos) << Log();

    rmdir(Path("settings.dat.damaged.part.new").c_str());
    SaveSettings();
    EXPECT_EQ(Get("settings.dat.damaged"), damaged);
    EXPECT_EQ(Get("settings.dat").size(), SETTINGS_FILE_SIZE);
}

// A long list with many bad names: the first few are told one by one, the
// rest in one line with their number.
TEST_F(UserFilesTest, SkippedNamesAreToldUpToAFewThenCounted) {
    std::string text = "24\nAnna\n";
    for (int i = 0; i < 12; ++i) text += "bad.name" + std::to_string(i) + "\n";
    for (int i = 0; i < 11; ++i) text += (i % 2 ? "ANNA\n" : "anna\n");
    text += "0\n";
    Put("users.dat", UsersText(text));
    LoadUsers();
    ASSERT_EQ(g_Users.size(), 1u);
    const std::string log = Log();
    size_t told = 0;
    for (size_t at = log.find("is skipped.\n"); at != std::string::npos; at = log.find("is skipped.\n", at + 1)) ++told;
    EXPECT_EQ(told, 5u) << log;
    EXPECT_NE(log.find("users.dat: 18 more names are skipped in all"), std::string::npos) << log;
}
