// Which product and channel the process is, and what follows from that.
#include "NebrikShared/Shared/System/BuildTarget.h"

#include "TestSupport/TestSupport.h"
#include <QSet>
#include <cstring>

#include <gtest/gtest.h>
#include <ostream>

using namespace NebrikShared;

namespace {

using TestSupport::PrintTo;

struct ProductCase {
    const char* name;
    std::optional<QString> bundleIdentifier;
    BuildProduct product;
};

class ProductForBundleIdentifier : public ::testing::TestWithParam<ProductCase> {};

TEST_P(ProductForBundleIdentifier, UsesPlainCaseSensitivePrefixes)
{
    EXPECT_EQ(BuildTarget::productForBundleIdentifier(GetParam().bundleIdentifier), GetParam().product);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProductForBundleIdentifier,
                         ::testing::Values(ProductCase{"absent", std::nullopt, BuildProduct::nebrik},
                                           ProductCase{"empty", QString(), BuildProduct::nebrik},
                                           ProductCase{"familyItself", "app.nebrik", BuildProduct::nebrik},
                                           ProductCase{"familyMember", "app.nebrik.agent", BuildProduct::nebrik},
                                           ProductCase{"zelvar", "app.nebrik.zelvar", BuildProduct::zelvar},
                                           ProductCase{"zelvarAgent", "app.nebrik.zelvar.agent", BuildProduct::zelvar},
                                           ProductCase{"stikto", "app.nebrik.stikto", BuildProduct::stikto},
                                           ProductCase{"stiktoPlainPrefix", "app.nebrik.stiktoX", BuildProduct::stikto},
                                           ProductCase{"otherVendor", "com.example.tool", BuildProduct::nebrik},
                                           ProductCase{"upperCase", "APP.NEBRIK.STIKTO", BuildProduct::nebrik},
                                           ProductCase{"prefixNotAtStart", "x.app.nebrik.stikto",
                                                       BuildProduct::nebrik}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildProduct, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(allCases<BuildProduct>(),
              (QList<BuildProduct>{BuildProduct::nebrik, BuildProduct::zelvar, BuildProduct::stikto}));
    for (BuildProduct product : allCases<BuildProduct>())
        EXPECT_EQ(fromRaw<BuildProduct>(toRaw(product)), product);
    EXPECT_EQ(toRaw(BuildProduct::stikto), "stikto");
    EXPECT_EQ(fromRaw<BuildProduct>("Stikto"), std::nullopt);
    EXPECT_EQ(fromRaw<BuildProduct>("stikto "), std::nullopt);
    EXPECT_EQ(fromRaw<BuildProduct>(""), std::nullopt);

    EXPECT_EQ(toRaw(BuildChannel::direct), "direct");
    EXPECT_EQ(toRaw(BuildChannel::appStore), "appStore");
    EXPECT_EQ(fromRaw<BuildChannel>("appStore"), BuildChannel::appStore);
    EXPECT_EQ(fromRaw<BuildChannel>("direct"), BuildChannel::direct);
    EXPECT_EQ(fromRaw<BuildChannel>("appstore"), std::nullopt);
    EXPECT_EQ(fromRaw<BuildChannel>("Direct"), std::nullopt);
}

struct NamesCase {
    const char* name;
    BuildTarget target;
    const char* targetName;
    const char* displayName;
    const char* bundleIdentifier;
};

class BuildTargetNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(BuildTargetNames, FollowTheProductAndChannel)
{
    const NamesCase& c = GetParam();
    EXPECT_EQ(c.target.name(), c.targetName);
    EXPECT_EQ(c.target.displayName(), c.displayName);
    EXPECT_EQ(c.target.captureFolderName(), c.displayName);
    EXPECT_EQ(c.target.bundleIdentifier(), c.bundleIdentifier);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildTargetNames,
                         ::testing::Values(NamesCase{.name = "nebrikDirect",
                                                     .target = BuildTarget::nebrikDirect,
                                                     .targetName = "nebrik-direct",
                                                     .displayName = "Nebrik",
                                                     .bundleIdentifier = "app.nebrik"},
                                           NamesCase{.name = "nebrikAppStore",
                                                     .target = BuildTarget::nebrikAppStore,
                                                     .targetName = "nebrik-appStore",
                                                     .displayName = "Nebrik",
                                                     .bundleIdentifier = "app.nebrik"},
                                           NamesCase{.name = "zelvarDirect",
                                                     .target = BuildTarget::zelvarDirect,
                                                     .targetName = "zelvar-direct",
                                                     .displayName = "Zelvar",
                                                     .bundleIdentifier = "app.nebrik.zelvar"},
                                           NamesCase{.name = "zelvarAppStore",
                                                     .target = BuildTarget::zelvarAppStore,
                                                     .targetName = "zelvar-appStore",
                                                     .displayName = "Zelvar",
                                                     .bundleIdentifier = "app.nebrik.zelvar"},
                                           NamesCase{.name = "stiktoDirect",
                                                     .target = BuildTarget::stiktoDirect,
                                                     .targetName = "stikto-direct",
                                                     .displayName = "Stikto",
                                                     .bundleIdentifier = "app.nebrik.stikto"},
                                           NamesCase{.name = "stiktoAppStore",
                                                     .target = BuildTarget::stiktoAppStore,
                                                     .targetName = "stikto-appStore",
                                                     .displayName = "Stikto",
                                                     .bundleIdentifier = "app.nebrik.stikto"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildTarget, LinksAreSecureAndPrivacyPathFollowsTheChannel)
{
    QSet<QString> hosts;
    for (const BuildTarget& target : BuildTarget::all()) {
        const QUrl site = target.websiteURL();
        const QUrl privacy = target.privacyPolicyURL();
        EXPECT_EQ(site.scheme(), "https") << qPrintable(target.name());
        EXPECT_FALSE(site.host().isEmpty());
        EXPECT_EQ(privacy.scheme(), "https");
        EXPECT_EQ(privacy.host(), site.host());
        EXPECT_EQ(privacy.path(),
                  target.channel == BuildChannel::direct ? QString("/privacy") : QString("/app-store-privacy"));
        hosts.insert(site.host());
    }
    EXPECT_EQ(hosts.size(), 3) << "each product has a site of its own";
    EXPECT_TRUE(BuildTarget::stiktoAppStore.privacyPolicyURL().toString().endsWith("/app-store-privacy"));
    EXPECT_TRUE(BuildTarget::stiktoDirect.privacyPolicyURL().toString().endsWith("/privacy"));
}

TEST(BuildTarget, AllListsSixTargetsProductByProduct)
{
    const QList<BuildTarget> expected{BuildTarget::nebrikDirect, BuildTarget::nebrikAppStore,
                                      BuildTarget::zelvarDirect, BuildTarget::zelvarAppStore,
                                      BuildTarget::stiktoDirect, BuildTarget::stiktoAppStore};
    EXPECT_EQ(BuildTarget::all(), expected);
    EXPECT_EQ(BuildTarget::nonNebrikBundleIDPrefixes(), (QStringList{"app.nebrik.zelvar", "app.nebrik.stikto"}));
    // Equal targets hash alike; the six are told apart.
    QSet<BuildTarget> set(expected.begin(), expected.end());
    set.insert(BuildTarget{BuildProduct::stikto, BuildChannel::direct});
    EXPECT_EQ(set.size(), 6);
    EXPECT_EQ(qHash(BuildTarget::stiktoDirect, 7), qHash(BuildTarget{BuildProduct::stikto, BuildChannel::direct}, 7));
    EXPECT_EQ(sizeof(BuildTarget), 2u);
}

TEST(BuildTarget, TheRunningTargetIsStiktoDirect)
{
    EXPECT_EQ(BuildTarget::compiledChannel(), BuildChannel::direct);
    EXPECT_EQ(BuildTarget::current(), BuildTarget::stiktoDirect);
    EXPECT_EQ(&BuildTarget::current(), &BuildTarget::current()) << "computed once";
}

using Switch = bool (BuildTarget::*)() const;

struct SwitchCase {
    const char* name;
    Switch member;
    // One letter per target in the order of BuildTarget::all(): y on, n off.
    const char* values;
};

class FeatureSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(FeatureSwitches, FollowTheRuleForAllSixTargets)
{
    const SwitchCase& c = GetParam();
    ASSERT_EQ(std::strlen(c.values), 6u);
    for (int i = 0; i < 6; ++i) {
        const BuildTarget& target = BuildTarget::all().at(i);
        EXPECT_EQ((target.*c.member)(), c.values[i] == 'y') << qPrintable(target.name());
    }
}

//                                                           N d  N a  Z d  Z a  S d  S a
INSTANTIATE_TEST_SUITE_P(
    Cases, FeatureSwitches,
    ::testing::Values(
        SwitchCase{.name = "historySyncEnabled", .member = &BuildTarget::historySyncEnabled, .values = "yynnnn"},
        SwitchCase{.name = "clipboardHistoryEnabled",
                   .member = &BuildTarget::clipboardHistoryEnabled,
                   .values = "yynnnn"},
        SwitchCase{.name = "translationCloudProvidersEnabled",
                   .member = &BuildTarget::translationCloudProvidersEnabled,
                   .values = "yynnnn"},
        SwitchCase{.name = "accentColorSettingEnabled",
                   .member = &BuildTarget::accentColorSettingEnabled,
                   .values = "yynnnn"},
        SwitchCase{.name = "textExpansionEnabled", .member = &BuildTarget::textExpansionEnabled, .values = "ynnnnn"},
        SwitchCase{.name = "postEventPasteEnabled", .member = &BuildTarget::postEventPasteEnabled, .values = "ynnnnn"},
        SwitchCase{.name = "recentCapturesShelfEnabled",
                   .member = &BuildTarget::recentCapturesShelfEnabled,
                   .values = "nnyynn"},
        SwitchCase{.name = "stickerBoardRestoreEnabled",
                   .member = &BuildTarget::stickerBoardRestoreEnabled,
                   .values = "nnnnyy"},
        SwitchCase{.name = "systemPermissionsListed",
                   .member = &BuildTarget::systemPermissionsListed,
                   .values = "yyyynn"},
        SwitchCase{.name = "launchesAtLoginByDefault",
                   .member = &BuildTarget::launchesAtLoginByDefault,
                   .values = "ynynnn"},
        SwitchCase{.name = "needsSecurityScopedFileAccess",
                   .member = &BuildTarget::needsSecurityScopedFileAccess,
                   .values = "nynyny"},
        SwitchCase{.name = "websiteLinkEnabled", .member = &BuildTarget::websiteLinkEnabled, .values = "ynynyn"},
        SwitchCase{.name = "autoScrollCaptureEnabled",
                   .member = &BuildTarget::autoScrollCaptureEnabled,
                   .values = "ynynyn"},
        SwitchCase{.name = "globalKeyboardMonitoringEnabled",
                   .member = &BuildTarget::globalKeyboardMonitoringEnabled,
                   .values = "ynynyn"},
        SwitchCase{.name = "axElementDetectionEnabled",
                   .member = &BuildTarget::axElementDetectionEnabled,
                   .values = "ynynyn"},
        SwitchCase{.name = "recordingKeyPillEnabled",
                   .member = &BuildTarget::recordingKeyPillEnabled,
                   .values = "ynynyn"},
        SwitchCase{.name = "fullDiskAccessRelevant",
                   .member = &BuildTarget::fullDiskAccessRelevant,
                   .values = "ynynyn"},
        SwitchCase{.name = "accessibilityPermissionOffered",
                   .member = &BuildTarget::accessibilityPermissionOffered,
                   .values = "ynynyn"},
        SwitchCase{.name = "softwareUpdatesEnabled",
                   .member = &BuildTarget::softwareUpdatesEnabled,
                   .values = "ynynyn"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
