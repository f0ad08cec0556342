// Which permissions each build lists, their flags and feature lines, and what
// the Linux session grants.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"

#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

using TestSupport::PrintTo;
using P = NebrikSystemPermission;

struct VisibleCase {
    const char* name;
    BuildTarget target;
    QList<P> visible;
};

class VisiblePermissions : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisiblePermissions, FollowTheProductAndChannel)
{
    EXPECT_EQ(SystemPermissions::visible(GetParam().target), GetParam().visible);
    const QList<SystemPermissions::Row> rows = SystemPermissions::snapshot(GetParam().target);
    QList<P> listed;
    for (const SystemPermissions::Row& row : rows)
        listed << row.permission;
    EXPECT_EQ(listed, GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Builds, VisiblePermissions,
    ::testing::Values(
        VisibleCase{"stiktoDirect", BuildTarget::stiktoDirect, {}},
        VisibleCase{"stiktoAppStore", BuildTarget::stiktoAppStore, {}},
        VisibleCase{"nebrikDirect",
                    BuildTarget::nebrikDirect,
                    {P::accessibility, P::screenRecording, P::microphone, P::camera, P::fullDiskAccess}},
        VisibleCase{"nebrikAppStore", BuildTarget::nebrikAppStore, {P::screenRecording, P::microphone, P::camera}},
        VisibleCase{"zelvarAppStore", BuildTarget::zelvarAppStore, {P::screenRecording, P::microphone, P::camera}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemPermission, FlagsIconsAndRawValues)
{
    struct Expected {
        P permission;
        const char* raw;
        const char* icon;
        bool optional;
        bool relaunch;
    };
    const Expected table[] = {
        {.permission = P::accessibility,
         .raw = "accessibility",
         .icon = "accessibility",
         .optional = false,
         .relaunch = false},
        {.permission = P::screenRecording,
         .raw = "screenRecording",
         .icon = "camera.viewfinder",
         .optional = false,
         .relaunch = true},
        {.permission = P::microphone, .raw = "microphone", .icon = "mic", .optional = true, .relaunch = false},
        {.permission = P::camera, .raw = "camera", .icon = "video", .optional = true, .relaunch = false},
        {.permission = P::fullDiskAccess,
         .raw = "fullDiskAccess",
         .icon = "externaldrive",
         .optional = true,
         .relaunch = true},
    };
    ASSERT_EQ(allCases<P>().size(), std::size(table));
    for (const Expected& e : table) {
        SCOPED_TRACE(e.raw);
        EXPECT_EQ(toRaw(e.permission), QString::fromUtf8(e.raw));
        EXPECT_EQ(fromRaw<P>(QString::fromUtf8(e.raw)), e.permission);
        EXPECT_EQ(SystemPermission::iconName(e.permission), QString::fromUtf8(e.icon));
        EXPECT_EQ(SystemPermission::isOptional(e.permission), e.optional);
        EXPECT_EQ(SystemPermission::requiresRelaunch(e.permission), e.relaunch);
    }
    EXPECT_FALSE(fromRaw<P>(QStringLiteral("Camera")));
    EXPECT_FALSE(fromRaw<P>(QStringLiteral("location")));
}

TEST(SystemPermission, FeatureLinesAreTrimmedAndEmptyOnesDropped)
{
    EXPECT_EQ(SystemPermission::featureLines(QStringLiteral("a\n \t b \u00a0\n\n\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(SystemPermission::featureLines(QString()), QStringList());
    // Only horizontal space is trimmed; inner spaces stay.
    EXPECT_EQ(SystemPermission::featureLines(QStringLiteral("\u3000pin a file\u3000")),
              QStringList{QStringLiteral("pin a file")});
}

TEST(SystemPermission, AccessibilityFeaturesGainTheExpansionLineOnlyWithTextExpansion)
{
    const QString expansion = L(QStringLiteral("perm.accessibility.features.expansion"));
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    const QStringList withExpansion = SystemPermission::featureList(P::accessibility);
    BuildTarget::setCurrentForTesting(BuildTarget::zelvarDirect);
    const QStringList without = SystemPermission::featureList(P::accessibility);
    BuildTarget::setCurrentForTesting(std::nullopt);

    ASSERT_FALSE(without.isEmpty());
    EXPECT_NE(without.last(), expansion);
    EXPECT_EQ(withExpansion, without + QStringList{expansion});
    // Every permission has texts of its own, not its keys.
    for (const P permission : allCases<P>()) {
        EXPECT_FALSE(SystemPermission::title(permission).startsWith(QLatin1String("perm.")));
        EXPECT_FALSE(SystemPermission::usageDescription(permission).startsWith(QLatin1String("perm.")));
        EXPECT_FALSE(SystemPermission::settingsPaneName(permission).startsWith(QLatin1String("perm.")));
        EXPECT_FALSE(SystemPermission::featureList(permission).isEmpty());
    }
}

TEST(SystemPermission, WithoutAnXConnectionTheSessionGatesScreenAndKeys)
{
    // The unit tests run on the offscreen platform: no X server to reach.
    EXPECT_FALSE(SystemPermission::isGranted(P::accessibility));
    EXPECT_FALSE(SystemPermission::isGranted(P::screenRecording));
    // Devices and files are not the session's to gate.
    EXPECT_TRUE(SystemPermission::isGranted(P::microphone));
    EXPECT_TRUE(SystemPermission::isGranted(P::camera));
    EXPECT_TRUE(SystemPermission::isGranted(P::fullDiskAccess));
}

TEST(SystemPermissions, MissingCountsOnlyRequiredPermissions)
{
    using Row = SystemPermissions::Row;
    EXPECT_EQ(SystemPermissions::missingRequiredCount({}), 0);
    EXPECT_EQ(SystemPermissions::missingRequiredCount({Row{P::accessibility, true}, Row{P::screenRecording, true},
                                                       Row{P::microphone, false}, Row{P::camera, false},
                                                       Row{P::fullDiskAccess, false}}),
              0);
    EXPECT_EQ(SystemPermissions::missingRequiredCount(
                  {Row{P::accessibility, false}, Row{P::screenRecording, true}, Row{P::microphone, false}}),
              1);
    EXPECT_EQ(SystemPermissions::missingRequiredCount({Row{P::accessibility, false}, Row{P::screenRecording, false}}),
              2);
}

}  // namespace
