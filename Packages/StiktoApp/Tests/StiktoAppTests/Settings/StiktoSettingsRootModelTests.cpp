// The settings window's state: every edit saved at once and reported, section
// cycling, the search's effect on the sidebar, the theme, and the page models
// (presence footer, sticker defaults, hot-key bindings).
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "StiktoApp/Settings/StiktoSettingsPageModels.h"
#include "StiktoApp/Settings/StiktoSettingsRootModel.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::AppearanceMode;
using NebrikShared::AppSettings;
using NebrikShared::GlobalHotkeyBinding;
using NebrikShared::SettingsSection;
using NebrikShared::SettingsTarget;

struct Root {
    Platform::UserDefaults defaults;
    Platform::ManualScheduler clock;
    NebrikShared::SettingsStore store{defaults};
    StiktoPreferencesStore preferencesStore{defaults};
    QList<AppSettings> settingsReports;
    QList<StiktoPreferences> preferencesReports;
    NebrikShared::SettingsOpenTarget links;
    std::unique_ptr<StiktoSettingsRootModel> model;

    explicit Root(std::set<StiktoHotkeyAction> conflicts = {})
    {
        StiktoSettingsRootModel::Callbacks callbacks;
        callbacks.onSettingsChanged = [this](const AppSettings& s) {
            // Saved before it is reported.
            EXPECT_EQ(store.load().appearanceMode, s.appearanceMode);
            settingsReports << s;
        };
        callbacks.onPreferencesChanged = [this](const StiktoPreferences& p) {
            EXPECT_EQ(preferencesStore.load(), p);
            preferencesReports << p;
        };
        model =
            std::make_unique<StiktoSettingsRootModel>(store, preferencesStore, nullptr, std::move(conflicts), callbacks,
                                                      clock, NebrikShared::LocalizationManager::shared(), links);
    }
};

TEST(StiktoSettingsRootModel, EditsAreSavedAtOnceAndReportedOnce)
{
    Root root;
    root.model->settings().field(&AppSettings::appearanceMode).setValue(AppearanceMode::dark);
    ASSERT_EQ(root.settingsReports.size(), 1);
    EXPECT_EQ(root.settingsReports.first().appearanceMode, AppearanceMode::dark);
    EXPECT_EQ(root.store.load().appearanceMode, AppearanceMode::dark);
    // The same value again: nothing to save or report.
    root.model->settings().field(&AppSettings::appearanceMode).setValue(AppearanceMode::dark);
    EXPECT_EQ(root.settingsReports.size(), 1);

    root.model->preferences().field(&StiktoPreferences::recordsHistory).setValue(false);
    ASSERT_EQ(root.preferencesReports.size(), 1);
    EXPECT_FALSE(root.defaults.boolValue(StiktoPreferencesStore::recordsHistoryKey));
    // Turning history off leaves the retention as it was.
    EXPECT_EQ(root.preferencesStore.load().historyRetention, StiktoPreferences{}.historyRetention);
    EXPECT_TRUE(root.settingsReports.size() == 1);
}

TEST(StiktoSettingsRootModel, StartsFromWhatTheStoresHold)
{
    Platform::ManualScheduler clock;
    Platform::UserDefaults defaults;
    NebrikShared::SettingsStore store(defaults);
    StiktoPreferencesStore preferencesStore(defaults);
    AppSettings stored = store.load();
    stored.appearanceMode = AppearanceMode::light;
    store.save(stored);
    StiktoPreferences preferences = preferencesStore.load();
    preferences.presence = StiktoPresence::dock;
    preferencesStore.save(preferences);
    NebrikShared::SettingsOpenTarget links;
    StiktoSettingsRootModel model(store, preferencesStore, nullptr, {}, {}, clock,
                                  NebrikShared::LocalizationManager::shared(), links);
    EXPECT_EQ(model.settingsValue().appearanceMode, AppearanceMode::light);
    EXPECT_EQ(model.preferencesValue().presence, StiktoPresence::dock);
    EXPECT_TRUE(model.searchQueryValue().isEmpty());
}

TEST(StiktoSettingsRootModel, TabCyclesTheFourSectionsBothWays)
{
    Root root;
    auto& navigator = root.model->navigator();
    EXPECT_EQ(StiktoSettingsRootModel::sections(),
              (QList<SettingsSection>{SettingsSection::general, SettingsSection::pin, SettingsSection::shortcuts,
                                      SettingsSection::about}));
    struct Step {
        SettingsSection from;
        bool backwards;
        SettingsSection to;
    };
    for (const Step& step :
         {Step{.from = SettingsSection::general, .backwards = false, .to = SettingsSection::pin},
          Step{.from = SettingsSection::shortcuts, .backwards = false, .to = SettingsSection::about},
          Step{.from = SettingsSection::about, .backwards = false, .to = SettingsSection::general},
          Step{.from = SettingsSection::general, .backwards = true, .to = SettingsSection::about},
          Step{.from = SettingsSection::pin, .backwards = true, .to = SettingsSection::general},
          // A section the window does not show: back to general.
          Step{.from = SettingsSection::translation, .backwards = false, .to = SettingsSection::general},
          Step{.from = SettingsSection::privacy, .backwards = true, .to = SettingsSection::general}}) {
        navigator.setSelection(step.from);
        root.model->cycleSection(step.backwards);
        EXPECT_EQ(navigator.selection(), step.to) << toRaw(step.from).toStdString();
    }
}

TEST(StiktoSettingsRootModel, ASearchHidesTheSidebarHighlightAndAResultEmptiesIt)
{
    Root root;
    EXPECT_EQ(root.model->highlightedSection(), SettingsSection::general);
    root.model->searchQuery().setValue(QStringLiteral("login"));
    EXPECT_EQ(root.model->highlightedSection(), std::nullopt);
    root.model->openSearchResult(SettingsTarget(SettingsSection::shortcuts, std::nullopt, std::nullopt,
                                                NebrikShared::SettingsAnchor::shortcutsGlobal,
                                                QStringLiteral("reopenClosed")));
    EXPECT_TRUE(root.model->searchQueryValue().isEmpty());
    EXPECT_EQ(root.model->highlightedSection(), SettingsSection::shortcuts);
    EXPECT_EQ(root.model->navigator().pendingShortcutID(), QStringLiteral("reopenClosed"));
}

TEST(StiktoSettingsRootModel, TheAppearanceSettingDecidesDarkness)
{
    Root root;
    auto mode = root.model->settings().field(&AppSettings::appearanceMode);
    mode.setValue(AppearanceMode::dark);
    EXPECT_TRUE(root.model->isDark(false));
    mode.setValue(AppearanceMode::light);
    EXPECT_FALSE(root.model->isDark(true));
    mode.setValue(AppearanceMode::system);
    EXPECT_TRUE(root.model->isDark(true));
    EXPECT_FALSE(root.model->isDark(false));
    EXPECT_EQ(root.model->theme(true).accentColor, root.model->settingsValue().accentColor);
}

TEST(StiktoSettingsRootModel, TheAboutPageShowsThePinClipboardHotKeyOnlyWhenBound)
{
    Root root;
    ASSERT_TRUE(root.model->pinClipboardHotkeyLabel());
    EXPECT_EQ(*root.model->pinClipboardHotkeyLabel(),
              root.model->preferencesValue().hotkeys.at(StiktoHotkeyAction::pinClipboard).displayName());
    StiktoShortcutsPageModel::hotkey(root.model->preferences(), StiktoHotkeyAction::pinClipboard)
        .setValue(std::nullopt);
    EXPECT_FALSE(root.model->pinClipboardHotkeyLabel());
}

TEST(StiktoShortcutsPageModel, RemovingADefaultedHotKeySurvivesTheNextLoad)
{
    Root root;
    const auto showList = StiktoShortcutsPageModel::hotkey(root.model->preferences(), StiktoHotkeyAction::showList);
    ASSERT_TRUE(showList.value());
    showList.setValue(std::nullopt);
    EXPECT_FALSE(root.preferencesStore.load().hotkeys.contains(StiktoHotkeyAction::showList));
    EXPECT_FALSE(root.defaults.boolValue(StiktoPreferencesStore::hotkeyEnabledKey(StiktoHotkeyAction::showList)));

    const GlobalHotkeyBinding ctrlAltK{40,
                                       NebrikShared::CarbonModifier::control | NebrikShared::CarbonModifier::option};
    StiktoShortcutsPageModel::hotkey(root.model->preferences(), StiktoHotkeyAction::pinClipboard).setValue(ctrlAltK);
    EXPECT_EQ(root.preferencesStore.load().hotkeys.at(StiktoHotkeyAction::pinClipboard), ctrlAltK);
    EXPECT_EQ(root.preferencesReports.size(), 2);
}

TEST(StiktoShortcutsPageModel, OnlyConflictedActionsHaveADescription)
{
    const std::set<StiktoHotkeyAction> conflicts{StiktoHotkeyAction::toggleAll};
    EXPECT_EQ(StiktoShortcutsPageModel::descriptionKey(StiktoHotkeyAction::toggleAll, conflicts),
              QStringLiteral("stikto.shortcuts.conflicted"));
    EXPECT_FALSE(StiktoShortcutsPageModel::descriptionKey(StiktoHotkeyAction::pinClipboard, conflicts));
    EXPECT_EQ(StiktoShortcutsPageModel::recorderID(StiktoHotkeyAction::reopenClosed), QStringLiteral("reopenClosed"));
    for (const StiktoHotkeyAction action : allCases<StiktoHotkeyAction>())
        EXPECT_NE(NebrikShared::L(StiktoShortcutsPageModel::titleKey(action)),
                  StiktoShortcutsPageModel::titleKey(action));
}

TEST(StiktoPresenceGroupModel, FooterFollowsThePresence)
{
    EXPECT_EQ(StiktoPresenceGroupModel::footerKey(StiktoPresence::menuBar),
              QStringLiteral("stikto.presence.footer.menuBar"));
    EXPECT_EQ(StiktoPresenceGroupModel::footerKey(StiktoPresence::menuBarAndDock),
              QStringLiteral("stikto.presence.footer.dock"));
    EXPECT_EQ(StiktoPresenceGroupModel::footerKey(StiktoPresence::dock), QStringLiteral("stikto.presence.footer.dock"));
}

}  // namespace
}  // namespace StiktoApp
