// The application's own settings pages and the presence group it puts first
// on the General page, which share their row maker.
#include "NebrikShared/Capture/PinnedContent/Settings/UI/PinnedStickerDefaultControls.h"
#include "NebrikShared/Shared/Hotkeys/UI/HotkeyPillRecorder.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGeneralPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "StiktoApp/History/PinHistoryRetention.h"
#include "StiktoApp/Settings/StiktoSettingsPageModels.h"
#include "StiktoApp/Settings/UI/StiktoPresenceGroup.h"
#include "StiktoApp/Settings/UI/StiktoShortcutsPage.h"
#include "StiktoApp/Settings/UI/StiktoStickersPage.h"

#include <QMessageBox>
#include <QPushButton>

namespace StiktoApp {

using NebrikShared::L;
using NebrikShared::SettingsAnchor;
using NebrikShared::SettingsBinding;
using NebrikShared::SettingsGroup;
using NebrikShared::SettingsRow;
using NebrikShared::SettingsRowOptions;
using NebrikShared::SettingsSection;
using NebrikShared::SettingsSwitch;
using NebrikShared::withDividers;

namespace {

QWidget* makeRow(const QString& titleKey, const QString& descriptionKey, QWidget* control)
{
    return new SettingsRow(L(titleKey), SettingsRowOptions{L(descriptionKey)}, control);
}

}  // namespace

// ---- Presence ----

StiktoPresenceGroup::StiktoPresenceGroup(SettingsBinding<StiktoPresence> presence, QWidget* parent)
    : SettingsGroup({L(QStringLiteral("stikto.presence.header")),
                     L(StiktoPresenceGroupModel::footerKey(presence.value())), std::nullopt},
                    {makeRow(QStringLiteral("stikto.presence.title"), QStringLiteral("stikto.presence.desc"),
                             new NebrikShared::SettingsPopUpPicker<StiktoPresence>(presence, allCases<StiktoPresence>(),
                                                                                   [](const StiktoPresence& p) {
                                                                                       return L(titleKey(p));
                                                                                   }))},
                    nullptr, parent)
    , m_presence(std::move(presence))
{
    m_presence.observe(this, [this] {
        if (footer())
            footer()->setText(L(StiktoPresenceGroupModel::footerKey(m_presence.value())));
    });
}

// ---- Stickers ----

StiktoStickersPage::StiktoStickersPage(SettingsBinding<StiktoPreferences> preferences,
                                       std::function<void()> onClearHistory, NebrikShared::SettingsNavigator* navigator,
                                       Platform::Scheduler& scheduler, Platform::UserDefaults& defaults,
                                       QWidget* parent)
    : SettingsPageScroll(SettingsSection::pin, navigator, {}, scheduler, parent)
    , m_onClearHistory(std::move(onClearHistory))
{
    auto* opacity = NebrikShared::PinnedStickerDefaultControls::opacityPicker(defaults);
    addBlock(new SettingsGroup(
        {L(QStringLiteral("capture.section.pin")), L(QStringLiteral("capture.pin.footer")), SettingsAnchor::capturePin},
        withDividers(
            {makeRow(QStringLiteral("stikto.settings.restore"), QStringLiteral("stikto.settings.restore.desc"),
                     new SettingsSwitch(scheduler, preferences.field(&StiktoPreferences::restoresBoardAtLaunch))),
             makeRow(QStringLiteral("capture.pin.opacity"), QStringLiteral("capture.pin.opacity.desc"), opacity),
             makeRow(QStringLiteral("capture.pin.shadow"), QStringLiteral("capture.pin.shadow.desc"),
                     NebrikShared::PinnedStickerDefaultControls::shadowSwitch(scheduler, defaults))}),
        navigator));

    m_clear = new NebrikShared::SettingsPushButton(L(QStringLiteral("stikto.settings.history.clear.button")));
    connect(m_clear, &QAbstractButton::clicked, this, &StiktoStickersPage::confirmClear);
    addBlock(new SettingsGroup(
        {L(QStringLiteral("stikto.settings.history")), L(QStringLiteral("stikto.settings.history.footer")),
         SettingsAnchor::historyRetention},
        withDividers(
            {makeRow(QStringLiteral("stikto.settings.history.record"),
                     QStringLiteral("stikto.settings.history.record.desc"),
                     new SettingsSwitch(scheduler, preferences.field(&StiktoPreferences::recordsHistory))),
             makeRow(QStringLiteral("stikto.settings.history.retention"),
                     QStringLiteral("stikto.settings.history.retention.desc"),
                     new NebrikShared::SettingsPopUpPicker<PinHistoryRetention>(
                         preferences.field(&StiktoPreferences::historyRetention), allCases<PinHistoryRetention>(),
                         [](const PinHistoryRetention& r) { return L(titleKey(r)); })),
             makeRow(QStringLiteral("stikto.settings.history.clear"),
                     QStringLiteral("stikto.settings.history.clear.desc"), m_clear)}),
        navigator));
}

void StiktoStickersPage::confirmClear()
{
    if (m_confirmation)
        return;
    m_confirmation = new QMessageBox(this);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setText(L(QStringLiteral("stikto.settings.history.clear.confirm")));
    m_confirmation->setInformativeText(L(QStringLiteral("stikto.settings.history.clear.desc")));
    QPushButton* clear = m_confirmation->addButton(L(QStringLiteral("stikto.settings.history.clear.button")),
                                                   QMessageBox::DestructiveRole);
    m_confirmation->addButton(QMessageBox::Cancel);
    m_confirmation->setDefaultButton(QMessageBox::Cancel);
    connect(clear, &QAbstractButton::clicked, this, [this] {
        if (m_onClearHistory)
            m_onClearHistory();
    });
    m_confirmation->open();
}

// ---- Shortcuts ----

StiktoShortcutsPage::StiktoShortcutsPage(SettingsBinding<StiktoPreferences> preferences,
                                         std::set<StiktoHotkeyAction> conflicts,
                                         NebrikShared::SettingsNavigator* navigator, Platform::Scheduler& scheduler,
                                         QWidget* parent)
    : SettingsPageScroll(SettingsSection::shortcuts, navigator, {}, scheduler, parent)
{
    QList<QWidget*> rows;
    for (const StiktoHotkeyAction action : allCases<StiktoHotkeyAction>()) {
        const auto hotkey = StiktoShortcutsPageModel::hotkey(preferences, action);
        const QString id = StiktoShortcutsPageModel::recorderID(action);
        auto* recorder = new NebrikShared::HotkeyPillRecorder(hotkey.value(), id, &m_activeRecorder, scheduler,
                                                              defaultBinding(action));
        connect(recorder, &NebrikShared::HotkeyPillRecorder::bindingChanged, this,
                [hotkey](const std::optional<NebrikShared::GlobalHotkeyBinding>& binding) {
                    hotkey.setValue(binding);
                });
        hotkey.observe(recorder, [recorder, hotkey] { recorder->setBinding(hotkey.value()); });
        SettingsRowOptions options;
        if (const auto description = StiktoShortcutsPageModel::descriptionKey(action, conflicts))
            options.description = L(*description);
        auto* entry = new SettingsRow(L(StiktoShortcutsPageModel::titleKey(action)), options, recorder);
        NebrikShared::shortcutRowHighlight(entry, id, navigator);
        m_recorders[action] = recorder;
        m_rows[action] = entry;
        rows << entry;
    }
    addBlock(new SettingsGroup({L(QStringLiteral("shortcuts.section.global")),
                                L(QStringLiteral("stikto.shortcuts.footer")), SettingsAnchor::shortcutsGlobal},
                               withDividers(rows), navigator));
    addBlock(new SettingsGroup(
        {L(QStringLiteral("stikto.groups.header")), std::nullopt, SettingsAnchor::shortcutsGlobal},
        {makeRow(QStringLiteral("stikto.shortcuts.groupHotkeys"), QStringLiteral("stikto.shortcuts.groupHotkeys.desc"),
                 new SettingsSwitch(scheduler, preferences.field(&StiktoPreferences::groupHotkeysEnabled)))},
        navigator));
}

NebrikShared::HotkeyPillRecorder* StiktoShortcutsPage::recorder(StiktoHotkeyAction action) const
{
    const auto found = m_recorders.find(action);
    return found == m_recorders.end() ? nullptr : found->second;
}

QWidget* StiktoShortcutsPage::row(StiktoHotkeyAction action) const
{
    const auto found = m_rows.find(action);
    return found == m_rows.end() ? nullptr : found->second;
}

}  // namespace StiktoApp
