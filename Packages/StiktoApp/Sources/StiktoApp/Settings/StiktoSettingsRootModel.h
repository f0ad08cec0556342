#pragma once
// The state behind the application's settings window, apart from its widgets:
// the shared settings record and the application preferences being edited, the
// search text, the navigator, and what an edit does. Every edit is saved at
// once and then reported: a changed record is saved with the settings store
// and handed to onSettingsChanged, changed preferences are saved with the
// preferences store and handed to onPreferencesChanged. There is no apply or
// cancel step.
//
// The window shows four sections, in sidebar and cycling order: general, pin,
// shortcuts, about. A new model starts from freshly loaded records and an empty
// search, each time the window is opened. Main thread only.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "NebrikShared/Shared/System/UpdaterController.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <set>

namespace StiktoApp {

class StiktoSettingsRootModel : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const NebrikShared::AppSettings&)> onSettingsChanged;
        std::function<void(const StiktoPreferences&)> onPreferencesChanged;
        std::function<void()> onClearHistory;
        std::function<void()> onClose;
    };

    StiktoSettingsRootModel(NebrikShared::SettingsStore& store, StiktoPreferencesStore& preferencesStore,
                            NebrikShared::UpdaterController* updater, std::set<StiktoHotkeyAction> conflicts,
                            Callbacks callbacks, Platform::Scheduler& scheduler,
                            NebrikShared::LocalizationManager& localization,
                            NebrikShared::SettingsOpenTarget& deepLinks, QObject* parent = nullptr);

    static const QList<NebrikShared::SettingsSection>& sections();

    NebrikShared::SettingsBinding<NebrikShared::AppSettings> settings() const { return m_settings.binding(); }
    NebrikShared::SettingsBinding<StiktoPreferences> preferences() const { return m_preferences.binding(); }
    NebrikShared::SettingsBinding<QString> searchQuery() const { return m_searchQuery.binding(); }
    const NebrikShared::AppSettings& settingsValue() const { return m_settings.value(); }
    const StiktoPreferences& preferencesValue() const { return m_preferences.value(); }
    QString searchQueryValue() const { return m_searchQuery.value(); }
    NebrikShared::SettingsNavigator& navigator() { return m_navigator; }
    // Where the program's deep links into the window arrive; the window follows them.
    NebrikShared::SettingsOpenTarget& deepLinks() const { return m_deepLinks; }
    // What the window's widgets are built on: the clock of their animations and
    // the user defaults the stores keep.
    Platform::Scheduler& scheduler() const { return m_scheduler; }
    // The interface language the pages are written in and rebuilt on.
    NebrikShared::LocalizationManager& localization() const { return m_localization; }
    Platform::UserDefaults& defaults() const { return m_store.defaults(); }
    NebrikShared::UpdaterController* updater() const { return m_updater; }
    const std::set<StiktoHotkeyAction>& conflicts() const { return m_conflicts; }
    // The actions whose hot key the window system refused after the latest
    // registration; the shortcuts page shows the new notes at once.
    void setConflicts(std::set<StiktoHotkeyAction> conflicts);
    const Callbacks& callbacks() const { return m_callbacks; }

    // Moves to the next section (the previous one when backwards), wrapping;
    // from a section the window does not show, to general.
    void cycleSection(bool backwards);
    // Opens a section alone (the sidebar's rows).
    void openSection(NebrikShared::SettingsSection section);
    // A search result: empties the search and opens the target.
    void openSearchResult(const NebrikShared::SettingsTarget& target);
    // The sidebar highlights the current section only while no search is shown.
    std::optional<NebrikShared::SettingsSection> highlightedSection() const;

    // Dark for the dark setting, light for light, the system's for system.
    bool isDark(bool systemIsDark) const;
    NebrikShared::PanelTheme theme(bool systemIsDark) const;
    // The display text of the pin-the-clipboard hot key, none without one.
    std::optional<QString> pinClipboardHotkeyLabel() const;

Q_SIGNALS:
    void settingsChanged();
    void preferencesChanged();
    void searchQueryChanged();
    void conflictsChanged();

private:
    NebrikShared::SettingsStore& m_store;
    Platform::Scheduler& m_scheduler;
    NebrikShared::LocalizationManager& m_localization;
    NebrikShared::SettingsOpenTarget& m_deepLinks;
    StiktoPreferencesStore& m_preferencesStore;
    NebrikShared::UpdaterController* m_updater;
    std::set<StiktoHotkeyAction> m_conflicts;
    Callbacks m_callbacks;
    NebrikShared::SettingsState<NebrikShared::AppSettings> m_settings;
    NebrikShared::SettingsState<StiktoPreferences> m_preferences;
    NebrikShared::SettingsState<QString> m_searchQuery;
    NebrikShared::SettingsNavigator m_navigator;
};

}  // namespace StiktoApp
