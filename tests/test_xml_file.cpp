// The content's XML files are read through the file layer: only a regular
// file that holds a document parses; whatever stands in a file's place fails
// quietly for its loader to report. The file layer's whole-file read stops at
// a limit counted in the bytes it reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/XmlFile.h"
#include "Platform/Files.h"
#include "TestSupport.h"

TEST(XmlFile, OnlyARegularFileWithADocumentParses) {
    struct Case {
        const char* what;
        std::function<void(const test::TempFolder&)> make;
        bool parses;
    };
    const Case cases[] = {
        {"a document", [](const test::TempFolder& f) { f.Write("a.xml", "<Root Version=\"1\"><Child/></Root>"); },
         true},
        {"nothing there", [](const test::TempFolder&) {}, false},
        {"an empty file", [](const test::TempFolder& f) { f.Write("a.xml", ""); }, false},
        {"a cut document", [](const test::TempFolder& f) { f.Write("a.xml", "<Root><Child"); }, false},
        {"a folder", [](const test::TempFolder& f) { ASSERT_EQ(mkdir(f.Path("a.xml").c_str(), 0700), 0); }, false},
        {"a named pipe", [](const test::TempFolder& f) { ASSERT_EQ(mkfifo(f.Path("a.xml").c_str(), 0600), 0); }, false},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        c.make(folder);
        const std::u16string path = folder.Game() + u"a.xml";
        pugi::xml_document doc;
        EXPECT_EQ(LoadXmlFile(path.c_str(), doc), c.parses) << c.what;
        if (c.parses) {
            EXPECT_TRUE(doc.child("Root").child("Child")) << c.what;
        }
    }
    pugi::xml_document doc;
    EXPECT_FALSE(LoadXmlFile(nullptr, doc));
}

TEST(FileReads, StopAtTheLimitCountedAsRead) {
    test::TempFolder folder;
    folder.Write("ten", std::string(10, 'x'));
    folder.Write("empty", "");
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        size_t limit;
        ReadFailure why;
    };
    const Case cases[] = {
        {"a file of the limit's size", folder.Path("ten"), 10, ReadFailure::None},
        {"one byte more", folder.Path("ten"), 9, ReadFailure::TooLarge},
        {"an empty file", folder.Path("empty"), 0, ReadFailure::None},
        // Both claim a size of 0; the first never ends.
        {"a /proc file that never ends", "/proc/self/pagemap", 1 << 20, ReadFailure::TooLarge},
        {"a short /proc file", "/proc/self/status", 1 << 20, ReadFailure::None},
        {"a named pipe", folder.Path("pipe"), 1 << 20, ReadFailure::CannotOpen},
        {"a device", "/dev/zero", 1 << 20, ReadFailure::CannotOpen},
        {"a folder", folder.Path(""), 1 << 20, ReadFailure::CannotOpen},
        {"nothing there", folder.Path("none"), 1 << 20, ReadFailure::Missing},
        {"under a folder that is not there", folder.Path("none/a.xml"), 1 << 20, ReadFailure::Missing},
        {"under a plain file", folder.Path("ten/a.xml"), 1 << 20, ReadFailure::Missing},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes{1, 2, 3};
        ReadFailure why = ReadFailure::ReadError;
        EXPECT_EQ(ReadWholeFileW(GamePath(c.path).c_str(), bytes, c.limit, &why), c.why == ReadFailure::None)
            << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_LE(bytes.size(), c.limit) << c.what;
        if (c.why != ReadFailure::None) {
            EXPECT_TRUE(bytes.empty()) << c.what;
        }
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFileW(GamePath(folder.Path("ten")).c_str(), bytes, 10));
    EXPECT_EQ(bytes, std::vector<uint8_t>(10, 'x'));
}

// Something other than a file under an XML name is told with what it is; a
// missing file is left to the caller, which says so in its own words.
TEST(XmlFile, AnUnreadableNameIsToldAndAMissingOneLeftToTheCaller) {
    test::GameFolders folders;
    ResetErrorLog();
    ASSERT_EQ(mkfifo(folders.exe.Path("pipe.xml").c_str(), 0600), 0);
    pugi::xml_document doc;
    EXPECT_FALSE(LoadXmlFile((folders.exe.Game() + u"pipe.xml").c_str(), doc));
    EXPECT_FALSE(LoadXmlFile((folders.exe.Game() + u"none.xml").c_str(), doc));
    const std::string log = folders.user.Read("error.log");
    EXPECT_NE(log.find("(not a regular file, or not readable)"), std::string::npos) << log;
    EXPECT_NE(log.find("pipe.xml"), std::string::npos) << log;
    EXPECT_EQ(log.find("none.xml"), std::string::npos) << log;
}

// An XML file that reads without end is refused at the XML limit, with the
// reason in the log.
TEST(XmlFile, AFileThatNeverEndsIsRefusedWithItsReason) {
    test::GameFolders folders;
    ResetErrorLog();
    ASSERT_EQ(symlink("/proc/self/pagemap", folders.exe.Path("endless.xml").c_str()), 0);
    const std::u16string path = folders.exe.Game() + u"endless.xml";
    pugi::xml_document doc;
    EXPECT_FALSE(LoadXmlFile(path.c_str(), doc));
    const std::string log = folders.user.Read("error.log");
    EXPECT_NE(log.find("larger than " + std::to_string(kMaxXmlFileBytes) + " bytes"), std::string::npos) << log;
    EXPECT_NE(log.find("endless.xml"), std::string::npos) << log;
}
