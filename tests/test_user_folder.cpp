// The per-user folder: $XDG_DATA_HOME/Quillfen/Velmora/, ~/.local/share by
// default, private and created level by level, and the executable folder's
// UserData as the fallback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "Platform/Files.h"
#include "Platform/UserFolder.h"
#include "TestSupport.h"

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvVar {
public:
    // Records whether the variable existed and its old value before changing it; a null value
    // unsets the variable instead of setting it.
    EnvVar(const char* name, const char* value) : m_Name(name) {
        const char* old = getenv(name);
        m_Had = old != nullptr;
        if (old) m_Old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Puts the variable back as it was before the constructor ran: restores the old text, or
    // unsets it if it was absent, so no test leaks its environment into the next.
    ~EnvVar() {
        if (m_Had) setenv(m_Name.c_str(), m_Old.c_str(), 1);
        else unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name, m_Old;
    // Separates a variable that was absent, which the destructor unsets, from one whose old text
    // m_Old holds.
    bool m_Had = false;
};

// Gives the permission bits of a directory, or 0 when the path is missing or is not a directory,
// so a plain file can never pass a check against 0700.
unsigned Mode(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    return st.st_mode & 0777;
}

class UserFolderTest : public ::testing::Test {
protected:
    // Runs ChooseUserFolder against the temporary executable folder and checks its success flag.
    // EXPECT rather than ASSERT means a wrong flag is reported but the path is still returned and
    // compared.
    std::string Choose(bool expectOk = true) {
        WCHAR out[MAX_PATH];
        EXPECT_EQ(ChooseUserFolder(exe.Game().c_str(), out, MAX_PATH), expectOk);
        return NativePath(out);
    }
    // Two separate temporary folders, so the UserData fallback under exe can never be mistaken for
    // a folder under home.
    test::TempFolder exe, home;
};

}  // namespace

TEST_F(UserFolderTest, UnderXdgDataHome) {
    EnvVar xdg("XDG_DATA_HOME", home.Path("data/").c_str());
    EXPECT_EQ(Choose(), home.Path("data/Quillfen/Velmora/"));
    EXPECT_EQ(Mode(home.Path("data")), 0700u);  // every created level is private
    EXPECT_EQ(Mode(home.Path("data/Quillfen")), 0700u);
    EXPECT_EQ(Mode(home.Path("data/Quillfen/Velmora")), 0700u);
    EXPECT_EQ(Choose(), home.Path("data/Quillfen/Velmora/")) << "an existing folder is kept";
}

TEST_F(UserFolderTest, DefaultsToLocalShareUnderHome) {
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    // HOME points at the temporary folder, so the ~/.local/share default is built there and not in
    // the real home.
    EnvVar h("HOME", home.Native().c_str());
    EXPECT_EQ(Choose(), home.Path(".local/share/Quillfen/Velmora/"));
    EXPECT_EQ(Mode(home.Path(".local/share/Quillfen/Velmora")), 0700u);
}

TEST_F(UserFolderTest, RelativeXdgDataHomeIsIgnored) {
    // Only an absolute XDG_DATA_HOME counts; this relative one is skipped, so the HOME-based
    // default is chosen.
    EnvVar xdg("XDG_DATA_HOME", "relative/data");
    EnvVar h("HOME", home.Native().c_str());
    EXPECT_EQ(Choose(), home.Path(".local/share/Quillfen/Velmora/"));
}

TEST_F(UserFolderTest, FallsBackToUserDataBesideTheExecutable) {
    const std::string fallback = exe.Path("UserData/");
    {
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        // With both variables unset, only the executable folder's UserData remains, and it is also
        // created private.
        EnvVar h("HOME", nullptr);
        EXPECT_EQ(Choose(), fallback);
        EXPECT_EQ(Mode(exe.Path("UserData")), 0700u);
    }
    {
        // A file where a folder level should be.
        home.Write("blocked", "x");
        EnvVar xdg("XDG_DATA_HOME", home.Path("blocked").c_str());
        EXPECT_EQ(Choose(), fallback);
    }
    {
        // A path that does not fit the game's buffers is not cut: it is refused.
        std::string deep = home.Native() + std::string(200, 'd') + "/" + std::string(200, 'e');
        EnvVar xdg("XDG_DATA_HOME", deep.c_str());
        EXPECT_EQ(Choose(), fallback);
    }
}

TEST_F(UserFolderTest, FailsWhenEvenTheFallbackDoesNotFit) {
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar h("HOME", nullptr);
    // 250 extra units make even the fallback path too long for the MAX_PATH buffer.
    std::u16string longExe = exe.Game() + std::u16string(250, u'x') + u"\\";
    WCHAR out[MAX_PATH];
    EXPECT_FALSE(ChooseUserFolder(longExe.c_str(), out, MAX_PATH));
    // On failure the output buffer is left as an empty string, not a partial path.
    EXPECT_EQ(out[0], 0);
}

// When the usual folder cannot be had, the note names it, says why and names
// the folder used instead; the usual folder gives no note.
TEST_F(UserFolderTest, TheFallbackSaysWhichFolderFailedAndWhy) {
    const std::string fallback = exe.Path("UserData/");
    // Each case breaks the usual folder in one way; setUp builds the broken layout under home
    // before the variables are set.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* xdg;  // relative to home; nullptr: neither variable is set
        std::string why;
    } cases[] = {
        {"the folder is a dangling symbolic link",
         [&] {
             ASSERT_EQ(mkdir(home.Path("a").c_str(), 0700), 0);
             ASSERT_EQ(mkdir(home.Path("a/Quillfen").c_str(), 0700), 0);
             ASSERT_EQ(symlink(home.Path("gone").c_str(), home.Path("a/Quillfen/Velmora").c_str()), 0);
         },
         "a", home.Path("a/Quillfen/Velmora") + " is a symbolic link to nothing"},
        {"a level is a plain file", [&] { home.Write("b", "x"); }, "b", home.Path("b") + " is a plain file, not a folder"},
        {"no folder is named", [] {}, nullptr, "neither XDG_DATA_HOME nor HOME names an absolute folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        // Kept in a named string because the same path is needed again below to check how the note
        // begins.
        const std::string xdgPath = c.xdg ? home.Path(c.xdg) : std::string();
        EnvVar xdg("XDG_DATA_HOME", c.xdg ? xdgPath.c_str() : nullptr);
        // HOME is unset so a failed XDG path cannot fall back to the HOME-based default; the only
        // way left is UserData.
        EnvVar h("HOME", nullptr);
        WCHAR out[MAX_PATH];
        std::string note;
        ASSERT_TRUE(ChooseUserFolder(exe.Game().c_str(), out, MAX_PATH, &note));
        EXPECT_EQ(NativePath(out), fallback);
        EXPECT_NE(note.find("(" + c.why + "); using " + fallback + " instead.\n"), std::string::npos) << note;
        if (c.xdg) {
            EXPECT_EQ(note.find("The user folder " + xdgPath + "/Quillfen/Velmora cannot be used"), 0u) << note;
        }
    }
    EnvVar xdg("XDG_DATA_HOME", home.Path("good").c_str());
    WCHAR out[MAX_PATH];
    // Starting with "stale" shows that a successful call clears the note rather than leaving it
    // untouched.
    std::string note = "stale";
    ASSERT_TRUE(ChooseUserFolder(exe.Game().c_str(), out, MAX_PATH, &note));
    EXPECT_EQ(NativePath(out), home.Path("good/Quillfen/Velmora/"));
    EXPECT_EQ(note, "");
}
