// The content's XML files are read through the file layer: only a regular
// file that holds a document parses; whatever stands in a file's place fails
// quietly for its loader to report.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "Engine/XmlFile.h"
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
