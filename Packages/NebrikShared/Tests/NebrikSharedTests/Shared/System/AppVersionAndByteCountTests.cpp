// The version text and file-size text.
#include "NebrikShared/Shared/System/AppVersion.h"
#include "NebrikShared/Shared/System/ByteCount.h"
#include "Platform/Build/BuildInfo.h"
#include "Platform/Bundle/MainBundle.h"

#include "TestSupport/TestSupport.h"
#include <QLocale>

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using namespace NebrikShared;

namespace {

using TestSupport::PrintTo;

struct VersionCase {
    const char* name;
    std::optional<QString> shortVersion;
    std::optional<QString> buildNumber;
    QString text;
};

class AppVersionText : public ::testing::TestWithParam<VersionCase> {};

TEST_P(AppVersionText, ShowsVersionAndBuildWithEmDashForMissing)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(AppVersion::displayString(c.shortVersion, c.buildNumber), c.text);
    // The same through the main bundle.
    const auto savedVersion = Platform::MainBundle::shortVersion();
    const auto savedBuild = Platform::MainBundle::buildNumber();
    Platform::MainBundle::setVersionForTesting(c.shortVersion, c.buildNumber);
    EXPECT_EQ(AppVersion::displayString(), c.text);
    Platform::MainBundle::setVersionForTesting(savedVersion, savedBuild);
}

INSTANTIATE_TEST_SUITE_P(Cases, AppVersionText,
                         ::testing::Values(VersionCase{"both", "1.4.2", "87", u"1.4.2 (87)"_qs},
                                           VersionCase{"noBuild", "1.4.2", std::nullopt, u"1.4.2 (\u2014)"_qs},
                                           VersionCase{"noVersion", std::nullopt, "87", u"\u2014 (87)"_qs},
                                           VersionCase{"nothing", std::nullopt, std::nullopt, u"\u2014 (\u2014)"_qs}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppVersion, TheBuiltProgramHasItsVersion)
{
    EXPECT_EQ(AppVersion::displayString(),
              Platform::BuildInfo::version() + " (" + Platform::BuildInfo::buildNumber() + ")");
}

struct ByteCase {
    const char* name;
    qint64 bytes;
    const char* text;
};

class ByteCountText : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteCountText, UsesDecimalFileUnits)
{
    EXPECT_EQ(ByteCount::format(GetParam().bytes), GetParam().text);
    EXPECT_EQ(formattedByteCount(GetParam().bytes), GetParam().text);
}

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteCountText,
    ::testing::Values(
        ByteCase{"zeroIsANumber", 0, "0 bytes"}, ByteCase{"one", 1, "1 byte"}, ByteCase{"two", 2, "2 bytes"},
        ByteCase{"largestByteCount", 999, "999 bytes"}, ByteCase{"oneKilobyte", 1000, "1 KB"},
        ByteCase{"kilobytesHaveNoFraction", 1499, "1 KB"}, ByteCase{"halfRoundsAwayFromZero", 1500, "2 KB"},
        ByteCase{"notBinary", 1024, "1 KB"}, ByteCase{"justBelowAMegabyte", 999'499, "999 KB"},
        ByteCase{"roundsUpIntoMegabytes", 999'500, "1 MB"}, ByteCase{"wholeMegabyteDropsZero", 1'000'000, "1 MB"},
        ByteCase{"megabytesHaveOneDigit", 1'500'000, "1.5 MB"}, ByteCase{"megabyteRounding", 1'250'000, "1.3 MB"},
        ByteCase{"roundsUpIntoGigabytes", 999'960'000, "1 GB"},
        ByteCase{"gigabytesHaveTwoDigits", 12'345'678'901, "12.35 GB"},
        ByteCase{"trailingZeroDropped", 1'500'000'000, "1.5 GB"},
        ByteCase{"smallFractionKept", 1'010'000'000, "1.01 GB"}, ByteCase{"terabytes", 2'000'000'000'000, "2 TB"},
        ByteCase{"petabytes", 1'234'000'000'000'000, "1.23 PB"}, ByteCase{"largestValue", kMax, "9.22 EB"},
        ByteCase{"minusOne", -1, "-1 byte"}, ByteCase{"negativeMegabytes", -1'500'000, "-1.5 MB"},
        ByteCase{"smallestValue", std::numeric_limits<qint64>::min(), "-9.22 EB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteCount, IgnoresTheProcessLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ByteCount::format(1'500'000), "1.5 MB");
    EXPECT_EQ(ByteCount::format(999), "999 bytes");
    QLocale::setDefault(saved);
}

}  // namespace
