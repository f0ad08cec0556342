// The settings search catalogue of each build and what a query finds in it.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Settings/StiktoSettingsSearchIndex.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::BuildTarget;
using NebrikShared::SettingsAnchor;
using NebrikShared::SettingsSearchEntry;
using NebrikShared::SettingsSection;

QStringList titles(const QList<SettingsSearchEntry>& entries)
{
    QStringList out;
    for (const SettingsSearchEntry& entry : entries)
        out << entry.title;
    return out;
}

QStringList titlesOf(const QStringList& keys)
{
    QStringList out;
    for (const QString& key : keys)
        out << NebrikShared::L(key);
    return out;
}

QStringList actionKeys()
{
    QStringList keys;
    for (const StiktoHotkeyAction action : allCases<StiktoHotkeyAction>())
        keys << QStringLiteral("stikto.action.") + toRaw(action);
    return keys;
}

struct CatalogueCase {
    const char* name;
    BuildTarget target;
    bool hasUpdater;
    QStringList keys;
};
using TestSupport::PrintTo;

class SearchCatalogue : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(SearchCatalogue, ListsTheBuildsSettingsInOrder)
{
    const CatalogueCase& c = GetParam();
    EXPECT_EQ(titles(StiktoSettingsSearchIndex::entries({}, c.hasUpdater, c.target)), titlesOf(c.keys));
    // The same whatever the conflicts.
    EXPECT_EQ(titles(StiktoSettingsSearchIndex::entries({StiktoHotkeyAction::pinFile}, c.hasUpdater, c.target)),
              titlesOf(c.keys));
}

const QStringList generalKeys{"stikto.presence.title", "general.launchAtLogin", "general.theme", "general.language"};
const QStringList pinKeys{"stikto.settings.restore",
                          "capture.pin.opacity",
                          "capture.pin.shadow",
                          "stikto.settings.history.record",
                          "stikto.settings.history.retention",
                          "stikto.settings.history.clear"};

INSTANTIATE_TEST_SUITE_P(
    Builds, SearchCatalogue,
    ::testing::Values(CatalogueCase{.name = "directWithUpdater",
                                    .target = BuildTarget::stiktoDirect,
                                    .hasUpdater = true,
                                    .keys = generalKeys + QStringList{"general.autoUpdate"} + pinKeys + actionKeys() +
                                            QStringList{"stikto.shortcuts.groupHotkeys", "about.privacy",
                                                        "about.website", "update.autoCheck", "update.checkNow"}},
                      // Linux: no update controller, so no update entries.
                      CatalogueCase{.name = "directOnLinux",
                                    .target = BuildTarget::stiktoDirect,
                                    .hasUpdater = false,
                                    .keys = generalKeys + pinKeys + actionKeys() +
                                            QStringList{"stikto.shortcuts.groupHotkeys", "about.privacy",
                                                        "about.website"}},
                      CatalogueCase{.name = "appStore",
                                    .target = BuildTarget::stiktoAppStore,
                                    .hasUpdater = true,
                                    .keys = generalKeys + pinKeys + actionKeys() +
                                            QStringList{"stikto.shortcuts.groupHotkeys", "about.privacy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StiktoSettingsSearchIndex, CountsAndTargets)
{
    EXPECT_EQ(StiktoSettingsSearchIndex::entries({}, true, BuildTarget::stiktoDirect).size(), 23);
    EXPECT_EQ(StiktoSettingsSearchIndex::entries({}, true, BuildTarget::stiktoAppStore).size(), 19);
    const auto entries = StiktoSettingsSearchIndex::entries({}, false, BuildTarget::stiktoDirect);
    const auto reopen = std::find_if(entries.begin(), entries.end(), [](const SettingsSearchEntry& e) {
        return e.target.shortcutID == QStringLiteral("reopenClosed");
    });
    ASSERT_NE(reopen, entries.end());
    EXPECT_EQ(reopen->target.section, SettingsSection::shortcuts);
    EXPECT_EQ(reopen->target.anchor, SettingsAnchor::shortcutsGlobal);
}

TEST(StiktoSettingsSearchIndex, QueriesFindEntriesByTitleAndExtraTexts)
{
    const auto entries = StiktoSettingsSearchIndex::entries({}, false, BuildTarget::stiktoDirect);
    // Words in any order and case.
    const auto login = NebrikShared::SettingsSearchMatching::matches(QStringLiteral("login LAUNCH"), entries);
    ASSERT_FALSE(login.isEmpty());
    EXPECT_EQ(login.first().title, NebrikShared::L(QStringLiteral("general.launchAtLogin")));
    EXPECT_EQ(login.first().target.anchor, SettingsAnchor::generalBehavior);
    // The presence entry is found by its extra texts.
    const auto dock =
        NebrikShared::SettingsSearchMatching::matches(NebrikShared::L(QStringLiteral("stikto.presence.dock")), entries);
    ASSERT_FALSE(dock.isEmpty());
    EXPECT_TRUE(titles(dock).contains(NebrikShared::L(QStringLiteral("stikto.presence.title"))));
}

}  // namespace
}  // namespace StiktoApp
