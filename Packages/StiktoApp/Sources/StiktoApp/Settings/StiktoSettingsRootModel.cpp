#include "StiktoApp/Settings/StiktoSettingsRootModel.h"

namespace StiktoApp {

using NebrikShared::SettingsSection;
using NebrikShared::SettingsTarget;

StiktoSettingsRootModel::StiktoSettingsRootModel(NebrikShared::SettingsStore& store,
                                                 StiktoPreferencesStore& preferencesStore,
                                                 NebrikShared::UpdaterController* updater,
                                                 std::set<StiktoHotkeyAction> conflicts, Callbacks callbacks,
                                                 Platform::Scheduler& scheduler,
                                                 NebrikShared::LocalizationManager& localization,
                                                 NebrikShared::SettingsOpenTarget& deepLinks, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_scheduler(scheduler)
    , m_localization(localization)
    , m_deepLinks(deepLinks)
    , m_preferencesStore(preferencesStore)
    , m_updater(updater)
    , m_conflicts(std::move(conflicts))
    , m_callbacks(std::move(callbacks))
    , m_settings(store.load())
    , m_preferences(preferencesStore.load())
    , m_navigator(scheduler)
{
    connect(m_settings.notifier(), &NebrikShared::SettingsStateNotifier::changed, this, [this] {
        m_store.save(m_settings.value());
        if (m_callbacks.onSettingsChanged)
            m_callbacks.onSettingsChanged(m_settings.value());
        Q_EMIT settingsChanged();
    });
    connect(m_preferences.notifier(), &NebrikShared::SettingsStateNotifier::changed, this, [this] {
        m_preferencesStore.save(m_preferences.value());
        if (m_callbacks.onPreferencesChanged)
            m_callbacks.onPreferencesChanged(m_preferences.value());
        Q_EMIT preferencesChanged();
    });
    connect(m_searchQuery.notifier(), &NebrikShared::SettingsStateNotifier::changed, this,
            &StiktoSettingsRootModel::searchQueryChanged);
}

const QList<SettingsSection>& StiktoSettingsRootModel::sections()
{
    static const QList<SettingsSection> list{SettingsSection::general, SettingsSection::pin, SettingsSection::shortcuts,
                                             SettingsSection::about};
    return list;
}

void StiktoSettingsRootModel::setConflicts(std::set<StiktoHotkeyAction> conflicts)
{
    if (m_conflicts == conflicts)
        return;
    m_conflicts = std::move(conflicts);
    Q_EMIT conflictsChanged();
}

void StiktoSettingsRootModel::cycleSection(bool backwards)
{
    const QList<SettingsSection>& list = sections();
    const qsizetype index = list.indexOf(m_navigator.selection());
    if (index < 0) {
        openSection(SettingsSection::general);
        return;
    }
    const qsizetype count = list.size();
    const qsizetype next = backwards ? (index + count - 1) % count : (index + 1) % count;
    openSection(list.at(next));
}

void StiktoSettingsRootModel::openSection(SettingsSection section)
{
    m_navigator.open(SettingsTarget(section));
}

void StiktoSettingsRootModel::openSearchResult(const SettingsTarget& target)
{
    m_searchQuery.setValue(QString());
    m_navigator.open(target);
}

std::optional<SettingsSection> StiktoSettingsRootModel::highlightedSection() const
{
    if (!m_searchQuery.value().isEmpty())
        return std::nullopt;
    return m_navigator.selection();
}

bool StiktoSettingsRootModel::isDark(bool systemIsDark) const
{
    return NebrikShared::resolvedIsDark(m_settings.value().appearanceMode, systemIsDark);
}

NebrikShared::PanelTheme StiktoSettingsRootModel::theme(bool systemIsDark) const
{
    return NebrikShared::PanelTheme{isDark(systemIsDark), m_settings.value().accentColor};
}

std::optional<QString> StiktoSettingsRootModel::pinClipboardHotkeyLabel() const
{
    const auto& hotkeys = m_preferences.value().hotkeys;
    const auto found = hotkeys.find(StiktoHotkeyAction::pinClipboard);
    if (found == hotkeys.end())
        return std::nullopt;
    return found->second.displayName();
}

}  // namespace StiktoApp
