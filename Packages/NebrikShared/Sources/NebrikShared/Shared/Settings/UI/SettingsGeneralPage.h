#pragma once
// The General page: the host's own groups first (this application's presence
// group), then the behaviour group (launch at login; in the clipboard product
// also show at start-up and sound on copy; automatic updates when an update
// controller is given) and the appearance group (theme cards, language, and in
// the clipboard product the accent swatches). Each control writes its field of
// the bound settings record the moment it changes, and nothing else: storing
// and applying the record is the host's. Rows come from
// SettingsGeneralPageModel; texts are looked up when the page is made (the
// window makes a new page when the language changes).
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/SettingsGeneralPageModel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"

#include <QList>
#include <map>

namespace NebrikShared {

class LocalizationManager;
class SettingsGroup;
class UpdaterController;

class SettingsGeneralPage : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsGeneralPage(SettingsBinding<AppSettings> settings, UpdaterController* updater,
                        const QList<QWidget*>& leadingGroups, SettingsNavigator* navigator,
                        Platform::Scheduler& scheduler, LocalizationManager& localization, QWidget* parent = nullptr);

    SettingsGroup* behaviorGroup() const { return m_behavior; }
    SettingsGroup* appearanceGroup() const { return m_appearance; }
    // The row of each shown entry; none for a row the build leaves out.
    QWidget* row(SettingsGeneralPageModel::BehaviorRow row) const;
    QWidget* row(SettingsGeneralPageModel::AppearanceRow row) const;

private:
    SettingsGroup* m_behavior = nullptr;
    SettingsGroup* m_appearance = nullptr;
    std::map<SettingsGeneralPageModel::BehaviorRow, QWidget*> m_behaviorRows;
    std::map<SettingsGeneralPageModel::AppearanceRow, QWidget*> m_appearanceRows;
};

// Puts a divider between each two rows.
QList<QWidget*> withDividers(const QList<QWidget*>& rows);

}  // namespace NebrikShared
