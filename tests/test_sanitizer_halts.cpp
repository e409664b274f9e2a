// Every fuzz run and replay and every test stops at the first report of
// either sanitizer: scripts/fuzz over stand-in targets that write down how
// they were started (each also gives up on an input that takes more than ten
// seconds), and the environment CTest gives each test of this suite.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Harness.h"

namespace fs = std::filesystem;

// Builds a temporary tree holding a copy of scripts/fuzz and two shell scripts named fuzz_one and
// fuzz_two. Each script appends its name, both sanitizer option variables and its arguments as one
// line of seen.txt.
TEST(FuzzScript, EveryReplayAndRunHaltsAtTheFirstSanitizerReport) {
    // mkdtemp rewrites the XXXXXX in place, which is why the template must be a writable array;
    // tmpl then names the new directory.
    char tmpl[] = "/tmp/velmora-fuzz-script-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;
    fs::create_directories(root / "scripts");
    fs::copy_file(fs::path(VELMORA_TEST_DIR) / ".." / "scripts" / "fuzz", root / "scripts" / "fuzz");
    const fs::path bin = root / "build" / "fuzz" / "tests" / "fuzz";
    fs::create_directories(bin);
    const fs::path seen = root / "seen.txt";
    for (const char* name : {"fuzz_one", "fuzz_two"}) {
        // Streaming an fs::path writes it quoted, so the redirect target stays one shell word.
        std::ofstream(bin / name) << "#!/bin/sh\necho \"$(basename \"$0\") ASAN=$ASAN_OPTIONS UBSAN=$UBSAN_OPTIONS "
                                     "ARGS=$*\" >> "
                                  << seen << "\n";
        // owner_all includes execute, which the scripts need to be run.
        fs::permissions(bin / name, fs::perms::owner_all);
    }

    // The third case presets options as a caller might, to check they survive beside
    // halt_on_error.
    struct Case {
        const char* mode;
        const char* env;  // options the caller had set already
    } cases[] = {{"replay", ""},
                 {"run 1", ""},
                 {"replay", "ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=silence_unsigned_overflow=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.env);
        fs::remove(seen);
        // env -u drops this process's own sanitizer options, so only the case's settings and the
        // script decide what the targets see.
        const std::string command = std::string("env -u ASAN_OPTIONS -u UBSAN_OPTIONS ") + c.env + " bash " +
                                    (root / "scripts" / "fuzz").string() + " " + c.mode + " > /dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        const std::string lines = ReadTextFile(seen.string());
        int targets = 0;
        // Each newline-terminated line counts as one started target.
        for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1, ++targets) {
            const std::string line = lines.substr(at, end - at);
            // Slicing between the markers checks each variable on its own, so halt_on_error=1 in
            // ASAN cannot satisfy the UBSAN check.
            const size_t asan = line.find(" ASAN="), ubsan = line.find(" UBSAN="), args = line.find(" ARGS=");
            ASSERT_TRUE(asan != std::string::npos && ubsan != std::string::npos && args != std::string::npos) << line;
            EXPECT_NE(line.substr(asan, ubsan - asan).find("halt_on_error=1"), std::string::npos) << line;
            EXPECT_NE(line.substr(ubsan, args - ubsan).find("halt_on_error=1"), std::string::npos) << line;
            EXPECT_NE(line.substr(args).find("-timeout=10"), std::string::npos) << line;
            if (*c.env) {
                EXPECT_NE(line.find("detect_leaks=0"), std::string::npos) << "the caller's options are kept";
            }
        }
        // Both targets must have run exactly once in each mode.
        EXPECT_EQ(targets, 2) << lines;
    }
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    fs::remove_all(root, ec);
}

// What `ctest --show-only=json-v1` in this build says of each test: its name,
// its program, and the items of its ENVIRONMENT property.
struct TestEnvironment {
    std::string name, program;
    std::vector<std::string> items;
};

// For each "command" key, takes the first quoted string after its '[' as the program and the
// quoted value after the next "name" key as the name. ENVIRONMENT items count only when that key
// comes before the next "command", so they belong to this test.
std::vector<TestEnvironment> ReadTestEnvironments(const std::string& json) {
    std::vector<TestEnvironment> out;
    // Returns the text between the next two double quotes at or after at, and sets end just past
    // the closing one.
    auto quoted = [&](size_t at, size_t* end) {
        const size_t open = json.find('"', at);
        const size_t close = json.find('"', open + 1);
        *end = close + 1;
        return json.substr(open + 1, close - open - 1);
    };
    for (size_t at = json.find("\"command\""); at != std::string::npos; at = json.find("\"command\"", at + 1)) {
        TestEnvironment t;
        size_t end = 0;
        t.program = quoted(json.find('[', at), &end);
        const size_t name = json.find("\"name\" :", at);
        t.name = quoted(json.find(':', name), &end);
        const size_t next = json.find("\"command\"", at + 1);
        const size_t env = json.find("\"ENVIRONMENT\"", at);
        if (env != std::string::npos && env < next) {
            const size_t close = json.find(']', env);
            // Reads quoted items until the next quote lies past the ']' that closes the
            // ENVIRONMENT array.
            for (size_t item = json.find('"', json.find('[', env)); item < close; item = json.find('"', end))
                t.items.push_back(quoted(item, &end));
        }
        out.push_back(t);
    }
    return out;
}

TEST(TestEnvironment, EveryTestHaltsAtTheFirstSanitizerReportUnderAPlainCtest) {
    const fs::path build = fs::path(VELMORA_TEST_OUT).parent_path();
    const std::string command = "cd '" + build.string() + "' && ctest --show-only=json-v1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string json;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) json.append(buf, n);
    // pclose gives ctest's exit status, so a failing ctest fails the test before its output is
    // parsed.
    ASSERT_EQ(pclose(p), 0) << command;
    const std::vector<TestEnvironment> tests = ReadTestEnvironments(json);

    // A match needs an item beginning "variable=" that holds part anywhere in its value.
    auto has = [](const TestEnvironment& t, const std::string& variable, const std::string& part) {
        for (const std::string& item : t.items)
            if (item.starts_with(variable + "=") && item.find(part) != std::string::npos) return true;
        return false;
    };
    int faulty = 0, suite = 0;
    for (const TestEnvironment& t : tests) {
        // The suite's own tests (not the checks of the time limits around them).
        if (!t.program.ends_with("/velmora_tests")) continue;
        ++suite;
        const bool ok = has(t, "ASAN_OPTIONS", "halt_on_error=1") && has(t, "UBSAN_OPTIONS", "halt_on_error=1") &&
                        has(t, "LSAN_OPTIONS", "suppressions=") && has(t, "SDL_VIDEODRIVER", "dummy") &&
                        has(t, "SDL_AUDIODRIVER", "dummy");
        // Post-increment reports only the first three faulty tests, while faulty still counts them
        // all.
        if (!ok && faulty++ < 3) ADD_FAILURE() << t.name << " runs without the suite's environment";
    }
    // Requiring more than 100 tests guards against passing on an empty or misparsed list.
    EXPECT_GT(suite, 100);
    EXPECT_EQ(faulty, 0) << "of " << suite << " tests";
}
