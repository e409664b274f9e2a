// The real game binary in a process of its own: a second start in the same
// user folder exits 0 and touches nothing (with the same runtime folder or
// another), closing the game exits 0, no display exits 1 with a clear
// message, a damaged data file ends with its critical report and a failing
// exit code; and in-process, a missing strings file ends before the window,
// and a critical report in the loop ends the run as a failure.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "Engine/ErrorLog.h"
#include "Harness.h"
#include "Main/Screens.h"
#include "MinigamePlay.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {
struct Child {
    pid_t pid = -1;
    std::string errPath;
};

// Starts the game with a clean environment of its own folders (the runtime
// folder is root/run unless another is given; the game is the built one
// unless another binary is given).
Child Spawn(const std::string& root, const std::vector<std::string>& extraEnv, bool display,
            const std::string& runtime = "", const std::string& binary = VELMORA_GAME_BINARY) {
    Child c;
    c.errPath = root + "/stderr-" + std::to_string(rand()) + ".txt";
    c.pid = fork();
    if (c.pid == 0) {
        FILE* err = freopen(c.errPath.c_str(), "w", stderr);
        (void)err;
        std::vector<std::string> env = {"HOME=" + root, "XDG_DATA_HOME=" + root + "/data",
                                        "XDG_RUNTIME_DIR=" + (runtime.empty() ? root + "/run" : runtime),
                                        "SDL_AUDIODRIVER=dummy",
                                        // A sanitized game checks its own leaks as it ends.
                                        "ASAN_OPTIONS=detect_leaks=1",
                                        "LSAN_OPTIONS=suppressions=" VELMORA_TEST_DIR "/lsan.supp"};
        // It stops at the first report of the behaviour sanitizer (the address
        // sanitizer stops at its first anyway).
        env.push_back("UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1");
        if (display) env.push_back("SDL_VIDEODRIVER=dummy");
        // A variable given again takes the place of the one above.
        for (const auto& e : extraEnv) {
            const std::string name = e.substr(0, e.find('=') + 1);
            auto same = std::find_if(env.begin(), env.end(), [&](const std::string& v) { return v.starts_with(name); });
            if (same != env.end()) *same = e;
            else env.push_back(e);
        }
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
        execve(binary.c_str(), argv, envp.data());
        _exit(127);
    }
    return c;
}

// The exit code, -999 for a child ended by a signal, or -1000 when it hung
// (it is then killed).
int Wait(pid_t pid) {
    int status = 0;
    if (!test::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1000;
    }
    return WIFEXITED(status) ? static_cast<int8_t>(WEXITSTATUS(status)) : -999;
}

// Every file under the folder with its size, modification time and bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(folder, ec)) {
        struct stat st {};
        if (stat(e.path().c_str(), &st) != 0) continue;
        std::string key = e.path().string();
        std::string value = std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                            std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) value += ":" + ReadTextFile(key);
        out[key] = value;
    }
    return out;
}
}  // namespace

// A second start in the same user folder ends with 0 and writes nothing,
// whether it shares the first one's runtime folder or has one of its own.
TEST(Process, ASecondStartExitsZeroAndTouchesNothing) {
    for (bool ownRuntime : {false, true}) {
        SCOPED_TRACE(ownRuntime ? "another runtime folder" : "the same runtime folder");
        GameHarness h;  // only for its temporary folders
        const std::string root = h.Root();
        Child first = Spawn(root, {}, true);
        ASSERT_GT(first.pid, 0);
        // The settings file is first written after the window and the device
        // exist, so by then the first instance runs its loop.
        const std::string settings = root + "/data/Quillfen/Velmora/settings.dat";
        ASSERT_TRUE(test::WaitUntil([&] { return fs::exists(settings); })) << ReadTextFile(first.errPath);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The first instance is held still (it keeps its locks), so that every
        // change in its folders could only come from the second start.
        kill(first.pid, SIGSTOP);
        const std::string secondRuntime = ownRuntime ? h.MakeFolder("run2") : root + "/run";
        auto before = Snapshot(root + "/data");
        auto runBefore = Snapshot(secondRuntime);
        Child second = Spawn(root, {}, true, secondRuntime);
        EXPECT_EQ(Wait(second.pid), 0) << ReadTextFile(second.errPath);
        EXPECT_EQ(Snapshot(root + "/data"), before);
        if (!ownRuntime) {
            EXPECT_EQ(Snapshot(secondRuntime), runBefore);
        }

        kill(first.pid, SIGCONT);
        // Closing the first (SDL turns the terminate signal into a quit) exits 0.
        kill(first.pid, SIGTERM);
        EXPECT_EQ(Wait(first.pid), 0) << ReadTextFile(first.errPath);
    }
}

// The error log says why as well, and nothing is tried past the missing
// display: no player file is written, no sound started (a sound that cannot
// start would be logged), no screen entered.
TEST(Process, WithoutADisplayTheGameSaysSoAndExitsOne) {
    // No DISPLAY or WAYLAND_DISPLAY in the environment; SDL left to choose,
    // or forced to a driver that needs a display, or to one that draws nowhere.
    for (const char* forced : {"", "SDL_VIDEODRIVER=x11", "SDL_VIDEODRIVER=offscreen"}) {
        SCOPED_TRACE(forced);
        GameHarness h;
        std::vector<std::string> env = {"SDL_AUDIODRIVER=no-such-driver"};
        if (*forced) env.push_back(forced);
        Child c = Spawn(h.Root(), env, false);
        EXPECT_EQ(Wait(c.pid), 1);
        std::string err = ReadTextFile(c.errPath);
        EXPECT_NE(err.find("no display"), std::string::npos) << err;
        const std::string folder = h.Root() + "/data/Quillfen/Velmora";
        const std::string log = ReadTextFile(folder + "/error.log");
        EXPECT_NE(log.find("Velmora cannot start: no display is available ("), std::string::npos) << log;
        for (const char* consequence : {"SOUNDS WILL BE DISABLED", "splash", "Device is NULL", "settings"})
            EXPECT_EQ(log.find(consequence), std::string::npos) << consequence << " in\n" << log;
        std::set<std::string> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) files.insert(e.path().filename().string());
        EXPECT_EQ(files, (std::set<std::string>{"Velmora.lock", "error.log"}));
    }
}

// The game finds its data beside its binary: a copy of the binary in a game
// folder whose main-menu sprite set is damaged reaches the loading screen,
// fails at the main menu with the critical report (its box goes to the error
// stream where no box can be shown) and ends with a failing exit code.
TEST(Process, ADamagedDataFileEndsWithItsReportAndAFailingExitCode) {
    GameHarness h;  // only for its temporary folders
    const std::string game = h.MakeFolder("game");
    test::MirrorGameData(game + "/Data", {{"interfaces/main_menu.bsx", {'n', 'o', 't', ' ', 'x', 'm', 'l'}}});
    fs::create_directories(game + "/Splashes");
    const std::string binary = game + "/Velmora";
    fs::copy_file(VELMORA_GAME_BINARY, binary);
    Child c = Spawn(h.Root(), {}, true, "", binary);
    ASSERT_GT(c.pid, 0);
    EXPECT_EQ(Wait(c.pid), EXIT_CODE_CRITICAL_ERROR);
    const std::string err = ReadTextFile(c.errPath);
    EXPECT_NE(err.find("[Critical Error!]"), std::string::npos) << err;
    EXPECT_NE(ReadTextFile(h.Root() + "/data/Quillfen/Velmora/error.log").find("CRITICAL ERROR in"), std::string::npos);
}

TEST(Process, OnlyDriversThatShowAWindowAreTaken) {
    struct Case {
        const char* driver;
        const char* forced;  // SDL_VIDEODRIVER
        bool taken;
    };
    const Case cases[] = {
        {"x11", "", true},           {"wayland", "", true},          {"kmsdrm", "", true},
        {"x11", "x11", true},        {"offscreen", "", false},       {"offscreen", "offscreen", false},
        {"dummy", "", false},        {"dummy", "dummy", true},       {"dummy", "x11,dummy", true},
        {"dummy", "dummyish", false}, {"evdev", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoDriverShowsAWindow(c.driver, c.forced), c.taken) << c.driver << " forced '" << c.forced << "'";
}

TEST(Startup, AMissingStringsFileEndsBeforeTheWindowAsAFailure) {
    GameHarness h;
    std::string game = h.MakeGameFolder(false);  // an empty Data folder
    EXPECT_FALSE(h.Start());
    EXPECT_EQ(h.ExitCode(), EXIT_CODE_CRITICAL_ERROR);
    // Both critical reports are logged; the failure shows one box, the first's.
    ASSERT_EQ(h.Boxes().size(), 1u);
    EXPECT_EQ(h.Boxes()[0].caption, "Critical Error!");
    EXPECT_NE(h.Boxes()[0].text.find("Failed loading strings XML"), std::string::npos);
    EXPECT_NE(h.ErrorLog().find("CRITICAL - FAILED(hr)"), std::string::npos) << h.ErrorLog();
    EXPECT_EQ(DXUTGetHWND(), nullptr);
    EXPECT_EQ(g_Screen, 0);
}

// A critical report in the loop (the main menu's sprite set is damaged, or
// names an image that is missing): one box, the end of the loop right after
// its OK, and a failing exit code once the clean-up ran. (An ordinary end's 0
// is checked where the menus quit the game.)
TEST(Startup, ACriticalReportInTheLoopEndsTheRunAsAFailure) {
    const std::string menu = std::string(VELMORA_GAME_DIR) + "/Data/interfaces/main_menu.bsx";
    std::string missingImage = ReadTextFile(menu);
    const size_t image = missingImage.find("<Image>");
    ASSERT_NE(image, std::string::npos);
    missingImage.insert(image + 7, "missing_");
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"not xml", "not xml"}, {"missing image", missingImage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        std::string game = h.MakeGameFolder(false);
        test::MirrorGameData(game + "/Data",
                             {{"interfaces/main_menu.bsx", std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())}});
        ASSERT_TRUE(h.Start());
        EXPECT_LT(h.Run(3000), 3000) << "the loop ended";
        // The scene's report and the screen switcher's after it are both
        // logged; the player sees one box.
        ASSERT_EQ(h.Boxes().size(), 1u);
        EXPECT_EQ(h.Boxes()[0].caption, "Critical Error!");
        const std::string log = h.ErrorLog();
        EXPECT_NE(log.find("CRITICAL ERROR in Source\\Engine\\Back"), std::string::npos) << log;
        EXPECT_NE(log.find("CRITICAL ERROR in Source\\Main"), std::string::npos) << log;
        EXPECT_EQ(h.Finish(), EXIT_CODE_CRITICAL_ERROR);
    }
}
