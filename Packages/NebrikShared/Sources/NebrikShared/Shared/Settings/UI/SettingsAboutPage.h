#pragma once
// The About page: who the product is (icon, name, version, the shortcuts the
// host passes in), the update controls when the build has an update
// controller, links to the web site (direct channel) and the privacy policy,
// and, in the family's other products, a summary of the permissions with a
// button that opens the permissions sheet. Groups come from
// SettingsAboutPageModel. The page stores nothing and edits no setting.
#include "NebrikShared/Shared/Settings/SettingsAboutPageModel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPermissionsSheet.h"

#include <QPointer>
#include <optional>

namespace NebrikShared {

class SettingsGroup;
class SettingsPushButton;
class SettingsStatusMark;
class UpdaterController;

// The updates group's rows: the automatic-check switch, then the check (or
// install) button with the state's label; laid out again on every change the
// controller announces.
class PanelSettingsUpdatesSection : public QWidget {
    Q_OBJECT
public:
    explicit PanelSettingsUpdatesSection(UpdaterController& updater, QWidget* parent = nullptr);
    SettingsPushButton* button() const { return m_button; }
    SettingsStatusMark* status() const { return m_status; }

private:
    void refresh();
    UpdaterController& m_updater;
    QWidget* m_stateRow = nullptr;
    SettingsPushButton* m_button = nullptr;
    SettingsStatusMark* m_status = nullptr;
};

class SettingsAboutPage : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsAboutPage(std::optional<QString> globalHotkeyLabel, std::optional<QString> doubleTapLabel,
                      UpdaterController* updater, SettingsNavigator* navigator, Platform::Scheduler& scheduler,
                      QWidget* parent = nullptr);

    QWidget* identityHeader() const { return m_identity; }
    SettingsGroup* group(SettingsAboutPageModel::Group group) const;
    // The lines of the identity header below the name, as shown.
    QStringList identityLines() const;
    SettingsStatusMark* permissionSummary() const { return m_summary; }
    SettingsPermissionsSheet* permissionsSheet() const { return m_sheet; }
    void showPermissions();

private:
    void refreshPermissions();
    QWidget* m_identity = nullptr;
    QList<std::pair<SettingsAboutPageModel::Group, SettingsGroup*>> m_groups;
    QStringList m_identityLines;
    SettingsStatusMark* m_summary = nullptr;
    QPointer<SettingsPermissionsSheet> m_sheet;
};

}  // namespace NebrikShared
