#include "NebrikShared/Shared/Settings/UI/SettingsGeneralPage.h"

#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/UI/AutoUpdateToggle.h"
#include "NebrikShared/Shared/Settings/UI/PanelAccentColorPicker.h"
#include "NebrikShared/Shared/Settings/UI/PanelAppearanceLegendPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/System/UpdaterController.h"

namespace NebrikShared {

namespace Model = SettingsGeneralPageModel;

namespace {

template <typename Key>
QWidget* lookUp(const std::map<Key, QWidget*>& rows, Key key)
{
    const auto found = rows.find(key);
    return found == rows.end() ? nullptr : found->second;
}

}  // namespace

QList<QWidget*> withDividers(const QList<QWidget*>& rows)
{
    QList<QWidget*> out;
    for (QWidget* row : rows) {
        if (!out.isEmpty())
            out << new SettingsRowDivider;
        out << row;
    }
    return out;
}

QWidget* SettingsGeneralPage::row(Model::BehaviorRow row) const
{
    return lookUp(m_behaviorRows, row);
}

QWidget* SettingsGeneralPage::row(Model::AppearanceRow row) const
{
    return lookUp(m_appearanceRows, row);
}

SettingsGeneralPage::SettingsGeneralPage(SettingsBinding<AppSettings> settings, UpdaterController* updater,
                                         const QList<QWidget*>& leadingGroups, SettingsNavigator* navigator,
                                         Platform::Scheduler& scheduler, LocalizationManager& localization,
                                         QWidget* parent)
    : SettingsPageScroll(SettingsSection::general, navigator, leadingGroups, scheduler, parent)
{
    const BuildTarget& target = BuildTarget::current();
    QList<QWidget*> behavior;
    for (const Model::BehaviorRow entry : Model::behaviorRows(target, updater != nullptr)) {
        QWidget* control = nullptr;
        switch (entry) {
        case Model::BehaviorRow::launchAtLogin:
            control = new SettingsSwitch(scheduler, settings.field(&AppSettings::launchAtLogin));
            break;
        case Model::BehaviorRow::showAtStartup:
            control = new SettingsSwitch(scheduler, settings.field(&AppSettings::showPanelAtStartup));
            break;
        case Model::BehaviorRow::autoUpdate: control = new AutoUpdateToggle(*updater, scheduler); break;
        case Model::BehaviorRow::playSound:
            control = new SettingsSwitch(scheduler, settings.field(&AppSettings::playSoundOnCopy));
            break;
        }
        auto* row =
            new SettingsRow(L(Model::titleKey(entry)), SettingsRowOptions{L(Model::descriptionKey(entry))}, control);
        m_behaviorRows[entry] = row;
        behavior << row;
    }
    m_behavior = new SettingsGroup({std::nullopt, std::nullopt, SettingsAnchor::generalBehavior},
                                   withDividers(behavior), navigator);

    QList<QWidget*> appearance;
    for (const Model::AppearanceRow entry : Model::appearanceRows(target)) {
        const QString title = L(Model::titleKey(entry));
        const QString description = L(Model::descriptionKey(entry));
        QWidget* row = nullptr;
        switch (entry) {
        case Model::AppearanceRow::theme:
            row = new SettingsStackedRow(title, description, std::nullopt,
                                         new PanelAppearanceLegendPicker(settings.field(&AppSettings::appearanceMode),
                                                                         scheduler, localization));
            break;
        case Model::AppearanceRow::language:
            row =
                new SettingsRow(title, SettingsRowOptions{description},
                                new SettingsPopUpPicker<AppLanguage>(settings.field(&AppSettings::appLanguage),
                                                                     allCases<AppLanguage>(), [](const AppLanguage& l) {
                                                                         return displayName(l);
                                                                     }));
            break;
        case Model::AppearanceRow::accent:
            row = new SettingsStackedRow(title, description, std::nullopt,
                                         new PanelAccentColorPicker(settings.field(&AppSettings::accentColor),
                                                                    scheduler, localization));
            break;
        }
        m_appearanceRows[entry] = row;
        appearance << row;
    }
    m_appearance = new SettingsGroup({L(QStringLiteral("general.section.appearance")), std::nullopt,
                                      SettingsAnchor::generalAppearance},
                                     withDividers(appearance), navigator);
    addBlock(m_behavior);
    addBlock(m_appearance);
}

}  // namespace NebrikShared
