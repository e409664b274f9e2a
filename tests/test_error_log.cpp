// The error log and ReportError: entries with their time stamps, the warning
// and critical additions, the cut of a long message in its middle, the
// critical message box and the quit request; the log's mode, a log that is
// no file, and a log that cannot be written, told once on the error stream.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Harness.h"
#include "Main/UserFiles.h"
#include "TestSupport.h"

namespace {

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override { ResetErrorLog(); }
    std::string Log() const { return folders.user.Read("error.log"); }
    // The log split into entries: each starts with a "HH:MM:SS\t" stamp.
    static bool IsStamp(const std::string& s, size_t i) {
        if (i + 9 > s.size()) return false;
        for (size_t k : {0, 1, 3, 4, 6, 7})
            if (s[i + k] < '0' || s[i + k] > '9') return false;
        return s[i + 2] == ':' && s[i + 5] == ':' && s[i + 8] == '\t' && s.substr(i, 2) < "24" &&
               s.substr(i + 3, 2) < "60" && s.substr(i + 6, 2) < "61";
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        std::string log = Log();
        size_t pos = 0;
        while (pos < log.size()) {
            EXPECT_TRUE(IsStamp(log, pos)) << "entry without a time stamp at " << pos;
            size_t next = pos + 9;
            while (next < log.size() && !IsStamp(log, next)) ++next;
            out.push_back(log.substr(pos, next - pos));
            pos = next;
        }
        return out;
    }
    static std::string Body(const std::string& entry) { return entry.substr(9); }

    test::GameFolders folders;
    test::ScriptedMessageBoxes boxes;
};

}  // namespace

// The log is emptied, and like every per-user file it is this user's alone,
// whether it is new or left by an older run with a wider mode.
TEST_F(ErrorLogTest, ResetEmptiesTheLogAndKeepsItPrivate) {
    const std::string path = folders.user.Path("error.log");
    for (bool older : {true, false}) {
        SCOPED_TRACE(older ? "an older log" : "no log yet");
        std::remove(path.c_str());
        if (older) {
            folders.user.Write("error.log", "from the last run\n");
            ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        }
        const mode_t mask = umask(022);
        ResetErrorLog();
        umask(mask);
        EXPECT_TRUE(folders.user.Exists("error.log"));
        EXPECT_EQ(Log(), "");
        WriteErrorLogA("entry\n");
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(ErrorLogTest, ALogThatIsNoFileIsLeftAloneWithoutWaiting) {
    // A named pipe without a reader would block an ordinary open for good.
    const std::string path = folders.user.Path("error.log");
    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    ResetErrorLog();
    ReportError(REPORT_WARNING, "F", 1, u"still reported\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ErrorLogTest, WarningIsLoggedWithItsAddition) {
    ReportError(REPORT_WARNING, "Source\\Engine\\SoundManager", 42, u"Sound %d missing\n", 7);
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Body(entries[0]), "Sound 7 missing\n\nWARNING in Source\\Engine\\SoundManager line 42\n");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(IsQuitPosted());
}

TEST_F(ErrorLogTest, WarningWithEmptyFormatLogsOnlyTheAddition) {
    ReportError(-7, "F", 1, u"");  // any level but -3 is a warning
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Body(entries[0]), "\nWARNING in F line 1\n");
}

TEST_F(ErrorLogTest, CriticalShowsTheExitLineButDoesNotLogIt) {
    ReportError(REPORT_CRITICAL, "Source\\Main", 3, u"Critical Error! Failed loading strings XML.");
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string logged = "Critical Error! Failed loading strings XML.\nCRITICAL ERROR in Source\\Main line 3\n";
    EXPECT_EQ(Body(entries[0]), logged);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(test::Utf8(boxes.shown[0].text), logged + "\nThe Application will now exit!\n");
    EXPECT_EQ(boxes.shown[0].caption, u"Critical Error!");
    EXPECT_EQ(boxes.shown[0].type, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(IsQuitPosted());
    EXPECT_EQ(PostedQuitCode(), -3);
}

// One failure reported twice (a loader, then the screen switcher that called
// it): both reports are logged, but only the first of the run shows a box,
// so the player's OK ends the game. A new run shows its own first box.
TEST_F(ErrorLogTest, OnlyTheFirstCriticalReportOfARunShowsABox) {
    ReportError(REPORT_CRITICAL, "Source\\Engine\\Back", 1160, u"FAILED(hr) HRESULT=%x", 0x80004005u);
    ReportError(REPORT_CRITICAL, "Source\\Main", 27, u"CRITICAL - FAILED(hr) HR=%x", 0x80004005u);
    ReportError(REPORT_WARNING, "F", 1, u"after\n");
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(Body(entries[1]), "CRITICAL - FAILED(hr) HR=80004005\nCRITICAL ERROR in Source\\Main line 27\n");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(test::Utf8(boxes.shown[0].text).find("Source\\Engine\\Back line 1160"), std::string::npos);
    EXPECT_TRUE(IsQuitPosted());
    EXPECT_EQ(PostedQuitCode(), -3);
    EXPECT_EQ(ExitCodeAfterReports(0), EXIT_CODE_CRITICAL_ERROR);

    ClearCriticalErrorFlag();
    ReportError(REPORT_CRITICAL, "F", 2, u"next run");
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// A message too long for 2047 characters with its addition loses its middle,
// marked: the start of the message, its reason at the end and the addition
// that says where it comes from all stay, in the log and in the box.
TEST_F(ErrorLogTest, LongMessageLosesItsMiddle) {
    const std::u16string name = u"N" + std::u16string(3000, u'x') + u"Z";
    ReportError(REPORT_WARNING, "F", 9, u"The file %s cannot be read: it is kept.\n", name.c_str());
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string body = Body(entries[0]);
    EXPECT_EQ(body.size(), 2047u);
    EXPECT_EQ(body.substr(0, 10), "The file N");
    EXPECT_NE(body.find("x [...] x"), std::string::npos) << body;
    const std::string end = "xZ cannot be read: it is kept.\n\nWARNING in F line 9\n";
    EXPECT_EQ(body.substr(body.size() - end.size()), end);

    ResetErrorLog();
    ReportError(REPORT_CRITICAL, "F", 9, u"%s", std::u16string(3000, u'x').c_str());
    entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::string critical = Body(entries[0]);
    EXPECT_NE(critical.find(" [...] "), std::string::npos);
    const std::string addition = "\nCRITICAL ERROR in F line 9\n";
    EXPECT_EQ(critical.substr(critical.size() - addition.size()), addition);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::u16string box = boxes.shown[0].text;
    EXPECT_EQ(box.size(), 2047u);
    EXPECT_EQ(box.substr(box.size() - 32), u"\nThe Application will now exit!\n");

    // A message that fits with its addition is not cut.
    ResetErrorLog();
    const size_t fits = 2047 - std::string("\nWARNING in F line 9\n").size();
    ReportError(REPORT_WARNING, "F", 9, u"%s", std::u16string(fits, u'y').c_str());
    entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Body(entries[0]), std::string(fits, 'y') + "\nWARNING in F line 9\n");
}

TEST_F(ErrorLogTest, EntriesKeepCallOrderAndTheirOwnStamps) {
    ReportError(REPORT_WARNING, "A", 1, u"first\n");
    WriteErrorLogA("narrow %s %d\n", "line", 2);
    WriteErrorLogW(u"wide %s\n", u"caf\u00E9");
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(Body(entries[0]), "first\n\nWARNING in A line 1\n");
    EXPECT_EQ(Body(entries[1]), "narrow line 2\n");
    EXPECT_EQ(Body(entries[2]), "wide caf\xC3\xA9\n");
}

TEST_F(ErrorLogTest, CriticalWithoutALogStillShowsAndQuits) {
    g_UserFolder[0] = 0;
    ReportError(REPORT_CRITICAL, "F", 1, u"no folder");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(IsQuitPosted());
    EXPECT_EQ(Log(), "");
}

namespace {
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

// A log the game cannot open (a link in its place, which it will not follow;
// a folder; no user folder at all) is told once on the error stream, whatever
// is reported after it, and told again by the next run's reset; a writable
// log is never told.
TEST_F(ErrorLogTest, ALogThatCannotBeOpenedIsToldOnceARun) {
    const std::string path = folders.user.Path("error.log");
    const std::string aside = folders.user.Path("elsewhere.txt");
    const struct {
        const char* what;
        std::function<void()> make;
        const char* told;  // what the line names
    } cases[] = {
        {"a link in its place", [&] { ASSERT_EQ(symlink(aside.c_str(), path.c_str()), 0); }, "error.log"},
        {"a folder in its place", [&] { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }, "error.log"},
        {"no user folder", [&] { g_UserFolder[0] = 0; }, "no user folder"},
        {"a writable log", [] {}, nullptr},
    };
    const std::u16string folder = g_UserFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path.c_str());
        rmdir(path.c_str());
        c.make();
        ::testing::internal::CaptureStderr();
        for (int run = 0; run < 2; ++run) {
            ResetErrorLog();
            WriteErrorLogA("narrow\n");
            WriteErrorLogW(u"wide\n");
            ReportError(REPORT_WARNING, "F", 1, u"warning\n");
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.told) {
            EXPECT_EQ(Count(err, "error log: "), 2u) << "once in each run:\n" << err;
            EXPECT_EQ(Count(err, c.told), 2u) << err;
        } else {
            EXPECT_EQ(err, "");
            EXPECT_EQ(Count(Log(), "narrow\n"), 1u);
        }
        EXPECT_FALSE(folders.user.Exists("elsewhere.txt")) << "nothing written through the link";
        StringCchCopyW(g_UserFolder, MAX_PATH, folder.c_str());
    }
    std::remove(path.c_str());
    rmdir(path.c_str());
}

// A disk that takes no more bytes (here the file size limit of a child
// process, which the game's own start-up makes fail the writes as a full
// disk does, instead of the limit's signal ending the process): the game
// starts and runs, the log opens, its writes fail and that is told once, and
// a settings file that cannot be written keeps its old bytes.
TEST_F(ErrorLogTest, UnderAFileSizeLimitTheGameRunsOnAndTellsTheLogOnce) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The error stream goes to a pipe, which the size limit leaves alone.
        close(pipeFds[0]);
        if (dup2(pipeFds[1], 2) < 0) _exit(2);
        GameHarness h;
        std::filesystem::create_directories(h.UserFolder());
        const std::string settings = h.UserFolder() + "settings.dat";
        const std::string old(24, 'S');
        std::ofstream(settings, std::ios::binary) << old;
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(3);
        if (!h.Start()) _exit(4);
        h.Run(20);
        SaveSettings();
        WriteErrorLogA("first\n");
        ReportError(REPORT_WARNING, "F", 1, u"second\n");
        h.Run(5);
        if (!h.Running()) _exit(5);
        if (ReadTextFile(settings) != old) _exit(6);
        if (!h.ErrorLog().empty()) _exit(7);
        _exit(h.Finish() == 0 ? 0 : 8);
    }
    close(pipeFds[1]);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << err;
    // 5: the game stopped; 6: the old settings were lost; 7: the log was written.
    ASSERT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(Count(err, "error log: cannot write "), 1u) << err;
    EXPECT_NE(err.find("error.log"), std::string::npos) << err;
}
