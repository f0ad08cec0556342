// Whether a pair is installed, installable from a package, or not available,
// asked afresh at every call.
#include "NebrikShared/Shared/Translation/AppleTranslationPacks.h"
#include "TestSupport/FakeApertium.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikShared;
using Status = AppleTranslationPacks::Status;

TEST(AppleTranslationPacks, EachPairIsInstalledDownloadableOrUnsupportedAndAnInstallationShowsAtTheNextCall)
{
    TestSupport::FakeApertium fake;
    struct Case {
        const char* source;
        const char* target;
        Status status;
        const char* logged;
    };
    for (const Case& c :
         {Case{.source = "es", .target = "en", .status = Status::installed, .logged = "installed"},
          Case{.source = "fr", .target = "es", .status = Status::downloadable, .logged = "supported"},
          Case{.source = "en", .target = "de", .status = Status::unsupported, .logged = "unsupported"}}) {
        EXPECT_EQ(AppleTranslationPacks::status(c.source, c.target), c.status) << c.source << c.target;
        EXPECT_EQ(AppleTranslationPacks::logName(c.status), QString::fromLatin1(c.logged));
    }
    fake.addMode("fr-es");
    EXPECT_EQ(AppleTranslationPacks::status("fr", "es"), Status::installed);
}

}  // namespace
