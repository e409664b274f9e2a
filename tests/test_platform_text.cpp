// The UTF-16 text helpers and the bounded formatter.
#include <gtest/gtest.h>

#include "Platform/Text.h"

TEST(BoundedFormat, CutsAndTerminates) {
    WCHAR buf[6];
    EXPECT_EQ(StringCchPrintfW(buf, 6, u"%s-%d", u"ab", 123), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"ab-12");
    EXPECT_EQ(StringCchPrintfW(buf, 6, u"%d", 42), S_OK);
    EXPECT_EQ(std::u16string(buf), u"42");
}
