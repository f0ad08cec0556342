// File URLs of local paths keep the path the system means, whatever slashes lead.
#include "Platform/Files/LocalFileURL.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(LocalFileURL, LeadingSlashesAreOne)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/tmp/a", "/tmp/a"}, {"//tmp/a", "/tmp/a"}, {"///tmp/a", "/tmp/a"}, {"//", "/"},
        {"/", "/"},           {"/a//b", "/a//b"},    {"a//b", "a//b"},       {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalFileURL::withOneLeadingSlash(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
            << c.path;
        if (c.path[0] == '/') {
            EXPECT_EQ(LocalFileURL::fromPath(QString::fromUtf8(c.path)).toLocalFile(), QString::fromUtf8(c.expected))
                << c.path;
        }
    }
}
